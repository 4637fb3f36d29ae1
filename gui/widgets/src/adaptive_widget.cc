/*
 * Files pages of a widget stack under integer keys, and finds, changes or restyles children of the
 * current page by object name, doing nothing when the page or child is missing.
 */
#include "adaptive_widget.h"

#include <QStyle>

AdaptiveWidget::AdaptiveWidget(QWidget *parent) : QStackedWidget(parent) {}

QWidget *AdaptiveWidget::variantForSize(int a_variant) const
{
    return m_variants.value(a_variant, nullptr);
}

QWidget *AdaptiveWidget::addVariantPage(int a_variant)
{
    auto *page = new QWidget(this);
    addWidget(page);
    m_variants.insert(a_variant, page);
    return page;
}

QWidget *AdaptiveWidget::findInCurrentPage(const QString &a_objectName) const
{
    QWidget *page = currentWidget();
    return page ? page->findChild<QWidget *>(a_objectName) : nullptr;
}

void AdaptiveWidget::applyToAllVariants(const QString &a_objectName, const QString &a_propertyName,
                                        const QVariant &a_value)
{
    QWidget *child = findInCurrentPage(a_objectName);
    if (!child) {
        return;
    }
    const QByteArray name = a_propertyName.toLatin1();
    // An equal value is not written again, which spares the child a needless setter call or change
    // event.
    if (child->property(name.constData()) != a_value) {
        child->setProperty(name.constData(), a_value);
    }
}

void AdaptiveWidget::repolishChild(const QString &a_objectName)
{
    if (QWidget *child = findInCurrentPage(a_objectName)) {
        // Style sheet rules that select on a property are not evaluated again when it changes;
        // taking the style off and putting it back does that.
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
}
