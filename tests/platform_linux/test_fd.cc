// The owner of a file descriptor: who closes it, and that it is closed exactly once.
#include "xoq_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

bool isOpen(int fd)
{
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor the test owns by hand, for the owner under test to take.
int openOne()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    ::close(ends[1]);
    return ends[0];
}

struct Row {
    const char *name;
    // Does what the row says with owners of its own and returns the owner left, if any.
    std::function<XoqFd(int fd)> act;
    // Whether the descriptor is open once act() is back, and once the owner it left has ended.
    bool openAfterAct;
    bool openAtEnd;
};

/* clang-format off */
const Row kRows[] = {
    {"its owner closes it at its end",
     [](int fd) { XoqFd owner(fd); EXPECT_EQ(owner.get(), fd); return XoqFd(); }, false, false},
    {"a move-made owner closes it, the one it came from never",
     [](int fd) { XoqFd from(fd); XoqFd to(std::move(from)); EXPECT_FALSE(from.valid());
                  return to; }, true, false},
    {"a move-assigned owner closes it, the one it came from never",
     [](int fd) { XoqFd to; { XoqFd from(fd); to = std::move(from); } return to; }, true, false},
    {"an owner another is moved onto closes what it held at once",
     [](int fd) { XoqFd to(fd); to = XoqFd(openOne()); return to; }, false, false},
    {"an owner moved onto itself keeps it",
     [](int fd) { XoqFd owner(fd); XoqFd &same = owner; owner = std::move(same);
                  EXPECT_EQ(owner.get(), fd); return owner; }, true, false},
    {"reset to its own descriptor keeps it",
     [](int fd) { XoqFd owner(fd); owner.reset(fd); return owner; }, true, false},
    {"reset closes it at once",
     [](int fd) { XoqFd owner(fd); owner.reset(); EXPECT_FALSE(owner.valid()); return owner; },
     false, false},
    {"released, no owner closes it",
     [](int fd) { XoqFd owner(fd); EXPECT_EQ(owner.release(), fd); EXPECT_FALSE(owner.valid());
                  return XoqFd(); }, true, true},
    {"closed by hand, its success told",
     [](int fd) { XoqFd owner(fd); EXPECT_EQ(owner.close(), 0); EXPECT_FALSE(owner.valid());
                  EXPECT_EQ(owner.close(), 0) << "nothing held, nothing to fail";
                  return owner; }, false, false},
};
/* clang-format on */

TEST(Fd, ClosedByTheOwnerThatHoldsItLast)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        const int fd = openOne();
        ASSERT_TRUE(isOpen(fd));
        {
            XoqFd left = row.act(fd);
            EXPECT_EQ(isOpen(fd), row.openAfterAct);
        }
        EXPECT_EQ(isOpen(fd), row.openAtEnd);
        if (isOpen(fd)) {
            ::close(fd);
        }
    }
}

// A descriptor closed twice closes whatever took its number in between: no owner that once held
// it may close it again, however it was moved, reset or closed.
TEST(Fd, NeverClosesANumberTakenAgainAfterItsClose)
{
    const int fd = openOne();
    XoqFd first(fd);
    XoqFd owner(std::move(first));
    ASSERT_EQ(owner.close(), 0);
    const int next = openOne();
    ASSERT_EQ(next, fd) << "the lowest free number is the one just closed";
    owner.reset();
    {
        XoqFd moved(std::move(owner));
        XoqFd assigned;
        assigned = std::move(first);
    }
    EXPECT_TRUE(isOpen(next));
    ::close(next);
}

} // namespace
