/*
 * Shows three connection states as check boxes from a generated form; each setter only writes its
 * box.
 */
#include "indicators_frame.h"

#include "ui_indicators_frame.h"

IndicatorsFrame::IndicatorsFrame(QWidget *parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::IndicatorsFrame>())
{
    m_ui->setupUi(this);
}

// Defined here, where Ui::IndicatorsFrame is complete, as unique_ptr needs to delete it.
IndicatorsFrame::~IndicatorsFrame() = default;

void IndicatorsFrame::setAuthorized(bool a_authorized)
{
    m_ui->autorizedCheckBox->setChecked(a_authorized);
}

void IndicatorsFrame::setStreamOpened(bool a_streamOpened)
{
    m_ui->streamOpenedCheckBox->setChecked(a_streamOpened);
}

void IndicatorsFrame::setVirtualNetwork(bool a_virtualNetwork)
{
    m_ui->virtualNetworkCheckBox->setChecked(a_virtualNetwork);
}
