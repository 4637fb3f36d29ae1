/*
 * Draws received and sent traffic as a chart in a frame that holds one graphics view. A call of
 * addSpeeds() feeds one pair of values to m_chart and redraws it into the scene that the view
 * shows. Styles gather in m_styles, and the whole map goes to the chart after a change.
 */
#include "custom_chart.h"

#include <QGraphicsScene>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app_style_sheet_handler.h"
#include "custom_graphics_view.h"

CustomChart::CustomChart(QWidget *parent, const Schedule::Clock &clock)
    : QFrame(parent), m_scene(std::make_unique<QGraphicsScene>()), m_chart(clock),
      m_view(new CustomGraphicsView(this))
{
    m_view->setObjectName("graphicsView");
    m_view->setScene(m_scene.get());
    for (const auto &block : Schedules::styleBlocks()) {
        setStyleProperties(block.second,
                           AppStyleSheetHandler::getStyleSheetBlock(block.first, "active"));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
}

CustomChart::~CustomChart()
{
    // The scene is a member and dies before the view, a child that QWidget's destructor deletes
    // later, so the view lets go of it first.
    m_view->setScene(nullptr);
}

void CustomChart::setStyleProperties(const QString &name, const QString &block)
{
    m_styles.insert(name, Schedules::parseStyleBlock(block));
    m_chart.setStyle(m_styles);
}

void CustomChart::setStyleMap(const ChartStyleMap &styles)
{
    m_styles = styles;
    m_chart.setStyle(m_styles);
}

void CustomChart::addSpeeds(quint64 bytesReceived, quint64 bytesSent)
{
    m_chart.addDownloadValue(bytesReceived);
    m_chart.addUploadValue(bytesSent);
    m_chart.draw(m_scene.get());
    m_scene->update();
}

void CustomChart::resizeEvent(QResizeEvent *event)
{
    // Leaves out two pixels each way: a frame of 300 by 200 gives a chart of 298 by 198.
    m_chart.setSize(width() - 2, height() - 2);
    QFrame::resizeEvent(event);
}
