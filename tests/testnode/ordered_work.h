#ifndef XOQ_TESTNODE_ORDERED_WORK_H
#define XOQ_TESTNODE_ORDERED_WORK_H

#include <atomic>
#include <deque>
#include <memory>

#include <QtGlobal>

namespace testnode {

// A stream's cipher work in the order it went to the pool, taken back in that order: each piece
// once it and every piece before it is done, so what a stream reads and writes keeps its order
// however the pool's threads finish. Work has a std::atomic<bool> done, set by the pool.
template <typename Work> class OrderedWork {
  public:
    // Adds work weighing bytes; true when work before it is still in flight, which it waits for.
    bool push(std::shared_ptr<Work> work, qint64 bytes)
    {
        const bool behind = !m_items.empty();
        m_items.push_back(Item{std::move(work), bytes});
        m_bytes += bytes;
        return behind;
    }
    // The oldest work if it is done; null while it runs or when none waits.
    std::shared_ptr<Work> takeDone()
    {
        if (m_items.empty() || !m_items.front().work->done.load(std::memory_order_acquire)) {
            return nullptr;
        }
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_bytes -= item.bytes;
        return std::move(item.work);
    }
    int size() const { return int(m_items.size()); }
    // What the work in flight weighs, which counts as queued already.
    qint64 bytes() const { return m_bytes; }

  private:
    struct Item {
        std::shared_ptr<Work> work;
        qint64 bytes;
    };
    std::deque<Item> m_items;
    qint64 m_bytes = 0;
};

} // namespace testnode

#endif
