/*
 * Lets a text edit size itself to its content, show a label in place of the built-in placeholder
 * and report Enter as a signal. With automatic sizing on, key, input method, focus and width
 * events lead to a height worked out from m_normalHeight, m_lineHeight and m_maximimLineCount.
 * Typed text is measured by its document, a placeholder by its width when set in one line. The
 * result goes to applyHeight(), which pins the widget to it.
 */
#include "custom_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScroller>
#include <QStringList>
#include <QTextDocument>

#include <cmath>

#include "accessible_widgets.h"
#include "gui_constants.h"
#include "utils.h"

namespace {

// The cap of lines; a count below one would divide by zero in the height rule.
int lineCap(int maxLines)
{
    return maxLines < 1 ? 1 : maxLines;
}

// Enter as typed: Return gives "\r" on the desktop, "\n" comes from input methods and Ctrl+J.
bool isEnterText(const QString &text)
{
    return text == QLatin1String("\n") || text == QLatin1String("\r");
}

} // namespace

CustomTextEdit::CustomTextEdit(QWidget *parent) : QTextEdit(parent)
{
    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
}

CustomTextEdit::~CustomTextEdit() = default;

void CustomTextEdit::setUsingCustomPlaceholder(bool use)
{
    if (use == m_usingCustomPlaceholder) {
        return;
    }
    // Set before setPlaceholderText() is called below, which picks the label or Qt's own
    // placeholder by this flag.
    m_usingCustomPlaceholder = use;
    if (use) {
        m_layout = std::make_unique<QHBoxLayout>();
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_placeholder = std::make_unique<QLabel>(this);
        m_placeholder->setObjectName("placeholder");
        m_placeholder->setTextFormat(Qt::PlainText);
        m_placeholder->setAlignment(Qt::AlignTop);
        m_placeholder->setWordWrap(true);
        m_layout->addWidget(m_placeholder.get(), 0);
        setLayout(m_layout.get());
        // Moves what Qt holds as placeholder into the label.
        setPlaceholderText(QTextEdit::placeholderText());
        m_placeholder->setVisible(!hasFocus() && toPlainText().isEmpty());
        // Text put in by code (a stored draft) must not sit under the placeholder either.
        connect(this, &QTextEdit::textChanged, m_placeholder.get(), [this] {
            if (!hasFocus()) {
                m_placeholder->setVisible(toPlainText().isEmpty());
            }
        });
        return;
    }
    // The text is saved before the label goes and is then handed back to Qt. The textChanged()
    // connection has the label as its context and ends with it, so switching on again does not
    // double it.
    if (m_placeholder) {
        const QString text = m_placeholder->text();
        m_placeholder.reset();
        setPlaceholderText(text);
    }
    m_layout.reset();
}

bool CustomTextEdit::usingCustomPlaceholder() const
{
    return m_usingCustomPlaceholder;
}

// Only stores the flag; the height first follows with the next key, input method, focus or width
// event.
void CustomTextEdit::setAutoChangingSize(bool on)
{
    m_autoChangingSize = on;
}

bool CustomTextEdit::autoChangingSize() const
{
    return m_autoChangingSize;
}

// Takes "48px" or "48" as 48; text that is not a whole number, such as "12.5px", becomes 0.
void CustomTextEdit::setNormalHeight(const QString &height)
{
    m_normalHeight = height.split("px").constFirst().toInt();
}

QString CustomTextEdit::normalHeightText() const
{
    return QString::number(m_normalHeight) + "px";
}

int CustomTextEdit::normalHeight() const
{
    return m_normalHeight;
}

// Kept as given; a value below 1 counts as 1 when heights are worked out.
void CustomTextEdit::setMaximimLineCount(int count)
{
    m_maximimLineCount = count;
}

int CustomTextEdit::maximimLineCount() const
{
    return m_maximimLineCount;
}

void CustomTextEdit::setRedefineEnterButton(bool on)
{
    m_redefineEnterButton = on;
}

bool CustomTextEdit::redefineEnterButton() const
{
    return m_redefineEnterButton;
}

double CustomTextEdit::lineHeight() const
{
    return m_lineHeight;
}

void CustomTextEdit::setPlaceholderText(const QString &text)
{
    AccessibleWidgets::followShownText(this, text);
    if (m_usingCustomPlaceholder && m_placeholder) {
        m_placeholder->setText(text);
        // Blanked so that Qt does not paint the text a second time under the label.
        QTextEdit::setPlaceholderText(QString());
    } else {
        QTextEdit::setPlaceholderText(text);
    }
}

QLabel *CustomTextEdit::placeholderLabel() const
{
    return m_placeholder.get();
}

// The count comes from the caller, and setting the same value again sends no signal.
void CustomTextEdit::setCharacterCount(int count)
{
    if (count == m_characterCount) {
        return;
    }
    m_characterCount = count;
    emit numberCharacterChange(count);
}

