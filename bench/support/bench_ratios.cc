/*
 * Turns a flat list of benchmark results into ours/ref ratios, using nothing but the run names to
 * find partners. pairRatios splits each name, matches sides with equal group and rest, and lets
 * compare choose the counter to divide. No state is kept between calls.
 */
#include "bench_ratios.h"

namespace xoq_bench {
namespace {

struct NameParts {
    std::string group;
    std::string side; // "ours", "ref" or empty
    std::string rest;
};

// "OAES_encrypt/ours_key/1500" gives group "OAES_encrypt", side "ours" and rest "/1500", slash
// included. A name without a slash leaves all parts empty, and an empty side keeps a run out of
// the pairing.
NameParts split(const std::string &name)
{
    NameParts p;
    const size_t first = name.find('/');
    if (first == std::string::npos) {
        return p;
    }
    const size_t second = name.find('/', first + 1);
    const std::string component = name.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    p.group = name.substr(0, first);
    p.rest = second == std::string::npos ? std::string() : name.substr(second);
    if (component.rfind("ours", 0) == 0) {
        p.side = "ours";
    } else if (component.rfind("ref", 0) == 0) {
        p.side = "ref";
    }
    return p;
}

bool compare(const Measurement &ours, const Measurement &ref, Ratio &out)
{
    out.ours = ours.name;
    out.ref = ref.name;
    // A counter is used only if both runs have it above zero, which also rules out dividing by
    // zero. When false is returned, out holds the names but no value.
    if (ours.bytesPerSecond > 0 && ref.bytesPerSecond > 0) {
        out.metric = "throughput";
        out.value = ours.bytesPerSecond / ref.bytesPerSecond;
    } else if (ours.itemsPerSecond > 0 && ref.itemsPerSecond > 0) {
        out.metric = "rate";
        out.value = ours.itemsPerSecond / ref.itemsPerSecond;
    } else if (ours.runsPerSecond > 0 && ref.runsPerSecond > 0) {
        out.metric = "rate";
        out.value = ours.runsPerSecond / ref.runsPerSecond;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<Ratio> pairRatios(const std::vector<Measurement> &runs)
{
    std::vector<Ratio> out;
    for (const auto &ours : runs) {
        const NameParts o = split(ours.name);
        if (o.side != "ours") {
            continue;
        }
        for (const auto &ref : runs) {
            const NameParts r = split(ref.name);
            Ratio ratio;
            if (r.side == "ref" && r.group == o.group && r.rest == o.rest &&
                compare(ours, ref, ratio)) {
                out.push_back(ratio);
            }
        }
    }
    return out;
}

} // namespace xoq_bench
