// The client core's shared objects belong to the holder that made them: instance() answers the
// innermost live holder's, and they go in the reverse order of their making.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_client_core.h"
#include "xoq_client_core.h"
#include "xoq_settings_store.h"

namespace {

TEST(ClientCore, InstancesAreTheInnermostHoldersObjects)
{
    TestClientCore outer;
    EXPECT_EQ(XoqDataLocal::instance(), &outer.core().dataLocal());
    EXPECT_EQ(XoqServersData::instance(), &outer.core().serversData());
    EXPECT_EQ(XoqConnectClient::instance(), &outer.core().connectClient());
    EXPECT_EQ(XoqBugReportData::instance(), &outer.forms().bugReportData());
    {
        // A second holder may be made while the first lives; it covers the outer objects until the
        // block ends, after which instance() must answer the outer ones again.
        TestClientCore inner;
        EXPECT_EQ(XoqDataLocal::instance(), &inner.core().dataLocal());
        EXPECT_EQ(XoqNews::instance(), &inner.forms().news());
        EXPECT_EQ(XoqSignUpData::instance(), &inner.forms().signUpData());
    }
    EXPECT_EQ(XoqDataLocal::instance(), &outer.core().dataLocal());
    EXPECT_EQ(XoqNews::instance(), &outer.forms().news());
    EXPECT_EQ(XoqConnectClient::instance(), &outer.core().connectClient());
}

TEST(ClientCore, FormsAreStoredWhileTheSettingsStillExist)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("YaltoVPN.conf");
    {
        XoqClientCore core(path);
        // Declared after the core, so destroyed before it: the forms write their unsaved text
        // while the local data they point to still exists.
        XoqClientForms forms(&core.dataLocal());
        forms.bugReportData().setMessage("half-written report");
    }
    // Opened only after the block, so it sees what the destructors left in the file.
    XoqSettingsStore store(path);
    EXPECT_EQ(store.getEncryptedSetting("message").toString(), "half-written report");
    // Without a holder current() answers null, whereas instance() ends the program, as the next
    // test shows.
    EXPECT_EQ(XoqShared<XoqDataLocal>::current(), nullptr);
}

TEST(ClientCoreDeathTest, UseBeforeAnyHolderStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The call runs in a child process, whose error output must match the text. No holder may be
    // alive here, or the call would simply return.
    EXPECT_DEATH(XoqDataLocal::instance(), "XoqDataLocal used before the program made it");
    EXPECT_DEATH(XoqConnectClient::instance(), "XoqConnectClient used before");
}

} // namespace
