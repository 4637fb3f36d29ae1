/*
 * Keeps an append-only list of languages and serves it to Qt views as one row per language,
 * showing its native name. Additions go through addLanguages(), which announces the new rows to
 * views.
 */
#include "xoq_languages_model.h"

#include "xoq_gui_tables.h"

LanguagesModel::LanguagesModel(QObject *parent) : QAbstractListModel(parent) {}

void LanguagesModel::addLanguages(const QList<QLocale::Language> &languages)
{
    // An empty batch would announce a range that ends before it starts, such as 3 to 2.
    if (languages.isEmpty()) {
        return;
    }
    const int first = m_languages.size();
    beginInsertRows(QModelIndex(), first, first + languages.size() - 1);
    m_languages.append(languages);
    endInsertRows();
}

void LanguagesModel::addLanguage(QLocale::Language language)
{
    addLanguages({language});
}

bool LanguagesModel::containsLanguage(QLocale::Language language) const
{
    return m_languages.contains(language);
}

QLocale::Language LanguagesModel::language(int row) const
{
    // A row outside the list, such as -1 for no selection, gives AnyLanguage.
    return row >= 0 && row < m_languages.size() ? m_languages[row] : QLocale::AnyLanguage;
}

int LanguagesModel::rowCount(const QModelIndex &) const
{
    return m_languages.size();
}

QVariant LanguagesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_languages.size()) {
        return QVariant();
    }
    return Utils::languageNativeName(m_languages[index.row()]);
}
