// Rows of the precision table (PrecisionTest.cpp): the sine tables an A.C. voltammetry run and the
// iR test's multi-sine method send to the virtual instrument, the iR test's RC, and the CV fit's
// diffusion coefficient and its bound for taking the settings as fitted.
#include "control/CIRComp2.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/instrumentcalibration.h"
#include "link/instrumentstate.h"
#include "platform/DialogDriver.h"
#include "platform/DiscardingDC.h"
#include "platform/basepath.h"
#include "platform/pump.h"
#include "sim/SimShared.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CCvSimEngine.h"
#include "support/KeepValues.h"
#include "support/VirtualInstrument.h"
#include "technique/PrecisionCases.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

void RemoveSettingsFile()
{
    std::error_code ec;
    std::filesystem::remove(plat::BasePath() + ".cfg", ec);
}

/// The process-wide values a document's run against the virtual instrument reads and changes,
/// set as a run from the program's start finds them and given back afterwards; the settings file
/// a document writes is removed before and after.
class InstrumentRunScope
{
public:
    InstrumentRunScope()
    {
        RemoveSettingsFile();
        plat::ClearScheduledActions();
        for (int* flag : { &g_iStopRun,
                           &g_iPaused,
                           &g_iReverseScan,
                           &g_iSkipWait,
                           &g_iReplotRequest,
                           &g_bPlotToggleRequest,
                           &g_iMacroRunning,
                           &g_iYFreezeRun,
                           &g_iSaveRetrieve,
                           &g_iAutoSave,
                           &g_iOverrideWarning,
                           &g_iCheckConnection,
                           &g_iSmoothAfterRun,
                           &g_bRotatorOn,
                           &g_iBaud,
                           &g_iCathodicPositive })
            m_keep(*flag) = 0;
        m_keep(g_iTriggerMode) = 1;
        m_keep(g_iComPort) = 1;
        m_keep(g_iLinkOk);
        m_keep(g_iDataLength);
        m_keep(g_nSystemDataLength);
        m_keep(g_calibration) = InstrumentCalibration{};
        m_keep(g_heldSineTable) = HeldSineTable{};
        g_hComPort.Close();
    }
    ~InstrumentRunScope()
    {
        g_hComPort.Close();
        plat::ClearScheduledActions();
        RemoveSettingsFile();
    }
    InstrumentRunScope(const InstrumentRunScope&) = delete;
    InstrumentRunScope& operator=(const InstrumentRunScope&) = delete;

private:
    ectest::KeepValues m_keep;
};

/// The 16-bit words of the first raw block of `bytes` bytes the instrument logged.
std::vector<int> LoggedTable(const ectest::VirtualInstrument& vi, std::size_t bytes)
{
    for (const auto& e : vi.Events("raw")) {
        const auto raw = e["bytes"].get<std::vector<int>>();
        if (raw.size() != bytes)
            continue;
        std::vector<int> words;
        for (std::size_t k = 0; k + 1 < raw.size(); k += 2)
            words.push_back(raw[k] | (raw[k + 1] << 8));
        return words;
    }
    return {};
}

/// Word n of the sine table that an A.C. voltammetry run (0 .. 0.03 V, 200 Hz: 500 words a
/// period and 100 more) of this amplitude sends to the virtual instrument; -1 when none came.
double AcvTableWord(float amplitude, int n)
{
    InstrumentRunScope scope;
    ectest::VirtualInstrument vi({ "--r", "100000", "--speed", "20" });
    if (!vi.Started())
        return -1.0;
    {
        CComLink opener;
        if (opener.OpenPort() != 1)
            return -1.0;
    }
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, 9, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_fInitE = 0.0f;
    s.m_fFinalE = 0.03f;
    s.m_fIncrE = 0.01f;
    s.m_fAmplitude = amplitude;
    s.m_fFrequency = 200.0f;
    s.m_fPulsePeriod = 0.11f;
    s.m_fQuietTime = 0.0f;
    s.m_iAutoSens = 0;
    s.m_iBias = 0;
    s.m_iSensitivity = 4;
    s.m_fSensitivity = 1e-5f;
    plat::DiscardingDC dc(640, 480);
    doc->RunExperiment(dc);
    const std::vector<int> table = LoggedTable(vi, 2 * 600);
    return n < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(n)] : -1.0;
}

