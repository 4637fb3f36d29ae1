#ifndef XOQ_KEY_ACTIVATION_H
#define XOQ_KEY_ACTIVATION_H

// Return, Enter and Space act on the control that has the keyboard focus. The screens' Return
// shortcuts (send the form) are window-wide, so a focused button, link or list claims these keys
// first, in the shortcut-override step that comes before any shortcut.

#include <QObject>

class QEvent;
class QKeyEvent;

namespace KeyActivation {

// Return, Enter (main or keypad) or Space, with no modifier but the keypad's.
bool isActivationKey(const QKeyEvent *a_event);

// For a shortcut-override event of an activation key: accepts it, so the key reaches the
// focused widget instead of a shortcut. True when it did.
bool claimActivationKey(QEvent *a_event);

} // namespace KeyActivation

// Installed on the application: Return and Enter click the focused button, as Space does.
class ReturnClicksButtons : public QObject {
    Q_OBJECT
  public:
    explicit ReturnClicksButtons(QObject *parent = nullptr);

  protected:
    bool eventFilter(QObject *a_watched, QEvent *a_event) override;
};

#endif
