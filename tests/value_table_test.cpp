// SPDX-License-Identifier: MIT
#include "built.hpp"
#include "process.hpp"
#include "table.hpp"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <ios>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using process::Input;
using process::Launch;
using process::Output;
using process::Seen;
using process::Sigpipe;

static_assert(kTable.size() == 140, "ten lines of thirteen characters and a newline");

// The table as ten writes of one line each.
std::vector<std::string> lines()
{
    std::vector<std::string> each;
    for (std::size_t at = 0; at < kTable.size(); at += 14) {
        each.emplace_back(kTable.substr(at, 14));
    }
    return each;
}

Seen success()
{
    return {std::string(kTable), "", "exit 0"};
}

// Starts `program` as `launch` says, through the emulator where the tests run under one.
process::Run run(const char* program, Launch launch)
{
    launch.wrapper.insert(launch.wrapper.end(), built::emulator.begin(), built::emulator.end());
    return process::run(program, launch);
}

process::Run run(const Launch& launch = {})
{
    return run(built::value_table, launch);
}

// The program that ships, and the same source linked dynamically, whose C++ runtime reads named
// locales as a static one does not.
constexpr std::array<const char*, 2> kBuilds{built::value_table, built::value_table_dynamic};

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
    EXPECT_EQ(result.records, lines());
    EXPECT_EQ(result.seen, success());
}

struct Case {
    const char* name;
    Launch launch;
    bool comma = false; // the environment names a locale whose decimal point is a comma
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

// `env`, where the German locale that the build makes in its own tree can be found.
Launch in_german(std::vector<std::string> env)
{
    env.push_back(std::string("LOCPATH=") + built::locales);
    return with_env(std::move(env));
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
    if (c.comma) {
        // The case only proves something if a stream that took that locale would really write a comma.
        Launch probe = c.launch;
        probe.input = Input::DevNull;
        ASSERT_EQ(run(built::locale_probe, probe).seen, (Seen{"1,5\n", "", "exit 0"}))
            << "the German locale made in " << built::locales << " did not load";
    }
    for (const char* program : kBuilds) {
        SCOPED_TRACE(program);
        const process::Run result = run(program, c.launch);
        EXPECT_EQ(result.seen, success());
        EXPECT_EQ(result.unread, c.launch.data.size()) << "bytes of standard input left unread";
    }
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
                                         Case{"UnreadPipeful", with_input(Input::Data, std::string(60000, '9'))},
                                         Case{"UnreadFile", with_input(Input::File, "5\n0.5\n--help\n")}),
                         ByName{});

INSTANTIATE_TEST_SUITE_P(
    Environment, NothingOutsideChangesTheRun,
    testing::Values(Case{"Empty", with_env({})}, Case{"LcAllGerman", in_german({"LC_ALL=de_DE.UTF-8"}), true},
                    Case{"LangGerman", in_german({"LANG=de_DE.UTF-8"}), true},
                    Case{"LcNumericGerman", in_german({"LC_NUMERIC=de_DE.UTF-8"}), true},
                    Case{"AllGerman", in_german({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}),
                         true},
                    Case{"MissingLocale", with_env({"LC_ALL=xx_XX.NOWHERE", "LANG=xx_XX.NOWHERE"})}),
    ByName{});

struct Failure {
    const char* name;
    Output output;
    Sigpipe sigpipe;
    Seen seen;
    std::vector<std::string> fault; // how tests/fault/fault.cpp makes the output fail, if it does
    Output error = Output::Pipe;    // standard error
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.name;
}

class WriteFailure : public testing::TestWithParam<Failure> {};

// The run that `failure` describes, with `tool` and its arguments before the program, under the fault.
Launch failing(const Failure& failure, const std::vector<std::string>& tool = {})
{
    Launch launch;
    launch.output = failure.output;
    launch.error = failure.error;
    launch.sigpipe = failure.sigpipe;
    if (!failure.fault.empty()) {
        launch.wrapper = {built::fault};
        launch.wrapper.insert(launch.wrapper.end(), failure.fault.begin(), failure.fault.end());
    }
    launch.wrapper.insert(launch.wrapper.end(), tool.begin(), tool.end());
    return launch;
}

