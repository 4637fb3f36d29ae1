/*
 * Runs a real node program and a client in the test's process, and brings up a VPN session between
 * them over 127.0.0.1. The node takes its public key from a file and reports its port, which the
 * test passes to the client. From there signals drive the client: an opened stream triggers the
 * service request, its success the address request, and the received network configuration the
 * creation of the tunnel. Receipts are signed with the same key whose public half the node was
 * given, so the key object must outlive both other objects.
 */
#ifndef XOQ_TESTS_VPN_LINK_H
#define XOQ_TESTS_VPN_LINK_H

// The service's data path wired as the connection sequence drives it (service request, address
// request, receipt signing, tunnel over the in-memory queue) against yalto-testnode running as a
// program of its own. Shared by the loopback tests and the stream benchmark.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "hang_bound.h"
#include "xoq_ch_chain_net_srv.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_session.h"
#include "xoq_streamer.h"
#include "xoq_tun_queue.h"

namespace vpnlink {

// The node's account and the client's login both use this pair, so they match by construction.
inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
const int kWaitMs = hangBoundMs();

// A Dilithium node key and its public key file for the node's --node-pkey.
class NodeKey {
  public:
    NodeKey()
    {
        // The 8 is the length of the text without its terminating zero.
        m_key =
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, "node-key", 8, 0);
        size_t size = 0;
        void *pub = m_key ? xoq_enc_key_serialize_pub_key(m_key, &size) : nullptr;
        // The file is closed when the constructor returns, so a node started afterwards reads it
        // complete. Without a serialized key no file is written.
        QFile f(m_dir.filePath("pkey.key"));
        if (pub && f.open(QIODevice::WriteOnly)) {
            f.write(static_cast<const char *>(pub), qint64(size));
        }
        free(pub);
    }
    ~NodeKey() { xoq_enc_key_delete(m_key); }
    // A copy would delete the same key a second time.
    NodeKey(const NodeKey &) = delete;
    NodeKey &operator=(const NodeKey &) = delete;
    // The key stays owned by this object; callers must not delete it.
    xoq_enc_key_t *key() const { return m_key; }
    QString publicKeyFile() const { return m_dir.filePath("pkey.key"); }

  private:
    QTemporaryDir m_dir;
    xoq_enc_key_t *m_key = nullptr;
};

// yalto-testnode on 127.0.0.1 with an account and the node key; stopped and reaped at the end.
class NodeProcess {
  public:
    // Blocks until the node has printed its first line or has ended.
    NodeProcess(const QString &program, const NodeKey &key, const QStringList &extra = {})
    {
        m_process.setProgram(program);
        // Port 0 leaves the choice of a free port to the system, so test runs side by side do not
        // collide; the node's first line tells which one it got.
        m_process.setArguments(QStringList{"--address", "127.0.0.1", "--port", "0", "--account",
                                           kUser + ":" + kPassword, "--node-pkey",
                                           key.publicKeyFile()} +
                               extra);
        // Error output must not mix into the first line, which is parsed below.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        // One read may bring only part of a line, so it waits again until a line is complete. A
        // program that failed to start is not running and ends the loop at once.
        while (m_process.state() != QProcess::NotRunning && !m_process.canReadLine()) {
            m_process.waitForReadyRead(hangBoundMs());
        }
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        m_port = words.size() == 3 && words[0] == "control" ? words[2].toUShort() : 0;
    }
    ~NodeProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(hangBoundMs())) {
            m_process.kill();
        }
        m_process.waitForFinished(hangBoundMs());
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    // What the node printed so far (standard output and error).
    QByteArray output()
    {
        // A wait of 0 ms takes in what the pipes hold now, without an event loop. The text adds up
        // over calls, but lacks the line the constructor read.
        m_process.waitForReadyRead(0);
        m_out += m_process.readAllStandardOutput();
        m_out += m_process.readAllStandardError();
        return m_out;
    }
    bool running() const { return m_process.state() == QProcess::Running; }

  private:
    QProcess m_process;
    QByteArray m_out;
    quint16 m_port = 0;
};

inline Crypto::HashFast hashFromText(const QString &text)
{
    Crypto::HashFast h;
    // Drops the two-character prefix before the hex digits. Text of the wrong length leaves the
    // hash as default-constructed.
    const QByteArray raw = QByteArray::fromHex(text.mid(2).toLatin1());
    if (raw.size() == int(h.raw.size())) {
        std::copy(raw.begin(), raw.end(), h.raw.begin());
    }
    return h;
}

