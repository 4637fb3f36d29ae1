#ifndef XOQ_CUSTOM_MESSAGE_BOX_H
#define XOQ_CUSTOM_MESSAGE_BOX_H

// A message box inside the main window: a title, a text and up to two buttons. The default
// button accepts, the escape button and a close reject; each hides the box (and so its
// backdrop) first. A button without a text is hidden. The owner chooses the window type
// (a backdrop and centring come with Dialog).

#include <QString>
#include <memory>

#include "custom_popup.h"

class QPushButton;

namespace Ui {
class CustomMessageBox;
}

class CustomMessageBox : public CustomPopup {
    Q_OBJECT

  public:
    // "Yes" and "No", no title, no text.
    explicit CustomMessageBox(QWidget *parent = nullptr);
    CustomMessageBox(const QString &title, const QString &defaultButtonText,
                     const QString &escapeButtonText, const QString &text,
                     QWidget *parent = nullptr);
    ~CustomMessageBox() override;

    void setTitle(const QString &title);
    // The text is rich text (it is shown with the sheet's line height): escape text from
    // outside the program (QString::toHtmlEscaped) before passing it.
    void setText(const QString &text);
    void setDefaultButtonText(const QString &text);
    void setEscapeButtonText(const QString &text);

    // True once the box was accepted, until resetResult(): a box shown again after an accept
    // still reports it.
    bool result() const;
    void resetResult();

  signals:
    void accepted();
    void rejected();

  public slots:
    void accept();
    void reject();

  protected:
    virtual void doDefaultAction();
    virtual void doEscapeAction();
    void setupVariantPage(QWidget *a_page) override;
    void closeEvent(QCloseEvent *event) override;

  private slots:
    void onClickedDefaultButton();
    void onClickedEscapeButton();

  private:
    void hideButton(QPushButton *button);
    void showButton(QPushButton *button);
    void setButtonText(QPushButton *button, const QString &text);

    const std::unique_ptr<Ui::CustomMessageBox> m_ui;
    bool m_result = false;
};

#endif