TEST_P(WriteFailure, IsReportedOrEndsTheRun)
{
    EXPECT_EQ(run(failing(GetParam())).seen, GetParam().seen);
}

// What standard output itself can do to a run: a full device, a closed descriptor, a reader gone.
std::vector<Failure> standard_output()
{
    return {
        Failure{"DeviceFull",
                Output::DevFull,
                Sigpipe::Default,
                {"", "value-table: write error: No space left on device\n", "exit 1"},
                {}},
        Failure{"Closed",
                Output::Closed,
                Sigpipe::Default,
                {"", "value-table: write error: Bad file descriptor\n", "exit 1"},
                {}},
        Failure{"ReaderGoneSigpipeIgnored",
                Output::PipeWithoutReader,
                Sigpipe::Ignored,
                {"", "value-table: write error: Broken pipe\n", "exit 1"},
                {}},
        Failure{"ReaderGoneSigpipeBlocked",
                Output::PipeWithoutReader,
                Sigpipe::Blocked,
                {"", "value-table: write error: Broken pipe\n", "exit 1"},
                {}},
        Failure{
            "ReaderGoneSigpipeDefault", Output::PipeWithoutReader, Sigpipe::Default, {"", "", "signal SIGPIPE"}, {}}};
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, WriteFailure, testing::ValuesIn(standard_output()), ByName{});

constexpr std::string_view kFull = "value-table: write error: No space left on device\n";

// Standard output full, and standard error as `error` makes it.
Failure on_full(const char* name, Output error, Sigpipe sigpipe, Seen seen, std::vector<std::string> fault = {})
{
    return {name, Output::DevFull, sigpipe, std::move(seen), std::move(fault), error};
}

// Where standard error takes no line, or only part of it: the status still says 1, and a signal that
// the system delivers for standard error ends the run as it does for standard output.
std::vector<Failure> standard_error()
{
    std::vector<Failure> failures{
        on_full("ErrorClosed", Output::Closed, Sigpipe::Default, {"", "", "exit 1"}),
        on_full("ErrorDeviceFull", Output::DevFull, Sigpipe::Default, {"", "", "exit 1"}),
        on_full("ErrorReaderGoneSigpipeDefault", Output::PipeWithoutReader, Sigpipe::Default,
                {"", "", "signal SIGPIPE"}),
        on_full("ErrorReaderGoneSigpipeIgnored", Output::PipeWithoutReader, Sigpipe::Ignored, {"", "", "exit 1"})};
#ifdef VALUE_TABLE_TEST_FAULT
    // A file that takes part of the line a write gets the rest in the writes that follow, up to the
    // file-size limit, which ends the run as it does for standard output.
    const std::string part(kFull.substr(0, 20));
    failures.push_back(on_full("ErrorTakesFiveBytesAWrite", Output::File, Sigpipe::Default,
                               {"", std::string(kFull), "exit 1"}, {"short", "2", "5"}));
    failures.push_back(on_full("ErrorSizeLimitSigxfszDefault", Output::File, Sigpipe::Default,
                               {"", part, "signal SIGXFSZ"}, {"fsize", "20", "default"}));
    failures.push_back(on_full("ErrorSizeLimitSigxfszIgnored", Output::File, Sigpipe::Default, {"", part, "exit 1"},
                               {"fsize", "20", "ignore"}));
#endif
    return failures;
}

INSTANTIATE_TEST_SUITE_P(StandardError, WriteFailure, testing::ValuesIn(standard_error()), ByName{});

