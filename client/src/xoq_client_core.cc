#include "xoq_client_core.h"

XoqClientCore::XoqClientCore(const QString &settingsPath, const QString &dataXmlPath)
    : m_local(settingsPath, dataXmlPath, &m_servers)
{
}

// The news starts from the marker the local data holds and leaves every update notice there.
XoqClientForms::XoqClientForms(XoqDataLocal *local)
    : m_signUp(local), m_bugReport(local), m_news(nullptr, local->lastNewsTime, local->lastNewsId)
{
    QObject::connect(&m_news, &XoqNews::haveUpdate, local,
                     [local](const DataToUpdate &data) { local->updateData = data; });
}
