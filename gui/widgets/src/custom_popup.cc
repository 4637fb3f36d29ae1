#include "custom_popup.h"

#include <QDebug>
#include <QMainWindow>

#include "screen_overlaying.h"

namespace {

bool hasNoOverlay(Qt::WindowType type)
{
    return type == Qt::Widget || type == Qt::Desktop;
}

bool closesOnPress(Qt::WindowType type)
{
    return type == Qt::Popup || type == Qt::ToolTip;
}

} // namespace

QWidget *CustomPopup::mainWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMainWindow *>(w)) {
            return w;
        }
    }
    return nullptr;
}

CustomPopup::CustomPopup(QWidget *parent) : AdaptiveWidget(mainWindowOf(parent))
{
    setObjectName(QStringLiteral("stwCustomPopup"));
    QWidget::setVisible(false);
}

CustomPopup::~CustomPopup()
{
    // The backdrop belongs to the main window, which may outlive us by far: a popup rebuilt with
    // its screen would otherwise leave one behind each time.
    deleteScreenOverlaying();
}

Qt::WindowType CustomPopup::windowType() const
{
    return m_windowType;
}

void CustomPopup::setWindowType(Qt::WindowType a_type)
{
    if (a_type == m_windowType) {
        return;
    }
    if (hasNoOverlay(a_type)) {
        deleteScreenOverlaying();
    } else {
        if (!m_screenOverlaying) {
            createScreenOverlaying();
        }
        if (m_screenOverlaying) {
            disconnect(m_screenOverlaying, nullptr, nullptr, nullptr);
            if (closesOnPress(a_type)) {
                connect(m_screenOverlaying, SIGNAL(clicked()), this, SLOT(hide()));
            }
        }
    }
    m_windowType = a_type;
    updatePosition();
}

double CustomPopup::screenOverlayingOpacity() const
{
    return m_screenOverlaying ? m_screenOverlaying->opacity() : 0;
}

void CustomPopup::setScreenOverlayingOpacity(double a_opacity)
{
    if (!m_screenOverlaying) {
        if (a_opacity >= 1) {
            return;
        }
        createScreenOverlaying();
        if (hasNoOverlay(m_windowType)) {
            m_windowType = Qt::Dialog;
        }
    }
    if (m_screenOverlaying) {
        m_screenOverlaying->setOpacity(a_opacity);
    }
}

double CustomPopup::screenOverlayingBlurRadius() const
{
    return m_screenOverlaying ? m_screenOverlaying->blurRadius() : 0;
}

void CustomPopup::setScreenOverlayingBlurRadius(double a_radius)
{
    if (!m_screenOverlaying) {
        if (a_radius <= 0) {
            return;
        }
        if (m_windowType == Qt::Desktop) {
            qWarning() << "Can't assign screenOverlaying to CustomPopup with Desktop windowType";
            return;
        }
        createScreenOverlaying();
        if (m_windowType == Qt::Widget) {
            m_windowType = Qt::Dialog;
        }
    }
    if (m_screenOverlaying) {
        m_screenOverlaying->setBlurRadius(a_radius);
    }
}

ScreenOverlaying *CustomPopup::screenOverlaying() const
{
    return m_screenOverlaying;
}

void CustomPopup::setParent(QWidget *a_parent)
{
    if (m_screenOverlaying) {
        m_screenOverlaying->setParent(mainWindowOf(parentWidget()));
    }
    QWidget::setParent(a_parent);
    updatePosition();
}

void CustomPopup::setVisible(bool a_visible)
{
    if (m_screenOverlaying) {
        m_screenOverlaying->setVisible(a_visible);
    }
    // The main window's layout does not manage us, so nothing sizes a popup that its owner and
    // the style sheet left alone: it opens at its size hint rather than as a sliver.
    if (a_visible && !testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
    QWidget::setVisible(a_visible);
    if (a_visible) {
        emit opened();
    } else {
        emit closed();
    }
}

void CustomPopup::resizeEvent(QResizeEvent *event)
{
    AdaptiveWidget::resizeEvent(event);
    updatePosition();
}

void CustomPopup::updatePosition()
{
    const QWidget *parent = parentWidget();
    if (!parent) {
        return;
    }
    switch (m_windowType) {
    case Qt::Dialog:
    case Qt::Popup:
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
        break;
    case Qt::Desktop:
        move(0, 0);
        resize(parent->width(), parent->height());
        break;
    default:
        break;
    }
}

void CustomPopup::createScreenOverlaying()
{
    QWidget *window = mainWindowOf(parentWidget());
    if (!window) {
        return;
    }
    m_screenOverlaying = new ScreenOverlaying(window);
    // Until the popup opens, the backdrop must not catch a single press, not even when the
    // window is shown after it was built.
    m_screenOverlaying->hide();
    raise();
}

void CustomPopup::deleteScreenOverlaying()
{
    delete m_screenOverlaying.data();
    m_screenOverlaying = nullptr;
}
