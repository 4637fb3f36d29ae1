#ifndef XOQ_APP_PROPERTIES_H
#define XOQ_APP_PROPERTIES_H
// What differs between brands of the windowed program: the legal texts, the interface languages
// and the bug report's result texts.

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

class AppProperties : public QObject {
    Q_OBJECT
  public:
    class BugReportProperties {
      public:
        virtual ~BugReportProperties() = default;
        virtual QString sentText(QString a_number) const;
        virtual QString notSentText(const QString &a_number) const;
        // An empty number means the server did not store the report.
        QString resultText(const QString &a_number) const;
    };

    explicit AppProperties(QObject *parent = nullptr);

    virtual QString termsText() const;
    virtual QString privacyText() const;
    virtual QList<QLocale::Language> languages() const;

    const BugReportProperties &bugReportProperties() const { return m_bugReportProperties; }

  private:
    BugReportProperties m_bugReportProperties;
};

// The one brand this program builds: its legal texts come from the resources.
class BrandAppProperties : public AppProperties {
    Q_OBJECT
  public:
    explicit BrandAppProperties(QObject *parent = nullptr);

    QString termsText() const override;
    QString privacyText() const override;
};

#endif
