// ecctl cal|sa|rep|td: the analysis definition files and what the analysis dialogs make of them.
// "dump FILE" reads a definition file as the dialog's Read does and prints its fields in file
// order; "fit FILE" opens the calibration or standard-addition dialog with the file's entries,
// presses Calculate and prints what the boxes then show; "run DEF LIST OUT" writes the report of
// a report or time-dependence definition over the data files of a list as Report does; "td
// combine" joins numbered time-based files as Combine does.
#include "commands.h"
#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "dataproc/CCalib.h"
#include "dataproc/CReport.h"
#include "dataproc/CStdadd.h"
#include "dataproc/CTimeDep.h"
#include "ecctl.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <type_traits>

namespace {

// Reads path into the dialog; false after printing the box the dialog showed.
bool ReadInto(CAnalysisDialog& dialog, const std::string& path, plat::ScriptedUi& ui)
{
    if (dialog.ReadDefinitionFile(path))
        return true;
    const std::string text = ui.Boxes().empty() ? "cannot read " + path : ui.Boxes().back().text;
    std::cerr << "ecctl: " << ecctl::OneLine(path + ": " + text) << "\n";
    return false;
}

// A float as ecctl prints it, in an object that keeps its keys in file order.
nlohmann::ordered_json F(double v)
{
    const nlohmann::json j = ecctl::Float(v);
    return j.is_null() ? nlohmann::ordered_json() : nlohmann::ordered_json(j.get<double>());
}

nlohmann::ordered_json Pair(float a, float b)
{
    nlohmann::ordered_json pair = nlohmann::ordered_json::array();
    pair.push_back(F(a));
    pair.push_back(F(b));
    return pair;
}

template <class D>
nlohmann::ordered_json PointFileJson(const D& d)
{
    nlohmann::ordered_json out;
    out["identifier"] = d.m_iFileId;
    out["version"] = d.m_iVersion;
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (int k = 0; k < D::kTable; ++k)
        points.push_back(Pair(d.m_fX[k], d.m_fY[k]));
    out["points"] = points;
    out["m_strXTitle"] = d.m_strXTitle;
    out["m_strXUnit"] = d.m_strXUnit;
    out["m_strYTitle"] = d.m_strYTitle;
    out["m_strYUnit"] = d.m_strYUnit;
    out["m_strHeader"] = d.m_strHeader;
    out["m_strNote"] = d.m_strNote;
    return out;
}

// Calculate pressed on the dialog holding the file's entries; the result boxes as shown.
template <class D>
int Fit(D& dialog,
        const std::string& path,
        plat::ScriptedUi& ui,
        std::initializer_list<std::pair<const char*, int>> shown)
{
    if (!ReadInto(dialog, path, ui))
        return 2;
    dialog.TakePoints();
    plat::DialogDriver driver(dialog);
    driver.Open();
    ui.Reset();
    if (!driver.Click(D::kIdCalculate))
        return ecctl::Fail(driver.Error());
    const auto print = [&](bool unknownShown) {
        nlohmann::ordered_json out;
        for (const auto& [name, id] : shown)
            out[name] = unknownShown || std::string_view(name) != "Unknown" ? nlohmann::ordered_json(driver.Text(id))
                                                                            : nlohmann::ordered_json();
        ecctl::Print(out);
    };
    if (!ui.Boxes().empty()) {
        const std::string said = ecctl::OneLine(ui.Boxes().front().text);
        // A flat calibration line with an unknown's height is fitted all the same, as Plot plots it:
        // the line is printed, and the unknown, which it gives no concentration, is null.
        if constexpr (std::is_same_v<D, CCalib>) {
            if (dialog.m_nPoints >= 3) {
                dialog.FitLine();
                if (dialog.UnknownOffTheLine()) {
                    dialog.UpdateData(false);
                    print(false);
                    std::cerr << "ecctl: cal fit: " << said << "\n";
                    return 1;
                }
            }
        }
        std::cerr << "ecctl: " << said << "\n";
        return 2;
    }
    print(true);
    return 0;
}

int RunPointFile(const ecctl::Args& args, const char* group, bool calibration)
{
    if (args.size() != 2 || (args[0] != "dump" && args[0] != "fit"))
        return ecctl::FailUsage(group);
    if (const int refused = ecctl::RefuseNoFile(args[1], CAnalysisDialog::kDefinitionFile))
        return refused;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string& path = args[1];
    int rc = 0;
    if (calibration) {
        CCalib d;
        if (args[0] == "fit")
            rc = Fit(d,
                     path,
                     ui,
                     { { "Slope", 1159 }, { "Intercept", 1160 }, { "Correlation", 1177 }, { "Unknown", 1171 } });
        else if (!ReadInto(d, path, ui))
            rc = 2;
        else
            ecctl::Print(PointFileJson(d));
    } else {
        CStdadd d;
        if (args[0] == "fit")
            rc = Fit(d, path, ui, { { "Slope", 1159 }, { "Correlation", 1177 }, { "Unknown", 1171 } });
        else if (!ReadInto(d, path, ui))
            rc = 2;
        else
            ecctl::Print(PointFileJson(d));
    }
    plat::SetUi(nullptr);
    return rc;
}

} // namespace

