// What every command group of ecctl shares: the command table's row, the program's start and the
// output helpers.
#pragma once

#include "platform/files.h"
#include "platform/numtext.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class CEcDoc;

namespace plat {
class ScriptedUi;
}

namespace ecctl {

/// The exit status of a command whose run, instrument action or link failed (its box or reason
/// is in the output); 2 is bad input, 0 success.
constexpr int kRunFailed = 1;
constexpr int kInstrumentFailed = 1;
constexpr int kLinkFailed = 1;

/// A command group: "ecctl NAME ARGS...". Run returns the exit status (0; 1 when the instrument
/// or a run failed; 2 on bad input).
using CommandFn = int (*)(const std::vector<std::string>& args);

/// One row of a program's command table: the name, the function and the usage line.
struct Command
{
    const char* name;
    CommandFn run;
    const char* usage;
};

/// Runs the program: reads "--home DIR" (anywhere on the line), "help" and "--help", and hands
/// the rest of the arguments to the command the first names. The table is sorted by name.
/// Everything printed on stdout is checked to have been written, flushed and closed at the end:
/// when it was not, stderr says why ("PROGRAM: cannot write the output: No space left on
/// device") and the status is 1 unless the command failed already. Each data file that the data
/// length cut as the command read it is named once on stderr at the end, with its counts
/// (CExpData::CutReadText), unless a refusal named it.
int Main(const char* program, std::span<const Command> table, int argc, char** argv);

/// The instrument model under which the command reads data files: the N of "--model N" on a
/// command that reads them, 1960 (the application's model) when none was given. Under model 0
/// no technique is refused; under 2200, 2210 and 2220 the scanning-probe techniques are read.
int ReadingModel();

/// "PROGRAM USAGE" for the named command of the running program's table.
std::string Usage(std::string_view name);

/// Fails with the named command's usage line: "usage: PROGRAM USAGE".
int FailUsage(std::string_view name);

/// Prints "PROGRAM: MESSAGE" on stderr, made Printable, and returns 2, the status of bad input.
int Fail(const std::string& message);

/// The largest JSON file the commands read (mechanisms, states, slots, fixtures): a fixture
/// holds up to three arrays of the longest data length at some 20 characters a number.
inline constexpr plat::FileKind kJsonFile{ "JSON file", std::uint64_t(1) << 30 };

/// Why an input path is no file of the kind to read, known before a byte of it is read:
/// "'PATH' is a pipe, not a file" for a pipe, a socket or a device (plat::NotAFile), which a read
/// could wait on for ever, and "'PATH' is too large for a KIND (N bytes, at most M)" for a file
/// larger than its format can hold (plat::TooLargeFor); empty for anything else (a missing file
/// or a folder the command's own reading refuses in its words).
std::string NoFileText(const std::string& path, const plat::FileKind& kind);

/// Fails at once, as Fail does, with NoFileText; 0 (go on) for anything else. Every command
/// checks each of its input files with it, under the kind of file it reads there, before it
/// opens them.
int RefuseNoFile(const std::string& path, const plat::FileKind& kind);

/// Fails at once, as Fail does, when the output path names one of the input files, however it is
/// named: bare, through "./" or a folder, whole, through a symbolic or a hard link ("'a.bin' is the
/// command's input: the output must go to another file"; "'l.bin' is the command's input 'a.bin':
/// ..." by another name), so that no command replaces what it reads by what it writes; 0 (go on)
/// for anything else. Files are compared by their identity on the disk; a path that names no file
/// yet by its folder's real place and its name. Empty paths are skipped.
int RefuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs);

/// A path of the command line as a file chooser hands it over: whole, a relative one taken from the
/// current folder ("b.bin" gives "/home/u/b.bin").
std::string ChosenPath(const std::string& path);

/// A '|'-separated list of files of the command line ("a.bin|b.bin") as the multi-file commands
/// keep it: its first entry whole (ChosenPath), so that the bare names after it are found in the
/// folder the command line means, not at the root.
std::string ListFromHere(const std::string& list);

/// The files that a multi-file command reads from the list of the command line (ListFromHere), in
/// its order: count entries, or, when count is negative, every entry; a file found from the current
/// folder by the name the command line gave it ("a.bin|b.bin" gives "a.bin" and "b.bin"). These are
/// the inputs that its outputs are compared with.
std::vector<std::string> ListedFiles(const std::string& list, int count = -1);

/// Fails at once, as Fail does, when the document's present data are what the data length left of
/// the file that output names (CEcDoc::m_readCut), also through a link: "'F.bin' was read cut to
/// the data length of 128K: 131071 of its 16777216 points were read (16384K reads them all);
/// saved over it, the data would lose the points that were not read: the output must go to
/// another file". 0 (go on) for anything else. Every command that saves a document it opened
/// checks its output with it.
int RefuseSaveOverCutRead(const CEcDoc& doc, const std::string& output);

/// Fails at once, as Fail does, when the data file output would not reopen with the x values of
/// the document's present data, which came from a text file (CEcDoc::DataFileXLost): "'X.bin' was
/// not written: a data file of ... keeps no x values but rebuilds them from the parameters, which
/// put point 1 at x = 0.01 where the data from X.txt have x = 0.11 (...)". With take the save goes on with
/// those x values taken (CEcDoc::m_iRebuiltXTaken); 0 (go on) then and for anything else.
int RefuseRebuiltX(CEcDoc& doc, const std::string& output, bool take);

/// Why a run ended with no point to store, as a line says it after "the CV run ": "stores no data
/// point" (a technique that stores none), "was stopped before its first point", "measured no point".
std::string NoPointReason(const CEcDoc& doc);

