#ifndef XOQ_GUI_TABLES_H
#define XOQ_GUI_TABLES_H

// The windowed program's constant tables and helpers that the client core reads. They live here
// so that the service, which builds the client core in, never links any GUI code.

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QString>

namespace XoqGuiTables {

// Location number to the resource path of its flag picture (":/country/XX.png").
const QMap<int, QString> &locationPictures();

// Upper-case English country names to two-letter country codes ("GERMANY" -> "DE").
const QHash<QString, QString> &countryCodes();

} // namespace XoqGuiTables

namespace Utils {

// The language's name in its own language; empty for a language the program does not offer.
QString languageNativeName(QLocale::Language language);

} // namespace Utils

#endif
