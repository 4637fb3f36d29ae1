#ifndef XOQ_LANGUAGES_MODEL_H
#define XOQ_LANGUAGES_MODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QLocale>

// The interface languages on offer; the display role gives each one's own name.
class LanguagesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit LanguagesModel(QObject *parent = nullptr);

    void addLanguages(const QList<QLocale::Language> &languages);
    void addLanguage(QLocale::Language language);
    bool containsLanguage(QLocale::Language language) const;
    // The language of an existing row; QLocale::AnyLanguage for any other row.
    QLocale::Language language(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  private:
    QList<QLocale::Language> m_languages;
};

#endif
