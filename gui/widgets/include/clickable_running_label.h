#ifndef XOQ_CLICKABLE_RUNNING_LABEL_H
#define XOQ_CLICKABLE_RUNNING_LABEL_H

// A clickable label for one line of text: when the text is wider than the label it runs from
// right to left as an endless ticker of two copies 50 pixels apart, each moving its width plus
// the gap in one duration. The text is always shown as plain text.

#include <QString>

#include <memory>

#include "clickable_label.h"

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;

class ClickableRunningLabel : public ClickableLabel {
    Q_OBJECT

  public:
    explicit ClickableRunningLabel(const QString &text = QString(), QWidget *parent = nullptr);
    ~ClickableRunningLabel() override;

    // Hides QLabel's. A new text stops the ticker and checks again, so only the newest text runs.
    void setText(const QString &text);
    // The whole text; the label's own text is empty while the ticker runs.
    QString fullText() const;
    // Milliseconds for one step of the ticker; 0 or less gives 1000.
    void setDuration(int ms);
    int duration() const;

    bool isRunning() const;
    int textWidth() const;

    // What the whole text needs, also while the label's own text is empty for the ticker.
    QSize sizeHint() const override;

  protected:
    bool event(QEvent *event) override;
    // A new width may make the text fit, or no longer fit.
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void checkRunning();
    void startRunning();
    void stopRunning();
    void dropTicker();
    void keepCopiesOnTheirPath();

    QString m_text;
    int m_duration = 0;
    int m_textWidth = 0;
    // The ticker's parts while it runs, each after what it uses: the animations go first.
    std::unique_ptr<QHBoxLayout> m_runningLayout;
    std::unique_ptr<QLabel> m_firstCopy;
    std::unique_ptr<QLabel> m_secondCopy;
    std::unique_ptr<QPropertyAnimation> m_firstAnimation;
    std::unique_ptr<QPropertyAnimation> m_secondAnimation;
};

#endif
