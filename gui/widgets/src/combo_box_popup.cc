/*
 * Popups that hold the list of a combo box. Each page has a list view found by object name, and
 * setupVariantPage gives it the model and listens to it. A selected row goes through
 * onItemSelected, which emits activated with the row, hiding the popup first, and then activated
 * with the text. ComboBoxPopup builds its single page in code. ScreenComboBoxPopup splits closing
 * into two steps, so that something else can happen before it disappears.
 */
#include "combo_box_popup.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "combo_box_list_view.h"
#include "gui_constants.h"

CustomComboBoxPopup::CustomComboBoxPopup(QWidget *parent) : CustomPopup(parent)
{
    setObjectName(QStringLiteral("stwCustomComboBoxPopup"));
    // CustomPopupComboBox::showPopup aligns a popup with its box only when it has this type.
    setWindowType(Qt::ToolTip);
    // First in line, so that every receiver of a choice already sees the popup closed.
    connect(
        this, qOverload<int>(&CustomComboBoxPopup::activated), this, [this] { hide(); },
        Qt::DirectConnection);
}

QAbstractItemModel *CustomComboBoxPopup::model() const
{
    return m_model;
}

void CustomComboBoxPopup::setModel(QAbstractItemModel *a_model)
{
    for (QListView *view : listViews()) {
        view->setModel(a_model);
    }
}

void CustomComboBoxPopup::setCaption(const QString &a_caption)
{
    if (a_caption == m_caption) {
        return;
    }
    m_caption = a_caption;
    applyToAllVariants(captionLabelName(), WidgetProperties::TEXT, a_caption);
}

QString CustomComboBoxPopup::caption() const
{
    return m_caption;
}

QString CustomComboBoxPopup::captionLabelName() const
{
    return QString();
}

bool CustomComboBoxPopup::captionVisible() const
{
    return m_captionVisible;
}

void CustomComboBoxPopup::setCaptionVisible(bool a_visible)
{
    if (a_visible == m_captionVisible) {
        return;
    }
    m_captionVisible = a_visible;
    if (auto *label = findChild<QLabel *>(captionLabelName())) {
        label->setVisible(a_visible);
    }
}

// An index of -1, meaning no choice, gives an invalid model index and leaves the view without a
// current row.
void CustomComboBoxPopup::setCurrentIndex(int a_index)
{
    for (QListView *view : listViews()) {
        if (view->model()) {
            view->setCurrentIndex(view->model()->index(a_index, 0));
        }
    }
}

void CustomComboBoxPopup::focusList()
{
    for (QListView *view : listViews()) {
        if (view->model() && !view->currentIndex().isValid()) {
            // Gives the arrow keys a row to start from when nothing has been chosen yet.
            view->setCurrentIndex(view->model()->index(0, 0));
        }
        view->setFocus(Qt::PopupFocusReason);
    }
}

// The page must already contain a list view under listViewName(); without one, qFatal ends the
// program, so the code below can rely on the view.
void CustomComboBoxPopup::setupVariantPage(QWidget *a_page)
{
    auto *view = a_page->findChild<CustomComboBoxListView *>(listViewName());
    if (!view) {
        const QString message = QStringLiteral("Can't find \"%1\" object in \"%2\"")
                                    .arg(listViewName(), a_page->objectName());
        qCritical().noquote() << message;
        qFatal("%s", qPrintable(message));
    }
    // While no model is known, the one the page's view brings along is adopted; pages set up later
    // are given that same model.
    if (m_model) {
        view->setModel(m_model);
    } else {
        m_model = view->model();
    }
    connect(
        view, &CustomComboBoxListView::itemSelected, this,
        [this, view](int row) { onItemSelected(row, view); }, Qt::DirectConnection);
}

// For row 2 with the text "Low" this emits 2 and then "Low". The text is read after receivers of
// the row have run, so the view must outlive them; the combo box's destructor helps by using
// deleteLater for the popup. Without a model the text is empty.
void CustomComboBoxPopup::onItemSelected(int a_row, CustomComboBoxListView *a_view)
{
    emit activated(a_row);
    const QAbstractItemModel *viewModel = a_view->model();
    const QVariant text = viewModel ? viewModel->index(a_row, 0).data(Qt::DisplayRole) : QVariant();
    emit activated(text.toString());
}

// Holds at most the one list of the current page. Without a page it is empty, and the loops over
// it do nothing.
QList<QListView *> CustomComboBoxPopup::listViews() const
{
    QList<QListView *> views;
    if (QWidget *page = currentWidget()) {
        if (auto *view = page->findChild<QListView *>(listViewName())) {
            views.append(view);
        }
    }
    return views;
}

// The page is built here rather than in the base constructor, because the names it needs come from
// this class. buildPage has to run first: connectSlotsByName and setupVariantPage both look
// children up by object name.
ComboBoxPopup::ComboBoxPopup(QWidget *parent) : CustomComboBoxPopup(parent)
{
    QWidget *page = addVariantPage(0);
    buildPage(page);
    QMetaObject::connectSlotsByName(page);
    setupVariantPage(page);
}

QString ComboBoxPopup::listViewName() const
{
    return m_listViewName;
}

QString ComboBoxPopup::captionLabelName() const
{
    return m_captionLabelName;
}

WidgetDelegateListView *ComboBoxPopup::listView() const
{
    QWidget *page = variantForSize(0);
    return page ? page->findChild<WidgetDelegateListView *>(listViewName()) : nullptr;
}

void ComboBoxPopup::buildPage(QWidget *page)
{
    if (page->objectName().isEmpty()) {
        page->setObjectName(QStringLiteral("ComboBoxPopup"));
    }
    page->resize(258, 211);
    page->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *caption = new QLabel(page);
    // setCaption and setCaptionVisible find the label by this name.
    caption->setObjectName(m_captionLabelName);
    caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    caption->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    layout->addWidget(caption, 0);

    auto *list = new ComboBoxListView(page);
    list->setObjectName(m_listViewName);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setProperty("showDropIndicator", false);
    list->setDefaultDropAction(Qt::IgnoreAction);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The whole width of the popup, which is the box's: centred at its own hint the list was
    // narrower or wider than the box above it.
    layout->addWidget(list, 0);
}

ScreenComboBoxPopup::ScreenComboBoxPopup(QWidget *parent) : ComboBoxPopup(parent)
{
    applyToAllVariants(captionLabelName(), WidgetProperties::VISIBLE, true);
    // Lets the hide() below pass setVisible at once, without announcing a closing for a popup that
    // was never opened.
    m_closingAllowed = true;
    hide();
}

// The second step of closing, to be called once whatever closingStarted set off is done.
void ScreenComboBoxPopup::allowClosingAndHide()
{
    m_closingAllowed = true;
    hide();
}

// hide() ends up here too, also the one that follows a choice. The first request after showing
// only emits closingStarted and leaves the popup on screen; it disappears when allowClosingAndHide
// sets the flag and hides again. Showing the popup clears the flag, so each opening goes through
// both steps.
void ScreenComboBoxPopup::setVisible(bool a_visible)
{
    if (a_visible) {
        m_closingAllowed = false;
        ComboBoxPopup::setVisible(true);
        return;
    }
    if (!m_closingAllowed) {
        emit closingStarted();
        return;
    }
    ComboBoxPopup::setVisible(false);
}
