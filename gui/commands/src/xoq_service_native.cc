/*
 * Logs the start of initialisation, then hands over to initNative.
 */
#include "xoq_service_native.h"

#include <QDebug>

void XoqServiceNativeAbstract::init()
{
    qInfo() << "::init()";
    initNative();
}
