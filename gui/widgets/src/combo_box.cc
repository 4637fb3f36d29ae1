/*
 * Combo boxes that can replace Qt's own drop-down with a separate popup widget and their own face
 * with a button. The base class ties box and popup together: both use one model, a choice in the
 * popup sets the box's index, and an index change in the box selects the row in the popup. The
 * next class lays a button over the box, which opens the list and shows the text. ComboBox adds a
 * picture taken from the current row, and ScreenComboBox differs only in its popup.
 */
#include "combo_box.h"

#include <QVBoxLayout>

#include "accessible_widgets.h"
#include "combo_box_popup.h"
#include "custom_placement_button.h"
#include "widget_delegate_list_view.h"

CustomPopupComboBox::CustomPopupComboBox(QWidget *parent) : QComboBox(parent) {}

CustomPopupComboBox::~CustomPopupComboBox()
{
    // Later, not now: a choice in the popup may be what is tearing this box down.
    if (m_popup) {
        m_popup->deleteLater();
    }
}

// The box takes charge of the popup and schedules its deletion in the destructor. With null the
// box falls back to Qt's own list.
void CustomPopupComboBox::setPopup(CustomComboBoxPopup *a_popup)
{
    m_popup = a_popup;
    if (!a_popup) {
        return;
    }
    a_popup->setModel(QComboBox::model());
    // The connections below carry later changes only, so the present row is handed over first.
    a_popup->setCurrentIndex(currentIndex());
    connect(this, SIGNAL(currentIndexChanged(int)), a_popup, SLOT(setCurrentIndex(int)));
    connect(a_popup, SIGNAL(activated(int)), this, SIGNAL(activated(int)));
    connect(a_popup, SIGNAL(activated(const QString &)), this, SIGNAL(activated(const QString &)));
    // This closes a loop with the connection from currentIndexChanged above. It ends by itself,
    // because QComboBox emits that signal only when the index really changes.
    connect(a_popup, SIGNAL(activated(int)), this, SLOT(setCurrentIndex(int)));
    // The keyboard follows the list: into it when it opens, back to the box when it closes.
    connect(a_popup, &CustomPopup::opened, this, [this, a_popup] {
        m_popupHasFocus = true;
        a_popup->focusList();
    });
    connect(a_popup, &CustomPopup::closed, this, [this] {
        // A box hidden in the meantime does not take the focus, but the flag is cleared all the
        // same.
        if (m_popupHasFocus && isVisible()) {
            setFocus(Qt::PopupFocusReason);
        }
        m_popupHasFocus = false;
    });
}

CustomComboBoxPopup *CustomPopupComboBox::popup() const
{
    return m_popup;
}

QAbstractItemModel *CustomPopupComboBox::model() const
{
    return QComboBox::model();
}

void CustomPopupComboBox::setModel(QAbstractItemModel *a_model)
{
    // The popup comes first: QComboBox::setModel may change the current index, and that signal
    // makes the popup select a row, which must be looked up in the new model.
    if (m_popup) {
        m_popup->setModel(a_model);
    }
    QComboBox::setModel(a_model);
}

void CustomPopupComboBox::setCaption(const QString &a_caption)
{
    if (a_caption == m_caption) {
        return;
    }
    m_caption = a_caption;
    if (m_popup) {
        m_popup->setCaption(a_caption);
    }
}

QString CustomPopupComboBox::caption() const
{
    return m_caption;
}

void CustomPopupComboBox::setPopupOverBox(int a_popupOverBox)
{
    m_popupOverBox = a_popupOverBox;
}

void CustomPopupComboBox::showPopup()
{
    if (!m_popup) {
        QComboBox::showPopup();
        return;
    }
    // Only a popup of this window type is sized and placed here; others are shown where they are.
    if (m_popup->windowType() == Qt::ToolTip) {
        // The list lines up with the box it belongs to, edge to edge.
        m_popup->resize(width(), m_popup->sizeHint().height());
        if (QWidget *window = CustomPopup::mainWindowOf(this)) {
            // With 0 the list starts below the box, at y = 30 for a box 30 high; any other value
            // puts it over the box. The point is then converted to the main window's coordinates.
            const int y = m_popupOverBox == 0 ? height() : 0;
            m_popup->move(mapTo(window, QPoint(0, y)));
        }
    }
    m_popup->show();
}

const QString CustomButtonComboBox::CONTROL_SUFFIX = QStringLiteral("_control");

