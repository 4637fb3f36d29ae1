// Reader of known-answer files made of "name = value" lines, entries separated by blank lines
// ("#" lines are comments). Byte values decode with fromHex of hex_util.h.
#ifndef XOQ_TESTS_KAT_FILE_H
#define XOQ_TESTS_KAT_FILE_H

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace xoq_test {

using KatEntry = std::map<std::string, std::string>;

// readKatFile returns the entries of the file in order; an absent file gives no entries.
inline std::vector<KatEntry> readKatFile(const std::string &path)
{
    std::ifstream in(path);
    std::vector<KatEntry> entries;
    KatEntry cur;
    std::string line;
    auto flush = [&] {
        if (!cur.empty()) {
            entries.push_back(cur);
        }
        cur.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            flush();
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        auto eq = line.find(" = ");
        if (eq == std::string::npos) {
            continue;
        }
        cur[line.substr(0, eq)] = line.substr(eq + 3);
    }
    flush();
    return entries;
}

} // namespace xoq_test

#endif
