// The '|'-separated file lists of the multi-file commands: the first entry a full path, every
// further entry a bare file name in the same folder ("/data/a.bin|b.bin|c.bin").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace filelists {

/// The part of a path after its last '/'.
std::string FileNameOf(const std::string& path);

/// The position of the '.' that starts the extension of the path's file name; npos when the
/// name has none (a '.' in a folder's name is no extension).
std::size_t ExtensionDot(const std::string& path);

/// The extension of the path's file name: the text after its ExtensionDot, without the dot;
/// empty when the name has none.
std::string ExtensionOf(const std::string& path);

/// True when the path's file name has the extension ext (given without its dot), in any case of
/// its letters: "RUN.BIN" has "bin", "/data.bin/run" has none.
bool HasExtension(const std::string& path, std::string_view ext);

/// A base name from a path: the path without the extension of its file name when that names a
/// kind of file the system reads or writes (plat::SystemExtensionDot: "bin", "txt", "csv" ... in
/// any case of its letters, and never the name's first character); every other '.' belongs to
/// the name as it was typed, so names that differ in their decimals stay apart ("cv_0.05Vs" and
/// "cv_0.1Vs" are kept whole, "/data.2024/run.v2.bin" gives "/data.2024/run.v2"). A name made
/// from another file's name takes its base by this rule: the text file beside a data file, the
/// converter's text files, a foreign file's document name.
std::string StripExtension(const std::string& path);

/// A base name as the user types or chooses it for a series of files (a macro's saves and their
/// check, the repetitive and multiplexer runs, Time Dependence's Combine, the Browse buttons that
/// fill those names): the path without its file name's extension as typed, which starts at the
/// first '.' of the file name that is not its first character and is followed by a letter.
/// "test.dat" and "run.v2.bin" give "test" and "run"; a '.' before a digit is a decimal of the
/// name and a '.' in a folder belongs to the folder, so "cv_0.05Vs.bin" gives "cv_0.05Vs" and
/// "/data.2024/run" stays whole.
std::string TypedBaseName(const std::string& path);

/// A chosen data file as the sequences' Browse takes it: base := TypedBaseName(path), and
/// folder := the path before its last '/' when there is one.
void TakeBaseName(const std::string& path, std::string& base, std::string& folder);

/// The text file beside a data file: StripExtension(path) + ".txt" ("run.bin" gives "run.txt",
/// "cv_0.05Vs" gives "cv_0.05Vs.txt").
std::string TextFilePathOf(const std::string& path);

/// The list of chosen paths: the first path whole, then "|" and the name of every further path.
std::string JoinFileList(const std::vector<std::string>& paths);

/// Takes the first entry off list and returns the path it names. The entry ends at the first
/// "|" after the first "." of the list; with none the whole list is the entry and the list is
/// left empty. An entry with a folder sets folder to it; a bare name is taken in folder.
std::string TakeNextFileEntry(std::string& list, std::string& folder);

/// The folder of the list's first entry: the text before the last '/' of the list when that
/// stands after the first character; otherwise folder is left as it is.
void ListFolder(const std::string& list, std::string& folder);

/// The characters a file chooser with a fixed name buffer needs for the chosen paths: the
/// folder and every name, each ended by a zero, and a closing zero (one path: the path, two
/// zeros), counted in UTF-16 units.
std::size_t ChooserBufferLength(const std::vector<std::string>& paths);

/// The paths the entries of list name, taken one by one as the multi-file commands take them
/// (folder: the folder kept from an earlier list): count entries, or, when count is negative,
/// entries until the list is empty.
std::vector<std::string> ListPaths(const std::string& list, std::string folder, int count = -1);

} // namespace filelists
