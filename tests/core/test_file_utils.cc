/*
 * Checks file reading and replacing, existence tests, folder creation and listing, path cutting
 * and the stored application name, mostly against real files in a temporary folder. Failures are
 * judged by the return value and, where the function sets it, by errno, which is cleared before
 * such calls so that an old value cannot pass. Returned text and data are heap blocks that the
 * test must free. The application name belongs to the whole process, so its default can be seen
 * only before the first set.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "xoq_file_utils.h"

namespace fs = std::filesystem;

namespace {

// The buffers under test are released with free(), so the default deleter, which uses delete,
// would not match them.
struct Freed {
    void operator()(void *p) const { free(p); }
};
using CText = std::unique_ptr<char, Freed>;

// The size is also the seed, so the same length gives the same bytes on every run and a failure
// can be repeated.
std::string randomBytes(size_t n)
{
    std::mt19937 gen(static_cast<unsigned>(n));
    std::string s(n, '\0');
    for (auto &c : s) {
        c = static_cast<char>(gen()); // NUL bytes included on purpose
    }
    return s;
}

} // namespace

TEST(FileGetContents, ReadsEveryByteAtChunkBoundaries)
{
    TempDir dir;
    // The sizes lie just below, on and just above 4096, then one past twice that, then far beyond.
    // Size 0 must still give a real buffer holding only the closing NUL.
    for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 5000u, 8193u, 70000u}) {
        SCOPED_TRACE(size);
        std::string want = randomBytes(size);
        std::string path = dir.write("f" + std::to_string(size), want);
        char *data = nullptr;
        size_t len = 12345;
        ASSERT_EQ(xoq_file_get_contents(path.c_str(), &data, &len), 1);
        // Ownership is taken before the next ASSERT, which may leave the test early.
        CText owned(data);
        ASSERT_EQ(len, size);
        EXPECT_EQ(std::string(data, len), want);
        // The closing NUL lies past the reported length, so text can be used as a C string while
        // binary data keeps its exact size.
        EXPECT_EQ(data[len], '\0');
    }
}

TEST(FileGetContents, FailuresClearTheOutputs)
{
    TempDir dir;
    std::string file = dir.write("f", "abc");
    const std::string missing = dir / "missing";
    // On Linux a folder can be opened for reading and only the read itself fails, so this is a
    // different failure from the missing path.
    const std::string folder = dir.path().string();
    for (const std::string *path : {&missing, &folder}) {
        SCOPED_TRACE(*path);
        // If this pointer survived the failure, a caller that frees its output would pass a stack
        // address to free().
        char *data = reinterpret_cast<char *>(&dir); // any stale value
        size_t len = 7;
        EXPECT_EQ(xoq_file_get_contents(path->c_str(), &data, &len), 0);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(len, 0u);
    }
    size_t len = 7;
    EXPECT_EQ(xoq_file_get_contents(file.c_str(), nullptr, &len), 0);
    EXPECT_EQ(xoq_file_get_contents(nullptr, nullptr, nullptr), 0);

    char *data = nullptr; // the length is optional
    ASSERT_EQ(xoq_file_get_contents(file.c_str(), &data, nullptr), 1);
    EXPECT_STREQ(CText(data).get(), "abc");
}

TEST(FileExists, TellsFilesFromFoldersAndMissingPaths)
{
    TempDir dir;
    std::string file = dir.write("plain", "x");
    std::string locked = dir.write("locked", "x");
    // With no permission bits an ordinary user cannot open the file, but it must still count as
    // existing.
    chmod(locked.c_str(), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(file, dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");

    // Links are followed: each one counts as what it points to, and a dangling link is neither
    // file nor folder.
    struct Row {
        std::string name;
        int file, folder;
    } rows[] = {
        {"plain", 1, 0},          {"locked", 1, 0},   {"folder", 0, 1},  {"link-to-file", 1, 0},
        {"link-to-folder", 0, 1}, {"dangling", 0, 0}, {"missing", 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(xoq_file_exists((dir / r.name).c_str()), r.file);
        EXPECT_EQ(xoq_dir_exists((dir / r.name).c_str()), r.folder);
    }
    EXPECT_EQ(xoq_file_exists(nullptr), 0);
    EXPECT_EQ(xoq_dir_exists(nullptr), 0);
}

TEST(MkdirWithParents, CreatesWhatIsMissingAndKeepsWhatExists)
{
    TempDir dir;
    fs::create_directory(dir / "a");
    std::string marker = dir.write("a/keep", "k");

    // The repeated path shows that an existing folder counts as success. The others cover doubled
    // and trailing slashes, and a ".." that leads from a/b/c to a/b/d.
    const char *paths[] = {"a/b/c", "a/b/c", "a//x///y/", "a/b/c/../d", "back\\slash"};
    for (const char *rel : paths) {
        SCOPED_TRACE(rel);
        std::string p = dir / rel;
        ASSERT_EQ(xoq_mkdir_with_parents(p.c_str()), 0) << strerror(errno);
        EXPECT_TRUE(fs::is_directory(p));
    }
    EXPECT_EQ(readFile(marker), "k");
    EXPECT_TRUE(fs::is_directory(dir / "a/x/y"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/d"));
    // A backslash is a file-name character on Linux, not a separator.
    EXPECT_FALSE(fs::exists(dir / "back"));
    // Relative paths are made relative to the working folder.
    fs::path old = fs::current_path();
    // The working folder belongs to the whole process. The check that follows is an EXPECT, so the
    // old folder is restored even when it fails.
    fs::current_path(dir.path());
    EXPECT_EQ(xoq_mkdir_with_parents("rel/one"), 0);
    fs::current_path(old);
    EXPECT_TRUE(fs::is_directory(dir / "rel/one"));
}

TEST(MkdirWithParents, ReportsWhyItFailed)
{
    TempDir dir;
    std::string file = dir.write("file", "x");
    struct Row {
        const char *path;
        int err;
    };
    std::string under_file = file + "/sub";
    // A plain file at the end of the path gives ENOTDIR, just as one in the middle does, and not
    // EEXIST.
    const Row rows[] = {{"", EINVAL}, {file.c_str(), ENOTDIR}, {under_file.c_str(), ENOTDIR}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        errno = 0;
        EXPECT_EQ(xoq_mkdir_with_parents(r.path), -1);
        EXPECT_EQ(errno, r.err);
    }
    errno = 0;
    EXPECT_EQ(xoq_mkdir_with_parents(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(MkdirWithParents, ReportsAFolderItMayNotWriteIn)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write in any folder: needs a user other than root";
    }
    TempDir dir;
    fs::create_directory(dir / "ro");
    // Mode 0555 lets the folder be listed and entered, but nothing can be created in it.
    chmod((dir / "ro").c_str(), 0555);
    errno = 0;
    EXPECT_EQ(xoq_mkdir_with_parents((dir / "ro/x").c_str()), -1);
    EXPECT_EQ(errno, EACCES);
}

TEST(GetSubdirs, ListsRealSubfoldersInNameOrder)
{
    TempDir dir;
    // The folders are made out of name order, so the sorted result cannot come from creation
    // order. The dot sorts before the letters, which puts .hidden first; the link to a folder is
    // left out.
    for (const char *d : {"zeta", "alpha", ".hidden", "mid"}) {
        fs::create_directory(dir / d);
    }
    dir.write("file", "x");
    fs::create_symlink(dir / "alpha", dir / "link");

    xoq_subdir_t *list = xoq_get_subdirs((dir.path().string() + "/").c_str());
    std::vector<std::string> names;
    for (xoq_subdir_t *n = list; n != nullptr; n = n->next) {
        names.push_back(n->name);
    }
    xoq_subdirs_free(list);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "alpha", "mid", "zeta"}));

    fs::create_directory(dir / "empty");
    // An empty folder and a missing one both give null, so the result alone does not tell them
    // apart.
    EXPECT_EQ(xoq_get_subdirs((dir / "empty").c_str()), nullptr);
    EXPECT_EQ(xoq_get_subdirs((dir / "missing/").c_str()), nullptr);
    EXPECT_EQ(xoq_get_subdirs(nullptr), nullptr);
}

TEST(PathCutting, BasenameAndDirnameOfBothSystemsPaths)
{
    struct Row {
        const char *path, *base, *dir;
    } rows[] = {
        {"", ".", "."},
        {"foo", "foo", "."},
        {"a\\b\\", "b", "a\\b"},
        {"a/b/", "b", "a/b"},
        {"a/b/c", "c", "a/b"},
        {"a//b", "b", "a"},
        {"/a", "a", "/"},
        {"/", "/", "/"},
        {"\\\\", "\\", "\\"},
        {"C:", "\\", "C:."},
        {"C:\\", "\\", "C:\\"},
        {"C:foo", "foo", "C:."},
        {"X:\\foo", "foo", "X:\\"},
        {"X:/foo/bar", "bar", "X:/foo"},
        {"\\\\server\\share", "share", "\\\\server\\share\\"},
        {"\\\\server\\share\\foo", "foo", "\\\\server\\share\\"},
        {"\\\\server\\share\\foo\\bar", "bar", "\\\\server\\share\\foo"},
        {"/var/lib/YaltoVPN/log/a.log", "a.log", "/var/lib/YaltoVPN/log"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        CText base(xoq_path_get_basename(r.path));
        CText dir(xoq_path_get_dirname(r.path));
        ASSERT_NE(base, nullptr);
        ASSERT_NE(dir, nullptr);
        EXPECT_STREQ(base.get(), r.base);
        EXPECT_STREQ(dir.get(), r.dir);
    }
    EXPECT_EQ(xoq_path_get_basename(nullptr), nullptr);
    EXPECT_EQ(xoq_path_get_dirname(nullptr), nullptr);
}

TEST(PathCutting, AbsolutePaths)
{
    // A drive counts only as a letter, a colon and a separator: "C:x" depends on the drive's
    // current folder, and "1:/x" has no drive letter.
    struct Row {
        const char *path;
        int absolute;
    } rows[] = {{"/etc", 1}, {"\\x", 1},   {"C:\\x", 1}, {"c:/x", 1}, {"C:x", 0},
                {"1:/x", 0}, {"rel/a", 0}, {"", 0},      {"C:", 0},   {"./a", 0}};
    for (const Row &r : rows) {
        EXPECT_EQ(xoq_path_is_absolute(r.path), r.absolute) << r.path;
    }
    EXPECT_EQ(xoq_path_is_absolute(nullptr), 0);
}

TEST(AppName, DefaultsToXoqAndKeepsACopy)
{
    EXPECT_STREQ(xoq_get_appname(), "xoq");
    std::string name = "YaltoVPN";
    xoq_set_appname(name.c_str());
    // The caller's string changes after the call, so the old name can come back only from a copy.
    // A later null leaves the stored name as it was.
    name = "changed";
    EXPECT_STREQ(xoq_get_appname(), "YaltoVPN");
    xoq_set_appname(nullptr);
    EXPECT_STREQ(xoq_get_appname(), "YaltoVPN");
}

TEST(FileReplace, PutsTheBytesWithTheModeAndReplacesALinkItself)
{
    TempDir dir;
    const std::string target = dir.write("target", "the link's target\n");
    const std::string path = dir / "kept";
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    // This mask would cut 0644 down to 0600 at creation, so the requested mode must be applied
    // regardless of it. The old mask is put back before the first check that could end the test.
    const mode_t saved = umask(077);
    const std::string bytes = randomBytes(5000);
    const int rc = xoq_file_replace(path.c_str(), bytes.data(), bytes.size(), 0644);
    umask(saved);
    ASSERT_EQ(rc, 0);
    struct stat st;
    // lstat looks at the entry itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(readFile(target), "the link's target\n");
    // The two entries are the target and the replaced file, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // Null data is accepted when the length is 0 and empties the file. With a length of 1 it is
    // EINVAL, as the next test shows.
    ASSERT_EQ(xoq_file_replace(path.c_str(), nullptr, 0, 0600), 0);
    EXPECT_EQ(readFile(path), "");
}

TEST(FileReplace, AFailureChangesNothing)
{
    TempDir dir;
    const std::string path = dir.write("kept", "old");
    // The temporary name is taken by a folder: the new file cannot be made.
    ASSERT_EQ(mkdir((path + ".xoq-new").c_str(), 0700), 0);
    // The inner folder keeps the blocking one from being empty, so a plain rmdir could not clear
    // it out of the way.
    ASSERT_EQ(mkdir((path + ".xoq-new/x").c_str(), 0700), 0);
    errno = 0;
    EXPECT_EQ(xoq_file_replace(path.c_str(), "new", 3, 0600), -1);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(readFile(path), "old");
    const struct {
        const char *path;
        const void *data;
        size_t len;
        int error;
    } rows[] = {{nullptr, "x", 1, EINVAL},
                {"/", "x", 1, EINVAL},
                {"/nonexistent-folder/kept", "x", 1, ENOENT},
                {path.c_str(), nullptr, 1, EINVAL}};
    for (const auto &r : rows) {
        errno = 0;
        EXPECT_EQ(xoq_file_replace(r.path, r.data, r.len, 0600), -1) << (r.path ? r.path : "NULL");
        EXPECT_EQ(errno, r.error) << (r.path ? r.path : "NULL");
    }
    EXPECT_EQ(readFile(path), "old");
}
