#include "app_language_controller.h"

#include "xoq_data_local.h"

#include <QCoreApplication>
#include <QDebug>

AppLanguageController::AppLanguageController(const QList<QLocale::Language> &a_languages,
                                             QObject *parent)
    : QObject(parent), m_languageKey(QStringLiteral("language")),
      m_systemLanguageKey(QStringLiteral("SysLanguage"))
{
    m_languagesModel.addLanguages(a_languages);
    const QLocale::Language systemLanguage = QLocale::system().language();

    QLocale::Language chosen = QLocale::AnyLanguage;
    if (loadLanguage(m_languageKey, chosen)) {
        QLocale::Language chosenUnder = QLocale::AnyLanguage;
        if (!loadLanguage(m_systemLanguageKey, chosenUnder)) {
            storeLanguage(m_systemLanguageKey, systemLanguage);
            applyLanguage(chosen);
            return;
        }
        if (chosenUnder == systemLanguage) {
            applyLanguage(chosen);
            return;
        }
        // The system speaks another language now: the old choice no longer holds.
        if (XoqDataLocal::instance()) {
            XoqDataLocal::removeSetting(m_languageKey);
        }
    }
    storeLanguage(m_systemLanguageKey, systemLanguage);
    applyLanguage(m_languagesModel.containsLanguage(systemLanguage) ? systemLanguage
                                                                    : m_defaultLanguage);
}

void AppLanguageController::applyLanguage(QLocale::Language a_language)
{
    if (a_language == m_currentLanguage) {
        return;
    }
    m_currentLanguage = a_language;
    // Numbers too are written the language's way (its decimal mark).
    QLocale::setDefault(QLocale(a_language));
    // The locale's own interface names are tried in turn ("zh_CN", then "zh"); a language with
    // no file leaves the translator empty, and the source texts are English.
    m_translator.load(QLocale(a_language), QStringLiteral("xoqChainVPNClient"), QStringLiteral("_"),
                      QStringLiteral(":/translations/"), QStringLiteral(".qm"));
    // Taken out first so that every change does not stack the same translator once more.
    QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::installTranslator(&m_translator);
    emit appRetranslated();
}

void AppLanguageController::setCurrentLanguage(QLocale::Language a_language)
{
    storeLanguage(m_languageKey, a_language);
    applyLanguage(a_language);
}

void AppLanguageController::setCurrentLanguageIndex(int a_index)
{
    if (a_index < 0 || a_index >= m_languagesModel.rowCount()) {
        qWarning() << "No interface language in row" << a_index << "of"
                   << m_languagesModel.rowCount();
        return;
    }
    setCurrentLanguage(m_languagesModel.language(a_index));
}

void AppLanguageController::storeLanguage(const QString &a_key, QLocale::Language a_language)
{
    if (XoqDataLocal *store = XoqDataLocal::instance()) {
        store->saveValueSetting(a_key, static_cast<qint32>(a_language));
    }
}

bool AppLanguageController::loadLanguage(const QString &a_key, QLocale::Language &a_language) const
{
    const XoqDataLocal *store = XoqDataLocal::instance();
    qint32 value = 0;
    if (!store || !store->loadValueSetting(a_key, value)) {
        return false;
    }
    // A damaged value reads as 0 or as a number no language has: it counts as never stored.
    if (value <= QLocale::AnyLanguage || value > QLocale::LastLanguage) {
        return false;
    }
    a_language = static_cast<QLocale::Language>(value);
    return true;
}
