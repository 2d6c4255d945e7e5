// ecctl fit circuit: fits the values of an equivalent circuit to an impedance spectrum as the
// circuit editor's Fitting command does (the spectrum taken in, the fit window from --low and
// --high as the Param dialog sets them, the staged fit) and prints the fitted values, the error
// shown, the stages run and the time taken; Fitting Stop can be pressed at a given time.
#include "circuitjson.h"
#include "commands.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/RecordingDC.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// What one "fit circuit" command line asks for. ReadFitOptions fills it and RunFit reads it: low
// and high count only when range is true, an empty out writes no circuit file, and a stopAfterMs
// of -1 schedules no stop, since 0 is a delay that can be asked for.
struct FitOptions
{
    std::string data;
    std::string circuit;
    std::string out;
    float low = 0.0f;
    float high = 0.0f;
    bool range = false;
    int stopAfterMs = -1;
};

// The options after "fit circuit"; an empty text when they are good, else what is wrong.
std::string ReadFitOptions(const std::vector<std::string>& args, FitOptions& opt)
{
    // Note which of the two ends was given, so that one without the other can be refused after the
    // loop, in whatever order the options came.
    bool low = false;
    bool high = false;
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
        // The value is consumed here, so the loop's own step moves on to the next option.
        const std::string& value = args[++i];
        if (a == "--circuit") {
            opt.circuit = value;
        } else if (a == "--out") {
            opt.out = value;
        } else if (a == "--low" || a == "--high") {
            float& hz = a == "--low" ? opt.low : opt.high;
            // The negated comparison refuses a NaN along with zero and negative numbers.
            if (!ecctl::ReadNumber(value, hz) || !(hz > 0.0f))
                return a + " needs a frequency above 0 Hz";
            (a == "--low" ? low : high) = true;
        } else if (a == "--stop-after") {
            if (!ecctl::ReadInteger(value, 0, 86400000, opt.stopAfterMs))
                return "--stop-after needs milliseconds";
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (opt.data.empty() || opt.circuit.empty())
        return "a spectrum and --circuit C.imp|C.net are needed";
    if (low != high)
        return "--low and --high go together";
    opt.range = low;
    return {};
}

// The spectrum: frequencies, Z' then Z'', and the range its file names (a data file's impedance
// parameters, a text's lowest and highest frequency), with the boxes a data file's opening showed.
struct Spectrum
{
    std::vector<float> freq;
    std::vector<float> z;
    float low = 0.0f;
    float high = 0.0f;
    json opened = json::array();
};

bool ReadSpectrum(const std::string& path, Spectrum& s, std::string& error)
{
    // The length test keeps the start position from wrapping below zero for short names. The match
    // is case-sensitive: a name ending in ".BIN" is read as text.
    const bool bin = path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0;
    if (!bin) {
        if (error = ecctl::NoFileText(path, circuitnet::kSpectrumText); !error.empty())
            return false;
        if (!circuitnet::ReadSpectrumFile(path, s.freq, s.z, error))
            return false;
        // Without points there is no lowest or highest to dereference; the range then stays 0 to
        // 0.
        if (!s.freq.empty()) {
            const auto [lo, hi] = std::minmax_element(s.freq.begin(), s.freq.end());
            s.low = *lo;
            s.high = *hi;
        }
        return true;
    }
    // Takes the boxes of the opening only. It lives in this function, so the UI is set back right
    // after the opening, before any return can leave a pointer to it behind.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(path, ui, error);
    plat::SetUi(nullptr);
    if (!doc)
        return false;
    s.opened = ecctl::BoxesJson(ui);
    if (doc->m_setup.m_iTechnique != tech::IMP) {
        error = path + " holds no A.C. impedance spectrum";
        return false;
    }
    // The spectrum as loaded (the setup side): the display side holds what the view plots.
    const int n = std::clamp(doc->m_setup.m_iPointCount, 0, doc->GetDataLength() / 2);
    // n is at most half of GetDataLength, because the second copy reads 2 * n values, Z' and then
    // Z''. With a length of 100 and a point count of 80, n is 50: 50 frequencies and 100 impedance
    // values.
    s.freq.assign(doc->m_pRawX, doc->m_pRawX + n);
    s.z.assign(doc->m_pRawY, doc->m_pRawY + 2 * n);
    s.low = doc->m_setup.m_fLowFreq;
    s.high = doc->m_setup.m_fHighFreq;
    return true;
}

// Lists the elements from index 3 up to and including m_elementCount; with a count below 3 the
// array is empty.
json ValuesJson(const CCircuitEditor& ed)
{
    json elements = json::array();
    for (int k = 3; k <= ed.m_elementCount; ++k) {
        const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(k)];
        // Bounds the reads of value and fixed to five entries, whatever count the element carries.
        const int count = std::clamp(static_cast<int>(e.paramCount), 0, 5);
        json values = json::array();
        json fixed = json::array();
        for (int j = 0; j < count; ++j) {
            values.push_back(ecctl::Float(e.value[j]));
            fixed.push_back(e.fixed[j]);
        }
        elements.push_back({ { "name", e.NameText() }, { "type", e.type }, { "value", values }, { "fixed", fixed } });
    }
    return elements;
}

} // namespace

