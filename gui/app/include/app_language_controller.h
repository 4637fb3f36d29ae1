#ifndef XOQ_APP_LANGUAGE_CONTROLLER_H
#define XOQ_APP_LANGUAGE_CONTROLLER_H
// The interface language: the user's choice while the system language stays the one it was
// chosen under, the system language otherwise (English when the program does not offer it). A
// new language installs its translation and announces itself with appRetranslated, upon which
// the window rebuilds the screens that show translated texts.

#include "xoq_languages_model.h"
#include "xoq_settings_store.h" // readLanguageFromStream, with which the stored numbers are read

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTranslator>

class AppLanguageController : public QObject {
    Q_OBJECT
  public:
    // Applies the stored or the system language at once.
    explicit AppLanguageController(const QList<QLocale::Language> &a_languages,
                                   QObject *parent = nullptr);

    // Installs the translation of a_language unless it is the current one already. A language
    // without a translation file leaves the English source texts.
    void applyLanguage(QLocale::Language a_language);

    LanguagesModel *languagesModel() { return &m_languagesModel; }
    // AnyLanguage until the first language was applied.
    QLocale::Language currentLanguage() const { return m_currentLanguage; }

  public slots:
    // Stores the user's choice even when it is the current language already.
    void setCurrentLanguage(QLocale::Language a_language);
    // A row of languagesModel(); any other row is ignored.
    void setCurrentLanguageIndex(int a_index);

  signals:
    void appRetranslated();

  private:
    void storeLanguage(const QString &a_key, QLocale::Language a_language);
    bool loadLanguage(const QString &a_key, QLocale::Language &a_language) const;

    QTranslator m_translator;
    QString m_languageKey;
    QString m_systemLanguageKey;
    LanguagesModel m_languagesModel;
    QLocale::Language m_currentLanguage = QLocale::AnyLanguage;
    QLocale::Language m_defaultLanguage = QLocale::English;
};

#endif
