/*
 * List parts for combo boxes: a view whose rows are widgets made by CustomButtonDelegate, and a
 * delegate that draws separator rows as lines in the combo box's style.
 */
#include "combo_box_list_view.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "custom_button_delegate.h"

ComboBoxListView::ComboBoxListView(QWidget *parent) : WidgetDelegateListView(parent)
{
    setWidgetDelegateFactory(&CustomButtonDelegate::create);
}

ComboBoxDelegate::ComboBoxDelegate(QObject *parent, QComboBox *combo)
    : QStyledItemDelegate(parent), m_combo(combo)
{
}

bool ComboBoxDelegate::isSeparator(const QModelIndex &index)
{
    // QComboBox::insertSeparator marks its rows with this text in this role.
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void ComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!isSeparator(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOption separator;
    separator.rect = option.rect;
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget)) {
        // The line spans the whole viewport, even where the row's own rectangle is narrower.
        separator.rect.setWidth(view->viewport()->width());
    }
    m_combo->style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &separator, painter,
                                    m_combo);
}

QSize ComboBoxDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isSeparator(index)) {
        // One pixel high, with no width of its own, so a separator never widens the list.
        return QSize(0, 1);
    }
    return QStyledItemDelegate::sizeHint(option, index);
}
