#include "xoq_resolver_config.h"

#include "xoq_resolv_conf_file.h"
#include "xoq_resolvconf.h"
#include "xoq_resolved_dbus.h"

XoqResolverConfig::~XoqResolverConfig() = default;

std::unique_ptr<XoqResolverConfig> XoqResolverConfig::createDefault(const QString &stateDir)
{
    return create(XoqResolvedDbus::isRunning(), XoqResolvconf::findProgram(),
                  QStringLiteral("/etc/resolv.conf"), stateDir);
}

std::unique_ptr<XoqResolverConfig> XoqResolverConfig::create(bool resolvedRunning,
                                                             const QString &resolvconfProgram,
                                                             const QString &resolvConfPath,
                                                             const QString &stateDir)
{
    if (resolvedRunning) {
        return std::make_unique<XoqResolvedDbus>();
    }
    // Rewriting a file that resolvconf keeps would last only until its next update, and its
    // own undo would not be ours: the program is asked instead.
    if (!resolvconfProgram.isEmpty() && XoqResolvconf::managesFile(resolvConfPath)) {
        return std::make_unique<XoqResolvconf>(resolvconfProgram, stateDir);
    }
    return std::make_unique<XoqResolvConfFile>(resolvConfPath, stateDir);
}
