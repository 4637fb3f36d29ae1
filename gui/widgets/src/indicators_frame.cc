#include "indicators_frame.h"

#include "ui_indicators_frame.h"

IndicatorsFrame::IndicatorsFrame(QWidget *parent)
    : QFrame(parent), m_form(std::make_unique<Ui::IndicatorsFrame>())
{
    m_form->setupUi(this);
}

IndicatorsFrame::~IndicatorsFrame() = default;

void IndicatorsFrame::setAuthorized(bool a_authorized)
{
    m_form->autorizedCheckBox->setChecked(a_authorized);
}

void IndicatorsFrame::setStreamOpened(bool a_streamOpened)
{
    m_form->streamOpenedCheckBox->setChecked(a_streamOpened);
}

void IndicatorsFrame::setVirtualNetwork(bool a_virtualNetwork)
{
    m_form->virtualNetworkCheckBox->setChecked(a_virtualNetwork);
}
