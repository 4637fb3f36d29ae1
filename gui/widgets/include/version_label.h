#ifndef XOQ_VERSION_LABEL_H
#define XOQ_VERSION_LABEL_H

// The label that shows the program's version and the day it was built, in the words each form
// gives it ("Version %1 %2").

#include <QLabel>
#include <QString>

class VersionLabel : public QLabel {
  public:
    explicit VersionLabel(QWidget *parent = nullptr);

    // Shows a_format with %1 the version and %2 the build date.
    void setVersionText(const QString &a_format);

    // "%1 %2" filled in the same way: the version and the build date.
    static QString versionText();

    // a_format with %1 the version and %2 the build date, without a label.
    static QString fillVersionFormat(const QString &a_format);

    // A compiler date text ("Nov 12 2020", or "Nov  2 2020" with its padded day) as an ISO date
    // ("2020-11-12"); empty when the text is no such date.
    static QString isoBuildDate(const QString &a_compilerDate);
};

#endif
