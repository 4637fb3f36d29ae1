#ifndef XOQ_TESTS_TUN_LINUX_FIXTURE_H
#define XOQ_TESTS_TUN_LINUX_FIXTURE_H

// The Linux tunnel over the fake device, with what it read collected in order, and numbered IP
// packets to show order and loss.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

#include "hang_bound.h"
#include "tun_fixture.h"
#include "xoq_lendian.h"
#include "xoq_tun_linux.h"

using Xoq::Stream::Packet;

inline QByteArray ipBytes(int size, char seed)
{
    QByteArray ip(size, '\0');
    for (int i = 0; i < size; ++i) {
        ip[i] = char(seed + i * 7);
    }
    return ip;
}

// Packet i of a numbered run: its number in the first four bytes, its size from the table.
inline QByteArray numberedIp(int i, int size)
{
    QByteArray ip = ipBytes(size, char(i));
    xoq_lendian_put32(reinterpret_cast<uint8_t *>(ip.data()), uint32_t(i));
    return ip;
}

inline int numberOf(const Packet &pkt)
{
    return pkt.opDataSize() >= 4 ? int(xoq_lendian_get32(pkt.opData())) : -1;
}

inline size_t ipBytesOf(const std::vector<std::unique_ptr<Packet>> &out)
{
    size_t n = 0;
    for (const auto &p : out) {
        n += p->opDataSize();
    }
    return n;
}

// A Linux tunnel over the fake device; every packet it reads lands in m_out, in order.
class TunLinuxTest : public ::testing::Test {
  protected:
    TunLinuxTest()
    {
        auto link = std::make_unique<FakeTunLink>();
        m_link = link.get();
        m_tun = std::make_unique<XoqTunLinux>(std::move(link));
        m_link->tunThread = m_tun->tunThread();
        QObject::connect(m_tun.get(), &XoqTunAbstract::packetOut,
                         [this](Packet *p) { m_out.push_back(std::unique_ptr<Packet>(p)); });
    }
    ~TunLinuxTest() override { m_tun.reset(); }

    // Opens the device without starting the worker (nor the writer).
    void createOnly(const QString &address = QStringLiteral("198.19.0.2"))
    {
        m_tun->create(address, QStringLiteral("198.19.0.1"), QStringLiteral("198.18.0.2"), 8079,
                      -1);
    }
    // Starts the tunnel and returns once its connect sequence has run.
    void start(const QString &address = QStringLiteral("198.19.0.2"))
    {
        QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
        createOnly(address);
        m_tun->workerStart();
        ASSERT_TRUE(waitUntil([&] { return created.count() == 1; }));
    }
    // Queues a packet of the node as the VPN channel does, and ends the batch with it when told.
    void queueFromNode(std::unique_ptr<Packet> pkt, bool endBatch, bool countedFromNode = false)
    {
        m_tun->queueWrite(std::move(pkt), countedFromNode);
        m_tun->tunWriteData();
        if (endBatch) {
            m_tun->endWrites();
        }
    }
    bool waitPackets(size_t n)
    {
        return waitUntil([&] { return m_out.size() >= n; });
    }

    // A stream that sends nothing: everything handed on since m_unsent was last set to 0 is
    // still unsent.
    void neverDrain()
    {
        m_tun->setUnsentProbe([this] {
            m_unsent += ipBytesOf(m_out) - m_handedOn;
            m_handedOn = ipBytesOf(m_out);
            return m_unsent;
        });
    }

    FakeTunLink *m_link; // not owned: m_tun's
    std::unique_ptr<XoqTunLinux> m_tun;
    std::vector<std::unique_ptr<Packet>> m_out;
    size_t m_unsent = 0;
    size_t m_handedOn = 0;
};

#endif
