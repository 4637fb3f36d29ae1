#ifndef XOQ_TESTS_CHART_PATHS_H
#define XOQ_TESTS_CHART_PATHS_H

// The lines of a drawn speed chart: its path items (grid, then the series) in the order the
// redraw added them, without the text of its scale.
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QList>

namespace xoq_test {

inline QList<QGraphicsPathItem *> chartPaths(const QGraphicsScene *a_scene)
{
    QList<QGraphicsPathItem *> out;
    for (QGraphicsItem *item : a_scene->items(Qt::AscendingOrder)) {
        if (auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item)) {
            out.append(path);
        }
    }
    return out;
}

// The text the chart writes its top edge's rate in; empty when there is none.
inline QString chartScaleText(const QGraphicsScene *a_scene)
{
    for (QGraphicsItem *item : a_scene->items()) {
        if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item)) {
            return text->text();
        }
    }
    return QString();
}

} // namespace xoq_test

#endif
