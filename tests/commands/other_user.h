#ifndef XOQ_TESTS_OTHER_USER_H
#define XOQ_TESTS_OTHER_USER_H
// A forked child of a root test that acts as another local user.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

// The uid such a child takes: nobody's.
constexpr uid_t kOtherUid = 65534;

// Forks; in the child, which leaves by itself after ten seconds at most, drops root for uid with
// gid as its only group (exit 2 when it cannot) and returns 0. In the parent, the child's pid.
inline pid_t forkAsOtherUser(uid_t uid = kOtherUid, gid_t gid = kOtherUid)
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    ::alarm(10);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
        ::_exit(2);
    }
    return 0;
}

#endif // XOQ_TESTS_OTHER_USER_H
