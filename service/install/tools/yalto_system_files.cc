// yalto-system-files: the files a package installs for the service, from the code that "install"
// writes them with, so that a packaged unit and an installed one never drift apart.
//   yalto-system-files unit PROGRAM    the unit running PROGRAM (its installed path)
//   yalto-system-files polkit          the polkit rule for the user "install" records
//   yalto-system-files tmpfiles        the systemd-tmpfiles lines for the data folders
#include <cstdio>
#include <cstring>

#include <QString>

#include "xoq_service_install.h"
#include "xoq_win32.h"

namespace {

int print(const QString &text, const QString &error)
{
    if (text.isEmpty()) {
        std::fprintf(stderr, "yalto-system-files: %s\n", qPrintable(error));
        return 1;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The folders and modes the service makes at each start (xoq_data_folders_create), made at
// boot as well so that a window started before the service finds its log folder.
QString tmpfilesText()
{
    const char *root = xoq_win32_common_documents();
    if (!root || !*root) {
        return QString();
    }
    const QString folder = QString::fromLocal8Bit(root) + "/" XOQ_PROGRAM_FOLDER_NAME;
    return QStringLiteral("d %1 0755 root root -\n"
                          "d %1/" XOQ_LOG_FOLDER_NAME " 1777 root root -\n"
                          "d %1/" XOQ_SERVICE_LOG_FOLDER_NAME " 0750 root root -\n")
        .arg(folder);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "unit") == 0) {
        QString error;
        const QString unit = xoqServiceUnitText(QString::fromLocal8Bit(argv[2]), &error);
        return print(unit, error);
    }
    if (argc == 2 && std::strcmp(argv[1], "polkit") == 0) {
        return print(xoqServicePackagedPolkitText(), QStringLiteral("no usable data folder"));
    }
    if (argc == 2 && std::strcmp(argv[1], "tmpfiles") == 0) {
        return print(tmpfilesText(), QStringLiteral("no usable data folder"));
    }
    std::fprintf(stderr, "Usage: yalto-system-files unit PROGRAM | polkit | tmpfiles\n");
    return 2;
}
