// The hand-off between the tunnel's reader and the event loop on plain threads, so that a race
// in its gate or its wake-ups shows under ThreadSanitizer: a reader as fast as it can be against
// a consumer that sends slowly, every packet once and in order, never more waiting than the gate
// allows, and no reader left asleep on an open gate. Then the device's one reader on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "xoq_lendian.h"
#include "xoq_tun_handoff.h"
#include "xoq_tun_reader.h"

using Xoq::Stream::Packet;

namespace {

constexpr int kCount = 20000;
constexpr size_t kSize = 500;
constexpr size_t kBatch = 16;

std::unique_ptr<Packet> numbered(int i)
{
    uint8_t ip[kSize] = {};
    xoq_lendian_put32(ip, uint32_t(i));
    return Packet::withData(Xoq::Stream::OpIpFromTunnel, ip, sizeof ip);
}

// The reader's side as the worker runs it: wait while the gate is closed, then put a batch and
// wake the consumer when the hand-off was empty.
void readAll(XoqTunHandoff &gate, const std::function<void()> &wakeConsumer)
{
    XoqTunHandoff::Batch batch;
    for (int i = 0; i < kCount;) {
        gate.clearResume();
        if (gate.full() && gate.blockUntilResumed()) {
            struct pollfd resume = {gate.resumeFd(), POLLIN, 0};
            // A lost wake-up leaves the reader here for good; the time-out makes it a failure.
            ASSERT_EQ(poll(&resume, 1, 10000), 1) << "the reader slept on an open gate";
            continue;
        }
        size_t bytes = 0;
        for (size_t k = 0; k < kBatch && i < kCount; ++k, ++i) {
            batch.push_back(numbered(i));
            bytes += kSize;
        }
        if (gate.put(batch, bytes)) {
            wakeConsumer();
        }
    }
}

} // namespace

TEST(TunHandoff, AFastReaderAgainstASlowStreamKeepsOrderAndBound)
{
    XoqTunHandoff gate;
    gate.setLimit(64 * 1024);
    std::mutex lock;
    std::condition_variable wakeUp;
    bool woken = false;
    auto wakeConsumer = [&] {
        std::lock_guard<std::mutex> l(lock);
        woken = true;
        wakeUp.notify_one();
    };
    std::thread reader([&] { readAll(gate, wakeConsumer); });

    int next = 0;
    size_t unsent = 0;
    size_t mostHeld = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (next < kCount && std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock<std::mutex> l(lock);
            wakeUp.wait_for(l, std::chrono::milliseconds(1), [&] { return woken; });
            woken = false;
        }
        XoqTunHandoff::Batch taken;
        const size_t bytes = gate.take(taken);
        mostHeld = std::max(mostHeld, bytes + unsent);
        for (const auto &pkt : taken) {
            ASSERT_EQ(int(xoq_lendian_get32(pkt->opData())), next) << "out of order or lost";
            ++next;
        }
        // The stream sends a little of what it holds each round, as a slow link does.
        unsent += bytes;
        unsent -= std::min(unsent, size_t(8 * 1024));
        gate.setUnsent(unsent);
    }
    reader.join();
    EXPECT_EQ(next, kCount);
    // The limit, plus the batch a reader may put after its last look at the gate.
    EXPECT_LE(mostHeld, gate.limit() + kBatch * kSize);
}

// The device's reader over a datagram socket pair, which hands out one whole packet per read as
// a TUN does: each read call stops at an empty device or a full batch, every packet comes whole,
// in order and under the tun socket's number, and a hung-up device fails with the packets read
// before it kept.
TEST(TunReader, ReadsWholePacketsUpToTheBatchBounds)
{
    struct Row {
        const char *name;
        std::vector<size_t> sizes;
        bool hangUp;
        // What each read gives, the batch taken after each.
        std::vector<ssize_t> reads;
    };
    const std::vector<Row> rows = {
        {"an empty device gives nothing", {}, false, {0}},
        {"a few packets of every size", {60, 1500, 20}, false, {3, 0}},
        {"the largest packet fits the buffer", {65535}, false, {1, 0}},
        {"a batch ends at its packet bound", std::vector<size_t>(70, 100), false, {64, 6, 0}},
        {"a batch ends once its byte bound is reached",
         std::vector<size_t>(20, 4000),
         false,
         {17, 3, 0}},
        {"a hung-up device fails, the packets before it kept", {40, 41}, true, {-1}},
    };
    constexpr int kTunSocket = 100;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int fds[2] = {-1, -1};
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds), 0);
        int sndbuf = 4 * 1024 * 1024;
        ASSERT_EQ(setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf), 0);
        std::vector<std::vector<uint8_t>> sent;
        for (size_t size : row.sizes) {
            std::vector<uint8_t> ip(size, uint8_t(sent.size() * 7 + 1));
            ip[0] = uint8_t(sent.size());
            ASSERT_EQ(write(fds[1], ip.data(), ip.size()), ssize_t(size));
            sent.push_back(std::move(ip));
        }
        if (row.hangUp) {
            close(fds[1]);
            fds[1] = -1;
        }
        XoqTunReader reader;
        size_t next = 0;
        for (const ssize_t expected : row.reads) {
            EXPECT_EQ(reader.read(fds[0], kTunSocket), expected);
            XoqTunReader::Batch batch;
            const size_t bytes = reader.take(batch);
            EXPECT_TRUE(reader.empty());
            size_t counted = 0;
            for (const auto &pkt : batch) {
                ASSERT_LT(next, sent.size());
                EXPECT_EQ(pkt->opCode(), uint32_t(Xoq::Stream::OpIpFromTunnel));
                EXPECT_EQ(pkt->sockId(), kTunSocket);
                EXPECT_EQ(std::vector<uint8_t>(pkt->opData(), pkt->opData() + pkt->opDataSize()),
                          sent[next])
                    << next;
                counted += pkt->opDataSize();
                ++next;
            }
            EXPECT_EQ(bytes, counted);
        }
        EXPECT_EQ(next, sent.size());
        close(fds[0]);
        if (fds[1] >= 0) {
            close(fds[1]);
        }
    }
}
