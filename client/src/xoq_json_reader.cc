#include "xoq_json_reader.h"

#include <QDebug>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Qt's reader refuses deeper nesting as well; stopping here keeps the key stack small.
constexpr size_t kMaxDepth = 1024;
constexpr std::string_view kByteOrderMark("\xEF\xBB\xBF");
constexpr char kRawZero = '\x7f';

// Stops the parse at the first key that an open object already holds, or at nesting deeper
// than kMaxDepth. Only objects still open keep their keys.
class RepeatedKeyFinder
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RepeatedKeyFinder> {
  public:
    enum Stop { None, RepeatedKey, MarkedKey, TooDeep };

    bool StartObject()
    {
        if (!enter()) {
            return false;
        }
        m_objects.emplace_back();
        return true;
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        // Keys Qt may take for one: it ignores what follows a raw zero byte when it compares
        // keys. Escaped forms look the same here (the reader has decoded them) and are cut with
        // them, which only refuses more.
        std::string_view key(text, length);
        // A key that begins with U+FEFF reads two ways in Qt (looked up by name it is missed,
        // turned into a map it is found without the mark): no sender needs one.
        if (key.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            m_stop = MarkedKey;
            return false;
        }
        key = key.substr(0, key.find(kRawZero));
        if (!m_objects.back().emplace(key).second) {
            m_stop = RepeatedKey;
            return false;
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        m_objects.pop_back();
        --m_depth;
        return true;
    }
    bool StartArray() { return enter(); }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return true;
    }

    Stop stop() const { return m_stop; }

  private:
    bool enter()
    {
        if (++m_depth > kMaxDepth) {
            m_stop = TooDeep;
            return false;
        }
        return true;
    }

    std::vector<std::unordered_set<std::string>> m_objects;
    size_t m_depth = 0;
    Stop m_stop = None;
};

// The bytes as the streaming parser reads them. Qt takes raw control characters inside strings,
// which the streaming parser refuses; outside strings JSON allows only white space among them, so
// reading each as a space changes no document's shape. A raw zero byte, which Qt refuses outside
// strings, is read as kRawZero instead, so that keys can be cut there. (Two keys that differ
// only in such characters then count as repeated: such a document is refused.)
class LenientStream {
  public:
    typedef char Ch;

    LenientStream(const char *begin, size_t size) : m_begin(begin), m_at(begin), m_end(begin + size)
    {
    }
    Ch Peek() const { return m_at == m_end ? '\0' : lenient(*m_at); }
    Ch Take() { return m_at == m_end ? '\0' : lenient(*m_at++); }
    size_t Tell() const { return size_t(m_at - m_begin); }

    // Write access is for in-place parsing only, which is never asked for.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch *) { return 0; }

  private:
    static Ch lenient(Ch c)
    {
        if (c == '\0') {
            return kRawZero;
        }
        return static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }

    const char *m_begin; // not owned: the text being read
    const char *m_at;    // not owned: the text being read
    const char *m_end;   // not owned: the text being read
};

// Qt skips a leading UTF-8 byte-order mark; the streaming parser would call it a syntax fault.
int bomLength(const QByteArray &bytes)
{
    return bytes.startsWith(kByteOrderMark.data()) ? 3 : 0;
}

// The streaming pass: numbers stay text (no range faults Qt would not have) and the parse keeps
// its own stack, so neither deep nesting nor huge numbers stop it where Qt would not.
bool checkKeys(const QByteArray &bytes, XoqJsonError &error)
{
    const int skip = bomLength(bytes);
    LenientStream stream(bytes.constData() + skip, size_t(bytes.size() - skip));
    RepeatedKeyFinder finder;
    rapidjson::Reader reader;
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, finder);
    if (!result.IsError()) {
        return true;
    }
    error.offset = int(result.Offset()) + skip;
    switch (finder.stop()) {
    case RepeatedKeyFinder::RepeatedKey:
        error.text = QStringLiteral("repeated key in an object");
        break;
    case RepeatedKeyFinder::MarkedKey:
        error.text = QStringLiteral("key begins with a byte-order mark");
        break;
    case RepeatedKeyFinder::TooDeep:
        error.text = QStringLiteral("nested too deep");
        break;
    case RepeatedKeyFinder::None:
        error.text = QString::fromLatin1(rapidjson::GetParseError_En(result.Code()));
        break;
    }
    return false;
}

} // namespace

QJsonDocument xoqJsonFromOutside(const QByteArray &bytes, XoqJsonError *error)
{
    XoqJsonError local;
    XoqJsonError &e = error ? *error : local;
    e = XoqJsonError{};
    if (!checkKeys(bytes, e)) {
        return QJsonDocument();
    }
    QJsonParseError qt{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &qt);
    if (qt.error != QJsonParseError::NoError) {
        e.qtError = qt.error;
        e.offset = qt.offset;
        e.text = qt.errorString();
    }
    return doc;
}

QJsonDocument xoqJsonArrayReply(const QByteArray &body)
{
    XoqJsonError error;
    const QJsonDocument doc = xoqJsonFromOutside(body, &error);
    if (doc.isNull()) {
        qWarning() << "Server response:" << body;
        qCritical() << "Can't parse server response to JSON: " << error.text << " on position "
                    << error.offset;
        return QJsonDocument();
    }
    if (!doc.isArray()) {
        qCritical() << "Error parse response. Must be array";
        return QJsonDocument();
    }
    return doc;
}
