// The reader of outside JSON: never accepts what Qt refuses, answers with Qt's own document, and
// accepts that document's written form (which has no repeated keys).
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

#include "xoq_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    XoqJsonError error;
    const QJsonDocument doc = xoqJsonFromOutside(bytes, &error);
    if (doc.isNull()) {
        if (error.text.isEmpty()) {
            std::abort();
        }
        return 0;
    }
    if (doc != QJsonDocument::fromJson(bytes) || xoqJsonFromOutside(doc.toJson()).isNull()) {
        std::abort();
    }
    return 0;
}
