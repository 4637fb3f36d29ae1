#ifndef XOQ_ANIMATED_LINE_EDIT_H
#define XOQ_ANIMATED_LINE_EDIT_H

// A line edit with a floating label: over an empty, unfocused field the label sits where the
// text would be, in the field's font size; on focus, or while the field holds text, it rises to
// the top in the size of the sheet's "::label" rule. Its colour follows the focus. Two parallel
// groups of a state machine (text: raised/lowered, focus: focused/unfocused) drive 200 ms
// animations of the label's position, font size and colour.

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QStateMachine>

class QState;

class AnimatedLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor)
    Q_PROPERTY(int labelFontSize READ labelFontSize WRITE setLabelFontSize)

  public:
    // Object name of the floating label, which its own font-size rule addresses.
    static const QString LABEL_NAME;

    explicit AnimatedLineEdit(QWidget *parent = nullptr);

    // Hides QObject's: the label's colours and sizes are read from the sheet under the new name.
    void setObjectName(const QString &name);

    void setLabelColor(const QColor &color);
    QColor labelColor() const;
    // The label's font size in pixels.
    void setLabelFontSize(int size);
    int labelFontSize() const;
    void setLabelText(const QString &text);

    QLabel *label();
    QState *raisedState() const;
    QState *loweredState() const;
    QState *focusedState() const;
    QState *unfocusedState() const;

  signals:
    void focusOut();
    void focusOutEmpty();
    void focusOutFilled();
    void focusIn();

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void setUpAnimations();
    void placeLoweredLabel();
    void startMachine();
    void readStyles();
    void readFontSize(const QString &block, QState *state);

    QLabel m_label;
    QStateMachine m_machine;
    QState *m_both;       // not owned: a state of m_machine
    QState *m_textGroup;  // not owned: a state of m_machine
    QState *m_raised;     // not owned: a state of m_machine
    QState *m_lowered;    // not owned: a state of m_machine
    QState *m_focusGroup; // not owned: a state of m_machine
    QState *m_focused;    // not owned: a state of m_machine
    QState *m_unfocused;  // not owned: a state of m_machine
    QColor m_labelColor;
    int m_labelFontSize = 0;
};

#endif
