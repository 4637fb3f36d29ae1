// The service's ":/data.xml" as the build makes it, here with a test build's control servers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "xoq_data_local.h"
#include "xoq_servers_data.h"

namespace {

TEST(BuiltInData, ServiceResourceFromTheBuild)
{
    QTemporaryDir dir;
    XoqServersData servers;
    XoqDataLocal local(dir.filePath("YaltoVPNService.conf"), XoqDataLocal::kBuiltInDataPath,
                       &servers);
    EXPECT_EQ(local.cdbServers, (QStringList{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(local.networkDefault, "0x0000000007654321");
    EXPECT_TRUE(local.title.isEmpty());
    EXPECT_EQ(servers.serverCount(), 0);
}

} // namespace