int ecctl::RunCal(const Args& args)
{
    return RunPointFile(args, "cal", true);
}

int ecctl::RunSa(const Args& args)
{
    return RunPointFile(args, "sa", false);
}

namespace {

nlohmann::ordered_json ReportJson(const CReport& d)
{
    nlohmann::ordered_json out;
    out["identifier"] = d.m_iFileId;
    out["version"] = d.m_iVersion;
    out["m_nSpecies"] = d.m_nSpecies;
    out["m_iPeakShape"] = d.m_iPeakShape;
    out["m_iDataType"] = d.m_iDataType;
    out["m_iReportType"] = d.m_iReportType;
    for (const auto& [name, values] : { std::pair{ "m_fSlope", d.m_fSlope },
                                        std::pair{ "m_fIntercept", d.m_fIntercept },
                                        std::pair{ "m_fEpFrom", d.m_fEpFrom },
                                        std::pair{ "m_fEpTo", d.m_fEpTo } }) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int k = 0; k < CReport::kSpecies; ++k)
            list.push_back(F(values[k]));
        out[name] = list;
    }
    out["m_strName"] = { d.m_strName[0], d.m_strName[1], d.m_strName[2], d.m_strName[3] };
    out["m_strReportName"] = d.m_strReportName;
    out["m_strConcUnit"] = d.m_strConcUnit;
    out["m_strHeader"] = d.m_strHeader;
    out["m_strNote"] = d.m_strNote;
    return out;
}

nlohmann::ordered_json TimeDepJson(const CTimeDep& d)
{
    nlohmann::ordered_json out;
    out["identifier"] = d.m_iFileId;
    out["version"] = d.m_iVersion;
    out["m_iPeakShape"] = d.m_iPeakShape;
    out["m_iDataType"] = d.m_iDataType;
    out["m_iReportType"] = d.m_iReportType;
    out["m_fSlope"] = F(d.m_fSlope);
    out["m_fIntercept"] = F(d.m_fIntercept);
    out["m_fEpFrom"] = F(d.m_fEpFrom);
    out["m_fEpTo"] = F(d.m_fEpTo);
    out["m_strReportName"] = d.m_strReportName;
    out["m_strYTitle"] = d.m_strYTitle;
    out["m_strYUnit"] = d.m_strYUnit;
    out["m_strHeader"] = d.m_strHeader;
    out["m_strNote"] = d.m_strNote;
    return out;
}

// The boxes shown, one line each.
nlohmann::ordered_json BoxLines(const plat::ScriptedUi& ui)
{
    nlohmann::ordered_json boxes = nlohmann::ordered_json::array();
    for (const auto& box : ui.Boxes())
        boxes.push_back(box.caption + ": " + ecctl::OneLine(box.text));
    return boxes;
}

// The chosen files the report could not read, each said in its box, named on stderr in one line
// with the last box that said why; 1 when there were any.
int SayUnread(const CReportDialog& d, const char* group, const plat::ScriptedUi& ui)
{
    if (d.m_unreadFiles.empty())
        return 0;
    std::string names;
    for (const std::string& file : d.m_unreadFiles)
        names += (names.empty() ? "'" : ", '") + file + "'";
    ecctl::SayFailed(std::string(group) + " run: the report leaves out " + names + ", which could not be read", ui);
    return 1;
}

// Sets the report's chosen-file list from a list argument.
template <class D>
void TakeList(D& d, const std::string& list)
{
    d.m_strFileList = ecctl::ListFromHere(list);
    d.m_iFileCount = static_cast<int>(ecctl::ListedFiles(list).size());
}

