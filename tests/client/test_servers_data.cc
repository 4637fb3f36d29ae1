// The server list model: rows, roles, the current server and the order of its signals.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "message_capture.h"
#include "xoq_servers_data.h"

namespace {

// The record's fields run address, second address, port, name, location, so the arguments are not
// in field order. The second address stays empty and the location 0.
XoqServerInfo server(const char *name, const char *address, quint16 port = 443)
{
    return XoqServerInfo{address, "", port, name, 0};
}

// Records the model's own signals in the order they come.
struct SignalLog {
    // The lambdas keep a pointer to this log and the connections have no context object that would
    // end them early. The log must therefore stay in place for as long as the model can emit.
    explicit SignalLog(XoqServersData &model)
    {
        QObject::connect(&model, &XoqServersData::currentServerNameChanged,
                         [this](const QString &n) { events << "current:" + n; });
        QObject::connect(&model, &XoqServersData::serverAdded,
                         [this](const XoqServerInfo &s) { events << "added:" + s.name; });
        QObject::connect(&model, &XoqServersData::serversCleared, [this] { events << "cleared"; });
    }
    // One list for all three signals keeps their order relative to one another, which a separate
    // spy for each signal would lose.
    QStringList events;
};

class ServersDataTest : public ::testing::Test {
  protected:
    XoqServersData m_model;
    // Declared after m_model because its initializer connects to the model, which must already be
    // constructed.
    SignalLog m_log{m_model};
};

TEST_F(ServersDataTest, FirstServerBecomesCurrentBeforeItIsAnnounced)
{
    m_model.addServer(server("Auto", ""));
    m_model.addServer(server("USA.East", "10.0.0.2"));
    // The first row is made current before its own "added" signal, so a receiver of that signal
    // already finds a current server. The second row leaves the current one alone.
    EXPECT_EQ(m_log.events, (QStringList{"current:Auto", "added:Auto", "added:USA.East"}));
    EXPECT_EQ(m_model.serverCount(), 2);
    EXPECT_TRUE(m_model.isCurrentServerAuto());
    EXPECT_EQ(m_model.currentServerName(), "Auto");
}

TEST_F(ServersDataTest, RolesGiveNameAndFlag)
{
    // The flag is found from the dot-separated parts of the name, without regard to case. Unknown
    // parts such as "Frankfurt" and empty ones as in "..ukraine.." do no harm, and for
    // "france.germany" the later part gives the flag. With no known part the path is empty.
    const struct {
        const char *name;
        const char *flag;
    } rows[] = {
        {"USA.East", "://country/US.png"},
        {"Germany.Frankfurt", "://country/DE.png"},
        {"france.germany", "://country/DE.png"},
        {"..ukraine..", "://country/UA.png"},
        {"Auto", ""},
        {"", ""},
        {"Atlantis", ""},
    };
    for (const auto &row : rows) {
        // The name doubles as the address, which keeps the records from being equal to one
        // another.
        m_model.addServer(server(row.name, row.name));
    }
    for (int i = 0; i < m_model.rowCount(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const QModelIndex index = m_model.index(i, 0);
        EXPECT_EQ(m_model.data(index, Qt::DisplayRole).toString(), rows[i].name);
        EXPECT_EQ(m_model.data(index, XoqServersData::ImageRole).toString(), rows[i].flag);
        // itemData() has to include the custom image role, which views and proxies reading all
        // roles at once would otherwise miss.
        EXPECT_EQ(m_model.itemData(index).value(XoqServersData::ImageRole).toString(),
                  rows[i].flag);
        EXPECT_FALSE(m_model.data(index, Qt::ToolTipRole).isValid());
    }
    // Row 99 does not exist, so index() gives an invalid index and data() has to answer it with an
    // invalid value.
    EXPECT_FALSE(m_model.data(m_model.index(99, 0)).isValid());
    EXPECT_EQ(m_model.flags(QModelIndex()), Qt::ItemIsEnabled);
    EXPECT_EQ(m_model.flags(m_model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(ServersDataTest, SelectingByName)
{
    m_model.addServer(server("A", "10.0.0.1"));
    m_model.addServer(server("B", "10.0.0.2"));
    // Adding the rows has already logged events; they are dropped so that the following checks see
    // just the selection.
    m_log.events.clear();

    // The explicit QString picks the overload that takes a name; others take a row number or a
    // pointer to a record.
    m_model.setCurrentServer(QString("A"));
    EXPECT_TRUE(m_log.events.isEmpty()) << "the current server again emits nothing";

    m_model.setCurrentServer(QString("B"));
    EXPECT_EQ(m_log.events, QStringList{"current:B"});
    EXPECT_EQ(m_model.currentIndex(), 1);

    MessageCapture messages;
    // An unknown name does not keep "B": the selection is lost, the index becomes -1 and there is
    // no current record.
    m_model.setCurrentServer(QString("Nowhere"));
    EXPECT_TRUE(messages.contains(QtCriticalMsg, "There is no server with name"));
    EXPECT_EQ(m_model.currentIndex(), -1);
    EXPECT_EQ(m_model.currentServer(), nullptr);
    EXPECT_FALSE(m_model.isCurrentServerAuto());
}

TEST_F(ServersDataTest, SelectingByRecordUsesTheEqualityRule)
{
    m_model.addServer(server("First", "10.0.0.1"));
    // Same address and port as "First", so the two rows are equal although their names differ.
    m_model.addServer(server("Twin", "10.0.0.1"));
    m_model.addServer(server("Other", "10.0.0.3"));

    const XoqServerInfo renamed = server("Renamed", "10.0.0.1");
    m_model.setCurrentServer(&renamed);
    EXPECT_EQ(m_model.currentIndex(), 1) << "the last equal row is taken";

    const XoqServerInfo unknown = server("X", "10.9.9.9");
    m_model.setCurrentServer(&unknown);
    EXPECT_EQ(m_model.currentIndex(), -1);

    MessageCapture messages;
    // The cast picks the overload for records, as a bare nullptr would not say which is meant. A
    // null record leads to a debug message, not a crash.
    m_model.setCurrentServer(static_cast<const XoqServerInfo *>(nullptr));
    EXPECT_TRUE(messages.contains(QtDebugMsg, "null"));
}

TEST_F(ServersDataTest, ServiceServerIsAppendedWhenMissing)
{
    m_model.addServer(server("A", "10.0.0.1"));
    m_log.events.clear();

    const XoqServerInfo fromService = server("Service pick", "10.0.0.7", 8443);
    m_model.setCurrentServerFromService(&fromService);
    // Here the row is added first and then made current, the reverse of what happens with the
    // first row of an empty list.
    EXPECT_EQ(m_log.events, (QStringList{"added:Service pick", "current:Service pick"}));
    EXPECT_EQ(m_model.serverCount(), 2);

    m_log.events.clear();
    // Equal to row "A" by address and port. The existing row is selected and the signal carries
    // the row's name, not the name the service sent.
    const XoqServerInfo known = server("A again", "10.0.0.1");
    m_model.setCurrentServerFromService(&known);
    EXPECT_EQ(m_log.events, QStringList{"current:A"});
    EXPECT_EQ(m_model.serverCount(), 2);
}

// A Connect under way before the service had a list that named its server comes by address and
// port alone: it is found in the list, or waits for the next list, and never becomes a row.
TEST_F(ServersDataTest, UnnamedServiceServerIsFoundByAddressOrWaitsForTheList)
{
    // The empty name is what makes this record a special case: one with a name would be appended
    // when missing.
    const XoqServerInfo unnamed = server("", "10.0.0.2", 8443);
    m_model.addServer(server("A", "10.0.0.1"));
    m_model.addServer(server("B", "10.0.0.2", 8443));
    m_log.events.clear();
    m_model.setCurrentServerFromService(&unnamed);
    EXPECT_EQ(m_log.events, QStringList{"current:B"});
    EXPECT_EQ(m_model.serverCount(), 2);
    // The server was found at once, so nothing is left waiting for a later list.
    EXPECT_FALSE(m_model.takeServerFromService());

    // Not in the list yet (a window just started): no row, nothing current changes, and the
    // next list that has it makes it current.
    m_model.clearServerList();
    m_model.addServer(server("A", "10.0.0.1"));
    m_model.setCurrentServerFromService(&unnamed);
    EXPECT_EQ(m_model.serverCount(), 1);
    EXPECT_EQ(m_model.currentServerName(), "A");
    // Asking too early returns false but does not drop the waiting server; the same call succeeds
    // after "B" has been added.
    EXPECT_FALSE(m_model.takeServerFromService());
    m_model.addServer(server("B", "10.0.0.2", 8443));
    EXPECT_TRUE(m_model.takeServerFromService());
    EXPECT_EQ(m_model.currentServerName(), "B");
    EXPECT_FALSE(m_model.takeServerFromService()) << "taken once";

    // The same address on another port is another server.
    m_model.setCurrentServer(0);
    // Port 9443 is not in the list, so this server waits and "A" stays current.
    const XoqServerInfo otherPort = server("", "10.0.0.2", 9443);
    m_model.setCurrentServerFromService(&otherPort);
    EXPECT_EQ(m_model.currentServerName(), "A");
    // A named server from the service supersedes one that waits.
    const XoqServerInfo named = server("B", "10.0.0.2", 8443);
    m_model.setCurrentServerFromService(&named);
    // This row has the address and port of the server that was waiting. It would now be taken if
    // the named server had not replaced it.
    m_model.addServer(server("C", "10.0.0.2", 9443));
    EXPECT_FALSE(m_model.takeServerFromService());
    EXPECT_EQ(m_model.currentServerName(), "B");
}

TEST_F(ServersDataTest, ClearResetsViewsAndCurrentServer)
{
    m_model.addServer(server("A", "10.0.0.1"));
    QSignalSpy reset(&m_model, &QAbstractItemModel::modelReset);
    m_log.events.clear();

    m_model.clearServerList();
    // The current server is given up, with an empty name in the signal, before the clearing is
    // announced, so receivers of "cleared" find no stale selection.
    EXPECT_EQ(m_log.events, (QStringList{"current:", "cleared"}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_EQ(m_model.currentIndex(), -1);
}

TEST_F(ServersDataTest, EditingRows)
{
    m_model.addServer(server("A", "10.0.0.1"));
    const QModelIndex index = m_model.index(0, 0);
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);

    // Writing is accepted for the edit role alone; the refused display write also sends no
    // dataChanged, which is why the count below is 2.
    EXPECT_FALSE(m_model.setData(index, QVariant::fromValue(server("B", "b")), Qt::DisplayRole));
    EXPECT_TRUE(m_model.setData(index, QVariant::fromValue(server("B", "b")), Qt::EditRole));
    EXPECT_EQ(m_model.data(index).toString(), "B");
    // A value of another type is not refused: the call returns true and the row's old record is
    // lost.
    EXPECT_TRUE(m_model.setData(index, QVariant(5), Qt::EditRole));
    EXPECT_EQ(m_model.data(index).toString(), "") << "a value that is no record writes a default";
    EXPECT_EQ(changed.count(), 2);

    // With one row, position 5 lies past the end and is refused. Inserting two rows at 0 makes
    // three.
    EXPECT_FALSE(m_model.insertRows(5, 1));
    EXPECT_TRUE(m_model.insertRows(0, 2));
    EXPECT_EQ(m_model.rowCount(), 3);
    // Two rows from row 2 would reach past the last of three, and the whole request is refused
    // instead of being shortened.
    EXPECT_FALSE(m_model.removeRows(2, 2));
    EXPECT_TRUE(m_model.removeRows(0, 3));
    // The index still says 0 with no rows left, so currentServer() has to check the range and give
    // nullptr.
    EXPECT_EQ(m_model.currentIndex(), 0) << "removing rows leaves the current index alone";
    EXPECT_EQ(m_model.currentServer(), nullptr);
}

} // namespace