// The program never sets the locale, so its message is the C library's English in any language.
TEST(ErrorMessage, IsTheCLibrarysEnglishWhateverTheLocale)
{
    Launch launch = in_german({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"});
    launch.args = {"message"};
    // The case only proves something where a program that set that locale would speak German.
    const std::string english = "No space left on device\n";
    const Seen probe = run(built::locale_probe, launch).seen;
    ASSERT_EQ(probe.ending, "exit 0");
    ASSERT_NE(probe.out, english) << "no German messages from the C library: on Debian, apt-get install locales";
    launch.output = Output::DevFull;
    for (const char* program : kBuilds) {
        EXPECT_EQ(run(program, launch).seen, (Seen{"", "value-table: write error: " + english, "exit 1"})) << program;
    }
}

// The line is one write, so that a reader of a socket that keeps write boundaries, or of a pipe that many
// runs share, gets it whole.
TEST(ErrorMessage, IsOneWrite)
{
    Launch launch;
    launch.output = Output::DevFull;
    launch.error = Output::Packets;
    const std::string line(kFull);
    for (const char* program : kBuilds) {
        const process::Run result = run(program, launch);
        EXPECT_EQ(result.error_records, std::vector<std::string>{line}) << program;
        EXPECT_EQ(result.seen, (Seen{"", line, "exit 1"})) << program;
    }
}

// Each name that main.cpp's object holds as a program that reads a variable holds its name: a run of
// letters, digits and underscores that does not start with a digit.
std::vector<std::string> names_in(const char* path)
{
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    std::set<std::string> names;
    std::string name;
    for (const char c : bytes.str()) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
            name += c;
            continue;
        }
        if (name.size() >= 2 && std::isdigit(static_cast<unsigned char>(name[0])) == 0) {
            names.insert(name);
        }
        name.clear();
    }
    return {names.begin(), names.end()};
}

// No variable changes what the program writes, nor its message: each name that the program could
// read, and the locale's, set to each value that a reader of a switch looks for, all at once.
TEST(Environment, NoVariableChangesTheOutputOrTheMessage)
{
    std::vector<std::string> names = names_in(built::object);
    ASSERT_GT(names.size(), 10U) << "no names read from " << built::object;
    names.insert(names.end(), {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "POSIXLY_CORRECT"});
    for (const std::string value : {"", "0", "1", "yes", "true", "on", "C", "de_DE.UTF-8"}) {
        std::vector<std::string> env;
        env.reserve(names.size());
        for (const std::string& name : names) {
            env.push_back(name);
            env.back().append("=").append(value);
        }
        Launch launch = in_german(env);
        for (const char* program : kBuilds) {
            launch.output = Output::Pipe;
            EXPECT_EQ(run(program, launch).seen, success()) << program << ", every variable \"" << value << '"';
            launch.output = Output::DevFull;
            EXPECT_EQ(run(program, launch).seen, (Seen{"", std::string(kFull), "exit 1"}))
                << program << ", every variable \"" << value << '"';
        }
    }
}

#ifndef VALUE_TABLE_TEST_FAULT
// A case left out is one that did not run, so it shows as skipped, which CI fails on, and says which.
TEST(FaultLauncher, IsBuilt)
{
    GTEST_SKIP() << "the fault launcher was not built for this machine, so the cases of a failing close or write, "
                    "a file-size limit, a file that takes a few bytes a write, and the memory and stack sweeps "
                    "are left out";
}
#else
std::string first(std::size_t bytes)
{
    return std::string(kTable.substr(0, bytes));
}

std::string error(int number)
{
    return std::to_string(number);
}

// Standard output is a regular file, and tests/fault/fault.cpp makes it fail as `fault` says.
Failure on_a_file(const char* name, std::vector<std::string> fault, Seen seen)
{
    return {name, Output::File, Sigpipe::Default, std::move(seen), std::move(fault)};
}

// What a regular file meets: an error that only close reports (NFS, FUSE), a write that fails part way
// through the table, a file-size limit. Whatever reached the file before stays; nothing follows it.
std::vector<Failure> regular_file()
{
    return {on_a_file("CloseFailsEio", {"close", error(EIO)},
                      {first(140), "value-table: write error: Input/output error\n", "exit 1"}),
            on_a_file("CloseFailsEdquot", {"close", error(EDQUOT)},
                      {first(140), "value-table: write error: Disk quota exceeded\n", "exit 1"}),
            on_a_file("CloseFailsEnospc", {"close", error(ENOSPC)},
                      {first(140), "value-table: write error: No space left on device\n", "exit 1"}),
            on_a_file("FourthWriteFailsEio", {"write", "4", error(EIO)},
                      {first(42), "value-table: write error: Input/output error\n", "exit 1"}),
            on_a_file("LastWriteFailsEnospc", {"write", "10", error(ENOSPC)},
                      {first(126), "value-table: write error: No space left on device\n", "exit 1"}),
            // A FUSE server may answer with an errno that the C library has no name for.
            on_a_file("WriteFailsWithAnErrnoWithoutAName", {"write", "1", "200"},
                      {"", "value-table: write error: Unknown error 200\n", "exit 1"}),
            on_a_file("SizeLimitSigxfszIgnored", {"fsize", "40", "ignore"},
                      {first(40), "value-table: write error: File too large\n", "exit 1"}),
            on_a_file("SizeLimitSigxfszBlocked", {"fsize", "40", "block"},
                      {first(40), "value-table: write error: File too large\n", "exit 1"}),
            on_a_file("SizeLimitSigxfszDefault", {"fsize", "40", "default"}, {first(40), "", "signal SIGXFSZ"}),
            on_a_file("SizeLimitJustFits", {"fsize", "140", "default"}, success()),
            // A file system may take part of a write; the rest of the line follows in the next.
            on_a_file("TakesFiveBytesAWrite", {"short", "1", "5"}, success())};
}

