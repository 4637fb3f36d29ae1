#ifndef XOQ_INDICATOR_H
#define XOQ_INDICATOR_H
// One of the three indicators that follow a connection (session, stream, tunnel) with its state,
// and the texts both programs exchange for them.

#include <QMap>
#include <QObject>
#include <QString>

class XoqIndicator : public QObject {
    Q_OBJECT
  public:
    enum class Type { Session = 0, Stream = 1, Tunnel = 2 };
    Q_ENUM(Type)

    enum State : int {
        False = 0,       // not authorised / closed / destroyed
        FalseToTrue = 1, // authorising / opening / creating
        True = 2,        // authorised / opened / created
        TrueToFalse = 3, // unauthorising / closing / destroying
    };
    Q_ENUM(State)

    // Leaves type and state for the creator to set.
    explicit XoqIndicator(QObject *parent = nullptr);
    XoqIndicator(Type type, State state, QObject *parent = nullptr);

    // The type's text. Throws a character-string exception for a value outside the enumeration.
    QString typeToString() const;
    // The state's text; empty for a value outside the enumeration.
    QString stateToString() const;
    static QString stateToString(State state);
    // The state of a text; False for any text that names none (the comparison keeps case).
    static State stateFromString(const QString &text);

    Type type = Type::Session;
    State state = False;
};

// State to text of every indicator state; built once, never changes.
const QMap<XoqIndicator::State, QString> &xoqIndicatorStateNames();

#endif
