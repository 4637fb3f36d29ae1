// The reset address is the one text of the tables built from a setting: it must stay TLS.
#include "gui_constants.h"

#include <gtest/gtest.h>

#include <QUrl>

TEST(GuiConstants, ResetPasswordAddressIsHttpsOnTheSiteHost)
{
    const QUrl url(URL_RESET_PASSWORD, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << URL_RESET_PASSWORD.toStdString();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), "/wp-json/xoqvpn/v1/reset/password/");
}
