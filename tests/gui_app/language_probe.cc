// Starts the language controller the way the program does, over the settings file given as the
// first argument, in a process of its own: the system language is what this process's
// environment says, which a test cannot change for a running process. A second argument is a
// row the user then picks. Prints what it chose, what the settings hold afterwards and one text
// as the installed translation shows it.
#include "app_language_controller.h"
#include "app_properties.h"
#include "xoq_client_core.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QString stored(const XoqDataLocal &local, const QString &key)
{
    qint32 value = 0;
    return local.loadValueSetting(key, value) ? QString::number(value) : QStringLiteral("none");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    XoqClientCore core(QString::fromLocal8Bit(argv[1]));
    const AppProperties properties;
    {
        AppLanguageController controller(properties.languages());
        if (argc > 2) {
            controller.setCurrentLanguageIndex(QByteArray(argv[2]).toInt());
        }
        QTextStream out(stdout);
        out << "current " << controller.currentLanguage() << '\n'
            << "language " << stored(core.dataLocal(), QStringLiteral("language")) << '\n'
            << "SysLanguage " << stored(core.dataLocal(), QStringLiteral("SysLanguage")) << '\n'
            << "text " << QCoreApplication::translate("AppController", "Connect") << '\n';
    }
    return 0;
}
