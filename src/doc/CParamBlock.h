// The parameter block: one experiment's technique, options, header words, float parameters and
// step tables as flat 32-bit slots. Every document holds two (m_setup and m_data) with the same
// field names; a few fields mean something in one instance only (see ParamPresence).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// The parameters a multi-channel instrument keeps for each of its channels 1..8 (entry
/// channel - 1, step tables channel by channel); the macro commands write the current channel's.
struct ParamChannels
{
    float m_fInitE[8] = {};
    float m_fHighE[8] = {};
    float m_fLowE[8] = {};
    float m_fFinalE[8] = {};
    float m_fScanRate[8] = {};
    float m_fInitPN[8] = {};
    float m_fSegments[8] = {};
    float m_fSampleInterval[8] = {};
    int m_iSensitivity[8] = {};
    float m_fRunTime[8] = {};
    float m_fCathodicCurrent[8] = {};
    float m_fAnodicCurrent[8] = {};
    float m_fHighEHoldTime[8] = {};
    float m_fLowEHoldTime[8] = {};
    float m_fStepE[8 * 6] = {};
    float m_fStepTime[8 * 6] = {};
    float m_fSegInitE[8 * 6] = {};
    float m_fSegFinalE[8 * 6] = {};
    int m_iTechnique[8] = {};
    int m_iPriority[8] = {};
};

class CParamBlock
{
public:
    // Strings.
    std::string m_strTechAbbr; ///< technique abbreviation, "CV" ...
    std::string m_strTechName; ///< full name, "Cyclic Voltammetry" ...
    std::string m_strHeader;   ///< macro command header
    std::string m_strNote;     ///< macro command note
    std::string m_strText5;    ///< the user's x-axis title
    std::string m_strText6;    ///< its unit
    std::string m_strText7;    ///< the user's y-axis title
    std::string m_strText8;    ///< its unit
    std::string m_strText9;    ///< the instrument's serial text of the run
    std::string m_strText10;   ///< reference electrode name; data side only (setup side: g_strText10)

    // Option words (88 per instance).
    int m_iPolarographic = 0;
    int m_iFourElectrode = 0;
    int m_iSourceExperiment = 0;
    int m_iSourceDummy = 0;
    int m_iSourceSimulation = 0;
    int m_iSourceFit = 0;
    int m_iOption6 = 0; ///< the x axis shows the user's title and unit
    int m_iOption7 = 0; ///< the y axis shows the user's title and unit
    int m_iProcSmooth = 0;
    int m_iProcDeriv1 = 0;
    int m_iProcDeriv2 = 0;
    int m_iProcDeriv3 = 0;
    int m_iProcDeriv4 = 0;
    int m_iProcDeriv5 = 0;
    int m_iProcIntegral = 0;
    int m_iProcSemiInteg = 0;
    int m_iProcSemiDeriv = 0;
    int m_iProcInterp = 0;
    int m_iProcBaseline = 0;
    int m_iProcRemoving = 0;
    int m_iProcModifying = 0;
    int m_iProcBkgndSub = 0;
    int m_iProcSignalAvrg = 0;
    int m_iProcFourier = 0; ///< the data are a Fourier spectrum
    int m_iProcXMath = 0;
    int m_iProcYMath = 0;
    int m_iStripping = 0;
    int m_iDepositionEOff = 0;
    int m_iOption28 = 0;  ///< stripping-mode option word
    int m_iIrCompOff = 0; ///< data side only: copy of the document's m_iIrCompOff
    int m_iOption18 = 0;  ///< data side only: copy of g_iOption18 (rotate during run)
    int m_iPrecondition = 0;
    int m_iPrecondition2 = 0;
    int m_iOption31 = 0; ///< impedance option word
    int m_iE2On = 0;
    int m_iI2On = 0;
    int m_iSecondChannel = 0; ///< a second working-electrode channel was recorded
    int m_iE1On = 0;
    int m_iE2OnAux = 0;
    int m_iE3On = 0;
    int m_iE4On = 0;
    int m_iE5On = 0;
    int m_iE6On = 0;
    int m_iE7On = 0;
    int m_iE8On = 0;
    int m_iE2Scan = 0;
    int m_iE3Scan = 0;
    int m_iE4Scan = 0;
    int m_iE5Scan = 0;
    int m_iE6Scan = 0;
    int m_iE7Scan = 0;
    int m_iE8Scan = 0;
    int m_iE2DScan = 0;
    int m_iSwap = 0;
    int m_iAux = 0; ///< auxiliary voltage channel recorded
    int m_iOption53 = 0;
    int m_iQcmFreq = 0;  ///< microbalance frequency recorded (upper half of y)
    int m_iQcmRes = 0;   ///< resonator resistance recorded (third array)
    int m_iOption56 = 0; ///< chronopotentiometry data carry a hold section
    int m_iAutoSens = 0;
    int m_iCurrentDensity = 0;
    int m_iOption59 = 0; ///< the display window is the whole data
    int m_iOption60 = 0;
    int m_iOption61 = 0;
    int m_iIndividualCells = 0;
    int m_iOption63 = 0; ///< not copied between the blocks
    int m_iOption64 = 0; ///< x range fixed
    int m_iOption65 = 0; ///< y range fixed
    int m_iOption66 = 0; ///< z range of images fixed
    int m_iFullCycle = 0;
    int m_iFinalEOn = 0;
    int m_iInitEMode = 0;
    int m_iProbeEOn = 0;
    int m_iOption71 = 0;
    int m_iOption72 = 0;
    int m_iOption73 = 0;
    int m_iOption74 = 0;
    int m_iOption75 = 0;
    int m_iOption76 = 0;
    int m_iOption77 = 0;
    int m_iOption78 = 0;
    int m_iOption79 = 0;
    int m_iOption80 = 0;
    int m_iOption81 = 0;
    int m_iOption82 = 0;
    int m_iOption83 = 0;
    int m_iOption84 = 0;
    int m_iOption85 = 0;
    int m_iOption86 = 0; ///< setup only
    int m_iOption87 = 0; ///< setup only

