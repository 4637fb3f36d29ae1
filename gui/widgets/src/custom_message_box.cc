/*
 * Asks a question in a popup with a title, a text and up to two buttons. The default button ends
 * in accept(), while the escape button and closing the window both end in reject(); either way the
 * popup hides first and then emits its signal. An acceptance stays in m_result for result() to
 * read afterwards.
 */
#include "custom_message_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>

#include "ui_custom_message_box.h"

CustomMessageBox::CustomMessageBox(QWidget *parent)
    : CustomMessageBox(QString(), QCoreApplication::translate("CustomMessageBox", "Yes"),
                       QCoreApplication::translate("CustomMessageBox", "No"), QString(), parent)
{
}

CustomMessageBox::CustomMessageBox(const QString &title, const QString &defaultButtonText,
                                   const QString &escapeButtonText, const QString &text,
                                   QWidget *parent)
    : CustomPopup(parent), m_ui(std::make_unique<Ui::CustomMessageBox>())
{
    QWidget *page = addVariantPage();
    m_ui->setupUi(page);
    setupVariantPage(page);
    m_ui->lblTitle->setText(title);
    setButtonText(m_ui->btnDefault, defaultButtonText);
    setButtonText(m_ui->btnEscape, escapeButtonText);
    m_ui->lblText->setText(text);
}

CustomMessageBox::~CustomMessageBox() = default;

void CustomMessageBox::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    connect(m_ui->btnDefault, SIGNAL(clicked()), this, SLOT(onClickedDefaultButton()));
    connect(m_ui->btnEscape, SIGNAL(clicked()), this, SLOT(onClickedEscapeButton()));
}

void CustomMessageBox::setTitle(const QString &title)
{
    m_ui->lblTitle->setText(title);
}

void CustomMessageBox::setText(const QString &text)
{
    // An empty text hides the label, so it takes no room in the layout.
    m_ui->lblText->setVisible(!text.isEmpty());
    m_ui->lblText->setText(text);
}

void CustomMessageBox::setDefaultButtonText(const QString &text)
{
    setButtonText(m_ui->btnDefault, text);
}

void CustomMessageBox::setEscapeButtonText(const QString &text)
{
    setButtonText(m_ui->btnEscape, text);
}

bool CustomMessageBox::result() const
{
    return m_result;
}

void CustomMessageBox::resetResult()
{
    m_result = false;
}

void CustomMessageBox::accept()
{
    hide();
    // Set ahead of the signal, so listeners of accepted() already read true from result().
    m_result = true;
    emit accepted();
}

// Leaves m_result untouched: a box that is used again needs resetResult() first, or an earlier
// acceptance still shows in result() after a refusal.
void CustomMessageBox::reject()
{
    hide();
    emit rejected();
}

void CustomMessageBox::doDefaultAction()
{
    qDebug() << "doDefaultAction";
    accept();
}

void CustomMessageBox::doEscapeAction()
{
    qDebug() << "doEscapeAction";
    reject();
}

void CustomMessageBox::closeEvent(QCloseEvent *event)
{
    doEscapeAction();
    CustomPopup::closeEvent(event);
}

void CustomMessageBox::onClickedDefaultButton()
{
    doDefaultAction();
}

void CustomMessageBox::onClickedEscapeButton()
{
    doEscapeAction();
}

void CustomMessageBox::hideButton(QPushButton *button)
{
    button->hide();
    m_ui->horizontalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_ui->horizontalLayout_2->invalidate();
}

void CustomMessageBox::showButton(QPushButton *button)
{
    button->show();
    // isHidden() tells what was asked of each button, while isVisible() would be false for both as
    // long as the popup itself is closed. The spacer only has something to keep apart when both
    // are there.
    const bool both = !m_ui->btnDefault->isHidden() && !m_ui->btnEscape->isHidden();
    m_ui->horizontalSpacer->changeSize(0, 0, both ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                                       QSizePolicy::Minimum);
    m_ui->horizontalLayout_2->invalidate();
}

// Empty text stands for no button, so a box with an empty escape text offers the default button
// alone.
void CustomMessageBox::setButtonText(QPushButton *button, const QString &text)
{
    if (text.isEmpty()) {
        hideButton(button);
    } else {
        showButton(button);
    }
    button->setText(text);
}
