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
        m_console = open_memstream(&m_buf, &m_len);
        xoq_log_set_console(m_console);
        m_previousLevel = xoq_log_get_level();
        xoq_log_set_level(0);
        EXPECT_EQ(xoq_log_init("test", nullptr, nullptr), 0);
    }
    ~CLogCapture()
    {
        xoq_log_deinit();
        xoq_log_set_console(nullptr);
        xoq_log_set_level(m_previousLevel);
        std::fclose(m_console);
        std::free(m_buf);
    }
    CLogCapture(const CLogCapture &) = delete;
    CLogCapture &operator=(const CLogCapture &) = delete;

    // Everything written so far (waits for the writer).
    std::string text()
    {
        EXPECT_EQ(xoq_log_flush(), 0);
        std::fflush(m_console);
        return std::string(m_buf, m_len);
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
    FILE *m_console = nullptr;
    char *m_buf = nullptr;
    size_t m_len = 0;
    unsigned m_previousLevel = 0;
};

} // namespace xoq_test

#endif