// With normalHeight 40, lineHeight 20 and maxLines 3, a document of 20 gives 40 and one of 40
// gives 60. One of 80 first gives 100; the integer division 100 / 3 is 33, more than 20, so the
// result becomes 2 * 20 + 40 = 80.
int CustomTextEdit::heightForDocument(int normalHeight, double lineHeight, int maxLines,
                                      double documentHeight)
{
    const int lines = lineCap(maxLines);
    int height = documentHeight <= lineHeight
                     ? normalHeight
                     : static_cast<int>(normalHeight + (documentHeight - lineHeight));
    if (height / lines > lineHeight) {
        height = static_cast<int>((lines - 1) * lineHeight + normalHeight);
    }
    return height;
}

int CustomTextEdit::heightForLines(int normalHeight, double lineHeight, int maxLines, int textWidth,
                                   int width)
{
    // Before the first layout the edit may be narrower than one letter.
    if (width <= 0) {
        // A negative result tells fitHeightToText() to leave the height alone.
        return -1;
    }
    // A text 250 wide in a width of 100 takes 3 lines, as 2.5 is rounded up; with normalHeight 40,
    // lineHeight 20 and at least 3 lines allowed that gives 80.
    const int lines = static_cast<int>(std::ceil(static_cast<double>(textWidth) / width));
    // Even an empty text takes one line.
    const int used = qBound(1, lines, lineCap(maxLines));
    return static_cast<int>((used - 1) * lineHeight + normalHeight);
}

void CustomTextEdit::keyPressEvent(QKeyEvent *event)
{
    // A redefined Enter is not passed on, so it puts no line break into the text.
    if (m_redefineEnterButton && isEnterText(event->text())) {
        emit pressedEnter();
    } else {
        QTextEdit::keyPressEvent(event);
    }
    // Comes after the base class has handled the key, so the changed text is what gets measured.
    if (m_autoChangingSize) {
        editHeightStep(toPlainText().isEmpty());
    }
}

void CustomTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_redefineEnterButton && event->commitString() == QLatin1String("\n")) {
        emit pressedEnter();
    } else {
        QTextEdit::inputMethodEvent(event);
    }
    if (m_autoChangingSize) {
        // Text still being composed is not part of toPlainText() but takes up room, so it counts
        // as content.
        editHeightStep(toPlainText().isEmpty() && event->preeditString().isEmpty());
    }
}

void CustomTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (m_placeholder) {
        m_placeholder->hide();
    }
    Utils::setPropertyAndRepolish(this, WidgetProperties::ACTIVE, true);
    emit focusChanged(true);
    if (m_autoChangingSize) {
        editHeightStep(toPlainText().isEmpty());
    }
}

void CustomTextEdit::focusOutEvent(QFocusEvent *event)
{
    Utils::setPropertyAndRepolish(this, WidgetProperties::ACTIVE, false);
    emit focusChanged(false);
    QTextEdit::focusOutEvent(event);
    if (m_placeholder && toPlainText().isEmpty()) {
        m_placeholder->show();
    }
    if (m_autoChangingSize) {
        updateHeight();
    }
}

void CustomTextEdit::resizeEvent(QResizeEvent *event)
{
    // applyHeight() can bring a resize back here; reacting to the width alone keeps that from
    // starting another round.
    if (m_autoChangingSize && event->size().width() != event->oldSize().width()) {
        if (toPlainText().isEmpty()) {
            // An empty document is one line tall, which makes its height the measure of a line.
            m_lineHeight = document()->size().height();
        }
        updateHeight();
    }
    QTextEdit::resizeEvent(event);
}

void CustomTextEdit::adjustHeightToDocument(double documentHeight)
{
    applyHeight(
        heightForDocument(m_normalHeight, m_lineHeight, m_maximimLineCount, documentHeight));
}

void CustomTextEdit::fitHeightToText(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // The width of one letter is held back, so a text that only just fits a line is counted as
    // needing another.
    const int height =
        heightForLines(m_normalHeight, m_lineHeight, m_maximimLineCount,
                       metrics.horizontalAdvance(text), width() - metrics.horizontalAdvance("w"));
    if (height >= 0 && height != this->height()) {
        applyHeight(height);
    }
}

void CustomTextEdit::editHeightStep(bool empty)
{
    // With a label in use, an empty field being edited has no placeholder to make room for, so its
    // document sets the height.
    if (empty && !m_placeholder) {
        fitHeightToText(font(), placeholderText());
    } else {
        adjustHeightToDocument(document()->documentLayout()->documentSize().height());
    }
}

// Once the focus leaves or the width changes, the label may be on show, so its own font and text
// set the height of an empty field.
void CustomTextEdit::updateHeight()
{
    if (!toPlainText().isEmpty()) {
        adjustHeightToDocument(document()->documentLayout()->documentSize().height());
    } else if (m_placeholder) {
        fitHeightToText(m_placeholder->font(), m_placeholder->text());
    } else {
        fitHeightToText(font(), placeholderText());
    }
}

// An equal minimum and maximum keep a surrounding layout from stretching or squeezing the edit.
void CustomTextEdit::applyHeight(int height)
{
    setMinimumHeight(height);
    setMaximumHeight(height);
}
