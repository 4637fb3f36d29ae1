// What a screen reader gets from the program's window: on every screen, each control a user can
// focus or click is in the accessible tree with a name to read out and the role of a control
// (button, link, check box, combo box, edit field, list), so it is announced as something to act
// on; a line edit is named by its label. The walk goes through QAccessible's tree, as a reader
// does, and also fails on a control the tree does not reach.
#include "clickable_label.h"
#include "hang_bound.h"
#include "main_window.h"
#include "program_window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// The roles a reader announces as something to act on.
bool isControlRole(QAccessible::Role a_role)
{
    static const QSet<QAccessible::Role> roles{
        QAccessible::PushButton, QAccessible::CheckBox,  QAccessible::RadioButton,
        QAccessible::Link,       QAccessible::ComboBox,  QAccessible::EditableText,
        QAccessible::List,       QAccessible::ListItem,  QAccessible::PageTab,
        QAccessible::ButtonMenu, QAccessible::ScrollBar, QAccessible::Slider,
        QAccessible::SpinBox,    QAccessible::ToolBar,   QAccessible::ButtonDropDown};
    return roles.contains(a_role);
}

// A scrolling page (terms, privacy) takes the focus so keys scroll it; a reader reads it as a
// pane of text.
bool isReadableRole(const QWidget *a_widget, QAccessible::Role a_role)
{
    if (qobject_cast<const QAbstractScrollArea *>(a_widget) &&
        (a_role == QAccessible::Client || a_role == QAccessible::Pane ||
         a_role == QAccessible::Document)) {
        return true;
    }
    return isControlRole(a_role);
}

bool actsOnInput(const QWidget *a_widget)
{
    return (a_widget->focusPolicy() & Qt::TabFocus) ||
           qobject_cast<const QAbstractButton *>(a_widget) ||
           qobject_cast<const QComboBox *>(a_widget) || a_widget->inherits("ClickableLabel");
}

QString pathOf(const QWidget *a_widget)
{
    QStringList names;
    for (const QWidget *w = a_widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            names.prepend(w->objectName());
        }
    }
    return names.join('/') + " (" + a_widget->metaObject()->className() + ")";
}

// Every visible widget the tree reaches, and the faults of those that act on input.
void walk(QAccessibleInterface *a_node, QSet<const QWidget *> &a_reached, QStringList &a_faults)
{
    for (int i = 0; i < a_node->childCount(); ++i) {
        QAccessibleInterface *child = a_node->child(i);
        if (!child) {
            continue;
        }
        auto *widget = qobject_cast<QWidget *>(child->object());
        if (widget && !widget->isVisible()) {
            continue;
        }
        if (widget && !a_reached.contains(widget)) {
            a_reached.insert(widget);
            if (actsOnInput(widget)) {
                if (child->text(QAccessible::Name).trimmed().isEmpty()) {
                    a_faults.append(pathOf(widget) + ": no name");
                }
                if (!isReadableRole(widget, child->role())) {
                    a_faults.append(
                        pathOf(widget) +
                        QString(": role %1 is no control's").arg(static_cast<int>(child->role())));
                }
            }
        }
        walk(child, a_reached, a_faults);
    }
}

class Accessibility : public StyledProgramWindow {
  protected:
    // The faults of the window as it is now shown, the controls the tree misses among them.
    QStringList faults()
    {
        QSet<const QWidget *> reached;
        QStringList found;
        walk(QAccessible::queryAccessibleInterface(m_window), reached, found);
        for (const QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (widget->isVisible() && actsOnInput(widget) && !reached.contains(widget)) {
                found.append(pathOf(widget) + ": not in the accessible tree");
            }
        }
        return found;
    }
};

} // namespace

TEST_F(Accessibility, EveryControlOfEveryScreenHasANameAndARole)
{
    struct Case {
        const char *screen;
        void (MainWindow::*activate)();
    };
    const Case cases[] = {
        {"start", &MainWindow::activateStartScreen},
        {"sign-in", &MainWindow::activateSignInScreen},
        {"sign-up", &MainWindow::activateSignUpScreen},
        {"password recovery", &MainWindow::activatePasswordRecoveryScreen},
        {"dashboard", &MainWindow::activateMainScreen},
        {"settings", &MainWindow::activateSettingsScreen},
        {"bug report", &MainWindow::activateBugReportScreen},
        {"FAQ", &MainWindow::activateFAQScreen},
        {"terms of use", &MainWindow::activateTermsOfUseScreen},
        {"privacy policy", &MainWindow::activatePrivacyPolicyScreen},
    };
    for (const Case &c : cases) {
        show(c.activate);
        const QStringList found = faults();
        EXPECT_TRUE(found.isEmpty()) << c.screen << ":\n  " << found.join("\n  ").toStdString();
    }
}

TEST_F(Accessibility, BugReportResultScreensAreReadable)
{
    m_window->activateBugReportLoadingScreen();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    QStringList found = faults();
    EXPECT_TRUE(found.isEmpty()) << "loading:\n  " << found.join("\n  ").toStdString();
    m_window->activateBugReportResultScreen();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    found = faults();
    EXPECT_TRUE(found.isEmpty()) << "result:\n  " << found.join("\n  ").toStdString();
}

// A reader follows a link by its press action, as a click would.
TEST_F(Accessibility, ReaderPressesALink)
{
    show(&MainWindow::activateSignInScreen);
    ClickableLabel *link = nullptr;
    for (auto *label : m_window->findChildren<ClickableLabel *>("lblSignUp")) {
        link = label->isVisible() ? label : link;
    }
    ASSERT_NE(link, nullptr);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->actionInterface(), nullptr);
    EXPECT_EQ(node->role(), QAccessible::Link);
    EXPECT_EQ(node->text(QAccessible::Name), link->text().trimmed());
    QSignalSpy clicked(link, &ClickableLabel::clicked);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}
