#ifndef XOQ_TESTS_OTHER_USER_H
#define XOQ_TESTS_OTHER_USER_H
// A forked child of a root test that acts as another local user.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

// The uid such a child takes: nobody's.
constexpr uid_t kOtherUid = 65534;

// Forks; in the child, which leaves by itself after ten seconds at most, drops root for
// kOtherUid (exit 2 when it cannot) and returns 0. In the parent, the child's pid.
inline pid_t forkAsOtherUser()
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    ::alarm(10);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
        ::setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
        ::_exit(2);
    }
    return 0;
}

#endif // XOQ_TESTS_OTHER_USER_H
