#ifndef XOQ_STYLED_DROP_SHADOW_EFFECT_H
#define XOQ_STYLED_DROP_SHADOW_EFFECT_H

// A drop shadow whose colour, blur and offset come from the style sheet's "#name::shadow" block,
// with a second set from "#name::shadow:hover" while the mouse is over the widget. Without a
// block the effect stays disabled. The owner sets it on the widget (setGraphicsEffect).

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <memory>

class StyledDropShadowEffect : public QGraphicsDropShadowEffect {
    Q_OBJECT

  public:
    explicit StyledDropShadowEffect(QWidget *widget);
    ~StyledDropShadowEffect() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

  signals:
    void mouseEnter();
    void mouseLaeve();

  private:
    struct ShadowParams {
        int x = 0;
        int y = 0;
        int blur = 0;
        QColor color;
    };

    void updateStyle();
    void applyState(int state);
    static void fill(ShadowParams &params, const QString &block);

    std::unique_ptr<ShadowParams> m_shadowParams;
    std::unique_ptr<ShadowParams> m_hoverParams;
};

#endif
