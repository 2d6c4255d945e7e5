// Technique defaults of the setup block (for 60 Hz and 50 Hz lines), the default graph colours,
// curve styles and fonts.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/graphdefaults.h"

#include <algorithm>

namespace {

// Both ends are inclusive, unlike std::fill: Fill(values, 0, 5, x) writes six entries. The array's
// length is not known here, so the caller must keep last within it.
void Fill(float* values, int first, int last, float value)
{
    // The + 1 turns the inclusive last index into the past-the-end pointer that std::fill expects;
    // without it the last entry would keep its old value.
    std::fill(values + first, values + last + 1, value);
}

// Step 1: the values every technique starts from.
void SetCommonValues(CParamBlock& s, bool hz50)
{
    // These assignments run before the technique's own, so a case of the switch in
    // SetDefaultParameters lists just what differs. A field left out here, such as
    // m_iPolarographic, m_fLowFreq, m_fImpCycles or m_iSecondChannel, keeps what it held when the
    // technique changes, unless the new technique's case sets it.
    s.m_iStripping = 0;
    s.m_iDepositionEOff = 0;
    s.m_iOption28 = 0;
    s.m_iPrecondition = 0;
    s.m_iPrecondition2 = 0;
    s.m_iE2On = 0;
    s.m_iI2On = 0;
    s.m_iOption31 = 0;
    // Of the on flags for E1 to E8 this is the one left at 1, so a technique starts with the first
    // electrode alone.
    s.m_iE1On = 1;
    s.m_iE2OnAux = 0;
    s.m_iE3On = s.m_iE4On = s.m_iE5On = s.m_iE6On = s.m_iE7On = s.m_iE8On = 0;
    s.m_iE2Scan = s.m_iE3Scan = s.m_iE4Scan = s.m_iE5Scan = s.m_iE6Scan = s.m_iE7Scan = s.m_iE8Scan = 0;
    s.m_iE2DScan = 0;
    s.m_iSwap = 0;
    s.m_iAux = 0;
    s.m_iOption53 = 0;
    s.m_iQcmFreq = 0;
    s.m_iQcmRes = 0;
    s.m_iAutoSens = 0;
    s.m_iOption60 = 0;
    s.m_iOption61 = 0;
    s.m_iIndividualCells = 0;
    s.m_iFullCycle = 0;
    s.m_iFinalEOn = 0;
    s.m_iInitEMode = 0;
    s.m_iProbeEOn = 0;

    // The index goes with the value in m_fSensitivity below: 5 stands beside 1e-6, and ZCCC
    // changes both, to 8 and 1e-9, three steps for three decades. Change the two together.
    s.m_iSensitivity = 5;
    s.m_iSensitivity2 = 5;
    s.m_iEcnMode = 0;
    s.m_iHeader15 = s.m_iHeader16 = s.m_iHeader17 = 0;
    s.m_iImpMode = 1;
    s.m_iHeader18 = 1;
    s.m_iFilter1 = s.m_iFilter2 = s.m_iFilter3 = s.m_iFilter4 = s.m_iFilter5 = 0;
    s.m_iHeader24 = 0;
    s.m_iBias = 0;
    // Zero counts mean that there are no points. Step 3 of SetDefaultParameters copies them to the
    // data block, which is how the present data become empty although the arrays themselves are
    // not cleared.
    s.m_iPointCount = s.m_iPointCount2 = s.m_iImageRows = s.m_iImageCols = 0;
    s.m_iSegmentPoints = s.m_iWindowFirst = s.m_iWindowLast = 0;
    s.m_iHeader39 = s.m_iHeader40 = s.m_iHeader41 = 0;
    s.m_iPlotData = 0;
    s.m_iHeader43 = s.m_iHeader44 = s.m_iHeader45 = s.m_iHeader46 = s.m_iHeader47 = s.m_iHeader48 = 0;
    s.m_iDataChannel = 0;
    s.m_iEndCurrentMode = 0;
    s.m_iScanDirection = 0;
    s.m_iPositioner = 0;
    s.m_iHeader53 = 0;
    s.m_iHeader56 = 0;
    s.m_iPeakShape = 0;
    s.m_iPriority = 0;
    // Segments are selected from 1 to 1, which fits the single segment set in m_fSegments below.
    s.m_iSegmentFrom = 1;
    s.m_iSegmentTo = 1;
    s.m_iLongMove = s.m_iSecmMode = 0;
    s.m_iHeader63 = s.m_iHeader64 = s.m_iHeader65 = 0;
    s.m_iHeader66 = s.m_iHeader67 = 7;
    // Entry 0 keeps its value.
    std::fill(s.m_iImpPoints + 1, s.m_iImpPoints + 7, 1);
    // With the fill above, entries 1 to 6 hold 1 and entries 7 to 11 hold 0; the end pointer + 12
    // is not written. IMP later sets entries 1 to 11 to 12, the number the constructor gives entry
    // 0.
    std::fill(s.m_iImpPoints + 7, s.m_iImpPoints + 12, 0);
    s.m_iHeader80 = 1;
    s.m_iSequential = 0;
    std::fill(std::begin(s.m_iSegEnd), std::end(s.m_iSegEnd), 0);
    s.m_iSegKept = 0;

    s.m_fInitE = s.m_fParam1 = s.m_fE2Delta = s.m_fFinalE = s.m_fHighE = s.m_fLowE = s.m_fCenterE = 0;
    s.m_fScanRate = 0.1f;
    s.m_fIncrE = 0.004f;
    s.m_fInitPN = 0;
    // The two segment counts start equal, and many techniques set both. The second one is held
    // back when the data block is seeded, so the data side keeps its own.
    s.m_fSegments = s.m_fSegments2 = 1;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.001f;
    s.m_fSensitivity = s.m_fSensitivity2 = s.m_fSensitivity3 = s.m_fSensitivity4 = 1e-6f;
    s.m_fSensitivity5 = s.m_fSensitivity6 = s.m_fSensitivity7 = s.m_fSensitivity8 = 1e-6f;
    s.m_fQuietTime = 2;
    s.m_fPulseWidth = 0.25f;
    s.m_fPulseWidth2 = 0.05f;
    s.m_fAmplitude = 0.025f;
    // One line period, so that line pickup averages out over a sample: 1/50 s is 0.02 s and 1/60 s
    // is about 0.0167 s.
    s.m_fSampleWidth = hz50 ? 0.02f : 0.0167f;
    s.m_fRunTime = 400;
    s.m_fPulsePeriod = 0.2f;
    s.m_fFrequency = 100;
    s.m_fPhase = s.m_fEndCurrentRatio = s.m_fPreElectrolysisE = s.m_fHoldTime = s.m_fParam36 = 0;
    s.m_fDepositionE = s.m_fQuietE = 0;
    s.m_fDepositionTime = 15;
    s.m_fParam56 = s.m_fParam57 = s.m_fParam58 = s.m_fRdeRate = 0;
    s.m_fCathodicCurrent = s.m_fAnodicCurrent = s.m_fHighEHoldTime = s.m_fLowEHoldTime = 0;
    s.m_fParam64 = 100000;
    s.m_fParam65 = s.m_fParam66 = 0;
    Fill(s.m_fPrecondE, 0, 2, 0);
    Fill(s.m_fPrecondT, 0, 2, 0);
    s.m_fProbeE = s.m_fProbeEOn = s.m_fSubstrateE = s.m_fSubstrateE2 = 0;
    s.m_fProbePulseE = s.m_fProbePulseE2 = s.m_fProbePulseT = s.m_fProbePulseT2 = 0;
    s.m_fDelayTime = 0.1f;
    s.m_fIncrDist = 1;
    // Two line periods: 2/50 s is 0.04 s and 2/60 s is about 0.0333333 s.
    s.m_fIncrTime = hz50 ? 0.04f : 0.0333333f;
    s.m_fXDist = s.m_fYDist = 100;
    s.m_fMaxIncr = 1;
    s.m_fParam93 = 5;
    s.m_fParam94 = 0;
    s.m_fWithdrawDist = 50;
    s.m_fEndCurrentLevel = 0;
    s.m_fCurrentMax = 0.01f;
    s.m_fTotalPoints = s.m_fParam99 = s.m_fParam100 = 1;
    Fill(s.m_fStepE, 0, 19, 0);
    Fill(s.m_fSegInitE, 0, 5, 0);
    Fill(s.m_fSegFinalE, 0, 5, 0);
    // The local array's length decides how many step times are written, so m_fStepTime needs at
    // least six entries. Entries 0 and 3 start at 0 and the other four at 0.1 s; a technique that
    // sets only some entries inherits the rest from here.
    const float stepTimes[6] = { 0, 0.1f, 0.1f, 0, 0.1f, 0.1f };
    std::copy(std::begin(stepTimes), std::end(stepTimes), s.m_fStepTime);
    // Six rates, equal to the common m_fScanRate of 0.1.
    Fill(s.m_fSegScanRate, 0, 5, 0.1f);
}

} // namespace

