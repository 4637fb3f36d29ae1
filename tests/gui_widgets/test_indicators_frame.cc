// The three read-only indicators and the slots that alone change them.
#include "indicators_frame.h"

#include <gtest/gtest.h>

#include <QCheckBox>

TEST(IndicatorsFrame, SlotsCheckTheirBoxes)
{
    IndicatorsFrame frame;
    EXPECT_EQ(frame.objectName(), "IndicatorsFrame");
    const struct {
        const char *slot;
        const char *box;
        const char *text;
    } cases[] = {
        {"setAuthorized", "autorizedCheckBox", "Authorized"},
        {"setStreamOpened", "streamOpenedCheckBox", "Stream Established"},
        {"setVirtualNetwork", "virtualNetworkCheckBox", "Network Settings Present"},
    };
    for (const auto &c : cases) {
        auto *box = frame.findChild<QCheckBox *>(c.box);
        ASSERT_NE(box, nullptr) << c.box;
        EXPECT_EQ(box->text(), c.text);
        EXPECT_FALSE(box->isEnabled()) << "the user cannot change " << c.box;
        EXPECT_FALSE(box->isChecked());
        // Called without an argument, as a signal without one would: that means true.
        ASSERT_TRUE(QMetaObject::invokeMethod(&frame, c.slot));
        EXPECT_TRUE(box->isChecked()) << c.slot;
        ASSERT_TRUE(QMetaObject::invokeMethod(&frame, c.slot, Q_ARG(bool, false)));
        EXPECT_FALSE(box->isChecked()) << c.slot;
    }
}
