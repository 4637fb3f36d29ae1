#ifndef XOQ_SIGNUP_DATA_H
#define XOQ_SIGNUP_DATA_H

#include <QObject>

class XoqDataLocal;

// What the user typed into the sign-up form (e-mail address and password), kept encrypted in
// the settings so that it survives a restart.
class XoqSignUpData : public QObject {
    Q_OBJECT
  public:
    explicit XoqSignUpData(XoqDataLocal *local, QObject *parent = nullptr);
    static XoqSignUpData *instance();

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString dataAnswer() const { return m_dataAnswer; }

  signals:
    void passwordChanged(QString a_password);
    void emailChanged(QString a_email);

  public slots:
    void setEmail(QString a_email) { m_email = a_email; }
    void setPassword(QString a_password) { m_password = a_password; }
    void setDataAnswer(QString a_data) { m_dataAnswer = a_data; }
    void saveDatas() const;

  private:
    XoqDataLocal *const m_local; // not owned
    QString m_email;
    QString m_password;
    QString m_dataAnswer;
};

#endif
