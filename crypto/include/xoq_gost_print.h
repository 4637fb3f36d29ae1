#ifndef XOQ_GOST_PRINT_H
#define XOQ_GOST_PRINT_H

/* Console routines for reporting known-answer test results on the standard output in a fixed
 * layout of 60 columns with an indentation of 4 spaces. Hex is lower case. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* PrintHexBlock prints label and the first min(length, w) bytes on one line (the label padded
 * to 56 - 2w columns after the indentation), then each further whole row of w bytes aligned
 * under them; returns length / w. Bytes after the last whole row are not printed when length
 * exceeds w. */
int PrintHexBlock(const char *label, const uint8_t *bytes, size_t length, size_t w);
/* PrintLabelledHex: indentation, label padded to 48 columns, value in hex, line feed. */
void PrintLabelledHex(const char *label, uint32_t value);
/* PrintLabelHex: indentation, label, value in hex, line feed. */
void PrintLabelHex(const char *label, uint32_t value);
/* PrintStatus prints name (at most 59 characters) and "OK." (status 0) or "FAILED." ending at
 * column 59, a line feed and a rule line; returns status. */
int PrintStatus(const char *name, int status);
/* PrintTitle: a rule line, the title, a line feed and an empty line. */
void PrintTitle(const char *title);
/* PrintRule: 60 dashes and a line feed. */
void PrintRule(void);
void PrintLine(const char *text);
void PrintIndented(const char *text);
/* PrintPadded prints text, then spaces up to width (none when text is longer). */
void PrintPadded(const char *text, size_t width);
void PrintText(const char *text);
void PrintChar(char c);
void PrintNewLine(void);
void PrintRepeated(char c, size_t count);
void PrintHexByte(uint8_t byte);
void PrintHexBytes(const uint8_t *bytes, size_t length);
/* PrintHexWord prints value in hex without leading zeros. */
void PrintHexWord(uint32_t value);

XOQ_END_DECLS

#endif
