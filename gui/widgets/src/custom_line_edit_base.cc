/*
 * Extends a line edit with an optional icon on the left, a button on the right and a label that
 * stands in for the built-in placeholder. They share one row in m_layout, in the order icon,
 * label, spacer, button, laid over the edit itself. The icon and the button exist only while
 * switched on, and their widths become the text margins, so typed text stays clear of them. Focus
 * changes decide whether the label shows, and the spacer takes up its room when it does not.
 */
#include "custom_line_edit_base.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "accessible_widgets.h"
#include "gui_constants.h"
#include "resizable_icon_label.h"
#include "resizable_push_button.h"
#include "utils.h"

namespace {

// A spacer this wide squeezes the placeholder label to the left; 0 lets it centre.
constexpr int kLeftAlignedSpacerWidth = 16000;

} // namespace

CustomLineEditBase::CustomLineEditBase(QWidget *parent) : CustomLineEditBase(QString(), parent) {}

CustomLineEditBase::CustomLineEditBase(const QString &contents, QWidget *parent)
    : QLineEdit(contents, parent),
      m_spacer(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum))
{
    m_layout = new QHBoxLayout;
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The layout owns the spacer from here on; m_spacer stays as a handle for resizing it and for
    // finding its index.
    m_layout->addItem(m_spacer);
    setLayout(m_layout);
    updatePlaceholderLabel();
    adjustTextMargins();
}

CustomLineEditBase::~CustomLineEditBase() = default;

void CustomLineEditBase::setVisibleIcon(bool visible)
{
    if (visible) {
        if (!m_icon) {
            m_icon = std::make_unique<ResizableIconLabel>(this);
            m_icon->setObjectName("image");
            connect(m_icon.get(), SIGNAL(resized()), this, SLOT(adjustTextMargins()),
                    Qt::DirectConnection);
            // Index 0 keeps the icon ahead of the label and the spacer, whichever was added first.
            m_layout->insertWidget(0, m_icon.get(), 0, Qt::AlignJustify | Qt::AlignVCenter);
        }
        m_icon->show();
    } else {
        // Deleting the icon also takes it out of the layout, and m_icon is null before the margins
        // are worked out below.
        m_icon.reset();
    }
    adjustTextMargins();
}

bool CustomLineEditBase::visibleIcon() const
{
    return m_icon != nullptr;
}

void CustomLineEditBase::setVisibleButton(bool visible)
{
    if (visible) {
        if (!m_button) {
            m_button = new ResizablePushButton(this);
            m_button->setObjectName("control");
            connect(m_button, SIGNAL(resized()), this, SLOT(adjustTextMargins()),
                    Qt::DirectConnection);
            // At the right end of its cell, which is wider than the button when nothing stretches.
            m_layout->addWidget(m_button, 0, Qt::AlignRight | Qt::AlignVCenter);
            // Runs after m_button is set, because an override reaches the new button through
            // button().
            initButton();
        }
        m_button->show();
    } else if (m_button) {
        // The resize to nothing takes the right margin back to 0 through resized(). The button
        // may be switched off from its own clicked() handler, so it goes later; it is not hidden,
        // which would hand its focus to a neighbour before the edit takes it back.
        ResizablePushButton *button = m_button;
        button->resize(0, 0);
        // From here on visibleButton() is false and the next request builds a fresh button, even
        // while the old one waits for its deletion.
        m_button = nullptr;
        m_layout->removeWidget(button);
        button->deleteLater();
        adjustTextMargins();
    }
}

bool CustomLineEditBase::visibleButton() const
{
    return m_button != nullptr;
}

void CustomLineEditBase::setUsingCustomPlaceholder(bool use)
{
    if (use == m_usingCustomPlaceholder) {
        return;
    }
    m_usingCustomPlaceholder = use;
    updatePlaceholderLabel();
}

bool CustomLineEditBase::usingCustomPlaceholder() const
{
    return m_usingCustomPlaceholder;
}

