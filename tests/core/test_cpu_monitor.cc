// The processor monitor over fixture counter files written to a temporary folder: loads from the
// difference of two samples, the tick conversion, short and unreadable files.
#include "c_log_capture.h"
#include "temp_dir.h"
#include "xoq_cpu_monitor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

// A /proc/stat with the machine line and per-processor lines of
// user nice system idle iowait irq softirq steal.
std::string statFile(const std::string &machine, const std::vector<std::string> &cpus)
{
    // Two zero columns are added after the eight the caller gives, so every processor line carries
    // ten counters.
    std::string s = "cpu  " + machine + " 0 0\n";
    for (size_t i = 0; i < cpus.size(); ++i) {
        s += "cpu" + std::to_string(i) + " " + cpus[i] + " 0 0\n";
    }
    return s + "intr 12345 0 0\nctxt 999\nbtime 1700000000\nprocesses 10\n";
}

class CpuMonitor : public ::testing::Test {
  protected:
    // The path is shared by the whole process. The last test sets none of its own and relies on
    // this reset.
    void TearDown() override { xoq_cpu_monitor_set_stat_path(nullptr); }
    void use(const std::string &text)
    {
        m_path = m_dir.write("stat", text);
        xoq_cpu_monitor_set_stat_path(m_path.c_str());
    }
    TempDir m_dir;
    std::string m_path;
};

TEST_F(CpuMonitor, LoadsSinceTheLastSample)
{
    // Ten million units of 100 ns make a second, so at 100 ticks per second one tick is 100000
    // units.
    const uint64_t unit = 10000000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    // Machine: busy 300 of 400 ticks -> 75 %; cpu0: busy 100 of 200 -> 50 %; cpu1: all idle.
    use(statFile("100 0 100 700 100 0 0 0", {"50 0 50 350 50 0 0 0", "50 0 50 350 50 0 0 0"}));
    ASSERT_EQ(xoq_cpu_monitor_init(), 0);
    use(statFile("300 0 200 750 150 0 0 0", {"150 0 50 400 100 0 0 0", "50 0 50 550 50 0 0 0"}));
    // Init must have kept the first sample as the baseline. The machine total goes from 1000 to
    // 1400 ticks and idle plus I/O wait from 800 to 900, so 300 of 400 were busy. The times
    // reported are the running totals, not the differences.
    xoq_cpu_stats_t s = xoq_cpu_get_stats();
    ASSERT_EQ(s.cpu_cores_count, 2u);
    EXPECT_FLOAT_EQ(s.cpu_summary.load, 75.0f);
    EXPECT_EQ(s.cpu_summary.ncpu, 0u);
    EXPECT_EQ(s.cpu_summary.total_time, 1400 * unit) << "busy and idle ticks in 100 ns units";
    EXPECT_EQ(s.cpu_summary.idle_time, 900 * unit) << "idle includes I/O wait";
    EXPECT_FLOAT_EQ(s.cpus[0].load, 50.0f);
    EXPECT_FLOAT_EQ(s.cpus[1].load, 0.0f);
    EXPECT_EQ(s.cpus[1].ncpu, 1u);

    // The file has not changed, so this gives 0 only if the call before stored its sample as the
    // new baseline. Otherwise it would repeat 75.
    xoq_cpu_stats_t same = xoq_cpu_get_stats();
    EXPECT_FLOAT_EQ(same.cpu_summary.load, 0.0f) << "no time passed: 0, not NaN";
}

TEST_F(CpuMonitor, ShortAndMissingCounters)
{
    xoq_test::CLogCapture log;
    use(statFile("1 0 1 1 0 0 0 0", {"1 0 0 1 0 0 0 0", "1 0 0 1 0 0 0 0", "1 0 0 1 0 0 0 0"}));
    ASSERT_EQ(xoq_cpu_monitor_init(), 0);
    EXPECT_TRUE(log.contains("xoq_cpu_monitor_init(): Cpu core count: 3"));
    // Two processor lines have gone since init, yet the count stays at 3. For cpu0 the total grows
    // from 2 to 3 ticks with idle still at 1, hence 100 %.
    use(statFile("2 0 1 1 0 0 0 0", {"2 0 0 1 0 0 0 0"}));
    xoq_cpu_stats_t s = xoq_cpu_get_stats();
    EXPECT_TRUE(log.contains("NtQuerySystemInformation: data size less than expected"));
    EXPECT_EQ(s.cpu_cores_count, 3u);
    EXPECT_FLOAT_EQ(s.cpus[0].load, 100.0f);

    // Error 2 is ENOENT. A failed read must give zeroed results, not the previous sample.
    xoq_cpu_monitor_set_stat_path((m_dir.path() / "missing").c_str());
    s = xoq_cpu_get_stats();
    EXPECT_TRUE(log.contains("NtQuerySystemInformation returned an error 2"));
    EXPECT_EQ(s.cpu_cores_count, 0u);
    EXPECT_EQ(s.cpu_summary.total_time, 0u);
}

TEST_F(CpuMonitor, RealCountersGiveLoadsInRange)
{
    if (access("/proc/stat", R_OK) != 0) {
        GTEST_SKIP() << "no /proc/stat";
    }
    ASSERT_EQ(xoq_cpu_monitor_init(), 0);
    // The loop uses processor time between the samples, and volatile keeps it from being optimised
    // away.
    volatile uint64_t spin = 0;
    for (int i = 0; i < 5000000; ++i) {
        spin = spin + static_cast<uint64_t>(i);
    }
    xoq_cpu_stats_t s = xoq_cpu_get_stats();
    ASSERT_GT(s.cpu_cores_count, 0u);
    ASSERT_LE(s.cpu_cores_count, static_cast<uint32_t>(XOQ_CPU_MAX));
    EXPECT_GE(s.cpu_summary.load, 0.0f);
    EXPECT_LE(s.cpu_summary.load, 100.0f);
    // The total is cumulative, so it is above zero even if no tick passed between the samples.
    EXPECT_GT(s.cpu_summary.total_time, 0u);
}

} // namespace
