// ecctl dialog --graphics: a Graphics command run on a document opened from a file, its dialog
// driven by a script through the headless driver and the pickers it opens answered by the
// script's pick statements. Prints the outcome, the document fields and settings that changed
// and whether the settings file was written; --save keeps the document in a data file.
#include "dialog.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/SettingsFile.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/runglobals.h"
#include "params.h"
#include "platform/Dialog.h"
#include "platform/RecordingDC.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace {

enum class GraphicsCommand {
    Options,
    AxisX,
    AxisY,
    Text,
    Color,
    Font,
};

std::optional<GraphicsCommand> GraphicsCommandOf(const std::string& name)
{
    if (name == "options")
        return GraphicsCommand::Options;
    if (name == "axis-x")
        return GraphicsCommand::AxisX;
    if (name == "axis-y")
        return GraphicsCommand::AxisY;
    if (name == "text")
        return GraphicsCommand::Text;
    if (name == "color")
        return GraphicsCommand::Color;
    if (name == "font")
        return GraphicsCommand::Font;
    return std::nullopt;
}

// What the Graphics commands may change: the settings the file keeps, the two parameter blocks,
// the document's plot state and inserted texts, and the settings that live for the process only.
nlohmann::json Snapshot(CEcDoc& doc)
{
    nlohmann::json out = nlohmann::json::object();
    const settingsfile::DocValues values{ &doc.m_simSetup, &doc.m_setup, &doc.m_strMechanism };
    settingsfile::ForEachItem(
        values, [&](const settingsfile::Item& item) { out[item.name] = ecctl::SettingsItemJson(item, true); });
    const nlohmann::json setup = ecctl::BlockJson(doc.m_setup, ParamPresence::DataOnly);
    for (const auto& [key, value] : setup.items())
        out["m_setup." + key] = value;
    const nlohmann::json data = ecctl::BlockJson(doc.m_data, ParamPresence::SetupOnly);
    for (const auto& [key, value] : data.items())
        out["m_data." + key] = value;
    const std::pair<const char*, int> ints[] = {
        { "m_iPlotType", doc.m_iPlotType },
        { "m_iPlotType2", doc.m_iPlotType2 },
        { "m_iPlotLayout", doc.m_iPlotLayout },
        { "m_iZoomed", doc.m_iZoomed },
        { "m_iXInvert", doc.m_iXInvert },
        { "m_iYInvert", doc.m_iYInvert },
        { "m_bZInvert", doc.m_bZInvert },
        { "m_iVtkZplotType", doc.m_iVtkZplotType },
        { "m_bVtkProjectionsOnly", doc.m_bVtkProjectionsOnly },
        { "m_iVtkPlotOn", doc.m_iVtkPlotOn },
        { "m_iZplotSourceMade", doc.m_iZplotSourceMade },
        { "m_iImageGridDensity", doc.m_iImageGridDensity },
        { "m_iImageColorBar", doc.m_iImageColorBar },
        { "m_iManualResultsMode", doc.m_iManualResultsMode },
        { "m_iManualResultsShown", doc.m_iManualResultsShown },
        { "m_iPresentDataPlot", doc.m_iPresentDataPlot },
        { "m_iInsTextCount", doc.m_iInsTextCount },
        { "g_iYFreezeRun", g_iYFreezeRun },
        { "g_iCvTimeDisplay", g_iCvTimeDisplay },
        { "g_iApplySegmentsToOverlay", g_iApplySegmentsToOverlay },
        { "g_iShowInsertText", g_iShowInsertText },
    };
    for (const auto& [name, value] : ints)
        out[name] = value;
    out["m_fSunIntensity"] = ecctl::Float(doc.m_fSunIntensity);
    out["m_fOverlayDelay"] = ecctl::Float(doc.m_fOverlayDelay);
    out["m_iCurveInterval"] = doc.m_iCurveInterval;
    nlohmann::json texts = nlohmann::json::array();
    for (int i = 0; i < std::clamp(doc.m_iInsTextCount, 0, CEcDoc::kMaxInsText); ++i)
        texts.push_back({ { "text", doc.m_strInsText[i] },
                          { "x", ecctl::Float(doc.m_fInsTextX[i]) },
                          { "y", ecctl::Float(doc.m_fInsTextY[i]) },
                          { "angle", doc.m_iInsTextAttr[i] },
                          { "plotType", doc.m_iInsTextGroup[i] } });
    out["insertedTexts"] = texts;
    return out;
}

// When the settings files of the document were last written (none: not there).
std::vector<std::optional<std::filesystem::file_time_type>> SettingsFileTimes(const CEcDoc& doc)
{
    std::vector<std::optional<std::filesystem::file_time_type>> times;
    for (const std::string* path : { &doc.m_strCfgPath, &doc.m_strCfgPathAlt }) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(*path, ec);
        times.push_back(ec ? std::nullopt : std::optional(t));
    }
    return times;
}

bool ReadPoint(const std::string& text, int& x, int& y)
{
    const auto comma = text.find(',');
    return comma != std::string::npos && ecctl::ParseInt(text.substr(0, comma), x)
        && ecctl::ParseInt(text.substr(comma + 1), y);
}

} // namespace

