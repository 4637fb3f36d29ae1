#ifndef XOQ_DEFAULT_MULTI_SCREEN_H
#define XOQ_DEFAULT_MULTI_SCREEN_H

// The window's full-screen container: a changing widget filling the whole window, holding the
// start screen and the two layouts. It takes no part in the initialiser registry.

#include "multi_screen_abstract.h"

class DefaultMultiScreen : public MultiScreenAbstract {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit DefaultMultiScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

  protected:
    void setupVariantPage(QWidget *a_page) override;
};

#endif
