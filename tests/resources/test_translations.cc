// The lrelease helper: a translation source of the tree becomes a .qm file in the resources
// under the given folder, which Qt's own locale lookup finds from a locale with a region. The
// shipped translation sources are complete and keep what the code fills into their texts.
#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

TEST(Translations, CompiledFileIsFoundAndTranslates)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QLocale(QLocale::French, QLocale::France), "xoqTest", "_",
                                ":/test_translations"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(QCoreApplication::translate("Fixture", "Connect"), "Se connecter");
    EXPECT_EQ(QCoreApplication::translate("Fixture", "Disconnect"), "Disconnect");
    QCoreApplication::removeTranslator(&translator);
}

namespace {

struct Message {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

QList<Message> readMessages(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QDomDocument document;
    EXPECT_TRUE(document.setContent(&file)) << path.toStdString();
    QList<Message> messages;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            messages.append(
                {name, m.firstChildElement(QStringLiteral("source")).text(), translation.text(),
                 translation.attribute(QStringLiteral("type")) == QLatin1String("unfinished")});
        }
    }
    return messages;
}

// What the code and the rich-text labels rely on in a text: the arguments it fills in, the line
// breaks the layouts were drawn for, the markup and the product name.
std::string kept(const QString &text)
{
    static const QRegularExpression pieces(QStringLiteral("%\\d|\\n|</?[a-z0-9]+>|YaltoVPN"));
    QStringList found;
    for (auto it = pieces.globalMatch(text); it.hasNext();) {
        const QString piece = it.next().captured();
        found.append(piece == QLatin1String("\n") ? QStringLiteral("\\n") : piece);
    }
    found.sort();
    return found.join(' ').toStdString();
}

} // namespace

// A shipped language shows every text of the window in that language and breaks none of them.
TEST(Translations, EveryShippedLanguageIsCompleteAndKeepsWhatTheCodeFillsIn)
{
    const QString folder = QString(XOQ_SOURCE_DIR) + "/resources/translations/";
    const QList<Message> english = readMessages(folder + "xoqChainVPNClient_en.ts");
    ASSERT_FALSE(english.isEmpty());
    for (const char *language : {"fr_FR", "ru_RU", "uk_UA", "zh", "ko_KR", "th_TH", "km_KH"}) {
        SCOPED_TRACE(language);
        const QList<Message> messages =
            readMessages(folder + "xoqChainVPNClient_" + language + ".ts");
        ASSERT_EQ(messages.size(), english.size());
        for (int i = 0; i < messages.size(); ++i) {
            const Message &m = messages.at(i);
            SCOPED_TRACE((m.context + " / " + m.source.left(40)).toStdString());
            EXPECT_EQ(m.context, english.at(i).context);
            EXPECT_EQ(m.source, english.at(i).source);
            EXPECT_FALSE(m.unfinished);
            EXPECT_FALSE(m.translation.trimmed().isEmpty());
            EXPECT_EQ(kept(m.translation), kept(m.source));
        }
    }
}
