/*
 * Splits text into login and password and stores both through add(), so a login met twice keeps
 * its later password.
 */
#include "accounts.h"

#include <QFile>
#include <QTextStream>

namespace testnode {

bool Accounts::addPair(const QString &text)
{
    const int colon = text.indexOf(':');
    // "a:b:c" gives login "a" and password "b:c"; ":b" and "a:" are refused.
    if (colon <= 0 || colon == text.size() - 1) {
        return false;
    }
    add(text.left(colon), text.mid(colon + 1));
    return true;
}

bool Accounts::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read accounts file %1").arg(path);
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#')) {
            continue;
        }
        // Searched in the untrimmed line, so a leading space is refused as an empty login.
        // Accounts from earlier lines stay added after a failure.
        const int blank = line.indexOf(' ');
        if (blank <= 0 || blank == line.size() - 1) {
            *error = QStringLiteral("%1:%2: expected \"login password\"").arg(path).arg(number);
            return false;
        }
        add(line.left(blank), line.mid(blank + 1));
    }
    return true;
}

} // namespace testnode
