// ecctl overlay: opens a data file as the present data, loads a second data file beside it as
// the overlay (1) or parallel (2) layout loads each of its files, and prints the second file's
// display window with a summary of its display arrays over that window, as it is presented.
#include "commands.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "platform/ui.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Count, ends and extremes of one display array over [first, last).
json Summary(const float* values, int first, int last)
{
    if (first >= last)
        return json{ { "count", 0 } };
    const auto [low, high] = std::minmax_element(values + first, values + last);
    return json{ { "count", last - first },
                 { "first", ecctl::Float(values[first]) },
                 { "last", ecctl::Float(values[last - 1]) },
                 { "min", ecctl::Float(*low) },
                 { "max", ecctl::Float(*high) } };
}

} // namespace

int ecctl::RunOverlay(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    int layout = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--layout") {
            if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2"))
                return ecctl::Fail("--layout needs 1 (overlay) or 2 (parallel)");
            layout = args[++i][0] - '0';
        } else if (args[i].rfind("--", 0) == 0) {
            return ecctl::Fail("overlay: unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return ecctl::FailUsage("overlay");
    if (const int refused = ecctl::RefuseNoFile(files[1], CExpData::kDataFile))
        return refused;

    plat::ScriptedUi& ui = plat::DefaultScriptedUi();
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(files[0], ui, error);
    if (!doc)
        return ecctl::Fail(error);
    if (doc->m_setup.m_iPointCount == 0)
        return ecctl::Fail("'" + files[0] + "' holds no data"
                           + (ui.Boxes().empty() ? std::string() : ": " + ui.Boxes().back().text));

    // The list holds one full path, as the overlay commands keep it.
    std::error_code ec;
    const std::filesystem::path second = std::filesystem::absolute(files[1], ec);
    doc->m_strFileList = ec ? files[1] : second.string();
    doc->m_iFileCount = 1;
    doc->m_iPlotLayout = layout;
    const json opened = ecctl::TakeOpeningBoxes(ui);
    if (!doc->LoadOverlayFile()) {
        const std::string why = ui.Boxes().empty() ? "it cannot be opened" : ui.Boxes().back().text;
        return ecctl::Fail("'" + files[1] + "' was not loaded: " + why);
    }

    const CParamBlock& d = doc->m_data;
    const int first = std::clamp(d.m_iWindowFirst, 0, doc->GetDataLength());
    const int last = std::clamp(d.m_iWindowLast, first, doc->GetDataLength());
    json out = json::object();
    out["m_strCurrentFile"] = doc->m_strCurrentFile;
    out["m_iTechnique"] = d.m_iTechnique;
    out["m_iPlotData"] = d.m_iPlotData;
    out["m_iDataChannel"] = d.m_iDataChannel;
    out["m_iSegmentFrom"] = d.m_iSegmentFrom;
    out["m_iSegmentTo"] = d.m_iSegmentTo;
    out["m_iCurrentDensity"] = d.m_iCurrentDensity;
    out["m_iPointCount"] = d.m_iPointCount;
    out["m_iWindowFirst"] = d.m_iWindowFirst;
    out["m_iWindowLast"] = d.m_iWindowLast;
    out["m_iPlotLayout"] = doc->m_iPlotLayout;
    out["m_pDispX"] = Summary(doc->m_pDispX, first, last);
    out["m_pDispY"] = Summary(doc->m_pDispY, first, last);
    out["present"] = json{ { "m_iTechnique", doc->m_setup.m_iTechnique },
                           { "m_iPointCount", doc->m_setup.m_iPointCount },
                           { "m_iPlotData", doc->m_setup.m_iPlotData } };
    out["boxes"] = ecctl::BoxesJson(opened, ui);
    ecctl::Print(out);
    return 0;
}
