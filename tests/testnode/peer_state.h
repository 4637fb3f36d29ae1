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
#include "stream_faults.h"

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
    // The node half: what it assigns to a client and the transaction hash of its success notice
    // (none when empty).
    QHostAddress clientAddress = QHostAddress(QStringLiteral("198.19.0.2"));
    QHostAddress gateway = QHostAddress(QStringLiteral("198.19.0.1"));
    QByteArray txHash;
    // The serialised public key of the client's node key ("pkey.key"); receipts come back signed
    // with it. Without it no signed receipt is accepted.
    QByteArray nodePublicKey;
    int receiptIntervalMs = 0; // after the first receipt, another every so often; 0: only one
    QString tunName;           // the node's own TUN device; packets are echoed without one
    int tunPrefix = 16;        // the TUN's address is the gateway, on a network of this prefix
    // One-way load for benchmarks: sink takes the client's IP packets without echoing them;
    // sourceSize > 0 sends IP packets of that size to every addressed client as fast as its
    // connection takes them.
    bool sink = false;
    int sourceSize = 0;
    // Where each bug-report archive is also written, as report-N.zip; none when empty.
    QString bugReportFolder;
};

// What the node half saw on its streams, for tests and the program's output.
struct NodeRecord {
    int bound = 0;                // connections bound to a granted stream
    int refused = 0;              // stream connections refused
    int framesIn = 0;             // well-formed frames taken from clients
    int keepAlives = 0;           // keep-alive answers sent
    int echoed = 0;               // IP packets sent back without a TUN
    quint64 lostIn = 0;           // gaps in the clients' sequence ids
    QList<QByteArray> dropped;    // why each piece of bad input was dropped, in order
    QVector<QByteArray> requests; // the service requests' 58 bytes as received
    int receiptsSent = 0;
    int receiptsVerified = 0;          // signed receipts whose signature held
    QList<QByteArray> receiptRefusals; // why each other signed receipt was refused
    int tunWritten = 0;                // IP packets handed to the TUN (refusals are logged)
    int tunRead = 0;                   // IP packets read from the TUN and sent to a client
    quint64 sunk = 0;                  // IP packets taken without an echo (sink)
};

// Everything the peer remembers between requests.
struct PeerState {
    Accounts accounts;
    FaultTable faults;
    StreamFaults streamFaults;
    QHash<QByteArray, std::shared_ptr<PeerCipher>> sessions; // key id -> session key
    QHash<QByteArray, QString> cookies;                      // cookie -> login
    QVector<StreamGrant> streams;
    QVector<QByteArray> bugReports; // the archives as received, decrypted
    QVector<QByteArray> txHashes;
    QVector<RecordedRequest> requests;
    NodeRecord node;
    int nextStream = 1;
    int nextReport = 1000;
};

} // namespace testnode

#endif
