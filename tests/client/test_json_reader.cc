// The reader of outside JSON: repeated keys refused at any depth before Qt reads the document,
// everything else read exactly as Qt reads it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "xoq_json_reader.h"

namespace {

// Gives depth opening brackets followed by as many closing ones, so nested(2) is "[[]]". The text
// is valid JSON whatever the depth, which leaves the depth as the one thing a parser can object
// to.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

TEST(JsonReader, RepeatedKeysAreRefusedAtAnyDepth)
{
    const struct {
        const char *name;
        QByteArray json;
    } rows[] = {
        {"array values", R"({"a": [1], "a": [1]})"},
        {"scalar values", R"({"a": 1, "b": 2, "a": 3})"},
        {"inside an array", R"([1, {"x": {"a": {}, "a": {}}}])"},
        {"deep in an object", R"({"p": {"q": {"r": [{"a": 1, "a": 1}]}}})"},
        {"spelt with an escape", R"({"a": 1, "\u0061": 2})"},
        {"after a closed child that held it", R"({"a": {"a": 1}, "a": 2})"},
        {"empty key", R"({"": 1, "": 2})"},
        {"behind a byte-order mark", "\xEF\xBB\xBF{\"a\": 1, \"a\": 2}"},
        {"with raw control characters", "{\"a\": \"x\ty\", \"a\": \"z\"}"},
        {"alike up to a raw zero byte",
         QByteArray("{\"x\0a\": [1], \"x\0b\": [1], \"x\0c\": [1]}", 36)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        XoqJsonError error;
        EXPECT_TRUE(xoqJsonFromOutside(row.json, &error).isNull());
        EXPECT_EQ(error.text, QStringLiteral("repeated key in an object"));
        EXPECT_EQ(error.qtError, QJsonParseError::NoError) << "refused before Qt read it";
    }
}

TEST(JsonReader, KeysBeginningWithAByteOrderMarkAreRefused)
{
    // A single marked key is enough for refusal, and beside its plain twin the mark is reported
    // rather than a repeat. That row's literal is split because \xBF followed directly by "a"
    // would be read as one longer hex escape.
    const struct {
        const char *name;
        QByteArray json;
    } rows[] = {
        {"raw, alone", "{\"\xEF\xBB\xBFresult\": {\"code\": 0}}"},
        {"escaped, alone", R"({"\ufeffresult": {"code": 0}})"},
        {"raw, beside the plain key", "{\"\xEF\xBB\xBF"
                                      "a\": [1], \"a\": [1]}"},
        {"escaped, deep in an array", R"([{"p": [{"\uFEFF": 1}]}])"},
        {"behind a document byte-order mark", "\xEF\xBB\xBF{\"\xEF\xBB\xBFx\": 1}"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        XoqJsonError error;
        EXPECT_TRUE(xoqJsonFromOutside(row.json, &error).isNull());
        EXPECT_EQ(error.text, QStringLiteral("key begins with a byte-order mark"));
        EXPECT_EQ(error.qtError, QJsonParseError::NoError) << "refused before Qt read it";
    }
    // The mark elsewhere in a key, or in a value, is only a character.
    for (const QByteArray &json :
         {QByteArray(R"({"a\ufeff": 1})"), QByteArray(R"({"a": "\ufeff"})")}) {
        EXPECT_FALSE(xoqJsonFromOutside(json).isNull()) << json.constData();
    }
}

// Everything without a repeated key: the reader's answer is Qt's own.
TEST(JsonReader, OtherDocumentsReadAsQtReadsThem)
{
    // The depths 1024 and 1025 stand on either side of Qt's nesting limit. The row of 200000 also
    // requires whatever runs ahead of Qt to return normally at that depth.
    const struct {
        const char *name;
        QByteArray json;
        bool read;
    } rows[] = {
        {"same key in sibling objects", R"([{"a": [1]}, {"a": [1]}])", true},
        {"same key at two depths", R"({"a": {"a": {"a": 1}}})", true},
        {"keys alike but for case", R"({"a": 1, "A": 2})", true},
        {"raw control characters in a text", "{\"t\": \"a\tb\nc\x01\"}", true},
        {"byte-order mark", "\xEF\xBB\xBF[1]", true},
        {"number past 64 bits", "[123456789012345678901234567890]", true},
        {"lone low surrogate escape", R"(["\udc00"])", true},
        {"nesting Qt takes", nested(1024), true},
        {"nesting Qt refuses", nested(1025), false},
        {"nesting far too deep", nested(200000), false},
        {"invalid UTF-8 (Qt's finding)", "[\"caf\xe9\"]", false},
        {"a text at the top", R"("x")", false},
        {"trailing garbage", R"({"a": 1} x)", false},
        {"cut short", R"({"a": [1,)", false},
        {"empty", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonParseError qtError{};
        const QJsonDocument qt = QJsonDocument::fromJson(row.json, &qtError);
        // Checking Qt first separates a wrong row, or a Qt that reads differently, from a fault in
        // the reader.
        ASSERT_EQ(!qt.isNull(), row.read) << "the row states Qt's own reading";
        XoqJsonError error;
        const QJsonDocument doc = xoqJsonFromOutside(row.json, &error);
        // For refused rows both documents are null, and two null documents compare equal.
        EXPECT_EQ(doc, qt);
        EXPECT_EQ(error.text.isEmpty(), row.read) << error.text.toStdString();
    }
    XoqJsonError error;
    (void)xoqJsonFromOutside("[\"caf\xe9\"]", &error);
    // The byte E9 opens a multi-byte UTF-8 sequence that the closing quote breaks off. The error
    // must carry Qt's own code here, not just a text.
    EXPECT_EQ(error.qtError, QJsonParseError::IllegalUTF8String) << "callers may recode on it";
}

} // namespace
