// CParam22D's normaliser: potentials on the millivolt grid, the window and polarity with the
// initial potential, options that exclude each other, intervals and pulse timings on the
// instrument's grids and within the data length, and the scanning-probe limits.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "technique/CParam22D.h"
#include "technique/variants/records/RecordShape.h"
#include "technique/variants/records/rules.h"

#include <cmath>
#include <span>

namespace {

using namespace records::rules;

// The text-file-format setting under which the multi-potential-step data-length pass is skipped.
constexpr int kStepPassExempt = 8613;

} // namespace

// Runs its passes in a fixed order because later ones read what earlier ones settled: rounded
// potentials feed the window rules, option flags cleared in pass 4 steer the sweep interval in
// pass 5, and the pulse grids of pass 5 feed the timing rules of pass 6. The motor speed comes
// last, using the increment distance that pass 5 keeps positive for SECM, and is only checked when
// neither pulse duration is above zero. Corrections are written straight into the record; some
// raise a numbered notice, others are silent.
void CParam22D::ValidateAndAdjust()
{
    // Lets the shared rules report through this record's own ShowWarning. It captures this, so it
    // must not outlive the call.
    const Warn warn = [this](int code) { ShowWarning(code); };
    // The window is set up before the potentials are rounded, and the rules that take it return
    // nothing used here. It has to refer to the members themselves; a copy would hold unrounded
    // values and lose the corrections.
    const Window w{ m_fInitE, m_fHighE, m_fLowE, m_fFinalE, m_fInitPolarity };
    const int t = m_iTechnique;

    // Pass 1 and 2: potentials and quiet time.
    float* const potentials[] = { &m_fInitE, &m_fHighE, &m_fLowE, &m_fFinalE };
    Potentials(potentials);
    QuietTime(m_fQuietTime);

    // Pass 3: window and initial polarity.
    switch (t) {
    case tech::CV:
        // The room the last segment needs is the float 0.01, as every margin of this record.
        CyclicWindow(w, m_fSweepSegments, m_fCycles, m_bEnableFinalE, false, kFinalRoomSingle);
        break;
    case tech::CA:
        StepWindow(w);
        break;
    case tech::CP:
        SwapLimits(w);
        // With auxiliary recording on, the third and fourth step times are forced to zero,
        // whatever was entered.
        if (m_bAuxRecording) {
            m_fStepTime[2] = 0;
            m_fStepTime[3] = 0;
        }
        break;
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::GITT:
    case tech::PITT:
        SwapLimits(w);
        break;
    // Every technique not named above lands here, among them IT, STEP and the probe techniques, so
    // a new technique gets the sweep rule unless it is given a case.
    default:
        SweepWindow(w);
        break;
    }

    // Pass 4: options and titration timing.
    switch (t) {
    case tech::CV:
    case tech::LSV:
        // Auxiliary recording wins over the second electrode's options. Since this also clears
        // m_bSwapElectrodes, the scan-rate check below cannot raise its notice in that case.
        if (m_bAuxRecording) {
            m_bSwapElectrodes = 0;
            m_bE2On = 0;
            m_bE2Scan = 0;
            m_bE2DiffScan = 0;
        }
        // Swapped electrodes with no second-electrode option on are limited to a scan rate of
        // 6.25. At exactly 6.25 the swap stays; at 7 it is dropped with notice 18. This must
        // precede pass 5, which passes the flag on to SweepInterval.
        if (m_bSwapElectrodes && !m_bE2On && !m_bE2Scan && !m_bE2DiffScan && m_fScanRate > 6.25) {
            m_bSwapElectrodes = 0;
            ShowWarning(18);
        }
        break;
    case tech::CA:
        if (m_bAuxRecording) {
            m_bE2On = 0;
            m_bE2Scan = 0;
            m_bSwapElectrodes = 0;
        }
        break;
    case tech::IT:
        if (m_bAuxRecording) {
            m_bE2On = 0;
            m_bI2On = 0;
        }
        break;
    case tech::SSF: {
        // Auxiliary recording is dropped for fast runs. The thresholds sit just off the round
        // values, so a run time of 0.001 and a rate of 1 still count as slow despite float
        // rounding, while a rate of 1.01 is fast. All the sweep rates are examined, and one fast
        // entry is enough.
        bool fast = m_fRunTime < static_cast<double>(0.000999f);
        for (const float rate : m_fSweepScanRate)
            fast = fast || rate > static_cast<double>(1.0001f);
        if (fast)
            m_bAuxRecording = 0;
        break;
    }
    case tech::STEP:
        // A second-electrode option raises the sampling interval to at least 0.0002. The
        // comparison is in double, where 0.0002f lies slightly below 0.0002, so a value already at
        // the floor is simply assigned again unchanged.
        if ((m_bE2On || m_bE2Scan || m_bE2DiffScan) && m_fSampleInterval < 0.0002)
            m_fSampleInterval = 0.0002f;
        break;
    case tech::GITT:
        // Only the first four step times take part here, and only the first two for PITT; the
        // remaining entries are not passed to the rule.
        TitrationGrid(m_fSampleInterval, std::span(m_fStepTime).first(4), 0.1f);
        break;
    case tech::PITT:
        TitrationGrid(m_fSampleInterval, std::span(m_fStepTime).first(2), 0.1f);
        break;
    default:
        break;
    }

    // Pass 5: intervals, increments, widths and frequencies.
    switch (t) {
    case tech::CV:
    case tech::LSV:
        SweepInterval(m_fSampleInterval,
                      m_fScanRate,
                      m_fHighE,
                      m_fLowE,
                      m_bAutoSens != 0,
                      m_bSwapElectrodes && !m_bE2Scan && !m_bE2DiffScan,
                      { 24, 21, 22, 23 },
                      warn);
        break;
    case tech::SCV:
        StaircaseIncrement(m_fIncrE, m_fPulsePeriod);
        break;
    case tech::CA:
    case tech::CC:
        PulseWidthLadder(m_fPulseWidth);
        break;
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::DNPV:
        // All four values go onto the 0.001 grid before pass 6 fits period and widths together for
        // DPV, NPV and DNPV; SWV has no case there.
        m_fIncrE = records::Quantise(m_fIncrE, 0.001f, 0.1f);
        m_fPulseWidth = records::Quantise(m_fPulseWidth, 0.001f, 0.1f);
        m_f2ndPulseWidth = records::Quantise(m_f2ndPulseWidth, 0.001f, 0.1f);
        m_fPulsePeriod = records::Quantise(m_fPulsePeriod, 0.001f, 0.1f);
        break;
    case tech::ACV:
    case tech::SHACV:
    case tech::HMV:
        m_fIncrE = records::Quantise(m_fIncrE, 0.001f, 0.1f);
        // The amplitude may not exceed the rotation rate: with a rate of 900, an amplitude of 1000
        // becomes 900.
        if (t == tech::HMV && m_fRotationRate < m_fAmplitude)
            m_fAmplitude = m_fRotationRate;
        break;
    case tech::IT:
    case tech::OCPT:
        RunTimeInterval(m_fRunTime, m_fSampleInterval);
        break;
    case tech::BE:
        m_fSampleInterval = records::Quantise(m_fSampleInterval, 0.01f, 0.49f);
        // Brings the time to whole units, with an exact half going down: 2.5 gives 2.99 and then
        // 2, while 2.6 gives 3.09 and then 3.
        m_fPreelectrolysisTime = static_cast<float>(std::trunc(static_cast<double>(m_fPreelectrolysisTime) + 0.49f));
        break;
    case tech::IMP:
        ImpedanceFrequencies(m_fHighFrequency, m_fLowFrequency, m_iMeasurementModeAbove100Hz, 15, 17, warn);
        break;
    case tech::IMPT:
        ImpedanceTimeInterval(m_fSampleInterval, m_fFrequency, m_fAvrgCycles[5]);
        break;
    case tech::TPA:
        m_fIncrE = records::Quantise(m_fIncrE, 0.001f, 0.1f);
        // The polarity is derived, not taken from the user: 0 when the final potential is below
        // m_fStepE[2], otherwise 1, equality included. It must follow pass 3, which works on the
        // same member. A zero increment leaves the polarity as it was.
        if (m_fIncrE != 0)
            m_fInitPolarity = m_fFinalE < m_fStepE[2] ? 0.f : 1.f;
        break;
    case tech::SECM:
    case tech::SPC:
        // The increment is made positive before ProbeGrid relates the X and Y distances to it.
        KeepPositive(m_fIncrDist, 0.0001f, "Increment distance");
        ProbeGrid(m_fIncrDist, m_fXDistance, m_fYDistance, 2, 3, warn);
        // Mode 2 is kept only with motor selection 2. Falling back to mode 0 here also means that
        // the mode checks of pass 6 find nothing to clear.
        if (m_iSecmMode == 2 && m_iMotorSelection != 2) {
            ShowWarning(27);
            m_iSecmMode = 0;
        }
        break;
    case tech::PSC:
        // Only an exact zero is replaced; a negative distance passes through unchanged.
        if (m_fXDistance == 0) {
            m_fXDistance = 1;
            ShowWarning(4);
        }
        if (m_iModel == 2220 && m_iScanDirection == 2 && (m_iSecmMode == 2 || m_iSecmMode == 4)) {
            m_iSecmMode = 0;
            ShowWarning(8);
        }
        break;
    case tech::SSTEP:
        StepsWithWidths(m_fStepTime, m_fSweepScanRate, m_fCycles, g_nSystemDataLength, kStepMarginSingle);
        break;
    case tech::ACTB:
        AcAmperometryInterval(m_fSampleInterval, m_fRunTime, m_fFrequency, g_nSystemDataLength, g_iBaud == 1);
        break;
    default:
        break;
    }

    // Pass 6: pulse timing and the probe's second channel.
    switch (t) {
    case tech::SCV:
        StaircaseSampling(m_fPulsePeriod, m_fSamplingWidth);
        break;
    case tech::DPV:
    case tech::NPV:
        PulseTiming(m_fPulsePeriod, m_fPulseWidth, m_fSamplingWidth, kPulseMarginSingle);
        break;
    case tech::DNPV:
        DoublePulseTiming(m_fPulsePeriod, m_fPulseWidth, m_f2ndPulseWidth, m_fSamplingWidth);
        break;
    case tech::SECM:
    case tech::PSC:
        // Mode 1 permits neither second-channel flag, whereas modes 2, 3 and 4 lose only m_bI2On
        // and keep m_bE2On. The chain raises at most one notice per call.
        if (m_iSecmMode == 1 && (m_bI2On || m_bE2On)) {
            ShowWarning(10);
            m_bI2On = 0;
            m_bE2On = 0;
        } else if ((m_iSecmMode == 2 || m_iSecmMode == 4) && m_bI2On) {
            ShowWarning(11);
            m_bI2On = 0;
        } else if (m_iSecmMode == 3 && m_bI2On) {
            ShowWarning(14);
            m_bI2On = 0;
        }
        break;
    default:
        break;
    }

    // Pass 7: the data length of multi-potential steps.
    if (t == tech::STEP && g_iDataPointInterval != kStepPassExempt) {
        // This technique has twelve step times, but m_fStepTime holds six. The second six are
        // stored in m_fSweepFinalE, so for STEP those elements are durations and not potentials.
        float times[12];
        for (int i = 0; i < 6; ++i) {
            times[i] = m_fStepTime[i];
            times[6 + i] = m_fSweepFinalE[i];
        }
        // The fast-sampling floor is the float 0.002.
        StepDataLength(m_fSampleInterval, times, m_fCycles, g_nSystemDataLength, g_iBaud == 1, 20, warn, false, true);
    }

    // Pass 8: the probe motor's speed.
    if ((t == tech::SECM || t == tech::PSC) && !(m_fPulseDuration > 0) && !(m_fPulse2Duration > 0))
        MotorSpeed(m_fIncrDist, m_fIncrTime, 19, warn);
}
