// The rule of every command, by menu. A rule that names several conditions disables its command
// when any of them holds; a command is enabled unless its rule disables it.
#include "doc/enablerules.h"

#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// N is deduced from the array argument, so a rule can pass a named list or a braced list written
// in the call. The search is linear and an empty list does not compile.
template <std::size_t N>
bool In(int t, const int (&set)[N])
{
    return std::find(std::begin(set), std::end(set), t) != std::end(set);
}

// The technique lists of single rules.
constexpr int kNoPause[] = {
    tech::CA,   tech::CC,    tech::BE,   tech::IMP, tech::CP,   tech::PSA,  tech::IMPT,  tech::DPA,  tech::TPA,
    tech::DDPA, tech::CPCR,  tech::SECM, tech::PAC, tech::IMPE, tech::QCM,  tech::ISTEP, tech::IPAD, tech::ECN,
    tech::LVDT, tech::FTACV, tech::ZCCC, tech::GCD, tech::ACTB, tech::GITT, tech::PITT,
};
// Membership does more than disable the command: IrCompensation also asks for the compensation
// settings to be zeroed for these techniques.
constexpr int kNoIrCompensation[] = {
    tech::BE,   tech::IMP, tech::CP,    tech::PSA,   tech::IMPT, tech::CPCR, tech::OCPT,
    tech::IMPE, tech::QCM, tech::ISTEP, tech::SONIC, tech::GCD,  tech::GITT,
};
// An allow list, unlike the kNo lists: a technique missing here has no stripping mode. kSemilog
// works the same way, so a new technique stays disabled in both until it is added.
constexpr int kStripping[] = {
    tech::CV, tech::LSV, tech::SCV, tech::DPV, tech::NPV, tech::SWV, tech::ACV, tech::SHACV, tech::PSA, tech::DNPV,
};
constexpr int kNoManualResults[] = {
    tech::BE,  tech::IMPT,  tech::SECM, tech::PAC,  tech::PSC,   tech::OCPT, tech::IMPE, tech::QCM,
    tech::SPC, tech::SONIC, tech::ECN,  tech::LVDT, tech::FTACV, tech::ZCCC, tech::ACTB, tech::PITT,
};
constexpr int kNoPeakDefinition[] = {
    tech::TAFEL, tech::CA,   tech::CC,    tech::BE,   tech::IMP, tech::CP,    tech::IMPT, tech::CPCR,
    tech::SECM,  tech::PAC,  tech::PSC,   tech::IMPE, tech::QCM, tech::ISTEP, tech::SPC,  tech::SONIC,
    tech::ECN,   tech::LVDT, tech::FTACV, tech::ZCCC, tech::GCD, tech::ACTB,  tech::GITT, tech::PITT,
};
constexpr int kSemilog[] = {
    tech::CV, tech::LSV, tech::SCV, tech::DPV, tech::NPV, tech::SWV, tech::ACV, tech::SHACV, tech::HMV, tech::DNPV,
};
constexpr int kNoIntegration[] = {
    tech::TAFEL, tech::BE,  tech::IMP,  tech::IMPT,  tech::SECM,
    tech::IMPE,  tech::SPC, tech::LVDT, tech::FTACV, tech::ZCCC,
};
constexpr int kNoInterpolation[] = {
    tech::BE,   tech::IMP,   tech::IMPT, tech::SECM, tech::SSF,   tech::IMPE,
    tech::STEP, tech::SSTEP, tech::SPC,  tech::LVDT, tech::FTACV, tech::ZCCC,
};
constexpr int kNoLinearBaseline[] = {
    tech::TAFEL, tech::BE,   tech::IMP,   tech::CP,  tech::IMPT,  tech::CPCR, tech::SECM, tech::PAC,
    tech::PSC,   tech::IMPE, tech::ISTEP, tech::SPC, tech::SONIC, tech::GCD,  tech::GITT, tech::PITT,
};
constexpr int kNoFourierSpectrum[] = {
    tech::IMP, tech::IMPT, tech::SECM, tech::SSF, tech::IMPE, tech::STEP, tech::SSTEP, tech::SPC,
};
constexpr int kNoBaselineFitting[] = {
    tech::TAFEL, tech::CA,   tech::IT,    tech::BE,   tech::IMP, tech::CP,   tech::IMPT,  tech::DPA,  tech::TPA,
    tech::DDPA,  tech::CPCR, tech::SECM,  tech::PAC,  tech::PSC, tech::IMPE, tech::ISTEP, tech::IPAD, tech::SPC,
    tech::SONIC, tech::LVDT, tech::FTACV, tech::ZCCC, tech::GCD, tech::GITT, tech::PITT,
};

