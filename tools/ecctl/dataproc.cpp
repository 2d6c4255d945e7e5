// ecctl dataproc: one DataProc command applied to a data file's document as the application
// applies it: its dialog answered with the given settings (each set as a user sets its control)
// and OK, its file chooser with the given files. Prints the boxes shown, the title, the
// processing-history flags and the display window, and saves the present data to OUT.
#include "commands.h"
#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/Dialog.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

const std::map<std::string, void (CEcDoc::*)()> kDataProcCommands = {
    { "average", &CEcDoc::OnSignalAveraging },
    { "background", &CEcDoc::OnBackgroundSubtraction },
    { "baseline", &CEcDoc::OnBaselineFitting },
    { "deriv", &CEcDoc::OnDerivatives },
    { "integrate", &CEcDoc::OnIntegration },
    { "interp", &CEcDoc::OnInterpolation },
    { "linbase", &CEcDoc::OnLinearBaseline },
    { "mathop", &CEcDoc::OnMathOperation },
    { "modify", &CEcDoc::OnDataPointModifying },
    { "remove", &CEcDoc::OnDataPointRemoving },
    { "semi", &CEcDoc::OnSemiinteg },
    { "smooth", &CEcDoc::OnSmooth },
    { "spectrum", &CEcDoc::OnFourierSpectrum },
};

// The processing-history flags of a block in storage order.
nlohmann::json HistoryJson(const CParamBlock& b)
{
    const std::pair<const char*, int> flags[] = {
        { "m_iProcSmooth", b.m_iProcSmooth },         { "m_iProcDeriv1", b.m_iProcDeriv1 },
        { "m_iProcDeriv2", b.m_iProcDeriv2 },         { "m_iProcDeriv3", b.m_iProcDeriv3 },
        { "m_iProcDeriv4", b.m_iProcDeriv4 },         { "m_iProcDeriv5", b.m_iProcDeriv5 },
        { "m_iProcIntegral", b.m_iProcIntegral },     { "m_iProcSemiInteg", b.m_iProcSemiInteg },
        { "m_iProcSemiDeriv", b.m_iProcSemiDeriv },   { "m_iProcInterp", b.m_iProcInterp },
        { "m_iProcBaseline", b.m_iProcBaseline },     { "m_iProcRemoving", b.m_iProcRemoving },
        { "m_iProcModifying", b.m_iProcModifying },   { "m_iProcBkgndSub", b.m_iProcBkgndSub },
        { "m_iProcSignalAvrg", b.m_iProcSignalAvrg }, { "m_iProcFourier", b.m_iProcFourier },
        { "m_iProcXMath", b.m_iProcXMath },           { "m_iProcYMath", b.m_iProcYMath },
    };
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : flags)
        out[name] = value;
    return out;
}

// One Name=Value as the user sets the control: an edit typed, a box checked (1) or cleared (0), a
// radio button or a button clicked (1), a list's entry picked.
bool ApplySetting(plat::DialogDriver& driver, const std::string& name, const std::string& value, std::string& error)
{
    const int index = driver.Resolve(name);
    if (index < 0) {
        error = driver.Error();
        return false;
    }
    const plat::Control& c = driver.GetDialog().Controls()[static_cast<std::size_t>(index)];
    bool done = false;
    switch (c.kind) {
    case plat::ControlKind::Edit:
        done = driver.Set(name, value);
        break;
    case plat::ControlKind::Check:
        done = value == "0" ? driver.Uncheck(name) : driver.Check(name);
        break;
    case plat::ControlKind::Radio:
    case plat::ControlKind::Button:
        done = value == "0" || driver.Click(name);
        break;
    case plat::ControlKind::Combo:
    case plat::ControlKind::List:
        done = driver.Select(name, value);
        break;
    default:
        error = "'" + name + "' cannot be set";
        return false;
    }
    if (!done)
        error = driver.Error();
    return done;
}

} // namespace

