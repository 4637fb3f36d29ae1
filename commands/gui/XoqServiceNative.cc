/*
 * Logs the start of initialisation, then leaves the work to initNative().
 */
#include "XoqServiceNative.h"

#include <QDebug>

void XoqServiceNativeAbstract::init()
{
    qInfo() << "::init()";
    initNative();
}
