#ifndef XOQ_TESTS_SERVICE_CMD_FIXTURE_H
#define XOQ_TESTS_SERVICE_CMD_FIXTURE_H
// The service's fourteen command objects behind one controller, registered in the service
// object's order, with spies on everything they emit and send.

#include "log_capture.h"
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_shared.h"
#include "xoq_state_machine.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>

#include <memory>
#include <vector>

// A stand-in for a windowed program's connection: only its address matters.
inline XoqCmdOrigin fakeOrigin(int n)
{
    static QObject origins[4];
    return &origins[n];
}

class ServiceCommands : public ::testing::Test {
  protected:
    ServiceCommands()
    {
        for (XoqCmdServiceAbstract *cmd : commands()) {
            m_controller.addNewHandler(cmd);
            spyOnOwnSignals(cmd);
        }
    }

    std::vector<XoqCmdServiceAbstract *> commands()
    {
        return {&m_states,  &m_connect,  &m_auth,       &m_userData, &m_bugReport,
                &m_signUp,  &m_lastConn, &m_tunTap,     &m_ping,     &m_stats,
                &m_servers, &m_news,     &m_serverData, &m_android};
    }

    // A request as the windowed program sends it; payload is JSON text, so that any type can
    // stand in a member. member: "params", or "result" as one sender does.
    void request(const char *command, const char *payload = nullptr,
                 XoqCmdOrigin origin = fakeOrigin(0), const char *member = "params")
    {
        QByteArray text = QByteArray("{\"command\": \"") + command + "\"";
        if (payload) {
            text += QByteArray(", \"") + member + "\": " + payload;
        }
        text += "}";
        ASSERT_FALSE(QJsonDocument::fromJson(text).isNull()) << text.constData();
        m_controller.handleCmd(text, origin);
    }

    // Every signal a command object emitted since the last call, as "class::signal(args)" with
    // the arguments as text, in the order emitted across objects.
    QStringList emitted()
    {
        QStringList out;
        for (auto &spy : m_spies) {
            for (const QList<QVariant> &args : *spy.spy) {
                QStringList texts;
                for (const QVariant &a : args) {
                    texts << a.toString();
                }
                out << spy.name + "(" + texts.join(",") + ")";
            }
            spy.spy->clear();
        }
        return out;
    }

    // The payload under "result" of each message sent to all connections.
    QList<QJsonObject> broadcast()
    {
        QList<QJsonObject> out;
        for (const QList<QVariant> &args : m_sent) {
            out << QJsonDocument::fromJson(args.at(0).toByteArray()).object();
        }
        m_sent.clear();
        return out;
    }

    // The machine of this test, for the states command to take as the process-wide one.
    XoqStateMachine m_machine;
    XoqSharedScope<XoqStateMachine> m_machineScope{&m_machine};
    XoqJsonCmdController m_controller;
    XoqServiceCommands::XoqCmdStates m_states;
    XoqServiceCommands::XoqCmdConnect m_connect;
    XoqServiceCommands::XoqCmdAuth m_auth;
    XoqServiceCommands::XoqCmdUserData m_userData;
    XoqServiceCommands::XoqCmdSendBugReport m_bugReport;
    XoqServiceCommands::XoqCmdSignUp m_signUp;
    XoqServiceCommands::XoqCmdLastConnectionData m_lastConn;
    XoqServiceCommands::XoqCmdTunTap m_tunTap;
    XoqServiceCommands::XoqCmdPingServer m_ping;
    XoqServiceCommands::XoqCmdStats m_stats;
    XoqServiceCommands::XoqCmdServersList m_servers;
    XoqServiceCommands::XoqCmdNews m_news;
    XoqServiceCommands::XoqCmdServerData m_serverData;
    XoqServiceCommands::XoqCmdAndroidTunnel m_android;
    QSignalSpy m_sent{&m_controller, &XoqJsonCmdController::sendXoqCmd};
    QSignalSpy m_sentTo{&m_controller, &XoqJsonCmdController::sendXoqCmdTo};

  private:
    struct NamedSpy {
        QString name;
        std::unique_ptr<QSignalSpy> spy;
    };

    void spyOnOwnSignals(XoqCmdServiceAbstract *cmd)
    {
        const QMetaObject *meta = cmd->metaObject();
        for (int i = XoqCmdServiceAbstract::staticMetaObject.methodCount(); i < meta->methodCount();
             ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal) {
                // The class as the tables name it, without its namespace.
                const QString owner = QString(meta->className()).section("::", -1);
                m_spies.push_back({owner + "::" + m.name(), std::make_unique<QSignalSpy>(cmd, m)});
            }
        }
    }

    std::vector<NamedSpy> m_spies;
};

// The result payload of a message as the command objects write it.
inline QJsonObject resultOf(const QByteArray &message)
{
    return QJsonDocument::fromJson(message).object().value("result").toObject();
}

#endif
