#ifndef XOQ_WIDGET_DELEGATE_BASE_H
#define XOQ_WIDGET_DELEGATE_BASE_H

// A row of a list made of widgets: it takes the row's model data role by role, shows whether the
// row is selected, and reports its size so that the view can lay the row out.

#include <QBoxLayout>
#include <QFrame>
#include <QMap>
#include <QVariant>

class WidgetDelegateBase : public QFrame {
    Q_OBJECT

  public:
    explicit WidgetDelegateBase(QWidget *parent = nullptr);

  signals:
    void sizeChanged(QSize a_size);
    // The user chose this row.
    void selected();

  public slots:
    // Role by role in ascending order, so a higher role of the same kind has the last word.
    virtual void setData(const QMap<int, QVariant> &a_dataMap);
    virtual void setData(const QVariant &value, int role = 0) = 0;
    virtual void setSelected(bool a_selected);

  protected:
    void resizeEvent(QResizeEvent *event) override;

    QBoxLayout *m_layout; // this widget's layout
};

#endif
