#include "news_feed_widget.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QUrl>

#include "clickable_label.h"
#include "clickable_running_label.h"

NewsFeedWidget::NewsFeedWidget(const QString &text, const QString &a_url, int duration,
                               QWidget *parent)
    : QLabel(parent), url(a_url), m_layout(new QHBoxLayout(this))
{
    m_runningLabel = new ClickableRunningLabel(text, this);
    m_runningLabel->setObjectName("lblTextNews");
    m_runningLabel->setDuration(duration);
    m_closeLabel = new ClickableLabel(this);
    m_closeLabel->setObjectName("lblCloseNews");
    m_layout->addWidget(m_runningLabel, 0);
    m_layout->addWidget(m_closeLabel, 1);
    connect(m_closeLabel, &ClickableLabel::clicked, this, [this] {
        hide();
        emit newsClosed();
    });
    connect(m_runningLabel, &ClickableLabel::clicked, this, &NewsFeedWidget::openNews);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setLayout(m_layout);
}

void NewsFeedWidget::setText(const QString &text)
{
    m_runningLabel->setText(text);
}

void NewsFeedWidget::setDuration(int ms)
{
    m_runningLabel->setDuration(ms);
}

QString NewsFeedWidget::text() const
{
    return m_runningLabel->fullText();
}

bool NewsFeedWidget::isOpenableUrl(const QUrl &link)
{
    const QString scheme = link.scheme();
    return link.isValid() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !link.host().isEmpty();
}

void NewsFeedWidget::resizeEvent(QResizeEvent *event)
{
    placeAtBottom();
    QLabel::resizeEvent(event);
}

void NewsFeedWidget::placeAtBottom()
{
    auto *parent = parentWidget();
    if (!parent) {
        return;
    }
    // Height 0: the minimum height wins, so the banner sits on the bottom edge at that height.
    setGeometry(0, parent->height() - height(), width(), 0);
    if (m_leftSpacer || m_middleSpacer) {
        return;
    }
    // Before the first layout the labels may together be wider than the banner.
    const int spacing = qMax(0, (width() - m_runningLabel->width() - m_closeLabel->width()) / 2);
    m_leftSpacer = new QSpacerItem(spacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_middleSpacer = new QSpacerItem(*m_leftSpacer);
    m_layout->insertItem(0, m_leftSpacer);
    m_layout->insertItem(2, m_middleSpacer);
}

void NewsFeedWidget::openNews()
{
    if (url.isEmpty()) {
        return;
    }
    const QUrl link(url, QUrl::StrictMode);
    if (!isOpenableUrl(link)) {
        qWarning() << "[NewsFeedWidget] Not opening a news link that is no web address";
        return;
    }
    QDesktopServices::openUrl(link);
}
