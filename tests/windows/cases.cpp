// SPDX-License-Identifier: MIT
// The cases on Windows: starts PROGRAM as one Windows program starts another, with its standard output
// as CASE says, and compares what it writes and its exit code with what a caller must see. Prints
// "ok CASE", or "FAIL CASE" and what differed; exits 77 where this system cannot make the case. The
// case Version reads PROGRAM's version resource instead.
//   value-table-windows-cases PROGRAM CASE
#include "table.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include <windows.h>

namespace {

static_assert(kTable.size() == 150, "ten lines of thirteen characters and CR LF");

// How standard output is made: a pipe read to its end; a new file, table.txt, read once the run has
// ended, and the NUL device, as README.txt's "> table.txt" and "> NUL" make them; a pipe whose reader
// has gone; no handle at all; NUL opened for reading only; a full device, which only Wine has (Linux's
// /dev/full).
enum class Output { Pipe, File, Nul, ReaderGone, Closed, ReadOnly, Full };

struct Case {
    std::string_view name;
    Output output;
    std::string_view out;
    std::string_view err; // where it ends in ": ", the line that follows is the C runtime's reason
    DWORD code;
    std::string_view arguments = {};
};

// The reason for a write to a read-only handle or to a pipe whose reader has gone is the C runtime's
// choice (Wine's msvcrt: "Bad file descriptor", "Invalid argument"), so only the line's form is judged.
constexpr Case kCases[] = {
    {"Table", Output::Pipe, kTable, "", 0},
    {"Arguments", Output::Pipe, kTable, "", 0, " --help -n 3 /?"},
    {"File", Output::File, kTable, "", 0},
    {"Nul", Output::Nul, "", "", 0},
    {"DeviceFull", Output::Full, "", "value-table: write error: No space left on device\r\n", 1},
    {"Closed", Output::Closed, "", "value-table: write error: Bad file descriptor\r\n", 1},
    {"ReadOnly", Output::ReadOnly, "", "value-table: write error: ", 1},
    {"ReaderGone", Output::ReaderGone, "", "value-table: write error: ", 1},
};

// Whether standard error is what the case expects: the line, or one line that begins as it says.
bool as_expected(const std::string& said, std::string_view err)
{
    if (err.size() < 2 || err.substr(err.size() - 2) != ": ") {
        return said == err;
    }
    const std::string_view reason = std::string_view(said).substr(std::min(err.size(), said.size()));
    return said.compare(0, err.size(), err) == 0 && reason.size() > 2 && reason.find('\n') == reason.size() - 1 &&
           reason.substr(reason.size() - 2) == "\r\n";
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose write end the child inherits and whose read end stays here.
Pipe inherited_pipe()
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Pipe pipe;
    if (CreatePipe(&pipe.read, &pipe.write, &inherit, 0) == 0 ||
        SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0) == 0) {
        std::fprintf(stderr, "CreatePipe failed: %lu\n", GetLastError());
        std::exit(2);
    }
    return pipe;
}

HANDLE inherited_file(const char* path, DWORD access, DWORD disposition = OPEN_EXISTING)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, 0, nullptr);
}

std::string read_all(HANDLE from)
{
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

std::string shown(std::string_view bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else {
            text += c;
        }
    }
    return text + "\"";
}

