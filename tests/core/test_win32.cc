/*
 * Checks a layer that answers Windows-style questions (common documents, user profile, profile
 * SID, registry strings, tap adapter) from Linux sources: an environment variable, the password
 * database and the tun device. A global test environment sets the data root to a temporary folder
 * before the first test, and the folder tests build and clear their tree below it. Wide results
 * are compared with text widened by a small ASCII helper or with wide literals. Tests that change
 * owners need root and skip themselves without it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "temp_dir.h"
#include "xoq_win32.h"

namespace fs = std::filesystem;

namespace {

// One data root per test program, set before the first lookup fills the process-wide cache.
// The folder name carries a non-ASCII letter to check the wide form against the compiler's own
// UTF-32 literal.
class DataRootEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        dir_ = std::make_unique<TempDir>();
        root_ = *dir_ / "Dokumente-\xC3\xBC";
        fs::create_directory(root_);
        // The two extra slashes check that the root is reported without trailing separators, since
        // the tests compare it with root_ itself.
        setenv("XOQ_DATA_ROOT", (root_ + "//").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XOQ_DATA_ROOT");
        dir_.reset();
    }
    // Static because the tests and the fixture read it without having the environment object at
    // hand.
    static std::string root_;
    // Held by pointer so that the folder is made in SetUp and not while static objects are being
    // initialized.
    std::unique_ptr<TempDir> dir_;
};
std::string DataRootEnvironment::root_;
// The initializer registers the environment before main runs the tests. googletest takes ownership
// of the object, so nothing here may delete it.
[[maybe_unused]] auto *const data_root_env =
    ::testing::AddGlobalTestEnvironment(new DataRootEnvironment);

// Uses lstat so that a symbolic link is reported as a link; with stat, a link to a folder would
// pass the S_ISDIR checks. The zeroed struct gives mode 0 if the call fails.
mode_t modeOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

class DataFolders : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_root = DataRootEnvironment::root_;
        m_program = m_root + "/YaltoVPN";
        m_log = m_program + "/log";
        m_serviceLog = m_program + "/service-log";
        // Only the program folder is removed, before and after each test; the data root above it
        // has to stay, as its path is cached for the whole process.
        fs::remove_all(m_program);
    }
    void TearDown() override { fs::remove_all(m_program); }
    std::string m_root, m_program, m_log, m_serviceLog;
};

// Widens byte by byte, which is right for ASCII only. That is why the non-ASCII folder name is
// added as a wide literal where it is needed.
struct Wide {
    std::wstring operator()(const char *ascii) const
    {
        return std::wstring(ascii, ascii + strlen(ascii));
    }
};

} // namespace

TEST(CommonDocuments, IsTheDataRootInBothForms)
{
    const char *root = xoq_win32_common_documents();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root), DataRootEnvironment::root_);
    // Compares the pointers, not the text: a second call must return the same buffer.
    EXPECT_EQ(xoq_win32_common_documents(), root); // the cache itself, every time

    const wchar_t *wide = xoq_win32_common_documents_w();
    ASSERT_NE(wide, nullptr);
    // Only the parent path goes through Wide. The last part is written as U+00FC, which the layer
    // must produce from the two bytes C3 BC.
    std::wstring want =
        Wide()(fs::path(DataRootEnvironment::root_).parent_path().c_str()) + L"/Dokumente-\u00FC";
    EXPECT_EQ(std::wstring(wide), want);
}

TEST_F(DataFolders, AreMadeWithSharedLogModes)
{
    // With this mask a plain mkdir with 0755 would yield 0700, so the modes come out right only if
    // they are set explicitly.
    mode_t old_umask = umask(077); // the modes must not depend on the caller's umask
    ASSERT_EQ(xoq_data_folders_create(), 0) << strerror(errno);
    umask(old_umask);
    EXPECT_TRUE(S_ISDIR(modeOf(m_program)));
    EXPECT_EQ(modeOf(m_program) & 07777, 0755u);
    EXPECT_TRUE(S_ISDIR(modeOf(m_log)));
    // World-writable with the sticky bit: every user can create logs here, but cannot remove those
    // of others.
    EXPECT_EQ(modeOf(m_log) & 07777, 01777u);
    EXPECT_TRUE(S_ISDIR(modeOf(m_serviceLog)));
    EXPECT_EQ(modeOf(m_serviceLog) & 07777, 0750u);

    // Existing folders with other modes are put right; their contents stay.
    for (mode_t serviceLogMode : {mode_t(01777), mode_t(0755)}) {
        SCOPED_TRACE(serviceLogMode);
        // The program folder starts too open and the log folder too closed, so the call has to
        // both take rights away and add them.
        chmod(m_program.c_str(), 0777);
        chmod(m_log.c_str(), 0700);
        chmod(m_serviceLog.c_str(), serviceLogMode);
        std::ofstream(m_log + "/YaltoVPN.log") << "kept";
        ASSERT_EQ(xoq_data_folders_create(), 0);
        EXPECT_EQ(modeOf(m_program) & 07777, 0755u);
        EXPECT_EQ(modeOf(m_log) & 07777, 01777u);
        EXPECT_EQ(modeOf(m_serviceLog) & 07777, 0750u);
        EXPECT_EQ(readFile(m_log + "/YaltoVPN.log"), "kept");
    }
}

// The service's logs name the allowed user's nodes and tunnel addresses: root alone reads them.
TEST_F(DataFolders, RootKeepsTheServiceLogsFromEveryOtherUser)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder another group";
    }
    fs::create_directories(m_serviceLog);
    ASSERT_EQ(chmod(m_serviceLog.c_str(), 0755), 0);
    // A group handed down from a parent folder, or an older install's.
    ASSERT_EQ(chown(m_serviceLog.c_str(), 0, 65534), 0);
    ASSERT_EQ(xoq_data_folders_create(), 0) << strerror(errno);
    struct stat st {};
    ASSERT_EQ(lstat(m_serviceLog.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // The access check runs in a child because giving up root cannot be undone in the test
    // process. The child reports by exit status: 0 for access denied, 1 for any other outcome of
    // the open, 2 if it could not drop its rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: the groups and the group id must change while the process is still
        // root, since after setuid it may no longer change them.
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        const int fd = open(m_serviceLog.c_str(), O_RDONLY | O_DIRECTORY);
        // _exit ends the child without running the exit handlers and stream flushes it inherited
        // from the test program.
        _exit(!dropped ? 2 : fd < 0 && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user could list the service's logs";
}

TEST_F(DataFolders, NeverFollowPlantedLinksOrTakeFilesForFolders)
{
    TempDir elsewhere;
    // 0700 differs from each mode the call sets, so a chmod that went through a link would show up
    // here.
    chmod(elsewhere.path().c_str(), 0700);
    struct Row {
        const char *what;
        bool link_program; // else `folder` is the planted entry
        const char *folder;
        bool plant_file;
    } rows[] = {
        {"link as program folder", true, "log", false},
        {"link as log folder", false, "log", false},
        {"file as log folder", false, "log", true},
        {"link as service log folder", false, "service-log", false},
        {"file as service log folder", false, "service-log", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // remove_all deletes a planted link itself and does not follow it, so the target folder
        // survives from row to row.
        fs::remove_all(m_program);
        // An entry below the program folder needs a real parent; when the program folder itself is
        // the link, its name must still be free.
        if (!r.link_program) {
            fs::create_directory(m_program);
        }
        std::string planted = r.link_program ? m_program : m_program + "/" + r.folder;
        if (r.plant_file) {
            std::ofstream(planted) << "x";
        } else {
            fs::create_directory_symlink(elsewhere.path(), planted);
        }

        errno = 0;
        EXPECT_EQ(xoq_data_folders_create(), -1);
        EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << strerror(errno);
        EXPECT_EQ(modeOf(elsewhere.path()) & 07777, 0700u);
        // Still empty means that no folder was created through the link.
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
}

TEST_F(DataFolders, RootRefusesFoldersSomeoneElseOwns)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a folder to another user";
    }
    for (const std::string &folder : {m_log, m_serviceLog}) {
        SCOPED_TRACE(folder);
        // Starting afresh leaves just one folder with a foreign owner in each pass, so the refusal
        // can be put down to that folder.
        fs::remove_all(m_program);
        fs::create_directories(folder);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        errno = 0;
        EXPECT_EQ(xoq_data_folders_create(), -1);
        EXPECT_EQ(errno, EPERM);
    }
}

TEST(UserProfile, IsTheActingUsersHome)
{
    // Cleared first because a test run started through sudo or pkexec would already carry one of
    // them.
    unsetenv("SUDO_UID");
    unsetenv("PKEXEC_UID");
    struct passwd *me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    // Copied at once, since a later password lookup may overwrite the entry that me points to.
    std::wstring my_home = Wide()(me->pw_dir);
    EXPECT_EQ(std::wstring(xoq_win32_user_profile_w()), my_home);

    // An elevated installer acts for the user who ran sudo or pkexec, but only a root process.
    struct passwd *nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        GTEST_SKIP() << "no 'nobody' entry in the password database";
    }
    std::wstring nobody_home = Wide()(nobody->pw_dir);
    for (const char *var : {"SUDO_UID", "PKEXEC_UID"}) {
        SCOPED_TRACE(var);
        setenv(var, std::to_string(nobody->pw_uid).c_str(), 1);
        EXPECT_EQ(std::wstring(xoq_win32_user_profile_w()), getuid() == 0 ? nobody_home : my_home);
        // A value that is not a number is ignored, even for root, and the process's own home is
        // used.
        setenv(var, "not-a-number", 1);
        EXPECT_EQ(std::wstring(xoq_win32_user_profile_w()), my_home);
        unsetenv(var);
    }
}

TEST(ProfileSid, IsTheUidOfTheEntryWithThatHomeForEachPath)
{
    struct passwd *root = getpwuid(0);
    struct passwd *nobody = getpwnam("nobody");
    ASSERT_NE(root, nullptr);
    if (nobody == nullptr) {
        GTEST_SKIP() << "no 'nobody' entry in the password database";
    }
    std::wstring root_home = Wide()(root->pw_dir), nobody_home = Wide()(nobody->pw_dir);
    // Several system accounts may share a home such as "/nonexistent": the first entry counts.
    std::string nobody_home_text = nobody->pw_dir;
    // Starts with the account's own uid, which stands if the walk finds no earlier entry with that
    // home.
    uid_t first_with_nobody_home = nobody->pw_uid;
    // Rewinds the password database so that the walk begins at its first entry; endpwent closes it
    // again.
    setpwent();
    for (struct passwd *e; (e = getpwent()) != nullptr;) {
        if (nobody_home_text == e->pw_dir) {
            first_with_nobody_home = e->pw_uid;
            break;
        }
    }
    endpwent();

    const wchar_t *first = xoq_win32_profile_sid(root_home.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::wstring(first), L"0");
    // A second user's path gives that user, not the first answer.
    const wchar_t *second = xoq_win32_profile_sid(nobody_home.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::wstring(second), std::to_wstring(first_with_nobody_home));
    // Compares pointers: the first answer must still be valid and be reused after another path was
    // looked up.
    EXPECT_EQ(xoq_win32_profile_sid(root_home.c_str()), first);

    EXPECT_EQ(xoq_win32_profile_sid(L"/no/such/home"), nullptr);
    EXPECT_EQ(xoq_win32_profile_sid((root_home + L"/").c_str()), nullptr); // exact match only
    EXPECT_EQ(xoq_win32_profile_sid(nullptr), nullptr);
}

TEST(ReadString, AnswersTheValuesTheLayerKeepsAndNotPresentOtherwise)
{
    const std::wstring shell =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    // Ends with a separator so that a uid can be appended directly; the bare prefix serves as the
    // row without a user id.
    const std::wstring profiles = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
    struct passwd *root = getpwuid(0);
    ASSERT_NE(root, nullptr);
    const std::wstring root_home = Wide()(root->pw_dir);
    // the wide data root itself is checked above; here only that the registry read gives it
    ASSERT_NE(xoq_win32_common_documents_w(), nullptr);
    const std::wstring data_root = xoq_win32_common_documents_w();
    // Key and value names match regardless of letter case, and only a decimal uid is accepted, so
    // "0x1" is not present. 4000000000 still fits a 32-bit uid, so that row fails for want of an
    // account and not because the number overflows.
    struct Row {
        const char *what;
        std::wstring subkey, value;
        const wchar_t *want; // nullptr: not present
    } rows[] = {
        {"data root", shell, L"Common Documents", data_root.c_str()},
        {"names in other letter case",
         L"software\\MICROSOFT\\windows\\CurrentVersion\\Explorer\\"
         L"shell folders",
         L"common documents", data_root.c_str()},
        {"root's profile", profiles + L"0", L"ProfileImagePath", root_home.c_str()},
        {"another value of the same key", shell, L"Personal", nullptr},
        {"a user id nobody has", profiles + L"4000000000", L"ProfileImagePath", nullptr},
        {"not a user id", profiles + L"0x1", L"ProfileImagePath", nullptr},
        {"no user id", profiles, L"ProfileImagePath", nullptr},
        {"a key the layer does not keep", L"SYSTEM\\CurrentControlSet", L"ComponentId", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        errno = 0;
        // The text is allocated for the caller, who must release it with free().
        std::unique_ptr<wchar_t, decltype(&free)> text(
            xoq_win32_read_string(XOQ_WIN32_HKEY_LOCAL_MACHINE, r.subkey.c_str(), r.value.c_str()),
            free);
        if (r.want) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::wstring(text.get()), r.want);
        } else {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(errno, ENOENT);
        }
    }
    // Bad arguments, a null key name or a root key other than the supported one, give EINVAL, so
    // callers can tell them from a value that is merely missing (ENOENT).
    errno = 0;
    EXPECT_EQ(xoq_win32_read_string(XOQ_WIN32_HKEY_LOCAL_MACHINE, nullptr, L"x"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(
        xoq_win32_read_string(static_cast<xoq_win32_hkey_t>(1), shell.c_str(), L"Common Documents"),
        nullptr);
    EXPECT_EQ(errno, EINVAL);
}

TEST(TunAdapter, IsNamedExactlyWhenTheDriverOpens)
{
    // The test opens the device itself to learn what to expect, so it holds with and without the
    // driver or the rights to use it.
    int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    bool present = fd >= 0;
    if (fd >= 0) {
        close(fd);
    }
    const wchar_t *guid = xoq_win32_tap_adapter_guid();
    const wchar_t *name = xoq_win32_tap_adapter_name();
    EXPECT_EQ(guid != nullptr, present);
    EXPECT_EQ(name != nullptr, present);
    // Without the driver both pointers must be null, and building a wstring from null is
    // undefined, so the test stops here.
    if (!present) {
        return;
    }
    std::wstring g(guid);
    EXPECT_FALSE(g.empty());
    // Linux interface names have 16 bytes including the terminator.
    EXPECT_LE(g.size(), 15u); // fits an interface name
    EXPECT_EQ(std::wstring(name), g);
    EXPECT_EQ(xoq_win32_tap_adapter_guid(), guid);
}
