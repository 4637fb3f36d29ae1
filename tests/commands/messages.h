#ifndef XOQ_TESTS_MESSAGES_H
#define XOQ_TESTS_MESSAGES_H
// Messages as they travel on the command channel, written out by hand in the indented form.

#include <QByteArray>

namespace msgs {

inline const QByteArray kStates("{\n    \"command\": \"get states\"\n}\n");
inline const QByteArray kStats("{\n    \"command\": \"stats\",\n    \"result\": {\n"
                               "        \"read_bytes\": \"10\"\n    }\n}\n");
inline const QByteArray kServers("{\n    \"command\": \"get servers list\",\n    \"result\": {\n"
                                 "        \"servers\": [\n            {\n"
                                 "                \"Name\": \"a\"\n            }\n"
                                 "        ]\n    }\n}\n");
inline const QByteArray
    kBraceInText("{\n    \"command\": \"send bug report\",\n"
                 "    \"params\": {\n        \"message\": \"\xd0\xbf}\\n\\n{\"\n"
                 "    }\n}\n");
inline const QByteArray kCompact("{\"command\": \"get news\"}\n");

// The bytes of a message on the wire: the document and one more newline.
inline QByteArray wire(const QByteArray &doc)
{
    return doc + '\n';
}

// A "stats" message of exactly `size` bytes through its final "}\n".
inline QByteArray ofSize(int size)
{
    const QByteArray head("{\n    \"command\": \"stats\",\n    \"params\": {\n        \"pad\": \"");
    const QByteArray tail("\"\n    }\n}\n");
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

} // namespace msgs

#endif
