#ifndef XOQ_TESTNODE_PEER_STATE_H
#define XOQ_TESTNODE_PEER_STATE_H

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QVector>

#include "accounts.h"
#include "faults.h"
#include "http_message.h"
#include "peer_crypto.h"

namespace testnode {

// A request as the peer saw it, with what it could decrypt of it.
struct RecordedRequest {
    QString route; // a route name of faults.h, or "unknown"
    HttpRequest request;
    QByteArray subUrl;    // decrypted path part of an encrypted request
    QByteArray query;     // decrypted query part
    QByteArray plainBody; // decrypted body
};

// One stream handed out at the stream-open request; the node half of the peer serves it.
struct StreamGrant {
    QByteArray id;      // decimal digits
    QByteArray keyText; // the stream key's text: 32 characters of "A-Za-z0-9"
    QByteArray cookie;  // the login cookie the request carried
};

// What the peer was started with.
struct PeerConfig {
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 0; // control server and node, plain HTTP; 0 picks a free port
    QHostAddress siteAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 sitePort = 0;    // the web site, HTTPS; only with a certificate
    QString certificateFile; // PEM certificate of the web site
    QString keyFile;         // its PEM private key
    QByteArray newsJson;     // the "/news" body; a built-in list when empty
    QByteArray nodesJson;    // the "/nodelist" body; the peer itself when empty
    QByteArray networkId = "0x0000000000001234";
    QByteArray token = "T0KEN4711";
};

// Everything the peer remembers between requests.
struct PeerState {
    Accounts accounts;
    FaultTable faults;
    QHash<QByteArray, std::shared_ptr<PeerCipher>> sessions; // key id -> session key
    QHash<QByteArray, QString> cookies;                      // cookie -> login
    QVector<StreamGrant> streams;
    QVector<QByteArray> bugReports; // the archives as received, decrypted
    QVector<QByteArray> txHashes;
    QVector<RecordedRequest> requests;
    int nextStream = 1;
    int nextReport = 1000;
};

} // namespace testnode

#endif