// Resets the setup block to the defaults of the technique it holds, then makes the data block an
// empty data set that matches. The technique and g_iLineFrequency are inputs and must be set
// before the call. The constructor calls it twice: before the settings file is read or written,
// and again after CopySetupToData. The order of the steps matters, as the technique's values
// overwrite the common ones and the data block is seeded from the finished setup.
void CEcDoc::SetDefaultParameters()
{
    CParamBlock& s = m_setup;
    // Line frequencies other than 50, also an unset 0, take the 60 Hz values.
    const bool hz50 = g_iLineFrequency == 50;
    // Pulse widths and increment times follow the line period: 0.05 s is three 60 Hz cycles,
    // 0.06 s three 50 Hz cycles.
    const float linePulse = hz50 ? 0.06f : 0.05f;

    // Must come before the switch, or it would wipe out the technique's values: CV's two segments,
    // for example, would go back to 1.
    SetCommonValues(s, hz50);
    // From here on the values are members of the document and not of the parameter block, so
    // SetCommonValues, which is handed only the block, cannot reset them.
    std::fill(std::begin(m_iMacroInitE), std::end(m_iMacroInitE), 0);
    std::fill(std::begin(m_iMacroInitEWord), std::end(m_iMacroInitEWord), 0);
    m_iPacOption = 0;
    m_iStabAuto = 1;
    // Off unless the technique turns it on below, as BE, HMV, CP, PSA, CPCR, ISTEP, GITT and PITT
    // do. Without this reset the 1 of such a technique would stay for the next one.
    m_iStabilizingCapacitor = 0;
    std::fill(std::begin(m_iIrCompMode), std::end(m_iIrCompMode), 0);
    // iR compensation: no test done and nothing to compensate in the next run, range word 0; the
    // automatic word goes with the automatic mode above, as the dialog's Auto sets both, so that
    // a data file does not say a compensation its run did not make.
    m_iIrCompWords[0] = m_iIrCompWords[1] = 0;
    // This word is not part of the setup block, so step 3 does not carry it over; the data block's
    // copy changes when CopySetupToData runs.
    m_iIrCompOff = 1;
    m_iIrCompLevel = 0;
    m_fIrCompShare = 0;
    m_iRunDriverWord = 0;
    m_iImpCarryOver = 0;
    s.m_iHeader84 = 0;
    m_iIrCompWord = 6;
    m_iIrCompWord2 = 0;
    m_iSimWord = 0;
    m_fSimDefault[0] = 5.0f;
    m_fSimDefault[1] = 1e-9f;
    // The plot words return to 0 so that the choices CV and LSV make below do not stay for a
    // technique without its own.
    m_iPlotType = 0;
    m_iDisplayHalf = 0;
    m_iPlotType2 = 0;
    m_iPlotWord = 0;
    std::fill(std::begin(m_iImpSensitivity), std::end(m_iImpSensitivity), 0);

    // Step 2: the technique's own values.
    switch (s.m_iTechnique) {
    // Two segments make one cycle, out and back. m_iSegmentSelect is set by CV, LSV and TAFEL
    // only; the other techniques leave it as it was.
    case tech::CV:
        s.m_iPeakShape = 1;
        m_iPlotType2 = 1;
        m_iSegmentSelect = 1;
        s.m_fSegments = s.m_fSegments2 = 2;
        break;
    // The segment count stays at the common 1, a single sweep, and m_iPlotType is set here but not
    // for CV.
    case tech::LSV:
        s.m_iPeakShape = 1;
        m_iPlotType = 1;
        m_iPlotType2 = 1;
        m_iSegmentSelect = 1;
        break;
    // The shape follows m_iPolarographic, an option that the common values leave alone so that it
    // survives until here. Nonzero gives 2, as for NPV and HMV; zero gives 1, as for CV and LSV.
    case tech::SCV:
        s.m_iPeakShape = s.m_iPolarographic ? 2 : 1;
        break;
    // A tenth of the common scan rate of 0.1.
    case tech::TAFEL:
        m_iSegmentSelect = 1;
        s.m_fScanRate = 0.01f;
        break;
    case tech::CA:
        s.m_fSegments = s.m_fSegments2 = 2;
        break;
    // Four times as many samples as the common 0.001 s interval gives.
    case tech::CC:
        s.m_fSampleInterval = s.m_fSampleInterval2 = 0.00025f;
        s.m_fSegments = s.m_fSegments2 = 2;
        break;
    // The pulse must be shorter than its period: 0.05 s of 0.5 s leaves 0.45 s between pulses at
    // 60 Hz, and 0.06 s leaves 0.44 s at 50 Hz.
    case tech::DPV:
        s.m_fAmplitude = 0.05f;
        s.m_fPulseWidth = linePulse;
        s.m_fPulsePeriod = 0.5f;
        break;
    // The common pulse width of 0.25 s would be longer than the common period of 0.2 s, which
    // stays in force here; the line-based 0.05 or 0.06 s fits inside it.
    case tech::NPV:
        s.m_iPeakShape = 2;
        s.m_fPulseWidth = linePulse;
        break;
    case tech::SWV:
        s.m_fFrequency = 15;
        break;
    case tech::ACV:
    case tech::SHACV:
        s.m_fPulsePeriod = 1;
        s.m_iBias = 1;
        break;
    // With the common run time of 400 s the 0.1 s interval gives 4000 sample intervals. Both
    // interval fields are set together so that they agree.
    case tech::IT:
        s.m_fEndCurrentRatio = 0;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.1f;
        s.m_fQuietTime = 0;
        break;
    // The long run is matched by a coarse interval: 40000 s at 1 s is 40000 intervals. At the
    // common 0.001 s it would be 40 million.
    case tech::BE:
        s.m_fSampleInterval2 = s.m_fSampleInterval = 1;
        m_iStabilizingCapacitor = 1;
        s.m_iAutoSens = 1;
        s.m_fRunTime = 40000;
        break;
    // The amplitude of 100 stands in the field that holds 0.025 for most other techniques, next to
    // a rotation rate of 3000. Code that reads m_fAmplitude has to know the technique before it
    // takes the number as a potential.
    case tech::HMV:
        s.m_iPeakShape = 2;
        s.m_fFrequency = 2;
        s.m_fRdeRate = 3000;
        s.m_fAmplitude = 100;
        m_iStabilizingCapacitor = 1;
        break;
    // The range from 1 Hz to 100000 Hz spans five decades. The two frequency limits, m_fParam39
    // and m_fMeasTime are set in no other case and not among the common values, so they stay in
    // the block after a change to another technique.
    case tech::IMP:
        s.m_fLowFreq = 1;
        s.m_fHighFreq = 100000;
        s.m_fAmplitude = 0.005f;
        s.m_fQuietTime = 2;
        s.m_fParam39 = 10;
        s.m_fMeasTime = 1;
        Fill(s.m_fImpCycles, 0, 11, 1);
        std::fill(s.m_iImpPoints + 1, s.m_iImpPoints + 12, 12);
        s.m_iBias = 2;
        break;
    // The common low and high limits are both 0, a window of no width, so techniques that need one
    // open it themselves. Only step times 0 to 3 are replaced; entries 4 and 5 keep the common
    // 0.1.
    case tech::CP:
        s.m_fLowE = -1;
        s.m_fHighE = 1;
        s.m_fStepTime[0] = s.m_fStepTime[1] = 10;
        s.m_fStepTime[2] = s.m_fStepTime[3] = 0;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.1f;
        s.m_iSecondChannel = 0;
        m_iStabilizingCapacitor = 1;
        break;
    // Turns on the stripping and deposition flags that the common values have just cleared, so
    // this must stay behind SetCommonValues.
    case tech::PSA:
        s.m_fQuietTime = 0;
        s.m_iStripping = 1;
        s.m_iDepositionEOff = 1;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.01f;
        m_iStabilizingCapacitor = 1;
        break;
    // A run of 1500 s at one sample per second gives 1500 intervals. Only entry 6 of m_fImpCycles
    // is set, so the other entries may still hold IMP's values.
    case tech::IMPT:
        s.m_fAmplitude = 0.005f;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 1;
        s.m_fFrequency = 1000;
        s.m_fRunTime = 1500;
        s.m_fImpCycles[6] = 1;
        s.m_iBias = 2;
        break;
    case tech::DPA:
    case tech::DDPA:
        s.m_fRunTime = 1500;
        s.m_fSegments = s.m_fSegments2 = 400;
        s.m_fQuietTime = 0;
        break;
    // Setting entry 0 alone is enough for three equal times: entries 1 and 2 already hold 0.1 from
    // the common values. The common potential increment of 0.004 is taken back to 0.
    case tech::TPA:
        s.m_fIncrE = 0;
        s.m_fStepTime[0] = 0.1f;
        s.m_fRunTime = 1500;
        s.m_fSegments = s.m_fSegments2 = 400;
        s.m_fAmplitude = 0.05f;
        s.m_fQuietTime = 0;
        break;
    // The scan rate field takes 1e-10 in place of the common 0.1, nine orders of magnitude less,
    // so its number must be read with the technique in mind.
    case tech::CPCR:
        s.m_fLowE = -1;
        s.m_fHighE = 1;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.1f;
        s.m_fScanRate = 1e-10f;
        m_iStabilizingCapacitor = 1;
        break;
    // The two pulse widths have to fit into one period together: 0.2 s and 0.05 s are 0.25 s of
    // 0.5 s at 60 Hz, and 0.26 s at 50 Hz.
    case tech::DNPV:
        s.m_fAmplitude = 0.05f;
        s.m_fPulseWidth = 0.2f;
        s.m_fPulseWidth2 = linePulse;
        s.m_fPulsePeriod = 0.5f;
        break;
    case tech::SECM:
        s.m_fXDist = s.m_fYDist = 80;
        s.m_fEndCurrentRatio = 75;
        // A global, so it applies to the whole process and not just to this document. SECM and PAC
        // set it to 1 and SPC to 0; the remaining techniques leave the last value in force.
        g_iTechDefaultWord = 1;
        // A frequency and a constant current both families of its dialog take (the impedance
        // mode's frequency starts at 1000 Hz in one, the current at 5 pA in the other), so that
        // OK on the defaults is not refused.
        s.m_fFrequency = 1000;
        s.m_fCathodicCurrent = 1e-9f;
        break;
    case tech::PAC:
        s.m_fEndCurrentRatio = 75;
        g_iTechDefaultWord = 1;
        break;
    case tech::PSC:
        s.m_fIncrDist = 0.5f;
        s.m_fCathodicCurrent = 1e-9f;
        break;
    // Needs a window for the potential as CP does, but samples without a quiet time.
    case tech::OCPT:
        s.m_fLowE = -1;
        s.m_fHighE = 1;
        s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
        s.m_fQuietTime = 0;
        break;
    // Clears the six step times, since the common values leave four of them at 0.1 s. The run of
    // 0.002 s is two intervals of 0.001 s.
    case tech::SSF:
        s.m_iPeakShape = 1;
        Fill(s.m_fStepTime, 0, 5, 0);
        s.m_fSampleInterval2 = 0.001f;
        s.m_fRunTime = 0.002f;
        break;
    // Entry 6 of m_fImpCycles is the one used with the fixed frequency of 1000 here and in IMPT;
    // it is 5 here and 1 there.
    case tech::IMPE:
        s.m_fAmplitude = 0.005f;
        s.m_fIncrE = 0.05f;
        s.m_fFrequency = 1000;
        s.m_fImpCycles[6] = 5;
        s.m_iBias = 2;
        break;
    // One step only: entry 0 lasts 0.2 s, which is 100 samples at 0.002 s, and the fill clears
    // entries 1 to 5, of which four would otherwise keep 0.1 s.
    case tech::STEP:
        s.m_fStepTime[0] = 0.2f;
        Fill(s.m_fStepTime, 1, 5, 0);
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.002f;
        // A global that STEP, ISTEP and IPAD switch off. Nothing in this method switches it on
        // again, so the 0 outlasts a change of technique here.
        g_iSmoothAfterRun = 0;
        break;
    case tech::QCM:
        s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
        s.m_iQcmFreq = 1;
        break;
    // Sets m_fSegments alone; m_fSegments2 keeps the common 1. The six step times of 0.2 s add up
    // to 1.2 s.
    case tech::SSTEP:
        Fill(s.m_fSegScanRate, 0, 5, 0.1f);
        Fill(s.m_fStepTime, 0, 5, 0.2f);
        s.m_fSegments = 100;
        break;
    // Like STEP with a single step, but with a potential window and a longer time: 10 s at 0.002 s
    // is 5000 samples.
    case tech::ISTEP:
        s.m_fLowE = -1;
        s.m_fHighE = 1;
        s.m_fStepTime[0] = 10;
        Fill(s.m_fStepTime, 1, 5, 0);
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.002f;
        g_iSmoothAfterRun = 0;
        m_iStabilizingCapacitor = 1;
        break;
    case tech::IPAD:
        Fill(s.m_fStepTime, 0, 5, 0.2f);
        s.m_fSegments = s.m_fSegments2 = 400;
        g_iSmoothAfterRun = 0;
        break;
    case tech::SPC:
        s.m_fEndCurrentRatio = 75;
        g_iTechDefaultWord = 0;
        break;
    case tech::SWG: // SWG keeps the common values
        break;
    // The three step times add up to 2.5 s. Entry 3 is 0 from the common values, while entries 4
    // and 5 still hold 0.1.
    case tech::SONIC:
        s.m_fCathodicCurrent = 0.02f;
        s.m_fStepTime[0] = 1.5f;
        s.m_fStepTime[1] = s.m_fStepTime[2] = 0.5f;
        s.m_fAmplitude = 30;
        s.m_fSampleInterval2 = 0.1f;
        s.m_fSegments = 1000;
        break;
    case tech::ECN:
        s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
        s.m_iSensitivity2 = 2;
        break;
    // m_iSmplOption and m_iDummyCell are set here and not reset for other techniques by this
    // method, so they remain at 1 after a change of technique until other code alters them.
    case tech::SMPL:
        m_iSmplOption = 1;
        m_iDummyCell = 1;
        s.m_iSensitivity3 = s.m_iSensitivity4 = s.m_iSensitivity5 = s.m_iSensitivity6 = 0;
        s.m_iDataChannel = 0;
        // The interval the dialog shows and the run samples at.
        s.m_fSampleInterval = s.m_fSampleInterval2 = 1e-6f;
        // Its list starts at 1 A/V: the fifth entry, whose code the run sends, is 1e-5 A/V.
        s.m_fSensitivity = 1e-5f;
        // Chosen together with the interval and the point count: 4096 points at 1e-6 s last 4.096
        // ms, and 976562.5 Hz fits exactly 4000 periods into that time. Changing one of the three
        // on its own leaves a broken period at the end of the record.
        s.m_fFrequency = 976562.5f;
        s.m_fPhase = 0;
        s.m_iSegmentPoints = 4096;
        break;
    case tech::SISECM:
        s.m_fSegments = 2;
        s.m_fImpCycles[7] = 2;
        s.m_fRunTime = 2;
        s.m_fSampleWidth = 0.001f;
        s.m_fPulseWidth = s.m_fPulseWidth2 = 1;
        s.m_fStepTime[0] = s.m_fStepTime[1] = 0.002f;
        s.m_fDelayTime = 0;
        // Zero replaces the common 1 in the setup block only; the data block gets 1 after the
        // seeding below.
        s.m_fTotalPoints = 0;
        s.m_iScanDirection = 0;
        s.m_iDataChannel = 0;
        s.m_iPositioner = 0;
        break;
    // At 5000 Hz a period of 0.1 s holds 500 cycles.
    case tech::LVDT:
        s.m_fAmplitude = 3;
        s.m_fPulsePeriod = 0.1f;
        s.m_fFrequency = 5000;
        s.m_fRunTime = 400;
        break;
    // 32768 points over 64 s are 512 points per second, about 17 for each cycle at 30 Hz. The run
    // holds 1920 whole cycles, and the point count is a power of two, 2 to the 15th, so keep these
    // numbers in step when one is changed.
    case tech::FTACV:
        s.m_fAmplitude = 0.06f;
        s.m_fFrequency = 30;
        s.m_fRunTime = 64;
        s.m_fTotalPoints = 32768;
        s.m_fSegments = 1;
        break;
    case tech::ZCCC:
        s.m_fCathodicCurrent = 1e-9f;
        // The interval the dialog shows and the run samples at.
        s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
        s.m_fRunTime = 30;
        // Index and value move together from the common 5 and 1e-6 to 8 and 1e-9. At 0.1 s the 30
        // s run has 300 sample intervals.
        s.m_iSensitivity = 8;
        s.m_fSensitivity = 1e-9f;
        s.m_iScanDirection = 1;
        break;
    // The window runs from 0 to 1 and not from -1 as in CP. Steps 0 and 1 last 10 s each, 50
    // samples at 0.2 s.
    case tech::GCD: // charge-discharge
        s.m_fLowE = 0;
        s.m_fHighE = 1;
        s.m_fInitPN = 1;
        s.m_fStepTime[0] = s.m_fStepTime[1] = 10;
        s.m_fStepTime[2] = s.m_fStepTime[3] = 0;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.2f;
        break;
    // 51.2 s at 0.000390625 s is 131072 intervals, 2 to the 17th. The rate is 2560 samples per
    // second, so a cycle at 10 Hz has 256 samples and the run holds 512 whole cycles.
    case tech::ACTB:
        s.m_fSampleInterval2 = s.m_fSampleInterval = 0.000390625f;
        s.m_fRunTime = 51.2f;
        s.m_fAmplitude = 0.005f;
        s.m_fFrequency = 10;
        break;
    // Four steps of 600 s at 1 s give 600 samples each. Only m_fSegments2 is raised to 2;
    // m_fSegments keeps the common 1.
    case tech::GITT:
        s.m_fCathodicCurrent = s.m_fAnodicCurrent = 0.001f;
        s.m_fLowE = 2.8f;
        s.m_fHighE = 4.2f;
        Fill(s.m_fStepTime, 0, 3, 600);
        s.m_fInitPN = 1;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 1;
        s.m_fSegments2 = 2;
        s.m_iSecondChannel = 0;
        m_iStabilizingCapacitor = 1;
        break;
    // The window of 1.4 between 2.8 and 4.2 takes 70 increments of 0.02 to cross. Only step times
    // 0 and 1 are set, since entry 3 is already 0 and entry 2 keeps its 0.1.
    case tech::PITT:
        s.m_fLowE = 2.8f;
        s.m_fHighE = 4.2f;
        s.m_fIncrE = 0.02f;
        s.m_fStepTime[0] = s.m_fStepTime[1] = 600;
        s.m_fInitPN = 1;
        s.m_fSampleInterval2 = s.m_fSampleInterval = 1;
        s.m_fSegments2 = 2;
        s.m_iSecondChannel = 0;
        m_iStabilizingCapacitor = 1;
        break;
    // A technique number without a case is no error: it runs on the common values, as SWG does.
    default:
        break;
    }

    // Step 3: seed the data block. Its option words, technique, model, peak definition, plot
    // ranges, quartz-crystal values and strings stay.
    CParamBlock& d = m_data;
    // The ends of a range are field names in strings, so the compiler does not notice when a field
    // is renamed, and a field moved within the block may enter or leave a range. Check these calls
    // whenever the parameter block changes.
    CopyParamRange(d, s, "m_iSensitivity", "m_iFilter5");
    d.m_iHeader24 = s.m_iHeader24;
    // Brings over the zero point counts, after which the data block describes no points.
    CopyParamRange(d, s, "m_iPointCount", "m_iWindowLast");
    // The field in braces is left out of the range, so m_iHeader58 keeps the data block's own
    // value, 1 from the constructor.
    CopyParamRange(d, s, "m_iHeader39", "m_iPriority", { "m_iHeader58" });
    CopyParamRange(d, s, "m_iLongMove", "m_iHeader67");
    // Copies the whole array, entry 0 included, although SetCommonValues leaves that entry alone;
    // the data side then agrees with the setup in it too.
    std::copy(std::begin(s.m_iImpPoints), std::end(s.m_iImpPoints), d.m_iImpPoints);
    d.m_iHeader80 = s.m_iHeader80;
    d.m_iHeader84 = s.m_iHeader84;
    // Three fields are held back and keep the data block's values. A default that a technique
    // gives m_fSegments2 or m_fSampleInterval therefore reaches the data only through a full copy
    // such as CopySetupToData.
    CopyParamRange(d, s, "m_fInitE", "m_fPrecondT", { "m_fSegments2", "m_fSampleInterval", "m_fParam13" });
    CopyParamRange(d, s, "m_fProbeE", "m_fParam100");
    // Set after the range copies so that none of them can replace it. With FTACV, for example, the
    // setup holds 32768 while the empty data hold 1.
    d.m_fTotalPoints = 1;
    CopyParamRange(d, s, "m_iSegEnd", "m_fSegScanRate");

    // Step 4: the image settings of new data and the empty document's title.
    m_iImageGridDensity = 2;
    m_iImageColorBar = 0;
    m_bImageColor = 1;
    // The title matches the zero counts copied above. The read record and the text after it are
    // cleared as well, so nothing from a file read earlier stays attached to the empty data.
    m_strTitle = "Empty";
    m_readCut = CutRead();
    m_strXFromText.clear();
}

