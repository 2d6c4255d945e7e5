// The start of ecctl (and of the tools built like it) and the output helpers the command groups
// share.
#include "ecctl.h"

#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "datafile/techniquefamilies.h"
#include "doc/CEcDoc.h"
#include "link/comport.h"
#include "platform/basepath.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ecctl {

namespace {

const char* g_program = "ecctl";
std::span<const Command> g_table;
// What the command showed besides its boxes since the last output: the pointer shapes and the
// status texts.
plat::ShownRecord g_shown;

// The commands that read data files and take "--model N" for them, with the argument that
// names their reading form when only one form reads (nullptr: every form).
struct DataFileReader
{
    const char* command;
    const char* form;
};
constexpr DataFileReader kDataFileReaders[] = {
    { "analysis", nullptr }, { "baseline-ranges", nullptr }, { "circuit", "--data" }, { "datainfo", nullptr },
    { "dataproc", nullptr }, { "dialog", "--graphics" },     { "fit", nullptr },      { "list", nullptr },
    { "macro", "--doc" },    { "mouse", nullptr },           { "open", nullptr },     { "overlay", nullptr },
    { "pac", "fit" },        { "present", nullptr },         { "render", nullptr },   { "retrieve", nullptr },
    { "save", nullptr },     { "sim", "doc" },
};
constexpr int kApplicationModel = 1960;
int g_readingModel = kApplicationModel;

// The output on standard output: stdio drops a buffer it could not write together with the
// reason, so the program's stdout is a stream whose writes keep the reason of the first failure.
int g_outputErrno = 0;
bool g_pointsOnlyInOutput = false;
// The files whose names only the output carries (a run saved under its automatic name).
std::vector<std::string> g_namesInOutput;
// The files that the data length cut as they were read, each once, said on stderr at the end
// unless a refusal has said it.
std::vector<CutRead> g_cutReads;

ssize_t WriteStandardOutput(void*, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (g_outputErrno == 0)
                g_outputErrno = n < 0 ? errno : EIO;
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

void TakeStandardOutput()
{
    // A closed standard output or error would go to the first file a command opens; /dev/null
    // opened for reading takes its place, so that what is written there fails and is said.
    for (const int fd : { STDOUT_FILENO, STDERR_FILENO }) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    const cookie_io_functions_t io{ nullptr, WriteStandardOutput, nullptr, nullptr };
    if (std::FILE* out = ::fopencookie(nullptr, "w", io)) {
        std::setvbuf(out, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
        std::fflush(stdout);
        stdout = out;
    }
}

// Waits until the program reading the pipe on standard output has taken everything written to
// it, or has closed it; EPIPE when it closed the pipe with bytes unread. 0 at once for anything
// but a pipe: a pipe takes what fits in its buffer whether its reader wants it or not.
int WaitForOutputRead()
{
    struct stat st;
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode))
        return 0;
    for (;;) {
        int unread = 0;
        if (::ioctl(STDOUT_FILENO, FIONREAD, &unread) != 0 || unread <= 0)
            return 0;
        // A pipe without readers reports an error condition on its writing end.
        pollfd p{ STDOUT_FILENO, 0, 0 };
        if (::poll(&p, 1, 10) > 0 && (p.revents & POLLERR) != 0) {
            if (::ioctl(STDOUT_FILENO, FIONREAD, &unread) == 0 && unread <= 0)
                return 0;
            return EPIPE;
        }
    }
}

// Writes out what is buffered for standard output and closes it; 0 when everything printed
// reached it, else the system's reason. When the output carries the name of a file that nothing
// else names, a pipe's reader must take it too.
int FinishStandardOutput()
{
    if (std::fflush(stdout) != 0 && g_outputErrno == 0)
        g_outputErrno = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && g_outputErrno == 0)
        g_outputErrno = EIO;
    if (g_outputErrno == 0 && !g_namesInOutput.empty())
        g_outputErrno = WaitForOutputRead();
    // Closing the descriptor reports what a file system defers to it; a standard output that
    // was never open had nothing to take.
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR && g_outputErrno == 0)
        g_outputErrno = errno;
    return g_outputErrno;
}

