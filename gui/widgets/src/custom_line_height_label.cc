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
    QLabel::setText(QString("<p style = 'line-height:%1;'> %2 </p>").arg(m_lineHeight, text));
}

QString CustomLineHeightLabel::lineHeight() const
{
    return m_lineHeight;
}
