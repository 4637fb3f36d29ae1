#ifndef XOQ_NEWS_FEED_WIDGET_H
#define XOQ_NEWS_FEED_WIDGET_H

// The news banner at the bottom of the window: a running text "lblTextNews" that opens the news
// link when pressed, and a close label "lblCloseNews" that hides the banner. It keeps itself at
// the bottom edge of its parent, at its minimum height, and while it is shown it keeps that
// much room free below the parent's contents (as the parent's bottom contents margin), so it
// covers nothing of them. The text takes the focus only when it has a link to open.

#include <QLabel>
#include <QString>

class ClickableLabel;
class ClickableRunningLabel;
class QHBoxLayout;
class QSpacerItem;
class QUrl;

class NewsFeedWidget : public QLabel {
    Q_OBJECT

  public:
    NewsFeedWidget(const QString &text, const QString &a_url, int duration,
                   QWidget *parent = nullptr);

    // Hides QLabel's: the running label's text.
    void setText(const QString &text);
    void setDuration(int ms);
    QString text() const;

    // Only an absolute http or https link with a host is opened: the link comes from the
    // network, and the desktop would hand other schemes (file:, smb:, custom handlers) to
    // whatever program claims them.
    static bool isOpenableUrl(const QUrl &link);

    // The link of the current news; the owner sets it before showing the banner.
    QString url;

  signals:
    void newsClosed();

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void placeAtBottom();
    void keepRoomInParent(int a_height);
    void openNews();

    QHBoxLayout *m_layout;                 // this widget's layout
    ClickableLabel *m_closeLabel;          // a child of this widget
    ClickableRunningLabel *m_runningLabel; // a child of this widget
    QSpacerItem *m_leftSpacer = nullptr;   // not owned: m_layout's
    QSpacerItem *m_middleSpacer = nullptr; // not owned: m_layout's
};

#endif
