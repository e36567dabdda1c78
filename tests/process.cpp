// SPDX-License-Identifier: MIT
#include "process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace process {
namespace {

// Takes the error number as an argument because the two families of calls report it differently:
// check() passes errno, check_spawn() passes the return value.
[[noreturn]] void fail(int error, const char* what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// Passes the result through so that calls can be wrapped in place, as in Fd(check(open(...),
// ...)). Only -1 counts as failure, and errno must still be the one the failed call set.
int check(int rc, const char* what)
{
    if (rc == -1) {
        fail(errno, what);
    }
    return rc;
}

// The posix_spawn family returns the error number instead of setting errno.
void check_spawn(int rc, const char* what)
{
    if (rc != 0) {
        fail(rc, what);
    }
}

// Sole owner of one descriptor, with -1 meaning none. Moving leaves the source at -1, so a
// descriptor is closed once.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        // The source is emptied before reset() looks at fd_, so moving an object onto itself finds
        // -1, closes nothing and gets its descriptor back.
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ != -1) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct Ends {
    Fd read;
    Fd write;
};

Ends make_pipe()
{
    std::array<int, 2> fds{};
    // Close-on-exec keeps both original numbers out of the program that the child executes. It
    // sees just the copies that dup2 makes at 0, 1 or 2, since dup2 does not carry that flag over.
    check(pipe2(fds.data(), O_CLOEXEC), "pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

Ends make_packet_pair()
{
    std::array<int, 2> fds{};
    // A socket pair has no direction of its own; taking the first as the reading side merely
    // matches pipe2's order.
    check(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds.data()), "socketpair");
    return {Fd(fds[0]), Fd(fds[1])};
}

// A runner may start us with 0, 1 or 2 closed; a pipe made there would be clobbered by the
// child's own redirections, so those slots are filled for the life of the process.
void hold_standard_fds()
{
    // The order matters: open() returns the lowest free number, and when the loop reaches `fd` all
    // lower ones are in use, so the new descriptor is `fd` itself. With 1 closed, 0 passes the
    // test and the open yields 1.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            check(open("/dev/null", O_RDWR), "open /dev/null");
        }
    }
}

// A list of steps that the child carries out, in the order added, between its creation and the
// exec. Adding a step records descriptor numbers only, so each descriptor named by dup() has to
// stay open here until posix_spawn returns.
class FileActions {
public:
    FileActions() { check_spawn(posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions_init"); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    FileActions(FileActions&&) = delete;
    FileActions& operator=(FileActions&&) = delete;
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }

    void dup(int from, int to) { check_spawn(posix_spawn_file_actions_adddup2(&actions_, from, to), "adddup2"); }
    void open(int fd, const char* path, int flags)
    {
        check_spawn(posix_spawn_file_actions_addopen(&actions_, fd, path, flags, 0), "addopen");
    }
    void close(int fd) { check_spawn(posix_spawn_file_actions_addclose(&actions_, fd), "addclose"); }
    void chdir(const std::string& path)
    {
        check_spawn(posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()), "addchdir_np");
    }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// The signal state the child starts with. The mask is always set, so signals blocked in this
// process are not passed on to the child.
class Attributes {
public:
    explicit Attributes(Sigpipe sigpipe)
    {
        check_spawn(posix_spawnattr_init(&attr_), "posix_spawnattr_init");
        sigset_t none;
        sigemptyset(&none);
        sigset_t pipe_only;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        // A blocked SIGPIPE turns the signal into EPIPE, so nothing is blocked unless a case asks.
        short flags = POSIX_SPAWN_SETSIGMASK;
        check_spawn(posix_spawnattr_setsigmask(&attr_, sigpipe == Sigpipe::Blocked ? &pipe_only : &none),
                    "posix_spawnattr_setsigmask");
        // An ignored signal survives exec, and test runners often ignore SIGPIPE.
        if (sigpipe != Sigpipe::Ignored) {
            // Left out for Sigpipe::Ignored, where resetting the action would undo what
            // IgnoredSigpipe sets up around the spawn.
            flags |= POSIX_SPAWN_SETSIGDEF;
            check_spawn(posix_spawnattr_setsigdefault(&attr_, &pipe_only), "posix_spawnattr_setsigdefault");
        }
        // The setters above only store values; posix_spawn applies those whose flag is set here.
        check_spawn(posix_spawnattr_setflags(&attr_, flags), "posix_spawnattr_setflags");
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    Attributes(Attributes&&) = delete;
    Attributes& operator=(Attributes&&) = delete;
    ~Attributes() { posix_spawnattr_destroy(&attr_); }

    [[nodiscard]] const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_{};
};

// The child inherits an ignored SIGPIPE only from us, so ignore it just for the spawn.
class IgnoredSigpipe {
public:
    explicit IgnoredSigpipe(bool wanted) : wanted_(wanted)
    {
        if (wanted_) {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            check(sigaction(SIGPIPE, &ignore, &saved_), "sigaction");
        }
    }
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe(IgnoredSigpipe&&) = delete;
    IgnoredSigpipe& operator=(IgnoredSigpipe&&) = delete;
    ~IgnoredSigpipe()
    {
        // saved_ holds a real action only if the constructor replaced one, so without this test an
        // unrelated handler would be overwritten.
        if (wanted_) {
            sigaction(SIGPIPE, &saved_, nullptr);
        }
    }

private:
    bool wanted_;
    struct sigaction saved_ = {};
};

// Loops because write may take only part of the data: if 4 of 10 bytes go out, `rest` shrinks to
// the last 6 and the next call starts there. A failure other than EINTR throws before `rest` is
// touched.
void write_all(int fd, const std::string& data)
{
    std::string_view rest = data;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n == -1 && errno == EINTR) {
            continue;
        }
        rest.remove_prefix(static_cast<std::size_t>(check(static_cast<int>(n), "write")));
    }
}