// The document whose run the signals stop, while a StopOnSignals lives.
std::unique_ptr<plat::StopSignalScope> g_stopScope;

bool ReadsDataFiles(std::string_view command, const std::vector<std::string>& args)
{
    for (const DataFileReader& r : kDataFileReaders) {
        if (command == r.command)
            return !r.form || std::find(args.begin(), args.end(), r.form) != args.end();
    }
    return false;
}

// Takes "--model N" out of the arguments of a command that reads data files; "" when there was
// none or it was read, else the message of bad input.
std::string TakeReadingModel(std::vector<std::string>& args)
{
    const auto at = std::find(args.begin(), args.end(), "--model");
    if (at == args.end())
        return {};
    int model = 0;
    if (at + 1 == args.end() || !ReadInteger(*(at + 1), 0, 99999, model))
        return "--model needs an instrument model number 0..99999 (1960 the application's, 2220 the scanning "
               "probe's, 0 any technique)";
    g_readingModel = model;
    args.erase(at, at + 2);
    return {};
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: %s [--home DIR] [--answer A,...] COMMAND ARGS...\n", g_program);
    for (const auto& c : g_table)
        std::fprintf(out, "  %s %s\n", g_program, c.usage);
    std::string readers;
    for (const auto& c : g_table) {
        for (const DataFileReader& r : kDataFileReaders) {
            if (std::string_view(c.name) == r.command)
                readers +=
                    std::string(readers.empty() ? "" : ", ") + r.command + (r.form ? std::string(" ") + r.form : "");
        }
    }
    if (!readers.empty())
        std::fprintf(out,
                     "  --model N with a command that reads data files (%s) reads them as instrument model N: 1960, "
                     "the application's, when none; 2200, 2210 or 2220 also read the scanning-probe techniques; 0 "
                     "reads every technique\n",
                     readers.c_str());
}

int RunCommandLine(std::span<const Command> table, std::vector<std::string> args)
{
    // No command is asked to change the settings: the documents the tools make read them only.
    // A settings file that they cannot use as it stands is said in one line on stderr.
    CEcDoc::KeepSettingsFile();
    // Nor does a document they make reach for the instrument: only the commands that talk to it
    // open its port.
    CEcDoc::LeavePortToCommands();
    CExpData::SetCutReadTap([](const CutRead& cut) {
        const bool known =
            std::any_of(g_cutReads.begin(), g_cutReads.end(), [&cut](const CutRead& c) { return c.path == cut.path; });
        if (!known)
            g_cutReads.push_back(cut);
    });
    plat::SetFileNoticeTap(
        [](const std::string& notice) { std::fprintf(stderr, "%s: %s\n", g_program, Printable(notice).c_str()); });

    // "--home DIR" may stand anywhere: it sets the home of every file the system keeps.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--home") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return Fail("--home needs a folder");
        setenv("ECSTUDIO_HOME", args[i + 1].c_str(), 1);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    // "--answer A,B,..." may stand anywhere too: the boxes and file choosers of every command
    // take these answers in turn.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--answer") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return Fail("--answer needs answers");
        std::vector<std::string> answers;
        for (std::size_t from = 0; from <= args[i + 1].size();) {
            const std::size_t comma = std::min(args[i + 1].find(',', from), args[i + 1].size());
            answers.push_back(args[i + 1].substr(from, comma - from));
            from = comma + 1;
        }
        if (std::string error; !plat::SetStandingAnswers(answers, error))
            return Fail("--answer: " + error);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    if (!args.empty() && (args.front() == "--help" || args.front() == "help")) {
        PrintUsage(stdout);
        return 0;
    }
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    for (const auto& c : table) {
        if (args.front() == c.name) {
            // Without a folder named for them, the system's files go to the working folder:
            // stderr says so.
            plat::SayWorkingFolderHome();
            args.erase(args.begin());
            if (ReadsDataFiles(c.name, args)) {
                if (const std::string error = TakeReadingModel(args); !error.empty())
                    return Fail(error);
            }
            return c.run(args);
        }
    }
    return Fail("unknown command '" + args.front() + "'");
}

} // namespace

