/*
 * Starts a node as a child process and takes a client from key exchange to a created tunnel
 * against it. A NodeKey comes first: its public half goes to a file named on the node's command
 * line, and its key later signs receipts in Link. NodeProcess reads the port from the node's first
 * output line, and the caller hands it to Link. Once the stream is open, signals drive the rest:
 * the service request, then the address request on success, then the tunnel once the address
 * arrives. The signal waits run a Qt event loop, so the program needs a QCoreApplication.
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

#include "xoq_ch_chain_net_srv.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_session.h"
#include "xoq_streamer.h"
#include "xoq_tun_queue.h"

namespace vpnlink {

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
constexpr int kWaitMs = 20000;

// A Dilithium node key and its public key file for the node's --node-pkey.
class NodeKey {
  public:
    NodeKey()
    {
        key_ =
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, "node-key", 8, 0);
        size_t size = 0;
        // If generation failed, key_ stays null and no file is written, so a caller can tell from
        // key().
        void *pub = key_ ? xoq_enc_key_serialize_pub_key(key_, &size) : nullptr;
        QFile f(dir_.filePath("pkey.key"));
        if (pub && f.open(QIODevice::WriteOnly)) {
            // The file is closed when the constructor ends, so its content is complete before a
            // node is started with its path.
            f.write(static_cast<const char *>(pub), qint64(size));
        }
        free(pub);
    }
    ~NodeKey() { xoq_enc_key_delete(key_); }
    // A copy would hold the same key pointer and delete it a second time.
    NodeKey(const NodeKey &) = delete;
    NodeKey &operator=(const NodeKey &) = delete;
    xoq_enc_key_t *key() const { return key_; }
    QString publicKeyFile() const { return dir_.filePath("pkey.key"); }

  private:
    // The directory and the key file vanish with this object, so it has to live at least until the
    // node has read the file.
    QTemporaryDir dir_;
    xoq_enc_key_t *key_ = nullptr;
};

// yalto-testnode on 127.0.0.1 with an account and the node key; stopped and reaped at the end.
class NodeProcess {
  public:
    NodeProcess(const QString &program, const NodeKey &key, const QStringList &extra = {})
    {
        // Port 0 leaves the choice of a free port to the node, so runs side by side do not
        // collide; the real one is read back below.
        process_.setProgram(program);
        process_.setArguments(QStringList{"--address", "127.0.0.1", "--port", "0", "--account",
                                          kUser + ":" + kPassword, "--node-pkey",
                                          key.publicKeyFile()} +
                              extra);
        // Error output is kept apart so that it cannot get into the line parsed for the port.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        // A single wait may return with only part of a line, so this goes on until a whole line is
        // there or the process has ended.
        while (process_.state() != QProcess::NotRunning && !process_.canReadLine()) {
            process_.waitForReadyRead(kWaitMs);
        }
        const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
        port_ = words.size() == 3 && words[0] == "control" ? words[2].toUShort() : 0;
    }
    ~NodeProcess()
    {
        process_.terminate();
        // The node gets kWaitMs to end by itself before it is killed; the last wait collects the
        // process after a kill.
        if (!process_.waitForFinished(kWaitMs)) {
            process_.kill();
        }
        process_.waitForFinished(kWaitMs);
    }
    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    // What the node printed so far (standard output and error).
    QByteArray output()
    {
        // Fetches what is already in the pipes without blocking, also when no event loop runs.
        // Reading empties the buffers, so out_ gathers the text over calls; each call adds
        // standard output before standard error, whatever order they were printed in.
        process_.waitForReadyRead(0);
        out_ += process_.readAllStandardOutput();
        out_ += process_.readAllStandardError();
        return out_;
    }
    bool running() const { return process_.state() == QProcess::Running; }

  private:
    QProcess process_;
    QByteArray out_;
    quint16 port_ = 0;
};

inline Crypto::HashFast hashFromText(const QString &text)
{
    Crypto::HashFast h;
    // Skips a two-character prefix such as 0x and needs 64 hex digits for the 32 bytes. With any
    // other length the hash is returned as constructed.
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
        : session_(nullptr, kWaitMs), streamer_(&session_, nullptr),
          service_(&streamer_, &session_), vpn_(&streamer_, &session_)
    {
        // Both channels are registered before a stream can be opened, so each has its handler when
        // the first packet arrives.
        streamer_.addChProc('R', &service_);
        streamer_.addChProc('S', &vpn_);
        QObject::connect(&streamer_, &XoqStreamer::streamOpened, [this] {
            bool ok = false;
            // The network is hex text behind a two-character prefix: "0x1234" gives 4660. Text
            // that does not parse is sent as network 0.
            const uint64_t net = session_.srvNet().mid(2).toULongLong(&ok, 16);
            service_.sendRequest(ok ? net : 0, hashFromText(session_.srvTxCond()), 1,
                                 session_.srvToken());
        });
        QObject::connect(
            &service_, &Xoq::Stream::ChChainNetSrv::sigProvideSuccess,
            [this](Chain::NetId, Chain::NetSrv::Uid, uint usage) { vpn_.requestIP(usage); });
        QObject::connect(&service_, &Xoq::Stream::ChChainNetSrv::sigReceiptToSign,
                         [this, nodeKey](Chain::Receipt *r) {
                             // Takes over the bare pointer from the signal, so a receipt that
                             // could not be signed is freed here; release() gives a signed one
                             // away with the call.
                             std::unique_ptr<Chain::Receipt> receipt(r);
                             if (Xoq::Stream::ChChainNetSrv::signReceipt(*receipt, nodeKey)) {
                                 ++signedReceipts;
                                 service_.sendReceipt(receipt.release());
                             }
                         });
        QObject::connect(&vpn_, &Xoq::Stream::ChChainNetSrvVpn::netConfigReceived,
                         [this](QString, QString) { vpn_.tunCreate(); });
    }

    // Key exchange and login at the node, key exchange again, then the stream; true once the
    // tunnel is created.
    bool connect(quint16 port)
    {
        // The spies exist before any request is made, so no signal can be missed.
        QSignalSpy initialized(&session_, &XoqSession::encryptInitialized);
        QSignalSpy authorized(&session_, &XoqSession::authorized);
        QSignalSpy created(&vpn_, &Xoq::Stream::ChChainNetSrvVpn::tunCreated);
        session_.setUpstream(QStringLiteral("127.0.0.1"), port);
        session_.requestServerPublicKey();
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        session_.saveCdbSession();
        session_.authorizeRequest(kUser, kPassword, QStringLiteral("127.0.0.1"));
        if (!authorized.wait(kWaitMs)) {
            return false;
        }
        session_.requestServerPublicKey();
        // wait() looks for a new emission, so the first exchange's signal does not count for this
        // one.
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        streamer_.openChannels(QStringLiteral("RS"));
        // The tunnel may already be there, and wait() would then sit out its whole time for a
        // second signal; hence the count is looked at first.
        return created.count() > 0 || created.wait(kWaitMs);
    }
    // Opens the stream only, for nodes that never give an address.
    bool openOnly(quint16 port)
    {
        QSignalSpy opened(&streamer_, &XoqStreamer::streamOpened);
        QSignalSpy initialized(&session_, &XoqSession::encryptInitialized);
        QSignalSpy authorized(&session_, &XoqSession::authorized);
        session_.setUpstream(QStringLiteral("127.0.0.1"), port);
        session_.requestServerPublicKey();
        if (!initialized.wait(kWaitMs)) {
            return false;
        }
        session_.authorizeRequest(kUser, kPassword, QStringLiteral("127.0.0.1"));
        if (!authorized.wait(kWaitMs)) {
            return false;
        }
        // Unlike connect(), there is no saveCdbSession() and no second key exchange, and success
        // means an open stream, not a tunnel.
        streamer_.openChannels(QStringLiteral("RS"));
        return opened.count() > 0 || opened.wait(kWaitMs);
    }

    // The cast is unchecked: it holds only where the VPN channel's tunnel is an XoqTunQueue.
    XoqTunQueue *tun() { return static_cast<XoqTunQueue *>(vpn_.tun()); }
    XoqSession &session() { return session_; }
    XoqStreamer &streamer() { return streamer_; }
    Xoq::Stream::ChChainNetSrv &service() { return service_; }
    Xoq::Stream::ChChainNetSrvVpn &vpn() { return vpn_; }
    int signedReceipts = 0;

  private:
    // The order matters: the streamer is given the session, and the channels are given both.
    // Destruction runs backwards, so the channels go while the streamer and session still exist.
    XoqSession session_;
    XoqStreamer streamer_;
    Xoq::Stream::ChChainNetSrv service_;
    Xoq::Stream::ChChainNetSrvVpn vpn_;
};

} // namespace vpnlink

#endif
