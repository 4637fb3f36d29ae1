#ifndef XOQ_STATE_FILE_H
#define XOQ_STATE_FILE_H

#include <QByteArray>
#include <QString>

// The small files in which the resolvers keep what they must undo.
namespace XoqStateFile {

// Far more than any resolver file holds; a larger one is nobody's resolv.conf.
constexpr qint64 kResolverFileMaxBytes = 65536;

// All of the file at path; false when it cannot be read (also when it does not exist).
[[nodiscard]] bool read(const QString &path, QByteArray *out);
// The file at path when it is a regular file of at most maxBytes, opened without blocking (a
// FIFO, a device or a socket in its place is refused, a link is followed). Missing reads as
// empty and true; anything else that cannot be read is false with *error.
[[nodiscard]] bool readRegular(const QString &path, qint64 maxBytes, QByteArray *out,
                               QString *error);
// Everyone reads these files, as they do the resolver files they stand for.
constexpr unsigned kFileMode = 0644;

// Replaces the file at path with bytes (mode kFileMode), whole and on the disk or not at all:
// on failure the old file stays as it was; false with *error.
[[nodiscard]] bool save(const QString &path, const QByteArray &bytes, QString *error);

} // namespace XoqStateFile

#endif
