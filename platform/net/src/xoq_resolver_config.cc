#include "xoq_resolver_config.h"

#include "xoq_resolved_dbus.h"
#include "xoq_resolver_file_backend.h"
#include "xoq_resolver_resolvconf_backend.h"

#include <vector>

namespace {

// The back-end this start chose, beside the others that may hold what a run that died left
// behind. The machine can change between two runs (a resolver daemon up by the next boot, a
// resolvconf installed or removed), and what a run changed is undone only by the back-end that
// changed it, from its own state files.
class ChosenResolver final : public XoqResolverConfig {
  public:
    ChosenResolver(std::unique_ptr<XoqResolverConfig> chosen,
                   std::vector<std::unique_ptr<XoqResolverConfig>> others)
        : m_chosen(std::move(chosen)), m_others(std::move(others))
    {
    }

    [[nodiscard]] bool setTunnelDns(int ifIndex, const QString &ifName,
                                    const QList<quint32> &servers, QString *error) override
    {
        return m_chosen->setTunnelDns(ifIndex, ifName, servers, error);
    }
    [[nodiscard]] bool revert(QString *error) override { return m_chosen->revert(error); }
    [[nodiscard]] bool restoreLeftover(QString *error) override
    {
        QStringList errors;
        restoreOthers(&errors);
        QString why;
        if (!m_chosen->restoreLeftover(&why)) {
            errors << why;
        }
        return report(errors, error);
    }
    [[nodiscard]] bool restoreOthersLeftover(QString *error) override
    {
        QStringList errors;
        restoreOthers(&errors);
        return report(errors, error);
    }
    [[nodiscard]] bool flush() override { return m_chosen->flush(); }
    QString kind() const override { return m_chosen->kind(); }

  private:
    void restoreOthers(QStringList *errors)
    {
        for (const auto &other : m_others) {
            QString why;
            if (!other->restoreLeftover(&why)) {
                *errors << other->kind() + QStringLiteral(": ") + why;
            }
        }
    }
    static bool report(const QStringList &errors, QString *error)
    {
        if (!errors.isEmpty() && error != nullptr) {
            *error = errors.join(QStringLiteral("; "));
        }
        return errors.isEmpty();
    }

    const std::unique_ptr<XoqResolverConfig> m_chosen;
    const std::vector<std::unique_ptr<XoqResolverConfig>> m_others;
};

} // namespace

XoqResolverConfig::~XoqResolverConfig() = default;

std::unique_ptr<XoqResolverConfig> XoqResolverConfig::createDefault(const QString &stateDir)
{
    return create(XoqResolvedDbus::isRunning(), XoqResolverResolvconfBackend::findProgram(),
                  QStringLiteral("/etc/resolv.conf"), stateDir);
}

std::unique_ptr<XoqResolverConfig> XoqResolverConfig::create(bool resolvedRunning,
                                                             const QString &resolvconfProgram,
                                                             const QString &resolvConfPath,
                                                             const QString &stateDir)
{
    std::unique_ptr<XoqResolverConfig> file =
        std::make_unique<XoqResolverFileBackend>(resolvConfPath, stateDir);
    std::unique_ptr<XoqResolverConfig> resolvconf;
    if (!resolvconfProgram.isEmpty()) {
        resolvconf = std::make_unique<XoqResolverResolvconfBackend>(resolvconfProgram, stateDir);
    }
    std::unique_ptr<XoqResolverConfig> chosen;
    if (resolvedRunning) {
        chosen = std::make_unique<XoqResolvedDbus>();
    } else if (resolvconf && XoqResolverResolvconfBackend::managesFile(resolvConfPath)) {
        // Rewriting a file that resolvconf keeps would last only until its next update, and its
        // own undo would not be ours: the program is asked instead.
        chosen = std::move(resolvconf);
    } else {
        chosen = std::move(file);
    }
    // The resolver daemon keeps nothing of ours past the tunnel interface, which ends with the
    // run: only the other two leave state behind.
    std::vector<std::unique_ptr<XoqResolverConfig>> others;
    for (std::unique_ptr<XoqResolverConfig> *left : {&file, &resolvconf}) {
        if (*left) {
            others.push_back(std::move(*left));
        }
    }
    return std::make_unique<ChosenResolver>(std::move(chosen), std::move(others));
}
