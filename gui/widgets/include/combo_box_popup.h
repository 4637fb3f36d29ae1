#ifndef XOQ_COMBO_BOX_POPUP_H
#define XOQ_COMBO_BOX_POPUP_H

// The list popups that the combo boxes open in place of Qt's own drop-down list: a caption over
// a list of row widgets, reporting the chosen row.

#include <QString>

#include "custom_popup.h"

class QAbstractItemModel;
class QListView;
class CustomComboBoxListView;
class WidgetDelegateListView;

// A list popup in general: each variant page holds a list view named listViewName() and may hold
// a caption label named captionLabelName(). A press outside closes it, and so does a choice.
class CustomComboBoxPopup : public CustomPopup {
    Q_OBJECT
    Q_PROPERTY(bool captionVisible READ captionVisible WRITE setCaptionVisible)

  public:
    explicit CustomComboBoxPopup(QWidget *parent = nullptr);

    QAbstractItemModel *model() const;
    // Hands the model to the list views; the popup's own model stays what it was.
    virtual void setModel(QAbstractItemModel *a_model);
    virtual void setCaption(const QString &a_caption);
    QString caption() const;
    virtual QString listViewName() const = 0;
    virtual QString captionLabelName() const;

    bool captionVisible() const;
    void setCaptionVisible(bool a_visible);

  signals:
    void activated(int index);
    void activated(const QString &text);

  public slots:
    void setCurrentIndex(int a_index);
    // Gives the keyboard focus to the list, on its current row (the first when there is none).
    void focusList();

  protected:
    // Finds the page's list view (a page without one is a programming fault: fatal) and takes
    // its choices.
    void setupVariantPage(QWidget *a_page) override;

  private:
    void onItemSelected(int a_row, CustomComboBoxListView *a_view);
    QList<QListView *> listViews() const;

    QAbstractItemModel *m_model = nullptr; // not owned: the shown list's model
    QString m_caption;
    bool m_captionVisible = true;
};

// The popup of the forms' combo boxes: caption "lblCaption" over the list "lvwList".
class ComboBoxPopup : public CustomComboBoxPopup {
    Q_OBJECT

  public:
    explicit ComboBoxPopup(QWidget *parent = nullptr);

    QString listViewName() const override;
    QString captionLabelName() const override;
    WidgetDelegateListView *listView() const;

  private:
    void buildPage(QWidget *page);

    QString m_listViewName = QStringLiteral("lvwList");
    QString m_captionLabelName = QStringLiteral("lblCaption");
};

// A popup shown inside a popup screen: a request to hide it only announces closingStarted(),
// and it hides once its owner allows it (when the popup screen has gone).
class ScreenComboBoxPopup : public ComboBoxPopup {
    Q_OBJECT

  public:
    explicit ScreenComboBoxPopup(QWidget *parent = nullptr);

  signals:
    void closingStarted();

  public slots:
    void allowClosingAndHide();
    void setVisible(bool a_visible) override;

  private:
    bool m_closingAllowed = true;
};

#endif
