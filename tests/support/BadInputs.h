// Files a command-line tool must survive: missing, empty, a folder, random bytes, a name that is
// not UTF-8; and the check that a command given them neither crashes nor changes a file.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ectest {

/// Makes the bad inputs in dir and returns them as (what, path): a missing file, an empty file,
/// a folder, 4 KiB of random bytes, and random bytes under a name that is not UTF-8.
std::vector<std::pair<std::string, std::string>> MakeBadInputs(const std::string& dir);

/// Every file below the folders with its bytes; the log ("*.log*"), which is meant to grow, is
/// left out.
std::map<std::string, std::string> SnapshotFiles(const std::vector<std::string>& folders);

/// The path quoted for the shell.
std::string ShellQuoted(const std::string& path);

/// Runs "PROGRAM FORM" once per bad input, {IN} in form standing for the input and {OUT} for
/// out, and expects each run to exit with 0, 1 or 2 and every file below the folders to keep its
/// bytes.
void ExpectBadInputsHarmless(const std::string& program,
                             const std::string& form,
                             const std::vector<std::pair<std::string, std::string>>& inputs,
                             const std::string& out,
                             const std::vector<std::string>& folders);

} // namespace ectest
