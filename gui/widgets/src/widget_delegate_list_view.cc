/*
 * Shows list rows through widgets built by a factory and reports the chosen row, whether by click,
 * activation key or the widget's own signal, as itemSelected(row). A model reset or row insertion
 * leads to createIndexDelegates(), which builds, connects and fills the widgets; afterwards
 * dataChanged() and selectionChanged() push changes into them. A widget's resize travels back
 * through the item delegate's sizeHintChanged, and sizeHint() then answers with the widget's
 * actual size. Without a factory no row widgets are made.
 */
#include "widget_delegate_list_view.h"

#include "key_activation.h"

#include <QKeyEvent>

#include <QDebug>
#include <QPersistentModelIndex>

#include "widget_delegate_base.h"

CustomComboBoxListView::CustomComboBoxListView(QWidget *parent) : QListView(parent)
{
    connect(
        this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { emit itemSelected(index.row()); }, Qt::DirectConnection);
}

bool CustomComboBoxListView::event(QEvent *event)
{
    // An open list takes Return from the window's shortcuts: it chooses the row.
    if (KeyActivation::claimActivationKey(event)) {
        return true;
    }
    return QListView::event(event);
}

void CustomComboBoxListView::keyPressEvent(QKeyEvent *event)
{
    // The key is consumed only while there is a current row to report; otherwise QListView handles
    // it.
    if (KeyActivation::isActivationKey(event) && currentIndex().isValid()) {
        event->accept();
        emit itemSelected(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

WidgetListViewItemDelegate::WidgetListViewItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// The row takes the size its widget has now, not the widget's own sizeHint(). A row without a
// widget falls back to the styled hint.
QSize WidgetListViewItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QListView *>(option.widget);
    if (view) {
        if (const QWidget *widget = view->indexWidget(index)) {
            return widget->size();
        }
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

WidgetDelegateListView::WidgetDelegateListView(QWidget *parent)
    : CustomComboBoxListView(parent), m_itemDelegate(new WidgetListViewItemDelegate(this))
{
    qDebug() << "WidgetDelegateListView created";
    setItemDelegate(m_itemDelegate);
}

WidgetDelegateListView::WidgetDelegateFactory WidgetDelegateListView::widgetDelegateFactory() const
{
    return m_factory;
}

// Setting the same factory again leaves the existing widgets alone. A different one rebuilds the
// rows, and setIndexWidget() deletes each widget it replaces; an empty one removes the widgets.
void WidgetDelegateListView::setWidgetDelegateFactory(WidgetDelegateFactory a_factory)
{
    if (a_factory == m_factory) {
        return;
    }
    if (!a_factory) {
        deleteIndexWidgets();
        m_factory = nullptr;
        return;
    }
    m_factory = a_factory;
    createIndexDelegates(0, -1);
}

bool WidgetDelegateListView::usingImageFromModel() const
{
    return m_usingImageFromModel;
}

void WidgetDelegateListView::setUsingImageFromModel(bool a_using)
{
    if (a_using == m_usingImageFromModel) {
        return;
    }
    m_usingImageFromModel = a_using;
    // Turning the flag off sends nothing to the widgets and only filters later updates. Turning it
    // on pushes the images now, because they were held back when the rows were filled.
    if (!m_factory || !a_using || !model()) {
        return;
    }
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        auto *widget = qobject_cast<WidgetDelegateBase *>(indexWidget(index));
        if (!widget) {
            continue;
        }
        // A row without a picture of one kind keeps the one of the other.
        for (const int role : {int(Qt::DecorationRole), IMAGE_ROLE}) {
            const QVariant image = index.data(role);
            if (image.isValid()) {
                widget->setData(image, role);
            }
        }
    }
}

// Both bounds are inclusive, and an a_end of -1 or past the end becomes the last row: with 5 rows,
// (0, -1) covers 0 to 4 and (3, 9) covers 3 and 4. An empty model returns before the range check,
// so it logs no error.
void WidgetDelegateListView::createIndexDelegates(int a_start, int a_end)
{
    QAbstractItemModel *itemModel = model();
    if (!m_factory || !itemModel || itemModel->rowCount() == 0) {
        return;
    }
    const int rows = itemModel->rowCount();
    if (a_end == -1 || a_end >= rows) {
        a_end = rows - 1;
    }
    if (a_end < a_start) {
        qCritical() << "createIndexDelegates() wrong parameters: a_start > a_end";
        return;
    }
    for (int row = a_start; row <= a_end; ++row) {
        const QModelIndex index = itemModel->index(row, 0);
        WidgetDelegateBase *widget = createIndexWidget();
        if (!widget) {
            break;
        }
        // A persistent index follows its row when others are inserted or removed above it, so the
        // lambdas report the present row number. It turns invalid once the row is gone, hence
        // their checks.
        const QPersistentModelIndex where(index);
        connect(
            widget, &WidgetDelegateBase::sizeChanged, this,
            [this, where] {
                if (where.isValid()) {
                    emit m_itemDelegate->sizeHintChanged(where);
                }
            },
            Qt::DirectConnection);
        connect(
            widget, &WidgetDelegateBase::selected, this,
            [this, where] {
                if (where.isValid()) {
                    emit itemSelected(where.row());
                }
            },
            Qt::DirectConnection);
        QMap<int, QVariant> values = itemModel->itemData(index);
        for (const int role : {int(Qt::DecorationRole), IMAGE_ROLE}) {
            if (!passesRole(role)) {
                values.remove(role);
            }
        }
        widget->setData(values);
        // selectionChanged() reports only changes, so a widget built for an already selected row
        // must pick up its state here.
        widget->setSelected(selectionModel() && selectionModel()->isSelected(index));
        setIndexWidget(index, widget);
    }
}

void WidgetDelegateListView::setModel(QAbstractItemModel *model)
{
    // The view resets itself for a new model, and the reset makes the row widgets.
    QListView::setModel(model);
}

WidgetListViewItemDelegate *WidgetDelegateListView::widgetItemDelegate() const
{
    return m_itemDelegate;
}

void WidgetDelegateListView::reset()
{
    // The base goes first because its reset discards the view's index widgets; any made before it
    // would be lost.
    QListView::reset();
    createIndexDelegates(0, -1);
}

void WidgetDelegateListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    createIndexDelegates(start, end);
}

void WidgetDelegateListView::selectionChanged(const QItemSelection &selected,
                                              const QItemSelection &deselected)
{
    if (m_factory) {
        for (const QModelIndex &index : selected.indexes()) {
            if (auto *widget = qobject_cast<WidgetDelegateBase *>(indexWidget(index))) {
                widget->setSelected(true);
            }
        }
        for (const QModelIndex &index : deselected.indexes()) {
            if (auto *widget = qobject_cast<WidgetDelegateBase *>(indexWidget(index))) {
                widget->setSelected(false);
            }
        }
    }
    QListView::selectionChanged(selected, deselected);
}

void WidgetDelegateListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QVector<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (!m_factory || !model()) {
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, topLeft.column(), topLeft.parent());
        auto *widget = qobject_cast<WidgetDelegateBase *>(indexWidget(index));
        if (!widget) {
            break;
        }
        if (roles.isEmpty()) {
            widget->setData(index.data(Qt::DisplayRole), Qt::DisplayRole);
            continue;
        }
        for (const int role : roles) {
            if (passesRole(role)) {
                widget->setData(index.data(role), role);
            }
        }
    }
}

WidgetDelegateBase *WidgetDelegateListView::createIndexWidget()
{
    return m_factory ? m_factory() : nullptr;
}

// The first fill and later role updates both ask here, so while the flag is off neither path
// delivers the two image roles. Other roles pass regardless of the flag.
bool WidgetDelegateListView::passesRole(int role) const
{
    return m_usingImageFromModel || (role != Qt::DecorationRole && role != IMAGE_ROLE);
}

void WidgetDelegateListView::deleteIndexWidgets()
{
    if (!model()) {
        return;
    }
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (auto *widget = qobject_cast<WidgetDelegateBase *>(indexWidget(index))) {
            // Out of the view's books first, so it never lays out a widget on its way out.
            setIndexWidget(index, nullptr);
            // The row signals are connected directly, so this may run inside a signal of the very
            // widget being removed; deleteLater() keeps it alive until that call has unwound.
            widget->deleteLater();
        }
    }
}
