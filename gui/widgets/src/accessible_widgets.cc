/*
 * Gives assistive technology a reading of two custom controls that draw or behave unlike stock Qt
 * ones. Once install() has registered the factory, Qt calls it with an object and gets an
 * interface for a clickable label or a button combo box, which answers name, value and action
 * queries from the live widget. Separately, followShownText() keeps a widget's accessible name in
 * step with its visible text.
 */
#include "accessible_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "clickable_label.h"
#include "combo_box.h"

namespace {

QString plainText(const QString &a_text)
{
    return Qt::mightBeRichText(a_text) ? QTextDocumentFragment::fromHtml(a_text).toPlainText()
                                       : a_text;
}

// A label that acts as a button reads as a link and can be pressed like one.
class ClickableLabelAccessible : public QAccessibleWidget {
  public:
    explicit ClickableLabelAccessible(ClickableLabel *a_label)
        : QAccessibleWidget(a_label, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QString text(QAccessible::Text a_kind) const override
    {
        const QString own = QAccessibleWidget::text(a_kind);
        // An explicitly set name wins; the label's own text is only the fallback, stripped of
        // markup so that tags are not read out.
        if (a_kind != QAccessible::Name || !own.isEmpty()) {
            return own;
        }
        return plainText(static_cast<QLabel *>(widget())->text()).trimmed();
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &a_action) override
    {
        // A press on a disabled label emits nothing here and falls through to the base class.
        if (a_action == pressAction() && widget()->isEnabled()) {
            emit static_cast<ClickableLabel *>(widget())->clicked();
            return;
        }
        QAccessibleWidget::doAction(a_action);
    }
};

// The box itself takes no focus (its button does), so the button stays its child in the tree.
class ButtonComboBoxAccessible : public QAccessibleWidget {
  public:
    explicit ButtonComboBoxAccessible(CustomButtonComboBox *a_box)
        : QAccessibleWidget(a_box, QAccessible::ComboBox)
    {
    }
    QString text(QAccessible::Text a_kind) const override
    {
        const auto *box = static_cast<CustomButtonComboBox *>(widget());
        if (a_kind == QAccessible::Value) {
            return box->currentText();
        }
        const QString own = QAccessibleWidget::text(a_kind);
        if (a_kind != QAccessible::Name || !own.isEmpty()) {
            return own;
        }
        return box->caption().isEmpty() ? box->currentText() : box->caption();
    }
};

QAccessibleInterface *makeInterface(const QString &, QObject *a_object)
{
    if (auto *label = qobject_cast<ClickableLabel *>(a_object)) {
        return new ClickableLabelAccessible(label);
    }
    if (auto *box = qobject_cast<CustomButtonComboBox *>(a_object)) {
        return new ButtonComboBoxAccessible(box);
    }
    // Null tells Qt that this factory does not handle the object, so other factories get their
    // turn.
    return nullptr;
}

} // namespace

namespace AccessibleWidgets {

void install()
{
    // The static initializer runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

void followShownText(QWidget *a_widget, const QString &a_shown)
{
    static const char *const followed = "xoqFollowedName";
    const QString name = a_widget->accessibleName();
    // The property remembers the last name written here. After "Connect", a shown "<b>Stop</b>"
    // finds name and property equal and sets "Stop"; a name set elsewhere, say "Main", differs
    // from the property and is kept.
    if (name.isEmpty() || name == a_widget->property(followed).toString()) {
        const QString plain = plainText(a_shown).trimmed();
        a_widget->setAccessibleName(plain);
        a_widget->setProperty(followed, plain);
    }
}

} // namespace AccessibleWidgets
