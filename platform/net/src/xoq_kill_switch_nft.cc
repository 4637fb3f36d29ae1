/*
 * Runs nftables command text inside the process through libnftables, with a fresh context for each
 * call. Raising and lowering send text built by the base class, and raised asks the kernel itself,
 * so no state is kept here that could go stale.
 */
#include "xoq_kill_switch_nft.h"

#include <nftables/libnftables.h>

#include <memory>

namespace {

struct ContextFree {
    void operator()(nft_ctx *ctx) const { nft_ctx_free(ctx); }
};

} // namespace

bool XoqKillSwitchNft::apply(const QString &text, QString *error)
{
    const std::unique_ptr<nft_ctx, ContextFree> ctx(nft_ctx_new(NFT_CTX_DEFAULT));
    if (ctx == nullptr) {
        if (error != nullptr) {
            *error = QStringLiteral("the packet filter's library could not start");
        }
        return false;
    }
    // Its words go to the caller's log, not to the service's standard streams.
    (void)nft_ctx_buffer_output(ctx.get());
    (void)nft_ctx_buffer_error(ctx.get());
    // The text goes as one batch, so the removal and the new table in a ruleset take effect
    // together or not at all.
    const int rc = nft_run_cmd_from_buffer(ctx.get(), text.toUtf8().constData());
    if (rc != 0 && error != nullptr) {
        const char *words = nft_ctx_get_error_buffer(ctx.get());
        *error = QString::fromUtf8(words != nullptr ? words : "").trimmed();
        if (error->isEmpty()) {
            *error = QStringLiteral("the packet filter refused the change");
        }
    }
    return rc == 0;
}

bool XoqKillSwitchNft::raise(const XoqKillSwitchRules &rules, QString *error)
{
    const QString text = ruleset(rules, error);
    // An empty text means the rules were refused, with the reason already in *error.
    return !text.isEmpty() && apply(text, error);
}

bool XoqKillSwitchNft::lower(QString *error)
{
    return apply(removal(), error);
}

bool XoqKillSwitchNft::raised()
{
    // Listing fails when there is no such table, so success alone answers the question.
    return apply(
        QStringLiteral("list table %1 %2\n").arg(QLatin1String(kFamily), QLatin1String(kTable)),
        nullptr);
}
