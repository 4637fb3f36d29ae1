#include "news_feed_widget.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QUrl>

#include "clickable_label.h"
#include "clickable_running_label.h"
#include "gui_constants.h"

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
    setProperty(WidgetProperties::DARK_SURFACE.toLatin1().constData(), true);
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
    if (isVisible()) {
        keepRoomInParent(height());
    }
    QLabel::resizeEvent(event);
}

void NewsFeedWidget::showEvent(QShowEvent *event)
{
    // A stop for Tab that does nothing when pressed is one the user has to learn to skip.
    const bool openable = isOpenableUrl(QUrl(url, QUrl::StrictMode));
    m_runningLabel->setFocusPolicy(openable ? Qt::StrongFocus : Qt::NoFocus);
    keepRoomInParent(height());
    QLabel::showEvent(event);
}

void NewsFeedWidget::hideEvent(QHideEvent *event)
{
    keepRoomInParent(0);
    QLabel::hideEvent(event);
}

void NewsFeedWidget::keepRoomInParent(int a_height)
{
    QWidget *parent = parentWidget();
    if (!parent) {
        return;
    }
    QMargins margins = parent->contentsMargins();
    if (margins.bottom() != a_height) {
        margins.setBottom(a_height);
        parent->setContentsMargins(margins);
    }
}

void NewsFeedWidget::placeAtBottom()
{
    auto *parent = parentWidget();
    if (!parent) {
        return;
    }
    // Height 0: the minimum height wins, so the banner sits on the bottom edge at that height.
    // The top is taken from that height too: a banner not yet shown gets no second resize to
    // move it down once its height has shrunk.
    setGeometry(0, parent->height() - minimumHeight(), width(), 0);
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
