#include "screen_initializers_setup.h"

#include "gui_constants.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "screen_initializers.h"
#include "settings_screen.h"

#include <QDebug>

void setUpScreenInitializers()
{
    qDebug() << "Screen ititializers seted up";
    ScreenInitializers::add(ScreenNames::MAIN_LAYOUT, &initMainScreenLayout);
    ScreenInitializers::add(ScreenNames::LOGIN_LAYOUT, &initLoginScreenLayout);
    ScreenInitializers::add(ScreenNames::SETTINGS, &initSettingsScreen);
}