Fd make_temporary_file()
{
    const std::string folder = std::filesystem::temp_directory_path();
    // O_TMPFILE makes a file without a name, so there is nothing to delete: it vanishes when the
    // last descriptor to it closes, even if a test throws.
    return Fd(check(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600), "open O_TMPFILE"));
}

// What the child left of its standard input: a pipe's unread bytes, or the rest of a file past the
// offset that the child shares with us.
std::size_t unread(const Launch& launch, int fd)
{
    // With 5 bytes of data of which the child read 2, both branches give 3: FIONREAD counts what
    // is still in the pipe, and the file's offset stands at 2, so 5 - 2. Bytes that the child read
    // ahead into a buffer of its own count as read.
    if (launch.input == Input::Data) {
        int bytes = 0;
        check(ioctl(fd, FIONREAD, &bytes), "FIONREAD");
        return static_cast<std::size_t>(bytes);
    }
    if (launch.input == Input::File) {
        const off_t offset = check(static_cast<int>(lseek(fd, 0, SEEK_CUR)), "lseek");
        return launch.data.size() - static_cast<std::size_t>(offset);
    }
    // The other inputs carry no data, and `fd` is -1 for them.
    return 0;
}

// Builds the null-terminated array that posix_spawn takes for arguments and environment. The
// pointers lead into `strings`, which must outlive the result and stay unchanged. An empty input
// gives an array of just the null, which is a valid empty environment.
std::vector<char*> c_strings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// `text` and `records` point at storage the caller owns; only the descriptor belongs to the
// stream.
struct Stream {
    Fd fd;
    std::string* text;
    std::vector<std::string>* records; // null unless each read is a record
};

// Reads every stream to its end; both at once, so a child filling one pipe cannot stall.
void drain(std::vector<Stream>& streams)
{
    // 65536 bytes. On a packet socket one read takes one record and discards what does not fit, so
    // this is also the longest record kept whole.
    std::vector<char> buffer(1 << 16);
    std::size_t open = streams.size();
    while (open > 0) {
        // Built afresh each round because a finished stream's descriptor turns to -1. Finished
        // streams keep their place, so index i means the same stream in both vectors.
        std::vector<pollfd> polled;
        polled.reserve(streams.size());
        for (const auto& s : streams) {
            polled.push_back({s.fd.get(), POLLIN, 0});
        }
        if (poll(polled.data(), polled.size(), -1) == -1) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno, "poll");
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (polled[i].revents == 0) { // poll leaves a closed (negative) fd at 0
                continue;
            }
            // Any event leads here, a hang-up too: the read then returns whatever is left, and 0
            // once nothing is.
            const ssize_t n = ::read(streams[i].fd.get(), buffer.data(), buffer.size());
            if (n == -1 && errno == EINTR) {
                continue;
            }
            check(static_cast<int>(n), "read");
            if (n == 0) {
                streams[i].fd.reset();
                --open;
                continue;
            }
            const std::string chunk(buffer.data(), static_cast<std::size_t>(n));
            streams[i].text->append(chunk);
            if (streams[i].records != nullptr) {
                streams[i].records->push_back(chunk);
            }
        }
    }
}

