// The certificate manager: the folder table, loading folders of ".xcert" files, lookups by name
// in the registry and the search folders, deleting by name, and name lists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "c_log_capture.h"
#include "cert_test_util.h"
#include "temp_dir.h"
#include "xoq_cert_file.h"
#include "xoq_cert_manager.h"
#include "xoq_config.h"

namespace {

using namespace cert_test;
using xoq_test::CLogCapture;

// Writes a certificate named name to "<dir>/<file>.xcert" and removes it from the registry; a
// mark, when given, is stored as its string item "mark".
void writeCert(const TempDir &dir, const std::string &file, const char *name,
               const std::string &mark = "")
{
    // The key seed comes from the certificate name alone, so two files written for the same name
    // differ in what else is stored, here the mark.
    CertPtr cert = seededCert(name, std::string("seed of ") + name);
    ASSERT_TRUE(cert);
    // The mark has to go in before the save below, because only what the certificate holds at that
    // moment reaches the file. Its size leaves out the terminating zero.
    if (!mark.empty()) {
        xoq_cert_add_meta(cert.get(), "mark", XOQ_CERT_META_STRING, mark.data(),
                          static_cast<uint32_t>(mark.size()));
    }
    // A fatal assertion returns from this helper only, which is why it must stay void; the calling
    // test goes on and meets the missing file later.
    ASSERT_EQ(xoq_cert_file_save(cert.get(), (dir / (file + ".xcert")).c_str()), 0);
}

std::string markOf(const xoq_cert_t *cert)
{
    // The returned text belongs to the caller and is released with free. A certificate without the
    // item yields null, which becomes an empty string, so a missing mark and an empty one look
    // alike to the caller.
    char *text = xoq_cert_get_meta_string(cert, "mark");
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

size_t registeredCount()
{
    // Counts by walking a list of all registered certificates. The list itself must be freed here,
    // while the certificates it points to stay registered.
    xoq_list_t *all = xoq_cert_list_all();
    size_t n = 0;
    for (xoq_list_t *i = all; i; i = i->next) {
        ++n;
    }
    xoq_list_free(all);
    return n;
}

// Deletes every certificate a test made, whatever it found.
struct RegistryGuard {
    // Runs on an early return from a failed assertion too, so one test's certificates can't
    // satisfy lookups in the next. Tests declare the guard first, which makes it the last local
    // destroyed: certificates held by a CertPtr are gone from the registry by then and aren't
    // deleted twice.
    ~RegistryGuard()
    {
        xoq_list_t *all = xoq_cert_list_all();
        // The walk reads i->next after deleting the certificate of node i, so it relies on the
        // list being separate from the registry.
        for (xoq_list_t *i = all; i; i = i->next) {
            xoq_cert_delete(static_cast<xoq_cert_t *>(i->data));
        }
        xoq_list_free(all);
        // Detaches the search configuration as well, so a later test starts without search
        // folders.
        xoq_cert_set_search_config(nullptr);
    }
};

TEST(CertManager, FoldersAreEnteredOnceAndTheirFilesLoaded)
{
    RegistryGuard guard;
    TempDir a, b;
    writeCert(a, "one", "one");
    writeCert(a, "two", "two");
    a.write("notes.txt", "not a certificate");
    writeCert(a, "UPPER", "upper");
    // The helper can only write the lower-case suffix, so the file is renamed afterwards. Its
    // contents stay valid, which leaves the suffix as the one reason for not loading it.
    std::filesystem::rename(a / "UPPER.xcert", a / "UPPER.XCERT"); // the suffix is case-sensitive
    // The right suffix with unreadable contents: the scan must report this file and still load its
    // neighbours.
    a.write("broken.xcert", "garbage");

    CLogCapture log;
    xoq_cert_add_folder(a.path().c_str());
    EXPECT_TRUE(xoq_cert_find_registered("one"));
    EXPECT_TRUE(xoq_cert_find_registered("two"));
    EXPECT_FALSE(xoq_cert_find_registered("upper"));
    EXPECT_TRUE(log.contains("File " + (a / "broken.xcert") + " is corrupted or wrong format "));
    EXPECT_TRUE(log.contains("Added folder " + a.path().string()));

    // A folder that can't be opened is logged but still gets a row in the table, as the index
    // checks below show.
    std::string missing = b / "missing";
    xoq_cert_add_folder(missing.c_str());
    EXPECT_TRUE(log.contains("Can't add folder " + missing + " to cert manager"));
    xoq_cert_add_folder(a.path().c_str()); // entered once
    const char *first = xoq_cert_folder_by_index(0);
    ASSERT_TRUE(first);
    // earlier tests of this program may have entered folders; ours follow in entry order
    size_t at = 0;
    // Skips rows left by other tests and stops at this test's folder or at the null that marks the
    // end of the table. Three calls were made for two different paths, so the expected rows are a
    // at index at, the missing folder at at + 1, and nothing at at + 2.
    while (xoq_cert_folder_by_index(at) && a.path() != xoq_cert_folder_by_index(at)) {
        ++at;
    }
    ASSERT_TRUE(xoq_cert_folder_by_index(at));
    EXPECT_EQ(xoq_cert_folder_by_index(at + 1), missing);
    EXPECT_EQ(xoq_cert_folder_by_index(at + 2), nullptr);
}

TEST(CertManager, MissingFileIsAnErrorNotAnExit)
{
    RegistryGuard guard;
    TempDir dir;
    CLogCapture log;
    // The name is passed without a suffix; the path in the log message shows that the folder and
    // ".xcert" are added to it.
    EXPECT_EQ(xoq_cert_add_file("absent", dir.path().c_str()), nullptr);
    EXPECT_TRUE(log.contains("File " + (dir / "absent.xcert") + " is not exists! "));
    writeCert(dir, "present", "present");
    // The same folder serves a good file right after the failure, so the error leaves the manager
    // usable.
    EXPECT_TRUE(xoq_cert_add_file("present", dir.path().c_str()));
}

TEST(CertManager, FindByNameSearchesTheConfiguredFolders)
{
    RegistryGuard guard;
    TempDir first, second, outside;
    // "far" lies only in the second folder, so finding it proves that the search goes on after a
    // miss. "near" lies in both with different marks, which tells afterwards which copy was
    // loaded, and "secret" lies in a folder that is never configured.
    writeCert(second, "far", "far");
    writeCert(first, "near", "near", "first");
    writeCert(second, "near", "near", "second");
    writeCert(outside, "secret", "secret");
    EXPECT_EQ(xoq_cert_find_by_name("far"), nullptr); // no configuration, no folders
    std::string text =
        "[resources]\nca_folders=[" + first.path().string() + ", " + second.path().string() + "]\n";
    xoq_config_t *config = xoq_config_from_text(text.data(), text.size());
    ASSERT_TRUE(config);
    xoq_cert_set_search_config(config);

    xoq_cert_t *far = xoq_cert_find_by_name("far");
    ASSERT_TRUE(far);
    // The same pointer must come back from the registry, not merely a certificate of the same
    // name.
    EXPECT_EQ(xoq_cert_find_registered("far"), far); // loading registered it
    xoq_cert_t *near = xoq_cert_find_by_name("near");
    ASSERT_TRUE(near);
    EXPECT_EQ(markOf(near), "first"); // the first folder wins

    CLogCapture log;
    // From either search folder this name would climb to the parent and down into the outside
    // folder, provided the temporary directories are siblings. The file there is valid, so a null
    // result means that the name was refused or not followed, not that the contents were bad.
    std::string escape = std::string("../") + outside.path().filename().string() + "/secret";
    EXPECT_EQ(xoq_cert_find_by_name(escape.c_str()), nullptr);
    EXPECT_EQ(xoq_cert_find_registered("secret"), nullptr);

    // The pointer far must not be used after this call, since the certificate it points to is
    // deleted.
    xoq_cert_delete_by_name("far");
    EXPECT_EQ(xoq_cert_find_registered("far"), nullptr);
    // With the search folders detached, no lookup can bring "far" back from its file, so the
    // second delete finds nothing and logs it.
    xoq_cert_set_search_config(nullptr);
    xoq_cert_delete_by_name("far");
    EXPECT_TRUE(log.contains("Can't find \"far\" certificate to delete it"));
    // Closed only after the manager was told to drop it, since lookups read the folders from this
    // configuration.
    xoq_config_close(config);
}

// Anything but a regular file under a certificate's file name is passed over, and at once: a
// FIFO would otherwise hold the scan until someone writes to it.
TEST(CertManager, FolderScanSkipsWhatIsNoRegularFile)
{
    RegistryGuard guard;
    TempDir dir, outside;
    writeCert(dir, "plain", "plain");
    writeCert(outside, "linked", "linked");
    // The link's target is a sound certificate, so only its being a link can keep "linked" out of
    // the registry.
    ASSERT_EQ(symlink((outside / "linked.xcert").c_str(), (dir / "linked.xcert").c_str()), 0);
    const std::string fifo = dir / "pipe.xcert";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.xcert");

    CLogCapture log;
    // The scan runs in its own thread so that a blocked open shows up as a timeout instead of
    // hanging the whole test program.
    auto scan = std::async(std::launch::async, [&] { xoq_cert_add_folder(dir.path().c_str()); });
    if (scan.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the folder scan waits on the FIFO";
        // Opening the write end releases a reader blocked in open, and closing it gives that
        // reader end of file. Without this the wait below would never return.
        close(open(fifo.c_str(), O_WRONLY)); // lets it go on
    }
    scan.wait();
    EXPECT_TRUE(xoq_cert_find_registered("plain"));
    EXPECT_FALSE(xoq_cert_find_registered("linked"));
    // The link, the FIFO and the directory are each reported with the same message as a damaged
    // file.
    for (const char *file : {"linked", "pipe", "folder"}) {
        const std::string path = dir / (std::string(file) + ".xcert");
        EXPECT_TRUE(log.contains("File " + path + " is corrupted or wrong format ")) << file;
    }
}

// A file answers only for the name it holds: a copy under another file name is refused, and a
// certificate found once is not read again.
TEST(CertManager, FileNameAndStoredNameMustAgree)
{
    RegistryGuard guard;
    TempDir dir;
    writeCert(dir, "alias", "alice");
    writeCert(dir, "bob", "bob");
    CLogCapture log;
    EXPECT_EQ(xoq_cert_add_file("alias", dir.path().c_str()), nullptr);
    EXPECT_TRUE(log.contains("File " + (dir / "alias.xcert") +
                             " holds certificate \"alice\", not one of its file name"));
    // The refused certificate must not linger in the registry under its stored name either.
    EXPECT_EQ(xoq_cert_find_registered("alice"), nullptr);

    std::string text = "[resources]\nca_folders=[" + dir.path().string() + "]\n";
    xoq_config_t *config = xoq_config_from_text(text.data(), text.size());
    ASSERT_TRUE(config);
    xoq_cert_set_search_config(config);
    // Taken before the lookups: if each refused load left a certificate behind, three rounds would
    // raise the count by 3.
    const size_t before = registeredCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(xoq_cert_find_by_name("alias"), nullptr);
    }
    EXPECT_EQ(registeredCount(), before);
    xoq_cert_t *bob = xoq_cert_find_by_name("bob");
    ASSERT_TRUE(bob);
    // The second lookup must return the very same object, and the count below grows by exactly
    // one.
    EXPECT_EQ(xoq_cert_find_by_name("bob"), bob);
    EXPECT_EQ(registeredCount(), before + 1);
    xoq_cert_set_search_config(nullptr);
    xoq_config_close(config);
}

TEST(CertManager, NameLists)
{
    RegistryGuard guard;
    // Declared after the guard, so both are released before it walks the registry.
    CertPtr a = seededCert("alpha", "a"), b = seededCert("beta", "b");
    ASSERT_TRUE(a && b);
    struct Case {
        const char *list;
        std::vector<xoq_cert_t *> want;
        // The expected return value, which grows by 24 for each certificate found: 24 for one
        // name, 48 for two and 0 for an empty list.
        uint64_t sum;
    };
    const Case cases[] = {
        {" alpha , beta\t", {a.get(), b.get()}, 48},
        {"beta,,alpha,", {b.get(), a.get()}, 48},
        {"alpha", {a.get()}, 24},
        {"", {}, 0},
    };
    // Blanks and tabs around a name are dropped, empty parts are skipped and the list's order is
    // kept, so "beta,,alpha," gives beta, then alpha.
    for (const Case &c : cases) {
        xoq_cert_t **certs = nullptr;
        uint64_t count = 0;
        EXPECT_EQ(xoq_cert_parse_str_list(c.list, &certs, &count), c.sum) << c.list;
        ASSERT_EQ(count, c.want.size()) << c.list;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(certs[i], c.want[i]) << c.list;
        }
        // The array is the caller's to free, but the certificates in it still belong to a and b.
        std::free(certs);
    }

    CLogCapture log;
    xoq_cert_t **certs = nullptr;
    uint64_t count = 0;
    // The unknown name ends the parse: alpha has already added its 24, beta is not counted, and
    // the outputs come back empty. A caller must therefore look at the count, not at the sum, to
    // see success.
    EXPECT_EQ(xoq_cert_parse_str_list("alpha, gamma, beta", &certs, &count), 24u);
    EXPECT_EQ(certs, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(log.contains("Can't load cert gamma"));
    // A count that isn't zero on entry is refused, even though the list itself is good.
    count = 3;
    EXPECT_EQ(xoq_cert_parse_str_list("alpha", &certs, &count), 0u);
    EXPECT_EQ(certs, nullptr);
}

} // namespace
