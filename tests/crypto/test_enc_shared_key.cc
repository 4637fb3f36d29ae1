// One session key serves several threads at once: encryption and decryption keep their IV,
// chaining value and schedule in locals. Run under ThreadSanitizer with `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "enc_key_test_util.h"
#include "xoq_enc_key.h"

using enc_test::KeyPtr;

namespace {

// The worker threads only count mismatches in the atomic; the caller asserts on the total after
// they have finished.
void hammer(xoq_enc_key_t *key, std::atomic<int> &failures)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // t is captured by value because the loop goes on changing it. failures is a reference,
        // valid because the threads are joined before this function returns.
        threads.emplace_back([key, t, &failures] {
            for (int i = 0; i < 200; i++) {
                const std::string msg =
                    "thread " + std::to_string(t) + " message " + std::to_string(i);
                std::vector<uint8_t> ct(xoq_enc_key_get_enc_size(key, msg.size())), pt(ct.size());
                size_t n = key->enc_na(key, msg.data(), msg.size(), ct.data(), ct.size());
                size_t m = key->dec_na(key, ct.data(), n, pt.data(), pt.size());
                // The length tests come first, so a wrong m stops the condition before it is used
                // as an offset into pt.
                if (n != ct.size() || m != msg.size() ||
                    std::string(pt.begin(), pt.begin() + static_cast<long>(m)) != msg) {
                    failures++;
                }
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
}

TEST(SharedKey, ConcurrentUseOfOneKey)
{
    for (int type : {XOQ_ENC_KEY_TYPE_BF_CBC, XOQ_ENC_KEY_TYPE_BF_OFB, XOQ_ENC_KEY_TYPE_IAES}) {
        SCOPED_TRACE(type);
        // 14 and 4 are the lengths of the two strings without their terminating zeros.
        KeyPtr key(xoq_enc_key_new_generate(type, "session secret", 14, "seed", 4, 32));
        std::atomic<int> failures{0};
        hammer(key.get(), failures);
        EXPECT_EQ(failures.load(), 0);
    }
}

} // namespace
