/*
 * Gives tests a small screen with two combo boxes on a single variant page, one backed by a screen
 * popup and one by a floating list. The constructor names and fills both boxes before it hands the
 * page to setupVariantPage, and popups() afterwards reports their popups to the base class. The
 * boxes stay reachable as public members, so a test can drive them directly.
 */
#ifndef XOQ_TESTS_POPUP_SCREENS_FIXTURE_H
#define XOQ_TESTS_POPUP_SCREENS_FIXTURE_H

// A screen built on the screen-popup base the way the settings and sign-in screens are.

#include <QVBoxLayout>

#include "combo_box.h"
#include "combo_box_popup.h"
#include "screen_with_custom_popups_abstract.h"

// A screen with one list opening in the popup screen and one floating list.
class TwoListsScreen : public ScreenWithScreenPopupsAbstract {
  public:
    static inline const QString SCREEN_NAME = QStringLiteral("TwoListsScreen");

    explicit TwoListsScreen(QWidget *parent, bool a_listPopups = true)
        : ScreenWithScreenPopupsAbstract(parent), m_listPopups(a_listPopups)
    {
        QWidget *page = addVariantPage(0);
        auto *layout = new QVBoxLayout(page);
        m_language = new ScreenComboBox(page);
        m_language->setObjectName("cbbLanguage");
        m_language->popup()->setObjectName("LanguageComboBoxPopup");
        m_language->setCaption("Language");
        m_language->addItems({"English", "Deutsch"});
        m_server = new ComboBox(page);
        m_server->setObjectName("cbbServer");
        m_server->addItems({"Auto", "NL.Amsterdam"});
        layout->addWidget(m_language);
        layout->addWidget(m_server);
        setupVariantPage(page);
    }

    QString screenName() const override { return SCREEN_NAME; }
    QList<CustomPopup *> popups() const override
    {
        // Both boxes still have their popups when the flag is off; the base is merely told of
        // none.
        if (!m_listPopups) {
            return {};
        }
        return {m_language->popup(), m_server->popup()};
    }

    ScreenComboBox *m_language = nullptr;
    ComboBox *m_server = nullptr;

  private:
    bool m_listPopups;
};

#endif
