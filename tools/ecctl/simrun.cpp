// ecctl sim cv and ecctl sim doc: the voltammetric simulation without a window. "sim cv" runs the
// simulation engine on settings from JSON or a simulation file, after the checks CV Simulate
// makes; "sim doc" runs Sim > CV Simulate on a document and the simulation in its view's paint.
#include "commands.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "params.h"
#include "platform/DiscardingDC.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "rundoc.h"
#include "sim/cv/CCvSimEngine.h"
#include "simjson.h"
#include "technique/modeltechniques.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace ecctl {

namespace {

// The largest |i| of points [from, to) whose sign is `sign` (0: either).
nlohmann::json PeakOf(const CCvSimEngine& e, int from, int to, int sign, float& at)
{
    int best = -1;
    for (int k = from; k < to; ++k) {
        const float i = e.Currents()[k];
        if ((sign > 0 && i <= 0.0f) || (sign < 0 && i >= 0.0f))
            continue;
        if (best < 0 || std::fabs(i) > std::fabs(e.Currents()[best]))
            best = k;
    }
    if (best < 0)
        return nullptr;
    at = e.Potentials()[best];
    return { { "index", best }, { "E", Float(e.Potentials()[best]) }, { "i", Float(e.Currents()[best]) } };
}

// The index after the last point of the sweep that starts at `from`.
int SweepEnd(const CCvSimEngine& e, int from)
{
    const float* E = e.Potentials();
    if (from + 1 >= e.m_points)
        return e.m_points;
    const bool down = E[from + 1] < E[from];
    for (int k = from + 1; k < e.m_points; ++k) {
        if ((E[k] < E[k - 1]) != down)
            return k;
    }
    return e.m_points;
}

nlohmann::json EngineJson(const CCvSimEngine& e)
{
    nlohmann::json out = {
        { "m_points", e.m_points },     { "m_step", Float(e.m_step) },           { "m_segments", Float(e.m_segments) },
        { "m_reversed", e.m_reversed }, { "m_fullScale", Float(e.m_fullScale) },
    };
    const int end1 = SweepEnd(e, 0);
    float e1 = 0.0f;
    float e2 = 0.0f;
    out["forward"] = PeakOf(e, 0, end1, 0, e1);
    // The reverse peak has the other sign than the forward one (a current that is no number
    // prints as null and gives no sign).
    const int sign = out["forward"].is_null() || !out["forward"]["i"].is_number()
        ? 0
        : (out["forward"]["i"].get<double>() > 0.0 ? -1 : 1);
    out["reverse"] = end1 < e.m_points ? PeakOf(e, end1, SweepEnd(e, end1), sign, e2) : nlohmann::json(nullptr);
    out["separation"] =
        out["forward"].is_null() || out["reverse"].is_null() ? nlohmann::json(nullptr) : Float(std::fabs(e2 - e1));
    return out;
}

bool WriteCsv(const CCvSimEngine& e, const std::string& path)
{
    std::string text;
    for (int k = 0; k < e.m_points; ++k)
        text += plat::FormatPlain("%.9g,%.9g\n", e.Potentials()[k], e.Currents()[k]);
    return plat::WriteFileAtomic(path, text.data(), text.size());
}

// Point counts given on the command line as whole numbers.
bool ReadCountArg(const Args& args, std::size_t& i, int lo, int hi, int& value)
{
    return i + 1 < args.size() && ReadInteger(args[++i], lo, hi, value);
}

} // namespace

