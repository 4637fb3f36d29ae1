#ifndef XOQ_APP_STYLE_SHEET_HANDLER_H
#define XOQ_APP_STYLE_SHEET_HANDLER_H

// Read access to the one application style sheet: loading it with its point sizes turned into
// pixels for the screen, and finding the blocks and declarations that the style engine cannot
// apply itself (chart colours, shadows, line heights), which widgets read when they are built.

#include <QObject>
#include <QString>

class QWidget;

// A selector to look up. `name` goes into a regular expression as it stands, so it may be a
// fragment such as a group of alternatives; it must never carry outside text. The other parts
// are given bare: "active" for [active], "shadow" for ::shadow, "hover" for :hover.
struct StyleSheetSelector {
    QString name;
    QString property;
    QString subControl;
    QString state;
};

class AppStyleSheetHandler : public QObject {
    Q_OBJECT

  public:
    AppStyleSheetHandler() = delete;

    // The sheet at `path`, scaled (scaleStyleSheet) and its text made legible (legibleText with
    // UiScaling::leastTextPixels). Throws the logged message text as a QString when the file
    // does not exist or cannot be opened.
    static QString readStyleSheet(const QString &path);

    // The text with every "<number>pt", "pt+" and "pt-" rewritten as whole pixels for `dpi`
    // (0: the density the window is drawn at). "pt+" rounds up, "pt-" down, "pt" to the nearest
    // with halves up, and a positive size never becomes 0px.
    static QString scaleStyleSheet(const QString &text, float dpi = 0);

    // A scaled sheet with every font size ("font-size" and the size in a "font" shorthand) below
    // `leastPixels` raised to it: the lengths shrink with a small screen, the text stops at a
    // size that still reads.
    static QString legibleText(const QString &sheet, int leastPixels);

    // The application object's sheet; empty (with a warning) without a widget application.
    static QString applicationStyleSheet();

    // The declarations of the last block of the sheet whose selector ends in the selector, with
    // all white space removed; empty (with a warning) when there is none.
    static QString getStyleSheetBlock(StyleSheetSelector selector);
    static QString getStyleSheetBlock(const QString &name, const QString &property = QString(),
                                      const QString &subControl = QString(),
                                      const QString &state = QString());

    // The value of the first declaration `name` in a block as getStyleSheetBlock returns it:
    // the text between its first and second colon. Empty (with a warning) when absent.
    static QString getStyleSheetProperty(const QString &block, const QString &name);

    // Sets the block found for the widget's object name as the widget's own sheet; false when
    // there is no widget or no block.
    static bool setWidgetStyleSheet(QWidget *widget, const QString &property = QString(),
                                    const QString &subControl = QString(),
                                    const QString &state = QString());

    // The block lookup over a given sheet instead of the application's.
    static QString findStyleSheetBlock(const QString &sheet, const StyleSheetSelector &selector);
};

#endif
