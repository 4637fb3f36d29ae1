#ifndef XOQ_ADAPTIVE_WIDGET_H
#define XOQ_ADAPTIVE_WIDGET_H

// A stacked widget holding one page per screen-size variant. The class of a chain that owns the
// form makes the page with addVariantPage(), builds its form on it and then calls
// setupVariantPage(); the page is never rebuilt (a screen is refreshed by replacing the whole
// object).

#include <QAbstractButton>
#include <QMap>
#include <QStackedWidget>
#include <QString>
#include <QVariant>

class AdaptiveWidget : public QStackedWidget {
  public:
    explicit AdaptiveWidget(QWidget *parent = nullptr);

    // The page built for exactly that variant, or null.
    QWidget *variantForSize(int a_variant) const;

    // Sets a property of the first descendant of the current page with that object name, and
    // only when its value differs, so an unchanged value sends no change event.
    void applyToAllVariants(const QString &a_objectName, const QString &a_propertyName,
                            const QVariant &a_value);
    // Unpolishes and polishes the named descendant of the current page, after a property the
    // style sheet selects on has changed.
    void repolishChild(const QString &a_objectName);

    // Connects the button's clicked() to a member of the concrete class without arguments
    // (typically a signal of that class).
    template <class T> void connectButtonClicked(QAbstractButton *a_button, void (T::*a_member)())
    {
        T *receiver = qobject_cast<T *>(this);
        if (receiver && a_button) {
            QObject::connect(a_button, &QAbstractButton::clicked, receiver, a_member);
        }
    }

  protected:
    // Finishes a page after its form has been built.
    virtual void setupVariantPage(QWidget *a_page) = 0;

    // Creates a plain page for the variant (0 by default), adds it to the stack and records it;
    // the first page added becomes the current one.
    QWidget *addVariantPage(int a_variant = 0);

  private:
    QWidget *findInCurrentPage(const QString &a_objectName) const;

    QMap<int, QWidget *> m_variants;
};

#endif
