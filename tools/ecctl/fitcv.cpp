// ecctl fit cv and fit cv-prepare: the CV fit without a window. The data (a data file's present
// voltammogram, or "E,i" lines with the sweep of the mechanism's settings) and the mechanism go
// into a fitting workspace as the CV Fitting command fills it; the parameter step is answered
// with the options; the search runs to its end or to --stop-after. cv-prepare stops after the
// preparation and the initial guess.
#include "commands.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DiscardingDC.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimDlg.h"
#include "simjson.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The options of both cv commands, filled by ReadCvOptions. The window and tolerance flags tell a
// given value from a default, because 0 V is a valid end and 0 a valid tolerance. OptionDisplay
// applies everything but the file names and the stop time, which RunFitCv uses itself.
struct CvOptions
{
    std::string data;
    std::string mech;
    std::vector<std::string> free; ///< empty: every constant as the step offers it
    std::vector<std::string> fix;
    bool window = false;
    float low = 0.0f;
    float high = 0.0f;
    bool tolerance = false;
    float tol = 1e-7f;
    int skip = 0; ///< 0: the step's selection
    int stopAfterMs = -1;
};

// Empty items are dropped, so "k1,,cdl," gives k1 and cdl. Spaces are kept: "k1, cdl" gives "
// cdl", which SetFix does not know.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

// Returns an empty text when the options are good, else what is wrong. The scan starts at 1
// because args[0] is the command's own name.
std::string ReadCvOptions(const std::vector<std::string>& args, CvOptions& opt, bool prepareOnly)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (!opt.data.empty())
                return "unexpected argument '" + a + "'";
            opt.data = a;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& value = args[++i];
        if (a == "--mech") {
            opt.mech = value;
        } else if (prepareOnly) {
            // This branch has to stay after --mech and before the others: it refuses every
            // remaining option for cv-prepare, which never reaches the parameter step or the
            // search.
            return "unexpected argument '" + a + "'";
        } else if (a == "--free" || a == "--fix") {
            (a == "--free" ? opt.free : opt.fix) = SplitList(value);
        } else if (a == "--window") {
            // Empty parts are already gone, so ",0.5" yields one end and is refused.
            const std::vector<std::string> ends = SplitList(value);
            if (ends.size() != 2 || !ecctl::ReadNumber(ends[0], opt.low) || !ecctl::ReadNumber(ends[1], opt.high))
                return "--window needs LOW,HIGH in volts";
            opt.window = true;
        } else if (a == "--tolerance") {
            // Zero is accepted here; the negated comparison still refuses a NaN.
            if (!ecctl::ReadNumber(value, opt.tol) || !(opt.tol >= 0.0f))
                return "--tolerance needs a number of 0 or more";
            opt.tolerance = true;
        } else if (a == "--skip") {
            if (!ecctl::ReadInteger(value, 1, 4, opt.skip))
                return "--skip needs 1..4";
        } else if (a == "--stop-after") {
            if (!ecctl::ReadInteger(value, 0, 86400000, opt.stopAfterMs))
                return "--stop-after needs milliseconds";
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (opt.data.empty() || opt.mech.empty())
        return "a data file and --mech MECH.json are needed";
    return {};
}

// A constant's name: k<i>, e0<i> (or kb<i>), alpha<i>, cdl. Sets the Fix box it names.
bool SetFix(CSimCvFit_K& k, const std::string& name, int value)
{
    if (name == "cdl") {
        k.m_fixCapacitance = value;
        return true;
    }
    // Reads what follows the prefix as an equation number from 1 to m_equationCount and uses it
    // directly as the index, since the box arrays are counted from 1. For "alpha2" the prefix is 5
    // characters and the box set is m_fixAlpha[2]. A bare prefix or a number beyond the
    // mechanism's equations returns false and changes nothing.
    const auto number = [&](std::size_t prefix, int* boxes) {
        if (name.size() <= prefix)
            return false;
        int r = 0;
        if (!ecctl::ReadInteger(name.substr(prefix), 1, k.m_equationCount, r))
            return false;
        boxes[r] = value;
        return true;
    };
    if (name.rfind("alpha", 0) == 0)
        return number(5, k.m_fixAlpha);
    // Both names lead to the same array, so e01 and kb1 set the same box. The test must come
    // before the one for "k": otherwise "kb1" would be taken as a rate constant with the number
    // "b1" and refused.
    if (name.rfind("e0", 0) == 0 || name.rfind("kb", 0) == 0)
        return number(2, k.m_fixE0OrKb);
    if (name.rfind("k", 0) == 0)
        return number(1, k.m_fixK);
    return false;
}