// Session, streamer and both channels, as the service holds them.
class Link {
  public:
    explicit Link(xoq_enc_key_t *nodeKey)
        : m_session(nullptr, kWaitMs), m_streamer(&m_session, nullptr),
          m_service(&m_streamer, &m_session),
          m_vpn(&m_streamer, &m_session, std::make_unique<XoqTunQueue>())
    {
        // The letters must be those passed to openChannels() below.
        m_streamer.addChProc('R', &m_service);
        m_streamer.addChProc('S', &m_vpn);
        QObject::connect(&m_streamer, &XoqStreamer::streamOpened, [this] {
            bool ok = false;
            const uint64_t net = m_session.srvNet().mid(2).toULongLong(&ok, 16);
            m_service.sendRequest(ok ? net : 0, hashFromText(m_session.srvTxCond()), 1,
                                  m_session.srvToken());
        });
        QObject::connect(
            &m_service, &Xoq::Stream::ChChainNetSrv::sigProvideSuccess,
            [this](Chain::NetId, Chain::NetSrv::Uid, uint usage) { m_vpn.requestIP(usage); });
        QObject::connect(&m_service, &Xoq::Stream::ChChainNetSrv::sigReceiptToSign,
                         [this, nodeKey](Chain::Receipt *r) {
                             // Takes ownership, so a receipt that could not be signed is freed
                             // here; release() hands a signed one on to the channel.
                             std::unique_ptr<Chain::Receipt> receipt(r);
                             if (Xoq::Stream::ChChainNetSrv::signReceipt(*receipt, nodeKey)) {
                                 ++signedReceipts;
                                 m_service.sendReceipt(receipt.release());
                             }
                         });
        QObject::connect(&m_vpn, &Xoq::Stream::ChChainNetSrvVpn::ipBytesCarried, &m_service,
                         &Xoq::Stream::ChChainNetSrv::countCarried);
        QObject::connect(&m_vpn, &Xoq::Stream::ChChainNetSrvVpn::netConfigReceived,
                         [this](QString, QString) { m_vpn.tunCreate(); });
    }

    // Key exchange and login at the node, key exchange again, then the stream; true once the
    // tunnel is created.
    bool connect(quint16 port)
    {
        // The spies must exist before the first request, or an early signal would be missed. Each
        // step gets its own kWaitMs, so a failing call can take up to four times that.
        QSignalSpy initialized(&m_session, &XoqSession::encryptInitialized);
        QSignalSpy authorized(&m_session, &XoqSession::authorized);
        QSignalSpy created(&m_vpn, &Xoq::Stream::ChChainNetSrvVpn::tunCreated);
        m_session.setUpstream(QStringLiteral("127.0.0.1"), port);
        m_session.requestServerPublicKey();
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        m_session.saveCdbSession();
        m_session.authorizeRequest(kUser, kPassword, QStringLiteral("127.0.0.1"));
        if (!authorized.wait(kWaitMs)) {
            return false;
        }
        m_session.requestServerPublicKey();
        // wait() counts only a new emission, so the first key exchange cannot satisfy this one.
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        m_streamer.openChannels(QStringLiteral("RS"));
        // The tunnel may exist already, and wait() would then run into its timeout, so the count
        // is looked at first.
        return created.count() > 0 || created.wait(kWaitMs);
    }
    // Opens the stream only, for nodes that never give an address.
    bool openOnly(quint16 port)
    {
        QSignalSpy opened(&m_streamer, &XoqStreamer::streamOpened);
        QSignalSpy initialized(&m_session, &XoqSession::encryptInitialized);
        QSignalSpy authorized(&m_session, &XoqSession::authorized);
        m_session.setUpstream(QStringLiteral("127.0.0.1"), port);
        m_session.requestServerPublicKey();
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        m_session.authorizeRequest(kUser, kPassword, QStringLiteral("127.0.0.1"));
        if (!authorized.wait(kWaitMs)) {
            return false;
        }
        m_streamer.openChannels(QStringLiteral("RS"));
        return opened.count() > 0 || opened.wait(kWaitMs);
    }

    // The cast holds because the constructor gives the channel an XoqTunQueue.
    XoqTunQueue *tun() { return static_cast<XoqTunQueue *>(m_vpn.tun()); }
    XoqSession &session() { return m_session; }
    XoqStreamer &streamer() { return m_streamer; }
    Xoq::Stream::ChChainNetSrv &service() { return m_service; }
    Xoq::Stream::ChChainNetSrvVpn &vpn() { return m_vpn; }
    int signedReceipts = 0;

  private:
    // The order matters: the streamer gets a pointer to the session, and the channels get pointers
    // to both, so members are built in this order and destroyed in reverse.
    XoqSession m_session;
    XoqStreamer m_streamer;
    Xoq::Stream::ChChainNetSrv m_service;
    Xoq::Stream::ChChainNetSrvVpn m_vpn;
};

} // namespace vpnlink

#endif