int Combine(const ecctl::Args& args, plat::ScriptedUi& ui)
{
    std::string base;
    std::string out;
    long count = 0;
    bool onePoint = false;
    std::vector<std::string> plain;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--one-point")
            onePoint = true;
        else
            plain.push_back(args[i]);
    }
    if (plain.size() != 3 || !ecctl::ReadNumber(plain[1], count) || count < 3 || count > 8192)
        return ecctl::FailUsage("td");
    base = plain[0];
    out = plain[2];
    std::vector<std::string> inputs;
    for (long k = 1; k <= count; ++k)
        inputs.push_back(filelists::TypedBaseName(base) + std::to_string(k) + ".bin");
    if (const int refused = ecctl::RefuseOutputOverInput(out, inputs))
        return refused;
    const std::string written = filelists::TypedBaseName(base) + ".bin";
    std::error_code ec;
    if (out != written && std::filesystem::exists(written, ec))
        return ecctl::Fail("'" + written + "' exists; Combine would replace it");
    CTimeDep d;
    plat::DialogDriver driver(d);
    driver.Open();
    ui.QueueAnswer(plat::Answer::No); // an existing combined file is kept
    const bool driven = driver.Set(304, base) && driver.Set(1633, std::to_string(count))
        && (onePoint ? driver.Check(1634) : driver.Uncheck(1634));
    if (!driven)
        return ecctl::Fail(driver.Error());
    if (!d.Combine()) {
        std::cerr << "ecctl: " << (ui.Boxes().empty() ? "nothing combined" : ecctl::OneLine(ui.Boxes().back().text))
                  << "\n";
        return 2;
    }
    if (out != written) {
        // The combined file under the base name is the tool's own step: when it cannot become
        // the output, it goes, and the reason names the output asked for.
        std::filesystem::rename(written, out, ec);
        if (ec) {
            std::error_code removed;
            std::filesystem::remove(written, removed);
            return ecctl::Fail("cannot write '" + out + "': " + ec.message());
        }
    }
    // Numbered files that did not open are passed over, as Combine passes them: each is named.
    std::string names;
    for (const std::string& file : d.m_skippedFiles)
        names += (names.empty() ? "'" : ", '") + file + "'";
    if (!names.empty())
        std::cerr << "ecctl: td combine: " << ecctl::OneLine(out) << " leaves out " << ecctl::OneLine(names)
                  << ", which could not be opened\n";
    nlohmann::ordered_json json;
    json["file"] = out;
    json["skipped"] = d.m_skippedFiles;
    json["boxes"] = BoxLines(ui);
    ecctl::Print(json);
    return d.m_skippedFiles.empty() ? 0 : 1;
}

int RunReportGroup(const ecctl::Args& args, const char* group, bool timeDep)
{
    if (args.empty())
        return ecctl::FailUsage(group);
    if (args[0] == "dump" || args[0] == "run") {
        if (args.size() >= 2)
            if (const int refused = ecctl::RefuseNoFile(args[1], CAnalysisDialog::kDefinitionFile))
                return refused;
        // The listed data files are judged before the report reads any of them.
        if (args[0] == "run" && args.size() >= 3)
            for (const std::string& file : ecctl::ListedFiles(args[2]))
                if (const int refused = ecctl::RefuseNoFile(file, CExpData::kDataFile))
                    return refused;
    }
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    int rc = 0;
    const std::string& verb = args[0];
    if (verb == "dump" && args.size() == 2) {
        if (timeDep) {
            CTimeDep d;
            rc = ReadInto(d, args[1], ui) ? 0 : 2;
            if (rc == 0)
                ecctl::Print(TimeDepJson(d));
        } else {
            CReport d;
            rc = ReadInto(d, args[1], ui) ? 0 : 2;
            if (rc == 0)
                ecctl::Print(ReportJson(d));
        }
    } else if (verb == "run" && args.size() == 4) {
        std::vector<std::string> inputs = ecctl::ListedFiles(args[2]);
        inputs.push_back(args[1]);
        if (const int refused = ecctl::RefuseOutputOverInput(args[3], inputs)) {
            plat::SetUi(nullptr);
            return refused;
        }
        nlohmann::ordered_json json;
        if (timeDep) {
            CTimeDep d;
            if (!ReadInto(d, args[1], ui)) {
                rc = 2;
            } else {
                TakeList(d, args[2]);
                d.MakePoints();
                rc = d.MakeReport(args[3], false) ? 0 : 1;
                if (rc != 0)
                    ecctl::SayNotWritten(plat::LastFileError());
                rc = std::max(rc, SayUnread(d, group, ui));
                json["unread"] = d.m_unreadFiles;
                nlohmann::ordered_json points = nlohmann::ordered_json::array();
                for (int i = 0; i < d.m_nPoints; ++i)
                    points.push_back(
                        Pair(d.m_fTime[static_cast<std::size_t>(i)], d.m_fValue[static_cast<std::size_t>(i)]));
                json["points"] = points;
            }
        } else {
            CReport d;
            if (!ReadInto(d, args[1], ui)) {
                rc = 2;
            } else {
                TakeList(d, args[2]);
                rc = d.MakeReport(args[3], false) ? 0 : 1;
                if (rc != 0)
                    ecctl::SayNotWritten(plat::LastFileError());
                rc = std::max(rc, SayUnread(d, group, ui));
                json["unread"] = d.m_unreadFiles;
            }
        }
        if (rc != 2) {
            json["file"] = args[3];
            json["boxes"] = BoxLines(ui);
            ecctl::Print(json);
        }
    } else if (timeDep && verb == "combine") {
        rc = Combine(args, ui);
    } else {
        rc = ecctl::FailUsage(group);
    }
    plat::SetUi(nullptr);
    return rc;
}

} // namespace

int ecctl::RunRep(const Args& args)
{
    return RunReportGroup(args, "rep", false);
}

int ecctl::RunTd(const Args& args)
{
    return RunReportGroup(args, "td", true);
}
