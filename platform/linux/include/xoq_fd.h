#ifndef XOQ_FD_H
#define XOQ_FD_H
// A file descriptor and the duty to close it, held by one owner at a time: a move hands both
// on, and the descriptor is closed once, by the owner that holds it last (or by close(), for a
// file whose written bytes count only once its close has succeeded).

#include <unistd.h>

class XoqFd {
  public:
    XoqFd() = default;
    // Takes fd over (a negative fd: none).
    explicit XoqFd(int fd) noexcept : m_fd(fd) {}
    ~XoqFd() { reset(); }
    XoqFd(XoqFd &&other) noexcept : m_fd(other.release()) {}
    XoqFd &operator=(XoqFd &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    XoqFd(const XoqFd &) = delete;
    XoqFd &operator=(const XoqFd &) = delete;

    // The descriptor, still owned here; -1 for none.
    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    // Hands the descriptor and the duty to close it to the caller.
    [[nodiscard]] int release() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the one held (unless it is fd itself) and takes fd over.
    void reset(int fd = -1) noexcept
    {
        const int old = m_fd;
        m_fd = fd;
        if (old >= 0 && old != fd) {
            // Linux frees the descriptor even when close fails: there is nothing to try again.
            (void)::close(old);
        }
    }
    // Closes the one held now: 0, or -1 with errno set when the kernel reports a failure (a
    // write it could not finish). Nothing held: 0.
    [[nodiscard]] int close() noexcept
    {
        const int fd = release();
        return fd < 0 ? 0 : ::close(fd);
    }

  private:
    int m_fd = -1;
};

#endif
