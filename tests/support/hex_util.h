// Hex conversion and guarded output buffers for the tests.
#ifndef XOQ_TESTS_HEX_UTIL_H
#define XOQ_TESTS_HEX_UTIL_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace xoq_test {

inline std::vector<uint8_t> fromHex(const std::string &hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string toHex(const uint8_t *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

inline std::string toHex(const std::vector<uint8_t> &data)
{
    return toHex(data.data(), data.size());
}

// Runs write on a buffer of size bytes framed by guard bytes on both sides, fails the test when
// a guard byte changed, and returns the buffer's contents.
inline std::vector<uint8_t> guardedWrite(size_t size, const std::function<void(uint8_t *)> &write)
{
    constexpr size_t kGuard = 32;
    constexpr uint8_t kPattern = 0xA5;
    std::vector<uint8_t> buf(size + 2 * kGuard, kPattern);
    write(buf.data() + kGuard);
    for (size_t i = 0; i < kGuard; ++i) {
        EXPECT_EQ(buf[i], kPattern) << "write before the buffer at -" << (kGuard - i);
        EXPECT_EQ(buf[kGuard + size + i], kPattern) << "write past the buffer at +" << i;
    }
    return std::vector<uint8_t>(buf.begin() + kGuard, buf.begin() + kGuard + size);
}

} // namespace xoq_test

#endif
