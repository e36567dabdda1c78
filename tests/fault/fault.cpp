// SPDX-License-Identifier: MIT
// Runs a program with one fault applied to its standard output, so that the tests meet the failures
// that real file systems and limits give, at a chosen point and on every run.
//   fault close ERRNO PROGRAM [ARG...]     close(1) fails with ERRNO
//   fault write N ERRNO PROGRAM [ARG...]   the Nth write(1) fails with ERRNO, the others go through
//   fault short FD BYTES PROGRAM [ARG...]  each write(FD) takes at most BYTES, as a file system may
//   fault fsize BYTES HOW PROGRAM [ARG...] files may grow to BYTES; SIGXFSZ is HOW: default, ignore, block
//   fault data BYTES PROGRAM [ARG...]      the data segment and heap may grow to BYTES (RLIMIT_DATA)
//   fault stack BYTES PROGRAM [ARG...]     the stack may grow to BYTES (RLIMIT_STACK), at the same
//                                          addresses on every run
// Under an emulator, PROGRAM is the emulator and the filter sees the guest's calls as the emulator's.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A filter that checked another machine's calls would let every call through, so the machine is named
// as the kernel's audit header names it, from the compiler's own macros; one it does not know is an
// error, and the build leaves the fault cases out.
#ifdef __x86_64__
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64; // x32 too, whose calls carry __X32_SYSCALL_BIT
#elif defined(__i386__)
constexpr std::uint32_t kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_ARM;
#elif defined(__arm__)
constexpr std::uint32_t kArch = AUDIT_ARCH_ARMEB;
#elif defined(__s390x__)
constexpr std::uint32_t kArch = AUDIT_ARCH_S390X;
#elif defined(__s390__)
constexpr std::uint32_t kArch = AUDIT_ARCH_S390;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_PPC64LE;
#elif defined(__powerpc64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_PPC64;
#elif defined(__powerpc__)
constexpr std::uint32_t kArch = AUDIT_ARCH_PPC;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t kArch = AUDIT_ARCH_RISCV64;
#elif defined(__riscv) && __riscv_xlen == 32
constexpr std::uint32_t kArch = AUDIT_ARCH_RISCV32;
#elif defined(__mips__) && _MIPS_SIM == _ABI64 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPSEL64;
#elif defined(__mips__) && _MIPS_SIM == _ABI64
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPS64;
#elif defined(__mips__) && _MIPS_SIM == _ABIN32 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPSEL64N32;
#elif defined(__mips__) && _MIPS_SIM == _ABIN32
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPS64N32;
#elif defined(__mips__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPSEL;
#elif defined(__mips__)
constexpr std::uint32_t kArch = AUDIT_ARCH_MIPS;
#elif defined(__sparc__) && defined(__arch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_SPARC64;
#elif defined(__sparc__)
constexpr std::uint32_t kArch = AUDIT_ARCH_SPARC;
#elif defined(__hppa__) && defined(__LP64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_PARISC64;
#elif defined(__hppa__)
constexpr std::uint32_t kArch = AUDIT_ARCH_PARISC;
#elif defined(__m68k__)
constexpr std::uint32_t kArch = AUDIT_ARCH_M68K;
#elif defined(__alpha__)
constexpr std::uint32_t kArch = AUDIT_ARCH_ALPHA;
#elif defined(__sh__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_SHEL;
#elif defined(__sh__)
constexpr std::uint32_t kArch = AUDIT_ARCH_SH;
#elif defined(__loongarch__) && __loongarch_grlen == 64
constexpr std::uint32_t kArch = AUDIT_ARCH_LOONGARCH64;
#elif defined(__ia64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_IA64;
#else
#error "fault: no seccomp audit architecture is known for this machine"
#endif

// The descriptor is the low 32 bits of the first argument, which a big-endian machine keeps second.
constexpr std::size_t kDescriptor = offsetof(seccomp_data, args[0]) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);

// Where this process's own messages go: while it answers its child's writes to standard error, it
// writes there through another descriptor, which the filter lets through.
int diagnostics = STDERR_FILENO; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): set once, first

void say(const std::string& message)
{
    const std::string line = message + "\n";
    [[maybe_unused]] const ssize_t wrote = ::write(diagnostics, line.data(), line.size());
}

[[noreturn]] void die(const char* what)
{
    say(std::string(what) + ": " + std::strerror(errno)); // NOLINT(concurrency-mt-unsafe): one thread
    std::_Exit(125);
}