int run(const char* program, const Case& c)
{
    HANDLE out = nullptr;
    Pipe captured{};
    switch (c.output) {
    case Output::Pipe:
        captured = inherited_pipe();
        out = captured.write;
        break;
    case Output::ReaderGone: {
        const Pipe gone = inherited_pipe();
        CloseHandle(gone.read);
        out = gone.write;
        break;
    }
    case Output::File:
        out = inherited_file("table.txt", GENERIC_WRITE, CREATE_ALWAYS);
        break;
    case Output::Nul:
        out = inherited_file("NUL", GENERIC_WRITE);
        break;
    case Output::Closed:
        out = INVALID_HANDLE_VALUE;
        break;
    case Output::ReadOnly:
        out = inherited_file("NUL", GENERIC_READ);
        break;
    case Output::Full:
        out = inherited_file("Z:\\dev\\full", GENERIC_WRITE);
        if (out == INVALID_HANDLE_VALUE) {
            std::printf("skipped %s: this system has no full device\n", std::string(c.name).c_str());
            return 77;
        }
        break;
    }
    const Pipe err = inherited_pipe();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inherited_file("NUL", GENERIC_READ);
    startup.hStdOutput = out;
    startup.hStdError = err.write;
    std::string command = std::string("\"") + program + "\"" + std::string(c.arguments);
    PROCESS_INFORMATION child{};
    if (CreateProcessA(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child) == 0) {
        std::printf("FAIL %s: %s could not be started: %lu\n", std::string(c.name).c_str(), program, GetLastError());
        return 1;
    }
    // Only the child holds the write ends now, so each read ends when the child does.
    if (out != INVALID_HANDLE_VALUE) {
        CloseHandle(out);
    }
    CloseHandle(err.write);
    CloseHandle(startup.hStdInput);
    std::string written = c.output == Output::Pipe ? read_all(captured.read) : "";
    const std::string said = read_all(err.read);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    if (c.output == Output::File) {
        const HANDLE file = inherited_file("table.txt", GENERIC_READ);
        written = read_all(file);
        CloseHandle(file);
        DeleteFileA("table.txt");
    }
    if (written != c.out || !as_expected(said, c.err) || code != c.code) {
        std::printf("FAIL %s: out %s, err %s, exit %lu; expected out %s, err %s, exit %lu\n",
                    std::string(c.name).c_str(), shown(written).c_str(), shown(said).c_str(), code,
                    shown(c.out).c_str(), shown(c.err).c_str(), c.code);
        return 1;
    }
    std::printf("ok %s: %s", std::string(c.name).c_str(), said.empty() ? "the table\n" : said.c_str());
    return 0;
}

// What Windows shows in the .exe's Properties, Details: its version resource, read as Explorer reads it.
int version(const char* program)
{
    DWORD ignored = 0;
    std::string info(GetFileVersionInfoSizeA(program, &ignored), '\0');
    if (info.empty() || GetFileVersionInfoA(program, 0, static_cast<DWORD>(info.size()), info.data()) == 0) {
        std::printf("FAIL Version: %s has no version resource: %lu\n", program, GetLastError());
        return 1;
    }
    void* found = nullptr;
    UINT size = 0;
    const auto* fixed = VerQueryValueA(info.data(), "\\", &found, &size) != 0 && size >= sizeof(VS_FIXEDFILEINFO)
                            ? static_cast<const VS_FIXEDFILEINFO*>(found)
                            : nullptr;
    const std::string numbers = fixed == nullptr ? "none"
                                                 : std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                                       std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                                       std::to_string(HIWORD(fixed->dwFileVersionLS));
    int failed = numbers == VALUE_TABLE_VERSION ? 0 : 1;
    std::printf("file version %s%s\n", numbers.c_str(), failed != 0 ? ", not " VALUE_TABLE_VERSION : "");
    const std::pair<const char*, std::string_view> strings[] = {
        {"ProductName", "value-table"},
        {"FileVersion", VALUE_TABLE_VERSION},
        {"ProductVersion", VALUE_TABLE_VERSION},
        {"OriginalFilename", "value-table.exe"},
        {"LegalCopyright", VALUE_TABLE_COPYRIGHT ", MIT License"},
    };
    for (const auto& [name, wanted] : strings) {
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + name;
        const char* value = VerQueryValueA(info.data(), query.c_str(), &found, &size) != 0 && size > 0
                                ? static_cast<const char*>(found)
                                : "";
        const bool same = value == wanted;
        failed |= same ? 0 : 1;
        std::printf("%s \"%s\"%s\n", name, value, same ? "" : (", not \"" + std::string(wanted) + "\"").c_str());
    }
    std::printf("%s Version\n", failed != 0 ? "FAIL" : "ok");
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "Start") {
        std::printf("ok Start\n"); // the first run, in which Wine makes its prefix
        return 0;
    }
    if (argc == 3 && std::string_view(argv[2]) == "Version") {
        return version(argv[1]);
    }
    if (argc == 3) {
        for (const Case& c : kCases) {
            if (c.name == argv[2]) {
                return run(argv[1], c);
            }
        }
    }
    std::fprintf(stderr, "usage: value-table-windows-cases Start | PROGRAM CASE\n");
    return 2;
}
