// SPDX-License-Identifier: MIT
#include "process.hpp"

#include <cerrno>
#include <clocale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <langinfo.h>

namespace {

using process::Input;
using process::Launch;
using process::Output;
using process::Seen;
using process::Sigpipe;

constexpr std::string_view kTable = "0.0000000e+00\n"
                                    "1.0000000e-03\n"
                                    "2.0000000e-03\n"
                                    "3.0000000e-03\n"
                                    "4.0000000e-03\n"
                                    "5.0000000e-03\n"
                                    "6.0000000e-03\n"
                                    "7.0000000e-03\n"
                                    "8.0000000e-03\n"
                                    "9.0000000e-03\n";
static_assert(kTable.size() == 140, "ten lines of thirteen characters and a newline");

Seen success()
{
    return {std::string(kTable), "", "exit 0"};
}

process::Run run(const Launch& launch = {})
{
    return process::run(VALUE_TABLE_PATH, launch);
}

TEST(Output, IsTheWholeTableAndExitZero)
{
    EXPECT_EQ(run().seen, success());
}

TEST(Output, FlushesEachLineAsItsOwnWrite)
{
    // Each write on a SOCK_SEQPACKET socket arrives as one record, so a lost flush shows as a
    // record holding more than one line.
    Launch launch;
    launch.output = Output::Packets;
    const process::Run result = run(launch);

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < kTable.size(); at += 14) {
        lines.emplace_back(kTable.substr(at, 14));
    }
    EXPECT_EQ(result.records, lines);
    EXPECT_EQ(result.seen, success());
}

struct Case {
    const char* name;
    Launch launch;
    const char* needs_locale = nullptr; // skipped where this locale is not installed
};

Launch with_args(std::vector<std::string> args)
{
    Launch launch;
    launch.args = std::move(args);
    return launch;
}

Launch with_input(Input input, std::string data = {})
{
    Launch launch;
    launch.input = input;
    launch.data = std::move(data);
    return launch;
}

Launch with_env(std::vector<std::string> env)
{
    Launch launch;
    launch.env = std::move(env);
    return launch;
}

// Names each instance after its case, for the test list and for --gtest_filter.
struct ByName {
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& param) const
    {
        return param.param.name;
    }
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class NothingOutsideChangesTheRun : public testing::TestWithParam<Case> {};

TEST_P(NothingOutsideChangesTheRun, StillTheWholeTableAndExitZero)
{
    const Case& c = GetParam();
    if (c.needs_locale != nullptr) {
        locale_t loc = newlocale(LC_ALL_MASK, c.needs_locale, nullptr);
        if (loc == nullptr) {
            GTEST_SKIP() << c.needs_locale << " is not installed here; generate it with: localedef -i de_DE -f "
                         << "UTF-8 de_DE.UTF-8";
        }
        // The case only proves something if that locale would really write a comma.
        const std::string radix = nl_langinfo_l(RADIXCHAR, loc);
        freelocale(loc);
        ASSERT_EQ(radix, ",");
    }
    EXPECT_EQ(run(c.launch).seen, success());
}

INSTANTIATE_TEST_SUITE_P(Arguments, NothingOutsideChangesTheRun,
                         testing::Values(Case{"Help", with_args({"--help"})}, Case{"Version", with_args({"--version"})},
                                         Case{"Dash", with_args({"-"})},
                                         Case{"Options", with_args({"-n", "-f", "%g", "--", "1", "10"})},
                                         Case{"Many", with_args(std::vector<std::string>(10000, "x"))},
                                         Case{"VeryLong", with_args({std::string(100000, 'a')})},
                                         Case{"NotUtf8", with_args({"\xff\xfe", "caf\xe9", "\x80"})},
                                         Case{"Empty", with_args({""})}),
                         ByName{});

INSTANTIATE_TEST_SUITE_P(StandardInput, NothingOutsideChangesTheRun,
                         testing::Values(Case{"Closed", with_input(Input::Closed)},
                                         Case{"DevNull", with_input(Input::DevNull)},
                                         Case{"UnreadData", with_input(Input::Data, "5\n0.5\n--help\n")},
                                         Case{"UnreadPipeful", with_input(Input::Data, std::string(60000, '9'))}),
                         ByName{});

