#ifndef XOQ_CUSTOM_LINE_EDIT_BASE_H
#define XOQ_CUSTOM_LINE_EDIT_BASE_H

// A line edit with children the style sheet can address: a left-hand icon "image", a right-hand
// button "control" and a placeholder label "placeholder" that takes over from Qt's own
// placeholder so it can be styled and placed freely. The text margins follow the icon and the
// button, and the focus is published as the dynamic property "active".

#include <QLineEdit>
#include <Qt>

#include <memory>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class ResizableIconLabel;
class ResizablePushButton;

class CustomLineEditBase : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool visibleIcon READ visibleIcon WRITE setVisibleIcon)
    Q_PROPERTY(bool visibleButton READ visibleButton WRITE setVisibleButton)
    Q_PROPERTY(
        bool usingCustomPlaceholder READ usingCustomPlaceholder WRITE setUsingCustomPlaceholder)
    Q_PROPERTY(
        Qt::Alignment placeholderAlignment READ placeholderAlignment WRITE setPlaceholderAlignment)

  public:
    explicit CustomLineEditBase(QWidget *parent = nullptr);
    explicit CustomLineEditBase(const QString &contents, QWidget *parent = nullptr);
    ~CustomLineEditBase() override;

    // The icon and the button exist only while switched on: on creates them, off deletes them.
    void setVisibleIcon(bool visible);
    bool visibleIcon() const;
    void setVisibleButton(bool visible);
    bool visibleButton() const;
    void setUsingCustomPlaceholder(bool use);
    bool usingCustomPlaceholder() const;
    // Only AlignLeft (placeholder at the left) and AlignCenter (centred) are recognised.
    void setPlaceholderAlignment(Qt::Alignment alignment);
    Qt::Alignment placeholderAlignment() const;

    // Hide QLineEdit's, so that the placeholder label follows the text and takes over a
    // placeholder text set at any time.
    void setText(const QString &text);
    void setPlaceholderText(const QString &text);

    ResizablePushButton *button() const;
    ResizableIconLabel *icon() const;
    QLabel *placeholderLabel() const;

    // Marks the widget's input as wrong (dynamic property "wrong") for the style sheet.
    static void setWrong(QWidget *widget, bool wrong);

  signals:
    void focusChanged(bool a_focus);

  protected:
    // Runs once each time the button has been created; subclasses give it its job.
    virtual void initButton();
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private slots:
    void adjustTextMargins();

  private:
    void updatePlaceholderLabel();
    void syncPlaceholderText();
    void placeholderFocusIn();
    void placeholderFocusOut();
    void setSpacerStretch(int stretch);

    ResizablePushButton *m_button = nullptr; // a child of this widget
    bool m_usingCustomPlaceholder = false;
    QHBoxLayout *m_layout = nullptr; // this widget's layout
    // In the layout while shown, yet held here: each goes at once when it is no longer wanted.
    std::unique_ptr<QLabel> m_placeholder;
    std::unique_ptr<ResizableIconLabel> m_icon;
    QSpacerItem *m_spacer = nullptr; // not owned: m_layout's
    Qt::Alignment m_placeholderAlignment = Qt::AlignCenter;
};

#endif