    // Header integers (84 in m_setup, 78 in m_data).
    int m_iTechnique = 0;       ///< technique identifier 0..46
    int m_iInstrumentModel = 0; ///< instrument model in use (1960); setup only
    int m_iModel = 0;
    int m_iModelRevision = 0; ///< revision index 0..6
    int m_iFileVersion = 0;   ///< data-file version; not copied
    int m_iSensitivity = 0;   ///< current-range code 0..12 of channel 1
    int m_iSensitivity2 = 0;
    int m_iSensitivity3 = 0;
    int m_iSensitivity4 = 0;
    int m_iSensitivity5 = 0;
    int m_iSensitivity6 = 0;
    int m_iSensitivity7 = 0;
    int m_iSensitivity8 = 0;
    int m_iEcnMode = 0;
    int m_iImpMode = 0;
    int m_iHeader15 = 0;
    int m_iHeader16 = 0;
    int m_iHeader17 = 0;
    int m_iHeader18 = 0;
    int m_iFilter1 = 0;
    int m_iFilter2 = 0;
    int m_iFilter3 = 0;
    int m_iFilter4 = 0;
    int m_iFilter5 = 0;
    int m_iHeader24 = 0;
    int m_iBias = 0;
    int m_iPointCount = 0;
    int m_iPointCount2 = 0; ///< points stored after the main points (hold section)
    int m_iImageRows = 0;
    int m_iImageCols = 0;
    int m_iSegmentPoints = 0;
    int m_iWindowFirst = 0; ///< first point of the display window
    int m_iWindowLast = 0;  ///< end (exclusive) of the display window
    int m_iRunYear = 0;
    int m_iRunMonth = 0;
    int m_iRunDay = 0;
    int m_iRunHour = 0;
    int m_iRunMinute = 0;
    int m_iRunSecond = 0;
    int m_iHeader39 = 0; ///< spectrum display words 39..41
    int m_iHeader40 = 0;
    int m_iHeader41 = 0;
    int m_iPlotData = 0; ///< index into the technique's Graph Options plot-type list
    int m_iHeader43 = 0; ///< x axis "Long Divisions:"
    int m_iHeader44 = 0; ///< x axis "Short Ticks:"
    int m_iHeader45 = 0; ///< y axis "Long Divisions:"
    int m_iHeader46 = 0; ///< y axis "Short Ticks:"
    int m_iHeader47 = 0;
    int m_iHeader48 = 0;
    int m_iDataChannel = 0; ///< 0 channel 1, 1 channel 2, 2 both
    int m_iEndCurrentMode = 0;
    int m_iScanDirection = 0;
    int m_iPositioner = 0;
    int m_iHeader53 = 0; ///< setup only
    int m_iSegmentFrom = 0;
    int m_iSegmentTo = 0;
    int m_iHeader56 = 0;  ///< setup only
    int m_iPeakShape = 0; ///< 0 Gaussian, 1 Diffusive, 2 Sigmoidal
    int m_iHeader58 = 0;  ///< peak current polarity
    int m_iHeader59 = 0;  ///< index of the peak current threshold; setup only
    int m_iPriority = 0;
    int m_iLongMove = 0;
    int m_iSecmMode = 0;
    int m_iHeader63 = 0;
    int m_iHeader64 = 0;
    int m_iHeader65 = 0;
    int m_iHeader66 = 0;
    int m_iHeader67 = 0;
    int m_iImpPoints[12] = {}; ///< impedance points per decade, highest decade first
    int m_iHeader80 = 0;
    int m_iSequential = 0; ///< setup only
    int m_iHeader82 = 0;   ///< instrument ROM version x 100; setup only
    int m_iHeader83 = 0;   ///< instrument program version x 100; setup only
    int m_iHeader84 = 0;