int Main(const char* program, std::span<const Command> table, int argc, char** argv)
{
    g_program = program;
    g_table = table;
    // A reader that closed the pipe of the output makes its writes fail as a full disk does,
    // rather than end the program.
    std::signal(SIGPIPE, SIG_IGN);
    TakeStandardOutput();
    plat::SetShownRecord(&g_shown);
    int status = RunCommandLine(table, std::vector<std::string>(argv + 1, argv + argc));
    // A file read only in part is said beside the boxes of the output, which only a reader of
    // the JSON sees.
    for (const CutRead& cut : g_cutReads)
        std::fprintf(stderr, "%s: %s\n", g_program, Printable(CExpData::CutReadText(cut)).c_str());
    // Nothing counts as done while the output that carries it has not been written.
    if (const int error = FinishStandardOutput(); error != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", g_program, std::strerror(error));
        if (g_pointsOnlyInOutput)
            std::fprintf(stderr, "%s: no file could be written; the points measured were not saved\n", g_program);
        for (const std::string& name : g_namesInOutput)
            std::fprintf(stderr, "%s: the data were saved to %s\n", g_program, OneLine(name).c_str());
        status = status != 0 ? status : 1;
    } else if (g_pointsOnlyInOutput) {
        std::fprintf(stderr, "%s: no file could be written; the points measured are in the output\n", g_program);
    }
    if (StopSignal() != 0) {
        std::fprintf(stderr, "%s: stopped by %s\n", g_program, SignalName(StopSignal()).c_str());
        status = status != 0 ? status : 1;
    }
    // Bad input says one line; otherwise every answer given that no box took is named.
    if (status != 2) {
        for (const std::string& answer : plat::UntakenStandingAnswers())
            std::fprintf(stderr,
                         "%s: --answer '%s' was not used: no box or file dialog took it\n",
                         g_program,
                         Printable(answer).c_str());
    }
    return status;
}

int ReadingModel()
{
    return g_readingModel;
}

std::string Usage(std::string_view name)
{
    for (const auto& c : g_table)
        if (name == c.name)
            return std::string(g_program) + ' ' + c.usage;
    return std::string(g_program) + ' ' + std::string(name);
}

int FailUsage(std::string_view name)
{
    return Fail("usage: " + Usage(name));
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", g_program, Printable(message).c_str());
    return 2;
}

std::string NoFileText(const std::string& path, const plat::FileKind& kind)
{
    std::string other = plat::NotAFile(path);
    if (!other.empty() && other != "is a folder")
        return "'" + path + "' " + other + ", not a file";
    const std::string large = plat::TooLargeFor(path, kind);
    return large.empty() ? std::string() : "'" + path + "' " + large;
}

int RefuseNoFile(const std::string& path, const plat::FileKind& kind)
{
    const std::string text = NoFileText(path, kind);
    return text.empty() ? 0 : Fail(text);
}

namespace {

// Whether a and b name one file: one identity on the disk where both exist; where neither exists,
// one name in one real folder ("x.bin", "./x.bin" and "/here/x.bin" before any of them is written).
bool SamePlace(const std::string& a, const std::string& b)
{
    if (plat::SameFile(a, b))
        return true;
    std::error_code ea;
    std::error_code eb;
    if (std::filesystem::exists(std::filesystem::symlink_status(a, ea))
        || std::filesystem::exists(std::filesystem::symlink_status(b, eb)))
        return false;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && pa == pb;
}

} // namespace

int RefuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs)
{
    if (output.empty())
        return 0;
    for (const std::string& input : inputs) {
        if (input.empty() || !SamePlace(output, input))
            continue;
        const std::string named = input == output ? std::string() : " '" + input + "'";
        return Fail("'" + output + "' is the command's input" + named + ": the output must go to another file");
    }
    return 0;
}

std::string ChosenPath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? path : here.string() + "/" + path;
}

std::string ListFromHere(const std::string& list)
{
    return ChosenPath(list);
}

