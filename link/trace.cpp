// SPDX-License-Identifier: MIT
// Writes the start-up order of a static PIE: the functions that one run enters, and beside each C
// library function that picks its variant by CPU (an ifunc) every variant it may pick, sorted by
// name, one a line, so that the order is the same whichever CPU records it.
//   trace PROGRAM ORDER              runs PROGRAM here, with a breakpoint on every function's entry
//   trace PROGRAM ORDER QEMU-LOG     reads the functions from `qemu -d exec,nochain` of a run instead
// PROGRAM runs with an empty environment and its output goes to /dev/null. Exit 0: ORDER written;
// 1: no order, with one line on standard error that says why.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <ios>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <csignal>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Function {
    std::uintptr_t address; // from the start of the file's first segment
    std::string name;
};

struct Program {
    std::uintptr_t entry = 0;
    std::vector<Function> functions; // every defined function
    std::set<std::string> families;  // the ifunc families' names: memcpy, strlen, ...
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::string read_file(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == -1) {
        fail(std::string("cannot open ") + path);
    }
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    ssize_t n = 0;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0 || (n == -1 && errno == EINTR)) {
        bytes.append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    }
    const int error = errno;
    close(fd);
    if (n == -1) {
        errno = error;
        fail(std::string("cannot read ") + path);
    }
    return bytes;
}

template <class T> T at(const std::string& bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        throw std::runtime_error("the program's ELF file is cut short");
    }
    T value{};
    std::memcpy(&value, &bytes[offset], sizeof(T));
    return value;
}

bool ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// glibc names an ifunc's resolver NAME_ifunc and its variants __NAME_VARIANT; the public symbol may
// carry a __libc_ or __new_ prefix, and lld may turn it into a plain function, so both are read.
std::string family_of(std::string_view name)
{
    while (!name.empty() && name.front() == '_') {
        name.remove_prefix(1);
    }
    for (const std::string_view prefix : {"libc_", "new_"}) {
        if (name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
        }
    }
    if (ends_with(name, "_ifunc")) {
        name.remove_suffix(std::string_view("_ifunc").size());
    }
    return std::string(name);
}

// The program is of this machine's kind (natively, or under the same emulator as this tracer), so
// its ELF structures are this machine's own.
Program read_program(const char* path)
{
    const std::string elf = read_file(path);
    const auto header = at<ElfW(Ehdr)>(elf, 0);
    if (std::string_view(elf).substr(0, SELFMAG) != ELFMAG ||
        header.e_ident[EI_CLASS] != (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32)) {
        throw std::runtime_error(std::string(path) + " is not an ELF program of this machine's class");
    }
    Program program;
    program.entry = header.e_entry;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = at<ElfW(Shdr)>(elf, header.e_shoff + i * header.e_shentsize);
        if (section.sh_type != SHT_SYMTAB || section.sh_entsize == 0) {
            continue;
        }
        const auto strings = at<ElfW(Shdr)>(elf, header.e_shoff + std::size_t{section.sh_link} * header.e_shentsize);
        for (std::size_t offset = 0; offset + section.sh_entsize <= section.sh_size; offset += section.sh_entsize) {
            const auto symbol = at<ElfW(Sym)>(elf, section.sh_offset + offset);
            const unsigned type = ELF64_ST_TYPE(symbol.st_info);
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF ||
                symbol.st_name >= strings.sh_size) {
                continue;
            }
            const std::string_view rest = std::string_view(elf).substr(strings.sh_offset + symbol.st_name);
            const std::string name(rest.substr(0, rest.find('\0')));
            if (type == STT_GNU_IFUNC || ends_with(name, "_ifunc")) {
                program.families.insert(family_of(name));
            }
            program.functions.push_back({symbol.st_value, name});
        }
    }
    if (program.functions.empty()) {
        throw std::runtime_error(std::string(path) + " has no symbol table");
    }
    return program;
}

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)

#if defined(__x86_64__) || defined(__i386__)
constexpr std::array<char, 1> kBreakpoint{'\xcc'}; // int3
constexpr std::uintptr_t kTrapAdvance = 1;         // the trap stops after the int3
#else
constexpr std::array<char, 4> kBreakpoint{'\x00', '\x00', '\x20', '\xd4'}; // brk #0
constexpr std::uintptr_t kTrapAdvance = 0;
#endif

#if defined(__x86_64__)
constexpr auto kPc = &user_regs_struct::rip;
#elif defined(__i386__)
constexpr auto kPc = &user_regs_struct::eip;
#else
constexpr auto kPc = &user_regs_struct::pc;
#endif

user_regs_struct registers(pid_t child)
{
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    if (ptrace(PTRACE_GETREGSET, child, NT_PRSTATUS, &io) != 0) {
        fail("PTRACE_GETREGSET");
    }
    return regs;
}

// The child's code through /proc, where ptrace lets its tracer write even read-only pages; 64-bit
// offsets, since a 32-bit program's addresses reach past what a 32-bit off_t holds.
class Memory {
public:
    explicit Memory(pid_t child) : fd_(open(("/proc/" + std::to_string(child) + "/mem").c_str(), O_RDWR | O_CLOEXEC))
    {
        if (fd_ == -1) {
            fail("cannot open the child's memory");
        }
    }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    Memory(Memory&&) = delete;
    Memory& operator=(Memory&&) = delete;
    ~Memory() { close(fd_); }

