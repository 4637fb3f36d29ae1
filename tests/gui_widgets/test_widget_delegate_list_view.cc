// Lists whose rows are widgets: one row widget per model row, kept in step with the model, and a
// click on a row reports the row it stands on now. The server list of the client core is the
// model users meet, so it is the fixture where rows come and go.
#include "widget_delegate_list_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include "combo_box_list_view.h"
#include "custom_button_delegate.h"
#include "custom_placement_button.h"
#include "xoq_servers_data.h"

namespace {

// Puts ComboBoxListView in front of a model, either the server list of XoqServersData or a small
// QStandardItemModel, and checks the row widgets it keeps. The fixtures fill a model and attach it
// in SetUp, so their tests start with rows in place and then change the model or the view.
// rowWidget fetches a row's widget, and reportedRows clicks the buttons to read back itemSelected.
// Widgets the view drops are deleted later, not at once, so tests that expect them gone flush the
// DeferredDelete events first. LogCapture takes over Qt's message handler where a message matters.
XoqServerInfo server(const QString &name, const QString &address)
{
    XoqServerInfo info;
    info.name = name;
    info.address = address;
    info.port = 443;
    return info;
}

// Null when the row has no widget or one of another class, since qobject_cast gives null for both;
// check it before use.
CustomButtonDelegate *rowWidget(const QListView &view, int row)
{
    return qobject_cast<CustomButtonDelegate *>(view.indexWidget(view.model()->index(row, 0)));
}

// The row each row widget reports when its button is clicked, in row order.
QList<int> reportedRows(ComboBoxListView &view)
{
    QSignalSpy chosen(&view, &CustomComboBoxListView::itemSelected);
    QList<int> rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        CustomButtonDelegate *widget = rowWidget(view, row);
        if (!widget) {
            // A missing widget still takes a place in the list, so later entries stay at their own
            // row number.
            rows << -1;
            continue;
        }
        widget->button()->click();
        // Taking the signal off the spy empties it for the next click, so a row whose click emits
        // nothing gives -1 instead of repeating the row before.
        rows << (chosen.isEmpty() ? -1 : chosen.takeFirst().at(0).toInt());
    }
    return rows;
}

class ServerList : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (const char *name : {"Auto", "DE.Frankfurt", "NL.Amsterdam"}) {
            // The counter runs on through the whole test: the three rows here get .1 to .3, and
            // servers added later with it continue at .4, so no host number repeats.
            m_servers.addServer(server(name, QStringLiteral("198.18.0.%1").arg(++m_hosts)));
        }
        // The rows exist before the model is attached, so their widgets have to come from setModel
        // and not from a row insertion.
        m_view.setModel(&m_servers);
        m_view.resize(200, 300);
        m_view.show();
    }

    // Dereferences the row widget unchecked; callers assert that it exists first.
    QString buttonText(int row) const { return rowWidget(m_view, row)->button()->text(); }

    // Declared before the view and so destroyed after it: the view never outlives its model.
    XoqServersData m_servers;
    ComboBoxListView m_view;
    int m_hosts = 0;
};

TEST_F(ServerList, EveryRowHasAWidgetWithItsName)
{
    ASSERT_EQ(m_servers.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(rowWidget(m_view, row), nullptr);
        EXPECT_EQ(buttonText(row), m_servers.servers()[row].name);
        EXPECT_EQ(rowWidget(m_view, row)->objectName(), "frmCustomButtonDelegate");
        EXPECT_EQ(rowWidget(m_view, row)->button()->objectName(), "btnCustomButton");
    }
    EXPECT_EQ(reportedRows(m_view), QList<int>({0, 1, 2}));
}

// The rows go from Auto, DE, NL to Auto, FR, DE, NL, then SE, Auto, FR, DE, NL, and removing row 2
// leaves SE, Auto, DE, NL. Auto has moved from 0 to 1, while DE and NL end on 2 and 3 after
// shifting both ways.
TEST_F(ServerList, RowsInsertedAndRemovedStillReportTheRightServer)
{
    // A server appears in the middle, another one at the top, and one goes away.
    ASSERT_TRUE(m_servers.insertRows(1, 1));
    // The row is inserted empty and named only now, so its widget has to pick up the text from a
    // data change.
    ASSERT_TRUE(m_servers.setData(m_servers.index(1, 0),
                                  QVariant::fromValue(server("FR.Paris", "198.18.1.1"))));
    ASSERT_TRUE(m_servers.insertRows(0, 1));
    ASSERT_TRUE(m_servers.setData(m_servers.index(0, 0),
                                  QVariant::fromValue(server("SE.Stockholm", "198.18.1.2"))));
    ASSERT_TRUE(m_servers.removeRows(2, 1)); // Auto's neighbour "FR.Paris"
    // No event loop runs in the test, so widgets handed to deleteLater would linger without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList expected = {"SE.Stockholm", "Auto", "DE.Frankfurt", "NL.Amsterdam"};
    ASSERT_EQ(m_servers.rowCount(), expected.size());
    QSignalSpy chosen(&m_view, &CustomComboBoxListView::itemSelected);
    for (int row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_NE(rowWidget(m_view, row), nullptr);
        EXPECT_EQ(buttonText(row), expected[row]);
        rowWidget(m_view, row)->button()->click();
        // Exactly one signal per click: a button connected twice would show up here as 2.
        ASSERT_EQ(chosen.count(), 1);
        const int reported = chosen.takeFirst().at(0).toInt();
        // Looks the server up by the reported row, as a receiver would. A stale 0 from Auto's
        // widget would find SE.Stockholm.
        EXPECT_EQ(m_servers.servers()[reported].name, expected[row]);
    }
}

