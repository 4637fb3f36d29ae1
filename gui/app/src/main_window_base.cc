#include "main_window_base.h"

MainWindowBase::MainWindowBase(QWidget *parent) : QMainWindow(parent) {}

void MainWindowBase::showNews(const QString &a_message, const QString &a_url)
{
    Q_UNUSED(a_message)
    Q_UNUSED(a_url)
}