    [[nodiscard]] std::string read(std::uintptr_t address, std::size_t size) const
    {
        std::string bytes(size, '\0');
        if (pread64(fd_, bytes.data(), size, static_cast<off64_t>(address)) != static_cast<ssize_t>(size)) {
            fail("cannot read the child's code");
        }
        return bytes;
    }
    void write(std::uintptr_t address, std::string_view bytes) const
    {
        if (pwrite64(fd_, bytes.data(), bytes.size(), static_cast<off64_t>(address)) !=
            static_cast<ssize_t>(bytes.size())) {
            fail("cannot write the child's code");
        }
    }

private:
    int fd_;
};

int wait_for(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) != child) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    return status;
}

// Each breakpoint is taken out where it is first hit, so a run costs one stop per function it enters.
std::set<std::string> entered_here(const char* path, const Program& program)
{
    const pid_t child = fork();
    if (child == -1) {
        fail("fork");
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null == -1 || dup2(null, STDOUT_FILENO) == -1 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            std::_Exit(126);
        }
        std::string name(path);
        const std::array<char*, 2> argv{name.data(), nullptr};
        const std::array<char*, 1> envp{nullptr};
        execve(path, argv.data(), envp.data());
        std::_Exit(127);
    }
    int status = wait_for(child);
    if (!WIFSTOPPED(status)) {
        throw std::runtime_error("the program could not be started under ptrace");
    }
    // A static PIE has no loader, so the first stop after exec is at its entry point.
    user_regs_struct regs = registers(child);
    const std::uintptr_t base = static_cast<std::uintptr_t>(regs.*kPc) - program.entry;

    const Memory memory(child);
    const std::string_view breakpoint(kBreakpoint.data(), kBreakpoint.size());
    std::map<std::uintptr_t, std::vector<std::string>> names;
    for (const Function& f : program.functions) {
        names[base + f.address].push_back(f.name);
    }
    std::map<std::uintptr_t, std::string> saved;
    for (const auto& entry : names) {
        saved[entry.first] = memory.read(entry.first, breakpoint.size());
        memory.write(entry.first, breakpoint);
    }

    std::set<std::string> entered;
    for (int signal = 0;;) {
        if (ptrace(PTRACE_CONT, child, nullptr, signal) != 0) {
            fail("PTRACE_CONT");
        }
        status = wait_for(child);
        if (!WIFSTOPPED(status)) {
            break;
        }
        signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        if (signal != 0) {
            continue;
        }
        regs = registers(child);
        const std::uintptr_t address = static_cast<std::uintptr_t>(regs.*kPc) - kTrapAdvance;
        const auto hit = saved.find(address);
        if (hit == saved.end()) {
            throw std::runtime_error("the program stopped where no breakpoint was set");
        }
        memory.write(address, hit->second);
        saved.erase(hit);
        entered.insert(names[address].begin(), names[address].end());
        regs.*kPc = static_cast<std::remove_reference_t<decltype(regs.*kPc)>>(address);
        iovec io{&regs, sizeof regs};
        if (ptrace(PTRACE_SETREGSET, child, NT_PRSTATUS, &io) != 0) {
            fail("PTRACE_SETREGSET");
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the traced run did not exit 0");
    }
    return entered;
}

#else

std::set<std::string> entered_here(const char* /*path*/, const Program& /*program*/)
{
    throw std::runtime_error("no breakpoint is known for this machine");
}

#endif

// qemu logs each block it runs as "Trace N: HOST [...] NAME", NAME the function holding the block.
std::set<std::string> entered_under_qemu(const char* log)
{
    std::istringstream lines(read_file(log));
    std::set<std::string> entered;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t end = line.find("] ");
        if (line.rfind("Trace ", 0) == 0 && end != std::string::npos && end + 2 < line.size()) {
            entered.insert(line.substr(end + 2));
        }
    }
    if (entered.empty()) {
        throw std::runtime_error(std::string(log) + " names no function that ran");
    }
    return entered;
}

// Every name at an address that ran, whichever of them the trace saw; then, for each ifunc family
// whose variant ran, every variant of it.
std::set<std::string> with_every_variant(std::set<std::string> order, const Program& program)
{
    std::map<std::uintptr_t, std::vector<std::string>> at_address;
    for (const Function& f : program.functions) {
        at_address[f.address].push_back(f.name);
    }
    for (const Function& f : program.functions) {
        if (order.count(f.name) != 0) {
            order.insert(at_address[f.address].begin(), at_address[f.address].end());
        }
    }
    for (const std::string& family : program.families) {
        const std::string prefix = "__" + family + "_";
        const auto ran = [&](const std::string& name) { return name.rfind(prefix, 0) == 0; };
        if (std::none_of(order.begin(), order.end(), ran)) {
            continue;
        }
        for (const Function& f : program.functions) {
            if (ran(f.name)) {
                order.insert(f.name);
            }
        }
    }
    return order;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<const char*> args(argv, std::next(argv, argc));
    if (args.size() != 3 && args.size() != 4) {
        (void)std::fputs("usage: trace PROGRAM ORDER [QEMU-LOG]\n", stderr);
        return 2;
    }
    try {
        const Program program = read_program(args[1]);
        std::set<std::string> entered;
        if (args.size() == 4) {
            entered = entered_under_qemu(args[3]);
        } else {
            entered = entered_here(args[1], program);
        }
        std::ofstream order(args[2], std::ios::trunc);
        for (const std::string& name : with_every_variant(entered, program)) {
            order << name << '\n';
        }
        order.close();
        if (!order) {
            throw std::runtime_error(std::string("cannot write ") + args[2]);
        }
    } catch (const std::exception& e) {
        (void)std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
