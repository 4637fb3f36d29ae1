// yalto-testnode: the peer the tests, the end-to-end scenarios and the demo talk to in place of
// the provider's servers. See README.md for what it serves and how to make it misbehave.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <unistd.h>

#include "node_stream.h"
#include "test_node.h"

namespace {

// The config is complete once parsed, but accounts and faults stay as raw text: they belong in the
// PeerState, which exists only once a TestNode does, so applyOptions parses them there.
struct Options {
    testnode::PeerConfig config;
    QStringList accounts;
    QStringList accountFiles;
    QStringList faults;
    QStringList streamFaults;
    bool commands = false;
};

// An empty file counts as read; out is left alone when the file cannot be opened.
bool readFile(const QString &path, QByteArray &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    out = file.readAll();
    return true;
}

// Checks values in a fixed order and stops at the first bad one, so error names one problem even
// when there are several. Accounts and faults pass through unchecked.
bool parseOptions(const QCoreApplication &app, Options &options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Test control server, node and web site of YaltoVPN");
    parser.addHelpOption();
    const QCommandLineOption address("address", "Control server and node address.", "ip",
                                     "127.0.0.1");
    const QCommandLineOption port("port", "Their port (0: any free one).", "port", "0");
    const QCommandLineOption siteAddress("site-address", "Web site address.", "ip", "127.0.0.1");
    const QCommandLineOption sitePort("site-port", "Web site port (0: any free one).", "port", "0");
    const QCommandLineOption cert("cert", "Web site certificate (PEM); no site without it.",
                                  "file");
    const QCommandLineOption key("key", "Web site private key (PEM, RSA).", "file");
    const QCommandLineOption account("account", "An account, login:password (repeatable).",
                                     "login:password");
    const QCommandLineOption accounts("accounts", "A file of \"login password\" lines.", "file");
    const QCommandLineOption news("news", "The \"/news\" body (JSON file).", "file");
    const QCommandLineOption nodes("nodes", "The \"/nodelist\" body (JSON file).", "file");
    const QCommandLineOption fault("fault", "route=kind[:argument] (repeatable).", "fault");
    const QCommandLineOption clientIp("client-ip", "Tunnel address given to a client.", "ip",
                                      "198.19.0.2");
    const QCommandLineOption gatewayIp("gateway-ip", "Tunnel gateway given to a client.", "ip",
                                       "198.19.0.1");
    const QCommandLineOption txHash("tx-hash", "Transaction hash text of the success notice.",
                                    "text");
    const QCommandLineOption nodeKey(
        "node-pkey", "The client's node public key as its \"pkey.key\" holds it.", "file");
    const QCommandLineOption receiptEvery(
        "receipt-every", "Another receipt every MS milliseconds (0: one only).", "ms", "0");
    const QCommandLineOption streamFault("stream-fault", "kind[:argument] (repeatable).", "fault");
    const QCommandLineOption tun("tun", "Carry IP packets through this TUN device.", "name");
    const QCommandLineOption tunPrefix("tun-prefix", "Prefix length of the TUN's network.", "bits",
                                       "16");
    const QCommandLineOption sink("sink", "Take the client's IP packets without echoing them.");
    const QCommandLineOption source("source",
                                    "Send IP packets of this size to every addressed client, as "
                                    "fast as its connection takes them.",
                                    "bytes", "0");
    const QCommandLineOption bugReports(
        "bug-reports", "Also write each bug-report archive to this folder.", "folder");
    const QCommandLineOption commands(
        "commands",
        "Take commands on standard input (stream-fault KIND[:ARG], fault ROUTE=KIND[:ARG], "
        "clear-faults, drop-streams), each answered \"ok\" or \"bad\".");
    // An option declared above but left out of this list would be rejected as unknown when given
    // on the command line.
    parser.addOptions({address,   port,     siteAddress, sitePort,     cert,        key,
                       account,   accounts, news,        nodes,        fault,       clientIp,
                       gatewayIp, txHash,   nodeKey,     receiptEvery, streamFault, tun,
                       tunPrefix, sink,     source,      bugReports,   commands});
    // Prints and exits the process by itself for --help, an unknown option or a missing value, so
    // the code below deals only with values that do not fit.
    parser.process(app);

    testnode::PeerConfig &c = options.config;
    // Text that is no IP address gives a null QHostAddress, which the checks below catch. Host
    // names are not resolved.
    c.address = QHostAddress(parser.value(address));
    c.siteAddress = QHostAddress(parser.value(siteAddress));
    bool portOk = false;
    bool sitePortOk = false;
    // The flag tells a real 0, meaning any free port, from a failed conversion, which also yields
    // 0: "70000" does not fit 16 bits and gives 0 with portOk false.
    c.port = quint16(parser.value(port).toUShort(&portOk));
    c.sitePort = quint16(parser.value(sitePort).toUShort(&sitePortOk));
    c.certificateFile = parser.value(cert);
    c.keyFile = parser.value(key);
    c.clientAddress = QHostAddress(parser.value(clientIp));
    c.gateway = QHostAddress(parser.value(gatewayIp));
    c.txHash = parser.value(txHash).toLatin1();
    c.tunName = parser.value(tun);
    c.bugReportFolder = parser.value(bugReports);
    bool numbersOk = false;
    bool prefixOk = false;
    c.receiptIntervalMs = parser.value(receiptEvery).toInt(&numbersOk);
    c.tunPrefix = parser.value(tunPrefix).toInt(&prefixOk);
    bool sourceOk = false;
    c.sink = parser.isSet(sink);
    c.sourceSize = parser.value(source).toInt(&sourceOk);
    // A prefix of 30 still leaves two usable addresses, one for the gateway and one for the
    // client. The cap of 65000 keeps a source packet's total length within the 16-bit field of its
    // IPv4 header; a size from 1 to 27 is raised to 28 when the packet is built.
    if (!numbersOk || c.receiptIntervalMs < 0 || !prefixOk || c.tunPrefix < 1 || c.tunPrefix > 30 ||
        !sourceOk || c.sourceSize < 0 || c.sourceSize > 65000) {
        *error = QStringLiteral("bad receipt interval, TUN prefix or source size");
        return false;
    }
    if (parser.isSet(nodeKey) && !readFile(parser.value(nodeKey), c.nodePublicKey)) {
        *error = QStringLiteral("cannot read the node public key file");
        return false;
    }
    // NodeStream sends both addresses to the client as four bytes each. Unparsable text has no
    // protocol, so it is refused here too.
    if (c.clientAddress.protocol() != QAbstractSocket::IPv4Protocol ||
        c.gateway.protocol() != QAbstractSocket::IPv4Protocol) {
        *error = QStringLiteral("the client and gateway addresses must be IPv4");
        return false;
    }
    // The site values must be valid even when no certificate is given and no site is announced.
    if (c.address.isNull() || c.siteAddress.isNull() || !portOk || !sitePortOk) {
        *error = QStringLiteral("bad address or port");
        return false;
    }
    // The bodies are taken as raw bytes and not checked to be JSON, so a test can serve a
    // malformed one.
    if ((parser.isSet(news) && !readFile(parser.value(news), c.newsJson)) ||
        (parser.isSet(nodes) && !readFile(parser.value(nodes), c.nodesJson))) {
        *error = QStringLiteral("cannot read the news or node list file");
        return false;
    }
    options.accounts = parser.values(account);
    options.accountFiles = parser.values(accounts);
    options.faults = parser.values(fault);
    options.streamFaults = parser.values(streamFault);
    options.commands = parser.isSet(commands);
    return true;
}

// Stops at the first entry that is refused; those before it stay applied, which does no harm as
// main then exits.
bool applyOptions(const Options &options, testnode::PeerState &state, QString *error)
{
    for (const QString &text : options.accounts) {
        if (!state.accounts.addPair(text)) {
            *error = QStringLiteral("bad account: %1").arg(text);
            return false;
        }
    }
    for (const QString &path : options.accountFiles) {
        // The loader gets error itself, so no message is set here as the other loops do.
        if (!state.accounts.load(path, error)) {
            return false;
        }
    }
    for (const QString &text : options.faults) {
        if (!state.faults.add(text)) {
            *error = QStringLiteral("bad fault: %1").arg(text);
            return false;
        }
    }
    for (const QString &text : options.streamFaults) {
        if (!state.streamFaults.add(text)) {
            *error = QStringLiteral("bad stream fault: %1").arg(text);
            return false;
        }
    }
    return true;
}

// One command line from a scenario that changes the node's behaviour while clients are connected.
bool runCommand(testnode::TestNode &node, const QString &line)
{
    const QString verb = line.section(' ', 0, 0);
    // Everything after the first space, so an argument may itself hold spaces; without a space it
    // is empty and the verb stands alone.
    const QString argument = line.section(' ', 1).trimmed();
    if (verb == "stream-fault") {
        return node.state().streamFaults.add(argument);
    }
    if (verb == "fault") {
        return node.state().faults.add(argument);
    }
    if (verb == "clear-faults") {
        // This also removes the faults given as options at startup, since applyOptions put them
        // into the same two sets.
        node.state().streamFaults.clearAll();
        node.state().faults.clearAll();
        return true;
    }
    if (verb == "drop-streams") {
        // streams() returns its list by value, so a stream leaving the server's own list meanwhile
        // does not disturb the loop. With no stream bound the answer is still "ok".
        for (testnode::NodeStream *stream : node.node().streams()) {
            stream->hangUp();
        }
        return true;
    }
    return false;
}

// Reads commands from the event loop, on the thread that serves the clients, so a command runs
// between their events and needs no locking. The notifier is a child of node and goes with it.
void takeCommands(testnode::TestNode &node)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &node);
    // Holds the unfinished line between reads. It must outlive this call, so it is on the heap and
    // is freed when the notifier is destroyed.
    auto *pending = new QByteArray;
    QObject::connect(notifier, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, &node, [&node, notifier, pending] {
        char buf[4096];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        // At the end of input the descriptor stays readable, and an enabled notifier would fire
        // without pause. The node goes on serving; a last line without a newline is never run.
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buf, int(n));
        int end;
        // One read may bring several lines or part of one: "clear-faults\ndrop-str" runs the first
        // 12 bytes as a command and keeps "drop-str" until its rest arrives.
        while ((end = pending->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            // The command has run by the time its answer is printed, so a scenario that waits for
            // the line can rely on the effect. A blank line is answered "bad". The flush matters
            // when stdout is a pipe, which is otherwise buffered in blocks.
            printf("%s %s\n", runCommand(node, line) ? "ok" : "bad", qPrintable(line));
            fflush(stdout);
        }
    });
}

} // namespace

// Accounts and faults go in before start(), so they hold from the first connection. The exit code
// is 2 for a bad option value and 1 when an entry is refused or the node cannot start.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    QString error;
    if (!parseOptions(app, options, &error)) {
        fprintf(stderr, "yalto-testnode: %s\n", qPrintable(error));
        return 2;
    }
    testnode::TestNode node(options.config);
    if (!applyOptions(options, node.state(), &error) || !node.start(&error)) {
        fprintf(stderr, "yalto-testnode: %s\n", qPrintable(error));
        return 1;
    }
    QObject::connect(&node, &testnode::TestNode::served, [](const QString &route) {
        printf("request %s\n", qPrintable(route));
        fflush(stdout);
    });
    if (options.commands) {
        takeCommands(node);
    }
    // The port is asked of the node, not of the options, where 0 stands for any free one. Command
    // answers need the event loop, so they come after these startup lines.
    printf("control %s %u\n", qPrintable(node.address()), unsigned(node.port()));
    // Without a certificate no site line appears, so a reader must not wait for one.
    if (!options.config.certificateFile.isEmpty()) {
        printf("site %s %u\n", qPrintable(options.config.siteAddress.toString()),
               unsigned(node.sitePort()));
    }
    fflush(stdout);
    return app.exec();
}
