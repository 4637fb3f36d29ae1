/* Console report routines in the fixed 60-column layout. */
#include <stdio.h>
#include <string.h>

#include "xoq_gost_print.h"

/* Prints reports to standard output: text, rules, hexadecimal values and status lines. The small
   printers are the building blocks of the larger ones, which compute their padding from the line
   width and the indent. Results of the output calls are not checked. */
#define LINE_WIDTH 60
#define INDENT 4

void PrintText(const char *text)
{
    fputs(text, stdout);
}

void PrintChar(char c)
{
    putchar(c);
}

void PrintNewLine(void)
{
    putchar('\n');
}

void PrintRepeated(char c, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        putchar(c);
    }
}

void PrintPadded(const char *text, size_t width)
{
    size_t len = strlen(text);
    fputs(text, stdout);
    /* Text longer than width is printed whole, and the test keeps the subtraction from wrapping. */
    if (len < width) {
        PrintRepeated(' ', width - len);
    }
}

void PrintRule(void)
{
    PrintRepeated('-', LINE_WIDTH);
    PrintNewLine();
}

void PrintLine(const char *text)
{
    PrintText(text);
    PrintNewLine();
}

void PrintIndented(const char *text)
{
    PrintRepeated(' ', INDENT);
    PrintLine(text);
}

void PrintTitle(const char *title)
{
    PrintRule();
    PrintLine(title);
    PrintNewLine();
}

void PrintHexByte(uint8_t byte)
{
    printf("%02x", byte);
}

void PrintHexBytes(const uint8_t *bytes, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        PrintHexByte(bytes[i]);
    }
}

void PrintHexWord(uint32_t value)
{
    /* Leading zeros are dropped, so 10 prints as "a" here and as "0a" from PrintHexByte. */
    printf("%x", value);
}

void PrintLabelledHex(const char *label, uint32_t value)
{
    PrintRepeated(' ', INDENT);
    /* Indent 4, label 48 and up to 8 digits fill the 60 columns exactly. */
    PrintPadded(label, 48);
    PrintHexWord(value);
    PrintNewLine();
}

void PrintLabelHex(const char *label, uint32_t value)
{
    PrintRepeated(' ', INDENT);
    PrintText(label);
    PrintHexWord(value);
    PrintNewLine();
}

int PrintHexBlock(const char *label, const uint8_t *bytes, size_t length, size_t w)
{
    /* This allows w up to 28 and keeps the unsigned width computations below from wrapping. */
    if (w == 0 || 2 * w > LINE_WIDTH - INDENT) {
        return 0;
    }
    PrintRepeated(' ', INDENT);
    PrintPadded(label, LINE_WIDTH - INDENT - 2 * w);
    PrintHexBytes(bytes, length < w ? length : w);
    PrintNewLine();
    size_t rows = length / w;
    /* Rows after the first are whole ones: 32 bytes with w = 16 give two, the second starting
       after 28 spaces, right under the first one's digits. */
    for (size_t row = 1; row < rows; row++) {
        PrintRepeated(' ', LINE_WIDTH - 2 * w);
        PrintHexBytes(bytes + row * w, w);
        PrintNewLine();
    }
    return (int)rows;
}

int PrintStatus(const char *name, int status)
{
    const char *verdict = status ? "FAILED." : "OK.";
    char line[60];
    memset(line, ' ', 59);
    line[59] = '\0';
    size_t name_len = strnlen(name, 59);
    memcpy(line, name, name_len);
    size_t v = strlen(verdict);
    /* Copied after the name, so the verdict stays readable: "FAILED." covers columns 52 to 58,
       counted from 0, even when a long name reaches them. */
    memcpy(line + 59 - v, verdict, v);
    PrintLine(line);
    PrintRule();
    return status;
}
