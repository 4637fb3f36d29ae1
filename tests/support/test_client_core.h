#ifndef XOQ_TESTS_TEST_CLIENT_CORE_H
#define XOQ_TESTS_TEST_CLIENT_CORE_H
// The client core's shared objects as a test makes them for itself, with a settings file in a
// folder of its own that goes when the test ends.

#include "xoq_client_core.h"

#include <QString>
#include <QTemporaryDir>

class TestClientCore {
  public:
    explicit TestClientCore(const QString &dataXmlPath = XoqDataLocal::kBuiltInDataPath)
        : m_core(settingsPath(), dataXmlPath), m_forms(&m_core.dataLocal())
    {
    }

    QString settingsPath() const { return m_dir.filePath("settings.conf"); }
    XoqClientCore &core() { return m_core; }
    XoqClientForms &forms() { return m_forms; }

  private:
    QTemporaryDir m_dir;
    XoqClientCore m_core;
    XoqClientForms m_forms;
};

#endif // XOQ_TESTS_TEST_CLIENT_CORE_H