/// The waveform table (5130 words) that the iR test's multi-sine method sends to the virtual
/// instrument for a step amplitude typed as `amplitude`; one test a text serves every row.
const std::vector<int>& IrTestTable(plat::ScriptedUi& ui, const std::string& amplitude)
{
    static std::map<std::string, std::vector<int>> tables;
    const auto known = tables.find(amplitude);
    if (known != tables.end())
        return known->second;
    std::vector<int>& table = tables[amplitude];
    InstrumentRunScope scope;
    ectest::VirtualInstrument vi({ "--cell", "rc", "--rs", "100", "--r", "1e6", "--c", "1e-6" });
    if (!vi.Started())
        return table;
    {
        CComLink opener;
        if (opener.OpenPort() != 1)
            return table;
    }
    auto doc = std::make_unique<CEcDoc>();
    doc->m_setup.m_iTechnique = 0;
    doc->m_setup.m_iSensitivity = 2;
    doc->m_setup.m_fScanRate = 0.1f;
    doc->m_setup.m_iInstrumentModel = 1960;
    ui.OnDialog([&amplitude](plat::Dialog& d) {
        if (!dynamic_cast<CIRComp2*>(&d))
            return plat::kIdCancel;
        plat::DialogDriver driver(d);
        driver.Open();
        driver.Set(CIRComp2::kIdStepAmplitude, amplitude);
        driver.Click(CIRComp2::kIdTest);
        return driver.Ok();
    });
    doc->OnIrCompensation();
    ui.OnDialog({});
    table = LoggedTable(vi, 2 * 5130);
    return table;
}

/// Word n of the iR test's multi-sine table: twelve tones of amplitude a at the float constants
/// 2 pi / 5120 and pi / 180, summed and inverted at q volts a code, all in single precision.
double IrTableWordSingle(float a, float q, int n)
{
    constexpr int harmonic[] = { 99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12 };
    constexpr int phase[] = { 75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12 };
    float s = 0.0f;
    for (int k = 0; k < 12; ++k)
        s += a
            * std::sin(static_cast<float>(n * harmonic[k]) * 0.0012271845f
                       + static_cast<float>(phase[k]) * 0.017453292f);
    return static_cast<int>(32768.0f - s / q + 0.001f);
}

/// The same word with the sum and the constants in double precision.
double IrTableWordDouble(double a, double q, int n)
{
    constexpr int harmonic[] = { 99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12 };
    constexpr int phase[] = { 75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12 };
    double s = 0.0;
    for (int k = 0; k < 12; ++k)
        s += a * std::sin(n * harmonic[k] * (2.0 * std::numbers::pi / 5120.0) + phase[k] * (std::numbers::pi / 180.0));
    return static_cast<int>(32768.0 - s / q + static_cast<double>(0.001f));
}

/// What the CV fit's command puts into its workspace as the diffusion coefficient of species A
/// when the simulation settings give it `d` (the mechanism A + e = B on a short voltammogram;
/// both dialogs answered Cancel).
double FitWorkspaceDiffusion(float d)
{
    ectest::KeepValues keep;
    keep(g_iCvFitBusy) = 0;
    RemoveSettingsFile();
    auto doc = std::make_unique<CEcDoc>();
    doc->m_setup.m_iTechnique = doc->m_data.m_iTechnique = 0;
    constexpr int n = 40;
    doc->m_setup.m_iPointCount = doc->m_data.m_iPointCount = n;
    doc->m_setup.m_fInitE = doc->m_setup.m_fHighE = 0.2f;
    doc->m_setup.m_fLowE = -0.2f;
    doc->m_setup.m_fScanRate = 0.1f;
    doc->m_setup.m_fSampleInterval = 0.02f;
    for (int i = 0; i < n; ++i) {
        doc->m_pRawX[i] = doc->m_pDispX[i] = i < n / 2 ? 0.2f - 0.02f * i : -0.2f + 0.02f * (i - n / 2);
        doc->m_pRawY[i] = doc->m_pDispY[i] = 1e-6f * std::sin(0.3f * static_cast<float>(i));
    }
    CSimSettings& sim = doc->m_simSetup;
    sim.m_system = 0;
    sim.m_speciesCount = 2;
    sim.m_speciesLetters[1] = u'A';
    sim.m_speciesLetters[2] = u'B';
    sim.m_equationCount = 1;
    ectest::SetEquation(sim.m_equationText[0], u"A+e=B");
    sim.m_conc[1] = 0.001f;
    sim.m_diffusion[1] = d;
    plat::DiscardingDC dc(640, 480);
    doc->RunCvFitting(dc);
    const double taken = doc->m_pCvFitter->m_diffusion[1];
    doc.reset();
    RemoveSettingsFile();
    return taken;
}

