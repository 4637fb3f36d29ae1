#ifndef XOQ_ANIMATION_CHANGING_WIDGET_H
#define XOQ_ANIMATION_CHANGING_WIDGET_H

// The page container of the multi-screens: pages stand side by side on an inner widget, and
// changing the current page slides that inner widget sideways. Only the current page is visible
// when no slide runs.

#include <QBoxLayout>
#include <QPropertyAnimation>
#include <QWidget>

class AnimationChangingWidget : public QWidget {
    Q_OBJECT

  public:
    explicit AnimationChangingWidget(QWidget *parent = nullptr);

    // Inserts the page hidden at index (-1 appends); the current page stays current.
    void insertWidget(int index, QWidget *page);
    // Takes the page out and hides it. Removing the current page leaves the index as it was,
    // so it then names the page that followed.
    void removeWidget(QWidget *page);
    void removeWidgetAt(int index);
    void setWidgetAt(int index, QWidget *page);

    QWidget *widget(int index) const;
    int indexOf(QWidget *page) const;
    int count() const;
    int currentIndex() const;
    QWidget *currentWidget() const;
    // Where the page stands inside the inner widget; (0, 0) without a page.
    QPoint pagePos(int index) const;

    // Slides to the page; the first page ever made current appears at once, without a slide.
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *page);

    // The inner widget and its slide, for the multi-screens and tests that follow a slide.
    QWidget *innerWidget();
    QPropertyAnimation *animation();

  signals:
    void animationFinished();

  public slots:
    void hideUnactiveWidgets();

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void updateLayout();

    QWidget m_inner;
    QBoxLayout m_layout;
    QPropertyAnimation m_animation;
    int m_currentIndex = -1;
};

#endif