    // Float parameters (109 in m_setup, 107 in m_data).
    float m_fInitE = 0;
    float m_fParam1 = 0;
    float m_fE2Delta = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fCenterE = 0;
    float m_fScanRate = 0;
    float m_fIncrE = 0;
    float m_fInitPN = 0; ///< 1.0 positive, 0.0 negative first sweep
    float m_fSegments = 0;
    float m_fSegments2 = 0;
    float m_fSampleInterval = 0;
    float m_fParam13 = 0;
    float m_fSampleInterval2 = 0;
    float m_fSensitivity = 0; ///< A/V
    float m_fParam16 = 0;     ///< setup only
    float m_fSensitivity2 = 0;
    float m_fSensitivity3 = 0;
    float m_fSensitivity4 = 0;
    float m_fSensitivity5 = 0;
    float m_fSensitivity6 = 0;
    float m_fSensitivity7 = 0;
    float m_fSensitivity8 = 0;
    float m_fQuietTime = 0;
    float m_fPulseWidth = 0;
    float m_fPulseWidth2 = 0;
    float m_fAmplitude = 0;
    float m_fSampleWidth = 0;
    float m_fRunTime = 0;
    float m_fPulsePeriod = 0;
    float m_fFrequency = 0;
    float m_fPhase = 0;
    float m_fEndCurrentRatio = 0; ///< %
    float m_fPreElectrolysisE = 0;
    float m_fHoldTime = 0;
    float m_fParam36 = 0;
    float m_fLowFreq = 0;
    float m_fHighFreq = 0;
    float m_fParam39 = 0;
    float m_fMeasTime = 0;
    float m_fImpCycles[12] = {}; ///< cycles per frequency decade
    float m_fDepositionE = 0;
    float m_fQuietE = 0;
    float m_fDepositionTime = 0;
    float m_fParam56 = 0; ///< compensated resistance, ohm
    float m_fParam57 = 0; ///< setup only
    float m_fParam58 = 0; ///< uncompensated resistance, ohm
    float m_fRdeRate = 0; ///< rpm
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fHighEHoldTime = 0;
    float m_fLowEHoldTime = 0;
    float m_fParam64 = 0;
    float m_fParam65 = 0;
    float m_fParam66 = 0;
    float m_fPrecondE[3] = {};
    float m_fPrecondT[3] = {};
    float m_fPeakWidth = 0;
    float m_fPeakParam2 = 0;
    float m_fPeakParam3 = 0;
    float m_fParam76 = 0;
    float m_fElectrodeArea = 0; ///< cm2
    float m_fParam78 = 0;
    float m_fProbeE = 0;
    float m_fProbeEOn = 0;
    float m_fSubstrateE = 0;
    float m_fSubstrateE2 = 0;
    float m_fProbePulseE = 0;
    float m_fProbePulseE2 = 0;
    float m_fProbePulseT = 0;
    float m_fProbePulseT2 = 0;
    float m_fDelayTime = 0;
    float m_fIncrDist = 0; ///< um
    float m_fIncrTime = 0;
    float m_fXDist = 0;
    float m_fYDist = 0;
    float m_fMaxIncr = 0;
    float m_fParam93 = 0;
    float m_fParam94 = 0;
    float m_fWithdrawDist = 0;
    float m_fEndCurrentLevel = 0;
    float m_fCurrentMax = 0;
    float m_fTotalPoints = 0;
    float m_fParam99 = 0;
    float m_fParam100 = 0;
    float m_fXMin = 0;
    float m_fXMax = 0;
    float m_fYMin = 0;
    float m_fYMax = 0;
    float m_fY2Min = 0;
    float m_fY2Max = 0;
    float m_fQcmF0 = 0; ///< Hz
    float m_fQcmParam = 0;

