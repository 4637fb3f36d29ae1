/*
 * A drop shadow whose colour, blur and offset come from the application style sheet, looked up by
 * the widget's object name. An event filter on the widget turns enter and leave events into
 * signals, and these switch between the normal and the hover values. A change of the object name
 * reads the style again.
 */
#include "styled_drop_shadow_effect.h"

#include <QEvent>
#include <QWidget>

#include "app_style_sheet_handler.h"
#include "utils.h"

namespace {

enum ShadowState { kNormal = 0, kHover = 1 };

} // namespace

// The widget must not be null. It becomes the parent, whose name updateStyle() reads, but the
// shadow appears only once the effect is installed with setGraphicsEffect().
StyledDropShadowEffect::StyledDropShadowEffect(QWidget *widget) : QGraphicsDropShadowEffect(widget)
{
    updateStyle();
    widget->installEventFilter(this);
    connect(this, &StyledDropShadowEffect::mouseEnter, this, [this] { applyState(kHover); });
    connect(this, &StyledDropShadowEffect::mouseLaeve, this, [this] { applyState(kNormal); });
    connect(widget, &QObject::objectNameChanged, this, &StyledDropShadowEffect::updateStyle);
}

StyledDropShadowEffect::~StyledDropShadowEffect() = default;

bool StyledDropShadowEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        emit mouseEnter();
    } else if (event->type() == QEvent::Leave) {
        emit mouseLaeve();
    }
    // Enter and leave are only observed; the base class decides whether the event goes on to the
    // widget.
    return QGraphicsDropShadowEffect::eventFilter(watched, event);
}

void StyledDropShadowEffect::fill(ShadowParams &params, const QString &block)
{
    const QString color = AppStyleSheetHandler::getStyleSheetProperty(block, "color");
    // A block without a colour gives a fully transparent shadow.
    params.color = color.isEmpty() ? QColor(0, 0, 0, 0) : Utils::colorFromString(color);
    // Only the first run of digits counts: offsets and blur are never negative.
    params.blur = Utils::extractNumber(AppStyleSheetHandler::getStyleSheetProperty(block, "blur"));
    params.x = Utils::extractNumber(AppStyleSheetHandler::getStyleSheetProperty(block, "x"));
    params.y = Utils::extractNumber(AppStyleSheetHandler::getStyleSheetProperty(block, "y"));
}

// Without a normal block the whole effect is disabled, so a hover block alone shows nothing. The
// normal state is applied at once, even if the mouse is over the widget.
void StyledDropShadowEffect::updateStyle()
{
    const QString name = "#" + parent()->objectName();
    const QString block = AppStyleSheetHandler::getStyleSheetBlock(name, QString(), "shadow");
    if (!block.isEmpty()) {
        if (!m_shadowParams) {
            m_shadowParams = std::make_unique<ShadowParams>();
        }
        fill(*m_shadowParams, block);
        setEnabled(true);
    } else {
        setEnabled(false);
    }
    applyState(kNormal);

    const QString hover =
        AppStyleSheetHandler::getStyleSheetBlock(name, QString(), "shadow", "hover");
    if (!hover.isEmpty()) {
        if (!m_hoverParams) {
            m_hoverParams = std::make_unique<ShadowParams>();
        }
        fill(*m_hoverParams, hover);
    }
}

void StyledDropShadowEffect::applyState(int state)
{
    const ShadowParams *params = state == kHover ? m_hoverParams.get() : m_shadowParams.get();
    // With no values for a state the current look stays, so a widget without a hover block keeps
    // its normal shadow under the mouse.
    if (params) {
        setColor(params->color);
        setBlurRadius(params->blur);
        setOffset(QPointF(params->x, params->y));
    }
    update();
}