TEST_F(ServerList, ResetRebuildsTheRowsAndTheirSelection)
{
    // QPointer turns null when its object is destroyed, which makes the deletion observable
    // without touching freed memory.
    QPointer<CustomButtonDelegate> old = rowWidget(m_view, 0);
    m_servers.clearServerList();
    for (const char *name : {"US.Dallas", "JP.Tokyo"}) {
        m_servers.addServer(server(name, QStringLiteral("198.18.2.%1").arg(++m_hosts)));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old) << "the widgets of the rows before the reset are gone";
    ASSERT_NE(rowWidget(m_view, 1), nullptr);
    EXPECT_EQ(buttonText(1), "JP.Tokyo");
    EXPECT_EQ(reportedRows(m_view), QList<int>({0, 1}));

    // Making row 1 current also selects it, and the "selected" property must reach both the row
    // widget and the button inside it.
    m_view.setCurrentIndex(m_servers.index(1, 0));
    EXPECT_FALSE(rowWidget(m_view, 0)->property("selected").toBool());
    EXPECT_TRUE(rowWidget(m_view, 1)->property("selected").toBool());
    EXPECT_TRUE(rowWidget(m_view, 1)->button()->property("selected").toBool());

    // A new model: fresh widgets whose "selected" follows the selection model from the start.
    XoqServersData other;
    other.addServer(server("CH.Zurich", "198.18.3.1"));
    m_view.setModel(&other);
    m_view.setCurrentIndex(other.index(0, 0));
    // Row 1 was selected in this model and row 0 in the other one. Neither may carry over, because
    // setModel gives the view a new selection model. Switching back also detaches the view from
    // the local model before that goes out of scope.
    m_view.setModel(&m_servers);
    ASSERT_NE(rowWidget(m_view, 0), nullptr);
    EXPECT_EQ(buttonText(0), "US.Dallas");
    EXPECT_FALSE(rowWidget(m_view, 0)->property("selected").toBool());
}

TEST_F(ServerList, FactoryRemovedAndSetAgain)
{
    QPointer<CustomButtonDelegate> old = rowWidget(m_view, 2);
    m_view.setWidgetDelegateFactory(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(m_view.indexWidget(m_servers.index(2, 0)), nullptr);
    // Setting a factory builds widgets for the rows already there; the model sends no signal in
    // between.
    m_view.setWidgetDelegateFactory(&CustomButtonDelegate::create);
    ASSERT_NE(rowWidget(m_view, 2), nullptr);
    EXPECT_EQ(buttonText(2), "NL.Amsterdam");
}

// A server name is the provider's text: the row shows markup in it as written, and loads
// nothing it names.
TEST_F(ServerList, NamesWithMarkupStayPlain)
{
    const QString name = "<img src=\"file:///etc/hostname\"><b>FR.Paris</b>";
    // Keeps the test meaningful: a QLabel left on automatic format would take this name for rich
    // text.
    ASSERT_TRUE(Qt::mightBeRichText(name));
    m_servers.addServer(server(name, "198.18.4.1"));
    CustomButtonDelegate *row = rowWidget(m_view, 3);
    ASSERT_NE(row, nullptr);
    auto *text = row->button()->findChild<QLabel *>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), name);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // Written out, the markup needs more room than the bold name alone would.
    EXPECT_GT(text->sizeHint().width(), text->fontMetrics().horizontalAdvance("FR.Paris") * 2);
}

TEST_F(ServerList, RowTakesItsWidgetsSize)
{
    CustomButtonDelegate *widget = rowWidget(m_view, 1);
    // The hint must follow the widget's current size, so a size set by hand has to come back
    // unchanged.
    widget->resize(180, 44);
    QStyleOptionViewItem option;
    option.widget = &m_view;
    EXPECT_EQ(m_view.widgetItemDelegate()->sizeHint(option, m_servers.index(1, 0)), QSize(180, 44));
}

