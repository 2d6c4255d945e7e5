// The run dispatcher, first half: the start state of a run, the link with the instrument's
// identity and calibration, the potential window and its polarity, the expected duration, the
// per-technique parameter checks and the gains and filters sent before the start potentials.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/amperometry/samplescheme.h"
#include "engine/conversions.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "link/identity.h"
#include "link/instrumentstate.h"
#include "platform/ChildFrame.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The largest fine-DAC window of the narrow range; twice it is the largest window allowed.
constexpr double kWideStep = 0.0002;
constexpr double kNarrowStep = 0.0001;

double Max3(double a, double b, double c)
{
    return std::max(a, std::max(b, c));
}

double Min3(double a, double b, double c)
{
    return std::min(a, std::min(b, c));
}

// The largest count that one 16-bit word of a frame carries.
constexpr double kMaxWordCount = 65535;

// The techniques whose start frames carry their segment count, or their cycles, in one 16-bit
// word as typed (the others send none, or a count of their own making).
constexpr int kCountWordTechniques[] = { tech::CV,    tech::LSV,  tech::SCV,  tech::TAFEL, tech::CA,   tech::CC,
                                         tech::DPV,   tech::NPV,  tech::SWV,  tech::IT,    tech::BE,   tech::HMV,
                                         tech::CP,    tech::PSA,  tech::CPCR, tech::OCPT,  tech::SSF,  tech::STEP,
                                         tech::ISTEP, tech::IPAD, tech::ECN,  tech::ACTB,  tech::GITT, tech::PITT };

// Whether a count goes into its word whole: the count plus 0.001, truncated, as the frames take it.
bool FitsWord(float count)
{
    return !(static_cast<double>(count) + 0.001 >= kMaxWordCount + 1);
}

// E on the 10 mV grid, toward zero.
float OnTenMillivoltGrid(float e)
{
    const double q = e >= 0.0f ? std::trunc(e / 0.01 + 0.0001) : std::trunc(e / 0.01 - 0.0001);
    return static_cast<float>(q * 0.01);
}

} // namespace

