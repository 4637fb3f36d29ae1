/*
 * A line edit with its own label, which rests at the bottom while the field is empty and unfocused
 * and moves to the top on focus. A state machine holds two parallel groups, one for the label's
 * place and font size, one for its color. Focus events become signals, the signals trigger
 * transitions, and the transitions animate towards the values assigned to the state being entered.
 * Those values come from the application's style sheet when setObjectName runs. The machine runs
 * only between show and hide, and starts in the state that fits the current text.
 */
#include "animated_line_edit.h"

#include <QDebug>
#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSignalTransition>
#include <QState>

#include "app_style_sheet_handler.h"

namespace {

constexpr int kAnimationMs = 200;

QPropertyAnimation *makeAnimation(QObject *target, const QByteArray &property, QObject *parent)
{
    auto *animation = new QPropertyAnimation(target, property, parent);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCirc);
    return animation;
}

} // namespace

const QString AnimatedLineEdit::LABEL_NAME = QStringLiteral("label");

AnimatedLineEdit::AnimatedLineEdit(QWidget *parent)
    : QLineEdit(parent), m_label("text", this), m_machine(this),
      m_both(new QState(QState::ParallelStates, &m_machine)), m_textGroup(new QState(m_both)),
      m_raised(new QState(m_textGroup)), m_lowered(new QState(m_textGroup)),
      m_focusGroup(new QState(m_both)), m_focused(new QState(m_focusGroup)),
      m_unfocused(new QState(m_focusGroup))
{
    // Qt's machine itself runs exclusive states only: the two groups run side by side inside
    // one parallel state.
    m_machine.setInitialState(m_both);
    // setLabelFontSize builds its style sheet selector from this name, so the label needs it
    // before the first font animation.
    m_label.setObjectName(LABEL_NAME);
    m_label.setAlignment(Qt::AlignTop);
    setAlignment(Qt::AlignBottom);
    setUpAnimations();
    // stop() is asynchronous: if the widget is hidden and shown again at once, startMachine still
    // finds the machine running and returns. This restart covers that case.
    connect(&m_machine, &QStateMachine::stopped, this, [this] {
        if (isVisible()) {
            startMachine();
        }
    });
    // Splits focusOut by content. Only focusOutEmpty has a transition back to m_lowered, so a
    // field with text keeps its label raised while the color still returns to unfocused.
    connect(
        this, &AnimatedLineEdit::focusOut, this,
        [this] {
            if (text().isEmpty()) {
                emit focusOutEmpty();
            } else {
                emit focusOutFilled();
            }
        },
        Qt::DirectConnection);
}

void AnimatedLineEdit::setUpAnimations()
{
    m_raised->assignProperty(&m_label, "pos", QPoint(0, 0));
    m_lowered->assignProperty(&m_label, "pos", QPoint(0, height() - m_label.height()));
    m_focusGroup->setInitialState(m_unfocused);
    m_textGroup->setInitialState(m_lowered);

    // No animation here has an end value: the machine takes it from the property assigned to the
    // target state. That lets one group serve both directions.
    auto *move = new QParallelAnimationGroup(this);
    move->addAnimation(makeAnimation(this, "labelFontSize", move));
    move->addAnimation(makeAnimation(&m_label, "pos", move));
    QPropertyAnimation *color = makeAnimation(this, "labelColor", this);

    m_lowered->addTransition(this, &AnimatedLineEdit::focusIn, m_raised)->addAnimation(move);
    m_raised->addTransition(this, &AnimatedLineEdit::focusOutEmpty, m_lowered)->addAnimation(move);
    m_unfocused->addTransition(this, &AnimatedLineEdit::focusIn, m_focused)->addAnimation(color);
    m_focused->addTransition(this, &AnimatedLineEdit::focusOut, m_unfocused)->addAnimation(color);
}

// The style lookup depends on the object name, so the styles are read again after each renaming.
// The constructor does not read them: without this call the states have no color or font size.
void AnimatedLineEdit::setObjectName(const QString &name)
{
    QLineEdit::setObjectName(name);
    readStyles();
}

void AnimatedLineEdit::setLabelColor(const QColor &color)
{
    m_label.setStyleSheet("color:" + color.name());
    m_labelColor = color;
}

QColor AnimatedLineEdit::labelColor() const
{
    return m_labelColor;
}

