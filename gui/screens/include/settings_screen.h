#ifndef XOQ_SETTINGS_SCREEN_H
#define XOQ_SETTINGS_SCREEN_H
// The settings page of the main layout: the interface language, the way to the terms of use and
// the privacy policy, and the version line. Its language list opens as a screen popup.

#include "screen_with_custom_popups_abstract.h"

#include <QLocale>
#include <QString>
#include <memory>

class QAbstractItemModel;
namespace Ui {
class SettingsScreen;
}

class SettingsScreen : public ScreenWithScreenPopupsAbstract {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    // Builds the form and runs the initialiser registered under SCREEN_NAME.
    explicit SettingsScreen(QWidget *parent = nullptr);
    ~SettingsScreen() override;

    QString screenName() const override;
    // The language list's popup.
    QList<CustomPopup *> popups() const override;

    // The rows the language list offers (not owned).
    void setLanguagesModel(QAbstractItemModel *a_model);

  public slots:
    // Marks the row that shows the language's own name; no row when none does.
    void setAppLanguage(QLocale::Language a_appLanguage);

  signals:
    // A row was chosen, also the one already current.
    void currentLanguageIndexChanged(int a_index);
    // Declared for the program's wiring; this screen does not emit them.
    void goToAccount();
    void logOutRequested();
    void logInRequested();
    void goToTermsOfUse();
    void goToPrivacyPolicy();
    void goToFAQ();
    void goToUpdate();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    const QString m_languageComboBoxName;
    const std::unique_ptr<Ui::SettingsScreen> m_ui;
};

// Wires a new settings screen to the application controller and its language controller.
void initSettingsScreen(SettingsScreen *a_screen);

#endif
