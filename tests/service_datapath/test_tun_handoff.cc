// The hand-off between the tunnel's reader and the event loop on plain threads, so that a race
// in its gate or its wake-ups shows under ThreadSanitizer: a reader as fast as it can be against
// a consumer that sends slowly, every packet once and in order, never more waiting than the gate
// allows, and no reader left asleep on an open gate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <poll.h>

#include "xoq_lendian.h"
#include "xoq_tun_handoff.h"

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