void AnimatedLineEdit::setLabelFontSize(int size)
{
    // The sheet is set on the line edit, not on the label, and replaces any sheet set on this
    // widget before. A size of 12 gives "#label{font-size:12px}".
    setStyleSheet(QString("#%1{font-size:%2px}").arg(m_label.objectName()).arg(size));
    m_labelFontSize = size;
}

int AnimatedLineEdit::labelFontSize() const
{
    return m_labelFontSize;
}

void AnimatedLineEdit::setLabelText(const QString &text)
{
    m_label.setText(text);
}

QLabel *AnimatedLineEdit::label()
{
    return &m_label;
}

QState *AnimatedLineEdit::raisedState() const
{
    return m_raised;
}

QState *AnimatedLineEdit::loweredState() const
{
    return m_lowered;
}

QState *AnimatedLineEdit::focusedState() const
{
    return m_focused;
}

QState *AnimatedLineEdit::unfocusedState() const
{
    return m_unfocused;
}

void AnimatedLineEdit::focusInEvent(QFocusEvent *event)
{
    emit focusIn();
    QLineEdit::focusInEvent(event);
}

void AnimatedLineEdit::focusOutEvent(QFocusEvent *event)
{
    emit focusOut();
    QLineEdit::focusOutEvent(event);
}

void AnimatedLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeLoweredLabel();
}

void AnimatedLineEdit::showEvent(QShowEvent *event)
{
    // The label has been given its own size by now, which the lowered place depends on.
    placeLoweredLabel();
    startMachine();
    QLineEdit::showEvent(event);
}

// Puts the label's bottom edge on the field's: a field 40 high with a label 16 high gives y = 24.
// The value is stored in the state and applied when the state is next entered, hence the call
// before startMachine in showEvent.
void AnimatedLineEdit::placeLoweredLabel()
{
    m_lowered->assignProperty(&m_label, "pos", QPoint(0, height() - m_label.height()));
}

void AnimatedLineEdit::startMachine()
{
    // Stopping takes effect later: a machine still stopping is started again once it stopped.
    if (m_machine.isRunning()) {
        return;
    }
    // The font animation starts from this field, so it is first set to the size the label really
    // has.
    m_labelFontSize = m_label.font().pixelSize();
    // A field that already holds text starts with its label raised, without waiting for a focus
    // event.
    m_textGroup->setInitialState(text().isEmpty() ? m_lowered : m_raised);
    m_machine.start();
}

void AnimatedLineEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    m_machine.stop();
}

void AnimatedLineEdit::readStyles()
{
    const QString className = metaObject()->className();
    // Without an object name only the class is looked up. With the name "login" the pattern
    // accepts "#login", the class with any one character before it, or the class after an optional
    // space.
    const QString name = objectName().isEmpty()
                             ? QString(".%1").arg(className)
                             : QString("(?:#%1|.%2|\\s?%2)").arg(objectName(), className);
    const QString labelBlock = AppStyleSheetHandler::getStyleSheetBlock(name, QString(), "label");
    m_unfocused->assignProperty(
        this, "labelColor",
        QColor(AppStyleSheetHandler::getStyleSheetProperty(labelBlock, "color")));
    const QString focusBlock =
        AppStyleSheetHandler::getStyleSheetBlock(name, QString(), "label", "focus");
    m_focused->assignProperty(
        this, "labelColor",
        QColor(AppStyleSheetHandler::getStyleSheetProperty(focusBlock, "color")));
    // The raised size comes from the label's block, the lowered size from the block of the line
    // edit itself, so a lowered label matches the field's text.
    readFontSize(labelBlock, m_raised);
    readFontSize(AppStyleSheetHandler::getStyleSheetBlock(name), m_lowered);
}

void AnimatedLineEdit::readFontSize(const QString &block, QState *state)
{
    static const QRegularExpression digits("(\\d+)");
    const QRegularExpressionMatch match =
        digits.match(AppStyleSheetHandler::getStyleSheetProperty(block, "font-size"));
    // Takes the first run of digits, so "12px" gives 12. A missing number and a plain 0 are
    // treated alike: a warning, and the state keeps whatever size it had.
    const int size = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (size == 0) {
        qWarning() << "font-size of AnimatedLineEdit is not found or incorrect";
        return;
    }
    state->assignProperty(this, "labelFontSize", size);
}
