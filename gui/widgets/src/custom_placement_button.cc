/*
 * Builds a button out of child widgets in one row: a spacing, an image, a text, an additional
 * image and a second spacing. States such as hover and checked are kept as properties, which
 * setPropertyToAll() writes to the button and its parts so that style rules can match on them.
 * Mouse, show and check events feed that method. Alignment works by showing or hiding the
 * spacings, and further widgets join the row through insertContentWidget().
 */
#include "custom_placement_button.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPixmap>

#include "accessible_widgets.h"
#include "gui_constants.h"
#include "utils.h"

// The parts are members with this button as their parent. They are destroyed before QWidget
// deletes its children, so none is deleted twice.
CustomPlacementButton::CustomPlacementButton(QWidget *parent)
    : CustomButtonAbstract(parent), m_layout(new QHBoxLayout), m_leftSpacing(this), m_image(this),
      m_text(this), m_additionalImage(this), m_rightSpacing(this), m_alignment()
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_leftSpacing.setObjectName("leftSpacing");
    m_image.setObjectName("image");
    m_text.setObjectName("text");
    // Captions include server names from the provider's list: markup in them must show as
    // written, never load a picture.
    m_text.setTextFormat(Qt::PlainText);
    m_additionalImage.setObjectName("additionalImage");
    m_rightSpacing.setObjectName("rightSpacing");
    m_leftSpacing.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_rightSpacing.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_leftSpacing.hide();
    m_rightSpacing.hide();
    m_additionalImage.hide();

    m_layout->addWidget(&m_leftSpacing);
    for (QWidget *part : {static_cast<QWidget *>(&m_image), static_cast<QWidget *>(&m_text),
                          static_cast<QWidget *>(&m_additionalImage)}) {
        // Widgets in this list receive later state changes; the two spacings stay out of it and
        // are named one by one in setPropertyToAll().
        m_contentWidgets.append(part);
        Utils::setPropertyAndRepolish(part, WidgetProperties::HOVER, false);
        Utils::setPropertyAndRepolish(part, WidgetProperties::CHECKED, false);
        m_layout->addWidget(part);
    }
    m_layout->addWidget(&m_rightSpacing);
    setLayout(m_layout);

    connect(this, &QAbstractButton::toggled, this,
            [this](bool checked) { setPropertyToAll(WidgetProperties::CHECKED, checked); });
    connect(this, &CustomPlacementButton::tabFocusIn, this, qOverload<>(&QWidget::update));
    connect(this, &CustomPlacementButton::tabFocusOut, this, qOverload<>(&QWidget::update));
}

void CustomPlacementButton::setText(const QString &text)
{
    m_text.setText(text);
    // The text sits in a label of the button's own, where QAbstractButton's reader cannot see it.
    AccessibleWidgets::followShownText(this, text);
}

QString CustomPlacementButton::text() const
{
    return m_text.text();
}

void CustomPlacementButton::setPropertyToAll(const QString &name, const QVariant &value)
{
    Utils::setPropertyAndRepolish(this, name, value);
    Utils::setPropertyAndRepolish(&m_leftSpacing, name, value);
    Utils::setPropertyAndRepolish(&m_rightSpacing, name, value);
    for (QWidget *part : qAsConst(m_contentWidgets)) {
        // A part with a layout of its own passes the value to the widgets directly inside it and
        // does not get it itself; layouts nested deeper are not entered.
        QLayout *own = part->layout();
        if (!own) {
            Utils::setPropertyAndRepolish(part, name, value);
            continue;
        }
        for (int i = 0; i < own->count(); ++i) {
            if (QWidget *inner = own->itemAt(i)->widget()) {
                Utils::setPropertyAndRepolish(inner, name, value);
            }
        }
    }
}

