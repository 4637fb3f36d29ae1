/*
 * Passes encode and decode to one of two keys picked by role. The exchange key exists from
 * construction on, while the symmetric key is there only after initKey. When the role has no key,
 * an error is logged and the output is left as it was.
 */
#include "xoq_crypt.h"

#include <QDebug>

#include "xoq_random.h"

XoqCrypt::XoqCrypt() : m_exchange(std::make_unique<XoqKeyMsrln>()) {}

XoqCrypt::XoqCrypt(const XoqCrypt &other)
    : m_exchange(std::make_unique<XoqKeyMsrln>(*other.m_exchange))
{
}

// Only the exchange key is copied. The symmetric key held here is dropped, so initKey must run
// again before KeyRoleSymmetric can be used; assigning an object to itself keeps both.
XoqCrypt &XoqCrypt::operator=(const XoqCrypt &other)
{
    if (this != &other) {
        m_exchange = std::make_unique<XoqKeyMsrln>(*other.m_exchange);
        m_symmetric.reset();
    }
    return *this;
}

XoqCrypt::~XoqCrypt() = default;

void XoqCrypt::initKey(int keyType, const QString &text, int role)
{
    if (role != KeyRoleSymmetric) {
        qCritical() << "Wrong key role " << role;
        return;
    }
    m_symmetric = std::make_unique<XoqKey>(keyType, text);
}

XoqKeyAbstract *XoqCrypt::keyForRole(int role) const
{
    if (role == KeyRoleSession) {
        return m_exchange.get();
    }
    if (role == KeyRoleSymmetric) {
        return m_symmetric.get();
    }
    return nullptr;
}

XoqKeyAbstract *XoqCrypt::keyOrComplain(int role) const
{
    XoqKeyAbstract *key = keyForRole(role);
    if (!key) {
        qCritical().nospace() << "[XoqCrypt] Error! No key for role! [" << role << "]";
    }
    return key;
}

void XoqCrypt::encode(const QByteArray &in, QByteArray &out, int role)
{
    if (XoqKeyAbstract *key = keyOrComplain(role)) {
        key->encode(in, out);
    }
}

void XoqCrypt::decode(const QByteArray &in, QByteArray &out, int role)
{
    if (XoqKeyAbstract *key = keyOrComplain(role)) {
        key->decode(in, out);
    }
}

QString XoqCrypt::randomString(int count)
{
    if (count <= 0) {
        return QString();
    }
    QByteArray text(count, '\0');
    // A short fill gives an empty string, not a partly filled one.
    if (xoq_random_string_fill(text.data(), size_t(count)) != size_t(count)) {
        return QString();
    }
    return QString::fromLatin1(text);
}
