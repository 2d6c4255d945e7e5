// What the callers copy into a listing: the text-format settings, the data block's fields under
// the listing's names, and every member by its name for fixtures.
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "listing/CListData.h"

#include <algorithm>
#include <iterator>

// One table ties each global text setting, by its name and address, to the listing member that
// receives it. A new setting needs a row here and no change to TakeTextFormat.
const std::vector<CListData::TextSetting>& CListData::TextSettings()
{
    // Built on the first call and kept until the program ends. It stores the addresses of the
    // globals and not their values, so a setting changed later is still read correctly at the next
    // copy.
    static const std::vector<TextSetting> kSettings = {
        { "g_iTextMemo", &g_iTextMemo, &CListData::m_bListMemo },
        { "g_iTextParameters", &g_iTextParameters, &CListData::m_bListParams },
        { "g_iTextResults", &g_iTextResults, &CListData::m_bListResults },
        { "g_iTextNumericData", &g_iTextNumericData, &CListData::m_bListData },
        { "g_iTextSeparator", &g_iTextSeparator, &CListData::m_iSeparator },
        { "g_iTextSigFigures", &g_iTextSigFigures, &CListData::m_iSigFigures },
        { "g_iDataPointInterval", &g_iDataPointInterval, &CListData::m_iTextInt },
        { "g_iTextDigiSim", &g_iTextDigiSim, &CListData::m_bDigiSimFormat },
        { "g_iTextExcel3D", &g_iTextExcel3D, &CListData::m_bExcel3dFormat },
        { "g_iTextNanoscope", &g_iTextNanoscope, &CListData::m_bNanoscopeHeader },
        { "g_iTextCpBattery", &g_iTextCpBattery, &CListData::m_bBatteryCp },
        { "g_iTextCompare", &g_iTextCompare, &CListData::m_iComparePrev },
        { "g_iText3ColumnImp", &g_iText3ColumnImp, &CListData::m_bImp3Column },
        { "g_iTextSegmentSeparator", &g_iTextSegmentSeparator, &CListData::m_bSegmentSeparator },
        { "g_iTextSegFrom", &g_iTextSegFrom, &CListData::m_iSegFrom },
        { "g_iTextSegTo", &g_iTextSegTo, &CListData::m_iSegTo },
        { "g_iTextCharge", &g_iTextCharge, &CListData::m_bListCharge },
        { "g_iTextChargeReset", &g_iTextChargeReset, &CListData::m_bChargeResetSegment },
        { "g_iTextTime", &g_iTextTime, &CListData::m_bListTime },
        { "g_iTextMottSchottky", &g_iTextMottSchottky, &CListData::m_bMottSchottky },
    };
    // A reference to the static table; callers may keep pointers to its rows.
    return kSettings;
}

// Takes a snapshot of the settings: changing a global afterwards has no effect on this listing
// until this is called again. The values are not checked here, so the code that uses them has to
// cope with odd ones, as WriteDataSection does with an interval below 1.
void CListData::TakeTextFormat()
{
    // The member pointer picks the field and this supplies the object, so the same table serves
    // any listing.
    for (const TextSetting& s : TextSettings())
        this->*s.member = *s.setting;
}

