#include "xoq_state_file.h"

#include <QFile>
#include <QSaveFile>

bool XoqStateFile::read(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    *out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool XoqStateFile::save(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error != nullptr) {
            *error = path + QStringLiteral(": ") + f.errorString();
        }
        return false;
    }
    return true;
}
