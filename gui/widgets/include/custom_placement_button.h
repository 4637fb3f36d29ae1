#ifndef XOQ_CUSTOM_PLACEMENT_BUTTON_H
#define XOQ_CUSTOM_PLACEMENT_BUTTON_H

// A button laid out as a row of parts the style sheet addresses one by one: leftSpacing, image,
// text, any added labels, additionalImage, rightSpacing. Its hover and checked states are
// mirrored as dynamic properties onto every part, so rules such as "#btn #image[hover=true]"
// work; the spacers decide where the content sits.

#include <QLabel>
#include <QList>
#include <Qt>

#include "custom_button_abstract.h"

class QHBoxLayout;

class CustomPlacementButton : public CustomButtonAbstract {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    // Takes the place of QWidget's property of this name: it turns the row, not the button.
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection WRITE setLayoutDirection)
    Q_PROPERTY(bool additionalImage READ additionalImage WRITE setAdditionalImage)

  public:
    explicit CustomPlacementButton(QWidget *parent = nullptr);

    void setText(const QString &text) override;
    QString text() const override;
    void setPropertyToAll(const QString &name, const QVariant &value) override;

    // Only AlignLeft, AlignRight and AlignHCenter place the content; any other value, combined
    // flags included, hides both spacers and spreads the content over the whole button.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setLayoutDirection(Qt::LayoutDirection direction);
    Qt::LayoutDirection layoutDirection() const;
    void setAdditionalImage(bool visible);
    bool additionalImage() const;

    void setImage(const QString &path);
    QLabel *imageLabel();
    QLabel *additionalImageLabel();

    // A new label part named `name`, placed before the additional image, with the button's
    // present hover and checked states.
    QLabel *addLabel(const QString &name);
    // Puts `widget` in the row just before the additional image and mirrors states onto it.
    void insertContentWidget(QWidget *widget);

    void emitTabFocus(bool focusIn);

  signals:
    void tabFocusIn();
    void tabFocusOut();

  protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void checkStateSet() override;

  private:
    QHBoxLayout *m_layout; // this widget's layout
    QWidget m_leftSpacing;
    QList<QWidget *> m_contentWidgets;
    QLabel m_image;
    QLabel m_text;
    QLabel m_additionalImage;
    QWidget m_rightSpacing;
    Qt::Alignment m_alignment;
};

#endif
