#ifndef XOQ_TESTNODE_ACCOUNTS_H
#define XOQ_TESTNODE_ACCOUNTS_H

#include <QHash>
#include <QString>

namespace testnode {

// The accounts the peer knows: login (an e-mail address) to password. Sign-ups add to it.
class Accounts {
  public:
    void add(const QString &login, const QString &password) { m_passwords.insert(login, password); }
    bool contains(const QString &login) const { return m_passwords.contains(login); }
    bool matches(const QString &login, const QString &password) const
    {
        return m_passwords.contains(login) && m_passwords.value(login) == password;
    }

    // "login:password" (the login ends at the first colon); false when either part is empty.
    [[nodiscard]] bool addPair(const QString &text);

    // A file of one "login password" a line (the password is the rest of the line; "#" starts
    // a comment line). False with a reason when it cannot be read or a line is malformed.
    [[nodiscard]] bool load(const QString &path, QString *error);

  private:
    QHash<QString, QString> m_passwords;
};

} // namespace testnode

#endif