namespace graphdefaults {

// Builds the default font of one graph item from a table row plus settings common to the rows. An
// item outside the table gets a default-constructed LogFont and no error.
LogFont Font(int item)
{
    struct FontDefault
    {
        int height;
        int weight;
        int pitchAndFamily;
        const char* face;
    };
    // The table needs a row for each of the kFontCount items. Extra rows do not compile, but
    // missing ones do: they are filled with zeros and a null face name, which the assignment to
    // m_strFaceName below would then read.
    static const FontDefault kFonts[kFontCount] = {
        { -15, 400, 0x22, "Arial Narrow" }, { -21, 700, 0x12, "Times New Roman" }, { -16, 700, 0x22, "Arial" },
        { -11, 400, 0x22, "Arial" },        { -11, 400, 0x22, "Arial" },           { -11, 400, 0x32, "Arial Narrow" },
        { -16, 700, 0x32, "Courier New" },  { -10, 400, 0x32, "Arial Narrow" },
    };
    LogFont font;
    // Tested before the table is indexed, so -1 or kFontCount itself reads nothing outside it.
    if (item < 0 || item >= kFontCount)
        return font;
    font.m_iHeight = kFonts[item].height;
    font.m_iWeight = kFonts[item].weight;
    font.m_iPitchAndFamily = kFonts[item].pitchAndFamily;
    font.m_iOutPrecision = 3;  // stroke
    font.m_iClipPrecision = 2; // stroke
    font.m_iQuality = 1;       // draft
    font.m_strFaceName = kFonts[item].face;
    return font;
}

// Sizes are a table of their own, with a count separate from that of the fonts, so an index here
// is not an item of Font. Index 1 gives 16 and -1 gives 0, which callers must not take for a
// usable size.
int FontSize(int index)
{
    static const int kSizes[kSizeCount] = { 11, 16, 12, 8, 8, 12, 6 };
    return index >= 0 && index < kSizeCount ? kSizes[index] : 0;
}

ColorRef ElementColor(int index)
{
    static const ColorRef kElements[kElementCount] = {
        RgbColor(64, 128, 0), RgbColor(0, 0, 128), RgbColor(0, 0, 128),   RgbColor(0, 128, 0),   RgbColor(0, 128, 128),
        RgbColor(128, 0, 0),  RgbColor(0, 0, 255), RgbColor(128, 0, 128), RgbColor(128, 0, 128),
    };
    // The range test comes first, so the table is not read with a bad index; such an index gives
    // the colour value 0.
    return index >= 0 && index < kElementCount ? kElements[index] : 0;
}

// The colours do not repeat by themselves: an index of kCurveCount or more gives 0, so code
// drawing more curves has to bring the index back into range first.
ColorRef CurveColor(int index)
{
    static const ColorRef kCurves[kCurveCount] = {
        RgbColor(255, 0, 0), RgbColor(0, 0, 255),   RgbColor(128, 0, 0),   RgbColor(0, 128, 0),   RgbColor(0, 0, 128),
        RgbColor(0, 255, 0), RgbColor(128, 128, 0), RgbColor(128, 0, 128), RgbColor(0, 128, 128), RgbColor(0, 192, 192),
    };
    return index >= 0 && index < kCurveCount ? kCurves[index] : 0;
}

} // namespace graphdefaults