// Answers the parameter step with the options.
struct OptionDisplay : CCvFitDisplay
{
    // Has to be set before the fit starts, since EditParameters reads through it without a test.
    const CvOptions* opt = nullptr;
    // Carries the reason out of the step, whose return value is only 1 or 0; RunFitCv reads it
    // once Fit has returned. With several unknown names the last one stays.
    std::string error;
    json offered;
    // Changes the step's values in place. The order matters: the offered values are recorded,
    // --free is applied, then --fix, then the window, tolerance and skip. An unknown name does not
    // stop the rest from being applied, but makes the answer 0.
    int EditParameters(CCvFitter&, CSimCvFit_K& k) override
    {
        // Copied before any option is applied, so the output shows what the step proposed and not
        // what was then chosen.
        offered = { { "m_fitLow", ecctl::Float(k.m_fitLow) },
                    { "m_fitHigh", ecctl::Float(k.m_fitHigh) },
                    { "m_tolerance", ecctl::Float(k.m_tolerance) },
                    { "m_capacitance", ecctl::Float(k.m_capacitance) },
                    { "m_skipChoices", k.m_skipChoices },
                    { "m_skipSelection", k.m_skipSelection } };
        if (!opt->free.empty()) {
            // With --free, everything is fixed first and only the named constants are released.
            // For two equations and --free k1,cdl, the constants k2, e01, e02, alpha1 and alpha2
            // stay fixed. Without --free the boxes keep the state the step offers.
            for (int i = 1; i <= k.m_equationCount; ++i)
                k.m_fixK[i] = k.m_fixE0OrKb[i] = k.m_fixAlpha[i] = 1;
            k.m_fixCapacitance = 1;
            for (const std::string& name : opt->free) {
                if (!SetFix(k, name, 0))
                    error = "--free: unknown constant '" + name + "'";
            }
            // Comes after the loop so that it wins over a cdl named in --free: a dimensionless fit
            // keeps the capacitance fixed.
            if (k.m_dimensionless)
                k.m_fixCapacitance = 1;
        }
        // Applied after --free, so a constant named in both lists ends up fixed.
        for (const std::string& name : opt->fix) {
            if (!SetFix(k, name, 1))
                error = "--fix: unknown constant '" + name + "'";
        }
        if (opt->window) {
            k.m_fitLow = opt->low;
            k.m_fitHigh = opt->high;
        }
        if (opt->tolerance)
            k.m_tolerance = opt->tol;
        // The option counts from 1 and the selection from 0: --skip 1 selects 0 and --skip 4
        // selects 3.
        if (opt->skip > 0)
            k.m_skipSelection = opt->skip - 1;
        return error.empty() ? 1 : 0;
    }
};

// "E,i" lines (blank lines and lines that are not two numbers skipped).
bool ReadCsv(const std::string& path, std::vector<float>& e, std::vector<float>& i, std::string& error)
{
    // A line of at most 128 characters for each point the fit's workspace holds, and 1 MB of
    // header and comment lines.
    constexpr plat::FileKind kCsvFile{ "voltammogram text", CCvFitter::kMaxPoints * 128 + (std::uint64_t(1) << 20) };
    // The file is checked against the kind's size limit before it is opened and read.
    if (error = ecctl::NoFileText(path, kCsvFile); !error.empty())
        return false;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        float x = 0.0f;
        float y = 0.0f;
        std::string a = line.substr(0, comma);
        std::string b = line.substr(comma + 1);
        // getline leaves the carriage return of a CR LF line in place, so "0.1,2e-6\r" is cut back
        // to "2e-6" before the number is read.
        while (!b.empty() && (b.back() == '\r' || b.back() == ' '))
            b.pop_back();
        // A header such as "E,i" is skipped here. Both numbers are read before either is stored,
        // which keeps the two vectors the same length.
        if (!ecctl::ReadNumber(a, x) || !ecctl::ReadNumber(b, y))
            continue;
        e.push_back(x);
        i.push_back(y);
    }
    // Two points are the least that RunFitCv can work with: it takes the increment from e[0] and
    // e[1].
    if (e.size() < 2) {
        error = path + " holds fewer than two E,i lines";
        return false;
    }
    return true;
}

