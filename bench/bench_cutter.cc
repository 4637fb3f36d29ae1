// The command-channel cutter on one large read: the cost must grow with the bytes, whether the
// read holds many small messages or many short pieces of junk that each end like a message.
#include "xoq_cmd_cutter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QByteArray repeated(const QByteArray &piece, int64_t bytes)
{
    QByteArray out;
    while (out.size() < bytes) {
        out += piece;
    }
    return out;
}

void cutRead(benchmark::State &state, const QByteArray &piece)
{
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const QByteArray read = repeated(piece, state.range(0));
    for (auto _ : state) {
        XoqCmdCutter cutter;
        cutter.append(read);
        QByteArray message;
        int count = 0;
        while (cutter.next(&message)) {
            ++count;
        }
        cutter.settle();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * read.size());
    state.SetComplexityN(read.size());
    qInstallMessageHandler(previous);
}

void smallMessages(benchmark::State &state)
{
    cutRead(state, "{\n    \"command\": \"get states\"\n}\n\n");
}

void junkPieces(benchmark::State &state)
{
    cutRead(state, "x}\n\n");
}

} // namespace

BENCHMARK(smallMessages)
    ->Name("CommandCutter/small_messages")
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 21)
    ->Complexity();
BENCHMARK(junkPieces)
    ->Name("CommandCutter/junk_pieces")
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 21)
    ->Complexity();
