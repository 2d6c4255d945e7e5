// The table of run values shared by the parameter block and the run engine.
#include "engine/runsetupfields.h"

#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"
#include "engine/CRunEngine.h"

#include <algorithm>
#include <ctime>

namespace engine {

namespace {

// One row pairs an engine field with a block field and serves both copy directions, so a new
// shared int needs a single row. There is no result mark: a results-only copy leaves the ints of
// the block alone.
struct IntLink
{
    int CRunEngine::*engine;
    int CParamBlock::*block;
};

// Both members must be float, as a pointer to member of another type does not compile into the
// row; no conversion takes place between the two sides.
struct FloatLink
{
    float CRunEngine::*engine;
    float CParamBlock::*block;
    // Where it is false, CopyEngineToBlock writes the word only in a full copy, so a value the run
    // adjusted for itself does not replace the one in the setup.
    bool result; ///< a run hands it back to the setup block
};

// Arrays: their first count entries.
struct ArrayLink
{
    // Functions that return the first element stand in for member pointers here, because a pointer
    // to an array member carries the array's length in its type and rows of 3, 6 and 12 entries
    // could not share one struct.
    float* (*engine)(CRunEngine&);
    float* (*block)(CParamBlock&);
    // Must not exceed the length of either array: the pointers carry no size and std::copy_n does
    // not check.
    int count;
    bool result;
};

// The row alone decides which fields belong together, and like names can mislead: the engine's
// m_iSecmMode pairs with the block's m_iScanDirection, while the block's m_iSecmMode pairs with
// the engine's m_iSecmSignal. No field stands in two rows, so the order of the rows does not
// affect the result.
constexpr IntLink kInts[] = {
    { &CRunEngine::m_iTechnique, &CParamBlock::m_iTechnique },
    { &CRunEngine::m_iPolarographic, &CParamBlock::m_iPolarographic },
    { &CRunEngine::m_iSensIndex, &CParamBlock::m_iSensitivity },
    { &CRunEngine::m_iSensIndex2, &CParamBlock::m_iSensitivity2 },
    { &CRunEngine::m_iAutoSens, &CParamBlock::m_iAutoSens },
    { &CRunEngine::m_iCpPriority, &CParamBlock::m_iPriority },
    { &CRunEngine::m_iImpMode, &CParamBlock::m_iImpMode },
    { &CRunEngine::m_iIBias, &CParamBlock::m_iBias },
    { &CRunEngine::m_bStripping, &CParamBlock::m_iStripping },
    { &CRunEngine::m_bDepositAtDepositionE, &CParamBlock::m_iDepositionEOff },
    { &CRunEngine::m_bQuietAtQuietE, &CParamBlock::m_iOption28 },
    { &CRunEngine::m_bPrecondition, &CParamBlock::m_iPrecondition },
    { &CRunEngine::m_bE2On, &CParamBlock::m_iE2On },
    { &CRunEngine::m_bI2On, &CParamBlock::m_iI2On },
    { &CRunEngine::m_bE2Scan, &CParamBlock::m_iE2Scan },
    { &CRunEngine::m_bE2DiffScan, &CParamBlock::m_iE2DScan },
    { &CRunEngine::m_bSwapElectrodes, &CParamBlock::m_iSwap },
    { &CRunEngine::m_bChannel2Enabled, &CParamBlock::m_iE2OnAux },
    { &CRunEngine::m_bDualChannel, &CParamBlock::m_iSecondChannel },
    { &CRunEngine::m_iFilter1, &CParamBlock::m_iFilter1 },
    { &CRunEngine::m_iFilter2, &CParamBlock::m_iFilter2 },
    { &CRunEngine::m_iFilter3, &CParamBlock::m_iFilter3 },
    { &CRunEngine::m_iFilter4, &CParamBlock::m_iFilter4 },
    { &CRunEngine::m_iFilter5, &CParamBlock::m_iFilter5 },
    { &CRunEngine::m_bProbeEOn, &CParamBlock::m_iProbeEOn },
    { &CRunEngine::m_iSecmMode, &CParamBlock::m_iScanDirection },
    { &CRunEngine::m_iSecmSignal, &CParamBlock::m_iSecmMode },
    { &CRunEngine::m_iSecmScanAxis, &CParamBlock::m_iLongMove },
    { &CRunEngine::m_iSecmOptionB, &CParamBlock::m_iHeader63 },
    { &CRunEngine::m_iSisecmStepMode, &CParamBlock::m_iDataChannel },
    { &CRunEngine::m_iPositioner, &CParamBlock::m_iPositioner },
    { &CRunEngine::m_iCurrentLimitMode, &CParamBlock::m_iEndCurrentMode },
    { &CRunEngine::m_iSmplCount, &CParamBlock::m_iSegmentPoints },
    { &CRunEngine::m_iSmplGain1, &CParamBlock::m_iSensitivity3 },
    { &CRunEngine::m_iSmplGain2, &CParamBlock::m_iSensitivity4 },
    { &CRunEngine::m_iSmplGain3, &CParamBlock::m_iSensitivity5 },
    { &CRunEngine::m_iSmplGain4, &CParamBlock::m_iSensitivity6 },
    { &CRunEngine::m_iEcnMode, &CParamBlock::m_iEcnMode },
    { &CRunEngine::m_iPulseAmpOption, &CParamBlock::m_iOption60 },
    { &CRunEngine::m_iDdpaOption, &CParamBlock::m_iOption61 },
    { &CRunEngine::m_bFullCycle, &CParamBlock::m_iFullCycle },
    { &CRunEngine::m_bFinalEOn, &CParamBlock::m_iFinalEOn },
    { &CRunEngine::m_bCenterOnOcp, &CParamBlock::m_iInitEMode },
};

// The last column separates what a run may hand back, such as potentials, scan rate and sample
// interval, from what stays as entered, such as sensitivities and quiet time. m_fSegments is
// marked and m_fSegments2 is not, which is why CopyEngineToBlock handles the second separately for
// one technique. Changing a mark changes what the setup shows after a run.
constexpr FloatLink kFloats[] = {
    { &CRunEngine::m_fInitE, &CParamBlock::m_fInitE, true },
    { &CRunEngine::m_fFinalE, &CParamBlock::m_fFinalE, true },
    { &CRunEngine::m_fHighE, &CParamBlock::m_fHighE, true },
    { &CRunEngine::m_fLowE, &CParamBlock::m_fLowE, true },
    { &CRunEngine::m_fE2, &CParamBlock::m_fParam1, false },
    { &CRunEngine::m_fE2Diff, &CParamBlock::m_fE2Delta, false },
    { &CRunEngine::m_fScanRate, &CParamBlock::m_fScanRate, true },
    { &CRunEngine::m_fIncrE, &CParamBlock::m_fIncrE, true },
    { &CRunEngine::m_fInitPN, &CParamBlock::m_fInitPN, true },
    { &CRunEngine::m_fSegments, &CParamBlock::m_fSegments, true },
    { &CRunEngine::m_fSegments2, &CParamBlock::m_fSegments2, false },
    { &CRunEngine::m_fSampleInterval, &CParamBlock::m_fSampleInterval, true },
    { &CRunEngine::m_fTimeInterval, &CParamBlock::m_fSampleInterval2, false },
    { &CRunEngine::m_fCpInterval, &CParamBlock::m_fParam13, true },
    { &CRunEngine::m_fSensitivity, &CParamBlock::m_fSensitivity, false },
    { &CRunEngine::m_fSensitivity2, &CParamBlock::m_fSensitivity2, false },
    { &CRunEngine::m_fQuietTime, &CParamBlock::m_fQuietTime, false },
    { &CRunEngine::m_fPulseWidth, &CParamBlock::m_fPulseWidth, true },
    { &CRunEngine::m_fPulseWidth2, &CParamBlock::m_fPulseWidth2, true },
    { &CRunEngine::m_fSampleWidth, &CParamBlock::m_fSampleWidth, true },
    { &CRunEngine::m_fRunTime, &CParamBlock::m_fRunTime, true },
    { &CRunEngine::m_fPulsePeriod, &CParamBlock::m_fPulsePeriod, true },
    { &CRunEngine::m_fAmplitude, &CParamBlock::m_fAmplitude, true },
    { &CRunEngine::m_fFrequency, &CParamBlock::m_fFrequency, true },
    { &CRunEngine::m_fPhase, &CParamBlock::m_fPhase, false },
    { &CRunEngine::m_fCathodicCurrent, &CParamBlock::m_fCathodicCurrent, true },
    { &CRunEngine::m_fAnodicCurrent, &CParamBlock::m_fAnodicCurrent, true },
    { &CRunEngine::m_fEndCurrentRatio, &CParamBlock::m_fEndCurrentRatio, false },
    { &CRunEngine::m_fPreElectrolysisE, &CParamBlock::m_fPreElectrolysisE, false },
    { &CRunEngine::m_fHoldTime, &CParamBlock::m_fHoldTime, false },
    { &CRunEngine::m_fLowFreq, &CParamBlock::m_fLowFreq, true },
    { &CRunEngine::m_fHighFreq, &CParamBlock::m_fHighFreq, true },
    { &CRunEngine::m_fImpSetupValue, &CParamBlock::m_fParam39, false },
    { &CRunEngine::m_fMeasTime, &CParamBlock::m_fMeasTime, false },
    { &CRunEngine::m_fDepositionE, &CParamBlock::m_fDepositionE, false },
    { &CRunEngine::m_fQuietE, &CParamBlock::m_fQuietE, false },
    { &CRunEngine::m_fDepositionTime, &CParamBlock::m_fDepositionTime, false },
    { &CRunEngine::m_fRotationRate, &CParamBlock::m_fRdeRate, false },
    { &CRunEngine::m_fProbeE, &CParamBlock::m_fProbeE, false },
    { &CRunEngine::m_fProbeEOn, &CParamBlock::m_fProbeEOn, false },
    { &CRunEngine::m_fSubstrateE, &CParamBlock::m_fSubstrateE, false },
    { &CRunEngine::m_fSubstrateE2, &CParamBlock::m_fSubstrateE2, false },
    { &CRunEngine::m_fSiDelay, &CParamBlock::m_fDelayTime, false },
    { &CRunEngine::m_fIncrDist, &CParamBlock::m_fIncrDist, true },
    { &CRunEngine::m_fIncrTime, &CParamBlock::m_fIncrTime, false },
    { &CRunEngine::m_fXDistance, &CParamBlock::m_fXDist, false },
    { &CRunEngine::m_fYDistance, &CParamBlock::m_fYDist, false },
    { &CRunEngine::m_fMaxIncr, &CParamBlock::m_fMaxIncr, false },
    { &CRunEngine::m_fSetImpedance, &CParamBlock::m_fParam64, false },
    { &CRunEngine::m_fWithdrawDist, &CParamBlock::m_fWithdrawDist, false },
    { &CRunEngine::m_fCurrentMin, &CParamBlock::m_fEndCurrentLevel, false },
    { &CRunEngine::m_fCurrentMax, &CParamBlock::m_fCurrentMax, false },
    { &CRunEngine::m_fTotalPoints, &CParamBlock::m_fTotalPoints, false },
    { &CRunEngine::m_fProbeSetupA, &CParamBlock::m_fParam93, false },
    { &CRunEngine::m_fProbeSetupB, &CParamBlock::m_fParam94, false },
};

// The lambdas capture nothing and so convert to the plain function pointers of ArrayLink. The step
// and segment tables are handed back after a run; the impedance cycles and the preconditioning
// values are not.
const ArrayLink kArrays[] = {
    { [](CRunEngine& e) { return e.m_fImpCycles; }, [](CParamBlock& b) { return b.m_fImpCycles; }, 12, false },
    { [](CRunEngine& e) { return e.m_fPrecondE; }, [](CParamBlock& b) { return b.m_fPrecondE; }, 3, false },
    { [](CRunEngine& e) { return e.m_fPrecondTime; }, [](CParamBlock& b) { return b.m_fPrecondT; }, 3, false },
    { [](CRunEngine& e) { return e.m_fStepE; }, [](CParamBlock& b) { return b.m_fStepE; }, 6, true },
    { [](CRunEngine& e) { return e.m_fStepTime; }, [](CParamBlock& b) { return b.m_fStepTime; }, 6, true },
    { [](CRunEngine& e) { return e.m_fSegInitE; }, [](CParamBlock& b) { return b.m_fSegInitE; }, 6, true },
    { [](CRunEngine& e) { return e.m_fSegFinalE; }, [](CParamBlock& b) { return b.m_fSegFinalE; }, 6, true },
    { [](CRunEngine& e) { return e.m_fSegScanRate; }, [](CParamBlock& b) { return b.m_fSegScanRate; }, 6, true },
};

} // namespace

// Loads the engine from the setup. Every row is copied whatever its result mark, so values already
// in the linked engine fields are lost; fields outside the tables, apart from the two handled at
// the end, are left untouched.
void CopyBlockToEngine(const CParamBlock& block, CRunEngine& e)
{
    for (const IntLink& l : kInts)
        e.*l.engine = block.*l.block;
    for (const FloatLink& l : kFloats)
        e.*l.engine = block.*l.block;
    // The cast is needed only because the row functions take a non-const reference so as to serve
    // both directions. The block is the source here and is not written.
    CParamBlock& source = const_cast<CParamBlock&>(block);
    for (const ArrayLink& l : kArrays)
        std::copy_n(l.block(source), l.count, l.engine(e));
    // An int array fits neither the int rows nor the float arrays, so it is copied by hand.
    // CopyEngineToBlock has the matching line, and the two lengths must stay equal.
    std::copy_n(block.m_iImpPoints, 12, e.m_iImpPointsPerDecade);
    // The positioner word in its second copy as well: the command encoder sends that one, and the
    // surface-interrogation run takes it as its rule between the phases (0 delay, 1 Run, 2 the
    // open-circuit level); the positioner moves put their axis in it.
    e.m_iPositioner2 = block.m_iPositioner;
}

// The reverse of CopyBlockToEngine, in full or for the marked rows only. With resultsOnly, an
// m_fInitE that the engine changed from 0.1 to 0.25 reaches the block, while a changed
// m_fQuietTime does not. The block's positioner word comes from m_iPositioner; the second copy,
// m_iPositioner2, is not read back.
void CopyEngineToBlock(const CRunEngine& e, CParamBlock& block, bool resultsOnly)
{
    // In a results-only copy the technique, the switches and the points per decade in the block
    // stay as they were set up.
    if (!resultsOnly) {
        for (const IntLink& l : kInts)
            block.*l.block = e.*l.engine;
        std::copy_n(e.m_iImpPointsPerDecade, 12, block.m_iImpPoints);
    }
    // A full copy takes every row, a results-only copy just the marked ones.
    for (const FloatLink& l : kFloats)
        if (l.result || !resultsOnly)
            block.*l.block = e.*l.engine;
    // Cast for the row functions as in the other direction; the engine is only read.
    CRunEngine& source = const_cast<CRunEngine&>(e);
    for (const ArrayLink& l : kArrays)
        if (l.result || !resultsOnly)
            std::copy_n(l.engine(source), l.count, l.block(block));
    // Fourier-transform A.C. voltammetry makes one or two sweep segments of any count entered and
    // hands back the one it made in both words of the count.
    if (e.m_iTechnique == tech::FTACV)
        block.m_fSegments2 = e.m_fSegments2;
}

// Puts the present local date and time into the block.
void StampRunTime(CParamBlock& block)
{
    // The clock is read once, so all six fields describe the same instant even when a minute or a
    // day is just ending.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose shared result another call could
    // overwrite.
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: tm_year 100 is stored as 2000, and
    // tm_mon 0 as month 1.
    block.m_iRunYear = local.tm_year + 1900;
    block.m_iRunMonth = local.tm_mon + 1;
    block.m_iRunDay = local.tm_mday;
    block.m_iRunHour = local.tm_hour;
    block.m_iRunMinute = local.tm_min;
    block.m_iRunSecond = local.tm_sec;
}

// Resets the words only; curve data is not touched.
void ClearProcessingFlags(CParamBlock& block)
{
    // The words are separate members, so they are gathered here by address and cleared in one
    // loop. A processing flag added to the block must be listed here too, or it keeps its old
    // value through this call.
    for (int* w : { &block.m_iProcSmooth,
                    &block.m_iProcDeriv1,
                    &block.m_iProcDeriv2,
                    &block.m_iProcDeriv3,
                    &block.m_iProcDeriv4,
                    &block.m_iProcDeriv5,
                    &block.m_iProcIntegral,
                    &block.m_iProcSemiInteg,
                    &block.m_iProcSemiDeriv,
                    &block.m_iProcInterp,
                    &block.m_iProcBaseline,
                    &block.m_iProcRemoving,
                    &block.m_iProcModifying,
                    &block.m_iProcBkgndSub,
                    &block.m_iProcSignalAvrg,
                    &block.m_iProcFourier,
                    &block.m_iProcXMath,
                    &block.m_iProcYMath })
        *w = 0;
}

} // namespace engine