int RunSimCv(const Args& args)
{
    std::string path;
    std::string csv;
    int dimensionless = 0;
    int length = 0;
    int stopAt = -1;
    int reverseAt = -1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--dimensionless") {
            dimensionless = 1;
        } else if (a == "--datalength") {
            if (!ReadCountArg(args, i, 1000, 16777216, length))
                return Fail("--datalength needs a point count 1000..16777216");
        } else if (a == "--out") {
            if (i + 1 >= args.size())
                return Fail("--out needs a file");
            csv = args[++i];
        } else if (a == "--stop-at") {
            if (!ReadCountArg(args, i, 0, 16777216, stopAt))
                return Fail("--stop-at needs a point count");
        } else if (a == "--reverse-at") {
            if (!ReadCountArg(args, i, 0, 16777216, reverseAt))
                return Fail("--reverse-at needs a point count");
        } else if (path.empty() && a.rfind("--", 0) != 0) {
            path = a;
        } else {
            return Fail("unexpected argument '" + a + "'");
        }
    }
    if (path.empty())
        return FailUsage("sim");
    if (const int refused = RefuseOutputOverInput(csv, { path }))
        return refused;
    // The program's settings as a document reads them, as CV Simulate of a document takes them:
    // its Current Polarity and axes, its data length unless --datalength gives one, and its
    // simulation settings, which the file's (all of a .sim file's, those a MECH.json names)
    // replace, as sim doc's dialog takes them.
    const std::unique_ptr<CEcDoc> settings(CEcDoc::CreateWithoutPort());
    if (!settings)
        return Fail("the document could not be created: not enough memory for data");
    CSimDlg dlg;
    settings->FillSimulationDialog(dlg);
    std::string error;
    if (!LoadSimSettings(path, {}, dlg, error))
        return Fail(error);
    if (dimensionless)
        dlg.m_dimensionlessCurrent = 1;

    // The checks of CV Simulate: a mechanism they refuse is bad input.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    dlg.m_workingMechanism = dlg.m_mechanism;
    const bool valid = dlg.ParseMechanism() && dlg.CheckKinetics() && dlg.SolveEquilibrium();
    if (!valid) {
        plat::SetUi(nullptr);
        return Fail(ui.Boxes().empty() ? std::string("the equilibrium at Init E cannot be solved")
                                       : OneLine(ui.Boxes().front().text));
    }

    auto engine = std::make_unique<CCvSimEngine>(length ? length : settings->GetDataLength());
    engine->TakeSettings(dlg);
    engine->TakeGraphSettings();
    ClearRunControlFlags();
    int reversed = 0;
    plat::SetPumpHook([&] {
        if (stopAt >= 0 && engine->m_points >= stopAt)
            g_iStopRun = 1;
        if (reverseAt >= 0 && !reversed && engine->m_points >= reverseAt) {
            g_iReverseScan = 1;
            reversed = 1;
        }
    });
    plat::DiscardingDC dc(640, 480);
    const int ok = engine->Run(dc);
    plat::SetPumpHook({});
    ClearRunControlFlags();
    plat::SetUi(nullptr);

    nlohmann::json out = EngineJson(*engine);
    out["boxes"] = BoxesJson(ui);
    if (ok && !csv.empty()) {
        if (!WriteCsv(*engine, csv))
            return Fail("cannot " + plat::LastFileError());
        out["written"] = csv;
    }
    Print(out);
    if (!ok)
        SayFailed("the simulation did not run", ui);
    return ok ? 0 : 1;
}

