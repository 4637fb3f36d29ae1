// The command channel's receiving path on arbitrary bytes: the cutter in reads of varying size,
// then the dispatcher with an object registered for every command.
#include "xoq_cmd_client_abstract.h"
#include "xoq_cmd_cutter.h"
#include "xoq_json_cmd_controller.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class SinkCmd : public XoqCmdClientAbstract {
  public:
    explicit SinkCmd(XoqCommand id) : XoqCmdClientAbstract(id) {}

  protected:
    void handleResult(const QJsonObject &result) override { (void)result.size(); }
    void handleError(int, const QString &message) override { (void)message.size(); }
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

XoqJsonCmdController &controller()
{
    static std::vector<std::unique_ptr<SinkCmd>> cmds;
    static XoqJsonCmdController *ctl = [] {
        auto *c = new XoqJsonCmdController;
        for (auto it = cmdStrings().constBegin(); it != cmdStrings().constEnd(); ++it) {
            cmds.emplace_back(std::make_unique<SinkCmd>(it.key()));
            c->addNewHandler(cmds.back().get());
        }
        return c;
    }();
    return *ctl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    if (size == 0) {
        return 0;
    }
    // The first byte picks the read size, so that terminators fall across reads.
    const size_t step = 1 + data[0] % 64;
    XoqCmdCutter cutter(2048);
    QByteArray msg;
    for (size_t i = 1; i < size; i += step) {
        cutter.append(
            QByteArray(reinterpret_cast<const char *>(data + i), int(qMin(step, size - i))));
        while (cutter.next(&msg)) {
            if (!msg.startsWith('{') || !msg.endsWith("}\n") || msg.size() > 2048) {
                __builtin_trap();
            }
            controller().handleCmd(msg);
        }
        cutter.settle();
        if (cutter.pendingSize() > 2048) {
            __builtin_trap();
        }
    }
    return 0;
}
