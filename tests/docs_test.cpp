// SPDX-License-Identifier: MIT
// What README.md and the manual page show the program writing, run as they show it: a change of output
// or of a message fails here until the docs follow.
#include "built.hpp"
#include "process.hpp"
#include "table.hpp"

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
    std::string status;  // the exit status that the item it stands in names, if it stands in one
};

// What a page shows: its examples, and each exit status that it names as an item.
struct Shown {
    std::vector<Example> examples;
    std::vector<std::string> statuses;
};

// A page of docs, and how its examples are marked: blocks from `opens` to `closes`, in which a line
// that starts with `prompt` is a command and the lines after it are what it writes. A block with no
// prompt shows what value-table alone writes. In the section headed `statuses`, each item whose tag is
// `item` then `tag` and a status (`0`, `SIGPIPE`) names that status, and its examples must end in it.
struct Doc {
    const char* name;
    const char* path;
    const char* opens;
    const char* closes;
    const char* prompt;
    const char* statuses = "";
    const char* item = "";
    const char* tag = "";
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

Shown shown_in(const Doc& doc)
{
    std::ifstream in(doc.path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << doc.path;
        return {};
    }
    Shown shown;
    std::vector<Example>& found = shown.examples;
    bool inside = false;
    bool in_statuses = false;
    bool tagged = false; // the line before was `item`
    std::string status;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = std::string(doc.path) + ":" + std::to_string(number);
        if (!inside) {
            // A heading ends the section and its items; a paragraph ends an item.
            if (starts_with(line, ".SH ")) {
                in_statuses = *doc.statuses != '\0' && line == doc.statuses;
                status.clear();
            } else if (line == ".PP") {
                status.clear();
            } else if (in_statuses && tagged && starts_with(line, doc.tag)) {
                status = line.substr(std::string(doc.tag).size());
                shown.statuses.push_back(status);
            }
            tagged = in_statuses && line == doc.item;
            inside = line == doc.opens;
            if (inside) {
                found.push_back({"value-table", "", where, status});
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
            found.push_back({line.substr(std::string(doc.prompt).size()), "", where, status});
        } else {
            found.back().shown += as_shown(line);
        }
    }
    return shown;
}

// The last line that an example prints for a run that ended with `status`: the number, as `echo $?`
// prints it, or for a signal its name, as `kill -l $?` does (numbers differ between machines).
std::string as_echoed(const std::string& status)
{
    return status.rfind("SIG", 0) == 0 ? status.substr(3) : status;
}

std::string last_line(std::string text)
{
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text.substr(text.rfind('\n') + 1); // from the start where there is one line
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

// Each example runs in the folder, where what it makes is removed with it.
TEST_P(Docs, ShowWhatTheProgramWrites)
{
    const std::vector<Example> shown = shown_in(GetParam()).examples;
    ASSERT_FALSE(shown.empty()) << GetParam().path << " shows no example";
    const FolderWithTheProgram folder;
    process::Launch launch;
    launch.env = std::vector<std::string>{"PATH=" + folder.path() + ":/usr/bin:/bin"};
    launch.directory = folder.path();
    for (const Example& example : shown) {
        SCOPED_TRACE(example.where + ": $ " + example.command);
        launch.args = {"-c", "exec 2>&1; " + example.command};
        EXPECT_EQ(process::run("/bin/sh", launch).seen, (process::Seen{example.shown, "", "exit 0"}));
    }
}

// What the docs show of the program alone is the table, as tests/table.txt has it.
TEST_P(Docs, ShowTheTableAsTheReferenceHasIt)
{
    int shown = 0;
    for (const Example& example : shown_in(GetParam()).examples) {
        if (example.command == "value-table") {
            ++shown;
            EXPECT_EQ(example.shown, kTable) << example.where;
        }
    }
    EXPECT_GT(shown, 0) << GetParam().path << " shows no run of value-table alone";
}

const Doc kReadme{"Readme", built::readme, "```console", "```", "$ "};
const Doc kManual{"Manual", built::manual, ".nf", ".fi", ".B $ ", ".SH EXIT STATUS", ".TP", ".B "};

// An exit status that the manual page names is the one its examples show, and each one it names is
// shown. The README names none outside its examples, which the case above runs.
TEST(ManualPage, NamesTheStatusItsExamplesEndIn)
{
    const Shown shown = shown_in(kManual);
    for (const std::string& status : shown.statuses) {
        int examples = 0;
        for (const Example& example : shown.examples) {
            if (example.status == status) {
                ++examples;
                EXPECT_EQ(last_line(example.shown), as_echoed(status))
                    << example.where << ": $ " << example.command << " stands under the status " << status;
            }
        }
        EXPECT_GT(examples, 0) << kManual.path << " names the exit status " << status << " with no example of it";
    }
}

void PrintTo(const Doc& doc, std::ostream* os)
{
    *os << doc.name;
}

INSTANTIATE_TEST_SUITE_P(Examples, Docs, testing::Values(kReadme, kManual),
                         [](const testing::TestParamInfo<Doc>& doc) { return std::string(doc.param.name); });

} // namespace
