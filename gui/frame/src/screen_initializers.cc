/*
 * Keeps one map for the whole process from a screen's name to the function that sets it up.
 * addErased fills it, and run looks a name up and calls what it finds.
 */
#include "screen_initializers.h"

#include "adaptive_screen.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMap>
#include <QStringList>

namespace {

QMap<QString, ScreenInitializers::Initializer> &registry()
{
    // Built on first use, so a registration made during static initialisation still finds a
    // constructed map.
    static QMap<QString, ScreenInitializers::Initializer> s_registry;
    return s_registry;
}

} // namespace

namespace ScreenInitializers {

void addErased(const QString &a_screenName, Initializer a_initializer)
{
    // A second registration under the same name replaces the first.
    registry().insert(a_screenName, std::move(a_initializer));
}

void run(const QString &a_screenName, AdaptiveWidget *a_screen)
{
    const auto entry = registry().constFind(a_screenName);
    // An unknown name or an empty function is passed over silently.
    if (entry != registry().cend() && entry.value()) {
        entry.value()(a_screen);
    }
}

bool contains(const QString &a_screenName)
{
    return registry().contains(a_screenName);
}

QStringList names()
{
    // Sorted by name, as QMap keeps its keys, not by order of registration.
    return registry().keys();
}

void clear()
{
    registry().clear();
}

} // namespace ScreenInitializers

void logScreenInitialized(const QString &a_name)
{
    qDebug().noquote() << a_name + QStringLiteral(" initialized");
}

void logInitialized(AdaptiveScreen *a_screen)
{
    logScreenInitialized(a_screen->screenName());
}