/// Says on stderr why the instrument's port could not be opened ("ecctl: COM1: /dev/pts/4 is in
/// use by another program") and returns that reason for the output's `reason`.
std::string SayPortNotOpened();

/// Says on stderr why a command failed, in one line: "PROGRAM: WHAT: TEXT" with the text of the
/// box that says why among those ui showed from its box number `from` on and before box `to`, the
/// last error box, else the last box ("ecctl: the run failed: Link failed."), or "PROGRAM: WHAT"
/// when it showed none. Every status other than 0 comes with a line on stderr that says why: this
/// one where no other line has said it.
void SayFailed(const std::string& what,
               const plat::ScriptedUi& ui,
               std::size_t from = 0,
               std::size_t to = static_cast<std::size_t>(-1));

/// Says on stderr why a file was not written, from the platform's reason ("write PATH: No
/// space left on device"): "PROGRAM: cannot write PATH: No space left on device".
void SayNotWritten(const std::string& reason);

/// Notes that no file holds the points measured, only the output: once the output has been
/// written stderr says so, and when it could not be written, that the points were not saved.
void NotePointsOnlyInOutput();

/// Notes a file whose name only the output carries (a run saved under its automatic name): the
/// program ends only once a pipe's reader has taken the whole output, and when the output could
/// not be written or was closed unread, stderr names the file.
void NoteNameInOutput(const std::string& file);

/// While it lives, SIGINT, SIGTERM and SIGHUP stop the document's run as Stop Run does (the
/// instrument told to stop, the cell turned off), with the run counted as failed so that its
/// points are kept as a failed run's, and end a macro before its next line; a run that starts
/// after the signal stops at once (plat::StopSignalScope). A second signal does not cut that
/// short. Without one the signals keep their own action (the program ends), and a signal that
/// the program was started to ignore stays ignored.
class StopOnSignals
{
public:
    explicit StopOnSignals(CEcDoc& doc);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
};

/// The signal that stopped the command's run (SIGINT ...), 0 when none came. The program then
/// says so on stderr and in each JSON object it prints after ("signal": "SIGINT"), and exits 1.
int StopSignal();

/// "SIGINT", "SIGTERM", "SIGHUP".
std::string SignalName(int sig);

/// A float as JSON: the value printed with %.9g (non-finite values become null).
nlohmann::json Float(double value);

/// Reads a JSON file into out; false with the message of bad input in error ("cannot read
/// PATH: why" for a file that cannot be read, a folder included; "PATH is not JSON").
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

/// A JSON integer that fits an int into out; false (out unchanged) for anything else.
bool ReadInt(const nlohmann::json& value, int& out);

/// A JSON number that a float holds (magnitude up to 3.4e38) into out, rounded; false (out
/// unchanged) for anything else.
bool ReadFloat(const nlohmann::json& value, float& out);

/// The name a pointer shape (a plat::CursorId) has in the output: "normal" (the arrow), "wait",
/// "cross", "uparrow", "sizens", "sizewe", "none", "rotate", "element896".."element905".
std::string CursorName(int cursor);

/// Prints a JSON value on stdout, indented by two. An object also names what the command showed
/// since the output before it, beside its boxes: "cursors", the pointer shapes it asked for in
/// order, and "status", the texts it put on status lines in order (each kept once where it
/// repeats the one before; of a long run the first and the last plat::ShownRecord::kStatusKept,
/// with "statusLeftOut" counting those between); a key is left out when there was none. Every
/// string that is not valid UTF-8 (a file name in another encoding) is printed with each invalid
/// byte as the text \xNN, so that the output is always valid JSON.
void Print(const nlohmann::json& value);
/// The same for an object that keeps its keys in insertion order.
void PrintOrdered(const nlohmann::ordered_json& value);
template <typename T>
    requires std::same_as<T, nlohmann::ordered_json>
void Print(const T& value)
{
    PrintOrdered(value);
}

/// A text with every byte that is not part of valid UTF-8 written as \xNN (upper-case hex).
std::string EscapeInvalidUtf8(std::string_view text);

/// The text as one printable line, as the JSON output writes it in a string: each control
/// character (line breaks and escape sequences of a file's bytes included) as \n, \r, \t, \b,
/// \f or \u00XX, each byte that is not part of valid UTF-8 as \xNN. Every quote of a file's
/// content on stderr goes through it.
std::string Printable(std::string_view text);

/// A box text as one printable line: its line breaks as spaces, the rest made Printable.
std::string OneLine(std::string text);

/// A whole argument as a decimal number by the system's reading rules; false when the
/// argument holds anything else.
inline bool ReadNumber(const std::string& text, double& value)
{
    return plat::ParseWhole(text, value);
}

/// The same, rounded to single precision as the system's settings hold it; false also for a
/// number beyond the float range, which would turn into an infinity.
inline bool ReadNumber(const std::string& text, float& value)
{
    return plat::ParseWhole(text, value);
}

/// A whole argument as a decimal integer; false when it holds anything else.
inline bool ReadNumber(const std::string& text, long& value)
{
    return plat::ParseWhole(text, value);
}

/// A whole argument as an integer in lo..hi, read as a number by the system's reading rules
/// that has no fraction; false (value unchanged) for anything else.
inline bool ReadInteger(const std::string& text, int lo, int hi, int& value)
{
    double v = 0;
    if (!ReadNumber(text, v) || !(v >= lo && v <= hi) || v != std::floor(v))
        return false;
    value = static_cast<int>(v);
    return true;
}

/// A whole argument as plain decimal digits with an optional '-' (no blanks, no '+'), that
/// fits an int; false for anything else.
inline bool ParseInt(std::string_view text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace ecctl
