/*
 * Keeps the contents of the sign-up and bug report forms in the encrypted settings of
 * XoqDataLocal. Both classes load their fields on construction and write them back in saveDatas.
 * They share the "email" key, so whichever saves last sets the address both will load next time.
 */
#include "xoq_bug_report_data.h"
#include "xoq_data_local.h"
#include "xoq_shared.h"
#include "xoq_signup_data.h"

XoqSignUpData::XoqSignUpData(XoqDataLocal *local, QObject *parent) : QObject(parent), m_local(local)
{
    setEmail(m_local->getEncryptedSetting("email").toString());
    setPassword(m_local->getEncryptedSetting("password").toString());
}

XoqSignUpData *XoqSignUpData::instance()
{
    return XoqShared<XoqSignUpData>::get("XoqSignUpData");
}

void XoqSignUpData::saveDatas() const
{
    m_local->saveEncryptedSetting("email", QVariant(m_email));
    m_local->saveEncryptedSetting("password", QVariant(m_password));
}

XoqBugReportData::XoqBugReportData(XoqDataLocal *local, QObject *parent)
    : QObject(parent), m_local(local)
{
    setEmail(m_local->getEncryptedSetting("email").toString());
    setMessage(m_local->getEncryptedSetting("message").toString());
    setLastSentNumber(m_local->getEncryptedSetting("lastSentNumber").toString());
}

// Saving here uses m_local, so the XoqDataLocal object must outlive this one.
XoqBugReportData::~XoqBugReportData()
{
    saveDatas();
}

XoqBugReportData *XoqBugReportData::instance()
{
    return XoqShared<XoqBugReportData>::get("XoqBugReportData");
}

QString XoqBugReportData::savedLogin() const
{
    // Reads the stored login, so one set in XoqDataLocal but not yet saved doesn't show here.
    return m_local->getEncryptedSetting("login").toString();
}

void XoqBugReportData::setMessage(QString a_message)
{
    if (a_message == m_message) {
        return;
    }
    m_message = a_message;
    emit messageChanged(a_message);
}

void XoqBugReportData::setLastSentNumber(QString a_lastSentNumber)
{
    // An empty number is announced even when it was empty before: setting "" twice emits twice,
    // setting "5" twice emits once.
    if (a_lastSentNumber == m_lastSentNumber && !a_lastSentNumber.isEmpty()) {
        return;
    }
    m_lastSentNumber = a_lastSentNumber;
    emit lastSentNumberChanged(a_lastSentNumber);
}

void XoqBugReportData::saveDatas() const
{
    m_local->saveEncryptedSetting("email", QVariant(m_email));
    m_local->saveEncryptedSetting("message", QVariant(m_message));
    m_local->saveEncryptedSetting("lastSentNumber", QVariant(m_lastSentNumber));
}
