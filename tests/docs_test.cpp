// SPDX-License-Identifier: MIT
// What README.md and the manual page show the program writing, run as they show it: a change of output
// or of a message fails here until the docs follow.
#include "built.hpp"
#include "process.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h> // NOLINT(modernize-deprecated-headers): POSIX declares mkdtemp there
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

struct Example {
    std::string command; // as typed at a shell prompt
    std::string shown;   // what the docs show it writing, standard error and output as they arrive
    std::string where;   // file:line of the command
};

// A page of docs, and how its examples are marked: blocks from `opens` to `closes`, in which a line
// that starts with `prompt` is a command and the lines after it are what it writes. A block with no
// prompt shows what value-table alone writes.
struct Doc {
    const char* name;
    const char* path;
    const char* opens;
    const char* closes;
    const char* prompt;
};

bool starts_with(const std::string& line, const std::string& prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// roff writes a minus sign as \-; nothing else that it escapes stands in an example.
std::string as_shown(std::string line)
{
    for (std::string::size_type at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
        line.erase(at, 1);
    }
    return line + '\n';
}

std::vector<Example> examples(const Doc& doc)
{
    std::ifstream in(doc.path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << doc.path;
        return {};
    }
    std::vector<Example> found;
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = std::string(doc.path) + ":" + std::to_string(number);
        if (!inside) {
            inside = line == doc.opens;
            if (inside) {
                found.push_back({"value-table", "", where});
            }
        } else if (line == doc.closes) {
            inside = false;
            if (found.back().shown.empty()) {
                found.pop_back();
            }
        } else if (starts_with(line, doc.prompt)) {
            if (found.back().shown.empty()) {
                found.pop_back();
            }
            found.push_back({line.substr(std::string(doc.prompt).size()), "", where});
        } else {
            found.back().shown += as_shown(line);
        }
    }
    return found;
}

// Single quotes for the shell, which take any byte but a single quote as it stands.
std::string quoted(const std::string& word)
{
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A folder whose value-table starts the built program, through the emulator where the tests run under
// one, so that a command runs as the docs show it, by name. It goes, with what it holds, when the case
// ends.
class FolderWithTheProgram {
public:
    FolderWithTheProgram() : path_(testing::TempDir() + "value-table-docs-XXXXXX")
    {
        if (mkdtemp(path_.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << path_;
            path_.clear();
            return;
        }
        std::string script = "#!/bin/sh\nexec";
        for (const char* word : built::emulator) {
            script += " " + quoted(word);
        }
        script += " " + quoted(built::value_table) + " \"$@\"\n";
        const std::string program = path_ + "/value-table";
        std::ofstream(program) << script;
        EXPECT_EQ(chmod(program.c_str(), 0700), 0) << program;
    }
    FolderWithTheProgram(const FolderWithTheProgram&) = delete;
    FolderWithTheProgram& operator=(const FolderWithTheProgram&) = delete;
    FolderWithTheProgram(FolderWithTheProgram&&) = delete;
    FolderWithTheProgram& operator=(FolderWithTheProgram&&) = delete;
    ~FolderWithTheProgram()
    {
        if (!path_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
            EXPECT_FALSE(error) << "cannot remove " << path_ << ": " << error.message();
        }
    }

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Docs : public testing::TestWithParam<Doc> {};

TEST_P(Docs, ShowWhatTheProgramWrites)
{
    const std::vector<Example> shown = examples(GetParam());
    ASSERT_FALSE(shown.empty()) << GetParam().path << " shows no example";
    const FolderWithTheProgram folder;
    process::Launch launch;
    launch.env = std::vector<std::string>{"PATH=" + folder.path() + ":/usr/bin:/bin"};
    for (const Example& example : shown) {
        SCOPED_TRACE(example.where + ": $ " + example.command);
        launch.args = {"-c", "exec 2>&1; " + example.command};
        EXPECT_EQ(process::run("/bin/sh", launch).seen, (process::Seen{example.shown, "", "exit 0"}));
    }
}

void PrintTo(const Doc& doc, std::ostream* os)
{
    *os << doc.name;
}

INSTANTIATE_TEST_SUITE_P(Examples, Docs,
                         testing::Values(Doc{"Readme", built::readme, "```console", "```", "$ "},
                                         Doc{"Manual", built::manual, ".nf", ".fi", ".B $ "}),
                         [](const testing::TestParamInfo<Doc>& doc) { return std::string(doc.param.name); });

} // namespace
