// Server records from outside JSON (node lists, the service's server list, the servers file):
// the readers never fail on any input, and a record read back from its written form is the same.
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

#include "xoq_json_reader.h"
#include "xoq_server_info.h"

namespace {

void checkRoundTrip(const XoqServerInfoList &records)
{
    for (const XoqServerInfo &record : records) {
        XoqServerInfo back;
        if (!XoqServerInfo::fromJSON(XoqServerInfo::toJSON(record), back) || !(back == record) ||
            back.name != record.name || back.location != record.location) {
            std::abort();
        }
    }
}

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(silence);
    const QJsonDocument doc =
        xoqJsonFromOutside(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    XoqServerInfoList records;
    if (doc.isArray()) {
        // Only the reading is exercised here: what it keeps of a bad list does not matter.
        (void)XoqServerInfo::fromJSON(doc.array(), records);
    } else if (doc.isObject()) {
        XoqServerInfo one;
        if (XoqServerInfo::fromJSON(doc.object(), one)) {
            records.append(one);
        }
    }
    checkRoundTrip(records);
    return 0;
}