std::vector<std::string> ListedFiles(const std::string& list, int count)
{
    if (list.empty())
        return {};
    const std::string whole = ListFromHere(list);
    std::vector<std::string> files = filelists::ListPaths(whole, std::string(), count);
    // A file found from the current folder keeps the name the command line gave it.
    const std::string here = whole.substr(0, whole.size() - list.size());
    for (std::string& file : files)
        if (!here.empty() && file.starts_with(here))
            file.erase(0, here.size());
    return files;
}

int RefuseSaveOverCutRead(const CEcDoc& doc, const std::string& output)
{
    const CutRead& cut = doc.m_readCut;
    if (output.empty() || cut.path.empty() || !plat::SameFile(output, cut.path))
        return 0;
    // This line says the cut read: it is not said again at the end.
    std::erase_if(g_cutReads, [&cut](const CutRead& c) { return c.path == cut.path; });
    return Fail(CExpData::CutReadText(cut)
                + "; saved over it, the data would lose the points that were not read: the output must go to "
                  "another file");
}

int RefuseRebuiltX(CEcDoc& doc, const std::string& output, bool take)
{
    const std::string lost = doc.DataFileXLost();
    if (lost.empty())
        return 0;
    if (take) {
        doc.m_iRebuiltXTaken = 1;
        return 0;
    }
    return Fail("'" + output + "' was not written: " + lost
                + " (a text file keeps them; --take-rebuilt-x writes the data file all the same)");
}

std::string NoPointReason(const CEcDoc& doc)
{
    if (tech::StoresNoData(doc.m_setup.m_iTechnique))
        return "stores no data point";
    return doc.m_iRunStopped ? "was stopped before its first point" : "measured no point";
}

std::string SayPortNotOpened()
{
    // As the log says it: "COM1: /dev/pts/4 is in use by another program".
    const std::string& reason = ComPortOpenFailure();
    const std::string port = reason.starts_with("COM") ? std::string() : "COM" + std::to_string(g_iComPort) + ": ";
    std::fprintf(stderr, "%s: %s%s\n", g_program, port.c_str(), OneLine(reason).c_str());
    return reason;
}

void SayFailed(const std::string& what, const plat::ScriptedUi& ui, std::size_t from, std::size_t to)
{
    // The last error box says why; without one, the last box.
    const auto& boxes = ui.Boxes();
    const std::size_t end = std::min(to, boxes.size());
    std::size_t why = end;
    for (std::size_t i = end; i > from && why == end; --i)
        if (boxes[i - 1].caption == "Error")
            why = i - 1;
    if (why == end && end > from)
        why = end - 1;
    if (why < end)
        std::fprintf(stderr, "%s: %s: %s\n", g_program, OneLine(what).c_str(), OneLine(boxes[why].text).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", g_program, OneLine(what).c_str());
}

void SayNotWritten(const std::string& reason)
{
    std::fprintf(stderr, "%s: cannot %s\n", g_program, OneLine(reason).c_str());
}

void NotePointsOnlyInOutput()
{
    g_pointsOnlyInOutput = true;
}

void NoteNameInOutput(const std::string& file)
{
    g_namesInOutput.push_back(file);
}

StopOnSignals::StopOnSignals(CEcDoc& doc)
{
    // The stop comes through the message pump of the run's waits, as the button's command comes.
    g_stopScope = std::make_unique<plat::StopSignalScope>([&doc](int) { doc.StopRunAsFailed(); });
}

StopOnSignals::~StopOnSignals()
{
    g_stopScope.reset();
}

int StopSignal()
{
    return plat::StopSignal();
}

std::string SignalName(int sig)
{
    return plat::SignalName(sig);
}

nlohmann::json Float(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    // Nine significant digits, read back: the float a value came from prints as it was typed.
    return plat::ParseDouble(plat::FormatPlain("%.9g", value));
}

namespace {

// Whether bytes, the first of a file, can begin a JSON text: after a byte-order mark and blanks, a
// value's first character. Blanks alone do not decide.
bool CouldBeJson(const std::uint8_t* bytes, std::size_t n)
{
    std::size_t i = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    return i == n || std::string_view("{[\"-0123456789tfn").find(static_cast<char>(bytes[i])) != std::string_view::npos;
}

} // namespace

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error)
{
    if (error = NoFileText(path, kJsonFile); !error.empty())
        return false;
    // What cannot begin JSON is refused from its first bytes, before a file of a gigabyte is read.
    plat::BinaryReader head;
    if (head.OpenFileLazily(path, kJsonFile.maxBytes)) {
        const std::size_t n = std::min<std::size_t>(head.Size(), 4096);
        if (const std::uint8_t* bytes = head.At(0, n); bytes && !CouldBeJson(bytes, n)) {
            error = path + " is not JSON";
            return false;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes, kJsonFile.maxBytes)) {
        error = "cannot read " + path + ": " + plat::LastFileError();
        return false;
    }
    out = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (out.is_discarded()) {
        error = path + " is not JSON";
        return false;
    }
    return true;
}