int CRunEngine::Run(plat::DrawContext& dc)
{
    BeginRun(dc);
    // Without the x and y buffers there is nowhere to put a point.
    if (BufferCapacity() == 0) {
        ShowRunError(engine::kRunErrNoMemory);
        return 0;
    }
    // The sampling scheme samples at the interval its dialog entered.
    if (m_iTechnique == tech::SMPL)
        m_fSampleInterval = m_fTimeInterval;
    if (!AcceptsRun())
        return 0;
    // The sampling scheme's preview is drawn instead of a run.
    if (m_iTechnique == tech::SMPL && m_bSmplPreview) {
        PreviewSampleScheme(dc);
        return 1;
    }
    // The displacement transducer needs none of the set-up below and no end of run.
    if (m_iTechnique == tech::LVDT) {
        OpenRetrieveRecord();
        SetUpLivePlot(dc);
        m_link.m_iModel = m_iModel;
        return RunLvdt(dc);
    }
    // The second sensitivity as entered, before it is cleared below; the positioners' travel, and
    // their speed by the stepper type in use.
    m_iSensIndex2Saved = m_iSensIndex2;
    m_fPositionerRange = 50000;
    m_fPositionerSpeed = positioner::MaxSpeedForMotorType(g_iMotorType);
    // No run uses electrode 2, the second current channel or the second cell; chronopotentiometry
    // keeps its dual-channel choice, and differential and triple pulse amperometry read electrode
    // 2 when it is on or pulsed with electrode 1 (their methods tell the two apart).
    const bool pulseElectrode2 = tech::KeepsElectrode2(m_iTechnique) && (m_bE2On || m_bE2Scan);
    if (m_iTechnique != tech::CP)
        m_bDualChannel = pulseElectrode2 ? 1 : 0;
    // The scanning-probe runs record the substrate current beside the probe's when i2 is on.
    if (tech::RecordsSecondCurrent(m_iTechnique))
        m_bDualChannel = m_bI2On ? 1 : 0;
    m_bChannel2Enabled = 0;
    if (!pulseElectrode2) {
        m_bE2On = 0;
        m_bE2Scan = 0;
    }
    m_bI2On = 0;
    m_bE2DiffScan = 0;
    m_bSecondCellOn = 0;
    // The record's header tells File > Retrieve how many channels the points have: it is written
    // with the options in force, after they were cleared. The second sensitivity is no channel
    // option: the header keeps the document's, which File > Retrieve gives back.
    OpenRetrieveRecord();
    m_iSensIndex2 = 0;

    // An instrument that does not answer refuses the run; one that does is identified once and
    // calibrated.
    if (!AddressInstrument()) {
        ShowRunError(engine::kRunErrLinkFailed);
        return 0;
    }
    // The sampling scheme needs no window, duration or parameter check.
    if (m_iTechnique == tech::SMPL)
        return StartAndRunMethod(dc);
    // Init E from the open-circuit potential when asked; the transfer constants of the port speed.
    if (m_bInitEFromOcp)
        MeasureInitEAtOpenCircuit();
    SetTransferConstants();
    // The window and its polarity; the expected duration, which refuses scanning-probe and
    // surface-interrogation runs that cannot be made; fast sweeps on the 10 mV grid.
    NormalisePotentialWindow();
    if (const int error = EstimateDuration()) {
        ShowRunError(error);
        return 0;
    }
    SnapFastSweepPotentials();
    // Every run starts in the narrow DAC range; the technique's checks may widen it.
    m_fDacStep = static_cast<float>(kNarrowStep);
    m_fDacLimit = static_cast<float>(kNarrowStep * 32767);
    // A divisor that is 0 (a macro's or a file's value) would hang the method, a window that
    // overflows the instrument's sum would give wrong currents; then the technique's own window
    // and current checks.
    std::string divisor = CheckDivisors();
    if (divisor.empty())
        divisor = CheckIntegrationWindow();
    if (!divisor.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(divisor, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        return 0;
    }
    if (const int error = CheckTechniqueLimits()) {
        ShowRunError(error);
        return 0;
    }
    // The auxiliary signal is plotted in one row; the run starts without an abort.
    if (m_params[kSlotAuxSignal] != 0)
        m_params[kSlotRowPanes] = 1;
    m_params[kSlotAborted] = 0;
    // Working intervals: the entered sample interval; the sweep-step functions' fastest segment
    // rate; the special steps' shortest pulse.
    if (tech::IsOneOf(m_iTechnique, { tech::CV, tech::LSV, tech::CA, tech::CC, tech::STEP })) {
        m_fSampleInterval = m_fTimeInterval;
    } else if (m_iTechnique == tech::SSF) {
        m_fScanRate = *std::max_element(m_fSegScanRate, m_fSegScanRate + 6);
        m_fSampleInterval = m_fTimeInterval;
    } else if (m_iTechnique == tech::SSTEP) {
        m_fPulseWidth = std::min({ m_fStepTime[1] - m_fSegScanRate[1],
                                   m_fStepTime[3] - m_fSegScanRate[3],
                                   m_fStepTime[5] - m_fSegScanRate[5] });
    }
    // The accessory's own ranges are not used with automatic sensitivity.
    if (m_iAccessoryCode == 2 && m_iAutoSens)
        m_iAccessoryCode = 0;
    // Gains, filters, fan and stabilising capacitor; then the start potentials and the method.
    SetGainsAndFilters();
    return StartAndRunMethod(dc);
}

int CRunEngine::AcceptsRun()
{
    const char* refusal = nullptr;
    // Technique 31 has no acquisition method: a run would end with its data replaced by nothing.
    if (m_iTechnique == tech::SSTEP)
        refusal = "This technique cannot be run: it has no data acquisition.";
    // The multi-potential steps' readings are one current each; the auxiliary voltage has no
    // place in them.
    else if (m_iTechnique == tech::STEP && m_params[kSlotAuxSignal] != 0)
        refusal = "Auxiliary signal recording is not available for Multi-Potential Steps.\nClear \"Aux Rec On if "
                  "SI>=0.005\" and run again.";
    // Multi-current steps read one potential a point: with the auxiliary signal the instrument
    // would send two sums that no reader takes. With every current 0 no step sets the one range.
    else if (m_iTechnique == tech::ISTEP && m_params[kSlotAuxSignal] != 0)
        refusal = "Auxiliary signal recording is not available for Multi-Current Steps.\nTurn auxiliary signal "
                  "recording off and run again.";
    // A mode that picks no acquisition method would end the run with nothing measured as well.
    else if ((m_iTechnique == tech::IMP && (m_iImpMode < 0 || m_iImpMode > 2))
             || (m_iTechnique == tech::ECN && (m_iEcnMode < 0 || m_iEcnMode > 2))
             || ((m_iTechnique == tech::SECM || m_iTechnique == tech::PSC) && (m_iSecmSignal < 0 || m_iSecmSignal > 4)))
        refusal = "This technique cannot be run in this mode: it has no data acquisition.";
    else if (m_iTechnique == tech::ISTEP
             && std::all_of(m_fStepE, m_fStepE + 6, [](float i) { return i == 0.0f; })
             && std::all_of(m_fSegInitE, m_fSegInitE + 6, [](float i) { return i == 0.0f; }))
        refusal = "All step currents are 0 A. Please enter the current of at least one step.";
    // The sampling scheme's clock word is 256 less the interval's 10 ns ticks, 8 bits wide: a
    // longer interval would set another one.
    else if (m_iTechnique == tech::SMPL && !m_bSmplPreview
             && engine::SampleClockTicks(m_fSampleInterval) > engine::kSchemeMaxTicks)
        refusal = "The Sample Interval of the sampling scheme cannot exceed 2.55e-06 sec.";
    // Counts that a frame carries in one 16-bit word: a larger one would reach the instrument
    // wrapped (65536 as 0). The dialogs refuse them; a macro, a file or a value the technique's
    // dialog does not show can still bring one.
    else if (m_iTechnique == tech::SMPL && !m_bSmplPreview && m_iSmplCount > kMaxWordCount)
        refusal = "The Number of Points of the sampling scheme cannot exceed 65535.";
    else if (tech::IsOneOf(m_iTechnique, kCountWordTechniques) && (!FitsWord(m_fSegments) || !FitsWord(m_fSegments2)))
        refusal = "The number of segments or cycles cannot exceed 65535.";
    if (!refusal)
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(refusal, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return 0;
}

void CRunEngine::BeginRun(plat::DrawContext& dc)
{
    // A fresh run: no point yet, the view's present client size, no plot toggle pending.
    m_bRunStarting = 1;
    m_iImpStateA = 0;
    m_iImpStateB = 0;
    m_iPointCount = 0;
    std::fill(std::begin(m_bSpanAsked), std::end(m_bSpanAsked), 0);
    m_iAcPoints = 0;
    m_iAcPointsAnswered = 0;
    if (g_iClientWidth > 0 && g_iClientHeight > 0) {
        m_iClientWidth = g_iClientWidth;
        m_iClientHeight = g_iClientHeight;
    }
    g_bPlotToggleRequest = 0;
    // Logical 0..10000 both ways, y upward.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    // The status font and the rows of the two status lines and the top line.
    m_font = m_logFont[2];
    m_font.height *= 25;
    m_font.width *= 25;
    dc.SetFont(m_font);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.tmHeight;
    const int e = tm.tmExternalLeading;
    m_params[kSlotStatusY1] = 3 * e + h;
    m_params[kSlotStatusY2] = m_params[kSlotStatusY1] + h + 4 * e;
    m_params[kSlotTopTextY] = 10000 - 3 * e;
}

int CRunEngine::AddressInstrument()
{
    // Whether there is an instrument at all.
    m_link.m_iModel = m_iModel;
    m_params[kSlotLinkOk] = m_link.Handshake();
    if (!m_params[kSlotLinkOk])
        return 0;
    // The identity is read once per program start, and again while it is empty.
    if (!g_bIdentityRead || g_sInstrumentId.empty())
        ReadIdentityOnce();
    // The factory values mean that the stored calibration has not been read yet.
    if (g_calibration.m_fAdcOffset10V[0] == 0.0f && g_calibration.m_fAdcGain10V[0] == 1.0f)
        LoadAdcCalibration();
    // Both inputs in their 10 V range; the DAC scale from the calibration.
    SetInputRanges(1, 1);
    m_fDacScale = static_cast<float>(g_calibration.m_fDacOffsetFactor * engine::kDacScaleFactor);
    return 1;
}

void CRunEngine::ReadIdentityOnce()
{
    g_bIdentityRead = 1;
    SendCommand(frame::QueryIdentity);
    if (!m_params[kSlotLinkOk])
        return;
    InstrumentIdentity identity;
    if (ReadIdentityReply(m_link, identity)) {
        g_sInstrumentId = identity.text;
        g_iFirmwareWord = identity.firmwareWord;
    }
}

void CRunEngine::MeasureInitEAtOpenCircuit()
{
    // The reading comes with the sign of every other potential reading; a reading that does
    // not come leaves Init E as entered.
    const RunRead reading = ReadOpenCircuitPotential();
    if (reading.Ok())
        m_fInitE = reading.value;
}

void CRunEngine::SetTransferConstants()
{
    // The fast port moves the data 2.17 times as fast.
    m_fTransferTime = 8.67e-5f;
    m_fTransferFactor = 5.765f;
    m_fTransferTime2 = 1.95e-4f;
    m_fTransferRateLimit2 = 5765;
    if (g_iBaud == 1) {
        m_fTransferTime /= 2.17f;
        m_fTransferTime2 /= 2.17f;
        m_fTransferFactor *= 2.17f;
        m_fTransferRateLimit2 *= 2.17f;
    }
}

void CRunEngine::NormalisePotentialWindow()
{
    // m_fInitPN: 1 positive-going, 0 negative-going.
    const int t = m_iTechnique;
    if (t == tech::CV || t == tech::CA) {
        if (m_fLowE > m_fHighE)
            std::swap(m_fLowE, m_fHighE);
        if (m_fInitE > m_fHighE)
            m_fInitPN = 0;
        if (m_fInitE < m_fLowE)
            m_fInitPN = 1;
        if (m_fInitE == m_fLowE && m_fInitE != m_fHighE)
            m_fInitPN = 1;
        if (m_fInitE == m_fHighE && m_fInitE != m_fLowE)
            m_fInitPN = 0;
        if (m_fHighE == m_fLowE && m_fInitE != m_fHighE) {
            if (m_fInitE > m_fHighE)
                m_fHighE = m_fInitE;
            if (m_fInitE < m_fLowE)
                m_fLowE = m_fInitE;
        }
        return;
    }
    if (tech::IsOneOf(t, { tech::CP, tech::CPCR, tech::OCPT, tech::ISTEP, tech::GITT, tech::PITT }))
        return;
    if (m_fInitE < m_fFinalE) {
        m_fHighE = m_fFinalE;
        m_fLowE = m_fInitE;
        m_fInitPN = 1;
    } else {
        m_fHighE = m_fInitE;
        m_fLowE = m_fFinalE;
        m_fInitPN = 0;
    }
}

int CRunEngine::EstimateDuration()
{
    // Seconds, in double precision, stored as the run's float.
    const double v = m_fScanRate;
    const double n = m_fSegments;
    const double dE = std::fabs(static_cast<double>(m_fFinalE) - m_fInitE);
    const double hi = m_fHighE;
    const double lo = m_fLowE;
    const double init = m_fInitE;
    const double fin = m_fFinalE;
    const auto t = [this](int k) { return static_cast<double>(m_fStepTime[k]); };
    const auto sumSteps = [&](int count) {
        double sum = 0;
        for (int k = 0; k < count; ++k)
            sum += t(k);
        return sum;
    };
    double duration = m_fExpectedDuration;
    switch (m_iTechnique) {
    case tech::CV: {
        duration = (hi - lo) / v * (n - 1);
        const bool positive = m_fInitPN != 0.0f;
        duration += positive ? (hi - init) / v : (init - lo) / v;
        if (m_bFinalEOn) {
            const bool odd = static_cast<long long>(std::trunc(n)) % 2 != 0;
            // With an odd count the last segment runs the way of the first.
            if (odd == positive)
                duration -= (hi - fin) / v;
            else
                duration -= (fin - lo) / v;
        }
        break;
    }
    case tech::LSV:
        duration = dE / v;
        break;
    case tech::SCV:
        duration = dE / m_fIncrE * m_fPulsePeriod * n;
        break;
    case tech::TAFEL:
        duration = dE / v * n + m_fHoldTime;
        break;
    case tech::CA:
    case tech::CC:
        duration = static_cast<double>(m_fPulseWidth) * n;
        break;
    case tech::DPV:
    case tech::NPV:
    case tech::DNPV:
        duration = dE / m_fIncrE * m_fPulsePeriod;
        break;
    case tech::SWV:
        duration = dE / m_fIncrE / m_fFrequency;
        break;
    case tech::ACV:
    case tech::SHACV:
        if (m_fPulsePeriod < 1.0f / m_fFrequency + 0.1f)
            m_fPulsePeriod = 1.0f / m_fFrequency + 0.1f;
        duration = dE / m_fIncrE * m_fPulsePeriod;
        break;
    case tech::IT:
    case tech::BE:
    case tech::IMPT:
    case tech::OCPT:
    case tech::ECN:
    case tech::LVDT:
    case tech::ACTB:
        duration = m_fRunTime;
        break;
    case tech::ZCCC:
        // Its displacements fill the upper half of y: the points must stay within the lower half.
        if (static_cast<double>(m_fRunTime) / m_fTimeInterval >= kZProbePointLimit)
            return engine::kRunErrZProbeTooManyPoints;
        duration = m_fRunTime;
        break;
    case tech::HMV:
        duration = dE / m_fIncrE / m_fFrequency * n;
        break;
    case tech::IMP:
    case tech::PSA:
        duration = 100;
        break;
    case tech::DPA:
        duration = sumSteps(3) * n;
        break;
    case tech::TPA:
        if (m_fIncrE == 0.0f)
            duration = sumSteps(3) * n;
        else
            duration = sumSteps(3) * std::fabs(static_cast<double>(m_fStepE[2]) - fin) / m_fIncrE;
        break;
    case tech::DDPA:
    case tech::SSTEP:
        duration = sumSteps(6) * n;
        break;
    case tech::IPAD:
        // Its No. of Cycles is the second segment count.
        duration = sumSteps(6) * m_fSegments2;
        break;
    case tech::CPCR:
        duration = std::fabs(static_cast<double>(m_fCathodicCurrent) - m_fAnodicCurrent) / v;
        break;
    case tech::SECM:
    case tech::SPC: {
        // An increment that is no number above 0 is the divisor check's to refuse.
        if (!(m_fIncrDist > 0))
            break;
        const double xs = std::fabs(static_cast<double>(m_fXDistance)) / m_fIncrDist;
        const double ys = std::fabs(static_cast<double>(m_fYDistance)) / m_fIncrDist;
        if (xs < 2)
            return engine::kRunErrTooFewXPoints;
        if (ys < 2)
            return engine::kRunErrTooFewYPoints;
        // The image buffers hold 512 points each way.
        if (std::trunc(xs + 0.001) > kImageSide)
            return engine::kRunErrTooManyXPoints;
        if (std::trunc(ys + 0.001) > kImageSide)
            return engine::kRunErrTooManyYPoints;
        duration = xs * ys * m_fIncrTime;
        break;
    }
    case tech::PSC: {
        // A curve shorter than one increment has no point and would never end.
        if (!(m_fIncrDist > 0))
            break;
        const double points = std::trunc(std::fabs(static_cast<double>(m_fXDistance)) / m_fIncrDist + 0.001);
        if (points < 1)
            return engine::kRunErrScanShorterThanIncrement;
        duration = points * m_fIncrTime;
        break;
    }
    case tech::SSF: {
        duration = sumSteps(6);
        for (int k = 0; k < 6; ++k)
            duration += std::fabs(static_cast<double>(m_fSegFinalE[k]) - m_fSegInitE[k]) / m_fSegScanRate[k];
        break;
    }
    case tech::STEP:
    case tech::ISTEP:
        // Steps 7 to 12 join the step tables first.
        for (int k = 0; k < 6; ++k) {
            m_fStepE[6 + k] = m_fSegInitE[k];
            m_fStepTime[6 + k] = m_fSegFinalE[k];
        }
        duration = sumSteps(12) * n;
        break;
    case tech::SISECM:
        if (m_fSegScanRate[0] > m_fTransferFactor || m_fSegScanRate[1] > m_fTransferFactor
            || m_fStepTime[0] < m_fTransferTime2 || m_fStepTime[1] < m_fTransferTime2)
            return engine::kRunErrNoTransferTime;
        duration = std::fabs(static_cast<double>(m_fSegFinalE[0]) - m_fSegInitE[0]) / m_fSegScanRate[0] * n
            + std::fabs(static_cast<double>(m_fSegFinalE[1]) - m_fSegInitE[1]) / m_fSegScanRate[1] * m_fImpCycles[7];
        break;
    default:
        break;
    }
    m_fExpectedDuration = static_cast<float>(duration);
    return 0;
}

void CRunEngine::SnapFastSweepPotentials()
{
    // Sweeps faster than 5000 V/s start and turn on the 10 mV grid.
    if (tech::IsCvOrLsv(m_iTechnique) && m_fScanRate > 5000.0f) {
        m_fInitE = OnTenMillivoltGrid(m_fInitE);
        m_fHighE = OnTenMillivoltGrid(m_fHighE);
        m_fLowE = OnTenMillivoltGrid(m_fLowE);
    }
}

std::string CRunEngine::CheckDivisors() const
{
    struct Divisor
    {
        float value;
        const char* what;
    };
    std::vector<Divisor> list;
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        list = { { m_fScanRate, "Scan rate" }, { m_fTimeInterval, "Sample interval" } };
        break;
    case tech::SCV:
    case tech::DPV:
    case tech::NPV:
    case tech::DNPV:
        list = { { m_fIncrE, "Incr E" }, { m_fPulsePeriod, "Pulse period" } };
        break;
    case tech::TAFEL:
        list = { { m_fScanRate, "Scan rate" } };
        break;
    case tech::CA:
    case tech::CC:
        list = { { m_fPulseWidth, "Pulse width" }, { m_fTimeInterval, "Sample interval" } };
        break;
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
    case tech::HMV:
        list = { { m_fIncrE, "Incr E" }, { m_fFrequency, "Frequency" } };
        break;
    case tech::IT:
    case tech::OCPT:
        list = { { m_fSampleInterval, "Sample interval" }, { m_fRunTime, "Run time" } };
        break;
    case tech::BE:
    case tech::CP:
    case tech::ECN:
    case tech::ACTB:
    case tech::GITT:
        list = { { m_fSampleInterval, "Sample interval" } };
        break;
    case tech::IMP:
        list = { { m_fLowFreq, "Low frequency" }, { m_fHighFreq, "High frequency" } };
        break;
    case tech::IMPT:
    case tech::IMPE:
        list = { { m_fFrequency, "Frequency" }, { m_fSampleInterval, "Sample interval" } };
        break;
    case tech::CPCR:
        list = { { m_fScanRate, "Scan rate" }, { m_fTimeInterval, "Sample interval" } };
        break;
    case tech::SECM:
    case tech::PSC:
        list = { { m_fIncrDist, "Increment distance" }, { m_fIncrTime, "Increment time" } };
        break;
    case tech::SSF:
    case tech::STEP:
        list = { { m_fTimeInterval, "Sample interval" } };
        break;
    case tech::SPC:
        list = { { m_fIncrDist, "Increment distance" } };
        break;
    case tech::SISECM:
        list = { { m_fSegScanRate[0], "Scan rate" }, { m_fSegScanRate[1], "Scan rate" } };
        break;
    case tech::PITT:
        list = { { m_fSampleInterval, "Sample interval" }, { m_fIncrE, "Potential increment" } };
        break;
    default:
        break;
    }
    for (const Divisor& d : list) {
        if (!std::isfinite(d.value) || !(d.value > 0.0f))
            return std::string(d.what) + " must be greater than 0.";
    }
    return {};
}

int CRunEngine::CheckTechniqueLimits()
{
    // Strict comparisons on the stored values, in double precision.
    const double hi = m_fHighE;
    const double lo = m_fLowE;
    const double init = m_fInitE;
    const double dE = std::fabs(static_cast<double>(m_fFinalE) - m_fInitE);
    const double window = std::max(hi, init) - std::min(lo, init);
    const double wide = m_fWideRangeLimit;
    const auto useWideRange = [this] {
        m_fDacStep = static_cast<float>(kWideStep);
        m_fDacLimit = static_cast<float>(kWideStep * 32767);
    };
    switch (m_iTechnique) {
    case tech::CV:
    case tech::SWG:
        if (std::fabs(hi - lo) < 0.01)
            return engine::kRunErrHighLowTooClose;
        if (window > wide)
            useWideRange();
        if (window > 2 * wide)
            return engine::kRunErrHighLowTooWide;
        break;
    case tech::CA:
        if (std::fabs(hi - lo) < 0.001)
            return engine::kRunErrHighLowTooCloseFine;
        if (window > wide)
            useWideRange();
        if (window > 2 * wide)
            return engine::kRunErrHighLowTooWide;
        break;
    case tech::SCV:
        if (dE < 0.01)
            return engine::kRunErrInitFinalTooClose;
        if (dE > m_fWideRangeThreshold)
            useWideRange();
        if (dE > 2.0 * m_fWideRangeThreshold)
            return engine::kRunErrStaircaseTooWide;
        break;
    case tech::LSV:
    case tech::TAFEL:
    case tech::CC:
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::DNPV:
    case tech::QCM:
    case tech::SONIC:
    case tech::GCD:
        if (dE < 0.01)
            return engine::kRunErrInitFinalTooClose;
        if (dE > wide)
            useWideRange();
        if (dE > 2 * wide)
            return engine::kRunErrFinalInitTooWide;
        break;
    case tech::ACV:
    case tech::SHACV:
    case tech::HMV:
    case tech::IMPE:
    case tech::FTACV:
        if (dE < 0.01)
            return engine::kRunErrInitFinalTooClose;
        break;
    case tech::PSA:
        if (std::fabs(static_cast<double>(m_fDepositionE) - m_fFinalE) < 0.01)
            return engine::kRunErrDepositionFinalTooClose;
        break;
    case tech::CP:
    case tech::ISTEP:
    case tech::GITT:
    case tech::PITT:
        if (std::fabs(hi - lo) < 0.02)
            return engine::kRunErrLimitsTooClose;
        break;
    case tech::CPCR: {
        const double di = std::fabs(static_cast<double>(m_fCathodicCurrent) - m_fAnodicCurrent);
        if (di < 9.999e-10)
            return engine::kRunErrCurrentsTooClose;
        if (di / m_fScanRate / m_fTimeInterval < 9.99)
            return engine::kRunErrTooFewPoints;
        break;
    }
    case tech::OCPT:
        if (std::fabs(hi - lo) < 0.001)
            return engine::kRunErrLimitsTooCloseFine;
        break;
    case tech::DPA:
    case tech::TPA:
    case tech::DDPA: {
        const int count = m_iTechnique == tech::DDPA ? 6 : 3;
        double top = m_fStepE[0];
        double bottom = m_fStepE[0];
        for (int k = 1; k < count; ++k) {
            top = std::max(top, static_cast<double>(m_fStepE[k]));
            bottom = std::min(bottom, static_cast<double>(m_fStepE[k]));
        }
        if (m_iTechnique != tech::DDPA) {
            top = Max3(top, init, m_fFinalE);
            bottom = Min3(bottom, init, m_fFinalE);
        }
        m_fHighE = static_cast<float>(top);
        m_fLowE = static_cast<float>(bottom);
        const double span = static_cast<double>(m_fHighE) - m_fLowE;
        if (span > wide)
            useWideRange();
        if (span > 2 * wide)
            return engine::kRunErrPotentialsTooWide;
        // With an increment the third step moves from E3 to Final E: none to make when they are
        // equal, and none either when they lie less than half an increment apart, where the run
        // would end before its first reading and store no point.
        if (m_iTechnique == tech::TPA && m_fIncrE != 0.0f
            && (m_fStepE[2] == m_fFinalE || std::fabs((m_fFinalE - m_fStepE[2]) / m_fIncrE) < 0.5f))
            return engine::kRunErrE3FinalTooClose;
        break;
    }
    case tech::SISECM:
        if (std::fabs(static_cast<double>(m_fSegFinalE[0]) - m_fSegInitE[0]) < 0.01
            || std::fabs(static_cast<double>(m_fSegFinalE[1]) - m_fSegInitE[1]) < 0.01)
            return engine::kRunErrInitFinalTooClose;
        break;
    case tech::SECM:
    case tech::PAC:
    case tech::PSC:
    case tech::SPC:
    case tech::ZCCC:
        m_fInitE = m_fProbeE;
        m_fStepE[1] = m_fSubstrateE;
        m_fE2 = m_fSubstrateE;
        break;
    default:
        break;
    }
    // The rotator's modulation cannot exceed its largest rate.
    if (m_iTechnique == tech::HMV) {
        const double s = std::sqrt(static_cast<double>(m_fRotationRate)) + std::sqrt(static_cast<double>(m_fAmplitude));
        if (s * s > 10000)
            return engine::kRunErrRotationTooFast;
    }
    return 0;
}

void CRunEngine::SetGainsAndFilters()
{
    // The gain-stage decision.
    CGainFilter& g = m_gainFilter;
    g.m_iAccessoryMode = m_iAccessoryCode;
    g.m_bAutoSens = m_iAutoSens;
    g.m_iTechnique = m_iTechnique;
    const bool exchanged = m_iTechnique == tech::SISECM || m_bSwapElectrodes;
    g.m_iSens1 = exchanged ? m_iSensIndex2 : m_iSensIndex;
    g.m_iSens2 = exchanged ? m_iSensIndex : m_iSensIndex2;
    g.m_iConvSel1 = m_iFilter2;
    g.m_iConvSel2 = m_iFilter4;
    if (m_iTechnique == tech::SISECM) {
        // Channel 1 runs the first step mode, channel 2 the second.
        g.m_iMode1 = m_iSecmMode;
        g.m_iMode2 = m_iSisecmStepMode;
        g.m_fInterval1 = m_fStepTime[0];
        g.m_fInterval = m_fStepTime[1];
        g.m_fScanRate1 = m_fSegScanRate[0];
        g.m_fScanRate = m_fSegScanRate[1];
        g.m_fPulseWidth2 = m_fPulseWidth2;
    } else {
        g.m_fScanRate = m_fScanRate;
        g.m_fPulseWidth = m_fPulseWidth;
        g.m_fSampleWidth = m_fSampleWidth;
        g.m_fPeriod = m_fPulsePeriod;
        g.m_fFrequency = m_fFrequency;
        g.m_fSampleInterval = m_fSampleInterval;
        g.m_fInterval = m_fTimeInterval;
        g.m_fIncrTime = m_fIncrTime;
        for (int k : { 1, 2, 4, 5 })
            g.m_fPulseTimes[k] = m_fStepTime[k];
    }
    g.ComputeGainStages();
    m_params[kSlotRange1] = g.m_iRange1;
    m_params[kSlotTempFilter1] = g.m_bGainA1;
    m_params[kSlotTempFilter2] = g.m_bGainB1;
    m_params[kSlotTempFilter3] = g.m_bGainC1;
    m_params[kSlotGainWord1] = g.m_iAccRange1;
    m_params[kSlotGainWord2] = g.m_iAccRange2;
    m_params[kSlotRange2] = g.m_iRange2;
    m_params[kSlotSelector1] = g.m_bGainA2;
    m_params[kSlotSelector2] = g.m_bGainB2;
    m_params[kSlotSelector3] = g.m_bGainC2;

    // Techniques with a fixed sensitivity.
    const bool booster = m_iAccessoryCode == 3;
    if (tech::IsImpedance(m_iTechnique) || ((m_iTechnique == tech::TAFEL || m_iTechnique == tech::BE) && m_iAutoSens)) {
        m_fSensitivity = booster ? 0.01f : 0.001f;
        m_params[kSlotRange1] = booster ? 2 : 3;
        m_params[kSlotTempFilter1] = 0;
    } else if (m_iTechnique == tech::ACV && m_iAutoSens) {
        m_fSensitivity = booster ? 0.001f : 1e-5f;
        m_params[kSlotRange1] = booster ? 2 : 5;
        m_params[kSlotTempFilter1] = 0;
    }

    // Filters; 0 means automatic.
    if (m_iFilter1 == 0)
        m_iFilter1 = g.GetAutoPotentialFilter();
    m_iFilter2 = m_iFilter2 == 0 ? g.GetAutoConverterFilter() : g.GetManualConverterFilter();
    m_iFilterSel = g.m_iConvStage1;
    if (tech::IsSweep(m_iTechnique) && m_iAutoSens && m_iFilterSel < 4 && m_bFourElectrodes)
        m_iFilterSel = 4;
    if (m_iFilter3 == 0)
        m_iFilter3 = g.GetAutoSignalFilter();
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    m_iFilter4 = m_iFilter4 == 0 ? g.GetAutoConverterFilter2() : g.GetManualConverterFilter2();
    m_iFilter5Sel = g.m_iConvStage2;
    if (m_iFilter5 == 0)
        m_iFilter5 = g.GetAutoSignalFilter2();
    SetGainStages(m_iFilter5Sel, m_iFilter5);
    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);

    // The fan: on during the run when asked, at the high current ranges, with automatic
    // sensitivity and for large galvanostatic currents.
    bool fan = g_iFanOnDuringRun != 0 || m_params[kSlotRange1] <= 2;
    const auto large = [](float i) { return std::fabs(i) > 0.02f; };
    switch (m_iTechnique) {
    case tech::CP:
    case tech::CPCR:
        fan = fan || large(m_fCathodicCurrent) || large(m_fAnodicCurrent);
        break;
    case tech::ISTEP:
        for (int k = 0; k < 6; ++k)
            fan = fan || large(m_fStepE[k]) || large(m_fSegInitE[k]);
        break;
    case tech::PSA:
        fan = fan || large(m_fCathodicCurrent);
        break;
    default:
        fan = fan || m_iAutoSens != 0;
        break;
    }
    m_params[kSlotFan] = fan ? 1 : 0;
    SendCommand(frame::SetFan);
    // The spectrometer line stays low until a sweep starts.
    if (g_bSpectrometerControl) {
        m_params[kSlotSpectrometer] = 0;
        SendCommand(frame::SetSpectrometerLine);
    }
    // The surface-interrogation run's second channel; the set-up copies kept for later.
    if (m_iTechnique == tech::SISECM) {
        SetRange2(m_params[kSlotRange2]);
        SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
        m_bSecondCellOn = 0;
    }
    m_params[kSlotRangeCopy1] = m_params[kSlotRange1];
    m_params[kSlotRangeCopy2] = m_params[kSlotRange2];
    for (int k = 0; k < 3; ++k) {
        m_params[kSlotTempFilterCopy1 + k] = m_params[kSlotTempFilter1 + k];
        m_params[kSlotSelectorCopy1 + k] = m_params[kSlotSelector1 + k];
    }
    // The stabilising capacitor: on for the galvanostatic techniques; with iR compensation
    // only when forced.
    if (tech::IsOneOf(m_iTechnique, { tech::CP, tech::PSA, tech::CPCR, tech::ISTEP })) {
        m_bStabCapOn = 1;
        m_bStabCapForced = 1;
    }
    bool capacitorOn;
    if (m_fIrCompOhm == 0.0f)
        capacitorOn = m_iTechnique != tech::IMP && m_bStabCapOn;
    else
        capacitorOn = m_bStabCapForced != 0;
    SendCommand(capacitorOn ? frame::StabilizingCapOn : frame::StabilizingCapOff);
}
