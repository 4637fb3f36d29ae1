// The machine text of the node key from fixed processor identification values and a fixture of
// the kernel's DMI files, and the installation secret kept beside the public key.
#include "xoq_node_seed.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "random_sources.h"
#include "temp_dir.h"
#include "xoq_node_key.h"

namespace {

// A processor described by what its identification leaves answer.
struct FakeCpu {
    std::map<uint32_t, std::vector<uint32_t>> leaves;

    static void read(void *ctx, uint32_t leaf, uint32_t regs[4])
    {
        const auto &leaves = static_cast<FakeCpu *>(ctx)->leaves;
        const auto it = leaves.find(leaf);
        for (int i = 0; i < 4; ++i) {
            regs[i] = it == leaves.end() ? 0 : it->second[size_t(i)];
        }
    }
};

// Four bytes of text as the register holds them, lowest byte first.
uint32_t reg(const char *four)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | uint8_t(four[i]);
    }
    return v;
}

// Fills the three brand leaves from a text of at most 48 characters, zeros after it.
void setBrand(FakeCpu *cpu, const std::string &brand)
{
    char bytes[48] = {};
    std::memcpy(bytes, brand.data(), std::min<size_t>(brand.size(), 48));
    for (uint32_t leaf = 0; leaf < 3; ++leaf) {
        std::vector<uint32_t> regs(4);
        for (size_t r = 0; r < 4; ++r) {
            regs[r] = reg(bytes + 16 * leaf + 4 * r);
        }
        cpu->leaves[0x80000002u + leaf] = regs;
    }
}

std::string description(FakeCpu *cpu)
{
    std::unique_ptr<char, decltype(&free)> text(xoq_cpu_description_from(&FakeCpu::read, cpu),
                                                &free);
    return text ? std::string(text.get()) : std::string("(null)");
}

std::string boardText(const std::string &folder)
{
    std::unique_ptr<char, decltype(&free)> text(xoq_board_serial_in(folder.c_str()), &free);
    return text ? std::string(text.get()) : std::string("(null)");
}

} // namespace

TEST(CpuDescription, FamilyModelAndSteppingFollowTheBaseFamilyRule)
{
    struct Case {
        uint32_t eax;
        const char *tail;
    };
    // Leaf 1's EAX; base family 15 takes the extended family and only four bits of model and
    // stepping, any other takes eight bits of family, model and stepping.
    const Case cases[] = {
        {0x00A20F12, " family 25 model 1 stepping 2"},    // base 15, extended family 10
        {0x00000F41, " family 15 model 4 stepping 1"},    // base 15, no extended family
        {0x00003F41, " family 63 model 4 stepping 1"},    // base 15: bits 8-15 whole
        {0x000906EA, " family 6 model 110 stepping 234"}, // base 6
        {0x0FF006EA, " family 6 model 110 stepping 234"}, // base 6 ignores bits 20-27
    };
    for (const Case &c : cases) {
        FakeCpu cpu;
        cpu.leaves[1] = {c.eax, 0, 0, 0};
        EXPECT_EQ(description(&cpu), std::string("CPU ident:") + c.tail) << std::hex << c.eax;
    }
}

TEST(CpuDescription, VendorAndBrandTextsEndAtTheirFirstZeroByte)
{
    FakeCpu amd;
    amd.leaves[0x80000000u] = {0x80000023u, reg("Auth"), reg("cAMD"), reg("enti")};
    setBrand(&amd, "AMD Ryzen 7 5800X 8-Core Processor");
    amd.leaves[1] = {0x00A20F12, 0, 0, 0};
    EXPECT_EQ(description(&amd),
              "CPU ident:AuthenticAMDAMD Ryzen 7 5800X 8-Core Processor family 25 model 1 "
              "stepping 2");

    // Some processors answer zeros for the vendor of the extended leaf; a brand using all 48
    // characters has no zero byte at all.
    FakeCpu full;
    const std::string brand48 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
    setBrand(&full, brand48);
    full.leaves[1] = {0x000906EA, 0, 0, 0};
    EXPECT_EQ(description(&full), "CPU ident:" + brand48 + " family 6 model 110 stepping 234");
}