// The short forms of the rules.
bool R(const EnableRuleState& s)
{
    return s.running != 0;
}
// Process-wide, where R looks at this document alone. System is blocked by either flag, and
// PauseResume is open under either.
bool G(const EnableRuleState& s)
{
    return s.anyRunning != 0;
}
bool AC(const EnableRuleState& s)
{
    return s.allChannels != 0;
}
bool FT(const EnableRuleState& s)
{
    return s.setup->m_iProcFourier != 0;
}
// Covers the overlay, parallel and two-panel layouts. Layout 0 (single) and 4 (all channels) give
// false, so rules that must also refuse all channels test AC separately.
bool L(const EnableRuleState& s)
{
    return s.plotLayout >= 1 && s.plotLayout <= 3;
}
int T(const EnableRuleState& s)
{
    return s.setup->m_iTechnique;
}
// Counts the points of the setup block. ZoomIn and FourierSpectrum read the data block instead,
// because they depend on what is on display.
int N(const EnableRuleState& s)
{
    return s.setup->m_iPointCount;
}
// Empty means no points and no image. A probe image with 0 points but 64 rows is not empty, so all
// three counts have to be below 1.
bool E(const EnableRuleState& s)
{
    return s.setup->m_iPointCount < 1 && s.setup->m_iImageRows < 1 && s.setup->m_iImageCols < 1;
}
bool P(const EnableRuleState& s)
{
    return s.presentDataPlot != 0;
}

// Leaves check unset and effects at 0, so a rule that returns through here does not touch the
// command's check mark.
RuleResult Enabled(bool on)
{
    RuleResult r;
    r.enabled = on;
    return r;
}

// ---- Shared rules ------------------------------------------------------------------------------

RuleResult NotRunning(int, const EnableRuleState& s)
{
    return Enabled(!R(s));
}

// Does not test for a run, so saving and printing stay enabled while points are still being
// measured.
RuleResult HasData(int, const EnableRuleState& s)
{
    return Enabled(!E(s));
}

RuleResult Always(int, const EnableRuleState&)
{
    return Enabled(true);
}

// ---- File, Setup -------------------------------------------------------------------------------

RuleResult Retrieve(int, const EnableRuleState& s)
{
    return Enabled(s.saveRetrieve != 0);
}

// The instrument is shared by the documents, so a run anywhere blocks the command, as does a
// nonzero editor mode.
RuleResult System(int, const EnableRuleState& s)
{
    return Enabled(!G(s) && !R(s) && s.editorMode == 0);
}

// ---- Control -----------------------------------------------------------------------------------

RuleResult PauseResume(int, const EnableRuleState& s)
{
    RuleResult r;
    // With nothing running the check is set to 0 explicitly, which removes a mark left from an
    // earlier pause. The refusals further down leave the mark as it was.
    if (!R(s) && !G(s)) {
        r.enabled = false;
        r.check = 0;
        return r;
    }
    // The technique comes from this document's setup, even when the run that opened the command
    // belongs to another document.
    const int t = T(s);
    if (In(t, kNoPause))
        return Enabled(false);
    // The limit sits just above 0.5 V/s so that a rate entered as 0.5 still passes despite float
    // rounding, while 0.6 is refused. A pending simulation lifts the limit.
    if (tech::IsCvOrLsv(t) && s.simPending == 0 && s.setup->m_fScanRate > 0.500001f)
        return Enabled(false);
    // The same kind of margin for the sample interval: 0.002 is not below 0.001999999 and can
    // pause, 0.001 cannot.
    if ((t == tech::IT || t == tech::STEP) && s.setup->m_fSampleInterval2 < 0.001999999f)
        return Enabled(false);
    r.check = s.paused ? 1 : 0;
    return r;
}

