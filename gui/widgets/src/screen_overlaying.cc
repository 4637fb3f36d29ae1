/*
 * Lays a widget over its parent that reports presses and, while shown, blurs the main window's
 * central widget. The blur is installed on show and removed on hide, while the radius is
 * remembered for the next show. The overlay's own opacity is a separate effect on the overlay
 * itself. Blurring needs a QMainWindow with a central widget as the direct parent.
 */
#include "screen_overlaying.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QMainWindow>

ScreenOverlaying::ScreenOverlaying(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenOverlaying"));
    // Fully transparent from the start, yet still a target for presses outside the popup.
    setOpacity(0);
}

// The effect belongs to the central widget, which may outlive the overlay and would stay blurred.
ScreenOverlaying::~ScreenOverlaying()
{
    dropBlur();
}

double ScreenOverlaying::blurRadius() const
{
    return m_blurRadius;
}

// While hidden, only the radius is stored and showEvent() applies it later.
void ScreenOverlaying::setBlurRadius(double a_radius)
{
    if (!m_blurEffect && a_radius <= 0) {
        return;
    }
    m_blurRadius = static_cast<float>(a_radius);
    if (isVisible()) {
        applyBlur();
    }
}

double ScreenOverlaying::opacity() const
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ScreenOverlaying::setOpacity(double a_opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        // A widget without an effect is already opaque.
        if (a_opacity >= 1) {
            return;
        }
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(a_opacity);
}

void ScreenOverlaying::setParent(QWidget *a_parent)
{
    QWidget::setParent(a_parent);
    if (isVisible() && m_blurEffect) {
        applyBlur();
    }
}

bool ScreenOverlaying::applyBlur()
{
    auto *window = qobject_cast<QMainWindow *>(parentWidget());
    if (!window || !window->centralWidget()) {
        return false;
    }
    if (!m_blurEffect) {
        if (m_blurRadius <= 0) {
            return false;
        }
        m_blurEffect = new QGraphicsBlurEffect();
    }
    m_blurEffect->setBlurRadius(m_blurRadius);
    // Only the central widget is blurred; the overlay is its sibling under the window and stays
    // sharp. setGraphicsEffect() takes ownership and deletes any other effect installed there.
    window->centralWidget()->setGraphicsEffect(m_blurEffect);
    return true;
}

void ScreenOverlaying::dropBlur()
{
    // Deleting the effect takes the blur off the widget it is installed on.
    delete m_blurEffect.data();
    m_blurEffect = nullptr;
}

void ScreenOverlaying::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QWidget::mousePressEvent(event);
}

void ScreenOverlaying::showEvent(QShowEvent *event)
{
    applyBlur();
    if (parentWidget()) {
        // The size is taken only when the overlay is shown; a later resize of the parent is not
        // followed here.
        resize(parentWidget()->width(), parentWidget()->height());
    }
    QWidget::showEvent(event);
}

void ScreenOverlaying::hideEvent(QHideEvent *event)
{
    dropBlur();
    QWidget::hideEvent(event);
}