// Messages logged while the guard lives.
class LogCapture {
  public:
    // The handler is a plain function pointer without an object, so the lines are static and
    // shared by all captures. Each new capture clears them first.
    LogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList s_lines;

  private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        // Nothing is passed on to the previous handler, so captured messages are not printed.
        s_lines << text;
    }
    QtMessageHandler m_previous;
};
QStringList LogCapture::s_lines;

// One call on a model of the given number of rows: the range asked for, how many rows then have a
// widget, and whether the backwards-range message is expected.
struct RangeCase {
    int rows;
    int start;
    int end;
    int widgets;
    bool complaint;
};

// With 5 rows, 2 to -1 means rows 2, 3 and 4, hence 3 widgets, and 0 to 99 is cut to 0 to 4, hence
// 5. With no rows the last row is itself -1, below the start 0, yet that must not count as
// backwards.
TEST(WidgetDelegateRange, CreateIndexDelegates)
{
    /* clang-format off */
    const RangeCase cases[] = {
        {5, 3, 1,  0, true},   // backwards
        {5, 0, 99, 5, false},  // past the end stops at the last row
        {5, 2, -1, 3, false},  // -1 is the last row
        {0, 0, -1, 0, false},  // nothing to do, nothing to say
    };
    /* clang-format on */
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.start);
        QStandardItemModel model(c.rows, 1);
        ComboBoxListView view;
        view.setModel(&model);
        // Only the rows asked for get widgets again.
        for (int row = 0; row < c.rows; ++row) {
            // setModel has already given each row a widget; without dropping them the count would
            // be 5 whatever the range.
            view.setIndexWidget(model.index(row, 0), nullptr);
        }
        LogCapture log;
        LogCapture::s_lines.clear();
        view.createIndexDelegates(c.start, c.end);
        int made = 0;
        for (int row = 0; row < c.rows; ++row) {
            made += view.indexWidget(model.index(row, 0)) != nullptr;
        }
        EXPECT_EQ(made, c.widgets);
        // Searches the joined text, so the message may stand inside a longer line.
        const bool complained = LogCapture::s_lines.join('\n').contains(
            "createIndexDelegates() wrong parameters: a_start > a_end");
        EXPECT_EQ(complained, c.complaint);
    }
}

class ImageRoles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_flag = m_dir.filePath("flag.png");
        QImage flag(16, 12, QImage::Format_RGB32);
        flag.fill(Qt::red);
        // Without the file on disk the checks that no image shows would pass for the wrong reason.
        ASSERT_TRUE(flag.save(m_flag));
        auto *item = new QStandardItem("DE.Frankfurt");
        // The model holds the path of the picture, not a pixmap, so the row has to load it.
        item->setData(m_flag, Qt::DecorationRole);
        m_model.appendRow(item);
        m_view.setModel(&m_model);
    }

    bool showsImage() const
    {
        const QLabel *image = rowWidget(m_view, 0)->button()->imageLabel();
        return !image->pixmap(Qt::ReturnByValue).isNull();
    }

    QTemporaryDir m_dir;
    QString m_flag;
    QStandardItemModel m_model;
    ComboBoxListView m_view;
};

TEST_F(ImageRoles, PicturesReachTheRowsOnlyWhenAskedFor)
{
    EXPECT_FALSE(showsImage());
    m_model.item(0)->setData(m_flag, Qt::DecorationRole); // a change of role 1 alone
    EXPECT_FALSE(showsImage());
    // Switching on reads the pictures of rows already shown, with no change in the model.
    m_view.setUsingImageFromModel(true);
    EXPECT_TRUE(showsImage());
    EXPECT_TRUE(rowWidget(m_view, 0)->button()->imageLabel()->hasScaledContents());
    m_view.setUsingImageFromModel(false);
    EXPECT_TRUE(showsImage()) << "switching off takes no picture away";
}

TEST_F(ImageRoles, DisplayRoleChangeUpdatesTheText)
{
    m_model.item(0)->setText("NL.Amsterdam");
    EXPECT_EQ(rowWidget(m_view, 0)->button()->text(), "NL.Amsterdam");
    EXPECT_FALSE(showsImage());
}

TEST(CustomButtonDelegateRoles, UnknownRoleIsReportedAndIgnored)
{
    CustomButtonDelegate delegate;
    delegate.setData(QStringLiteral("Auto"), Qt::DisplayRole);
    // Installed after the text is set, so only the tooltip call can have logged. This check needs
    // a whole line equal to "Wrong role", not just a part of one.
    LogCapture log;
    delegate.setData(QStringLiteral("tip"), Qt::ToolTipRole);
    EXPECT_TRUE(LogCapture::s_lines.contains("Wrong role"));
    EXPECT_EQ(delegate.button()->text(), "Auto");
}

} // namespace
