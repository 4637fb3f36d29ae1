#ifndef XOQ_FAQ_WIDGET_H
#define XOQ_FAQ_WIDGET_H
// A question that shows or hides its answer when pressed. "active" on the icon and the bottom
// line tells the style sheet whether the item is open.

#include <QPair>
#include <QString>
#include <QWidget>

class CustomLineHeightLabel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class FAQWidget : public QWidget {
    Q_OBJECT
  public:
    FAQWidget(const QPair<QString, QString> &a_questionAndAnswer, QWidget *parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent *a_event) override;

  private:
    QLabel *m_lblIcon;                      // a child of this widget
    CustomLineHeightLabel *m_lblHeaderText; // a child of this widget
    CustomLineHeightLabel *m_lblText;       // a child of this widget
    QLabel *m_lblBottomLine;                // a child of this widget
    QHBoxLayout *m_headerLayout;            // not owned: m_mainLayout's
    QVBoxLayout *m_mainLayout;              // this widget's layout
};

#endif
