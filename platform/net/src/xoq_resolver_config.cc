#include "xoq_resolver_config.h"

#include "xoq_resolv_conf_file.h"
#include "xoq_resolved_dbus.h"

XoqResolverConfig::~XoqResolverConfig() = default;

std::unique_ptr<XoqResolverConfig> XoqResolverConfig::createDefault(const QString &stateDir)
{
    if (XoqResolvedDbus::isRunning()) {
        return std::make_unique<XoqResolvedDbus>();
    }
    return std::make_unique<XoqResolvConfFile>(QStringLiteral("/etc/resolv.conf"), stateDir);
}