// Copies the parameters under the listing's own names and leaves the block unchanged. It does not
// touch the point arrays read by X, Y and Z, nor members such as m_iModel, m_bToDialog or the fit
// results, which must be set elsewhere. Source and target names often differ, so the pairs below
// are the only link between them.
void CListData::TakeDataBlock(const CParamBlock& d)
{
    m_strTechnique = d.m_strTechName;
    m_strHeader = d.m_strHeader;
    m_strNote = d.m_strNote;

    // The flags are copied as they stand and not reduced to 0 or 1; the data section treats any
    // nonzero value as set.
    m_bPolarographic = d.m_iPolarographic;
    m_bFourElectrode = d.m_iFourElectrode;
    m_bSrcExperiment = d.m_iSourceExperiment;
    m_bSrcIntDummy = d.m_iSourceDummy;
    m_bSrcSimulation = d.m_iSourceSimulation;
    // Besides marking the source, this adds block 1 as a further column to the CV rows.
    m_bSrcFit = d.m_iSourceFit;
    m_bProcSmooth = d.m_iProcSmooth;
    m_bProcDeriv1 = d.m_iProcDeriv1;
    m_bProcDeriv2 = d.m_iProcDeriv2;
    m_bProcDeriv3 = d.m_iProcDeriv3;
    m_bProcDeriv4 = d.m_iProcDeriv4;
    m_bProcDeriv5 = d.m_iProcDeriv5;
    m_bProcIntegral = d.m_iProcIntegral;
    m_bProcSemiIntegral = d.m_iProcSemiInteg;
    m_bProcSemiDeriv = d.m_iProcSemiDeriv;
    m_bProcInterpolation = d.m_iProcInterp;
    m_bProcBaseline = d.m_iProcBaseline;
    // For the STEP technique this makes the data section write the paired table ahead of the
    // ordinary rows.
    m_bProcPointRemove = d.m_iProcRemoving;
    m_bProcPointModify = d.m_iProcModifying;
    m_bProcBkgSubtract = d.m_iProcBkgndSub;
    m_bProcSignalAvg = d.m_iProcSignalAvrg;
    // When this is set, the data section writes the Fourier table and no point rows.
    m_bProcFourier = d.m_iProcFourier;
    m_bProcXMath = d.m_iProcXMath;
    m_bProcYMath = d.m_iProcYMath;
    m_bStripping = d.m_iStripping;

    // The deposition word holds 1 when the run deposited at Deposition E (as the run reads it).
    m_bDepositionE = d.m_iDepositionEOff;
    // The source's name gives no hint of its use, so this assignment is where its meaning for the
    // listing is fixed; the same holds for the other numbered options below.
    m_bRde = d.m_iOption18;
    m_bPrecondition = d.m_iPrecondition;
    m_bFinalE = d.m_iFinalEOn;
    m_bImpFt = d.m_iOption31;
    m_bSubstrateOn = d.m_iE2On;
    // This flag and the four for the first channel, the voltage, the frequency and the resistance
    // decide which columns ComposeLine adds. The second channel, the voltage and the frequency
    // generally share block 1 of the data.
    m_bSecondChannel = d.m_iSecondChannel;
    // The running charge of CV, LSV and IT is listed only when this is on as well.
    m_bFirstChannel = d.m_iE1On;
    m_bVoltageColumn = d.m_iAux;
    m_bHoldAtLimits = d.m_iOption56;
    m_bFrequencyColumn = d.m_iQcmFreq;
    m_bResistanceColumn = d.m_iQcmRes;
    m_bAutoSens = d.m_iAutoSens;
    // The sweep centred on the open-circuit potential: its word says a centre potential applies.
    m_bCenterE = d.m_iInitEMode != 0 ? 1 : 0;
    // Makes a DPA row list the difference of the two pulses and then both values, unless a second
    // channel is on.
    m_bDpaBothPulses = d.m_iOption71;
    // Makes a DDPA row list four blocks; otherwise it follows the layout of the step techniques.
    m_bDdpaAllPulses = d.m_iOption72;

    // Selects the row layout, the headings and the way charge and time are summed, so it must
    // match the data that the point arrays hold.
    m_iTechnique = d.m_iTechnique;
    // The model recorded with the data is kept apart from m_iModel, which this copy leaves alone.
    m_iDataModel = d.m_iModel;
    m_iModelRev = d.m_iModelRevision;
    // Values 1 to 4 add a derived column to the ACV and SHACV rows, and composing such a row also
    // overwrites the stored current.
    m_iDisplayQuantity = d.m_iPlotData;
    m_iPeakShape = d.m_iPeakShape;
    m_iPeakPolarity = d.m_iHeader58;
    m_iFtQuantity = d.m_iHeader41;
    m_iSensIndex = d.m_iSensitivity;
    m_iSensIndex2 = d.m_iSensitivity2;
    // This is more than the number of rows: Y uses it as the distance between blocks, so the
    // arrays must be laid out with this same count or the later columns would read the wrong
    // points.
    m_iPoints = d.m_iPointCount;
    m_iPoints2 = d.m_iPointCount2;
    m_iImageX = d.m_iImageCols;
    m_iImageY = d.m_iImageRows;
    // Sets where the "Step" headings of CA and CC fall: with 100 points per step, "Step 2:" comes
    // before index 100. A value of zero or less gives no headings after the first.
    m_iStepPoints = d.m_iSegmentPoints;
    m_iSegFirst = d.m_iWindowFirst;
    m_iSegLast = d.m_iWindowLast;
    m_iRunYear = d.m_iRunYear;
    m_iRunMonth = d.m_iRunMonth;
    m_iRunDay = d.m_iRunDay;
    m_iRunHour = d.m_iRunHour;
    m_iRunMinute = d.m_iRunMinute;
    m_iRunSecond = d.m_iRunSecond;
    m_iSwitchPolarity = d.m_iPriority;
    m_iLongMove = d.m_iLongMove;
    // A value of 3 gives the probe scan curve its impedance columns; with any other value it gets
    // the default row.
    m_iSecmMode = d.m_iSecmMode;
    m_iScanDir = d.m_iScanDirection;
    m_iEndCurrentMode = d.m_iEndCurrentMode;
    m_iProbeMode = d.m_iDataChannel;
    // A value of 2 adds the second column of the ECN rows.
    m_iNoiseMode = d.m_iEcnMode;
    m_iImpMethod = d.m_iImpMode;

    m_fInitE = d.m_fInitE;
    m_fFinalE = d.m_fFinalE;
    m_fHighE = d.m_fHighE;
    m_fLowE = d.m_fLowE;
    m_fCenterE = d.m_fCenterE;
    m_fScanRate = d.m_fScanRate;
    m_fIncrE = d.m_fIncrE;
    // A float used as a switch: it is compared exactly with 0 and 1, so it has to hold a whole
    // number. It sets the direction of the first sweep and, for CP and GCD, which of the two
    // currents is summed.
    m_fInitPN = d.m_fInitPN;
    // Also compared exactly with 1 for CP and GCD, where a single segment puts the charge in front
    // of the frequency.
    m_fSegments = d.m_fSegments;
    // Its meaning depends on the technique: a potential step for the sweeps, which is divided by
    // the scan rate to get a time, and a time for techniques such as CA and IT.
    m_fSampleInterval = d.m_fSampleInterval;
    m_fSubstrateSmplInt = d.m_fSampleInterval2;
    m_fSensitivity = d.m_fSensitivity;
    m_fQuietTime = d.m_fQuietTime;
    m_fPulseWidth = d.m_fPulseWidth;
    m_fPulseWidth2 = d.m_fPulseWidth2;
    m_fSampleWidth = d.m_fSampleWidth;
    // Used in more than one way: in the step segments of SSF it is the time each point adds, and
    // for FTACV it divides the period to give the time per point.
    m_fRunTime = d.m_fRunTime;
    m_fPeriod = d.m_fPulsePeriod;
    m_fAmplitude = d.m_fAmplitude;
    m_fFrequency = d.m_fFrequency;
    m_fPhase = d.m_fPhase;
    m_fEndCurrentRatio = d.m_fEndCurrentRatio;
    m_fPreelecE = d.m_fPreElectrolysisE;
    m_fPreelecTime = d.m_fHoldTime;
    m_fResidueCurrent = d.m_fParam36;
    m_fLowFreq = d.m_fLowFreq;
    m_fHighFreq = d.m_fHighFreq;
    m_fMeasTime = d.m_fMeasTime;
    // The six bands from 1-10 Hz down follow the six decades above them in the data's table.
    std::copy(d.m_fImpCycles + 6, d.m_fImpCycles + 12, m_fCycles);
    m_fDepositionE = d.m_fDepositionE;
    m_fDepositionTime = d.m_fDepositionTime;
    m_fCompR = d.m_fParam56;
    m_fUncompR = d.m_fParam58;
    m_fRdeRate = d.m_fRdeRate;
    // The cathodic current becomes m_fCurrent1 and the anodic one m_fCurrent2. The charge of CP
    // and GCD uses the first when m_fInitPN is 0 and the second when it is 1, so swapping them
    // would give the charge the wrong current.
    m_fCurrent1 = d.m_fCathodicCurrent;
    m_fCurrent2 = d.m_fAnodicCurrent;
    m_fHoldTimeHigh43 = d.m_fHighEHoldTime;
    m_fHoldTimeLow43 = d.m_fLowEHoldTime;
    // The number of values comes from the source array, and nothing checks the target. If an array
    // in the parameter block grows, the listing's array and its count in Fields must grow with it,
    // or the copy writes past its end.
    std::copy(std::begin(d.m_fPrecondE), std::end(d.m_fPrecondE), m_fPrecondE);
    std::copy(std::begin(d.m_fPrecondT), std::end(d.m_fPrecondT), m_fPrecondT);
    m_fProbeE = d.m_fProbeE;
    m_fProbeEOn = d.m_fProbeEOn;
    m_fSubstrateE = d.m_fSubstrateE;
    m_fSubstrateEOn = d.m_fSubstrateE2;
    m_fIncrDist = d.m_fIncrDist;
    m_fIncrTime = d.m_fIncrTime;
    m_fXDistance = d.m_fXDist;
    m_fYDistance = d.m_fYDist;
    m_fMaxIncr = d.m_fMaxIncr;
    m_fWithdrawDist = d.m_fWithdrawDist;
    m_fEndCurrentLevel = d.m_fEndCurrentLevel;
    m_fTotalPoints = d.m_fTotalPoints;
    m_fDepositionCharge = d.m_fDepositionCharge;
    m_fMinHalfWidth = d.m_fPeakWidth;
    m_fMaxHalfWidth = d.m_fPeakParam2;
    m_fCurrentThreshold = d.m_fPeakParam3;

    // Despite the target's name, these are used as segment ends, not as counts: each is the index
    // just past a segment's last point, and the data section compares point indexes with all
    // twelve.
    std::copy(std::begin(d.m_iSegEnd), std::end(d.m_iSegEnd), m_iStepCount);
    // The step potentials shown in the even segments of SSF; ComposeLine checks its index against
    // the 20 entries listed in Fields.
    std::copy(std::begin(d.m_fStepE), std::end(d.m_fStepE), m_fStepE);
    std::copy(std::begin(d.m_fStepTime), std::end(d.m_fStepTime), m_fStepT);
    std::copy(std::begin(d.m_fSegInitE), std::end(d.m_fSegInitE), m_fSweepInitE);
    std::copy(std::begin(d.m_fSegFinalE), std::end(d.m_fSegFinalE), m_fSweepFinalE);
    // Read in two ways: SSF takes entries 0 to 5 as the rates of its sweeps, while SSTEP looks at
    // entries 1, 3 and 5 to decide which currents to list.
    std::copy(std::begin(d.m_fSegScanRate), std::end(d.m_fSegScanRate), m_fSweepRate);
}

