// ecctl xy: X-Y plot files. "xy dump FILE.xy" prints a file as the X-Y Plot dialog reads it
// (version, widths of its counts and lengths, points, texts, linear-fit flag); "xy write OUT.xy"
// parses the table on stdin as the dialog parses its editor's text and saves it as the dialog's
// Save does (version 100, its rules for the file's name).
#include "commands.h"
#include "datafile/filelists.h"
#include "datafile/xyfile.h"
#include "ecctl.h"
#include "graph/CXYPlot.h"
#include "platform/Dialog.h"
#include "platform/asciicase.h"
#include "platform/files.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

int DumpXy(const std::string& path)
{
    if (const int refused = ecctl::RefuseNoFile(path, xyfile::kXYFile))
        return refused;
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes, xyfile::kXYFile.maxBytes))
        return ecctl::Fail("'" + path + "' was not opened: " + plat::LastFileError());
    xyfile::XYFile file;
    if (!xyfile::Read(bytes.data(), bytes.size(), file))
        return ecctl::Fail("'" + path + "' was not opened: " + CXYPlot::XYErrorText(CXYPlot::kXYErrNotXYFile));
    ordered_json points = ordered_json::array();
    for (std::size_t i = 0; i < file.x.size(); ++i)
        points.push_back({ ecctl::Float(file.x[i]), ecctl::Float(file.y[i]) });
    static const char* const kNames[xyfile::kTextCount] = { "table", "xTitle", "xUnit", "yTitle",
                                                            "yUnit", "header", "note" };
    ordered_json texts = ordered_json::object();
    for (int k = 0; k < xyfile::kTextCount; ++k)
        texts[kNames[k]] = file.texts[k];
    ecctl::Print(ordered_json{ { "version", file.version },
                               { "countWidth", file.width },
                               { "lengthWidth", file.width },
                               { "count", file.x.size() },
                               { "points", points },
                               { "texts", texts },
                               { "linearFit", file.linearFit } });
    return 0;
}

int WriteTable(std::string path)
{
    // The names the dialog's Save takes: one typed without extension gets ".xy" and never
    // replaces a file; another extension is refused.
    const std::size_t dot = filelists::ExtensionDot(path);
    if (dot == std::string::npos) {
        path += ".xy";
        if (plat::PathTaken(path))
            return ecctl::Fail("'" + path + "': " + CXYPlot::XYErrorText(CXYPlot::kXYErrFileExists));
    } else if (!plat::EqualsAsciiNoCase(path.substr(dot + 1), "xy")) {
        return ecctl::Fail("'" + path + "': " + CXYPlot::XYErrorText(CXYPlot::kXYErrExtension));
    }
    // The table comes on stdin, which may be the file to be written.
    if (const int refused = ecctl::RefuseOutputOverInput(path, { "/dev/stdin" }))
        return refused;
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // The editor holds its lines with CR LF ends; the dialog takes its first 4094 characters.
    std::string table;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\n' && (i == 0 || input[i - 1] != '\r'))
            table += '\r';
        table += input[i];
    }
    // The file keeps its table in the code page: a character it lacks is refused, named, as the
    // dialog's Save refuses it, never stored as "?".
    if (const std::string message = plat::NotInCodePageMessage(table); !message.empty())
        return ecctl::Fail("'" + path + "': " + message);
    table.resize(std::min(table.size(), xyfile::kMaxTableChars));
    xyfile::XYFile file;
    int line = 0;
    std::string lineText;
    std::string reason;
    if (!xyfile::ParseTable(table, file.x, file.y, line, lineText, reason)) {
        // The line is shown without its line end.
        std::erase(lineText, '\r');
        return ecctl::Fail(ecctl::OneLine(CXYPlot::XYErrorText(CXYPlot::kXYErrLine, line, lineText, reason)));
    }
    if (file.x.empty())
        return ecctl::Fail(CXYPlot::XYErrorText(CXYPlot::kXYErrNoData));
    file.texts[xyfile::kTable] = table;
    const std::vector<std::uint8_t> bytes = xyfile::Write(file);
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size()))
        return ecctl::Fail("cannot write '" + path + "': " + plat::LastFileError());
    ecctl::Print(ordered_json{ { "file", path }, { "version", xyfile::kWrittenVersion }, { "count", file.x.size() } });
    return 0;
}

} // namespace

int ecctl::RunXy(const Args& args)
{
    if (args.size() == 2 && args[0] == "dump")
        return DumpXy(args[1]);
    if (args.size() == 2 && args[0] == "write")
        return WriteTable(args[1]);
    return ecctl::FailUsage("xy");
}
