#ifndef XOQ_WIDGET_DELEGATE_LIST_VIEW_H
#define XOQ_WIDGET_DELEGATE_LIST_VIEW_H

// List views whose rows are real widgets (WidgetDelegateBase), styled by the sheet like any other
// widget; a click on a row is reported as the choice of that row.

#include <QListView>
#include <QStyledItemDelegate>

class WidgetDelegateBase;

// A QListView that reports a clicked item by its row, and the current item when Return, Enter
// or Space is pressed in it.
class CustomComboBoxListView : public QListView {
    Q_OBJECT

  public:
    explicit CustomComboBoxListView(QWidget *parent = nullptr);

  signals:
    void itemSelected(int a_index);

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Gives each row the size of its row widget, so the view follows the widgets' style.
class WidgetListViewItemDelegate : public QStyledItemDelegate {
  public:
    explicit WidgetListViewItemDelegate(QObject *parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// One row widget per model row, made by a factory and kept in step with the model and the
// selection. A row widget reports the row it stands on when it is clicked, not the row it was
// made for: servers come and go while the list is open.
class WidgetDelegateListView : public CustomComboBoxListView {
    Q_OBJECT
    Q_PROPERTY(bool usingImageFromModel READ usingImageFromModel WRITE setUsingImageFromModel)

  public:
    // Makes a new parentless row widget.
    using WidgetDelegateFactory = WidgetDelegateBase *(*)();

    // The roles that carry a picture; they reach the row widgets only with usingImageFromModel.
    static constexpr int IMAGE_ROLE = Qt::UserRole + 10;

    explicit WidgetDelegateListView(QWidget *parent = nullptr);

    WidgetDelegateFactory widgetDelegateFactory() const;
    // A new factory rebuilds every row widget; none deletes them all.
    void setWidgetDelegateFactory(WidgetDelegateFactory a_factory);

    bool usingImageFromModel() const;
    void setUsingImageFromModel(bool a_using);

    // Row widgets for rows a_start..a_end; -1 or an end past the last row means the last row.
    void createIndexDelegates(int a_start, int a_end);

    void setModel(QAbstractItemModel *model) override;
    WidgetListViewItemDelegate *widgetItemDelegate() const;

  public slots:
    // A model reset drops the row widgets with the rows; the new rows get new ones.
    void reset() override;

  protected slots:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

  protected:
    virtual WidgetDelegateBase *createIndexWidget();

  private:
    bool passesRole(int role) const;
    void deleteIndexWidgets();

    WidgetListViewItemDelegate *m_itemDelegate; // a child of this view
    WidgetDelegateFactory m_factory = nullptr;
    bool m_usingImageFromModel = false;
};

#endif
