#ifndef XOQ_CRYPT_H
#define XOQ_CRYPT_H

#include <memory>

#include "xoq_key_msrln.h"

// The pair of keys of one session, addressed by role: 1 the session key of the key exchange,
// 2 the stream key a VPN node hands out. A copy gets its own duplicates of the exchange and
// session keys and no stream key.
class XoqCrypt {
  public:
    enum KeyRole { KeyRoleSession = 1, KeyRoleSymmetric = 2 };

    XoqCrypt();
    XoqCrypt(const XoqCrypt &other);
    XoqCrypt &operator=(const XoqCrypt &other);
    ~XoqCrypt();

    QByteArray generateAliceMessage() { return m_exchange->generateAliceMessage(); }
    [[nodiscard]] bool makeSessionKey(const QByteArray &bobMessage, const QByteArray &seed)
    {
        return m_exchange->makeSessionKey(bobMessage, seed);
    }

    // Sets the stream key (role 2 only) from a key type and a text.
    void initKey(int keyType, const QString &text, int role);
    // Encode or decode with the key of the role; out is left unchanged when the role has none.
    void encode(const QByteArray &in, QByteArray &out, int role);
    void decode(const QByteArray &in, QByteArray &out, int role);

    XoqKeyAbstract *keyForRole(int role) const;
    bool hasSessionKey() const { return m_exchange->hasSessionKey(); }

    // count characters of "A-Za-z0-9" from the system's random source; empty for count <= 0 or
    // when the source fails.
    static QString randomString(int count);

  private:
    XoqKeyAbstract *keyOrComplain(int role) const;

    std::unique_ptr<XoqKeyAbstract> m_symmetric;
    std::unique_ptr<XoqKeyMsrln> m_exchange;
};

#endif
