#ifndef XOQ_TESTS_FULL_DISK_H
#define XOQ_TESTS_FULL_DISK_H

// A small file system of the test's own that fills to its last byte and frees again: a tmpfs
// in a mount namespace the process takes for itself, so nobody else ever sees it. It needs
// root (or the right to make mounts); where that is missing, unavailable() says why.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class FullDisk {
  public:
    // Empty when a full disk can be made here; else the reason, for the test to skip with.
    static std::string unavailable()
    {
        static const std::string why = enterOwnNamespace();
        return why;
    }

    FullDisk()
    {
        char tmpl[] = "/tmp/xoq-full-disk-XXXXXX";
        if (!unavailable().empty() || mkdtemp(tmpl) == nullptr) {
            return;
        }
        m_path = tmpl;
        if (mount("xoq-full-disk", tmpl, "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") !=
            0) {
            rmdir(tmpl);
            m_path.clear();
        }
    }
    ~FullDisk()
    {
        if (!m_path.empty()) {
            umount2(m_path.c_str(), MNT_DETACH);
            rmdir(m_path.c_str());
        }
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return !m_path.empty(); }
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

    // Takes every byte left but `leave`: a file made afterwards can be created, but not written
    // to beyond what was left.
    bool fill(off_t leave = 0)
    {
        const int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        static const char block[4096] = {};
        ssize_t n;
        while ((n = write(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)) {
        }
        bool full = n < 0 && errno == ENOSPC && write(fd, block, 1) < 0 && errno == ENOSPC;
        const off_t size = lseek(fd, 0, SEEK_END);
        full = full && size >= leave && ftruncate(fd, size - leave) == 0;
        close(fd);
        return full;
    }
    void free() { unlink(filler().c_str()); }

  private:
    std::string filler() const { return m_path + "/.filler"; }

    // The mounts of this thread's namespace stay its own; threads started later follow it.
    static std::string enterOwnNamespace()
    {
        if (geteuid() != 0) {
            return "needs root: a file system of its own to fill, in a mount namespace of its own";
        }
        if (unshare(CLONE_NEWNS) != 0) {
            return std::string("no mount namespace of its own here: ") + strerror(errno);
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("the mounts cannot be made private here: ") + strerror(errno);
        }
        return std::string();
    }

    std::string m_path;
};

#endif
