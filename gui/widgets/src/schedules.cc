/*
 * Turns running byte counters into per-second rates and draws them as a download and an upload
 * curve over a grid. Each Schedule keeps its samples newest first, at most kMaxSamples of them,
 * and works out rates from the difference between successive counters. Schedules feeds the two
 * series, takes colours and line widths from the parsed style, and draws both against one shared
 * maximum so that the curves can be compared. Style and size only take effect at the next draw().
 */
#include "schedules.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

#include "utils.h"
#include "xoq_server_connection_info.h"

namespace {

QPen chartPen(const QColor &color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The smallest rate the chart's top edge stands for: 10 kbit/s.
constexpr qint64 kSmallestScaleBytes = 1250;
// The scale's text, in the sheet's secondary text colour.
const QColor kScaleTextColour(0x6B, 0x6B, 0x7E);

QColor opaque(const QColor &color)
{
    return color.isValid() ? QColor(color.red(), color.green(), color.blue()) : color;
}

} // namespace

// m_lastSecond is read through m_clock, so m_clock has to be declared before it in the class. The
// series starts with one zero sample.
Schedule::Schedule(Clock clock) : m_clock(std::move(clock)), m_lastSecond(m_clock())
{
    m_samples.push_front({m_lastSecond, 0});
}

time_t Schedule::systemClock()
{
    return time(nullptr);
}

// With a last counter of 0xFFFFFFF0 and a new one of 0x100000010 the low words differ by 0x20, so
// the result is 32. A difference of 2^31 or more does not fit and comes out negative.
qint32 Schedule::deltaTo(quint64 counter) const
{
    // Only the low words count, so a counter that wrapped its low word since the last call still
    // gives the right (small) difference.
    return static_cast<qint32>(static_cast<quint32>(counter) - static_cast<quint32>(m_lastCounter));
}

// Takes the total counter, not an increment. The first call in a new second adds a sample, later
// calls in that second replace it with the sum so far, so the newest sample grows until the clock
// moves on.
void Schedule::addValue(quint64 counter)
{
    const time_t now = m_clock();
    // After a clear, a counter below the last one, or the first counter in the series' first
    // second, the counting starts anew (each connection's counters start at zero, and the window
    // zeroes its own on a change): measured against the old baseline it would draw a fall below
    // the chart or the whole counter as one second's spike.
    if (m_baselinePending || counter < m_lastCounter || (m_firstSecond && now == m_lastSecond)) {
        // Kept before the flag is reset: after a clear the series stays empty until a real
        // difference is known, while any other restart in a new second records a zero.
        const bool cleared = m_baselinePending;
        m_baselinePending = false;
        m_firstSecond = false;
        m_lastCounter = counter;
        if (now != m_lastSecond) {
            m_lastSecond = now;
            m_accumulator = 0;
            if (!cleared) {
                addSample({now, 0});
            }
        }
        return;
    }
    m_firstSecond = false;
    const qint32 delta = deltaTo(counter);
    m_lastCounter = counter;
    if (now != m_lastSecond) {
        // Later calls within this second add to this difference. For the sample, 3000 bytes after
        // a gap of 3 seconds count as 1000 per second.
        m_accumulator = delta;
        // A gap of several seconds spreads the bytes over them; a clock that went back gives a
        // negative rate, which the drawing keeps on the bottom edge.
        const qint64 value = static_cast<qint64>(delta) / static_cast<qint64>(now - m_lastSecond);
        m_lastSecond = now;
        addSample({now, static_cast<qint32>(value)});
        return;
    }
    // Added as unsigned, because signed overflow is undefined in C++ while unsigned addition
    // wraps.
    m_accumulator =
        static_cast<qint32>(static_cast<quint32>(m_accumulator) + static_cast<quint32>(delta));
    if (!m_samples.empty() && m_samples.front().second == now) {
        m_samples.pop_front();
    }
    addSample({now, m_accumulator});
}

void Schedule::addSample(const Sample &sample)
{
    m_samples.push_front(sample);
    while (m_samples.size() > kMaxSamples) {
        m_samples.pop_back();
    }
}

// The largest stored rate, not clamped: a series holding only negative rates gives a negative
// maximum, which roundedScale() lifts to its smallest scale.
int Schedule::maxValue() const
{
    if (m_samples.empty()) {
        return 0;
    }
    return std::max_element(m_samples.begin(), m_samples.end(),
                            [](const Sample &a, const Sample &b) { return a.value < b.value; })
        ->value;
}

void Schedule::draw(QGraphicsScene *scene, const QPen &pen, const QColor &fill, int width,
                    int height, int max) const
{
    const qint64 n = static_cast<qint64>(m_samples.size());
    if (n == 0) {
        return;
    }
    // Keeps the division valid when the maximum is zero. With a height of 100 and a maximum of
    // 200, a rate of 50 is drawn at y = 75, since y grows downwards.
    const qint64 divisor = max == 0 ? 1 : max;
    const auto y = [&](qint64 value) {
        return static_cast<qreal>(height - (value * height) / divisor);
    };
    // Index 0 is the newest sample, so positions run from right to left. Four samples on a width
    // of 100 put indexes 1, 2 and 3 at 50, 25 and 0; the newest is drawn at the right edge itself.
    const auto x = [&](qint64 i) { return static_cast<qreal>(((n - 1 - i) * width) / n); };

    const auto value = [&](qint64 i) { return std::max<qint64>(m_samples[i].value, 0); };

    QPainterPath path;
    path.moveTo(width, y(value(0)));
    for (qint64 i = 1; i < n; ++i) {
        path.lineTo(x(i), y(value(i)));
    }
    // The path goes back over its own points before it is closed. Closing it at the oldest sample
    // would draw a straight line across the chart to the newest one.
    for (qint64 j = n - 2; j >= 1; --j) {
        path.lineTo(x(j), y(value(j)));
    }
    path.closeSubpath();
    scene->addPath(path, pen, QBrush(fill));
}

// m_lastCounter is left alone; the pending flag makes the next addValue() take its counter as the
// new baseline, whatever its value.
void Schedule::clear()
{
    m_samples.clear();
    m_accumulator = 0;
    m_baselinePending = true;
}

Schedules::Schedules(const Schedule::Clock &clock) : m_download(clock), m_upload(clock) {}

void Schedules::setStyle(const ChartStyleMap &styles)
{
    const auto text = [&](const char *block, const char *property) {
        return styles.value(block).value(property).toString();
    };
    const auto number = [&](const char *block, const char *property) {
        return styles.value(block).value(property).toDouble();
    };
    m_downloadColor = QColor(text("shChartDownload", "color"));
    m_downloadWidth = number("shChartDownload", "depth");
    m_downloadFill = parseRgba(text("shChartDownload", "background-color"));
    m_uploadColor = QColor(text("shChartUpload", "color"));
    m_uploadWidth = number("shChartUpload", "depth");
    m_uploadFill = parseRgba(text("shChartUpload", "background-color"));
    // The sheet writes the grid colour as "#rrggbb"; the four-number form alone would turn that
    // into an invalid colour and a black grid.
    const QString grid = text("shGrid", "color");
    m_gridColor = parseRgba(grid);
    // Each number in the text has to be ended by another character, so six hex digits hold at most
    // three of them and parseRgba() returns an invalid colour.
    if (!m_gridColor.isValid()) {
        m_gridColor = QColor(grid);
    }
    m_gridWidth = number("shGrid", "depth");
    m_horizontalLines = styles.value("graphicsLines").value("horizontalLines").toInt();
    m_verticalLines = styles.value("graphicsLines").value("verticalLines").toInt();
}

void Schedules::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void Schedules::addDownloadValue(quint64 bytesReceived)
{
    m_download.addValue(bytesReceived);
}

void Schedules::addUploadValue(quint64 bytesSent)
{
    m_upload.addValue(bytesSent);
}

// Rebuilds the whole scene: clear() deletes the old items, so no pointer to one may be kept
// between calls. Items added later lie on top, which puts the curves above the grid and the scale
// text, and upload above download.
void Schedules::draw(QGraphicsScene *scene)
{
    scene->clear();
    drawGrid(scene);
    const qint64 max = scaleMaximum();
    drawScale(scene, max);
    // A line needs two points; until the upload series has them, only the grid and the scale text
    // appear.
    if (m_upload.samples().size() <= 1) {
        return;
    }
    m_download.draw(scene, chartPen(m_downloadColor, m_downloadWidth), m_downloadFill, m_width,
                    m_height, int(max));
    m_upload.draw(scene, chartPen(opaque(m_uploadColor), m_uploadWidth), m_uploadFill, m_width,
                  m_height, int(max));
}

// Rounds up to 1, 2 or 5 times a power of ten in bits, then returns bytes. For 3000 bytes per
// second, 24000 bits go up to 50000, which is 6250 bytes.
qint64 Schedules::roundedScale(qint64 bytesPerSecond)
{
    const qint64 bits = std::max(bytesPerSecond, kSmallestScaleBytes) * 8;
    for (qint64 decade = 1;; decade *= 10) {
        for (const qint64 step : {1, 2, 5}) {
            if (step * decade >= bits) {
                return (step * decade + 7) / 8;
            }
        }
    }
}

qint64 Schedules::scaleMaximum() const
{
    return roundedScale(std::max(m_download.maxValue(), m_upload.maxValue()));
}

void Schedules::drawScale(QGraphicsScene *scene, qint64 maximum) const
{
    QGraphicsSimpleTextItem *text =
        scene->addSimpleText(XoqServerConnectionInfo::rateText(maximum, 1000));
    // The tag lets the text be told apart from the scene's other items.
    text->setData(0, QStringLiteral("scaleMaximum"));
    text->setBrush(kScaleTextColour);
    text->setFont(m_scaleFont);
    text->setPos(4, 2);
}

void Schedules::drawGrid(QGraphicsScene *scene) const
{
    QPainterPath path;
    // Only inner lines are drawn: a count of 4 on a width of 100 gives x = 25, 50 and 75. A count
    // of 0 or 1 skips the loop, so there is no division by zero.
    for (int i = 1; i < m_horizontalLines; ++i) {
        const int x = i * m_width / m_horizontalLines;
        path.moveTo(x, 0);
        path.lineTo(x, m_height);
    }
    for (int i = 1; i < m_verticalLines; ++i) {
        const int y = i * m_height / m_verticalLines;
        path.moveTo(0, y);
        path.lineTo(m_width, y);
    }
    scene->setBackgroundBrush(QBrush(Qt::transparent));
    scene->addPath(path, chartPen(opaque(m_gridColor), m_gridWidth), Qt::NoBrush);
}

// Splits "color:#fff;depth:2" into two entries. Nothing is trimmed, so a space before a name
// becomes part of the key; items without a colon are skipped and a repeated name keeps its last
// value.
QMap<QString, QVariant> Schedules::parseStyleBlock(const QString &block)
{
    QMap<QString, QVariant> properties;
    for (const QString &item : block.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(':');
        if (parts.size() < 2) {
            continue;
        }
        properties.insert(parts[0], parts[1]);
    }
    return properties;
}

// Pairs each selector with the key that setStyle() looks up, so the two must be changed together.
const QList<QPair<QString, QString>> &Schedules::styleBlocks()
{
    static const QList<QPair<QString, QString>> blocks = {
        {"#shChartDownload", "shChartDownload"},
        {"#shChartUpload", "shChartUpload"},
        {"#shGrid", "shGrid"},
        {"#graphicsLines", "graphicsLines"},
    };
    return blocks;
}

QColor Schedules::parseRgba(const QString &text)
{
    return Utils::colorFromNumbers(text);
}
