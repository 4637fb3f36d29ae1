// The lrelease helper: a translation source of the tree becomes a .qm file in the resources
// under the given folder, which Qt's own locale lookup finds from a locale with a region.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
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
