#ifndef XOQ_TESTNODE_FAULTS_H
#define XOQ_TESTNODE_FAULTS_H

#include <QHash>
#include <QString>

namespace testnode {

// A way to misbehave on one route, so that each error path of a client can be driven.
//   silent        read the request, never answer (the connection stays open)
//   close         close the connection without an answer
//   slow:MS       answer normally after MS milliseconds
//   status:CODE   answer with that HTTP status and a short text
//   empty         status 200 with an empty body
//   garbage       status 200 with bytes that are neither JSON, base64 nor a ciphertext
//   json:TEXT     status 200 with TEXT as the body, as it stands
//   plain:TEXT    encrypted routes: TEXT encrypted with the session key instead of the answer
//   wrong-key     encrypted routes: the normal answer encrypted with an unrelated key
//   bob-size:N    key exchange: a Bob message of N bytes instead of 2048
struct Fault {
    enum class Kind {
        None,
        Silent,
        Close,
        Slow,
        Status,
        Empty,
        Garbage,
        Json,
        Plain,
        WrongKey,
        BobSize
    };
    Kind kind = Kind::None;
    int number = 0;
    QString text;

    // "kind" or "kind:argument" as listed above; None with ok false for anything else.
    static Fault parse(const QString &text, bool *ok);
};

// Route names the faults are keyed by.
namespace route {
inline const QString kEncInit = QStringLiteral("enc_init");
inline const QString kLogin = QStringLiteral("login");
inline const QString kLogout = QStringLiteral("logout");
inline const QString kTx = QStringLiteral("tx");
inline const QString kBugReport = QStringLiteral("bugreport");
inline const QString kStreamCtl = QStringLiteral("stream_ctl");
inline const QString kNews = QStringLiteral("news");
inline const QString kNodeList = QStringLiteral("nodelist");
inline const QString kPing = QStringLiteral("ping");
inline const QString kSignUp = QStringLiteral("signup");
inline const QString kReset = QStringLiteral("reset");
inline const QString kStream = QStringLiteral("stream"); // the node's raw stream POST
} // namespace route

// The faults in force, one per route at most.
class FaultTable {
  public:
    void set(const QString &routeName, const Fault &fault) { m_faults.insert(routeName, fault); }
    void clear(const QString &routeName) { m_faults.remove(routeName); }
    void clearAll() { m_faults.clear(); }
    Fault get(const QString &routeName) const { return m_faults.value(routeName); }

    // "route=kind[:argument]"; false for an unknown route or fault.
    [[nodiscard]] bool add(const QString &text);

  private:
    QHash<QString, Fault> m_faults;
};

} // namespace testnode

#endif
