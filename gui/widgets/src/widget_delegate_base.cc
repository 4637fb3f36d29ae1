/*
 * Base frame for a row widget: it passes a role map on to the single-role setData() one entry at a
 * time and announces each resize, so a view can lay the row out again.
 */
#include "widget_delegate_base.h"

#include "gui_constants.h"
#include "utils.h"

WidgetDelegateBase::WidgetDelegateBase(QWidget *parent)
    : QFrame(parent), m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void WidgetDelegateBase::setData(const QMap<int, QVariant> &a_dataMap)
{
    for (auto it = a_dataMap.cbegin(); it != a_dataMap.cend(); ++it) {
        setData(it.value(), it.key());
    }
}

void WidgetDelegateBase::setSelected(bool a_selected)
{
    Utils::setPropertyAndRepolish(this, WidgetProperties::SELECTED, a_selected);
}

void WidgetDelegateBase::resizeEvent(QResizeEvent *event)
{
    emit sizeChanged(size());
    QFrame::resizeEvent(event);
}
