#ifndef XOQ_INDICATORS_FRAME_H
#define XOQ_INDICATORS_FRAME_H

// Three read-only check boxes: authorized, stream established, network settings present. Only
// the slots change them.

#include <QFrame>
#include <memory>

namespace Ui {
class IndicatorsFrame;
}

class IndicatorsFrame : public QFrame {
    Q_OBJECT

  public:
    explicit IndicatorsFrame(QWidget *parent = nullptr);
    ~IndicatorsFrame() override;

  public slots:
    void setAuthorized(bool a_authorized = true);
    void setStreamOpened(bool a_streamOpened = true);
    void setVirtualNetwork(bool a_virtualNetwork = true);

  private:
    const std::unique_ptr<Ui::IndicatorsFrame> m_ui;
};

#endif
