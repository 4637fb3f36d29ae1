// The hand-off between the tunnel's reader and the event loop on plain threads, so that a race
// in its gate or its wake-ups shows under ThreadSanitizer: a reader as fast as it can be against
// a consumer that sends slowly, every packet once and in order, never more waiting than the gate
// allows, and no reader left asleep on an open gate. Then the order flows are handed over in, and
// the device's one reader on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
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

namespace {

// IP packets with their headers written out by hand: a flow is its protocol, addresses and ports.
// Each carries its flow's name and its number in that flow, past the headers.
struct FlowSpec {
    const char *name;
    int version;
    uint8_t proto;
    uint8_t host;
    uint16_t port;
};

std::unique_ptr<Packet> flowPacket(const FlowSpec &flow, int number, size_t size)
{
    std::vector<uint8_t> ip(size, 0);
    size_t transport = 0;
    if (flow.version == 4) {
        ip[0] = 0x45;
        ip[2] = uint8_t(size >> 8);
        ip[3] = uint8_t(size);
        ip[8] = 64;
        ip[9] = flow.proto;
        const uint8_t src[4] = {198, 19, 0, 1};
        const uint8_t dst[4] = {198, 19, 1, flow.host};
        std::copy(src, src + 4, ip.begin() + 12);
        std::copy(dst, dst + 4, ip.begin() + 16);
        transport = 20;
    } else {
        ip[0] = 0x60;
        ip[4] = uint8_t((size - 40) >> 8);
        ip[5] = uint8_t(size - 40);
        ip[6] = flow.proto;
        ip[7] = 64;
        ip[8] = 0xfd;
        ip[39] = flow.host;
        transport = 40;
    }
    if (flow.proto == 6 || flow.proto == 17) {
        ip[transport] = 0xc3;
        ip[transport + 1] = 0x50;
        ip[transport + 2] = uint8_t(flow.port >> 8);
        ip[transport + 3] = uint8_t(flow.port);
    }
    const size_t tag = size - 8;
    ip[tag] = uint8_t(flow.name[0]);
    ip[tag + 1] = uint8_t(flow.name[1]);
    xoq_lendian_put32(ip.data() + tag + 4, uint32_t(number));
    return Packet::withData(Xoq::Stream::OpIpFromTunnel, ip.data(), ip.size());
}

std::string flowOf(const Packet &pkt)
{
    const uint8_t *tag = pkt.opData() + pkt.opDataSize() - 8;
    return std::string(reinterpret_cast<const char *>(tag), 2);
}

int numberOf(const Packet &pkt)
{
    return int(xoq_lendian_get32(pkt.opData() + pkt.opDataSize() - 8 + 4));
}

} // namespace