bool ReadInt(const nlohmann::json& value, int& out)
{
    if (!value.is_number_integer())
        return false;
    const long long v = value.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(const nlohmann::json& value, float& out)
{
    if (!value.is_number() || !plat::FitsFloat(value.get<double>()))
        return false;
    out = static_cast<float>(value.get<double>());
    return true;
}

namespace {

// The text with every byte that is not part of valid UTF-8 as \xNN, and with controls set every
// control character as JSON writes it in a string (\n, \t, \u001b ...).
std::string Escaped(std::string_view text, bool controls)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t cp = plat::NextCodePoint(text, pos);
        // A malformed sequence gives U+FFFD and advances one byte; a real U+FFFD takes three.
        if (cp == 0xFFFD && pos == at + 1) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[at]));
            out += hex;
        } else if (controls && plat::IsControlCharacter(cp)) {
            switch (cp) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(cp));
                out += hex;
            }
            }
        } else {
            out.append(text.substr(at, pos - at));
        }
    }
    return out;
}

} // namespace

std::string EscapeInvalidUtf8(std::string_view text)
{
    return Escaped(text, false);
}

std::string Printable(std::string_view text)
{
    return Escaped(text, true);
}

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return Printable(text);
}

namespace {

// The value with every string and key made valid UTF-8 (see EscapeInvalidUtf8).
template <typename Json>
Json ValidUtf8(const Json& value)
{
    if (value.is_string()) {
        const auto& text = value.template get_ref<const std::string&>();
        return plat::IsValidUtf8(text) ? value : Json(EscapeInvalidUtf8(text));
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(ValidUtf8(item));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[plat::IsValidUtf8(it.key()) ? it.key() : EscapeInvalidUtf8(it.key())] = ValidUtf8(it.value());
        return out;
    }
    return value;
}

template <typename Json>
void PrintJson(const Json& value)
{
    Json shown = ValidUtf8(value);
    if (shown.is_object()) {
        if (!g_shown.cursors.empty()) {
            Json cursors = Json::array();
            for (const int cursor : g_shown.cursors)
                cursors.push_back(CursorName(cursor));
            shown["cursors"] = cursors;
        }
        if (const std::vector<std::string> status = g_shown.Status(); !status.empty())
            shown["status"] = ValidUtf8(Json(status));
        if (g_shown.StatusLeftOut() > 0)
            shown["statusLeftOut"] = g_shown.StatusLeftOut();
        g_shown = {};
        if (StopSignal() != 0)
            shown["signal"] = SignalName(StopSignal());
    }
    const std::string text = shown.dump(2) + '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

std::string CursorName(int cursor)
{
    switch (cursor) {
    case plat::kCursorNone:
        return "none";
    case plat::kCursorArrow:
        return "normal";
    case plat::kCursorWait:
        return "wait";
    case plat::kCursorCross:
        return "cross";
    case plat::kCursorUpArrow:
        return "uparrow";
    case plat::kCursorSizeNS:
        return "sizens";
    case plat::kCursorSizeWE:
        return "sizewe";
    case plat::kCursorRotate:
        return "rotate";
    default:
        if (cursor >= plat::kCursorElementFirst && cursor <= plat::kCursorElementLast)
            return "element" + std::to_string(cursor);
        return std::to_string(cursor);
    }
}

void Print(const nlohmann::json& value)
{
    PrintJson(value);
}

void PrintOrdered(const nlohmann::ordered_json& value)
{
    PrintJson(value);
}

} // namespace ecctl