RuleResult ReverseScan(int, const EnableRuleState& s)
{
    RuleResult r = Enabled(CanReverseScan(s) == 1);
    // CanReverseScan gives 0 for impedance, so this effect travels with a disabled result. Whoever
    // applies results must therefore carry out effects whether or not the command is enabled. A
    // busy CV fit holds the request back.
    if (T(s) == tech::IMP && s.circuitEditorOn && s.cvFitBusy == 0)
        r.effects |= kRuleReenterCircuitEditor;
    return r;
}

RuleResult ZeroAllowed(int, const EnableRuleState& s)
{
    return Enabled(IsZeroAllowed(s) == 1);
}

RuleResult IrCompensation(int, const EnableRuleState& s)
{
    // These two refusals ask for no effect, so the compensation settings survive a run or a
    // sensitivity index above 23 and are there again afterwards.
    if (R(s) || s.setup->m_iSensitivity > 23)
        return Enabled(false);
    const int t = T(s);
    // Here the technique itself rules compensation out, so the stored settings are cleared along
    // with the command. Tafel falls in this group only while automatic sensitivity is on.
    if (In(t, kNoIrCompensation) || (t == tech::TAFEL && s.setup->m_iAutoSens)) {
        RuleResult r = Enabled(false);
        r.effects = kRuleIrCompensationOff;
        return r;
    }
    return Enabled(true);
}

RuleResult FilterSetting(int, const EnableRuleState& s)
{
    const int t = T(s);
    if (R(s) || In(t, { tech::TAFEL, tech::BE, tech::IMP, tech::IMPT, tech::IMPE, tech::QCM }))
        return Enabled(false);
    // Both conditions are needed: a scan at 0.005 V/s with automatic sensitivity is refused, but
    // the same rate with a fixed sensitivity, or 0.1 V/s with the automatic one, is allowed.
    if (tech::IsCvOrLsv(t) && s.setup->m_fScanRate <= 0.01f && s.setup->m_iAutoSens)
        return Enabled(false);
    return Enabled(true);
}

// Depends on the instrument model alone, so the command stays enabled during a run.
RuleResult RotatingDisk(int, const EnableRuleState& s)
{
    return Enabled(IsRotatingDiskModel(s.setup->m_iInstrumentModel));
}

RuleResult StrippingMode(int, const EnableRuleState& s)
{
    if (R(s) || s.setup->m_iPolarographic)
        return Enabled(false);
    return Enabled(In(T(s), kStripping));
}

// ---- Graphics ----------------------------------------------------------------------------------

RuleResult PresentDataPlot(int, const EnableRuleState& s)
{
    return Enabled(!R(s) && !E(s));
}

// Also called by PlotList with id 0, which works because the id is not used. Layouts 1 and 2 are
// allowed, so the user can go from overlay to parallel and back; the two-panel layout is not.
RuleResult OverlayOrParallel(int, const EnableRuleState& s)
{
    if (tech::IsProbeImage(T(s)))
        return Enabled(false);
    return Enabled(!R(s) && s.plotLayout != 3);
}

RuleResult AddToOverlay(int, const EnableRuleState& s)
{
    if (tech::IsProbeImage(T(s)))
        return Enabled(false);
    return Enabled(!R(s) && s.plotLayout == 1);
}

// Tests the layout and the run but not the technique, whereas AddToOverlay also refuses probe
// images.
RuleResult AddToParallel(int, const EnableRuleState& s)
{
    return Enabled(!R(s) && s.plotLayout == 2);
}

// The document's file-list rule: disabled under all channels or without data; otherwise, when
// the document has the list (files >= 0), enabled exactly when it holds an entry.
void EnableIfPlotListFilled(RuleResult& r, const EnableRuleState& s, int files)
{
    if (AC(s) || E(s)) {
        r.enabled = false;
        return;
    }
    // With data present, 0 entries disable the command and 3 enable it, whatever r held on entry,
    // a running experiment included. With -1 the layout rule's answer stands.
    if (files >= 0)
        r.enabled = files >= 1;
}