// Reads by explicit position, from 0, because the offset shared with the child stands wherever its
// writes left it. The text's length is the next position: after 65536 and then 100 bytes, the
// third call asks at 65636, gets 0 and ends the loop.
std::string read_file(int fd)
{
    std::string text;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(text.size()));
        if (n == -1 && errno == EINTR) {
            continue;
        }
        if (check(static_cast<int>(n), "pread") == 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

std::string describe(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        // The abbreviation lacks its prefix, "PIPE" for SIGPIPE, and is null for a signal without
        // one, which is then given by number.
        const char* name = sigabbrev_np(WTERMSIG(status));
        return name != nullptr ? std::string("signal SIG") + name : "signal " + std::to_string(WTERMSIG(status));
    }
    return "wait status " + std::to_string(status);
}

// Keeps the output on one line and unambiguous: a newline prints as \n, while a backslash followed
// by an n prints as \\n.
void print_bytes(const std::string& bytes, std::ostream& os)
{
    os << '"';
    for (const char c : bytes) {
        if (c == '\n') {
            os << "\\n";
        } else if (c == '"' || c == '\\') {
            os << '\\' << c;
        } else if (c >= ' ' && c <= '~') {
            os << c;
        } else {
            constexpr std::string_view digits = "0123456789abcdef";
            // Made unsigned first, since a plain char may be negative and would give a wrong
            // index. Byte 0xe9 splits into 14 and 9 and prints as \xe9.
            const auto byte = static_cast<unsigned char>(c);
            os << "\\x" << digits[byte >> 4U] << digits[byte & 0xfU];
        }
    }
    os << '"';
}

// One of the child's outputs, descriptor `fd`, made as `output` says: the end the child holds in
// `child_end`, and what is read of it in `text`, with each read in `records` for Output::Packets.
struct Attached {
    int fd;
    Output output;
    Fd* child_end;
    std::string* text;
    std::vector<std::string>* records;
};

// Adds the child's redirection to `actions`, and a stream for drain() only where there is a pipe
// or socket to read. For DevFull and Closed `child_end` stays empty and the text stays "".
void attach(const Attached& each, FileActions& actions, std::vector<Stream>& streams)
{
    switch (each.output) {
    case Output::Pipe:
    case Output::Packets: {
        Ends ends = each.output == Output::Pipe ? make_pipe() : make_packet_pair();
        *each.child_end = std::move(ends.write);
        actions.dup(each.child_end->get(), each.fd);
        streams.push_back({std::move(ends.read), each.text, each.output == Output::Packets ? each.records : nullptr});
        break;
    }
    case Output::DevFull:
        actions.open(each.fd, "/dev/full", O_WRONLY);
        break;
    case Output::Closed:
        actions.close(each.fd);
        break;
    case Output::File:
        *each.child_end = make_temporary_file();
        actions.dup(each.child_end->get(), each.fd);
        break;
    case Output::PipeWithoutReader: {
        Ends ends = make_pipe();
        *each.child_end = std::move(ends.write); // the read end closes as `ends` goes
        actions.dup(each.child_end->get(), each.fd);
        break;
    }
    }
}

} // namespace

bool operator==(const Seen& a, const Seen& b)
{
    return a.out == b.out && a.err == b.err && a.ending == b.ending;
}

void PrintTo(const Seen& seen, std::ostream* os)
{
    *os << "{out ";
    print_bytes(seen.out, *os);
    *os << ", err ";
    print_bytes(seen.err, *os);
    *os << ", " << seen.ending << "}";
}

