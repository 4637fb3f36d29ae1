#ifndef XOQ_GUI_CONSTANTS_H
#define XOQ_GUI_CONSTANTS_H

// Texts the windowed program names things by: the dynamic properties that code sets and the
// style sheet tests, the screen names that key the sub-screen maps and the initialiser registry,
// and the account texts. Compare them by value; renaming one silently drops the sheet's rules or
// a screen's wiring.

#include <QString>

namespace WidgetProperties {
inline const QString TEXT = QStringLiteral("text");
inline const QString ACTIVE = QStringLiteral("active");
inline const QString WRONG = QStringLiteral("wrong");
inline const QString ENABLED = QStringLiteral("enabled");
inline const QString HOVER = QStringLiteral("hover");
inline const QString CHECKED = QStringLiteral("checked");
inline const QString VISIBLE = QStringLiteral("visible");
inline const QString SELECTED = QStringLiteral("selected");
// Set by a widget whose background is dark, for what it holds; the focus ring then draws light.
inline const QString DARK_SURFACE = QStringLiteral("darkSurface");
inline const QString ON_DARK = QStringLiteral("onDark");
} // namespace WidgetProperties

// The sign-up screen's status line when it returns to normal: the form's own text, so that it is
// translated where the form's is.
inline const char *const TEXT_CREATE_ACCOUNT = QT_TRANSLATE_NOOP("SignUpScreen", "create account");

// Where the password-reset request goes: always TLS, on the product site's host of the build.
extern const QString URL_RESET_PASSWORD;

// The screen names, one per screen class (its SCREEN_NAME). They do not follow one pattern, so
// every class takes its name from here and never derives it from its class name.
namespace ScreenNames {
inline const QString FULL_SCREEN = QStringLiteral("FullScreen");
inline const QString START = QStringLiteral("Start");
inline const QString LOGIN_LAYOUT = QStringLiteral("LoginLayout");
inline const QString SIGN_IN = QStringLiteral("SignIn");
inline const QString SIGN_UP = QStringLiteral("SignUp");
inline const QString PASSWORD_RECOVERY = QStringLiteral("PasswordRecovery");
inline const QString MAIN_LAYOUT = QStringLiteral("MainLayout");
inline const QString MAIN = QStringLiteral("Main");
inline const QString SETTINGS = QStringLiteral("SettingsScreen");
inline const QString FAQ = QStringLiteral("FAQ");
inline const QString INFORMATION = QStringLiteral("Information");
inline const QString TERMS_OF_USE = QStringLiteral("TermsOfUse");
inline const QString PRIVACY_POLICY = QStringLiteral("PrivacyPolicy");
inline const QString BUG_REPORT_WITH_EMAIL = QStringLiteral("BugReportWithEmail");
inline const QString BUG_REPORT_WITHOUT_EMAIL = QStringLiteral("BugReportWithoutEmail");
inline const QString BUG_REPORT_LOADING = QStringLiteral("BugReportLoading");
inline const QString BUG_REPORT_RESULT = QStringLiteral("BugReportResult");
inline const QString COMBO_BOX_POPUP = QStringLiteral("ComboBoxPopup");
inline const QString STATISTIC_WIDGET_WITH_TABS = QStringLiteral("StatisticWidgetWithTabs");
inline const QString STATISTIC_WIDGET_DOWNLOAD_TAB = QStringLiteral("StatisticWidgetDownloadTab");
inline const QString STATISTIC_WIDGET_UPLOAD_TAB = QStringLiteral("StatisticWidgetUploadTab");
inline const QString NAVIGATION_PANEL = QStringLiteral("NavigationPanel");
inline const QString NAVIGATION_PANEL_MAIN = QStringLiteral("NavigationPanelMain");
inline const QString NAVIGATION_PANEL_BACK = QStringLiteral("NavigationPanelBack");
inline const QString NAVIGATION_PANEL_BACK_BASE = QStringLiteral("NavigationPanelBackBase");
inline const QString NAVIGATION_PANEL_ADDITIONAL_BASE =
    QStringLiteral("NavigationPanelAdditionalBase");
inline const QString NAVIGATION_PANEL_CLOSE = QStringLiteral("NavigationPanelClose");
inline const QString NAVIGATION_PANEL_BOTTOM = QStringLiteral("NavigationPanelBottom");
inline const QString LOGIN_NAVIGATION_PANEL = QStringLiteral("LoginNavigationPanel");
inline const QString SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT =
    QStringLiteral("ScreenWithCustomPopupsAbstract");
inline const QString SCREEN_WITH_SCREEN_POPUPS_ABSTRACT =
    QStringLiteral("ScreenWithScreenPopupsAbstract");
} // namespace ScreenNames

#endif