// The overlay or parallel rule, then the decision by the file list, which replaces it.
RuleResult PlotList(const EnableRuleState& s, int files)
{
    if (AC(s))
        return Enabled(false);
    RuleResult r = OverlayOrParallel(0, s);
    EnableIfPlotListFilled(r, s, files);
    return r;
}

RuleResult OverlayList(int, const EnableRuleState& s)
{
    return PlotList(s, s.overlayFiles);
}

RuleResult ParallelList(int, const EnableRuleState& s)
{
    return PlotList(s, s.parallelFiles);
}

RuleResult ZoomIn(int, const EnableRuleState& s)
{
    // Returns without the clear effect, so a zoom mode that is on survives a switch to all
    // channels, and its check mark is left alone.
    if (AC(s))
        return Enabled(false);
    const int t = T(s);
    // Zooming needs at least 3 displayed points, or an image with a row or a column. This reads
    // the data block, not the setup block that E and N use.
    const bool dataShown = s.data->m_iPointCount > 2 || s.data->m_iImageRows >= 1 || s.data->m_iImageCols >= 1;
    RuleResult r;
    // Single and overlay layouts can be zoomed; parallel and two-panel cannot. A probe image can
    // be zoomed while its plot type is 0, not in the other positive types.
    if (!R(s) && s.plotLayout != 2 && s.plotLayout != 3 && P(s) && !(tech::IsProbeImage(t) && s.plotType > 0)
        && dataShown) {
        r.check = s.zoomMode ? 1 : 0;
        return r;
    }
    // Disabling alone would leave the mouse mode active behind a greyed command, so the mark is
    // removed and the mode itself is reset as well.
    r.enabled = false;
    r.check = 0;
    r.effects = kRuleClearZoomMode;
    return r;
}

RuleResult ManualResults(int, const EnableRuleState& s)
{
    if (AC(s))
        return Enabled(false);
    const int t = T(s);
    const int plot = s.setup->m_iPlotData;
    // Two techniques depend on which data is plotted: impedance is accepted for plot 0 alone, and
    // the chronopotentiometric ones for plot 2 alone. The others are decided by the list.
    const bool byTechnique =
        In(t, kNoManualResults) || (t == tech::IMP && plot != 0) || (tech::IsChronopotentiometric(t) && plot != 2);
    RuleResult r;
    if (R(s) || FT(s) || s.setup->m_iOption59 || !P(s) || L(s) || byTechnique) {
        r.enabled = false;
        r.effects = kRuleClearManualResults;
        r.check = 0;
    } else {
        r.check = s.manualResultsMode ? 1 : 0;
    }
    // Runs after the check has been chosen and asks for no clearing. With 1 point and the mode on,
    // the result is disabled but still checked, and the mode remains for when more points arrive.
    if (N(s) <= 1)
        r.enabled = false;
    return r;
}

RuleResult PeakDefinition(int, const EnableRuleState& s)
{
    const int t = T(s);
    if (AC(s) || R(s) || FT(s) || L(s))
        return Enabled(false);
    return Enabled(!In(t, kNoPeakDefinition));
}

RuleResult SemilogPlot(int, const EnableRuleState& s)
{
    // Needs at least one point, which PeakDefinition does not ask for.
    if (AC(s) || R(s) || FT(s) || L(s) || N(s) < 1)
        return Enabled(false);
    const int t = T(s);
    return Enabled(In(t, kSemilog));
}

RuleResult SpecialPlots(int, const EnableRuleState& s)
{
    return Enabled(!AC(s) && !R(s) && !FT(s) && N(s) >= 1 && T(s) == tech::LSV);
}

// ---- DataProc ----------------------------------------------------------------------------------

// The conditions most DataProc rules share: all channels, running, a Fourier spectrum, a
// multi-file layout, and (with needPoints) no points.
bool ProcBlocked(const EnableRuleState& s, bool fourier, bool needPoints)
{
    return AC(s) || R(s) || (fourier && FT(s)) || L(s) || (needPoints && N(s) < 1);
}

RuleResult Smooth(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, false) && !In(T(s), { tech::BE, tech::SECM, tech::SPC }));
}

RuleResult Derivatives(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true)
                   && !In(T(s), { tech::TAFEL, tech::BE, tech::IMP, tech::SECM, tech::SPC }));
}