INSTANTIATE_TEST_SUITE_P(
    Environment, NothingOutsideChangesTheRun,
    testing::Values(Case{"Empty", with_env({})}, Case{"LcAllGerman", with_env({"LC_ALL=de_DE.UTF-8"}), "de_DE.UTF-8"},
                    Case{"LangGerman", with_env({"LANG=de_DE.UTF-8"}), "de_DE.UTF-8"},
                    Case{"LcNumericGerman", with_env({"LC_NUMERIC=de_DE.UTF-8"}), "de_DE.UTF-8"},
                    Case{"AllGerman", with_env({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}),
                         "de_DE.UTF-8"},
                    Case{"MissingLocale", with_env({"LC_ALL=xx_XX.NOWHERE", "LANG=xx_XX.NOWHERE"})}),
    ByName{});

struct Failure {
    const char* name;
    Output output;
    Sigpipe sigpipe;
    Seen seen;
    std::vector<std::string> fault = {}; // how tests/fault.cpp makes the output fail, if it does
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.name;
}

class WriteFailure : public testing::TestWithParam<Failure> {};

TEST_P(WriteFailure, IsReportedOrEndsTheRun)
{
    Launch launch;
    launch.output = GetParam().output;
    launch.sigpipe = GetParam().sigpipe;
    if (!GetParam().fault.empty()) {
        launch.wrapper = {FAULT_PATH};
        launch.wrapper.insert(launch.wrapper.end(), GetParam().fault.begin(), GetParam().fault.end());
    }
    EXPECT_EQ(run(launch).seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, WriteFailure,
                         testing::Values(Failure{"DeviceFull",
                                                 Output::DevFull,
                                                 Sigpipe::Default,
                                                 {"", "value-table: write error: No space left on device\n", "exit 1"}},
                                         Failure{"Closed",
                                                 Output::Closed,
                                                 Sigpipe::Default,
                                                 {"", "value-table: write error: Bad file descriptor\n", "exit 1"}},
                                         Failure{"ReaderGoneSigpipeIgnored",
                                                 Output::PipeWithoutReader,
                                                 Sigpipe::Ignored,
                                                 {"", "value-table: write error: Broken pipe\n", "exit 1"}},
                                         Failure{"ReaderGoneSigpipeDefault",
                                                 Output::PipeWithoutReader,
                                                 Sigpipe::Default,
                                                 {"", "", "signal SIGPIPE"}}),
                         ByName{});

std::string first(std::size_t bytes)
{
    return std::string(kTable.substr(0, bytes));
}

std::string error(int number)
{
    return std::to_string(number);
}

// Standard output is a regular file, and tests/fault.cpp makes it fail as `fault` says.
Failure on_a_file(const char* name, std::vector<std::string> fault, Seen seen)
{
    return {name, Output::File, Sigpipe::Default, std::move(seen), std::move(fault)};
}

// What a regular file meets: an error that only close reports (NFS, FUSE), a write that fails part way
// through the table, a file-size limit. Whatever reached the file before stays; nothing follows it.
INSTANTIATE_TEST_SUITE_P(
    RegularFile, WriteFailure,
    testing::Values(on_a_file("CloseFailsEio", {"close", error(EIO)},
                              {first(140), "value-table: write error: Input/output error\n", "exit 1"}),
                    on_a_file("CloseFailsEdquot", {"close", error(EDQUOT)},
                              {first(140), "value-table: write error: Disk quota exceeded\n", "exit 1"}),
                    on_a_file("CloseFailsEnospc", {"close", error(ENOSPC)},
                              {first(140), "value-table: write error: No space left on device\n", "exit 1"}),
                    on_a_file("FourthWriteFailsEio", {"write", "4", error(EIO)},
                              {first(42), "value-table: write error: Input/output error\n", "exit 1"}),
                    on_a_file("LastWriteFailsEnospc", {"write", "10", error(ENOSPC)},
                              {first(126), "value-table: write error: No space left on device\n", "exit 1"}),
                    on_a_file("SizeLimitSigxfszIgnored", {"fsize", "40", "ignore"},
                              {first(40), "value-table: write error: File too large\n", "exit 1"}),
                    on_a_file("SizeLimitSigxfszDefault", {"fsize", "40", "default"}, {first(40), "", "signal SIGXFSZ"}),
                    on_a_file("SizeLimitJustFits", {"fsize", "140", "default"}, success())),
    ByName{});

} // namespace
