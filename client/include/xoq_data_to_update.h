#ifndef XOQ_DATA_TO_UPDATE_H
#define XOQ_DATA_TO_UPDATE_H

#include <QMetaType>
#include <QString>

// The update notice: flag 0 for a notice, the published version as "-major_minor-patch" (empty
// while no update is known) and the address published with it.
struct DataToUpdate {
    qint32 flag = 0;
    QString version;
    QString url;
};

Q_DECLARE_METATYPE(DataToUpdate)

#endif
