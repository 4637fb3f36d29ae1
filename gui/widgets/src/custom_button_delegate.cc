/*
 * Shows one list item as a single button that fills the whole delegate. Data for the item arrives
 * through setData(), where the role decides between a caption and a picture, and a click goes
 * straight on to the base class's selected(). The selected state comes back in through
 * setSelected() and is spread over the button's parts for styling.
 */
#include "custom_button_delegate.h"

#include <QDebug>
#include <QLabel>

#include "custom_placement_button.h"
#include "gui_constants.h"
#include "widget_delegate_list_view.h"

CustomButtonDelegate::CustomButtonDelegate(QWidget *parent)
    : WidgetDelegateBase(parent), m_button(new CustomPlacementButton(this))
{
    setObjectName(QStringLiteral("frmCustomButtonDelegate"));
    m_button->setObjectName(QStringLiteral("btnCustomButton"));
    m_layout->addWidget(m_button);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_button, &QAbstractButton::clicked, this, &WidgetDelegateBase::selected,
            Qt::DirectConnection);
}

WidgetDelegateBase *CustomButtonDelegate::create()
{
    return new CustomButtonDelegate();
}

CustomPlacementButton *CustomButtonDelegate::button() const
{
    return m_button;
}

void CustomButtonDelegate::setData(const QVariant &value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        m_button->setText(value.toString());
        break;
    // These three roles share one branch, and the value is read as an image path; scaling makes
    // the picture fill its label.
    case Qt::DecorationRole:
    case Qt::UserRole:
    case WidgetDelegateListView::IMAGE_ROLE:
        m_button->setImage(value.toString());
        m_button->imageLabel()->setScaledContents(true);
        break;
    default:
        qDebug() << "Wrong role";
        break;
    }
}

void CustomButtonDelegate::setSelected(bool a_selected)
{
    WidgetDelegateBase::setSelected(a_selected);
    m_button->setPropertyToAll(WidgetProperties::SELECTED, a_selected);
}
