// Bad inputs for the command-line tools and the check of what a command did with them.
#include "support/BadInputs.h"

#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace ectest {

namespace {

namespace fs = std::filesystem;

// The search resumes behind the inserted text, so a replacement that itself contains what is not
// replaced again. what must not be empty, since an empty string is found at every position and the
// loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

std::vector<std::pair<std::string, std::string>> MakeBadInputs(const std::string& dir)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(23);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    // The temporary stream creates the file and closes it at the end of the statement.
    std::ofstream(dir + "/empty.bin", std::ios::binary);
    std::error_code ec;
    fs::create_directory(dir + "/folder.bin", ec);
    std::ofstream(dir + "/random.bin", std::ios::binary) << noise;
    // 0xE9 opens a three-byte UTF-8 sequence that '-' cannot continue, and 0xFF never occurs in
    // UTF-8.
    const std::string foreign = dir + "/caf\xE9-\xFF.bin";
    std::ofstream(foreign, std::ios::binary) << noise;
    return { { "missing", dir + "/missing.bin" },
             { "empty", dir + "/empty.bin" },
             { "folder", dir + "/folder.bin" },
             { "random bytes", dir + "/random.bin" },
             { "non-UTF-8 name", foreign } };
}

std::map<std::string, std::string> SnapshotFiles(const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        // With an error code a folder that cannot be opened adds no entries instead of throwing.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string path = it->path().string();
            if (!it->is_regular_file() || it->path().filename().string().find(".log") != std::string::npos)
                continue;
            std::ifstream in(path, std::ios::binary);
            files[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

std::string ShellQuoted(const std::string& path)
{
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, \' added and
    // the string reopened: it's becomes 'it'\''s'.
    for (const char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void ExpectBadInputsHarmless(const std::string& program,
                             const std::string& form,
                             const std::vector<std::pair<std::string, std::string>>& inputs,
                             const std::string& out,
                             const std::vector<std::string>& folders)
{
    for (const auto& [what, path] : inputs) {
        // Both paths are quoted here, so form carries its placeholders bare.
        const std::string args = Replace(Replace(form, "{IN}", ShellQuoted(path)), "{OUT}", ShellQuoted(out));
        SCOPED_TRACE(what + ": " + args);
        // Taken anew for each input, so a change is reported under the input that caused it.
        const auto before = SnapshotFiles(folders);
        const CommandResult run = RunCommand(program + " " + args + " 2>&1");
        EXPECT_GE(run.status, 0) << run.out; // it exited: no signal, no abort
        EXPECT_LE(run.status, 2) << run.out;
        const auto after = SnapshotFiles(folders);
        // Only files present before the run are compared: a new file passes, but from the next
        // input on it must keep its bytes too.
        for (const auto& [file, bytes] : before) {
            const auto it = after.find(file);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << file << " changed";
        }
    }
}

} // namespace ectest
