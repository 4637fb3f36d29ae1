/*
 * Fills the registry that ties screen names to the functions wiring those screens to the rest of
 * the program. The wiring happens while a screen is being built, so this has to run before the
 * first one is created, as MainWindow::create does. The keys are the same constants from which the
 * screen classes take their SCREEN_NAME.
 */
#include "screen_initializers_setup.h"

#include "bug_report_loading_screen.h"
#include "bug_report_result_screen.h"
#include "bug_report_screen_base.h"
#include "faq_screen.h"
#include "gui_constants.h"
#include "login_navigation_panel.h"
#include "login_screen_layout.h"
#include "main_screen.h"
#include "main_screen_layout.h"
#include "navigation_panel_back_base.h"
#include "navigation_panel_main.h"
#include "password_recovery_screen.h"
#include "popup_screen_base.h"
#include "privacy_policy_screen.h"
#include "screen_with_custom_popups_abstract.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "start_screen.h"
#include "terms_of_use_screen.h"
#include "screen_initializers.h"
#include "settings_screen.h"

#include <QDebug>

// A name must be paired with the function for the class that carries it, as the function takes a
// pointer to that class. A new screen that needs wiring needs a line here.
void setUpScreenInitializers()
{
    qDebug() << "Screen ititializers seted up";
    ScreenInitializers::add(ScreenNames::START, &initStartScreen);
    ScreenInitializers::add(ScreenNames::SIGN_IN, &initSignInScreen);
    ScreenInitializers::add(ScreenNames::SIGN_UP, &initSignUpScreen);
    ScreenInitializers::add(ScreenNames::PASSWORD_RECOVERY, &initPasswordRecoveryScreen);
    ScreenInitializers::add(ScreenNames::BUG_REPORT_WITHOUT_EMAIL,
                            &initBugReportWithoutEmailScreen);
    ScreenInitializers::add(ScreenNames::BUG_REPORT_WITH_EMAIL, &initBugReportWithEmailScreen);
    ScreenInitializers::add(ScreenNames::BUG_REPORT_LOADING, &initBugReportLoadingScreen);
    ScreenInitializers::add(ScreenNames::BUG_REPORT_RESULT, &initBugReportResultScreen);
    ScreenInitializers::add(ScreenNames::TERMS_OF_USE, &initTermsOfUseScreen);
    ScreenInitializers::add(ScreenNames::PRIVACY_POLICY, &initPrivacyPolicyScreen);
    ScreenInitializers::add(ScreenNames::FAQ, &initFAQScreen);
    ScreenInitializers::add(ScreenNames::MAIN_LAYOUT, &initMainScreenLayout);
    ScreenInitializers::add(ScreenNames::MAIN, &initMainScreen);
    // NavigationPanel has no line of its own in this function: it derives from
    // NavigationPanelMain, which this entry wires.
    ScreenInitializers::add(ScreenNames::NAVIGATION_PANEL_MAIN, &initNavigationPanelMain);
    ScreenInitializers::add(ScreenNames::NAVIGATION_PANEL_BACK_BASE, &initNavigationPanelBackBase);
    // The next two names belong to base classes whose constructors call initScreen for themselves,
    // so a derived screen gets the popup links in addition to its own.
    ScreenInitializers::add(ScreenNames::SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT,
                            &initScreenWithCustomPopupsAbstract);
    ScreenInitializers::add(ScreenNames::SCREEN_WITH_SCREEN_POPUPS_ABSTRACT,
                            &initScreenWithScreenPopupsAbstract);
    ScreenInitializers::add(ScreenNames::COMBO_BOX_POPUP, &initComboBoxPopupScreen);
    ScreenInitializers::add(ScreenNames::LOGIN_NAVIGATION_PANEL, &initLoginNavigationPanel);
    ScreenInitializers::add(ScreenNames::LOGIN_LAYOUT, &initLoginScreenLayout);
    ScreenInitializers::add(ScreenNames::SETTINGS, &initSettingsScreen);
}
