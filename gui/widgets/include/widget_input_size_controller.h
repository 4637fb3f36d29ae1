#ifndef XOQ_WIDGET_INPUT_SIZE_CONTROLLER_H
#define XOQ_WIDGET_INPUT_SIZE_CONTROLLER_H

// Shows or hides a list of widgets while an input has the focus, and shows them again when an
// on-screen keyboard collapses. The inputs are connected by their own focusChanged(bool) signal.

#include <QList>
#include <QObject>
#include <QPointer>

class CustomLineEditBase;
class CustomTextEdit;
class QWidget;

class WidgetInputSizeController : public QObject {
    Q_OBJECT

  public:
    explicit WidgetInputSizeController(QObject *parent = nullptr);
    ~WidgetInputSizeController() override;

    // The widget is not owned; one deleted meanwhile is skipped.
    void addWidget(QWidget *widget);
    // The widgets are shown while the input has the focus and hidden when it loses it.
    void addInput(CustomTextEdit *input);
    void addInput(CustomLineEditBase *input);

  public slots:
    void setVisibleWidgets(bool a_visible);
    void setVisibilityWidgetDependingOnStateKeyboard();

  private:
    QList<QPointer<QWidget>> m_widgets;
};

#endif