[[noreturn]] void usage()
{
    say("usage: fault {close ERRNO | write N ERRNO | short FD BYTES | fsize BYTES default|ignore|block | "
        "data BYTES | stack BYTES} PROGRAM [ARG...]");
    std::_Exit(125);
}

unsigned number(const char* text)
{
    char* end = nullptr; // NOLINT(misc-const-correctness): strtoul sets it through a char**
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value > 0x7fffffffU) {
        usage();
    }
    return static_cast<unsigned>(value);
}

[[noreturn]] void exec(const std::vector<char*>& args, std::size_t from)
{
    std::vector<char*> program(std::next(args.begin(), static_cast<std::ptrdiff_t>(from)), args.end());
    program.push_back(nullptr);
    execv(program.front(), program.data());
    die(program.front());
}

void no_core_dump()
{
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0) {
        die("fault: setrlimit RLIMIT_CORE");
    }
}

// Puts this process, and what it execs or forks, under a filter that takes `action` on one system
// call made on descriptor `fd` and lets every other call through. Returns the listener, if there is one.
int install(long syscall_nr, std::uint32_t action, int fd = STDOUT_FILENO)
{
    std::array<sock_filter, 8> code{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(syscall_nr), 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kDescriptor),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(fd), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, action),
    }};
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        die("fault: PR_SET_NO_NEW_PRIVS");
    }
    const unsigned flags = action == SECCOMP_RET_USER_NOTIF ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0;
    const long listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program);
    if (listener == -1) {
        die("fault: seccomp");
    }
    return static_cast<int>(listener);
}

// What becomes of the child's writes to one descriptor: the nth fails with `error` and the others go
// through; or, where `most` is not 0, each takes at most `most` bytes, which this process reads from
// the child and writes itself, through `copy`, a descriptor of the same file outside the filter.
struct WriteFault {
    int fd = STDOUT_FILENO;
    unsigned nth = 0; // counting from 1
    int error = 0;
    unsigned most = 0;
    int copy = -1;
};

// Writes, for the child, at most `fault.most` bytes of the write it asked for, and answers with the
// count or the error. Returns whether the write was cut short.
bool take_part(const seccomp_notif& request, const WriteFault& fault, seccomp_notif_resp& response)
{
    const auto asked = static_cast<std::size_t>(request.data.args[2]);
    std::string bytes(std::min<std::size_t>(asked, fault.most), '\0');
    const iovec here{bytes.data(), bytes.size()};
    // NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast): the child's address
    const iovec there{reinterpret_cast<void*>(static_cast<std::uintptr_t>(request.data.args[1])), bytes.size()};
    const ssize_t read = process_vm_readv(static_cast<pid_t>(request.pid), &here, 1, &there, 1, 0);
    const ssize_t wrote = read == -1 ? -1 : ::write(fault.copy, bytes.data(), static_cast<std::size_t>(read));
    if (wrote == -1) {
        response.error = -errno;
    } else {
        response.val = wrote;
    }
    return static_cast<std::size_t>(wrote) < asked;
}

// Answers each write of the child to the descriptor until it ends, as `fault` says. Returns how many
// there were, or with `most`, how many it cut short.
unsigned answer_writes(int listener, const WriteFault& fault, int child_ended)
{
    unsigned seen = 0;
    for (;;) {
        std::array<pollfd, 2> polled{{{listener, POLLIN, 0}, {child_ended, POLLIN, 0}}};
        if (poll(polled.data(), polled.size(), -1) == -1) {
            if (errno == EINTR) {
                continue;
            }
            die("fault: poll");
        }
        if ((polled[0].revents & POLLIN) == 0) {
            return seen; // the child has ended, so no call of its waits
        }
        seccomp_notif request{};
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
            if (errno == EINTR || errno == ENOENT) {
                continue; // interrupted, or the call was abandoned by a dying child
            }
            die("fault: SECCOMP_IOCTL_NOTIF_RECV");
        }
        seccomp_notif_resp response{};
        response.id = request.id;
        if (fault.most != 0) {
            seen += take_part(request, fault, response) ? 1U : 0U;
        } else if (++seen == fault.nth) {
            response.error = -fault.error;
        } else {
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        }
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response) != 0 && errno != ENOENT) {
            die("fault: SECCOMP_IOCTL_NOTIF_SEND");
        }
    }
}

