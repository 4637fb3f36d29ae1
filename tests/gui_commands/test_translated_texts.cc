// The window's command objects speak the user's language: their texts are found in the shipped
// translations under the context their class has (namespace included), not only in English.
#include "command_answers.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_json_cmd_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTranslator>

using namespace XoqGuiCommands;

namespace {

// Each test puts a spy on a command object, delivers an answer through the controller and reads
// the text carried by the signal. The translator is installed before any answer is delivered, so a
// text looked up at that moment can be found in French.
class TranslatedTexts : public ::testing::Test {
  protected:
    TranslatedTexts()
    {
        // A fatal ASSERT does not compile in a constructor, so a failed load is recorded here and
        // the test body still runs.
        EXPECT_TRUE(m_french.load(":/translations/xoqChainVPNClient_fr_FR.qm"));
        QCoreApplication::installTranslator(&m_french);
        for (XoqCmdAbstract *cmd :
             std::initializer_list<XoqCmdAbstract *>{&m_connect, &m_serversList, &m_signUp}) {
            m_controller.addNewHandler(cmd);
        }
    }
    // Takes French off the application object, which outlives the fixture, while the translator
    // still exists.
    ~TranslatedTexts() override { QCoreApplication::removeTranslator(&m_french); }

    void deliver(const char *command, const QJsonObject &result)
    {
        xoq_test::deliverAnswer(m_controller, command, result);
    }

    QTranslator m_french;
    XoqJsonCmdController m_controller;
    XoqCmdConnect m_connect;
    XoqCmdServersList m_serversList;
    XoqCmdSignUp m_signUp;
};

TEST_F(TranslatedTexts, ConnectErrorIsInFrench)
{
    QSignalSpy shown(&m_connect, &XoqCmdConnect::errorMessage);
    // Nothing waits after this call, so the signal must have arrived by the time deliver returns.
    deliver("connection", xoq_test::errorAnswer(6543, "Connection refused"));
    ASSERT_EQ(shown.count(), 1);
    // toStdString gives UTF-8, so the accented literal is compared byte by byte.
    EXPECT_EQ(shown.at(0).at(0).toString().toStdString(),
              "Serveur indisponible. Veuillez en essayer un autre ou réessayer plus tard");
}

TEST_F(TranslatedTexts, EmptyServersListAndFailedSignUpAreNotInEnglish)
{
    QSignalSpy empty(&m_serversList, &XoqCmdServersList::sigEmptyList);
    QSignalSpy signUp(&m_signUp, &XoqCmdSignUp::sigSignUpAnswer);
    deliver("get servers list", {{"servers", QJsonArray()}});
    deliver("send sign up request", xoq_test::errorAnswer(1, "refused"));
    ASSERT_EQ(empty.count(), 1);
    ASSERT_EQ(signUp.count(), 1);
    EXPECT_NE(empty.at(0).at(0).toString().toStdString(),
              "No servers available on this CDB. Try another...");
    // An empty text would also differ from the English one, so the inequality above does not prove
    // a translation by itself.
    EXPECT_FALSE(empty.at(0).at(0).toString().isEmpty());
    EXPECT_NE(signUp.at(0).at(0).toString().toStdString(),
              "The account could not be created. Please try again.");
    EXPECT_FALSE(signUp.at(0).at(0).toString().isEmpty());
}

} // namespace
