// Collects the console lines of the C library's log while it lives, so that tests can check the
// messages a call writes. Starts the log writer with no file and stops it at the end.
#ifndef XOQ_TESTS_C_LOG_CAPTURE_H
#define XOQ_TESTS_C_LOG_CAPTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "xoq_log.h"

namespace xoq_test {

class CLogCapture {
  public:
    CLogCapture()
    {
        console_ = open_memstream(&buf_, &len_);
        xoq_log_set_console(console_);
        previousLevel_ = xoq_log_get_level();
        xoq_log_set_level(0);
        EXPECT_EQ(xoq_log_init("test", nullptr, nullptr), 0);
    }
    ~CLogCapture()
    {
        xoq_log_deinit();
        xoq_log_set_console(nullptr);
        xoq_log_set_level(previousLevel_);
        std::fclose(console_);
        std::free(buf_);
    }
    CLogCapture(const CLogCapture &) = delete;
    CLogCapture &operator=(const CLogCapture &) = delete;

    // Everything written so far (waits for the writer).
    std::string text()
    {
        EXPECT_EQ(xoq_log_flush(), 0);
        std::fflush(console_);
        return std::string(buf_, len_);
    }

    bool contains(const std::string &message) { return text().find(message) != std::string::npos; }

    // How many times message was written so far.
    size_t count(const std::string &message)
    {
        const std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(message); at != std::string::npos;
             at = all.find(message, at + 1)) {
            ++n;
        }
        return n;
    }

  private:
    FILE *console_ = nullptr;
    char *buf_ = nullptr;
    size_t len_ = 0;
    unsigned previousLevel_ = 0;
};

} // namespace xoq_test

#endif