// A filter cannot count, so the child's writes are counted here. This process is under the filter
// too, and never writes to the descriptor under it.
[[noreturn]] void supervise_writes(WriteFault fault, const std::vector<char*>& args, std::size_t from)
{
    if (fault.most != 0) {
        fault.copy = fcntl(fault.fd, F_DUPFD_CLOEXEC, 3);
        if (fault.copy == -1) {
            die("fault: F_DUPFD_CLOEXEC");
        }
        if (fault.fd == STDERR_FILENO) {
            diagnostics = fault.copy;
        }
    }
    const int listener = install(SYS_write, SECCOMP_RET_USER_NOTIF, fault.fd); // close-on-exec, so only here
    const pid_t child = fork();
    if (child == -1) {
        die("fault: fork");
    }
    if (child == 0) {
        exec(args, from);
    }
    const long child_ended = syscall(SYS_pidfd_open, child, 0);
    if (child_ended == -1) {
        die("fault: pidfd_open");
    }
    const unsigned writes = answer_writes(listener, fault, static_cast<int>(child_ended));

    int status = 0;
    while (waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) {
            die("fault: waitpid");
        }
    }
    // A run that never met its fault must not pass for one that survived it.
    if (fault.most != 0 && writes == 0) {
        say("fault: no write to descriptor " + std::to_string(fault.fd) + " was cut short");
        std::_Exit(125);
    }
    if (writes < fault.nth) {
        say("fault: the program made " + std::to_string(writes) + " writes, so write " + std::to_string(fault.nth) +
            " never failed");
        std::_Exit(125);
    }
    if (WIFSIGNALED(status)) {
        // End the same way, so that the caller sees the child's ending as this process's own.
        no_core_dump();
        if (std::signal(WTERMSIG(status), SIG_DFL) == SIG_ERR || raise(WTERMSIG(status)) != 0) {
            die("fault: raise");
        }
    }
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

// Sets a resource limit, hard and soft, on this process and what it execs.
void limit(int resource, const char* name, unsigned bytes)
{
    const rlimit to{bytes, bytes};
    if (setrlimit(resource, &to) != 0) {
        die(name);
    }
}

// Files may grow to `bytes`, and SIGXFSZ is as `how` says: at its default, ignored or blocked.
void file_size(unsigned bytes, std::string_view how)
{
    if (how != "default" && how != "ignore" && how != "block") {
        usage();
    }
    if (std::signal(SIGXFSZ, how == "ignore" ? SIG_IGN : SIG_DFL) == SIG_ERR) {
        die("fault: signal");
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    if (how == "block") {
        sigaddset(&blocked, SIGXFSZ);
    }
    if (pthread_sigmask(SIG_SETMASK, &blocked, nullptr) != 0) { // a mask survives exec
        die("fault: pthread_sigmask");
    }
    no_core_dump(); // SIGXFSZ's default action dumps core, and a test leaves no core file behind
    limit(RLIMIT_FSIZE, "fault: setrlimit RLIMIT_FSIZE", bytes);
}

// Randomisation moves where the stack starts within its limit, and so whether a run fits in it.
void same_addresses()
{
    const int persona = personality(0xffffffff);
    if (persona == -1 || personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) == -1) {
        die("fault: personality");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<char*> args(argv, std::next(argv, argc));
    const std::string_view mode = args.size() > 1 ? args[1] : "";
    if (mode == "close" && args.size() > 3) {
        install(SYS_close, SECCOMP_RET_ERRNO | number(args[2]));
        exec(args, 3);
    }
    if (mode == "write" && args.size() > 4) {
        WriteFault fault;
        fault.nth = number(args[2]);
        fault.error = static_cast<int>(number(args[3]));
        supervise_writes(fault, args, 4);
    }
    if (mode == "short" && args.size() > 4) {
        WriteFault fault;
        fault.fd = static_cast<int>(number(args[2]));
        fault.most = number(args[3]);
        if (fault.most == 0) {
            usage();
        }
        supervise_writes(fault, args, 4);
    }
    if (mode == "fsize" && args.size() > 4) {
        file_size(number(args[2]), args[3]);
        exec(args, 4);
    }
    if (mode == "data" && args.size() > 3) {
        limit(RLIMIT_DATA, "fault: setrlimit RLIMIT_DATA", number(args[2]));
        exec(args, 3);
    }
    if (mode == "stack" && args.size() > 3) {
        limit(RLIMIT_STACK, "fault: setrlimit RLIMIT_STACK", number(args[2]));
        same_addresses();
        exec(args, 3);
    }
    usage();
}
