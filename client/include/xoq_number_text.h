#ifndef XOQ_NUMBER_TEXT_H
#define XOQ_NUMBER_TEXT_H
// Numbers as the window shows them: in the decimal mark of the language the window speaks (the
// default locale, which the language controller sets), so "1,688 КиБ" in Russian, Ukrainian and
// French reads as one and a bit, never as a thousand. No group separators: the figures have at
// most four digits before the mark, and a count reads the same in every language.

#include <QString>

namespace XoqNumberText {

// The value with exactly `decimals` digits after the language's decimal mark.
QString decimal(double value, int decimals);

} // namespace XoqNumberText

#endif
