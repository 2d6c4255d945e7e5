// Cell preparation before the start command: preconditioning steps, stripping deposition with
// its charge, and the quiet time with its current display, its end levels and the current bias
// taken at its end. Each phase puts the cell back at the technique's start potentials.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/fullscale.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/ChildFrame.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

enum StartForm { kSweepForm, kStepForm, kPlainForm };

// Potentiometric stripping: the current range of the stripping current c, one decade per code:
// 0 above 1e-2 A, 1 for (1e-3, 1e-2], ..., 8 for (1e-10, 1e-9], 9 at or below 1e-10 A. The
// stored float is compared with the floats of the limits, so that a current typed at a limit lies
// in the decade below it.
int StrippingRangeCode(float c)
{
    constexpr float kLimits[] = { 1e-2f, 1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-8f, 1e-9f, 1e-10f };
    for (int code = 0; code < 9; ++code) {
        if (c > kLimits[code])
            return code;
    }
    return 9;
}

void SetQuietTitles(CGraphDraw& g)
{
    g.m_strXTitle = "Time";
    g.m_strXUnit = "sec";
    g.m_strYTitle = "Current";
    g.m_strYUnit = "A";
}

// The graph state the quiet-time graph borrows.
struct KeptGraph
{
    int xReverse = 0;
    int yReverse = 0;
    float range[4] = {};
    int marker = 0;
    int lineWidth = 1;
};

} // namespace

// ---- Shared steps ----------------------------------------------------------------------------

void CRunEngine::ApplyStartPotentials(int form, bool bracketed)
{
    if (bracketed)
        SetSwitch91(0);
    const bool swapped = m_bSwapElectrodes != 0;
    const bool dual = m_bDualChannel != 0;
    if (form == kPlainForm || !swapped) {
        SetPotentials(m_fFineE, m_fOffsetE);
        if (form != kPlainForm)
            SetE2Negative(m_fE2);
    } else if (dual) {
        // Swapped with two channels: the main DAC takes electrode 2's potential, the electrode-2
        // DAC the initial potential.
        SetPotentials(0.0f, m_fE2);
        SetE2Negative(m_fInitE);
    } else if (form == kSweepForm) {
        SetPotentials(m_fFineE, m_fOffsetE);
        SetE2Negative(0.0f);
    }
    if (bracketed)
        SetSwitch91(1);
}

void CRunEngine::ReturnToStartPotentials(bool bracketed)
{
    if (tech::IsCvOrLsv(m_iTechnique))
        ApplyStartPotentials(kSweepForm, bracketed);
    else if (m_iTechnique == tech::CA)
        ApplyStartPotentials(kStepForm, bracketed);
    else
        ApplyStartPotentials(kPlainForm, bracketed);
}

void CRunEngine::ShowIrCompensation(plat::DrawContext& dc)
{
    if (m_fIrCompOhm >= 0.001f)
        ShowStatus(dc, RunStatusField::Line2, plat::Format("iR Comp = %.1f ohm", m_fIrCompOhm));
}

void CRunEngine::SetLineCycleSamples()
{
    const float cycle = m_iLineFrequency == 60 ? 1.0f / 60.0f : 1.0f / 50.0f;
    m_params[kSlotReadSamples] = static_cast<std::int32_t>(cycle / m_fConversionTime);
}

RunRead CRunEngine::ReadCellCurrent()
{
    m_params[kSlotReadChannel] = 1;
    SendCommand(frame::ReadSum);
    const float sum = m_link.ReadDword();
    if (sum < 0.0f)
        return { 0.0f, RunRead::kTimedOut };
    return { ReadingToCurrent(sum, static_cast<float>(m_params[kSlotReadSamples]), 1), RunRead::kOk };
}