// Most of what is set here is global, so constructing another document resets the colours and
// styles for the whole process; the curve interval alone belongs to the document. The constructor
// calls this ahead of ReadSettingsFile, so that values read from the file come last and win.
void CEcDoc::SetDefaultColors()
{
    g_crBackground = graphdefaults::kBackground;
    // g_crElement must have room for kElementCount entries, and g_crCurve in the next loop for
    // kCurveCount; the loops take their limits from the tables and not from the arrays.
    for (int i = 0; i < graphdefaults::kElementCount; ++i)
        g_crElement[i] = graphdefaults::ElementColor(i);
    for (int i = 0; i < graphdefaults::kCurveCount; ++i)
        g_crCurve[i] = graphdefaults::CurveColor(i);
    // Custom colours start white, whereas zero-filled entries would be black.
    std::fill(std::begin(g_crCustom), std::end(g_crCustom), RgbColor(255, 255, 255));
    std::fill(std::begin(g_iCurveStyle), std::end(g_iCurveStyle), 0);
    // Sizes and intervals start at 1 and not at 0 like the styles.
    std::fill(std::begin(g_iCurveSize), std::end(g_iCurveSize), 1);
    std::fill(std::begin(m_iCurveInterval), std::end(m_iCurveInterval), 1);
    g_iGridStyle = 0;
    g_iAxisThickness = 1;
}

// Fills the two global font tables, again before the settings file is read, so these are the
// values in force when there is no file.
void CEcDoc::SetDefaultFonts()
{
    for (int i = 0; i < graphdefaults::kFontCount; ++i)
        g_fontItem[i] = graphdefaults::Font(i);
    // A loop of its own because the size table has a different count from the font table; joining
    // the two would run past the end of one or leave part of the other unset.
    for (int i = 0; i < graphdefaults::kSizeCount; ++i)
        g_iFontSize[i] = graphdefaults::FontSize(i);
}
