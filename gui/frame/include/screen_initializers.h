#ifndef XOQ_SCREEN_INITIALIZERS_H
#define XOQ_SCREEN_INITIALIZERS_H

// The process-wide registry of screen initialisers: plain functions, keyed by screen name, that
// wire a newly built screen to the rest of the program. Screens never look the controller up
// themselves; an empty registry leaves every screen unwired, which is how unit tests build them.

#include <QString>
#include <functional>

class AdaptiveScreen;
class AdaptiveWidget;

namespace ScreenInitializers {

using Initializer = std::function<void(AdaptiveWidget *)>;

// Stores an initialiser typed for its own screen class; a second entry under the same name
// replaces the first.
void addErased(const QString &a_screenName, Initializer a_initializer);

template <class T> void add(const QString &a_screenName, void (*a_initializer)(T *))
{
    Initializer erased;
    if (a_initializer) {
        erased = [a_initializer](AdaptiveWidget *a_screen) {
            a_initializer(static_cast<T *>(a_screen));
        };
    }
    addErased(a_screenName, std::move(erased));
}

// Calls the entry of exactly that name with the screen; no entry or an empty one does nothing.
void run(const QString &a_screenName, AdaptiveWidget *a_screen);
bool contains(const QString &a_screenName);
// The names registered, in key order.
QStringList names();
// Empties the registry (tests start each case from nothing).
void clear();

} // namespace ScreenInitializers

// Debug lines "<name> initialized" in the category "default".
void logScreenInitialized(const QString &a_name);
void logInitialized(AdaptiveScreen *a_screen);

#endif
