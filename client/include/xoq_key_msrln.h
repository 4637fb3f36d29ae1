#ifndef XOQ_KEY_MSRLN_H
#define XOQ_KEY_MSRLN_H

#include <memory>

#include "xoq_key.h"

// The client side of the MSRLN key exchange: makes the message for the server, turns the
// server's answer into the Blowfish session key and then encodes and decodes with it.
class XoqKeyMsrln : public XoqKeyAbstract {
  public:
    static constexpr int kAliceMessageSize = 1824;
    static constexpr int kBobMessageSize = 2048;

    XoqKeyMsrln() = default;
    XoqKeyMsrln(const XoqKeyMsrln &other);
    XoqKeyMsrln &operator=(const XoqKeyMsrln &other);
    ~XoqKeyMsrln() override;

    // A fresh key pair; its 1824-byte public message, empty when it could not be made. Any
    // session key of an earlier exchange is dropped.
    QByteArray generateAliceMessage();
    // Agrees the secret with the server's answer and derives the session key from the secret
    // followed by the seed. False when the agreement fails: then no session key is left.
    [[nodiscard]] bool makeSessionKey(const QByteArray &bobMessage, const QByteArray &seed);
    // The agreement alone (no session key is made).
    [[nodiscard]] bool makeSharedSecret(const QByteArray &bobMessage);
    // The server side: answers an Alice message, leaving the secret in the exchange key.
    QByteArray generateBobMessage(const QByteArray &aliceMessage);

    void encode(const QByteArray &in, QByteArray &out) override;
    void decode(const QByteArray &in, QByteArray &out) override;

    bool hasSessionKey() const { return m_session != nullptr; }
    const xoq_enc_key_t *exchangeKey() const { return m_exchange; }

  private:
    void replaceExchange(xoq_enc_key_t *key);

    xoq_enc_key_t *m_exchange = nullptr;
    std::unique_ptr<XoqKey> m_session;
};

#endif
