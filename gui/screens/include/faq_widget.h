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
    QLabel *m_lblIcon;
    CustomLineHeightLabel *m_lblHeaderText;
    CustomLineHeightLabel *m_lblText;
    QLabel *m_lblBottomLine;
    QHBoxLayout *m_headerLayout;
    QVBoxLayout *m_mainLayout;
};

#endif