INSTANTIATE_TEST_SUITE_P(RegularFile, WriteFailure, testing::ValuesIn(regular_file()), ByName{});
#endif

// Short of memory, glibc leaves standard output unbuffered and a line goes out in pieces, which
// breaks the promise that lets many runs write into one pipe. Under every limit a run either fails
// outright or writes each line whole, in its own write.
#ifdef VALUE_TABLE_TEST_MEMORY_LIMITS
struct Sweep {
    int succeeded = 0;
    std::string under_none; // how the run under a limit of 0 bytes ended
};

// Runs `program` under RLIMIT_DATA from 0 to 1 MiB in 4 KiB steps; each run that succeeds must
// have written ten whole lines, one a write.
Sweep sweep(const char* program)
{
    Sweep seen;
    for (unsigned kib = 0; kib <= 1024; kib += 4) {
        Launch launch;
        launch.wrapper = {built::fault, "data", std::to_string(kib * 1024)};
        launch.output = Output::Packets;
        const process::Run result = run(program, launch);
        if (kib == 0) {
            seen.under_none = result.seen.ending;
        }
        if (result.seen.ending == "exit 0") {
            ++seen.succeeded;
            EXPECT_EQ(result.records, lines()) << program << " under RLIMIT_DATA " << kib << " KiB";
        }
    }
    return seen;
}

TEST(MemoryLimit, EachRunFailsOrWritesTenWholeLines)
{
    for (const char* program : kBuilds) {
        const Sweep seen = sweep(program);
        // A sweep proves something only where the limit bites at its low end and lets runs through at
        // its high end.
        EXPECT_NE(seen.under_none, "exit 0") << program << " ran whole with no memory at all: no limit was applied";
        EXPECT_GT(seen.succeeded, 0) << program;
    }
}
// glibc's strerror allocates the text for an errno that it has no name for, and that allocation fails
// under a data limit that the table fits in: the line must need none.
TEST(MemoryLimit, WhereTheTableIsWrittenAnErrnoWithoutANameIsReported)
{
    const Seen reported{"", "value-table: write error: Unknown error 200\n", "exit 1"};
    for (const char* program : kBuilds) {
        // From the floor at which the table is written, KiB by KiB, well past where an allocation fits.
        int written = 0;
        for (unsigned kib = 0; kib <= 1024 && written < 64; ++kib) {
            const std::vector<std::string> limited{built::fault, "data", std::to_string(kib * 1024)};
            Launch launch;
            launch.wrapper = limited;
            if (!(run(program, launch).seen == success())) {
                continue;
            }
            ++written;
            launch.wrapper = {built::fault, "write", "1", "200"};
            launch.wrapper.insert(launch.wrapper.end(), limited.begin(), limited.end());
            EXPECT_EQ(run(program, launch).seen, reported) << program << " under RLIMIT_DATA " << kib << " KiB";
        }
        EXPECT_EQ(written, 64) << program;
    }
}

// The one line of a failed write must need no more stack than the table: perror's unbuffered stderr
// formats in 8 KiB of it, and under a limit that the table fitted in, a run died without a word.
struct StackSweep {
    int written = 0; // limits under which the whole table was written
    int crashed = 0; // limits under which the program ran out of stack
};

