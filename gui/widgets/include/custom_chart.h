#ifndef XOQ_CUSTOM_CHART_H
#define XOQ_CUSTOM_CHART_H

// A self-contained speed chart: a view on its own scene, styled from the application sheet's
// chart blocks, redrawn on every pair of counters it is given.

#include <QFrame>

#include <memory>

#include "schedules.h"

class CustomGraphicsView;
class QGraphicsScene;

class CustomChart : public QFrame {
    Q_OBJECT

  public:
    // The clock stamps the samples with their second; tests hand in one that stands still.
    explicit CustomChart(QWidget *parent = nullptr,
                         const Schedule::Clock &clock = Schedule::systemClock);
    ~CustomChart() override;

    // Replaces the named style block with the declarations of `block` and restyles the chart.
    void setStyleProperties(const QString &name, const QString &block);
    void setStyleMap(const ChartStyleMap &styles);
    // One point per direction, then a redraw at the size of the last resize.
    void addSpeeds(quint64 bytesReceived, quint64 bytesSent);

    QGraphicsScene *scene() const { return m_scene.get(); }
    Schedules &chart() { return m_chart; }
    const ChartStyleMap &styles() const { return m_styles; }
    CustomGraphicsView *view() const { return m_view; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    const std::unique_ptr<QGraphicsScene> m_scene; // no parent: the view only points at it
    Schedules m_chart;
    ChartStyleMap m_styles;
    CustomGraphicsView *m_view; // a child of this widget
};

#endif