// Serves two table entries, Integration and Semiinteg and Semideriv, so a change to its list
// affects both.
RuleResult Integration(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && !In(T(s), kNoIntegration));
}

RuleResult Interpolation(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && !In(T(s), kNoInterpolation));
}

// Also requires the present data plot to be on, as BaselineFitting does, on top of the shared
// conditions.
RuleResult LinearBaseline(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && P(s) && !In(T(s), kNoLinearBaseline));
}

RuleResult PointRemoving(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && !In(T(s), { tech::CA, tech::CC, tech::SECM, tech::SSF, tech::SPC }));
}

RuleResult PointModifying(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && !s.setup->m_iOption59 && !In(T(s), { tech::SSF, tech::SPC }));
}

RuleResult BackgroundSubtraction(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, false, true) && !tech::IsScanningProbe(T(s)));
}

RuleResult SignalAveraging(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, true) && !tech::IsScanningProbe(T(s)));
}

RuleResult MathOperation(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, false, true));
}

// The threshold applies to the displayed data: 15 points are refused and 16 accepted. Because
// fourier is true, a spectrum already on show blocks taking another.
RuleResult FourierSpectrum(int, const EnableRuleState& s)
{
    return Enabled(!ProcBlocked(s, true, false) && s.data->m_iPointCount >= 16 && !In(T(s), kNoFourierSpectrum));
}

RuleResult BaselineFitting(int, const EnableRuleState& s)
{
    const int t = T(s);
    return Enabled(!ProcBlocked(s, true, true) && P(s) && !In(t, kNoBaselineFitting));
}

// ---- Analysis, Sim, View, Channel, Window ------------------------------------------------------

RuleResult SpecialAnalysis(int, const EnableRuleState& s)
{
    // Open to Tafel data alone, from 3 points up.
    return Enabled(!AC(s) && !R(s) && T(s) == tech::TAFEL && N(s) >= 3);
}

RuleResult Mechanism(int, const EnableRuleState& s)
{
    if (R(s) || AC(s))
        return Enabled(false);
    const int t = T(s);
    // The fit flag blocks both techniques here, whereas CvSimulate and CvFitting let it block CV
    // and LSV but not the probe curves.
    return Enabled((t == tech::CV || t == tech::IMP) && s.cvFitBusy < 1);
}

RuleResult CvSimulate(int, const EnableRuleState& s)
{
    if (AC(s) || R(s))
        return Enabled(false);
    const int t = T(s);
    return Enabled((tech::IsCvOrLsv(t) && s.cvFitBusy <= 0) || tech::IsProbeCurve(t));
}

// Same technique test as CvSimulate, but without the all-channels condition, so fitting remains
// enabled in that mode.
RuleResult CvFitting(int, const EnableRuleState& s)
{
    if (R(s))
        return Enabled(false);
    const int t = T(s);
    return Enabled((tech::IsCvOrLsv(t) && s.cvFitBusy <= 0) || tech::IsProbeCurve(t));
}

// Leaves out the running test that DataInformation makes, so the points can be listed while an
// experiment is still adding to them.
RuleResult DataListing(int, const EnableRuleState& s)
{
    return Enabled(!AC(s) && !E(s));
}

RuleResult DataInformation(int, const EnableRuleState& s)
{
    return Enabled(!AC(s) && !R(s) && !E(s));
}

// Sets nothing but the check; the command stays enabled through the default of RuleResult.
RuleResult ProbeStatus(int, const EnableRuleState& s)
{
    RuleResult r;
    r.check = s.probeStatusShown ? 1 : 0;
    return r;
}

RuleResult Channel(int id, const EnableRuleState& s)
{
    RuleResult r;
    // Turns the command id into a channel number from 1: 33044 gives 1, 33046 gives 3 and 33051
    // gives 8. The channel ids must therefore stay consecutive. Under all channels none of the
    // eight is checked, so the mark sits on All Ch alone.
    r.check = !AC(s) && s.channel == id - 33044 + 1 ? 1 : 0;
    return r;
}

