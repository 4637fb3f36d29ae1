#include "clickable_running_label.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QRect>
#include <QResizeEvent>
#include <cmath>
#include <utility>

namespace {

// The gap between the end of one copy and the start of the next, in pixels.
constexpr int kTickerGap = 50;
constexpr int kDefaultDuration = 1000;

// Qt's own rectangle steps cut each coordinate toward zero, so a copy left of the label's edge
// (negative x) and one right of it round apart and their gap changes by a pixel from frame to
// frame. Rounding every offset down keeps the copies exactly one step apart.
class TickerAnimation : public QPropertyAnimation {
  public:
    using QPropertyAnimation::QPropertyAnimation;

  protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override
    {
        const QRect start = from.toRect();
        const QRect end = to.toRect();
        const auto step = [progress](int a, int b) {
            return a + static_cast<int>(std::floor((b - a) * progress));
        };
        return QRect(step(start.x(), end.x()), step(start.y(), end.y()),
                     step(start.width(), end.width()), step(start.height(), end.height()));
    }
};

} // namespace

ClickableRunningLabel::ClickableRunningLabel(const QString &text, QWidget *parent)
    : ClickableLabel(parent), m_text(text)
{
    // News comes from the network: never let it render as rich text (images, links).
    setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    setAlignment(Qt::AlignHCenter);
}

ClickableRunningLabel::~ClickableRunningLabel()
{
    dropTicker();
}

void ClickableRunningLabel::setText(const QString &text)
{
    stopRunning();
    m_text = text;
    QLabel::setText(text);
    checkRunning();
}

QString ClickableRunningLabel::fullText() const
{
    return m_text;
}

void ClickableRunningLabel::setDuration(int ms)
{
    m_duration = ms <= 0 ? kDefaultDuration : ms;
}

int ClickableRunningLabel::duration() const
{
    return m_duration;
}

bool ClickableRunningLabel::isRunning() const
{
    return m_runningLayout != nullptr;
}

int ClickableRunningLabel::textWidth() const
{
    return m_textWidth;
}

QSize ClickableRunningLabel::sizeHint() const
{
    const QSize own = ClickableLabel::sizeHint();
    if (!isRunning()) {
        return own;
    }
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin() + margins.left() + margins.right();
    return QSize(m_textWidth + frame, qMax(own.height(), m_firstCopy->sizeHint().height()));
}

bool ClickableRunningLabel::event(QEvent *event)
{
    const bool handled = ClickableLabel::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        keepCopiesOnTheirPath();
    }
    return handled;
}

void ClickableRunningLabel::resizeEvent(QResizeEvent *event)
{
    ClickableLabel::resizeEvent(event);
    keepCopiesOnTheirPath();
    if (isVisible() && event->size().width() != event->oldSize().width()) {
        checkRunning();
    }
}

void ClickableRunningLabel::closeEvent(QCloseEvent *event)
{
    stopRunning();
    QWidget::closeEvent(event);
}

void ClickableRunningLabel::showEvent(QShowEvent *event)
{
    ClickableLabel::showEvent(event);
    keepCopiesOnTheirPath();
    checkRunning();
}

void ClickableRunningLabel::hideEvent(QHideEvent *event)
{
    ClickableLabel::hideEvent(event);
    stopRunning();
}

void ClickableRunningLabel::checkRunning()
{
    m_textWidth = QFontMetrics(font()).horizontalAdvance(m_text);
    if (width() < m_textWidth) {
        startRunning();
    } else {
        stopRunning();
    }
}

void ClickableRunningLabel::startRunning()
{
    if (isRunning()) {
        return;
    }
    // The label keeps the room it has: without its own text its size hint would shrink it.
    m_runningLayout = std::make_unique<QHBoxLayout>();
    m_firstCopy = std::make_unique<QLabel>(m_text, this);
    m_secondCopy = std::make_unique<QLabel>(m_text, this);
    for (QLabel *copy : {m_firstCopy.get(), m_secondCopy.get()}) {
        copy->setTextFormat(Qt::PlainText);
        m_runningLayout->addWidget(copy);
    }
    m_runningLayout->setContentsMargins(0, 0, 0, 0);
    m_runningLayout->setSpacing(0);
    setLayout(m_runningLayout.get());
    QLabel::setText(QString());
    // Shown now rather than by the layout's queued show, which would run the layout once more
    // after the animations have placed the copies.
    m_firstCopy->show();
    m_secondCopy->show();
    m_runningLayout->activate();

    const int step = m_textWidth + kTickerGap;
    const QRect first = m_firstCopy->geometry();
    const QRect second = m_secondCopy->geometry();
    m_firstAnimation = std::make_unique<TickerAnimation>(m_firstCopy.get(), "geometry", this);
    m_firstAnimation->setLoopCount(-1);
    m_firstAnimation->setStartValue(QRect(first.x(), first.y(), step, first.height()));
    m_firstAnimation->setEndValue(QRect(first.x() - step, first.y(), step, first.height()));
    m_firstAnimation->setDuration(m_duration);
    m_secondAnimation = std::make_unique<TickerAnimation>(m_secondCopy.get(), "geometry", this);
    m_secondAnimation->setLoopCount(-1);
    m_secondAnimation->setStartValue(QRect(first.x() + step, second.y(), step, second.height()));
    m_secondAnimation->setEndValue(QRect(first.x(), first.y(), step, second.height()));
    m_secondAnimation->setDuration(m_duration);
    m_firstAnimation->start();
    m_secondAnimation->start();
}

void ClickableRunningLabel::keepCopiesOnTheirPath()
{
    // The copies are laid out once before their animations exist.
    if (!m_firstAnimation || !m_secondAnimation) {
        return;
    }
    // Whenever the layout runs again (a new width, a style that reaches the copies) it sets the
    // copies side by side, cut to half the label each, until the next frame of the animations.
    m_firstCopy->setGeometry(m_firstAnimation->currentValue().toRect());
    m_secondCopy->setGeometry(m_secondAnimation->currentValue().toRect());
}

void ClickableRunningLabel::stopRunning()
{
    if (!isRunning()) {
        return;
    }
    QLabel::setText(m_firstCopy->text());
    m_firstAnimation->stop();
    m_secondAnimation->stop();
    dropTicker();
}

void ClickableRunningLabel::dropTicker()
{
    // Each forgotten as it goes (reset clears the pointer first): the copies' removal reaches
    // the label's events, which look at the animations.
    m_firstAnimation.reset();
    m_secondAnimation.reset();
    m_firstCopy.reset();
    m_secondCopy.reset();
    m_runningLayout.reset();
}