// Hands the cv commands on with their arguments unchanged, then runs the circuit fit in a fixed
// order: options, output check, spectrum, circuit, fit, optional file, JSON. Each failure returns
// at once, so the JSON is printed only after a fit that succeeded and, with --out, a file that was
// written.
int ecctl::RunFit(const std::vector<std::string>& args)
{
    if (!args.empty() && (args[0] == "cv" || args[0] == "cv-prepare"))
        return ecctl::RunFitCv(args);
    if (!args.empty() && args[0] == "cv-doc")
        return ecctl::RunFitCvDoc(args);
    if (args.empty() || args[0] != "circuit")
        return ecctl::FailUsage("fit");
    FitOptions opt;
    if (const std::string why = ReadFitOptions(args, opt); !why.empty())
        return ecctl::Fail("fit circuit: " + why);
    // Checked before anything is read or fitted, so a long fit cannot end by writing over its own
    // spectrum or circuit.
    if (const int refused = ecctl::RefuseOutputOverInput(opt.out, { opt.data, opt.circuit }))
        return refused;

    Spectrum spectrum;
    std::string error;
    if (!ReadSpectrum(opt.data, spectrum, error))
        return ecctl::Fail(error);
    auto editor = std::make_unique<CCircuitEditor>();
    if (!ecctl::LoadCircuit(opt.circuit, *editor, error))
        return ecctl::Fail(error);

    // Reset after the loading, so that the last box read on a failure below comes from the fit.
    // The boxes of a data file's opening are kept apart in spectrum.opened.
    plat::ScriptedUi& ui = plat::DefaultScriptedUi();
    ui.Reset();
    if (opt.range) {
        editor->m_rangeSet = 1;
        // The ends may come in either order: --low 1000 --high 10 gives the window 10 to 1000 Hz.
        editor->m_freqLow = std::min(opt.low, opt.high);
        editor->m_freqHigh = std::max(opt.low, opt.high);
    }
    const int n = static_cast<int>(spectrum.freq.size());
    if (!editor->TakeFitData(n, spectrum.freq.data(), spectrum.z.data(), spectrum.low, spectrum.high))
        return ecctl::Fail(opt.data + ": " + ui.Boxes().back().text);
    // Scheduled before PerformFit because that call returns only when the fit is over. The delay
    // therefore also covers the canvas preparation. If the fit ends first, the pending action is
    // cleared after it, so it cannot set the flag later.
    if (opt.stopAfterMs >= 0)
        plat::ScheduleAction(opt.stopAfterMs, [] { g_fitIdle = 1; });

    // The fit takes a device context, so it gets one with no window behind it; the view rectangle
    // is given the same 1200 by 800 size.
    plat::RecordingDC dc(1200, 800);
    editor->m_viewRect = { 0, 0, 1200, 800 };
    editor->PrepareCanvas(dc);
    const int fitted = editor->PerformFit(dc);
    plat::ClearScheduledActions();
    if (!fitted)
        return ecctl::Fail(opt.data + ": " + ui.Boxes().back().text);

    json result = { { "m_model", editor->m_model },
                    { "m_pointCount", editor->m_pointCount },
                    { "m_windowStart", editor->m_windowStart },
                    { "m_windowEnd", editor->m_windowEnd },
                    { "m_fitError", ecctl::Float(editor->m_fitError) },
                    { "stages", editor->m_fitStages },
                    { "m_fitTime", editor->m_fitTime },
                    { "elements", ValuesJson(*editor) } };
    if (!opt.out.empty()) {
        // WriteImpFile is given no path, so the output name has to be in the editor before the
        // call.
        editor->m_filePath = opt.out;
        if (!editor->WriteImpFile())
            return ecctl::Fail(opt.out + ": " + plat::LastFileError());
        result["file"] = opt.out;
    }
    // Joins the boxes of the data file's opening with those shown since the reset.
    result["messages"] = ecctl::BoxesJson(spectrum.opened, ui);
    ecctl::Print(result);
    return 0;
}