// The order is fixed: prepare the redirections, spawn, close the child's ends here, drain, wait,
// then collect what can only be known once the child has ended. Failures to set up or start the
// child throw; how the child itself ends is reported in the result.
Run run(const std::string& program, const Launch& launch)
{
    hold_standard_fds();
    FileActions actions;
    Fd child_in;
    Fd child_out;

    switch (launch.input) {
    case Input::Closed:
        actions.close(STDIN_FILENO);
        break;
    case Input::DevNull:
        actions.open(STDIN_FILENO, "/dev/null", O_RDONLY);
        break;
    case Input::Data: {
        // The write end closes with `in` at the end of this case, before the spawn, so the child
        // meets end of file after the data instead of waiting for more.
        Ends in = make_pipe();
        // Written before the child starts, so it has to fit in the pipe at once.
        if (launch.data.size() > static_cast<std::size_t>(check(fcntl(in.write.get(), F_GETPIPE_SZ), "F_GETPIPE_SZ"))) {
            throw std::length_error("standard input data is larger than a pipe holds");
        }
        write_all(in.write.get(), launch.data);
        child_in = std::move(in.read);
        actions.dup(child_in.get(), STDIN_FILENO);
        break;
    }
    case Input::File:
        child_in = make_temporary_file();
        write_all(child_in.get(), launch.data);
        // Writing left the offset at the end, and the child shares it: without the rewind its
        // first read would find end of file.
        check(static_cast<int>(lseek(child_in.get(), 0, SEEK_SET)), "lseek");
        actions.dup(child_in.get(), STDIN_FILENO);
        break;
    }

    Run result;
    std::vector<Stream> streams;
    Fd child_err;
    // These entries point into `result` and at the two descriptors, so none of those may move
    // until the last loop below is done.
    const std::array<Attached, 2> attached{
        {{STDOUT_FILENO, launch.output, &child_out, &result.seen.out, &result.records},
         {STDERR_FILENO, launch.error, &child_err, &result.seen.err, &result.error_records}}};
    for (const Attached& each : attached) {
        attach(each, actions, streams);
    }
    // The child changes directory before the exec, so a relative program path is looked up from
    // the new directory.
    if (!launch.directory.empty()) {
        actions.chdir(launch.directory);
    }

    // The first string is what gets executed: the wrapper's if there is one, otherwise the
    // program. A wrapper {"/usr/bin/env"} with args {"-v"} gives env, program, -v.
    std::vector<std::string> argv_strings = launch.wrapper;
    argv_strings.push_back(program);
    argv_strings.insert(argv_strings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = c_strings(argv_strings);
    // A copy, because c_strings() needs strings it can point into as mutable. An env that is set
    // but empty starts the child with no variables, whereas nullopt passes `environ` below and
    // leaves this array unused.
    std::vector<std::string> env_strings = launch.env.value_or(std::vector<std::string>{});
    std::vector<char*> env = c_strings(env_strings);

    const Attributes attributes(launch.sigpipe);
    pid_t pid = 0;
    {
        const IgnoredSigpipe ignored(launch.sigpipe == Sigpipe::Ignored);
        check_spawn(posix_spawn(&pid, argv_strings.front().c_str(), actions.get(), attributes.get(), argv.data(),
                                launch.env ? env.data() : environ),
                    "posix_spawn");
    }
    // Only the child may hold its ends now, so each stream ends when the child does. Standard input
    // stays open here, to see afterwards what the child left of it, and a file to read it back.
    for (const Attached& each : attached) {
        if (each.output != Output::File) {
            each.child_end->reset();
        }
    }

    // Has to come before the wait: a child blocked on a full pipe would never end if nobody read
    // it.
    drain(streams);
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) {
            fail(errno, "waitpid");
        }
    }
    result.seen.ending = describe(status);
    // Asked only after the wait, when the child can read no further.
    result.unread = unread(launch, child_in.get());
    for (const Attached& each : attached) {
        if (each.output == Output::File) {
            *each.text = read_file(each.child_end->get());
        }
    }
    return result;
}

} // namespace process