RuleResult AllChannels(int, const EnableRuleState& s)
{
    RuleResult r;
    r.check = AC(s) ? 1 : 0;
    return r;
}

// The id is passed to the rule, which lets one function serve several commands, as Channel does.
// Ids must be unique, since the search stops at the first match. The vector is built at start-up,
// so static initialisers in other source files must not rely on it.
const std::vector<EnableRule> kRules = {
    { 57604, "File > Save As", HasData },
    { 57607, "File > Print", HasData },
    { 32968, "File > Retrieve", Retrieve },
    { 32970, "File > Update Instrument Program", NotRunning },
    { 32971, "File > Import Text File", NotRunning },
    { 57602, "File > Close", NotRunning },
    { 32847, "File > Delete", NotRunning },
    { 32841, "File > List Data File", NotRunning },
    { 32842, "File > Convert to Text", NotRunning },
    { 32843, "File > Text File Format", NotRunning },
    { 32848, "File > Print Multiple Files", NotRunning },
    { 57609, "File > Print Preview", NotRunning },
    { 57665, "File > Exit", NotRunning },
    { 32789, "Setup > Technique", NotRunning },
    { 32790, "Setup > Parameters", NotRunning },
    { 32791, "Setup > System", System },
    { 32792, "Setup > Hardware Test", NotRunning },
    { 32794, "Control > Pause / Resume", PauseResume },
    { 32795, "Control > Stop Run", Always },
    { 32796, "Control > Reverse Scan", ReverseScan },
    { 32981, "Control > Zero Current", ZeroAllowed },
    { 32984, "Control > Zero Time", ZeroAllowed },
    { 32797, "Control > Repetitive Runs", NotRunning },
    { 32798, "Control > Run Status", NotRunning },
    { 32799, "Control > Macro Command", NotRunning },
    { 32800, "Control > Open Circuit Potential", NotRunning },
    { 32803, "Control > Cell", NotRunning },
    { 32844, "Control > Step Functions", NotRunning },
    { 32929, "Control > SECM Probe", NotRunning },
    { 32801, "Control > iR Compensation", IrCompensation },
    { 32846, "Control > Filter Setting", FilterSetting },
    { 32804, "Control > Preconditioning", NotRunning },
    { 32805, "Control > Rotating Disk Electrode", RotatingDisk },
    { 32806, "Control > Stripping Mode", StrippingMode },
    { 32987, "Control > Other", Always },
    { 32807, "Graphics > Present Data Plot", PresentDataPlot },
    { 32808, "Graphics > Overlay Plots", OverlayOrParallel },
    { 32809, "Graphics > Parallel Plots", OverlayOrParallel },
    { 32812, "Graphics > Add Data to Overlay", AddToOverlay },
    { 32810, "Graphics > Add Data to Parallel", AddToParallel },
    { 33114, "Graphics > Replot Overlay", OverlayList },
    { 33117, "Graphics > Manage Overlay", OverlayList },
    { 33115, "Graphics > Replot Parallel", ParallelList },
    { 33119, "Graphics > Manage Parallel", ParallelList },
    { 32813, "Graphics > Zoom In", ZoomIn },
    { 32814, "Graphics > Manual Results", ManualResults },
    { 32815, "Graphics > Peak Definition", PeakDefinition },
    { 32818, "Graphics > Semilog Plot", SemilogPlot },
    { 32930, "Graphics > Special Plots", SpecialPlots },
    { 32816, "Graphics > X-Y Plot", NotRunning },
    { 32817, "Graphics > Peak Parameter Plot", NotRunning },
    { 32819, "Graphics > Graph Options", NotRunning },
    { 32820, "Graphics > Color and Legend", NotRunning },
    { 32821, "Graphics > Font", NotRunning },
    { 32823, "DataProc > Smooth", Smooth },
    { 32824, "DataProc > Derivatives", Derivatives },
    { 32825, "DataProc > Integration", Integration },
    { 32826, "DataProc > Semiinteg and Semideriv", Integration },
    { 32827, "DataProc > Interpolation", Interpolation },
    { 32828, "DataProc > Linear Baseline Correction", LinearBaseline },
    { 32829, "DataProc > Data Point Removing", PointRemoving },
    { 32830, "DataProc > Data Point Modifying", PointModifying },
    { 32831, "DataProc > Background Subtraction", BackgroundSubtraction },
    { 32832, "DataProc > Signal Averaging", SignalAveraging },
    { 32833, "DataProc > Mathematical Operation", MathOperation },
    { 32834, "DataProc > Fourier Spectrum", FourierSpectrum },
    { 32974, "DataProc > Baseline Fitting & Subtraction", BaselineFitting },
    { 32935, "Analysis > Special Analysis", SpecialAnalysis },
    { 32931, "Analysis > Calibration Curve", NotRunning },
    { 32932, "Analysis > Standard Addition", NotRunning },
    { 32933, "Analysis > Data File Report", NotRunning },
    { 32934, "Analysis > Time Dependence", NotRunning },
    { 32835, "Sim > Mechanism", Mechanism },
    { 32836, "Sim > CV Simulate", CvSimulate },
    { 32998, "Sim > CV Fitting", CvFitting },
    { 32838, "View > Data Listing", DataListing },
    { 32837, "View > Data Information", DataInformation },
    { 32839, "View > Equations", NotRunning },
    { 32840, "View > Clock", NotRunning },
    { 32924, "View > SECM Probe Status", ProbeStatus },
    { 33044, "Channel > Ch 1", Channel },
    { 33045, "Channel > Ch 2", Channel },
    { 33046, "Channel > Ch 3", Channel },
    { 33047, "Channel > Ch 4", Channel },
    { 33048, "Channel > Ch 5", Channel },
    { 33049, "Channel > Ch 6", Channel },
    { 33050, "Channel > Ch 7", Channel },
    { 33051, "Channel > Ch 8", Channel },
    { 33125, "Channel > All Ch", AllChannels },
    { 57648, "Window > New Window", NotRunning },
};

} // namespace

