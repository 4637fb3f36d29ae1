// What of a command may reach a log line: no password, token, cookie or key ever does.
#include "xoq_cmd_log.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

TEST(Redaction, SecretValuesAreMaskedAtEveryDepth)
{
    const QJsonObject in{
        {"user", "ann"},
        {"password", "hunter2"},
        {"nested", QJsonObject{{"Cookie", "c0ffee"}, {"port", 80}}},
        {"list", QJsonArray{QJsonObject{{"token", "t0k"}}, "plain"}},
        {"session_key", QJsonObject{{"a", "b"}}},
    };
    // Masking goes by key, through nested objects and arrays alike. The object under "session_key"
    // has to vanish whole, although its inner key "a" names no secret.
    const QJsonObject out = XoqCmdLog::redacted(in);
    const QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
    for (const char *secret : {"hunter2", "c0ffee", "t0k", "\"b\""}) {
        EXPECT_FALSE(text.contains(secret)) << secret << " in " << text.constData();
    }
    // Harmless neighbours of masked values keep both their content and their place.
    EXPECT_EQ(out.value("user").toString(), "ann");
    EXPECT_EQ(out.value("nested").toObject().value("port").toInt(), 80);
    EXPECT_EQ(out.value("list").toArray().at(1).toString(), "plain");
    EXPECT_EQ(out.value("password").toString(), "***");
}

TEST(Redaction, RawBytesShowLengthAndNoSecret)
{
    struct Row {
        QByteArray bytes;
        const char *secret;
    };
    // The first two rows are JSON cut off before its closing brace and the third is no JSON at
    // all, so masking can't depend on parsing a document. The last puts its secret behind 300
    // filler bytes.
    const QList<Row> rows{
        {"{\"command\": \"send sign up request\", \"params\": {\"password\": \"hunter2\"",
         "hunter2"},
        {"{\n    \"PASSWORD\": \"s3cr3t\",\n    \"user\": \"x\"\n", "s3cr3t"},
        {"cookie=abcdef; path=/", "abcdef"},
        {QByteArray(300, 'x') + "\"password\": \"late\"", "late"},
    };
    for (const Row &row : rows) {
        const QString line = XoqCmdLog::describeRaw(row.bytes);
        EXPECT_FALSE(line.contains(row.secret)) << line.toStdString();
        // The length is that of the whole input: the last row has 300 + 18 bytes and must show
        // "(318 bytes)".
        EXPECT_TRUE(line.contains(QString("(%1 bytes)").arg(row.bytes.size())))
            << line.toStdString();
    }
    // The command name stays readable even when the JSON is incomplete.
    EXPECT_TRUE(XoqCmdLog::describeRaw("{\"command\": \"stats\"").contains("stats"));
}

} // namespace