TEST(CpuDescription, ThisProcessorsVendorBrandAndSignatureAsTheInstructionGivesThem)
{
#if defined(__x86_64__) || defined(__i386__)
    // The kernel's "model name" need not be the brand text (virtual machines rename it), so the
    // processor is asked here directly, without the compiler's helper the code uses.
    const auto ask = [](uint32_t leaf) {
        std::vector<uint32_t> r(4);
        __asm__ volatile("cpuid"
                         : "=a"(r[0]), "=b"(r[1]), "=c"(r[2]), "=d"(r[3])
                         : "a"(leaf), "c"(0));
        return r;
    };
    const auto bytesOf = [](const std::vector<uint32_t> &regs,
                            std::initializer_list<size_t> order) {
        std::string bytes;
        for (size_t r : order) {
            for (int i = 0; i < 4; ++i) {
                bytes += char((regs[r] >> (8 * i)) & 0xff);
            }
        }
        return bytes;
    };
    const auto upToZero = [](const std::string &bytes) {
        return bytes.substr(0, bytes.find('\0'));
    };
    const std::vector<uint32_t> ext = ask(0x80000000u);
    std::string brand;
    for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u && ext[0] >= leaf; ++leaf) {
        brand += bytesOf(ask(leaf), {0, 1, 2, 3});
    }
    // The family rule has its own table above; here only the processor's own signature goes in.
    FakeCpu signatureOnly;
    signatureOnly.leaves[1] = ask(1);
    const std::string signature = description(&signatureOnly).substr(std::strlen("CPU ident:"));

    std::unique_ptr<char, decltype(&free)> native(xoq_cpu_description(), &free);
    ASSERT_TRUE(native);
    EXPECT_EQ(std::string(native.get()),
              "CPU ident:" + upToZero(bytesOf(ext, {1, 3, 2})) + upToZero(brand) + signature);
    EXPECT_LE(std::strlen(native.get()), size_t(XOQ_CPU_DESCRIPTION_MAX));
#else
    GTEST_SKIP() << "no x86 processor identification here";
#endif
}

TEST(BoardSerial, KernelFieldGivesTheTextAndTwoBlanks)
{
    struct Case {
        const char *name;
        const char *content; // null: the file is absent
        const char *expected;
    };
    const Case cases[] = {
        {"serial", "PF2ZQ4XA\n", "PF2ZQ4XA  "},
        {"inner blanks kept", "Default string\n", "Default string  "},
        {"no newline", "123", "123  "},
        {"absent", nullptr, ""},
        {"empty", "", ""},
        {"only a newline", "\n", ""},
        {"only blanks", "    \n", ""},
    };
    for (const Case &c : cases) {
        TempDir dmi;
        if (c.content) {
            dmi.write("board_serial", c.content);
        }
        EXPECT_EQ(boardText(dmi.path().string()), c.expected) << c.name;
    }
    EXPECT_EQ(boardText("/nonexistent-dmi-folder"), "");
}

TEST(BoardSerial, OverlongFieldIsCut)
{
    TempDir dmi;
    dmi.write("board_serial", std::string(5000, 'S') + "\n");
    const std::string text = boardText(dmi.path().string());
    EXPECT_EQ(text, std::string(256, 'S') + "  ");
}

TEST(MachineText, PrefixDescriptionBlankAndBoardText)
{
    EXPECT_EQ(XoqNodeKey::machineText("CPU ident:x", ""), QByteArray("NCPU ident:x "));
    EXPECT_EQ(XoqNodeKey::machineText("CPU ident:x", "SER1  "), QByteArray("NCPU ident:x SER1  "));
}

