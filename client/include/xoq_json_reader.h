#ifndef XOQ_JSON_READER_H
#define XOQ_JSON_READER_H

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

// Why a document was refused.
struct XoqJsonError {
    // Qt's own finding, or NoError when the document was refused before Qt read it (a repeated
    // key, a key beginning with U+FEFF, nesting too deep, a syntax fault the streaming parser
    // found).
    QJsonParseError::ParseError qtError = QJsonParseError::NoError;
    int offset = 0; // of the fault in the bytes
    QString text;   // for the log; empty when the document was read
};

// xoqJsonFromOutside reads a JSON document that came from outside the program (the command
// channel, a server's reply, a file another program may have written). A document with a key
// repeated in one object, at any depth, is refused before Qt builds it: Qt keeps the first value
// of a repeated array or object key, so repeats would let a sender grow the program at will. So
// is a key that begins with U+FEFF, raw or escaped, which Qt reads two ways.
// Returns the document, or a null one with *error (when given) saying why.
[[nodiscard]] QJsonDocument xoqJsonFromOutside(const QByteArray &bytes,
                                               XoqJsonError *error = nullptr);

// xoqJsonArrayReply reads a server's answer that must be a JSON array, as xoqJsonFromOutside
// does. Returns the document, or a null one once it has logged why (with the body, when that is
// no JSON at all).
[[nodiscard]] QJsonDocument xoqJsonArrayReply(const QByteArray &body);

#endif
