/*
 * Runs either side of an MSRLN key exchange and encrypts with the session key that comes out of
 * it. One side calls generateAliceMessage, sends the result and passes the answer to
 * makeSessionKey; the other makes that answer with generateBobMessage, which sets up no session
 * itself. encode and decode work only while a session key exists, and starting a new exchange
 * drops it.
 */
#include "xoq_key_msrln.h"

#include <QDebug>

#include <utility>

#include "xoq_enc_key.h"

namespace {

constexpr size_t kSharedSecretSize = 32;

// The exchange key's priv field is read as the shared secret only when it has exactly this size.
bool holdsSecret(const xoq_enc_key_t *key)
{
    return key && key->priv && key->priv_size == kSharedSecretSize;
}

} // namespace

// Exchange state and session are both duplicated, so the copy can encrypt at once and the two
// objects are deleted independently.
XoqKeyMsrln::XoqKeyMsrln(const XoqKeyMsrln &other) : XoqKeyAbstract(other)
{
    if (other.m_exchange) {
        m_exchange = xoq_enc_key_dup(other.m_exchange);
    }
    if (other.m_session) {
        m_session = std::make_unique<XoqKey>(*other.m_session);
    }
}

XoqKeyMsrln &XoqKeyMsrln::operator=(const XoqKeyMsrln &other)
{
    if (this != &other) {
        XoqKeyMsrln copy(other);
        std::swap(m_exchange, copy.m_exchange);
        std::swap(m_session, copy.m_session);
    }
    return *this;
}

XoqKeyMsrln::~XoqKeyMsrln()
{
    xoq_enc_key_delete(m_exchange);
}

void XoqKeyMsrln::replaceExchange(xoq_enc_key_t *key)
{
    xoq_enc_key_delete(m_exchange);
    m_exchange = key;
}

QByteArray XoqKeyMsrln::generateAliceMessage()
{
    // Dropped before anything can fail, so a failed start doesn't leave the previous session in
    // use.
    m_session.reset();
    replaceExchange(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_MSRLN, nullptr, 0, nullptr, 0, 0));
    // The size must match exactly, because the return below copies kAliceMessageSize bytes from
    // pub whatever its real length.
    if (!m_exchange || !m_exchange->pub || m_exchange->pub_size != kAliceMessageSize) {
        qCritical() << "Can't generate exchange key";
        replaceExchange(nullptr);
        return QByteArray();
    }
    return QByteArray(static_cast<const char *>(m_exchange->pub), kAliceMessageSize);
}

bool XoqKeyMsrln::makeSharedSecret(const QByteArray &bobMessage)
{
    if (!m_exchange || !m_exchange->alice_shared_key || !m_exchange->priv) {
        return false;
    }
    // priv goes in as Alice's private value and is taken as the agreed secret afterwards, so a
    // further answer needs a new generateAliceMessage first.
    const size_t agreed = m_exchange->alice_shared_key(
        m_exchange, m_exchange->priv, size_t(bobMessage.size()), bobMessage.constData());
    return agreed == 1 && holdsSecret(m_exchange);
}

bool XoqKeyMsrln::makeSessionKey(const QByteArray &bobMessage, const QByteArray &seed)
{
    m_session.reset();
    if (!makeSharedSecret(bobMessage)) {
        return false;
    }
    auto session = std::make_unique<XoqKey>(XOQ_ENC_KEY_TYPE_BF_CBC, m_exchange->priv,
                                            kSharedSecretSize, seed);
    // The new key stays local until it proves valid, so m_session is either null or usable.
    if (!session->isValid()) {
        return false;
    }
    m_session = std::move(session);
    return true;
}

QByteArray XoqKeyMsrln::generateBobMessage(const QByteArray &aliceMessage)
{
    m_session.reset();
    // No key pair is generated here, unlike on Alice's side: bob_shared_key works from Alice's
    // message and leaves the answer in pub.
    replaceExchange(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_MSRLN));
    if (!m_exchange || !m_exchange->bob_shared_key) {
        return QByteArray();
    }
    const size_t done = m_exchange->bob_shared_key(m_exchange, aliceMessage.constData(),
                                                   size_t(aliceMessage.size()), &m_exchange->pub);
    if (done != 1 || !m_exchange->pub || m_exchange->pub_size != kBobMessageSize) {
        return QByteArray();
    }
    return QByteArray(static_cast<const char *>(m_exchange->pub), kBobMessageSize);
}

void XoqKeyMsrln::encode(const QByteArray &in, QByteArray &out)
{
    // Without a session the output keeps its old contents, so callers can't take a non-empty
    // result as success.
    if (!m_session) {
        qCritical() << "Encoding error, key is null";
        return;
    }
    m_session->encode(in, out);
}

void XoqKeyMsrln::decode(const QByteArray &in, QByteArray &out)
{
    if (!m_session) {
        qCritical() << "Encoding error, key is null";
        return;
    }
    m_session->decode(in, out);
}
