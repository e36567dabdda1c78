// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace process {

// Data: a pipe holding `data`. File: a regular file holding it, read from its start.
enum class Input : std::uint8_t { Closed, DevNull, Data, File };

// Pipe: captured. DevFull, Closed, PipeWithoutReader: every write fails.
// Packets: a SOCK_SEQPACKET socket, where each write arrives as one record.
// File: a new regular file, read back once the child has ended.
enum class Output : std::uint8_t { Pipe, DevFull, Closed, PipeWithoutReader, Packets, File };

// How the child meets SIGPIPE: at its default action, ignored, or at its default but blocked.
enum class Sigpipe : std::uint8_t { Default, Ignored, Blocked };

struct Launch {
    std::vector<std::string> wrapper;            // a launcher and its arguments, put before the program
    std::vector<std::string> args;               // after argv[0]
    std::optional<std::vector<std::string>> env; // nullopt: this process's environment
    Input input = Input::DevNull;
    std::string data; // what stdin holds, for Input::Data and Input::File
    Output output = Output::Pipe;
    Output error = Output::Pipe; // standard error, with the same choices
    Sigpipe sigpipe = Sigpipe::Default;
    std::string directory; // where the child starts; empty: where this process is
};

// What a caller of the program sees.
struct Seen {
    std::string out;
    std::string err;
    std::string ending; // "exit 0", "signal SIGPIPE"
};

bool operator==(const Seen& a, const Seen& b);
void PrintTo(const Seen& seen, std::ostream* os);

struct Run {
    Seen seen;
    std::vector<std::string> records;       // one per write, for Output::Packets
    std::vector<std::string> error_records; // one per write to standard error, for Output::Packets
    std::size_t unread = 0;                 // bytes of `data` still unread once the child has ended
};

Run run(const std::string& program, const Launch& launch);

} // namespace process
