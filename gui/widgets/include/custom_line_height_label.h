#ifndef XOQ_CUSTOM_LINE_HEIGHT_LABEL_H
#define XOQ_CUSTOM_LINE_HEIGHT_LABEL_H

// A rich-text label whose line height comes from the style sheet ("line-height: 130;" in the
// block of "#" + its object name), which Qt's style engine cannot apply to a label itself.

#include <QLabel>
#include <QString>

class CustomLineHeightLabel : public QLabel {
  public:
    explicit CustomLineHeightLabel(QWidget *parent = nullptr);

    // Hides QObject's: the line height is looked up under the new name. Forms name their
    // widgets after building them, so this is when the rule is found.
    void setObjectName(const QString &name);

    // Hides QLabel's: shows the text inside a paragraph with the line height ("100" when the
    // sheet gave none). The text is taken as rich text, so text from outside the program must
    // be escaped (QString::toHtmlEscaped) by the caller.
    void setText(const QString &text);

    QString lineHeight() const;

  private:
    QString m_lineHeight;
};

#endif
