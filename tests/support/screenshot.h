#ifndef XOQ_TESTS_SCREENSHOT_H
#define XOQ_TESTS_SCREENSHOT_H

// Saves what a widget looks like, for a person to look at after the run: under xvfb-run the
// picture shows real fonts at a known density; offscreen it still proves the widget renders.
// The file is build/<preset>/screenshots/<name>_<platform>.png.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QWidget>

namespace xoq_test {

inline QString screenshotPath(const QString &a_name)
{
    return QString(XOQ_BINARY_DIR) + "/screenshots/" + a_name + "_" +
           QGuiApplication::platformName() + ".png";
}

// Grabs the widget (shown first, so layouts and styles are applied) and saves it; returns the
// image, which is null when saving failed.
inline QImage saveScreenshot(QWidget *a_widget, const QString &a_name)
{
    if (!a_widget->isVisible()) {
        a_widget->show();
    }
    QGuiApplication::processEvents();
    const QImage shot = a_widget->grab().toImage();
    const QString out = screenshotPath(a_name);
    QDir().mkpath(QFileInfo(out).path());
    return shot.save(out) ? shot : QImage();
}

} // namespace xoq_test

#endif
