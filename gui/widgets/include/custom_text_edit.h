#ifndef XOQ_CUSTOM_TEXT_EDIT_H
#define XOQ_CUSTOM_TEXT_EDIT_H

// A text edit with a placeholder label "placeholder" the sheet can style, an optional height
// that follows the content between one line and maximimLineCount lines, and an optional Enter
// key that emits pressedEnter() instead of breaking the line. The focus is published as the
// dynamic property "active".

#include <QString>
#include <QTextEdit>

#include <memory>

class QFont;
class QHBoxLayout;
class QLabel;

class CustomTextEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(
        bool usingCustomPlaceholder READ usingCustomPlaceholder WRITE setUsingCustomPlaceholder)
    Q_PROPERTY(bool autoChangingSize READ autoChangingSize WRITE setAutoChangingSize)
    // "40px": the height for one line.
    Q_PROPERTY(QString normalHeight READ normalHeightText WRITE setNormalHeight)
    Q_PROPERTY(int maximimLineCount READ maximimLineCount WRITE setMaximimLineCount)
    Q_PROPERTY(bool redefineEnterButton READ redefineEnterButton WRITE setRedefineEnterButton)

  public:
    explicit CustomTextEdit(QWidget *parent = nullptr);
    ~CustomTextEdit() override;

    void setUsingCustomPlaceholder(bool use);
    bool usingCustomPlaceholder() const;
    void setAutoChangingSize(bool on);
    bool autoChangingSize() const;
    // The number before "px"; 0 when there is none.
    void setNormalHeight(const QString &height);
    QString normalHeightText() const;
    int normalHeight() const;
    // Below 1 the height keeps to one line.
    void setMaximimLineCount(int count);
    int maximimLineCount() const;
    void setRedefineEnterButton(bool on);
    bool redefineEnterButton() const;
    // The height of one line of the empty document, measured at the last width change.
    double lineHeight() const;

    // Hides QTextEdit's: with the custom placeholder the label shows the text.
    void setPlaceholderText(const QString &text);
    QLabel *placeholderLabel() const;

    // Emits numberCharacterChange when the count differs from the last one published.
    void setCharacterCount(int count);

    // The height rules. heightForDocument: one line's height plus what the document grows
    // beyond one line, capped at maxLines lines. heightForLines: lines of text wrapped at
    // `width` pixels, capped likewise; -1 when there is no room to wrap in.
    static int heightForDocument(int normalHeight, double lineHeight, int maxLines,
                                 double documentHeight);
    static int heightForLines(int normalHeight, double lineHeight, int maxLines, int textWidth,
                              int width);

  signals:
    void numberCharacterChange(int a_count);
    void focusChanged(bool a_focus);
    void pressedEnter();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

  private:
    void adjustHeightToDocument(double documentHeight);
    void fitHeightToText(const QFont &font, const QString &text);
    void editHeightStep(bool empty);
    void updateHeight();
    void applyHeight(int height);

    // The custom placeholder and its layout, while it is used.
    std::unique_ptr<QHBoxLayout> m_layout;
    std::unique_ptr<QLabel> m_placeholder;
    bool m_usingCustomPlaceholder = false;
    int m_normalHeight = 0;
    double m_lineHeight = 0;
    int m_maximimLineCount = 0;
    int m_characterCount = 0;
    bool m_autoChangingSize = false;
    bool m_redefineEnterButton = false;
};

#endif
