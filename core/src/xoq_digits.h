#ifndef XOQ_DIGITS_H
#define XOQ_DIGITS_H

/* The value of a digit character in bases up to 36 (letters of either case are 10..35), or 36
 * for anything that is no digit in any base. */
static inline int xoq_digit_value(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 36;
}

#endif
