#ifndef XOQ_BUG_REPORT_DATA_H
#define XOQ_BUG_REPORT_DATA_H

#include <QObject>

class XoqDataLocal;

// What the user typed into the bug-report form and the number of the last report sent, kept
// encrypted in the settings. Stored again when the holder goes away (at program exit).
class XoqBugReportData : public QObject {
    Q_OBJECT
  public:
    explicit XoqBugReportData(XoqDataLocal *local, QObject *parent = nullptr);
    ~XoqBugReportData() override;
    static XoqBugReportData *instance();

    QString email() const { return m_email; }
    QString message() const { return m_message; }
    QString lastSentNumber() const { return m_lastSentNumber; }
    // The account's stored login.
    QString savedLogin() const;

  signals:
    void messageChanged(QString a_message);
    void emailChanged(QString a_email);
    void lastSentNumberChanged(QString a_lastSent);

  public slots:
    void setMessage(QString a_message);
    void setEmail(QString a_email) { m_email = a_email; }
    // An empty number is always stored and signalled; another only when it changes.
    void setLastSentNumber(QString a_lastSentNumber = QString());
    void saveDatas() const;

  private:
    XoqDataLocal *const m_local; // not owned
    QString m_email;
    QString m_message;
    QString m_lastSentNumber;
};

#endif