// Runs `program` under RLIMIT_STACK from 1 to 48 KiB, at the same addresses each time; under each limit
// at which it writes the table, a full disk must give the line and status 1.
StackSweep stack_sweep(const char* program)
{
    const Seen reported{"", "value-table: write error: No space left on device\n", "exit 1"};
    StackSweep seen;
    for (unsigned kib = 1; kib <= 48; ++kib) {
        Launch launch;
        launch.wrapper = {built::fault, "stack", std::to_string(kib * 1024)};
        const Seen table = run(program, launch).seen;
        seen.crashed += table.ending == "signal SIGSEGV" ? 1 : 0;
        if (table == success()) {
            ++seen.written;
            launch.output = Output::DevFull;
            EXPECT_EQ(run(program, launch).seen, reported) << program << " under RLIMIT_STACK " << kib << " KiB";
        }
    }
    return seen;
}

TEST(StackLimit, WhereTheTableIsWrittenAFailedWriteIsReported)
{
    // The sweep proves something only where the limit is applied, which a run short of stack shows, and
    // lets the table through. A static program may write it within the stack that exec maps (Debian
    // 13's does), so only the dynamic one is sure to run short.
    int crashed = 0;
    for (const char* program : kBuilds) {
        const StackSweep seen = stack_sweep(program);
        crashed += seen.crashed;
        EXPECT_GT(seen.written, 0) << program;
    }
    EXPECT_GT(crashed, 0) << "no build ran short of stack: the limits were not applied";
}
#endif

#ifdef VALUE_TABLE_TEST_SANITIZERS
// A sanitized build proves something only where it really carries the sanitizers: each stops the
// probe's fault for it with the status that its options give, which the probe never returns.
TEST(SanitizerProbe, IsStoppedByEachSanitizer)
{
    Launch address = with_env({"ASAN_OPTIONS=exitcode=97"});
    address.args = {"address"};
    EXPECT_EQ(run(built::sanitizer_probe, address).seen.ending, "exit 97") << "no AddressSanitizer in the build";
    Launch undefined = with_env({"UBSAN_OPTIONS=exitcode=98"});
    undefined.args = {"undefined"};
    EXPECT_EQ(run(built::sanitizer_probe, undefined).seen.ending, "exit 98") << "no UBSan in the build";
}
#endif

#ifdef VALUE_TABLE_TEST_MEMCHECK
// Under valgrind's memcheck, the whole table and each way standard output fails end as they do without
// it; an error that memcheck finds ends the run with a status of its own, 99, which none of those has.
// No gdbserver, whose files in /tmp a file-size limit would cut short and a test would leave behind.
std::vector<std::string> memcheck()
{
    return {built::valgrind, "-q", "--vgdb=no", "--error-exitcode=99", "--leak-check=full"};
}

// The cases below prove something only where memcheck really runs and would see a fault.
TEST(MemcheckProbe, SeesAByteNothingWrote)
{
    Launch launch;
    launch.wrapper = memcheck();
    EXPECT_EQ(run(built::memcheck_probe, launch).seen.ending, "exit 99");
}

class Memcheck : public testing::TestWithParam<Failure> {};

// The fault launcher comes first, so that memcheck watches the program meet the fault. valgrind
// writes the program's command line to a file of its own as it starts, which a file-size limit would
// cut short, so the program is named from its own folder, and the line stays short.
TEST_P(Memcheck, FindsNoErrorAndChangesNothing)
{
    const std::string program = built::value_table;
    const std::string::size_type slash = program.rfind('/');
    Launch launch = failing(GetParam(), memcheck());
    launch.directory = program.substr(0, slash);
    const std::string short_name = "." + program.substr(slash);
    EXPECT_EQ(run(short_name.c_str(), launch).seen, GetParam().seen);
}

std::vector<Failure> memcheck_runs()
{
    std::vector<Failure> runs{Failure{"WholeTable", Output::Pipe, Sigpipe::Default, success(), {}}};
    for (const Failure& failure : standard_output()) {
        runs.push_back(failure);
    }
    // valgrind itself does not start without a standard error to write to.
    for (const Failure& failure : standard_error()) {
        if (failure.error != Output::Closed) {
            runs.push_back(failure);
        }
    }
#ifdef VALUE_TABLE_TEST_FAULT
    const std::vector<Failure> faults = regular_file();
    runs.insert(runs.end(), faults.begin(), faults.end());
#endif
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, Memcheck, testing::ValuesIn(memcheck_runs()), ByName{});
#endif

} // namespace
