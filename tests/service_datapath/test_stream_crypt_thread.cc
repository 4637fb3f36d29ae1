// The stream's cipher threads with the stream key: results come back in the order the jobs
// went in and decrypt to what was sent (checked by the peer's own cipher); a new key drops the
// jobs of the old one; finish waits for all. Plain threads only, for ThreadSanitizer.
#include <gtest/gtest.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "peer_crypto.h"
#include "xoq_enc_key.h"
#include "xoq_key.h"
#include "xoq_lendian.h"
#include "xoq_stream_crypt_thread.h"

namespace {

const QString kKeyText = QStringLiteral("0123456789abcdefstreamkeytext");
constexpr int kCount = 3000;

using Job = XoqStreamCryptThread::Job;

void encryptRun(XoqKey &key, Job *jobs, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Job &job = jobs[i];
        job.out.resize(key.encodedSize(job.in.size()));
        job.outSize = key.encodeTo(job.in.data(), job.in.size(), job.out.data(), job.out.size());
    }
}

Job numbered(int i)
{
    Job job;
    job.in.assign(size_t(20 + i % 1400), uint8_t(i));
    xoq_lendian_put32(job.in.data(), uint32_t(i));
    return job;
}

// Collects results on this test's thread whenever the cipher thread says some are ready.
struct Collector {
    std::mutex lock;
    std::condition_variable ready;
    bool pending = false;
    void notify()
    {
        std::lock_guard<std::mutex> l(lock);
        pending = true;
        ready.notify_one();
    }
    void drain(XoqStreamCryptThread &thread, std::vector<Job> &into)
    {
        {
            std::unique_lock<std::mutex> l(lock);
            ready.wait_for(l, std::chrono::milliseconds(5), [&] { return pending; });
            pending = false;
        }
        std::vector<Job> got;
        thread.takeResults(got);
        for (Job &job : got) {
            into.push_back(std::move(job));
        }
    }
};

} // namespace

TEST(StreamCryptThread, ResultsInOrderAndReadableByThePeer)
{
    Collector collector;
    XoqStreamCryptThread thread("test-seal", encryptRun, [&] { collector.notify(); });
    const XoqKey key(XOQ_ENC_KEY_TYPE_BF_CBC, kKeyText);
    thread.setKey(&key);
    // A producer of its own submits in batches while this thread takes results.
    std::thread producer([&] {
        std::vector<Job> batch;
        for (int i = 0; i < kCount; ++i) {
            batch.push_back(numbered(i));
            if (batch.size() == 37 || i + 1 == kCount) {
                thread.submit(batch);
            }
        }
    });
    std::vector<Job> results;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (results.size() < size_t(kCount) && std::chrono::steady_clock::now() < deadline) {
        collector.drain(thread, results);
    }
    producer.join();
    ASSERT_EQ(results.size(), size_t(kCount));
    testnode::PeerCipher peer(kKeyText.toUtf8(), QByteArray());
    ASSERT_TRUE(peer.valid());
    for (int i = 0; i < kCount; ++i) {
        QByteArray plain;
        ASSERT_TRUE(peer.decrypt(QByteArray(reinterpret_cast<const char *>(results[i].out.data()),
                                            int(results[i].outSize)),
                                 plain))
            << "result " << i;
        const Job want = numbered(i);
        ASSERT_EQ(plain,
                  QByteArray(reinterpret_cast<const char *>(want.in.data()), int(want.in.size())))
            << "result " << i;
    }
    EXPECT_EQ(thread.pendingBytes(), 0u);
}

TEST(StreamCryptThread, ANewKeyDropsTheOldJobsAndFinishWaitsForAll)
{
    std::atomic<int> done{0};
    std::atomic<bool> hold{true};
    XoqStreamCryptThread thread(
        "test-seal",
        [&](XoqKey &key, Job *jobs, size_t count) {
            while (hold.load()) {
                std::this_thread::yield();
            }
            encryptRun(key, jobs, count);
            done += int(count);
        },
        [] {});
    const XoqKey first(XOQ_ENC_KEY_TYPE_BF_CBC, kKeyText);
    thread.setKey(&first);
    std::vector<Job> batch;
    for (int i = 0; i < 100; ++i) {
        batch.push_back(numbered(i));
    }
    thread.submit(batch);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hold = false;
    });
    // Waits for the run under way, then nothing of the first key is left.
    thread.setKey(nullptr);
    release.join();
    EXPECT_LE(done.load(), int(XoqStreamCryptThread::kWorkJobs));
    std::vector<Job> left;
    thread.takeResults(left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(thread.pendingBytes(), 0u);

    // Without a key every job fails, and finish returns once all have.
    for (int i = 0; i < 50; ++i) {
        batch.push_back(numbered(i));
    }
    thread.submit(batch);
    thread.finish();
    thread.takeResults(left);
    ASSERT_EQ(left.size(), 50u);
    for (const Job &job : left) {
        EXPECT_EQ(job.outSize, 0u);
    }
}

// An owner that takes each result as soon as it hears of it (an idle event loop does) must still
// be woken once per run of queued jobs, not once per job: on two cores each wake-up is a context
// switch that the cipher pays for. A run is handed over at kPublishBytes, so the stream behind it
// never waits for a whole long queue either.
TEST(StreamCryptThread, AQueueIsHandedOverInRunsNotJobByJob)
{
    constexpr size_t kJobBytes = 1400;
    constexpr int kJobs = 200;
    std::mutex lock;
    std::condition_variable allIn;
    std::vector<size_t> runBytes;
    std::vector<Job> results;
    XoqStreamCryptThread *self = nullptr;
    XoqStreamCryptThread thread("test-seal", encryptRun, [&] {
        std::vector<Job> got;
        self->takeResults(got);
        std::lock_guard<std::mutex> l(lock);
        size_t bytes = 0;
        for (Job &job : got) {
            bytes += job.in.size();
            results.push_back(std::move(job));
        }
        runBytes.push_back(bytes);
        allIn.notify_one();
    });
    self = &thread;
    const XoqKey key(XOQ_ENC_KEY_TYPE_BF_CBC, kKeyText);
    thread.setKey(&key);
    std::vector<Job> batch;
    for (int i = 0; i < kJobs; ++i) {
        batch.push_back(numbered(i));
        batch.back().in.resize(kJobBytes);
    }
    // One submit: the thread finds the whole batch queued from its first job on.
    thread.submit(batch);
    std::unique_lock<std::mutex> l(lock);
    allIn.wait_for(l, std::chrono::seconds(60), [&] { return results.size() == size_t(kJobs); });
    ASSERT_EQ(results.size(), size_t(kJobs));
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_EQ(xoq_lendian_get32(results[i].in.data()), uint32_t(i)) << "result " << i;
    }
    const size_t total = kJobs * kJobBytes;
    EXPECT_LE(runBytes.size(), total / XoqStreamCryptThread::kPublishBytes + 2);
    for (size_t bytes : runBytes) {
        EXPECT_LE(bytes, XoqStreamCryptThread::kPublishBytes + kJobBytes);
    }
}
