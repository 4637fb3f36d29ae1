/*
 * Formats a number for the default locale with fixed decimals and no group separators, so 1234.5
 * with two decimals has no mark after the 1.
 */
#include "xoq_number_text.h"

#include <QLocale>

namespace XoqNumberText {

QString decimal(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace XoqNumberText
