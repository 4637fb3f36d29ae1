#ifndef XOQ_COMBO_BOX_H
#define XOQ_COMBO_BOX_H

// Combo boxes that keep QComboBox's model and current index but open an in-window list popup
// and draw themselves as a styled button.

#include <QComboBox>
#include <QPointer>

#include <memory>

#include "custom_placement_button.h"

class CustomButtonAbstract;
class CustomComboBoxPopup;
class ComboBoxPopup;
class ScreenComboBoxPopup;

class CustomPopupComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

  public:
    explicit CustomPopupComboBox(QWidget *parent = nullptr);
    // The popup lives on the main window, not on us; it goes when we go, so a rebuilt screen
    // leaves no popup behind.
    ~CustomPopupComboBox() override;

    // Takes the popup (not its ownership, which stays with its Qt parent).
    void setPopup(CustomComboBoxPopup *a_popup);
    CustomComboBoxPopup *popup() const;
    QAbstractItemModel *model() const;
    // The popup's list gets the model before the combo box does.
    void setModel(QAbstractItemModel *a_model);

    virtual void setCaption(const QString &a_caption);
    QString caption() const;
    // 0: the popup opens below the box; otherwise over it.
    void setPopupOverBox(int a_popupOverBox);

    void showPopup() override;

  protected:
    QPointer<CustomComboBoxPopup> m_popup;
    QString m_caption;
    int m_popupOverBox = 0;
    bool m_popupHasFocus = false;
};

// Painted by an inner button, named after the box with CONTROL_SUFFIX, that shows the current
// text or the caption.
class CustomButtonComboBox : public CustomPopupComboBox {
    Q_OBJECT

  public:
    // The sheet addresses the button as the box's name followed by this ("#cbbServer_control").
    static const QString CONTROL_SUFFIX;

    explicit CustomButtonComboBox(QWidget *parent = nullptr);

    virtual CustomButtonAbstract *button() const;
    // Replaces (and deletes) the previous button.
    void setButton(CustomButtonAbstract *a_button);
    // Renames the button along with the box; an empty name changes neither.
    void setObjectName(const QString &a_name);

    void setCaption(const QString &a_caption) override;
    // Set: a caption once shown stays on the button after a choice.
    void setShowCaption(int a_showCaption);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void updateButtonText();

    int m_showCaption = 0;
    // In the box's layout, yet held here: a new one replaces it at once.
    std::unique_ptr<CustomButtonAbstract> m_button;
};

// The combo box of the forms: a composed button and a ComboBoxPopup.
class ComboBox : public CustomButtonComboBox {
    Q_OBJECT

  public:
    ComboBox(ComboBoxPopup *popup, QWidget *parent);
    explicit ComboBox(QWidget *parent = nullptr);

    CustomPlacementButton *button() const override;
    ComboBoxPopup *popup() const;

  private:
    // The button shows the chosen row's picture, as the list does (a server's flag); a row
    // without one leaves no empty gap.
    void updateButtonImage();
};

// A ComboBox whose list opens inside a popup screen.
class ScreenComboBox : public ComboBox {
    Q_OBJECT

  public:
    explicit ScreenComboBox(QWidget *parent = nullptr);

    ScreenComboBoxPopup *popup() const;
};

#endif