// clang-format off
#define LIST_FIELD(member, kind, count) \
    { #member, FieldKind::kind, count, [](CListData& l) -> void* { return &l.member; } }
// clang-format on

const std::vector<CListData::Field>& CListData::Fields()
{
    // Each row holds the member's name as text, its kind, its count and a function that finds it
    // in a given listing, so one table serves every object. The address comes back as void*, so
    // the compiler cannot check the kind or count: a wrong one would make a caller read or write
    // memory of another type or past the member.
    static const std::vector<Field> kFields = {
        LIST_FIELD(m_fFitError, Float, 1),
        LIST_FIELD(m_fFitParam, Float, 42),
        LIST_FIELD(m_bToDialog, Int, 1),
        LIST_FIELD(m_bListMemo, Int, 1),
        LIST_FIELD(m_bListParams, Int, 1),
        LIST_FIELD(m_bListResults, Int, 1),
        LIST_FIELD(m_bListData, Int, 1),
        LIST_FIELD(m_bNanoscopeHeader, Int, 1),
        LIST_FIELD(m_bDigiSimFormat, Int, 1),
        LIST_FIELD(m_bExcel3dFormat, Int, 1),
        LIST_FIELD(m_bImp3Column, Int, 1),
        LIST_FIELD(m_bListCharge, Int, 1),
        LIST_FIELD(m_bChargeResetSegment, Int, 1),
        LIST_FIELD(m_bListTime, Int, 1),
        LIST_FIELD(m_bBatteryCp, Int, 1),
        LIST_FIELD(m_bSegmentSeparator, Int, 1),
        LIST_FIELD(m_bRefElectrode, Int, 1),
        LIST_FIELD(m_bMottSchottky, Int, 1),
        LIST_FIELD(m_bPolarographic, Int, 1),
        LIST_FIELD(m_bFourElectrode, Int, 1),
        LIST_FIELD(m_bSrcExperiment, Int, 1),
        LIST_FIELD(m_bSrcIntDummy, Int, 1),
        LIST_FIELD(m_bSrcSimulation, Int, 1),
        LIST_FIELD(m_bSrcFit, Int, 1),
        LIST_FIELD(m_bProcSmooth, Int, 1),
        LIST_FIELD(m_bProcDeriv1, Int, 1),
        LIST_FIELD(m_bProcDeriv2, Int, 1),
        LIST_FIELD(m_bProcDeriv3, Int, 1),
        LIST_FIELD(m_bProcDeriv4, Int, 1),
        LIST_FIELD(m_bProcDeriv5, Int, 1),
        LIST_FIELD(m_bProcIntegral, Int, 1),
        LIST_FIELD(m_bProcSemiIntegral, Int, 1),
        LIST_FIELD(m_bProcSemiDeriv, Int, 1),
        LIST_FIELD(m_bProcInterpolation, Int, 1),
        LIST_FIELD(m_bProcBaseline, Int, 1),
        LIST_FIELD(m_bProcPointRemove, Int, 1),
        LIST_FIELD(m_bProcPointModify, Int, 1),
        LIST_FIELD(m_bProcBkgSubtract, Int, 1),
        LIST_FIELD(m_bProcSignalAvg, Int, 1),
        LIST_FIELD(m_bProcFourier, Int, 1),
        LIST_FIELD(m_bProcXMath, Int, 1),
        LIST_FIELD(m_bProcYMath, Int, 1),
        LIST_FIELD(m_bStripping, Int, 1),
        LIST_FIELD(m_bDepositionE, Int, 1),
        LIST_FIELD(m_bRde, Int, 1),
        LIST_FIELD(m_bPrecondition, Int, 1),
        LIST_FIELD(m_bFinalE, Int, 1),
        LIST_FIELD(m_bImpFt, Int, 1),
        LIST_FIELD(m_bSubstrateOn, Int, 1),
        LIST_FIELD(m_bSecondChannel, Int, 1),
        LIST_FIELD(m_bFirstChannel, Int, 1),
        LIST_FIELD(m_bVoltageColumn, Int, 1),
        LIST_FIELD(m_bHoldAtLimits, Int, 1),
        LIST_FIELD(m_bFrequencyColumn, Int, 1),
        LIST_FIELD(m_bResistanceColumn, Int, 1),
        LIST_FIELD(m_bAutoSens, Int, 1),
        LIST_FIELD(m_bCenterE, Int, 1),
        LIST_FIELD(m_bDpaBothPulses, Int, 1),
        LIST_FIELD(m_bDdpaAllPulses, Int, 1),
        LIST_FIELD(m_bCathodicPositive, Int, 1),
        LIST_FIELD(m_bReportPeakE, Int, 1),
        LIST_FIELD(m_bReportHalfPeakE, Int, 1),
        LIST_FIELD(m_bReportPeakI, Int, 1),
        LIST_FIELD(m_bReportPeakArea, Int, 1),
        LIST_FIELD(m_iTechnique, Int, 1),
        LIST_FIELD(m_iModel, Int, 1),
        LIST_FIELD(m_iDataModel, Int, 1),
        LIST_FIELD(m_iModelRev, Int, 1),
        LIST_FIELD(m_iDisplayQuantity, Int, 1),
        LIST_FIELD(m_iPeakShape, Int, 1),
        LIST_FIELD(m_iPeakPolarity, Int, 1),
        LIST_FIELD(m_iFtQuantity, Int, 1),
        LIST_FIELD(m_iSensIndex, Int, 1),
        LIST_FIELD(m_iSensIndex2, Int, 1),
        LIST_FIELD(m_iPoints, Int, 1),
        LIST_FIELD(m_iPoints2, Int, 1),
        LIST_FIELD(m_iImageX, Int, 1),
        LIST_FIELD(m_iImageY, Int, 1),
        LIST_FIELD(m_iStepPoints, Int, 1),
        LIST_FIELD(m_iSeparator, Int, 1),
        LIST_FIELD(m_iSigFigures, Int, 1),
        LIST_FIELD(m_iTextInt, Int, 1),
        LIST_FIELD(m_iComparePrev, Int, 1),
        LIST_FIELD(m_iSegFirst, Int, 1),
        LIST_FIELD(m_iSegLast, Int, 1),
        LIST_FIELD(m_iSegFrom, Int, 1),
        LIST_FIELD(m_iSegTo, Int, 1),
        LIST_FIELD(m_iRunYear, Int, 1),
        LIST_FIELD(m_iRunMonth, Int, 1),
        LIST_FIELD(m_iRunDay, Int, 1),
        LIST_FIELD(m_iRunHour, Int, 1),
        LIST_FIELD(m_iRunMinute, Int, 1),
        LIST_FIELD(m_iRunSecond, Int, 1),
        LIST_FIELD(m_iSwitchPolarity, Int, 1),
        LIST_FIELD(m_iLongMove, Int, 1),
        LIST_FIELD(m_iSecmMode, Int, 1),
        LIST_FIELD(m_iScanDir, Int, 1),
        LIST_FIELD(m_iEndCurrentMode, Int, 1),
        LIST_FIELD(m_iProbeMode, Int, 1),
        LIST_FIELD(m_iNoiseMode, Int, 1),
        LIST_FIELD(m_iIrCompMode, Int, 1),
        LIST_FIELD(m_iImpMethod, Int, 1),
        LIST_FIELD(m_iImpFit_Be, Int, 1),
        LIST_FIELD(m_iImpFit_End, Int, 1),
        LIST_FIELD(m_iFitEquations, Int, 1),
        LIST_FIELD(m_fInitE, Float, 1),
        LIST_FIELD(m_fFinalE, Float, 1),
        LIST_FIELD(m_fHighE, Float, 1),
        LIST_FIELD(m_fLowE, Float, 1),
        LIST_FIELD(m_fCenterE, Float, 1),
        LIST_FIELD(m_fScanRate, Float, 1),
        LIST_FIELD(m_fIncrE, Float, 1),
        LIST_FIELD(m_fInitPN, Float, 1),
        LIST_FIELD(m_fSegments, Float, 1),
        LIST_FIELD(m_fSampleInterval, Float, 1),
        LIST_FIELD(m_fSubstrateSmplInt, Float, 1),
        LIST_FIELD(m_fSensitivity, Float, 1),
        LIST_FIELD(m_fQuietTime, Float, 1),
        LIST_FIELD(m_fPulseWidth, Float, 1),
        LIST_FIELD(m_fPulseWidth2, Float, 1),
        LIST_FIELD(m_fSampleWidth, Float, 1),
        LIST_FIELD(m_fRunTime, Float, 1),
        LIST_FIELD(m_fPeriod, Float, 1),
        LIST_FIELD(m_fAmplitude, Float, 1),
        LIST_FIELD(m_fFrequency, Float, 1),
        LIST_FIELD(m_fPhase, Float, 1),
        LIST_FIELD(m_fEndCurrentRatio, Float, 1),
        LIST_FIELD(m_fPreelecE, Float, 1),
        LIST_FIELD(m_fPreelecTime, Float, 1),
        LIST_FIELD(m_fResidueCurrent, Float, 1),
        LIST_FIELD(m_fLowFreq, Float, 1),
        LIST_FIELD(m_fHighFreq, Float, 1),
        LIST_FIELD(m_fMeasTime, Float, 1),
        LIST_FIELD(m_fCycles, Float, 6),
        LIST_FIELD(m_fDepositionE, Float, 1),
        LIST_FIELD(m_fDepositionTime, Float, 1),
        LIST_FIELD(m_fCompR, Float, 1),
        LIST_FIELD(m_fUncompR, Float, 1),
        LIST_FIELD(m_fRdeRate, Float, 1),
        LIST_FIELD(m_fCurrent1, Float, 1),
        LIST_FIELD(m_fCurrent2, Float, 1),
        LIST_FIELD(m_fHoldTimeHigh43, Float, 1),
        LIST_FIELD(m_fHoldTimeLow43, Float, 1),
        LIST_FIELD(m_fPrecondE, Float, 3),
        LIST_FIELD(m_fPrecondT, Float, 3),
        LIST_FIELD(m_fProbeE, Float, 1),
        LIST_FIELD(m_fProbeEOn, Float, 1),
        LIST_FIELD(m_fSubstrateE, Float, 1),
        LIST_FIELD(m_fSubstrateEOn, Float, 1),
        LIST_FIELD(m_fIncrDist, Float, 1),
        LIST_FIELD(m_fIncrTime, Float, 1),
        LIST_FIELD(m_fXDistance, Float, 1),
        LIST_FIELD(m_fYDistance, Float, 1),
        LIST_FIELD(m_fMaxIncr, Float, 1),
        LIST_FIELD(m_fWithdrawDist, Float, 1),
        LIST_FIELD(m_fEndCurrentLevel, Float, 1),
        LIST_FIELD(m_fTotalPoints, Float, 1),
        LIST_FIELD(m_fDepositionCharge, Float, 1),
        LIST_FIELD(m_fMinHalfWidth, Float, 1),
        LIST_FIELD(m_fMaxHalfWidth, Float, 1),
        LIST_FIELD(m_fCurrentThreshold, Float, 1),
        LIST_FIELD(m_iStepCount, Int, 12),
        LIST_FIELD(m_fStepE, Float, 20),
        LIST_FIELD(m_fStepT, Float, 6),
        LIST_FIELD(m_fSweepInitE, Float, 6),
        LIST_FIELD(m_fSweepFinalE, Float, 6),
        LIST_FIELD(m_fSweepRate, Float, 6),
        LIST_FIELD(m_strTechnique, String, 1),
        LIST_FIELD(m_strHeader, String, 1),
        LIST_FIELD(m_strNote, String, 1),
        LIST_FIELD(m_strRefElectrode, String, 1),
        LIST_FIELD(m_strFileName, String, 1),
        LIST_FIELD(m_strTextPath, String, 1),
    };
    // The rows stay in place for the life of the program, which lets FindField hand out pointers
    // into the table.
    return kFields;
}

#undef LIST_FIELD

// Finds a row by the member's full name, prefix included and with case respected, for example
// "m_fScanRate". The result describes the member but belongs to no listing; the row's function
// still has to be given an object to reach the value.
const CListData::Field* CListData::FindField(const std::string& name)
{
    // A plain search from the top, so its cost grows with the table; a caller that needs the same
    // field often can keep the pointer.
    for (const Field& f : Fields())
        if (name == f.name)
            return &f;
    // An unknown name gives null, which the caller must test before using the row.
    return nullptr;
}