void CustomLineEditBase::setPlaceholderAlignment(Qt::Alignment alignment)
{
    // The comparison is with the whole value, and Qt::AlignCenter is two flags in one, so
    // Qt::AlignHCenter alone is ignored just like Qt::AlignRight.
    if (!m_spacer || (alignment != Qt::AlignLeft && alignment != Qt::AlignCenter)) {
        return;
    }
    m_placeholderAlignment = alignment;
    m_spacer->changeSize(alignment == Qt::AlignLeft ? kLeftAlignedSpacerWidth : 0, 0,
                         QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer that is already in a layout takes its new size only once the layout is invalidated.
    m_layout->invalidate();
}

Qt::Alignment CustomLineEditBase::placeholderAlignment() const
{
    return m_placeholderAlignment;
}

// QLineEdit::setText() is not virtual, so a call through a QLineEdit pointer does not pass here
// and leaves the label as it is.
void CustomLineEditBase::setText(const QString &text)
{
    if (m_usingCustomPlaceholder && m_placeholder && QLineEdit::text().isEmpty() &&
        !text.isEmpty()) {
        m_placeholder->hide();
    }
    QLineEdit::setText(text);
}

void CustomLineEditBase::setPlaceholderText(const QString &text)
{
    // The field has no label: its placeholder says what it is for.
    AccessibleWidgets::followShownText(this, text);
    QLineEdit::setPlaceholderText(text);
    syncPlaceholderText();
}

ResizablePushButton *CustomLineEditBase::button() const
{
    return m_button;
}

ResizableIconLabel *CustomLineEditBase::icon() const
{
    return m_icon.get();
}

QLabel *CustomLineEditBase::placeholderLabel() const
{
    return m_placeholder.get();
}

void CustomLineEditBase::setWrong(QWidget *widget, bool wrong)
{
    Utils::setPropertyAndRepolish(widget, WidgetProperties::WRONG, wrong);
}

// Hook for subclasses to set up the button. Switching the button off destroys it, so this runs
// again for each new one.
void CustomLineEditBase::initButton() {}

void CustomLineEditBase::focusInEvent(QFocusEvent *event)
{
    placeholderFocusIn();
    Utils::setPropertyAndRepolish(this, WidgetProperties::ACTIVE, true);
    emit focusChanged(true);
    QLineEdit::focusInEvent(event);
}

void CustomLineEditBase::focusOutEvent(QFocusEvent *event)
{
    Utils::setPropertyAndRepolish(this, WidgetProperties::ACTIVE, false);
    emit focusChanged(false);
    // Comes after the signal, so text that a listener sets or clears decides whether the label
    // returns.
    placeholderFocusOut();
    QLineEdit::focusOutEvent(event);
}

// An icon 24 wide and no button give a left margin of 24 and a right one of 0; top and bottom keep
// their values.
void CustomLineEditBase::adjustTextMargins()
{
    const QMargins present = textMargins();
    const int left = m_icon ? m_icon->width() : 0;
    const int right = m_button ? m_button->width() : 0;
    if (left != present.left() || right != present.right()) {
        setTextMargins(left, present.top(), right, present.bottom());
    }
}

void CustomLineEditBase::updatePlaceholderLabel()
{
    if (!m_usingCustomPlaceholder) {
        m_placeholder.reset();
        return;
    }
    if (!m_placeholder) {
        m_placeholder = std::make_unique<QLabel>(this);
        m_placeholder->setObjectName("placeholder");
        m_placeholder->setTextFormat(Qt::PlainText);
        m_placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_placeholder->setFocusPolicy(Qt::NoFocus);
        // With an icon present the label goes in at 1, else at 0, so it lands between the icon and
        // the spacer.
        m_layout->insertWidget(m_icon ? 1 : 0, m_placeholder.get(), 0,
                               Qt::AlignJustify | Qt::AlignVCenter);
    }
    // A label made while the edit has the focus must start out hidden, so the current focus picks
    // its state.
    if (hasFocus()) {
        placeholderFocusIn();
    } else {
        placeholderFocusOut();
    }
}

// Moves the text from QLineEdit to the label. The label must read it before it is blanked, and
// without the blanking both would paint it. An empty QLineEdit text means the move is already
// done, so the label keeps what it has.
void CustomLineEditBase::syncPlaceholderText()
{
    if (!m_placeholder || placeholderText().isEmpty()) {
        return;
    }
    m_placeholder->setText(placeholderText());
    QLineEdit::setPlaceholderText(QString());
    update();
    m_placeholder->update();
}

void CustomLineEditBase::placeholderFocusIn()
{
    syncPlaceholderText();
    if (m_placeholder) {
        m_placeholder->hide();
        setSpacerStretch(1);
    }
}

// The label shows only over an empty field. The spacer gets stretch 0 beside a visible label and 1
// when text hides it.
void CustomLineEditBase::placeholderFocusOut()
{
    syncPlaceholderText();
    if (m_placeholder) {
        const bool empty = text().isEmpty();
        m_placeholder->setVisible(empty);
        setSpacerStretch(empty ? 0 : 1);
    }
}

void CustomLineEditBase::setSpacerStretch(int stretch)
{
    // The spacer is the item that takes the room the hidden label leaves. Its index moves with
    // the icon and the label, and a stretch given to the button instead would widen the button
    // over the text.
    for (int i = 0; i < m_layout->count(); ++i) {
        if (m_layout->itemAt(i) == m_spacer) {
            m_layout->setStretch(i, stretch);
            return;
        }
    }
}