namespace {

std::string secretPath(const TempDir &dir)
{
    return dir / XOQ_NODE_SECRET_FILE_NAME;
}

std::vector<uint8_t> getSecret(const TempDir &dir, int *rc)
{
    std::vector<uint8_t> out(XOQ_NODE_SECRET_SIZE, 0xAA);
    *rc = xoq_node_secret_get(out.data(), dir.path().c_str());
    return out;
}

} // namespace

TEST(NodeSecret, MadeOnceOwnerOnlyThenReadBack)
{
    TempDir dir;
    int rc = 0;
    const std::vector<uint8_t> first = getSecret(dir, &rc);
    EXPECT_EQ(rc, 1);
    struct stat st {};
    ASSERT_EQ(lstat(secretPath(dir).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_size, XOQ_NODE_SECRET_SIZE);
    EXPECT_EQ(readFile(secretPath(dir)), std::string(first.begin(), first.end()));
    EXPECT_NE(first, std::vector<uint8_t>(XOQ_NODE_SECRET_SIZE, 0));

    const std::vector<uint8_t> again = getSecret(dir, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(again, first);

    TempDir other;
    EXPECT_NE(getSecret(other, &rc), first);
}

TEST(NodeSecret, UnfitFilesAreReplaced)
{
    struct Case {
        const char *name;
        std::function<void(const TempDir &)> plant;
    };
    const Case cases[] = {
        {"short", [](const TempDir &d) { d.write(XOQ_NODE_SECRET_FILE_NAME, "0123"); }},
        {"long",
         [](const TempDir &d) { d.write(XOQ_NODE_SECRET_FILE_NAME, std::string(33, 'x')); }},
        {"open to others",
         [](const TempDir &d) {
             d.write(XOQ_NODE_SECRET_FILE_NAME, std::string(32, 'x'));
             chmod(secretPath(d).c_str(), 0644);
         }},
    };
    for (const Case &c : cases) {
        TempDir dir;
        c.plant(dir);
        int rc = 0;
        const std::vector<uint8_t> secret = getSecret(dir, &rc);
        EXPECT_EQ(rc, 1) << c.name;
        EXPECT_EQ(readFile(secretPath(dir)), std::string(secret.begin(), secret.end())) << c.name;
        struct stat st {};
        ASSERT_EQ(stat(secretPath(dir).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
    }
}

TEST(NodeSecret, SymbolicLinkIsNeverFollowed)
{
    TempDir dir;
    const std::string target = dir.write("elsewhere", std::string(32, 'T'));
    ASSERT_EQ(symlink(target.c_str(), secretPath(dir).c_str()), 0);
    int rc = 0;
    const std::vector<uint8_t> secret = getSecret(dir, &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(secret, std::vector<uint8_t>(32, 'T'));
    EXPECT_EQ(readFile(target), std::string(32, 'T'));
    struct stat st {};
    ASSERT_EQ(lstat(secretPath(dir).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(NodeSecret, RandomFailureWritesNothing)
{
    TempDir dir;
    xoq_test::FailingSource failing(0);
    int rc = 0;
    const std::vector<uint8_t> secret = getSecret(dir, &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(secret, std::vector<uint8_t>(XOQ_NODE_SECRET_SIZE, 0));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(NodeSecret, UnusablePlaceFails)
{
    uint8_t out[XOQ_NODE_SECRET_SIZE];
    EXPECT_EQ(xoq_node_secret_get(out, "/nonexistent-folder/YaltoVPN"), -2);
    EXPECT_EQ(xoq_node_secret_get(out, nullptr), -2);

    // A folder standing where the file belongs is not removed; the start fails instead.
    TempDir dir;
    ASSERT_EQ(mkdir(secretPath(dir).c_str(), 0700), 0);
    int rc = 0;
    EXPECT_EQ(getSecret(dir, &rc), std::vector<uint8_t>(XOQ_NODE_SECRET_SIZE, 0));
    EXPECT_EQ(rc, -2);
}
