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
    // Rich text reads a bare number as a length far beyond any line, and only "130%" as the
    // proportion the sheet means.
    bool number = false;
    m_lineHeight.toDouble(&number);
    const QString height = number ? m_lineHeight + QLatin1Char('%') : m_lineHeight;
    QLabel::setText(QString("<p style = 'line-height:%1;'> %2 </p>").arg(height, text));
}

QString CustomLineHeightLabel::lineHeight() const
{
    return m_lineHeight;
}
