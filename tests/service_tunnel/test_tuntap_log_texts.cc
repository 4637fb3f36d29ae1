// The lines TunTap logs for the steps support reads in bug reports, word for word and at their
// level, driven over the capture layer.
#include "../client/message_capture.h"
#include "tuntap_fixture.h"

#include <functional>

namespace {

// Runs one action per row on a newly installed fixture and looks for one log line that matches in
// level and in full text. Other lines in the log do no harm, since logged only asks whether the
// wanted one is among them. allOf serves the failure message alone, showing what was logged
// instead.
bool logged(const MessageCapture &log, QtMsgType type, const QString &text)
{
    for (const auto &m : log.messages) {
        if (m.first == type && m.second == text) {
            return true;
        }
    }
    return false;
}

QString allOf(const MessageCapture &log)
{
    QStringList out;
    for (const auto &m : log.messages) {
        // The level is written as Qt's number for it, so a critical line starts with 2 and an info
        // line with 4.
        out << QString::number(int(m.first)) + QLatin1Char(' ') + m.second;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(TunTapFixture, LogTextsOfTheDeviceAndTheRoutes)
{
    // The actions are only stored here and run in the loop below. They reach the captures through
    // this, so they see the ones installed for their own row.
    struct Row {
        const char *name;
        std::function<void()> act;
        QtMsgType type;
        const char *text;
    };
    const auto opened = [this] { openDevice(); };
    const auto connected = [this] {
        openDevice();
        TunTapConnection c = connection();
        (void)tt().connectSequence(c); // only its log lines are looked at
    };
    const Row rows[] = {
        {"assign", opened, QtInfoMsg, "[TunTap] Try to assign params to tun adapter 40"},
        {"assigned", opened, QtInfoMsg, "[TunTap] IP address [198.19.0.2] assigned to Tun adapter"},
        {"assigned again",
         [this] {
             // openDevice has already assigned this address, so the second request finds it
             // present.
             openDevice();
             (void)tt().assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0");
         },
         QtInfoMsg, "[TunTap] IP address [198.19.0.2] is already assigned to Tun adapter"},
        {"refused",
         [this] {
             // createDevice alone, because openDevice would assign the address before the failure
             // is switched on.
             QString name;
             (void)tt().createDevice(name);
             m_dev->failAddAddress = true;
             (void)tt().assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0");
         },
         QtCriticalMsg, "[TunTap] IP address couldn't be assigned to Tun adapter, err: refused"},
        {"stale address",
         [this] {
             // openDevice leaves the address ending in 2 on the adapter; asking for the one ending
             // in 7 makes it stale. The next row repeats the action to look at the line that
             // follows the deletion.
             openDevice();
             (void)tt().assignParams("198.19.0.7", "198.19.0.1", "255.255.255.0");
         },
         QtInfoMsg, "[TunTap] found unassigned IP on tunnel adapter [40], delete it."},
        {"stale address gone",
         [this] {
             openDevice();
             (void)tt().assignParams("198.19.0.7", "198.19.0.1", "255.255.255.0");
         },
         QtInfoMsg, "[TunTap] old IP address deleted."},
        {"read failure",
         [this] {
             char buf[64];
             (void)tt().readTun(buf, sizeof buf); // no device open: EBADF
         },
         QtCriticalMsg, "[TunTap] error reading from tun: 9"},
        {"dhcp", connected, QtInfoMsg, "[TunTap] Adapter 2: dhcp false"},
        {"tun metric", connected, QtInfoMsg, "[TunTap]: Min tun interface metric is: 0"},
        {"split tunnelling", connected, QtInfoMsg,
         "[TunTap]: Split tunneling on interface [ 2 ]: false"},
        {"route refused",
         [this] {
             openDevice();
             tt().addRoute(0, "198.18.1.10", "198.18.0.1", 5, "255.255.255.255", true);
             // Switched on between the two calls, so the first route goes in and only the second,
             // to another destination, is refused.
             m_table->failAdd = true;
             tt().addRoute(0, "198.18.1.11", "198.18.0.1", 5, "255.255.255.255", true);
         },
         QtCriticalMsg,
         "[TunTap] Couldn't create route from [198.18.1.11] to [198.18.0.1] with mask "
         "[255.255.255.255], err: refused"},
        {"teardown",
         [this, connected] {
             connected();
             // A new connection, not the one connected() used and dropped, so the deletion cannot
             // rest on anything connectSequence stored in its argument.
             TunTapConnection c = connection();
             tt().disconnectSequence(c);
         },
         QtInfoMsg, "[TunTap] Deleted route [ 198.18.1.10 ]"},
        {"no adapter", [this] { tt().adapterName(-1); }, QtCriticalMsg,
         "[TunTap] Unable to operate the adapter with index [-1]"},
        {"unreadable table",
         [this] {
             m_table->failListing = true;
             tt().defaultGateway();
         },
         QtCriticalMsg, "[TunTap] Failed to obtain route table, err code: table unreadable"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Needed for every row: failAdd, failListing and failAddAddress set by one action would
        // otherwise spoil the next. It comes before the capture, so lines logged during
        // installation are not searched.
        install({});
        MessageCapture log;
        row.act();
        EXPECT_TRUE(logged(log, row.type, QString::fromLatin1(row.text)))
            << allOf(log).toStdString();
        tt().closeDevice();
    }
}