    // Arrays.
    int m_iSegEnd[12] = {};       ///< end point of each sweep-step segment
    int m_iSegKept = 0;           ///< sweep-step segments sent after the run, bit k for segment k
    float m_fStepE[20] = {};      ///< step potentials or currents; 1..7 double as electrodes 2..8
    float m_fStepTime[6] = {};    ///< step times 1..6
    float m_fSegInitE[6] = {};    ///< sweep segments' initial potentials (steps 7..12: values)
    float m_fSegFinalE[6] = {};   ///< sweep segments' final potentials (steps 7..12: times)
    float m_fSegScanRate[6] = {}; ///< sweep segments' scan rates

    /// The error of the CV fit whose curve the data carry; a data file keeps it in its
    /// simulation block.
    float m_fFitError = 0;

    /// The charge of the run's deposition (C), which the data listing prints; no slot of a
    /// data file keeps it.
    float m_fDepositionCharge = 0;

    /// Per-channel copies (not in the field table: no file stores them).
    ParamChannels m_channels;
};

/// Moves one block into the other as the document's two copy routines do: every field that
/// has a twin, except m_iOption63 and m_iFileVersion. The setup-only and data-only fields of
/// the target keep their values; the document maps the data-only fields to its own members.
void CopyParamBlock(CParamBlock& to, const CParamBlock& from);

/// Which instance gives a field its meaning.
enum class ParamPresence {
    Both,
    SetupOnly,
    DataOnly,
};

enum class ParamKind {
    Int,
    Float,
    String,
};

/// One field of the block by its member name, for dumps and field-by-field checks.
struct ParamField
{
    const char* name;
    ParamKind kind;
    int count; ///< array entries, 1 for a single value
    ParamPresence presence;
    void* (*address)(CParamBlock& block);

    int* Ints(CParamBlock& b) const { return static_cast<int*>(address(b)); }
    float* Floats(CParamBlock& b) const { return static_cast<float*>(address(b)); }
    std::string* Strings(CParamBlock& b) const { return static_cast<std::string*>(address(b)); }
    const int* Ints(const CParamBlock& b) const { return Ints(const_cast<CParamBlock&>(b)); }
    const float* Floats(const CParamBlock& b) const { return Floats(const_cast<CParamBlock&>(b)); }
    const std::string* Strings(const CParamBlock& b) const { return Strings(const_cast<CParamBlock&>(b)); }
};

/// Every field of the block, in the order of the block.
const std::vector<ParamField>& ParamBlockFields();

/// The per-channel copies by the member names of ParamChannels; count is 8 entries per channel
/// (one value each) or 48 (a six-entry table each).
const std::vector<ParamField>& ChannelCopyFields();

/// The block's field of that member name, or null.
const ParamField* FindParamField(std::string_view name);

/// Copies the fields from first through last (member names, in block order) that both
/// instances hold, except those named in except.
void CopyParamRange(CParamBlock& to,
                    const CParamBlock& from,
                    const char* first,
                    const char* last,
                    std::initializer_list<const char*> except = {});

/// Copies every entry of one field of the table, whatever its presence.
void CopyParamField(CParamBlock& to, const CParamBlock& from, const ParamField& field);

/// The peak definition (Graphics > Peak Definition): m_iHeader58, m_fPeakWidth, m_fPeakParam2
/// and m_fPeakParam3.
void CopyPeakDefinition(CParamBlock& to, const CParamBlock& from);