int ecctl::DriveGraphicsDialog(const Args& args, DialogPainter painter)
{
    std::optional<GraphicsCommand> command;
    std::string file;
    std::string script;
    std::string png;
    std::string save;
    std::optional<std::pair<int, int>> at;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            return ecctl::Fail("dialog: '" + a + "' needs a value");
        const std::string& v = args[++i];
        if (a == "--graphics") {
            command = GraphicsCommandOf(v);
            if (!command)
                return ecctl::Fail("--graphics needs options, axis-x, axis-y, text, color or font");
        } else if (a == "--file") {
            file = v;
        } else if (a == "--script") {
            script = v;
        } else if (a == "--png") {
            png = v;
        } else if (a == "--save") {
            save = v;
        } else if (a == "--at") {
            int x = 0;
            int y = 0;
            if (!ReadPoint(v, x, y))
                return ecctl::Fail("--at needs a canvas point X,Y");
            at = std::pair(x, y);
        } else {
            return ecctl::Fail("dialog: unexpected argument '" + a + "'");
        }
    }
    if (file.empty())
        return ecctl::Fail("dialog --graphics needs --file FILE.bin");
    if (at && command != GraphicsCommand::Text)
        return ecctl::Fail("--at goes with --graphics text");
    if (command == GraphicsCommand::Text && !at)
        return ecctl::Fail("--graphics text needs --at X,Y");
    if (!png.empty() && !painter)
        return ecctl::Fail("--png draws through the Qt front end: ecrender dialog ... --png " + png);
    // --save keeps the document it read, as File > Save over its own file does.
    if (const int refused = ecctl::RefuseOutputOverInput(png, { file }))
        return refused;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(file, ui, error);
    if (!doc) {
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    if (const int refused = ecctl::RefuseSaveOverCutRead(*doc, save)) {
        plat::SetUi(nullptr);
        return refused;
    }
    const nlohmann::json opened = ecctl::TakeOpeningBoxes(ui);

    // The view's actions map canvas points to data with the ranges of a paint.
    CEcView view;
    if (command == GraphicsCommand::AxisX || command == GraphicsCommand::AxisY || command == GraphicsCommand::Text) {
        view.AttachDocument(doc.get());
        view.SetClientSize(1200, 800);
        plat::RecordingDC dc(1200, 800);
        for (int pass = 0; pass < 3 && !view.m_iGraphDrawn; ++pass)
            view.Draw(dc);
    }

    nlohmann::json out = nlohmann::json::object();
    bool pngFailed = false;
    int result = -1;
    ui.OnDialog([&](plat::Dialog& dialog) {
        result = ecctl::RunScriptedDialog(dialog, script, png, painter, ui, out, pngFailed);
        return result;
    });
    const nlohmann::json before = Snapshot(*doc);
    const auto timesBefore = SettingsFileTimes(*doc);
    // The command's dialog is asked to change the settings: what its OK writes is written.
    CEcDoc::KeepSettingsFile(false);
    switch (*command) {
    case GraphicsCommand::Options:
        doc->OnGraphOptions();
        break;
    case GraphicsCommand::AxisX:
        view.EditAxisOptions(1);
        break;
    case GraphicsCommand::AxisY:
        view.EditAxisOptions(2);
        break;
    case GraphicsCommand::Text:
        view.InsertTextAt(at->first, at->second);
        break;
    case GraphicsCommand::Color:
        doc->OnGraphicsColor();
        break;
    case GraphicsCommand::Font:
        doc->OnGraphicsFont();
        break;
    }
    const nlohmann::json after = Snapshot(*doc);
    const bool written = SettingsFileTimes(*doc) != timesBefore;
    if (pngFailed) {
        plat::SetUi(nullptr);
        return ecctl::kRunFailed; // the painter has said why
    }

    out["result"] = result == plat::kIdOk ? "ok" : result < 0 ? "no dialog" : "cancel";
    // Lists of settings show the entries that changed ("g_fontItem[2]").
    nlohmann::json changed = nlohmann::json::object();
    for (const auto& [key, value] : after.items()) {
        const nlohmann::json& was = before.contains(key) ? before[key] : nlohmann::json();
        if (was == value)
            continue;
        if (was.is_array() && value.is_array() && was.size() == value.size() && key != "insertedTexts") {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (was[i] != value[i])
                    changed[key + "[" + std::to_string(i) + "]"] = { { "from", was[i] }, { "to", value[i] } };
            }
        } else {
            changed[key] = { { "from", was }, { "to", value } };
        }
    }
    out["changed"] = changed;
    out["settingsFileWritten"] = written;
    bool savedAll = true;
    if (!save.empty()) {
        doc->m_iSaveMode = 1;
        doc->m_strAutoSavePath = save;
        const bool saved = doc->SaveDataFile() != 0;
        // A data file that would not reopen with the x values of data from a text file was not
        // written: the box that asked said why, unless answered Yes.
        if (!doc->m_strXRefused.empty()) {
            plat::SetUi(nullptr);
            return ecctl::Fail(doc->m_strXRefused);
        }
        out["saved"] = saved ? nlohmann::json(save) : nlohmann::json();
        if (!saved) {
            ecctl::SayNotWritten(plat::LastFileError());
            savedAll = false;
        }
    }
    out["boxes"] = ecctl::BoxesJson(opened, ui);
    plat::SetUi(nullptr);
    ecctl::Print(out);
    // A --save that wrote nothing is work not done, as for ecctl save.
    return savedAll ? 0 : 1;
}
