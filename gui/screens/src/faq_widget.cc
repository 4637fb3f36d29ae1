/*
 * Shows one question with an answer that a mouse press on the widget folds out or in. The
 * constructor lays out the labels and starts folded; from then on the answer label's own
 * visibility is the only record of the state, and the icon and bottom line are restyled to match
 * it.
 */
#include "faq_widget.h"

#include "custom_line_height_label.h"
#include "gui_constants.h"
#include "utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FAQWidget::FAQWidget(const QPair<QString, QString> &a_questionAndAnswer, QWidget *parent)
    : QWidget(parent), m_lblIcon(new QLabel(this)),
      m_lblHeaderText(new CustomLineHeightLabel(this)), m_lblText(new CustomLineHeightLabel(this)),
      m_lblBottomLine(new QLabel(this)), m_headerLayout(new QHBoxLayout),
      m_mainLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("wgtFAQWidget"));
    m_lblIcon->setObjectName(QStringLiteral("lblIcon"));
    m_lblHeaderText->setObjectName(QStringLiteral("lblHeaderText"));
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblBottomLine->setObjectName(QStringLiteral("lblBottomLine"));

    m_lblHeaderText->setText(a_questionAndAnswer.first);
    m_lblHeaderText->setWordWrap(true);
    m_lblText->setText(a_questionAndAnswer.second);
    m_lblText->setWordWrap(true);

    m_headerLayout->setSpacing(0);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->addWidget(m_lblHeaderText, 0, Qt::AlignTop);
    m_headerLayout->addWidget(m_lblIcon, 0, Qt::AlignTop);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_headerLayout);
    m_mainLayout->addWidget(m_lblText, 0, Qt::AlignLeft);
    m_mainLayout->addWidget(m_lblBottomLine);
    setLayout(m_mainLayout);

    // Fixed both ways, so a surrounding layout follows the size hint, which changes as the answer
    // is shown or hidden.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lblIcon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_lblHeaderText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lblText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lblText->hide();
    show();
}

void FAQWidget::mousePressEvent(QMouseEvent *a_event)
{
    // isVisibleTo ignores whether the widget's own parents are shown, which isVisible would not.
    // On the first press the answer is hidden, so open is true and both marks turn active; the
    // second press gives false.
    const bool open = !m_lblText->isVisibleTo(this);
    Utils::setPropertyAndRepolish(m_lblIcon, WidgetProperties::ACTIVE, open);
    Utils::setPropertyAndRepolish(m_lblBottomLine, WidgetProperties::ACTIVE, open);
    m_lblText->setVisible(open);
    QWidget::mousePressEvent(a_event);
}
