#ifndef XOQ_CLIENT_CORE_H
#define XOQ_CLIENT_CORE_H
// The client core's program-wide objects, owned by the program's main (or a test) for as long as
// it runs: made in dependency order, they are the ones every instance() answers while this
// holder lives, and they go in the reverse order when it does, before the application object.
// A holder made while another lives stands in for it until it goes.

#include <QString>

#include <memory>

#include "xoq_bug_report_data.h"
#include "xoq_connect_client.h"
#include "xoq_data_local.h"
#include "xoq_news.h"
#include "xoq_servers_data.h"
#include "xoq_shared.h"
#include "xoq_signup_data.h"

// What both programs share: the HTTP client, the list of servers and the local data with its
// settings file.
class XoqClientCore {
  public:
    explicit XoqClientCore(const QString &settingsPath,
                           const QString &dataXmlPath = XoqDataLocal::kBuiltInDataPath);

    XoqConnectClient &connectClient() { return m_connectClient; }
    XoqServersData &serversData() { return m_servers; }
    XoqDataLocal &dataLocal() { return m_local; }

  private:
    XoqConnectClient m_connectClient;
    XoqSharedScope<XoqConnectClient> m_connectClientScope{&m_connectClient};
    XoqServersData m_servers;
    XoqSharedScope<XoqServersData> m_serversScope{&m_servers};
    XoqDataLocal m_local;
    XoqSharedScope<XoqDataLocal> m_localScope{&m_local};
};

// What only the windowed program keeps: its forms and its news, over the local data of a live
// XoqClientCore.
class XoqClientForms {
  public:
    explicit XoqClientForms(XoqDataLocal *local);

    XoqSignUpData &signUpData() { return m_signUp; }
    XoqBugReportData &bugReportData() { return m_bugReport; }
    XoqNews &news() { return m_news; }

  private:
    XoqSignUpData m_signUp;
    XoqSharedScope<XoqSignUpData> m_signUpScope{&m_signUp};
    XoqBugReportData m_bugReport;
    XoqSharedScope<XoqBugReportData> m_bugReportScope{&m_bugReport};
    XoqNews m_news;
    XoqSharedScope<XoqNews> m_newsScope{&m_news};
};

#endif
