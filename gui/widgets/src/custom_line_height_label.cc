#include "custom_line_height_label.h"

#include "app_style_sheet_handler.h"

CustomLineHeightLabel::CustomLineHeightLabel(QWidget *parent) : QLabel(parent) {}

void CustomLineHeightLabel::setObjectName(const QString &name)
{
    QLabel::setObjectName(name);
    const QString block = AppStyleSheetHandler::getStyleSheetBlock("#" + name);
    m_lineHeight = block.isEmpty()
                       ? QString()
                       : AppStyleSheetHandler::getStyleSheetProperty(block, "line-height");
}

void CustomLineHeightLabel::setText(const QString &text)
{
    if (m_lineHeight.isEmpty()) {
        m_lineHeight = QStringLiteral("100");
    }
    // The sheet gives a bare number meant as a percentage; Qt's rich text would take it as a
    // multiple of the font's height (130 times), so the unit is written out.
    bool number = false;
    m_lineHeight.toDouble(&number);
    const QString height = number ? m_lineHeight + QLatin1Char('%') : m_lineHeight;
    QLabel::setText(QString("<p style = 'line-height:%1;'> %2 </p>").arg(height, text));
}

QString CustomLineHeightLabel::lineHeight() const
{
    return m_lineHeight;
}