// The value is compared whole. Qt::AlignRight shows the left spacing, Qt::AlignLeft the right one
// and Qt::AlignHCenter both; another value, such as Qt::AlignCenter with its vertical flag, shows
// neither.
void CustomPlacementButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    const bool left = alignment == Qt::AlignRight || alignment == Qt::AlignHCenter;
    const bool right = alignment == Qt::AlignLeft || alignment == Qt::AlignHCenter;
    m_leftSpacing.setVisible(left);
    m_rightSpacing.setVisible(right);
}

Qt::Alignment CustomPlacementButton::alignment() const
{
    return m_alignment;
}

// Turns the row around and not the widget's own direction, so the spacings change sides along with
// the image and the text.
void CustomPlacementButton::setLayoutDirection(Qt::LayoutDirection direction)
{
    m_layout->setDirection(direction == Qt::RightToLeft ? QBoxLayout::RightToLeft
                                                        : QBoxLayout::LeftToRight);
}

Qt::LayoutDirection CustomPlacementButton::layoutDirection() const
{
    switch (m_layout->direction()) {
    case QBoxLayout::LeftToRight:
        return Qt::LeftToRight;
    case QBoxLayout::RightToLeft:
        return Qt::RightToLeft;
    default:
        return Qt::LayoutDirectionAuto;
    }
}

void CustomPlacementButton::setAdditionalImage(bool visible)
{
    m_additionalImage.setVisible(visible);
}

bool CustomPlacementButton::additionalImage() const
{
    // isHidden() reflects the last request even while the button itself is not on screen.
    return !m_additionalImage.isHidden();
}

// A path that cannot be loaded gives a null pixmap, which leaves the label empty.
void CustomPlacementButton::setImage(const QString &path)
{
    m_image.setPixmap(QPixmap(path));
}

QLabel *CustomPlacementButton::imageLabel()
{
    return &m_image;
}

QLabel *CustomPlacementButton::additionalImageLabel()
{
    return &m_additionalImage;
}

QLabel *CustomPlacementButton::addLabel(const QString &name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    // setPropertyToAll() runs on changes, so a new label has to start from the present hover and
    // checked state.
    Utils::setPropertyAndRepolish(label, WidgetProperties::HOVER, testAttribute(Qt::WA_UnderMouse));
    Utils::setPropertyAndRepolish(label, WidgetProperties::CHECKED, isChecked());
    insertContentWidget(label);
    return label;
}

// The five initial items put the first added widget at index 3 and the next one at 4, so added
// widgets keep their order.
void CustomPlacementButton::insertContentWidget(QWidget *widget)
{
    m_contentWidgets.append(widget);
    // Before the additional image, which stays second to last ahead of rightSpacing.
    m_layout->insertWidget(m_layout->count() - 2, widget);
}

void CustomPlacementButton::emitTabFocus(bool focusIn)
{
    if (focusIn) {
        emit tabFocusIn();
    } else {
        emit tabFocusOut();
    }
}

void CustomPlacementButton::enterEvent(QEvent *event)
{
    setPropertyToAll(WidgetProperties::HOVER, true);
    CustomButtonAbstract::enterEvent(event);
}

void CustomPlacementButton::leaveEvent(QEvent *event)
{
    setPropertyToAll(WidgetProperties::HOVER, false);
    CustomButtonAbstract::leaveEvent(event);
}

void CustomPlacementButton::showEvent(QShowEvent *event)
{
    CustomButtonAbstract::showEvent(event);
    // A button hidden under the pointer can be shown again with the pointer elsewhere, and would
    // otherwise keep its old hover look.
    if (!testAttribute(Qt::WA_UnderMouse)) {
        setPropertyToAll(WidgetProperties::HOVER, false);
    }
}

// setChecked() comes here even when signals are blocked and toggled() stays silent. A click skips
// this handler and is covered by the toggled() connection made in the constructor.
void CustomPlacementButton::checkStateSet()
{
    setPropertyToAll(WidgetProperties::CHECKED, isChecked());
    CustomButtonAbstract::checkStateSet();
}