// The fitter's arrays are counted from 1: this reads v[1] to v[n] and passes over v[0], so v must
// hold n + 1 values. With n at 0 the result is an empty array.
json Array(const float* v, int n)
{
    json a = json::array();
    for (int k = 1; k <= n; ++k)
        a.push_back(ecctl::Float(v[k]));
    return a;
}

json Array(const double* v, int n)
{
    json a = json::array();
    for (int k = 1; k <= n; ++k)
        a.push_back(ecctl::Float(v[k]));
    return a;
}

// Gathers what the preparation found, for both commands: cv-prepare prints it at the top level of
// its output, cv under "estimates". It has to be called after the preparation has filled the
// fitter.
json Estimates(const CCvFitter& f)
{
    const int n = f.m_equationCount;
    json peaks = json::array();
    json valleys = json::array();
    // The cap keeps the index at 13 or below, as for the valleys; with a larger count the first 13
    // are listed.
    for (int k = 1; k <= std::min(f.m_peakCount, 13); ++k)
        peaks.push_back(f.m_peaks[k]);
    for (int k = 1; k <= std::min(f.m_valleyCount, 13); ++k)
        valleys.push_back(f.m_valleys[k]);
    return { { "m_capacitanceEstimate", ecctl::Float(f.m_capacitanceEstimate) },
             { "m_peaks", peaks },
             { "m_valleys", valleys },
             { "m_peakSeparation", Array(f.m_peakSeparation, n) },
             { "m_kEstimate", Array(f.m_kEstimate, n) },
             { "m_e0Estimate", Array(f.m_e0Estimate, n) },
             { "m_determinedCount", f.m_determinedCount },
             { "m_flipCurrent", f.m_flipCurrent },
             { "m_settingsFit", f.m_settingsFit },
             { "m_settingsError", ecctl::Float(f.m_settingsError) } };
}

} // namespace