CustomButtonComboBox::CustomButtonComboBox(QWidget *parent) : CustomPopupComboBox(parent)
{
    // setButton adds the button to this layout, so it has to exist before the first call.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AccessibleWidgets::install();
}

CustomButtonAbstract *CustomButtonComboBox::button() const
{
    return m_button.get();
}

// Takes ownership: the button set before is released by the reset. With null the box has no button
// and paints itself again.
void CustomButtonComboBox::setButton(CustomButtonAbstract *a_button)
{
    m_button.reset(a_button);
    if (!a_button) {
        return;
    }
    a_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A box named "lang" gets a button named "lang_control". If the box is named later,
    // setObjectName passes the new name on.
    a_button->setObjectName(objectName() + CONTROL_SUFFIX);
    // One stop for Tab: the button, which shows the focus and opens the list.
    setFocusProxy(a_button);
    setFocusPolicy(Qt::NoFocus);
    a_button->setFocusPolicy(Qt::StrongFocus);
    layout()->addWidget(a_button);
    connect(a_button, &QAbstractButton::clicked, this, &CustomButtonComboBox::showPopup,
            Qt::DirectConnection);
    connect(this, &QComboBox::currentTextChanged, this, &CustomButtonComboBox::updateButtonText,
            Qt::DirectConnection);
}

void CustomButtonComboBox::setObjectName(const QString &a_name)
{
    if (a_name.isEmpty()) {
        return;
    }
    QComboBox::setObjectName(a_name);
    if (m_button) {
        m_button->setObjectName(a_name + CONTROL_SUFFIX);
    }
}

void CustomButtonComboBox::setCaption(const QString &a_caption)
{
    if (a_caption == caption()) {
        return;
    }
    // Stored first, because updateButtonText reads the caption back through caption().
    CustomPopupComboBox::setCaption(a_caption);
    updateButtonText();
}

void CustomButtonComboBox::setShowCaption(int a_showCaption)
{
    if (a_showCaption == m_showCaption) {
        return;
    }
    m_showCaption = a_showCaption;
    updateButtonText();
}

// The caption stands in while the current text is empty. Otherwise the button shows the current
// text, unless m_showCaption is set and there is a caption: then its text is left as it is.
void CustomButtonComboBox::updateButtonText()
{
    if (!m_button) {
        return;
    }
    if (currentText().isEmpty()) {
        m_button->setText(caption());
    } else if (!(m_showCaption && !caption().isEmpty())) {
        m_button->setText(currentText());
    }
}

void CustomButtonComboBox::paintEvent(QPaintEvent *event)
{
    // The button covers the whole box and paints it.
    if (!m_button) {
        QComboBox::paintEvent(event);
    }
}

// The button must be set before anything else here, since button() is used without a null check.
// The image label starts hidden because no row has given it a picture yet.
ComboBox::ComboBox(ComboBoxPopup *popup, QWidget *parent) : CustomButtonComboBox(parent)
{
    setButton(new CustomPlacementButton(this));
    setPopup(popup);
    button()->imageLabel()->setScaledContents(true);
    button()->imageLabel()->hide();
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ComboBox::updateButtonImage);
    // A row may be added empty and filled in afterwards while it is already the current one.
    connect(this, &QComboBox::currentTextChanged, this, &ComboBox::updateButtonImage);
}

// No current row, a row without a path and a file that cannot be loaded all end in a null pixmap,
// which hides the image label.
void ComboBox::updateButtonImage()
{
    const QString path = currentData(WidgetDelegateListView::IMAGE_ROLE).toString();
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    button()->imageLabel()->setPixmap(picture);
    button()->imageLabel()->setVisible(!picture.isNull());
}

// The popup is created under the box's parent, not under the box, yet the box's destructor still
// disposes of it.
ComboBox::ComboBox(QWidget *parent) : ComboBox(new ComboBoxPopup(parent), parent) {}

CustomPlacementButton *ComboBox::button() const
{
    return qobject_cast<CustomPlacementButton *>(CustomButtonComboBox::button());
}

ComboBoxPopup *ComboBox::popup() const
{
    // Gives null when setPopup was called with a popup of another type.
    return qobject_cast<ComboBoxPopup *>(CustomButtonComboBox::popup());
}

ScreenComboBox::ScreenComboBox(QWidget *parent) : ComboBox(new ScreenComboBoxPopup(parent), parent)
{
}

ScreenComboBoxPopup *ScreenComboBox::popup() const
{
    return qobject_cast<ScreenComboBoxPopup *>(ComboBox::popup());
}
