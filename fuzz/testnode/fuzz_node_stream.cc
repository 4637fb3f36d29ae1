// The node's stream reader on bytes from a client: frames, channel packets, VPN packets, service
// requests and signed receipts. The first input byte picks the form: even, the rest goes to the
// reader as it stands; odd, the rest is a run of [u16 length][channel packet] records, each
// encrypted with the stream key and framed, so the parsers behind the decryption are reached.
#include <QCoreApplication>
#include <QTcpSocket>

#include <cstdint>
#include <cstdlib>

#include "node_stream.h"

namespace {

const QByteArray kKeyText = "FuzzStreamKeyFuzzStreamKey012345";

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

QByteArray framed(const uint8_t *data, size_t size)
{
    static const testnode::PeerCipher key(kKeyText, QByteArray());
    QByteArray out;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n =
            std::min<size_t>(size - at - 2, size_t(data[at]) | size_t(data[at + 1]) << 8);
        const QByteArray plain(reinterpret_cast<const char *>(data + at + 2), int(n));
        const QByteArray payload = key.encrypt(plain);
        // The frame type follows the channel packet's type, as a client sends it.
        const char type = plain.size() > 2 && quint8(plain[2]) == 0x11 ? 0x11 : 0x00;
        QByteArray header = testnode::wire::frameHeader(quint32(payload.size()), quint8(type));
        out += header + payload;
        at += 2 + n;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_node_stream";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(silence);
    if (size == 0) {
        return 0;
    }
    testnode::PeerState state;
    testnode::PeerConfig config;
    state.cookies.insert("cookie", QStringLiteral("fuzz"));
    const testnode::StreamGrant grant{"1", kKeyText, "cookie"};
    // Unconnected: whatever the node answers is not written anywhere.
    auto *stream = new testnode::NodeStream(new QTcpSocket, grant, 1, state, config, nullptr);
    stream->start((data[0] & 1)
                      ? framed(data + 1, size - 1)
                      : QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));
    delete stream;
    return 0;
}