// Needs at least one argument, which RunFit makes sure of before calling. The mechanism is loaded
// and parsed first, then copied to the fitter, then the data is added; from there cv-prepare
// prints its estimates and returns, while cv runs the search with the options answering the
// parameter step.
int ecctl::RunFitCv(const Args& args)
{
    const bool prepareOnly = args[0] == "cv-prepare";
    CvOptions opt;
    if (const std::string why = ReadCvOptions(args, opt, prepareOnly); !why.empty())
        return ecctl::Fail("fit " + args[0] + ": " + why);

    // The mechanism and its settings.
    auto dlg = std::make_unique<CSimDlg>();
    std::string error;
    json mech;
    // The calls are chained so that each runs only if the one before succeeded, and error holds
    // the message of the first that failed.
    if (!ecctl::ReadJsonFile(opt.mech, mech, error) || !ecctl::SimFromJson(mech, *dlg, error)
        || !ecctl::CheckSimValues(*dlg, simbounds::Use::Fit, opt.mech, error))
        return ecctl::Fail(error);
    plat::ScriptedUi& ui = plat::DefaultScriptedUi();
    ui.Reset();
    dlg->m_workingMechanism = dlg->m_mechanism;
    if (!dlg->ParseMechanism())
        return ecctl::Fail(opt.mech + ": " + ecctl::OneLine(ui.Boxes().back().text));

    auto fitter = std::make_unique<CCvFitter>();
    CCvFitter& f = *fitter;
    // Copied only after ParseMechanism has succeeded, so that the system, the counts and the texts
    // belong to the mechanism just read.
    f.m_system = dlg->m_system;
    f.m_equationCount = dlg->m_equationCount;
    f.m_speciesCount = dlg->m_speciesCount;
    std::copy(std::begin(dlg->m_speciesLetters), std::end(dlg->m_speciesLetters), f.m_speciesLetters);
    for (int r = 0; r < CCvFitter::kReactionSlots; ++r)
        std::copy(std::begin(dlg->m_equationText[r]), std::end(dlg->m_equationText[r]), f.m_equationText[r]);
    for (int i = 1; i < CCvFitter::kSpeciesSlots; ++i) {
        const double d = dlg->m_diffusion[i];
        // Limits each diffusion coefficient to 0 to 0.001: 0.01 becomes 0.001, and a negative
        // value or a NaN becomes 0.
        f.m_diffusion[i] = d > 0.0 ? std::min(d, 0.001) : 0.0;
    }
    f.m_temperature = dlg->m_temperature;
    f.m_dimensionless = dlg->m_dimensionlessCurrent;
    for (int r = 1; r < CCvFitter::kReactionSlots; ++r) {
        // The start values and the settings values begin equal, both taken from the mechanism
        // file; the capacitance below is treated the same way.
        f.m_startK[r] = f.m_settingsK[r] = dlg->m_k[r];
        f.m_startE0OrKb[r] = f.m_settingsE0OrKb[r] = dlg->m_e0OrKb[r];
        f.m_startAlpha[r] = f.m_settingsAlpha[r] = dlg->m_alpha[r];
    }
    f.m_startCapacitance = f.m_settingsCapacitance = dlg->m_capacitance;
    f.m_useComputedWindow = 1;

    // The data and its sweep.
    std::vector<float> e;
    std::vector<float> i;
    json opened = json::array(); // the boxes of a data file's opening
    const bool bin = opt.data.size() > 4 && opt.data.compare(opt.data.size() - 4, 4, ".bin") == 0;
    if (bin) {
        // Collects the boxes of the opening alone and is gone at the end of this block, so the UI
        // is set back straight after the opening. The message of a failed TakeCvFitData is then
        // looked up in ui, not here.
        plat::ScriptedUi quiet;
        plat::SetUi(&quiet);
        std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(opt.data, quiet, error);
        plat::SetUi(nullptr);
        if (!doc)
            return ecctl::Fail(error);
        opened = ecctl::BoxesJson(quiet);
        if (doc->m_setup.m_iTechnique != tech::CV)
            return ecctl::Fail(opt.data + " holds no cyclic voltammogram");
        // The points and the sweep as Sim > CV Fitting takes them from the document.
        if (!doc->TakeCvFitData(f))
            return ecctl::Fail(opt.data + ": " + ecctl::OneLine(ui.Boxes().back().text));
    } else {
        if (!ReadCsv(opt.data, e, i, error))
            return ecctl::Fail(error);
        // A text holds only points, so the potentials, scan rate and polarity come from the
        // mechanism's settings. The increment is the size of the first step, rounded to a
        // microvolt to remove float noise: from 0.1 to 0.101 the float difference is about
        // 0.001000002 and becomes 0.001.
        f.m_initE = dlg->m_initE;
        f.m_highE = dlg->m_highE;
        f.m_lowE = dlg->m_lowE;
        f.m_scanRate = dlg->m_scanRate;
        f.m_scanPolarity = dlg->m_scanPolarity;
        // The increment and the segments as the points show them.
        f.m_increment = static_cast<float>(std::round(std::fabs(e[1] - e[0]) * 1e6) / 1e6);
        int turns = 0;
        for (std::size_t k = 2; k < e.size(); ++k) {
            // Two neighbouring steps of opposite sign have a negative product, which marks a turn.
            // The points 0, 0.1, 0.2, 0.1, 0 have one turn and so two segments.
            if ((e[k] - e[k - 1]) * (e[k - 1] - e[k - 2]) < 0.0f)
                ++turns;
        }
        f.m_segments = static_cast<float>(turns + 1);
        f.m_sweepSegments = f.m_segments;
        if (!f.TakeData(e.data(), i.data(), static_cast<int>(e.size())))
            return ecctl::Fail(opt.data + ": " + ecctl::OneLine(ui.Boxes().back().text));
    }

    // New data: the fit window is the whole scan, as Sim > CV Fitting sets it.
    f.m_windowLow = f.m_lowE;
    // The limits come from the document or from the mechanism, so the window is set after both
    // branches. An option --window does not act here: it changes m_fitLow and m_fitHigh in the
    // parameter step.
    f.m_windowHigh = f.m_highE;

    plat::DiscardingDC dc(640, 480);
    if (prepareOnly) {
        // The preparation runs before the search is set up, and the estimates and m_best are read
        // after both. No display is attached on this path.
        f.Prepare();
        f.PrepareSearch(0);
        json out = Estimates(f);
        out["m_pointCount"] = f.m_pointCount;
        out["m_increment"] = ecctl::Float(f.m_increment);
        out["m_windowLow"] = ecctl::Float(f.m_windowLow);
        out["m_windowHigh"] = ecctl::Float(f.m_windowHigh);
        out["skipChoices"] = f.SkipChoices();
        out["m_best"] = Array(f.m_best, f.m_paramCount);
        out["boxes"] = ecctl::BoxesJson(opened, ui);
        ecctl::Print(out);
        return 0;
    }

    OptionDisplay display;
    // The display is connected before Fit is called and, as a local of this function, outlives it.
    display.opt = &opt;
    f.m_display = &display;
    const auto t0 = std::chrono::steady_clock::now();
    if (opt.stopAfterMs >= 0) {
        // The action holds a plain pointer to the fitter. It stays valid because the fitter lives
        // until this function returns and a pending action is cleared as soon as Fit is over.
        CCvFitter* w = &f;
        plat::ScheduleAction(opt.stopAfterMs, [w] { w->m_stopRequested = 1; });
    }
    const int taken = f.Fit(dc);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    plat::ClearScheduledActions();
    if (!display.error.empty())
        return ecctl::Fail("fit cv: " + display.error);

    const int n = f.m_equationCount;
    json freeList = json::array();
    // The free list is counted from 1, like the fitter's other arrays.
    for (int j = 1; j <= f.m_freeParams; ++j)
        freeList.push_back(f.m_freeIndex[j]);
    // If the parameter step was never reached, "offered" is null, the value a json object has
    // before anything is assigned to it.
    json out = { { "taken", taken },
                 { "estimates", Estimates(f) },
                 { "offered", display.offered },
                 { "m_windowLow", ecctl::Float(f.m_windowLow) },
                 { "m_windowHigh", ecctl::Float(f.m_windowHigh) },
                 { "m_tolerance", ecctl::Float(f.m_tolerance) },
                 { "skipChoices", f.SkipChoices() },
                 { "m_skipSelection", CCvFitter::s_lastSkipSelection },
                 { "m_freeIndex", freeList },
                 { "m_fitK", Array(f.m_fitK, n) },
                 { "m_fitE0OrKb", Array(f.m_fitE0OrKb, n) },
                 { "m_fitAlpha", Array(f.m_fitAlpha, n) },
                 { "m_fitCapacitance", ecctl::Float(f.m_fitCapacitance) },
                 { "m_bestError", ecctl::Float(f.m_bestError) },
                 { "m_restartCount", f.m_restartCount },
                 { "iterations", f.m_lastIteration },
                 { "stopped", f.m_stopRequested },
                 { "elapsedMs", ms.count() },
                 { "boxes", ecctl::BoxesJson(opened, ui) } };
    // Printed before the check for finite values, so the JSON is still there to read when the
    // command ends with 1.
    ecctl::Print(out);
    // A fitted curve that is no finite number somewhere is no result.
    if (f.m_notFinite) {
        ecctl::SayFailed("the fit gave no result", ui);
        return 1;
    }
    return 0;
}
