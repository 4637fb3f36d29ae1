#ifndef XOQ_STATE_FILE_H
#define XOQ_STATE_FILE_H

#include <QByteArray>
#include <QString>

// The small files in which the resolvers keep what they must undo.
namespace XoqStateFile {

// All of the file at path; false when it cannot be read (also when it does not exist).
[[nodiscard]] bool read(const QString &path, QByteArray *out);
// Replaces the file at path with bytes, whole or not at all; false with *error.
[[nodiscard]] bool save(const QString &path, const QByteArray &bytes, QString *error);

} // namespace XoqStateFile

#endif
