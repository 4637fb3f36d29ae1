#ifndef XOQ_COMBO_BOX_LIST_VIEW_H
#define XOQ_COMBO_BOX_LIST_VIEW_H

// The list of the combo box popups, whose rows are composed buttons, and the delegate that draws
// "separator" rows of a plain combo box as a thin line.

#include <QStyledItemDelegate>

#include "widget_delegate_list_view.h"

class QComboBox;

class ComboBoxListView : public WidgetDelegateListView {
    Q_OBJECT

  public:
    explicit ComboBoxListView(QWidget *parent = nullptr);
};

class ComboBoxDelegate : public QStyledItemDelegate {
  public:
    // The combo's style draws the separators.
    ComboBoxDelegate(QObject *parent, QComboBox *combo);

    static bool isSeparator(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  private:
    QComboBox *m_combo; // not owned
};

#endif