int ecctl::RunDataProc(const Args& args)
{
    if (args.size() < 2)
        return ecctl::FailUsage("dataproc");
    const std::string& path = args[0];
    const auto command = kDataProcCommands.find(args[1]);
    if (command == kDataProcCommands.end())
        return ecctl::Fail("dataproc: unknown command '" + args[1] + "'");
    std::string settings;
    std::string files;
    std::string out;
    bool override = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--override") {
            override = true;
        } else if (a == "--set" || a == "--files") {
            if (i + 1 >= args.size())
                return ecctl::Fail("dataproc: '" + a + "' needs a value");
            (a == "--set" ? settings : files) = args[++i];
        } else if (a.starts_with("--") || !out.empty()) {
            return ecctl::Fail("dataproc: unexpected argument '" + a + "'");
        } else {
            out = a;
        }
    }
    // Baseline Fitting's dialog has no Override box: what it saves over the data is its "Save to
    // Override Original Data" choice.
    if (override && args[1] == "baseline")
        return ecctl::Fail("dataproc baseline: the \"Baseline Fitting & Subtraction\" dialog has no Override box; "
                           "what it saves over the data is its \"Save to Override Original Data\" choice: "
                           "--set Difference=1 or --set Baseline=1");
    const bool choosesFiles = args[1] == "average" || args[1] == "background";
    if (choosesFiles && files.empty())
        return ecctl::Fail("dataproc " + args[1] + " needs --files 'A.bin|B.bin'");
    if (!choosesFiles && !files.empty())
        return ecctl::Fail("--files goes with average and background");
    // The document reads the first file chosen (Background Subtraction) or the files of the list
    // that the chooser's paths make (Signal Averaging); none of them may be the output.
    std::vector<std::string> chosen;
    for (std::size_t start = 0; start <= files.size();) {
        const std::size_t bar = std::min(files.find('|', start), files.size());
        if (bar > start)
            chosen.push_back(files.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::string> inputs = chosen;
    for (const std::string& read : ecctl::ListedFiles(filelists::JoinFileList(chosen), static_cast<int>(chosen.size())))
        inputs.push_back(read);
    inputs.push_back(path);
    if (const int refused = ecctl::RefuseOutputOverInput(out, inputs))
        return refused;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(path, ui, error);
    if (!doc) {
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    const nlohmann::json opened = ecctl::TakeOpeningBoxes(ui);

    if (choosesFiles) {
        // The chooser hands over whole paths.
        plat::FileDialogResult answer;
        answer.ok = true;
        for (const std::string& file : chosen) {
            if (const int refused = ecctl::RefuseNoFile(file, CExpData::kDataFile))
                return refused;
            answer.paths.push_back(ecctl::ChosenPath(file));
        }
        answer.checked = override;
        ui.AnswerFile(answer);
    }
    std::string settingError;
    int result = -1;
    ui.OnDialog([&](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        const bool read =
            ecctl::ForEachSetting(settings, settingError, [&](const std::string& name, const std::string& value) {
                return ApplySetting(driver, name, value, settingError);
            });
        if (read && override && !driver.Check(172))
            settingError = driver.Error();
        if (!settingError.empty())
            return result = driver.Cancel();
        // A refused entry keeps the dialog open (its message is among the boxes): cancelled.
        if (driver.IsOpen() && driver.Ok() == 0)
            return result = driver.Cancel();
        return result = driver.Result();
    });
    ((*doc).*(command->second))();
    if (!settingError.empty()) {
        plat::SetUi(nullptr);
        return ecctl::Fail("dataproc: " + settingError);
    }

    nlohmann::json report = nlohmann::json::object();
    if (result >= 0)
        report["dialog"] = result == plat::kIdOk ? "ok" : "cancel";
    report["boxes"] = ecctl::BoxesJson(opened, ui);
    report["title"] = doc->m_strTitle;
    report["history"] = { { "setup", HistoryJson(doc->m_setup) }, { "data", HistoryJson(doc->m_data) } };
    report["m_setup.m_iPointCount"] = doc->m_setup.m_iPointCount;
    const nlohmann::json shown = ecctl::DocumentJson(*doc);
    for (const char* key : { "m_iPointCount", "m_iWindowFirst", "m_iWindowLast", "display" })
        report[std::string("m_data.") + key] = shown[key];
    report["modes"] = { { "m_iBaselineMode", doc->m_iBaselineMode }, { "m_iModifyMode", doc->m_iModifyMode } };
    report["m_iDataProcNoResult"] = doc->m_iDataProcNoResult;
    if (choosesFiles)
        report["m_iOtherFilesFailed"] = doc->m_iOtherFilesFailed;
    // A dialog that refused a value was cancelled: nothing was processed, and nothing is saved as
    // if it had been. That is bad input, as a value Setup > Parameters refuses.
    const bool refused = result == plat::kIdCancel;
    // A command that ended without its result, its box saying why, failed: the data are not
    // saved as if processed. So did one with a chosen file that could not be read or used.
    const bool otherFileFailed = choosesFiles && doc->m_iOtherFilesFailed != 0;
    const bool failed = doc->m_iDataProcNoResult != 0 || otherFileFailed;
    bool saved = true;
    if ((refused || failed) && !out.empty()) {
        report["saved"] = nullptr;
    } else if (!out.empty()) {
        doc->m_iSaveMode = 1;
        doc->m_strAutoSavePath = out;
        saved = doc->SaveDataFile() != 0;
        // A data file that would not reopen with the x values of data from a text file was not
        // written: the box that asked said why, unless answered Yes.
        if (!doc->m_strXRefused.empty()) {
            plat::SetUi(nullptr);
            return ecctl::Fail(doc->m_strXRefused);
        }
        report["saved"] = saved ? nlohmann::json(out) : nlohmann::json();
        if (!saved)
            ecctl::SayNotWritten(plat::LastFileError());
    }
    plat::SetUi(nullptr);
    ecctl::Print(report);
    if (refused) {
        ecctl::SayFailed("dataproc: the dialog refused a value", ui);
        return 2;
    }
    if (failed) {
        const std::string file = "'" + doc->m_strCurrentFile + "'";
        const std::string what = !otherFileFailed ? std::string("the data were not processed")
            : args[1] == "background"             ? file + " was not subtracted"
            : doc->m_iOtherFilesFailed == 1       ? file + " was not averaged"
                                                  : std::string("no file was averaged");
        ecctl::SayFailed("dataproc " + args[1] + ": " + what, ui);
        return 1;
    }
    return saved ? 0 : 1;
}
