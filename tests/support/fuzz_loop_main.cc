// Drives a libFuzzer entry point from GoogleTest: every file of the seed corpus, then a fixed
// number of inputs from a seeded generator, with and without a corpus file as the starting point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <algorithm>
#include <random>
#include <vector>

#include "xoq_fuzz.h"

namespace {

// The seed folder, which the test names in XOQ_FUZZ_CORPUS; a loop without it would pass having
// tried none of the seeds.
std::vector<std::vector<uint8_t>> loadCorpus()
{
    std::vector<std::vector<uint8_t>> out;
    const char *folder = std::getenv("XOQ_FUZZ_CORPUS");
    if (!folder || !std::filesystem::is_directory(folder)) {
        ADD_FAILURE() << "XOQ_FUZZ_CORPUS names no folder of seeds: "
                      << (folder ? folder : "(not set)");
        return out;
    }
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder, ec)) {
        std::ifstream f(e.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return out;
}

void runOne(const std::vector<uint8_t> &in)
{
    // A private copy, so that a read past the end lands outside the allocation ASan watches.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[in.size() ? in.size() : 1]);
    std::copy(in.begin(), in.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), in.size());
}

} // namespace

TEST(FuzzLoop, SeedCorpus)
{
    for (const auto &in : loadCorpus()) {
        runOne(in);
    }
}

TEST(FuzzLoop, SeededRandomInputs)
{
    std::mt19937_64 rng(0x59616c746fULL);
    const auto corpus = loadCorpus();
    const int rounds =
        std::getenv("XOQ_FUZZ_ROUNDS") ? std::atoi(std::getenv("XOQ_FUZZ_ROUNDS")) : 2000;
    for (int i = 0; i < rounds; ++i) {
        std::vector<uint8_t> in;
        if (!corpus.empty() && (i & 1)) {
            in = corpus[rng() % corpus.size()];
            const size_t flips = 1 + rng() % 8;
            for (size_t k = 0; k < flips && !in.empty(); ++k) {
                in[rng() % in.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            }
            if (!in.empty() && (rng() & 3) == 0) {
                in.resize(rng() % in.size());
            }
        } else {
            in.resize(rng() % 4096);
            for (auto &b : in) {
                b = static_cast<uint8_t>(rng());
            }
        }
        runOne(in);
    }
}