template <class Work>
int CRunEngine::TimedLoop(float seconds, Work work)
{
    const std::uint32_t t0 = plat::TickCount();
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    const std::uint32_t length = ms > 0 ? static_cast<std::uint32_t>(std::min(ms, 4.0e9)) : 0;
    std::uint32_t previous = t0;
    for (;;) {
        const std::uint32_t t = plat::TickCount();
        if (t - t0 > length)
            return 0;
        plat::SleepMs(1);
        // A pass works only when the tick count has moved on.
        if (t == previous)
            continue;
        const bool done = work(previous - t0);
        previous = t;
        if (done)
            return 0;
        PumpMessages();
        if (g_iSkipWait) {
            g_iSkipWait = 0;
            return 0;
        }
        if (g_iStopRun) {
            m_params[kSlotAborted] = 1;
            return 1;
        }
        // A link that hung up, or a command of the phase that found no instrument.
        if (m_bLinkFailed || m_link.IsGone()) {
            FailLink(-1);
            return 1;
        }
    }
}

// ---- Preconditioning -------------------------------------------------------------------------

int CRunEngine::Precondition(plat::DrawContext& dc)
{
    if (!m_bPrecondition || (m_fPrecondTime[0] == 0 && m_fPrecondTime[1] == 0 && m_fPrecondTime[2] == 0))
        return 0;
    ShowIrCompensation(dc);
    if (m_bPurgeDuringPrecond)
        PurgeOn();
    else
        PurgeOff();
    if (m_bStirDuringPrecond)
        StirOn();
    else
        StirOff();
    const std::int32_t keptRange = m_params[kSlotRange1];
    SetCurrentRange(1);

    for (int k = 0; k < 3; ++k) {
        if (m_fPrecondTime[k] == 0)
            continue;
        const float e = m_fPrecondE[k];
        SetSwitch91(0);
        SetPotentials(0.0f, e);
        SetSwitch91(1);
        // Run again ends only this step; the next one still runs.
        const int stopped = TimedLoop(m_fPrecondTime[k], [&](std::uint32_t elapsed) {
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Precond %d: %.3fV  %.1fs           ", k + 1, e, elapsed / 1000.0));
            return false;
        });
        if (stopped)
            return 1;
    }
    ShowStatus(dc, RunStatusField::Line1, std::string(53, ' '));

    // The start potential's DAC words; they go out with the forms below.
    m_params[kSlotFineDac] = PotentialToDac(m_fFineE);
    const engine::Word32 offset = engine::OffsetDacCode(m_fOffsetE, m_fDacScale);
    m_params[kSlotOffsetDacHigh] = offset.High();
    m_params[kSlotOffsetDacLow] = offset.Low();
    switch (m_iTechnique) {
    case tech::CP:
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
        // Current-controlled and open-circuit techniques start with the cell off.
        CellOff();
        break;
    default:
        ReturnToStartPotentials(true);
        break;
    }

    if ((m_iTechnique == tech::CV || m_iTechnique == tech::LSV || m_iTechnique == tech::CA) && m_bSwapElectrodes) {
        // Swapped electrodes: channel 1 gets the second channel's range, and the three-word
        // settings of the two channels change places.
        SetCurrentRange(m_params[kSlotRange2]);
        SetRange2(m_params[kSlotRange1]);
        SetTemporaryFilters(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
        SetSelector122(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    } else {
        SetCurrentRange(keptRange);
    }
    SleepMs(5);
    PurgeOff();
    StirOff();
    return 0;
}

// ---- Deposition ------------------------------------------------------------------------------

int CRunEngine::Deposit(plat::DrawContext& dc)
{
    if (!m_bStripping || m_fDepositionTime == 0)
        return 0;
    ShowIrCompensation(dc);
    m_fCharge = 0;
    if (m_bDepositAtDepositionE) {
        SetSwitch91(0);
        SetPotentials(0.0f, m_fDepositionE);
        SetSwitch91(1);
    } else {
        ApplyStartPotentials(kSweepForm, false);
    }
    if (m_bPurgeDuringDeposition)
        PurgeOn();
    else
        PurgeOff();
    if (m_bStirDuringDeposition)
        StirOn();
    else
        StirOff();
    if (m_bRotateDuringDeposition)
        StartRotation();
    else
        StopRotation();
    SetFilters(m_iFilter1, m_iFilterSel, 5);
    SetLineCycleSamples();
    if (m_iTechnique == tech::PSA) {
        const int code = StrippingRangeCode(m_fCathodicCurrent);
        SetCurrentRange(code);
        m_fCurrentScale = SensitivityFromCode(code);
    }

    // The charge is the mean current times the elapsed time.
    int n = 0;
    float sum = 0.0f;
    const int stopped = TimedLoop(m_fDepositionTime, [&](std::uint32_t elapsed) {
        const RunRead i = ReadCellCurrent();
        if (i.Ok()) {
            ++n;
            sum += i.value;
        }
        const float q = n > 0 ? sum / static_cast<float>(n) * static_cast<float>(elapsed) / 1000.0f : 0.0f;
        m_fCharge = q;
        m_fCharge2 = q;
        ShowStatus(
            dc,
            RunStatusField::Line1,
            plat::Format("Deposition Time = %.1fs  i = %+.3eA  Q = %+.3eC             ", elapsed / 1000.0, i.value, q));
        return false;
    });
    if (stopped)
        return 1;
    ShowStatus(dc, RunStatusField::Line1, std::string(115, ' '));
    if (m_bDepositAtDepositionE && m_iTechnique != tech::PSA)
        ReturnToStartPotentials(true);
    return 0;
}

// ---- Quiet time ------------------------------------------------------------------------------

int CRunEngine::QuietTime(plat::DrawContext& dc)
{
    if (m_bExternalTrigger)
        WaitTriggerBeforeRun(dc);
    switch (m_iTechnique) {
    case tech::CP:
    case tech::CPCR:
    case tech::ISTEP:
    case tech::GITT:
    case tech::PITT:
        // Current-controlled and titration techniques have no quiet time.
        return 0;
    default:
        break;
    }
    PurgeOff();
    StirOff();
    ShowIrCompensation(dc);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);

    const bool atQuietE = m_bStripping && m_bQuietAtQuietE;
    if (m_fQuietTime != 0) {
        if (atQuietE) {
            SetSwitch91(0);
            SetPotentials(0.0f, m_fQuietE);
            SetSwitch91(1);
        } else {
            ApplyStartPotentials(kSweepForm, false);
        }
        if (m_bRotateDuringQuiet)
            StartRotation();
        else
            StopRotation();

        // An end level needs readings: no display becomes the numerical one for this time.
        const int keptDisplay = m_iQuietCurrentDisplay;
        if (m_iQuietAbortMode > 0 && m_iQuietCurrentDisplay == 0)
            m_iQuietCurrentDisplay = 1;
        const int display = m_iQuietCurrentDisplay;
        if (display == 1 || display == 2)
            SetFilters(m_iFilter1, m_iFilterSel, 5);

        CGraphDraw& g = m_graph;
        KeptGraph kept;
        float s = m_fYFullScale1;
        if (display == 2) {
            kept = { g.m_bXReverse,
                     g.m_bYReverse,
                     { g.m_fXMin, g.m_fXMax, g.m_fYMin, g.m_fYMax },
                     g.m_iMarker,
                     g.m_iLineWidth };
            g.m_fXMin = 0.0f;
            g.m_fXMax = m_fQuietTime;
            g.m_fYMin = -s;
            g.m_fYMax = s;
            SetQuietTitles(g);
            g.m_bPenUp = 1;
            g.m_bXReverse = 0;
            g.m_bYReverse = m_iYAxisConvention == 1 ? m_iYAxisOption : !m_iYAxisOption;
            g.m_iMarker = 0;
            g.m_iLineWidth = 1;
            g.UpdateDataPen(dc);
            g.SelectMarker(dc);
            g.DrawBackground(dc);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
        }

        // The graph's points are stored from index 0 while the buffers last.
        const int capacity = BufferCapacity();
        int p = 0;
        // Background, titles, axes and the points stored so far.
        auto redrawGraph = [&] {
            g.DrawBackground(dc);
            SetQuietTitles(g);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            for (int k = 0; k < p; ++k)
                PlotWrapped(dc, m_pX[k], m_pY[k]);
        };
        SetLineCycleSamples();
        const int stopped = TimedLoop(m_fQuietTime, [&](std::uint32_t elapsed) {
            const float t = elapsed / 1000.0f;
            if (display != 1 && display != 2) {
                ShowStatus(dc, RunStatusField::Line1, plat::Format("Quiet Time = %.1fs         ", t));
                return false;
            }
            const RunRead reading = ReadCellCurrent();
            if (!reading.Ok())
                return false;
            const float i = reading.value;
            const bool stored = p < capacity;
            if (stored) {
                m_pX[p] = t;
                m_pY[p] = i;
            }
            ShowStatus(dc, RunStatusField::Line1, plat::Format("Quiet Time = %.1fs  i= %.3eA        ", t, i));
            if (display == 2 && stored) {
                if (std::fabs(i) > s) {
                    const float next = engine::StepUpFullScale(s, std::fabs(i));
                    g.m_bPenUp = 1;
                    if (next > 0.0f) {
                        s = next;
                        g.m_fYMin = -s;
                        g.m_fYMax = s;
                        redrawGraph();
                    }
                }
                PlotWrapped(dc, t, i);
                ++p;
                if (g_iReplotRequest) {
                    g_iReplotRequest = 0;
                    g.m_bPenUp = 1;
                    if (g_iClientWidth > 0 && g_iClientHeight > 0) {
                        m_iClientWidth = g_iClientWidth;
                        m_iClientHeight = g_iClientHeight;
                    }
                    dc.SetViewportOrg(0, m_iClientHeight);
                    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
                    redrawGraph();
                }
            }
            if (m_iQuietAbortMode == 1)
                return std::fabs(i) > m_fQuietAbortLevel;
            if (m_iQuietAbortMode == 2)
                return std::fabs(i) < m_fQuietAbortLevel;
            return false;
        });
        if (stopped)
            return 1;

        ShowStatus(dc, RunStatusField::Line1, std::string(59, ' '));
        m_iQuietCurrentDisplay = keptDisplay;
        if (display == 2) {
            g.m_bXReverse = kept.xReverse;
            g.m_bYReverse = kept.yReverse;
            g.m_fXMin = kept.range[0];
            g.m_fXMax = kept.range[1];
            g.m_fYMin = kept.range[2];
            g.m_fYMax = kept.range[3];
            g.m_bPenUp = 1;
            g.m_iMarker = kept.marker;
            g.m_iLineWidth = kept.lineWidth;
            g.UpdateDataPen(dc);
            g.SelectMarker(dc);
            g.SetAxisTitles();
            g.DrawBackground(dc);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
        }
    }

    // Filters for the run; cyclic voltammetry with iR compensation one step faster.
    if (m_fIrCompOhm == 0 || m_iTechnique != tech::CV)
        SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    else
        SetFilters(m_iFilter1, std::max(m_iFilterSel - 1, 0), std::max(m_iFilter3 - 1, 0));
    if (atQuietE && m_iTechnique != tech::PSA)
        ReturnToStartPotentials(true);

    if (m_iCurrentBiasMode == 2) {
        // The current bias after the quiet time: the current converter's volts of 0.1 s, through
        // the gain stages, to the auxiliary DAC.
        m_params[kSlotReadSamples] = static_cast<std::int32_t>(0.1f / m_fConversionTime);
        m_params[kSlotReadChannel] = 1;
        SendCommand(frame::ReadSum);
        const float sum = m_link.ReadDword();
        if (sum >= 0.0f) {
            float v = ReadingToVolts(sum, static_cast<float>(m_params[kSlotReadSamples]), 1) / m_fAdcGain1;
            if (m_params[kSlotTempFilter2] == 1)
                v /= 10.0f;
            if (m_params[kSlotTempFilter3] == 1)
                v /= 10.0f;
            SetAuxDac(v);
        }
    }
    return 0;
}