namespace {

// The ecrender program beside ecctl draws the data file's view into png, reading the file under
// the instrument model given; false when it did not.
bool RenderPng(const std::string& bin, const std::string& png, int model)
{
    const std::string modelText = std::to_string(model);
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return false;
    const std::string tool = (self.parent_path() / "ecrender").string();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The picture's own messages stay off the JSON on stdout.
        (void)::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execl(tool.c_str(),
                tool.c_str(),
                "render",
                bin.c_str(),
                png.c_str(),
                "--model",
                modelText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string SaveAndDraw(CEcDoc& doc, const std::string& out, const std::string& png, nlohmann::json& result)
{
    std::string bin = out;
    if (bin.empty() && !png.empty())
        bin = (std::filesystem::temp_directory_path() / ("ecctl-doc-" + std::to_string(::getpid()) + ".bin")).string();
    if (!bin.empty()) {
        doc.m_iSaveMode = 1;
        doc.m_strAutoSavePath = bin;
        if (!doc.SaveDataFile())
            return "cannot " + plat::LastFileError();
        if (!out.empty())
            result["written"] = out;
    }
    if (!png.empty()) {
        // Drawn under the model of the command when that reads the file's technique (an approach
        // curve's is read by the scanning-probe models only).
        const int technique = doc.m_data.m_iTechnique;
        const int model = modeltech::ReadsTechnique(ReadingModel(), technique)
            ? ReadingModel()
            : modeltech::ModelReadingTechnique(technique);
        const bool drawn = RenderPng(bin, png, model);
        if (out.empty()) {
            std::error_code ec;
            std::filesystem::remove(bin, ec);
        }
        if (!drawn)
            return "cannot draw " + png;
        result["png"] = png;
    }
    return {};
}

int PrintSaved(const std::string& failed, nlohmann::json& result)
{
    if (failed.empty()) {
        Print(result);
        return 0;
    }
    // SaveAndDraw's message starts with "cannot ", as SayNotWritten's line does.
    SayNotWritten(failed.rfind("cannot ", 0) == 0 ? failed.substr(7) : failed);
    result["written"] = nullptr;
    result["error"] = OneLine(failed);
    Print(result);
    return 1;
}

int RunSimDoc(const Args& args)
{
    std::string file;
    std::string mech;
    std::string out;
    std::string png;
    bool techGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--tech" && hasValue) {
            techGiven = true;
            ++i;
        } else if (a == "--mech" && hasValue) {
            mech = args[++i];
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--png" && hasValue) {
            png = args[++i];
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return Fail("unexpected argument '" + a + "'");
        }
    }
    if (file.empty() == !techGiven || (!mech.empty() && !techGiven))
        return FailUsage("sim");
    for (const std::string* output : { &out, &png })
        if (const int refused = RefuseOutputOverInput(*output, { file, mech }))
            return refused;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc;
    std::string error;
    if (!file.empty()) {
        doc = OpenDocument(file, ui, error);
    } else {
        CTechInfo info;
        if (!FindTechnique(args, info)) {
            plat::SetUi(nullptr);
            return Fail("--tech needs a technique keyword (cv, lsv ...)");
        }
        doc.reset(CEcDoc::CreateObject());
        if (doc)
            engine::SetDocumentTechnique(*doc, info.m_iTechnique, info.m_iPolarographic, info.m_iStripping);
        else
            error = "the document could not be created: not enough memory for data";
    }
    if (!doc) {
        plat::SetUi(nullptr);
        return Fail(error);
    }

    // The mechanism and settings go in through the Digital Simulation dialog, as OK takes them
    // (a simulation file as its Read takes one).
    plat::DiscardingDC dc(640, 480);
    if (!mech.empty()) {
        ui.OnDialog([&](plat::Dialog& dialog) {
            auto* sim = dynamic_cast<CSimDlg*>(&dialog);
            return sim && LoadSimSettings(mech, {}, *sim, error) ? plat::kIdOk : plat::kIdCancel;
        });
        doc->EditSimulationParameters(dc);
        ui.OnDialog({});
        if (!error.empty()) {
            plat::SetUi(nullptr);
            return Fail(error);
        }
    }
    const nlohmann::json opened = TakeOpeningBoxes(ui);

    // Values a data file brought that their dialogs refuse: CV Simulate shows the box and runs
    // nothing; the tool says it in one line and writes nothing.
    const int technique = doc->m_setup.m_iTechnique;
    if (!tech::IsProbeCurve(technique) && technique != tech::IMP) {
        CSimDlg settings;
        doc->FillSimulationDialog(settings);
        if (!CheckSimValues(settings, simbounds::Use::Simulation, {}, error)) {
            plat::SetUi(nullptr);
            return Fail(file.empty() ? error : file + ": " + error);
        }
    }

    doc->OnCvSimulate();
    const int requested = doc->m_iCvSimPending;
    int simulated = 0;
    if (requested) {
        doc->m_iCvSimStarted = 1;
        simulated = doc->RunCvSimulation(dc);
    }
    nlohmann::json result = {
        { "requested", requested },
        { "boxes", BoxesJson(opened, ui) },
        { "m_iSourceSimulation", doc->m_data.m_iSourceSimulation },
        { "present", DocumentJson(*doc) },
    };
    // A simulation that did not run writes nothing: one its checks refused (their boxes shown),
    // one the engine refused, and data CV Simulate makes nothing of. The approach curve of probe
    // curve data is made at once, without the engine, and becomes the present data as a run's
    // result does.
    const bool made = requested ? simulated != 0 : doc->m_strTitle == "Sim Unsaved";
    if (!made) {
        plat::SetUi(nullptr);
        result["written"] = nullptr;
        Print(result);
        if (!requested && ui.Boxes().empty() && technique == tech::IMP)
            SayFailed("the simulation did not run: CV Simulate does not simulate A.C. impedance data", ui);
        else if (!requested && ui.Boxes().empty() && tech::IsProbeCurve(technique))
            SayFailed("the simulation did not run: the approach curve's parameters were not given (ecctl pac "
                      "computes the curve)",
                      ui);
        else
            SayFailed("the simulation did not run", ui);
        return 1;
    }
    const std::string failed = SaveAndDraw(*doc, out, png, result);
    plat::SetUi(nullptr);
    return PrintSaved(failed, result);
}

} // namespace ecctl