// What comes out of the hand-off, one flow's packets after another's in the order put: each
// flow's own come in their order, a flow with little queued is not kept behind another's
// backlog, and backlogged flows take turns by bytes.
TEST(TunHandoff, FlowsTakeTurnsEachInItsOrder)
{
    const FlowSpec bulk = {"bk", 4, 6, 2, 5201};
    const FlowSpec bulk2 = {"b2", 4, 6, 2, 5202};
    const FlowSpec ping = {"pg", 4, 1, 2, 0};
    const FlowSpec dns = {"dn", 4, 17, 3, 53};
    const FlowSpec bulk6 = {"b6", 6, 6, 2, 443};
    const FlowSpec ack6 = {"a6", 6, 6, 4, 22};
    struct Put {
        FlowSpec flow;
        int count;
        size_t size;
    };
    struct Row {
        const char *name;
        std::vector<Put> puts;
        // The flow that must come out among the first `within` packets.
        const char *sparse;
        int within;
        // Two flows whose bytes taken stay within this much of each other while both wait.
        const char *fairA;
        const char *fairB;
        size_t fairBytes;
    };
    const std::vector<Row> rows = {
        {"a ping behind a bulk backlog", {{bulk, 200, 1500}, {ping, 1, 84}}, "pg", 1, "", "", 0},
        {"a name query behind two backlogs",
         {{bulk, 100, 1500}, {bulk2, 100, 1500}, {dns, 1, 60}},
         "dn",
         1,
         "bk",
         "b2",
         2 * 1514},
        {"an IPv6 acknowledgement behind an IPv6 backlog",
         {{bulk6, 150, 1400}, {ack6, 1, 72}},
         "a6",
         1,
         "",
         "",
         0},
        {"small and large packets share by bytes",
         {{bulk, 100, 1500}, {bulk2, 400, 300}},
         "",
         0,
         "bk",
         "b2",
         2 * 1514},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        XoqTunHandoff gate;
        // Room for everything at once: only the order is looked at here.
        gate.setLimit(64 * 1024 * 1024);
        XoqTunHandoff::Batch batch;
        size_t total = 0;
        std::map<std::string, int> counts;
        for (const Put &put : row.puts) {
            size_t bytes = 0;
            for (int i = 0; i < put.count; ++i) {
                batch.push_back(flowPacket(put.flow, i, put.size));
                bytes += put.size;
            }
            counts[put.flow.name] += put.count;
            total += bytes;
            // Each flow's packets in a batch of their own, the sparse one's last.
            gate.put(batch, bytes);
        }
        XoqTunHandoff::Batch out;
        EXPECT_EQ(gate.take(out), total);
        std::map<std::string, int> next;
        std::map<std::string, size_t> taken;
        int sparseAt = -1;
        size_t mostApart = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const std::string flow = flowOf(*out[i]);
            EXPECT_EQ(numberOf(*out[i]), next[flow]) << flow << " out of its order at " << i;
            ++next[flow];
            taken[flow] += out[i]->opDataSize();
            if (flow == row.sparse && sparseAt < 0) {
                sparseAt = int(i);
            }
            const bool bothWait = *row.fairA && next[row.fairA] < counts[row.fairA] &&
                                  next[row.fairB] < counts[row.fairB];
            if (bothWait) {
                const size_t a = taken[row.fairA];
                const size_t b = taken[row.fairB];
                mostApart = std::max(mostApart, a > b ? a - b : b - a);
            }
        }
        for (const auto &flow : counts) {
            EXPECT_EQ(next[flow.first], flow.second) << flow.first << " lost packets";
        }
        if (*row.sparse) {
            EXPECT_GE(sparseAt, 0);
            EXPECT_LT(sparseAt, row.within) << "waited behind " << sparseAt << " packets";
        }
        if (*row.fairA) {
            EXPECT_LE(mostApart, row.fairBytes) << "one backlog went ahead of the other";
        }
    }
}

// The stream is handed no more than the release share at once, so the rest waits where flows
// take turns; what it sends makes room for more.
TEST(TunHandoff, TheStreamIsHandedTheReleaseShare)
{
    const FlowSpec bulk = {"bk", 4, 6, 2, 5201};
    const FlowSpec ping = {"pg", 4, 1, 2, 0};
    XoqTunHandoff gate;
    gate.setLimit(128 * 1024);
    XoqTunHandoff::Batch batch;
    for (int i = 0; i < 80; ++i) {
        batch.push_back(flowPacket(bulk, i, 1500));
    }
    gate.put(batch, 80 * 1500);
    XoqTunHandoff::Batch out;
    const size_t first = gate.take(out);
    EXPECT_GE(first, gate.releaseLimit());
    EXPECT_LT(first, gate.releaseLimit() + 1500);
    gate.setUnsent(first);
    EXPECT_FALSE(gate.takeable());
    EXPECT_EQ(gate.take(out), 0u);
    // A ping that comes meanwhile goes first once the stream has room again.
    batch.push_back(flowPacket(ping, 0, 84));
    gate.put(batch, 84);
    gate.setUnsent(first - 3000);
    ASSERT_TRUE(gate.takeable());
    gate.take(out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(flowOf(*out.front()), "pg");
    // The backlog goes on where it stopped.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(flowOf(*out[1]), "bk");
    EXPECT_EQ(numberOf(*out[1]), int(first / 1500));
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