const std::vector<EnableRule>& EnableRules()
{
    return kRules;
}

// Scans the table from the start. The pointer refers to an element of a constant vector and stays
// valid as long as the program runs; callers must not free it.
const EnableRule* FindEnableRule(int id)
{
    const auto it = std::find_if(kRules.begin(), kRules.end(), [id](const EnableRule& r) { return r.id == id; });
    return it == kRules.end() ? nullptr : &*it;
}

RuleResult EvaluateEnableRule(int id, const EnableRuleState& s)
{
    const EnableRule* rule = FindEnableRule(id);
    // An unknown id yields the defaults: enabled, check unset and no effects. The state is not
    // read in that case.
    return rule ? rule->evaluate(id, s) : RuleResult{};
}

int CanReverseScan(const EnableRuleState& s)
{
    switch (T(s)) {
    case tech::TAFEL:
        return 1;
    case tech::CV:
        // A pending simulation skips the speed limit but not the sequential test below. Without
        // one, 0.5 V/s goes on to that test and 1 V/s returns 0 here.
        if (s.simPending == 0 && s.setup->m_fScanRate > 0.500001f)
            return 0;
        return s.setup->m_iSequential == 1 ? 0 : 1;
    default:
        return 0;
    }
}

int IsZeroAllowed(const EnableRuleState& s)
{
    // The margin below 0.002 lets an interval entered as 0.002 s pass despite rounding, while
    // 0.001 s fails. This is m_fSampleInterval; PauseResume tests m_fSampleInterval2.
    return T(s) == tech::IT && !(s.setup->m_fSampleInterval < 0.0019999f) ? 1 : 0;
}

bool IsRotatingDiskModel(int model)
{
    // These are the same models as the rows of kProducts in productnames.cpp. The two lists are
    // separate, so a model added there is not enabled here until it is added too.
    return In(model, { 1930, 1931, 1933, 1934, 1935, 1950, 1951, 1960, 3308, 3334, 3342,
                       3349, 3353, 3386, 3388, 3396, 3481, 3506, 3583, 3601, 3801, 3802 });
}

bool KeepsRotatingDiskSettings(int model)
{
    // Built on the list above, so a model added there keeps its settings as well unless it is also
    // named among these three exceptions (22 - 3 = 19).
    return IsRotatingDiskModel(model) && !In(model, { 3386, 3396, 3506 });
}
