#ifndef XOQ_SCHEDULES_H
#define XOQ_SCHEDULES_H

// The speed chart's model: one series per direction, fed the cumulative byte counter of its
// direction once in a while and keeping the last 40 per-second rates, and the pair of series with
// the colours, widths and grid divisions the style sheet gives them, drawn into a scene.

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <ctime>
#include <deque>
#include <functional>

class QGraphicsScene;
class QPen;

// Block name (selector without "#") to property name to the property's text.
using ChartStyleMap = QMap<QString, QMap<QString, QVariant>>;

class Schedule {
  public:
    struct Sample {
        time_t second;
        qint32 value; // bytes per second
    };
    // Whole seconds of the wall clock; a series may be given another (tests step it by hand).
    using Clock = std::function<time_t()>;

    static constexpr int kMaxSamples = 40;

    explicit Schedule(Clock clock = systemClock);

    // Feeds the current cumulative counter. A new second adds the rate since the previous call;
    // more calls in the same second add to that second's sample. A counter below the last one
    // starts a new counting: it adds a zero rate and is the baseline of the next.
    void addValue(quint64 counter);
    // The largest sample value; 0 for an empty series.
    int maxValue() const;
    // Adds the series as one path: the newest sample on the right edge x = width, the oldest on
    // the left edge, a value of max on the top edge and 0 (or less) on the bottom edge.
    void draw(QGraphicsScene *scene, const QPen &pen, const QColor &fill, int width, int height,
              int max) const;
    // Drops the samples and the baseline: the next counter only sets the baseline, as the
    // counting it belongs to may have begun anew.
    void clear();

    // Newest first.
    const std::deque<Sample> &samples() const { return m_samples; }

    static time_t systemClock();

  private:
    qint32 deltaTo(quint64 counter) const;
    void addSample(const Sample &sample);

    Clock m_clock;
    std::deque<Sample> m_samples;
    time_t m_lastSecond;
    quint64 m_lastCounter = 0;
    qint32 m_accumulator = 0;
    // The first counter in the series' first second is its baseline.
    bool m_firstSecond = true;
    bool m_baselinePending = false;
};

class Schedules {
  public:
    explicit Schedules(const Schedule::Clock &clock = Schedule::systemClock);

    void setStyle(const ChartStyleMap &styles);
    // The drawing size; takes effect at the next draw.
    void setSize(int width, int height);
    // The scale's text is written in the font of the figures beside the chart.
    void setScaleFont(const QFont &font) { m_scaleFont = font; }
    void addDownloadValue(quint64 bytesReceived);
    void addUploadValue(quint64 bytesSent);
    // Rebuilds the scene: the grid and the scale always, the two series once upload has two
    // samples.
    void draw(QGraphicsScene *scene);
    // The rate the top edge stands for, in bytes per second: the largest sample rounded up to
    // 1, 2 or 5 times a power of ten in bits per second, and never below 10 kbit/s, so a few
    // bytes stay a few pixels high.
    qint64 scaleMaximum() const;
    static qint64 roundedScale(qint64 bytesPerSecond);
    int paddedWidth() const { return m_width + 3; }
    int paddedHeight() const { return m_height + 3; }

    Schedule &download() { return m_download; }
    Schedule &upload() { return m_upload; }
    const Schedule &download() const { return m_download; }
    const Schedule &upload() const { return m_upload; }
    QColor gridColor() const { return m_gridColor; }

    // The declarations of a sheet block ("name:value;name:value") as a property map; items
    // without ":" are skipped, a later item replaces an earlier one of the same name.
    static QMap<QString, QVariant> parseStyleBlock(const QString &block);
    // The four sheet blocks the chart reads: (selector, block name) in reading order.
    static const QList<QPair<QString, QString>> &styleBlocks();
    // The four-number colour form "rgba(r, g, b, a)"; invalid for anything else.
    static QColor parseRgba(const QString &text);

  private:
    void drawGrid(QGraphicsScene *scene) const;
    void drawScale(QGraphicsScene *scene, qint64 maximum) const;

    QColor m_downloadColor;
    double m_downloadWidth = 0;
    QColor m_downloadFill;
    QColor m_uploadColor;
    double m_uploadWidth = 0;
    QColor m_uploadFill;
    QColor m_gridColor;
    double m_gridWidth = 0;
    Schedule m_download;
    Schedule m_upload;
    int m_horizontalLines = 0;
    int m_verticalLines = 0;
    int m_width = 0;
    int m_height = 0;
    QFont m_scaleFont;
};

#endif
