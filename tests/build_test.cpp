// SPDX-License-Identifier: MIT
// What the docs promise of the build, read by readelf from the files it made: the program, main.cpp's
// object, and an object compiled as main.cpp is whose frame the stack protector and fortification act
// on. Only the promises of this build's options run, less what configure said it could not give.
#include "built.hpp"
#include "process.hpp"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Promise {
    const char* name;
    const char* flag; // what the docs and configure call it
    const char* file;
    const char* option; // readelf's
    const char* shows;  // what readelf must show, its runs of spaces as one
    const char* not_shown = "";
};

// readelf's output with each run of spaces as one, as its columns' widths differ between versions.
std::string spaced_once(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

void PrintTo(const Promise& promise, std::ostream* os)
{
    *os << promise.flag;
}

class Build : public testing::TestWithParam<Promise> {};

TEST_P(Build, KeepsWhatTheDocsPromise)
{
    const Promise& promise = GetParam();
    ASSERT_NE(std::string_view(built::readelf), "") << "no readelf was found at configure";
    process::Launch launch;
    launch.args = {promise.option, promise.file};
    launch.env = std::vector<std::string>{"LC_ALL=C"};
    const process::Seen seen = process::run(built::readelf, launch).seen;
    ASSERT_EQ(seen.ending, "exit 0") << seen.err;
    const std::string shown = spaced_once(seen.out);
    EXPECT_NE(shown.find(promise.shows), std::string::npos)
        << promise.file << " is built without " << promise.flag << ": readelf " << promise.option << " does not show "
        << promise.shows << ":\n"
        << seen.out;
    if (*promise.not_shown != '\0') {
        EXPECT_EQ(shown.find(promise.not_shown), std::string::npos)
            << promise.file << " is built without " << promise.flag << ": readelf " << promise.option << " shows "
            << promise.not_shown << ":\n"
            << seen.out;
    }
}

std::vector<Promise> promises()
{
    const std::vector<Promise> all{
        {"StaticPie", "-static-pie", built::value_table, "-hlW", "Type: DYN", "INTERP"},
        {"Pie", "-pie", built::value_table, "-hlW", "Type: DYN"},
        {"PackedRelocations", "-z,pack-relative-relocs", built::value_table, "-dW", "(RELR)"},
        {"Relro", "-z,relro", built::value_table, "-lW", "GNU_RELRO"},
        {"BindNow", "-z,now", built::value_table, "-dW", "BIND_NOW"},
        // No segment, the stack's among them, both writable and executable.
        {"NoExecStack", "-z,noexecstack", built::value_table, "-lW", "GNU_STACK", "RWE"},
        {"StackProtector", "-fstack-protector-strong", built::hardening_probe, "-sW", "__stack_chk_fail"},
        {"Fortified", "-D_FORTIFY_SOURCE=3", built::hardening_probe, "-sW", "__strcpy_chk"},
        {"ControlFlowProtection", "-fcf-protection=full", built::object, "-nW", "x86 feature: IBT, SHSTK"},
        {"BranchProtection", "-mbranch-protection=standard", built::object, "-nW", "AArch64 feature: BTI, PAC"}};
    std::vector<Promise> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [](const Promise& promise) {
        return std::any_of(built::promised.begin(), built::promised.end(),
                           [&](const char* flag) { return std::string_view(flag) == promise.flag; });
    });
    return kept;
}

// A promise that no row above reads would pass unseen.
TEST(Build, ReadsEveryPromise)
{
    const std::vector<Promise> read = promises();
    for (const char* flag : built::promised) {
        EXPECT_TRUE(std::any_of(read.begin(), read.end(),
                                [&](const Promise& promise) { return std::string_view(flag) == promise.flag; }))
            << "no case reads the promise " << flag;
    }
}

INSTANTIATE_TEST_SUITE_P(Promises, Build, testing::ValuesIn(promises()),
                         [](const testing::TestParamInfo<Promise>& param) { return std::string(param.param.name); });

} // namespace