/// The CV fit's verdict on its settings (1: taken as fitted, no search) for data whose error
/// against the settings' own curve lies between the float of 5e-5 and 5e-5: the voltammogram of
/// A + e = B that the settings give, with two points moved until the error lands there. -1 when
/// it could not be placed there.
double SettingsFitAtTheFloatBound()
{
    auto fitter = std::make_unique<CCvFitter>(); // too large for the stack
    CCvFitter& w = *fitter;
    w.m_system = 0;
    w.m_equationCount = 1;
    w.m_speciesCount = 2;
    w.m_speciesLetters[1] = u'A';
    w.m_speciesLetters[2] = u'B';
    ectest::SetEquation(w.m_equationText[0], u"A+e=B");
    w.m_diffusion[1] = w.m_diffusion[2] = 1e-5;
    w.m_temperature = 25.0;
    w.m_initE = w.m_highE = 0.4f;
    w.m_lowE = -0.3f;
    w.m_scanRate = 0.1f;
    w.m_segments = w.m_sweepSegments = 2.0f;
    w.m_increment = 0.001f;
    w.m_dimensionless = 0;
    {
        CCvSimEngine e(65536);
        e.m_speciesCount = 2;
        e.m_equationCount = 1;
        e.m_speciesLetters[1] = u'A';
        e.m_speciesLetters[2] = u'B';
        ectest::SetEquation(e.m_equationText[0], u"A+e=B");
        e.m_k[1] = 0.01;
        e.m_e0OrKb[1] = 0.05;
        e.m_alpha[1] = 0.5;
        e.m_conc[1] = 1e-3;
        e.m_diffusion[1] = e.m_diffusion[2] = 1e-5;
        e.m_tempC = 25.0;
        e.m_initE = w.m_initE;
        e.m_highE = w.m_highE;
        e.m_lowE = w.m_lowE;
        e.m_sweepSegments = 2.0f;
        e.m_scanRate = w.m_scanRate;
        e.m_sampleInterval = w.m_increment;
        e.m_showProfile = 0;
        e.m_dimensionless = 0;
        e.m_capacitance = 1.0;
        plat::DiscardingDC dc(640, 480);
        if (e.Run(dc) != 1 || !w.TakeData(e.Potentials(), e.Currents(), e.m_points))
            return -1.0;
    }
    w.m_settingsK[1] = 0.01f;
    w.m_settingsE0OrKb[1] = 0.05f;
    w.m_settingsAlpha[1] = 0.5f;
    w.m_settingsCapacitance = 1.0f;
    // New data each time: the check runs over the whole scan, as Sim > CV Fitting sets it.
    const auto error = [&w] {
        w.m_windowLow = w.m_lowE;
        w.m_windowHigh = w.m_highE;
        w.Prepare();
        return w.m_settingsError;
    };
    const double low = static_cast<double>(5e-5f);
    if (!(error() < low))
        return -1.0;

    // Moving a point away from the settings' curve raises the error steadily: a point of small
    // current takes the error just below the bound, a second one, moved by far less, just over it.
    const int count = w.m_pointCount;
    const auto smallest = [&w, count](int apartFrom) {
        int found = -1;
        for (int i = count / 8; i < count - count / 8; ++i) {
            if (apartFrom >= 0 && std::abs(i - apartFrom) < count / 8)
                continue;
            if (found < 0 || std::fabs(w.m_measured[i]) < std::fabs(w.m_measured[found]))
                found = i;
        }
        return found;
    };
    const int coarse = smallest(-1);
    const int fine = smallest(coarse);
    const float scale = std::fabs(w.m_measured[w.m_maxCurrentIndex]);
    // The largest move of point i (a search over the bit patterns of the move, up to `most`)
    // with the error still below the bound, or the least with it at or over the bound.
    const auto search = [&](int i, float most, bool stayBelow) {
        const float base = w.m_measured[i];
        (void)error(); // the settings' curve at the present data: the move goes away from it
        const float sign = base >= w.m_simulated[i] ? 1.0f : -1.0f;
        const auto place = [&](std::uint32_t bits) {
            float t;
            std::memcpy(&t, &bits, sizeof t);
            w.m_measured[i] = base + sign * t;
        };
        std::uint32_t lo = 0, hi;
        std::memcpy(&hi, &most, sizeof hi);
        while (hi - lo > 1) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            place(mid);
            if (error() < low)
                lo = mid;
            else
                hi = mid;
        }
        place(stayBelow ? lo : hi);
    };
    search(coarse, 0.05f * scale, true);
    search(fine, 0.01f * scale, false);
    const double e = error();
    if (!(e >= low && e < 5e-5))
        return -1.0;
    return w.m_settingsFit;
}

} // namespace

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsSineTablesAndCvFit()
{
    std::vector<PrecisionCase> rows;

    // ---- The A.C. voltammetry sine table: pi as the float 3.1415927.
    {
        // 20 mV on DAC range 4 (0.05 V / 32768 a code), 500 words a period: word 307.
        const float peak = 0.02f;
        const float step = 1.0f * 0.05f / 32768.0f;
        const int n = 307;
        const float w = peak * std::sin(2 * 3.1415927f * static_cast<float>(n) / 500.0f) / step + 32768.0f + 0.001f;
        const double wd =
            static_cast<double>(peak) * std::sin(2.0 * std::numbers::pi * n / 500.0) / static_cast<double>(step)
            + 32768.0 + static_cast<double>(0.001f);
        rows.push_back({ "A.C. voltammetry: its sine table's angle with pi as the float 3.1415927 (20 mV, 500 words a "
                         "period, word 307 as the instrument receives it)",
                         [n, peak](plat::ScriptedUi&) { return AcvTableWord(peak, n); },
                         std::trunc(static_cast<double>(w)),
                         std::trunc(wd) });
    }

    // ---- The iR test's multi-sine method: the tone amplitude and the table in single precision.
    {
        // 50 mV: tone amplitude 0.05 / 0.7071068 / 10 on DAC range 3 (0.1 V / 32768 a code).
        const float q = 1.0f * 0.1f / 32768.0f;
        const float a = 0.05f / 0.7071068f / 10.0f;
        const double ad = static_cast<double>(0.05f) / (1.0 / std::numbers::sqrt2) / 10.0;
        rows.push_back({ "iR test, multi-sine: the tone amplitude A / c / 10 with c = 1/sqrt(2) as the float 0.7071068 "
                         "(50 mV, word 2548 of the table the instrument receives)",
                         [](plat::ScriptedUi& ui) {
                             const auto& table = IrTestTable(ui, "0.05");
                             return table.size() == 5130 ? static_cast<double>(table[2548]) : -1.0;
                         },
                         IrTableWordSingle(a, q, 2548),
                         IrTableWordSingle(static_cast<float>(ad), q, 2548) });
        rows.push_back({ "iR test, multi-sine: the table's twelve sines summed in single precision (50 mV, word 165 "
                         "of the table the instrument receives)",
                         [](plat::ScriptedUi& ui) {
                             const auto& table = IrTestTable(ui, "0.05");
                             return table.size() == 5130 ? static_cast<double>(table[165]) : -1.0;
                         },
                         IrTableWordSingle(a, q, 165),
                         IrTableWordDouble(a, static_cast<double>(q), 165) });
    }

    // ---- The iR test's RC from the multi-sine result: 2 pi as the float 6.2831855.
    {
        const float ru = 100.0f;
        const float im = -13.5f;
        const float c = std::fabs(1.0f / (12 * 976.5625f * 6.2831855f * im));
        const double cd = std::fabs(1.0 / (12 * 976.5625 * 2.0 * std::numbers::pi * static_cast<double>(im)));
        rows.push_back({ "iR test, multi-sine: RC = Ru / (w Z'') of the lowest tone with 2 pi as the float 6.2831855 "
                         "(100 ohm, Z'' -13.5 ohm)",
                         [ru, im](plat::ScriptedUi&) { return static_cast<double>(CIRComp2::MultiSineRc(ru, im)); },
                         static_cast<double>(std::fabs(ru * c * 1e6f)),
                         static_cast<double>(static_cast<float>(std::fabs(static_cast<double>(ru) * cd * 1e6))) });
    }

    // ---- The CV fit's constants taken in single precision.
    rows.push_back({ "CV fit: a diffusion coefficient of 0 in the settings enters the workspace as the float 5e-6",
                     [](plat::ScriptedUi&) { return FitWorkspaceDiffusion(0.0f); },
                     static_cast<double>(5e-6f),
                     5e-6 });
    rows.push_back({ "CV fit: the settings are taken as fitted below the float of 5e-5 (an error between it and 5e-5 "
                     "is not)",
                     [](plat::ScriptedUi&) { return SettingsFitAtTheFloatBound(); },
                     0.0,
                     1.0 });
    return rows;
}

} // namespace ectest
