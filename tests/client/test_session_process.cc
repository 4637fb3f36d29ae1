// The session against yalto-testnode run as a program of its own, and the move to the next
// control server of the built-in list when one does not answer.
#include "session_fixture.h"

#include <QProcess>

#include "hang_bound.h"

namespace {

// The peer program on a loopback address; stopped and reaped when the object goes.
class PeerProcess {
  public:
    explicit PeerProcess(const QStringList &arguments)
    {
        m_process.setProgram(YALTO_TESTNODE_PATH);
        m_process.setArguments(arguments);
        m_process.start();
    }
    ~PeerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(hangBoundMs())) {
            m_process.kill();
        }
        m_process.waitForFinished(hangBoundMs());
    }

    // The port from the program's "control ADDRESS PORT" line; 0 when it did not start.
    quint16 waitForPort()
    {
        while (m_process.state() != QProcess::NotRunning && !m_process.canReadLine()) {
            m_process.waitForReadyRead(hangBoundMs());
        }
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        return words.size() == 3 && words[0] == "control" ? words[2].toUShort() : 0;
    }
    QByteArray output()
    {
        m_process.waitForReadyRead(0);
        return m_process.readAll();
    }

  private:
    QProcess m_process;
};

TEST(SessionWithPeerProgram, KeyExchangeLoginAndStreamOpen)
{
    TestClientCore clientCore;
    const QString address = XoqDataLocal::instance()->cdbServers.value(1);
    QTemporaryDir dir;
    QFile accounts(dir.filePath("accounts"));
    ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
    accounts.write("# login, blank, password (the rest of the line)\nann@example.org " +
                   kPassword.toUtf8() + "\n");
    accounts.close();
    PeerProcess peer({"--address", address, "--port", "0", "--accounts", accounts.fileName(),
                      "--account", "bob@example.org:other"});
    const quint16 port = peer.waitForPort();
    ASSERT_NE(port, 0) << peer.output().constData();

    XoqSession session(nullptr, kRequestTimeoutMs);
    session.setUserAgent(kUserAgent);
    session.setUpstream(address, port);
    QSignalSpy initialized(&session, &XoqSession::encryptInitialized);
    session.requestServerPublicKey();
    ASSERT_TRUE(initialized.wait(kWaitMs));
    session.saveCdbSession();

    QSignalSpy authorized(&session, &XoqSession::authorized);
    QSignalSpy refused(&session, &XoqSession::errorAuthorization);
    session.authorizeRequest("ann@example.org", "wrong", address);
    ASSERT_TRUE(refused.wait(kWaitMs));
    EXPECT_EQ(refused.first().first().toString(), "Incorrect password");
    session.authorizeRequest("ann@example.org", kPassword, address);
    ASSERT_TRUE(authorized.wait(kWaitMs));
    EXPECT_FALSE(session.cookie().isEmpty());

    ASSERT_TRUE((session.requestServerPublicKey(), initialized.wait(kWaitMs)));
    QByteArray answer;
    QNetworkReply *reply =
        session.streamOpenRequest("stream_ctl,channels=RS,enc_type=2,enc_headers=0", "");
    ASSERT_TRUE(reply);
    QObject::connect(reply, &QNetworkReply::finished, [&] { answer = reply->readAll(); });
    ASSERT_TRUE(waitUntil([&] { return !answer.isEmpty(); }));
    QByteArray plain;
    session.crypt()->decode(answer, plain, XoqCrypt::KeyRoleSession);
    const QList<QByteArray> grant = plain.split(' ');
    ASSERT_EQ(grant.size(), 2);
    EXPECT_EQ(grant[0], "1");
    EXPECT_EQ(grant[1].size(), 32);
}

// What the service does when a control server fails: the next address of the built-in list.
bool tryNextCdb(XoqSession &session, quint16 port)
{
    XoqDataLocal *data = XoqDataLocal::instance();
    data->rotateCDBList();
    if (data->cdbIndex == -1) {
        return false;
    }
    session.setUpstream(data->cdbServers.first(), port);
    return true;
}

TEST(SessionCdbRotation, NextControlServerAfterOneThatDoesNotAnswer)
{
    TestClientCore clientCore;
    XoqDataLocal *data = XoqDataLocal::instance();
    const QStringList cdbs = data->cdbServers;
    ASSERT_GE(cdbs.size(), 2);
    // Both peers on one port, as control servers all listen on the same one.
    auto good = startPeer(cdbs[1]);
    ASSERT_TRUE(good);
    QString error;
    auto silent = tryStartPeer(cdbs[0], good->port(), &error);
    if (!silent) {
        GTEST_SKIP() << "the port of the second peer is taken on the first address: "
                     << error.toStdString();
    }
    setFault(silent->state(), testnode::route::kEncInit, "silent");

    XoqSession session(nullptr, 300);
    session.setUpstream(data->cdbServers.first(), good->port());
    QSignalSpy initialized(&session, &XoqSession::encryptInitialized);
    QSignalSpy failed(&session, qOverload<int, QString>(&XoqSession::errorNetwork));
    session.requestServerPublicKey();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().first().toInt(), 6543);
    ASSERT_TRUE(tryNextCdb(session, good->port()));
    EXPECT_EQ(session.upstreamAddress(), cdbs[1]);
    session.requestServerPublicKey();
    ASSERT_TRUE(initialized.wait(kWaitMs));
    EXPECT_EQ(good->state().sessions.size(), 1);

    // With every address tried the list reports itself exhausted.
    good->closeControlPort();
    session.requestServerPublicKey();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_FALSE(tryNextCdb(session, good->port()));
    data->cdbIndex = 0;
}

} // namespace
