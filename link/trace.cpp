// SPDX-License-Identifier: MIT
// Runs a static PIE one instruction at a time on this machine's own CPU and kernel, and prints the
// offset from the program's start of each instruction address it executes, once, in the order first
// met: "OFFSET INDEX", OFFSET in 16 hex digits. The program's own output goes to /dev/null.
//   trace PROGRAM [ARG...]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void die(const char* what)
{
    std::perror(what);
    std::exit(2);
}

std::uint64_t pc(pid_t child)
{
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    if (ptrace(PTRACE_GETREGSET, child, NT_PRSTATUS, &io) != 0) {
        die("trace: PTRACE_GETREGSET");
    }
#if defined(__x86_64__)
    return regs.rip;
#elif defined(__aarch64__)
    return regs.pc;
#else
#error "trace: no program counter is known for this machine"
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        (void)std::fputs("usage: trace PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child == -1) {
        die("trace: fork");
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null == -1 || dup2(null, STDOUT_FILENO) == -1 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            die("trace: child");
        }
        execv(argv[1], argv + 1);
        die(argv[1]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        die("trace: waitpid");
    }
    // A static PIE has no loader, so the first stop after exec is at its entry point: the base is
    // what lies below it, read from the ELF header through the process's own memory.
    const std::uint64_t entry = pc(child);
    Elf64_Ehdr header{};
    iovec local{&header, sizeof header};
    std::uint64_t base = 0;
    for (std::uint64_t page = entry & ~std::uint64_t{0xfff};; page -= 0x1000) {
        iovec remote{reinterpret_cast<void*>(page), sizeof header};
        if (process_vm_readv(child, &local, 1, &remote, 1, 0) == sizeof header && header.e_ident[EI_MAG0] == ELFMAG0 &&
            header.e_ident[EI_MAG1] == ELFMAG1 && header.e_ident[EI_MAG2] == ELFMAG2 &&
            header.e_ident[EI_MAG3] == ELFMAG3 && page + header.e_entry == entry) {
            base = page;
            break;
        }
        if (page == 0) {
            (void)std::fputs("trace: no ELF header found below the entry point\n", stderr);
            return 2;
        }
    }
    std::unordered_set<std::uint64_t> seen;
    unsigned long index = 0;
    while (WIFSTOPPED(status)) {
        const std::uint64_t at = pc(child) - base;
        if (seen.insert(at).second) {
            std::printf("%016llx %lu\n", static_cast<unsigned long long>(at), index++);
        }
        const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        if (ptrace(PTRACE_SINGLESTEP, child, nullptr, signal) != 0) {
            die("trace: PTRACE_SINGLESTEP");
        }
        if (waitpid(child, &status, 0) != child) {
            die("trace: waitpid");
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
