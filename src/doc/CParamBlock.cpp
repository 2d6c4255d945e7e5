// The parameter block's field table and the block copy that the document's two copy routines share.
#include "doc/CParamBlock.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

// Copies parameter blocks whole, by named range or by single field, and keeps the table that
// describes their members. Each table entry pairs a member's name with its kind, element count,
// presence and a captureless function that finds the member in a given block, so a loop can handle
// members of different types alike. CopyParamRange walks that table in order and hands each
// eligible entry to CopyParamField, while FindParamField reaches one entry through a name index.
// The whole-block copy does not use the table: it assigns everything and then puts back a fixed
// list of members, so a new one-sided member has to be entered in both places.
void CopyParamBlock(CParamBlock& to, const CParamBlock& from)
{
    // Fields without a twin, and the two that each block keeps for itself, survive the copy.
    const CParamBlock kept = to;
    // The assignment overwrites every listed member below as well, which is why the old state of
    // the target had to be saved first. Passing the same block as source and target leaves it
    // unchanged.
    to = from;
    // This member and the next two are the DataOnly entries of the field table. Their old values
    // return to the target whichever kind of block it is.
    to.m_strText10 = kept.m_strText10;
    to.m_iIrCompOff = kept.m_iIrCompOff;
    to.m_iOption18 = kept.m_iOption18;
    // The table marks this field Both, yet it is kept here. CopyParamRange goes by the table
    // alone, so a range spanning m_iOption63 does copy it unless the caller names it in the
    // exceptions. m_iFileVersion below is the other field treated this way.
    to.m_iOption63 = kept.m_iOption63;
    // From here on, apart from m_iFileVersion, the restored members are the SetupOnly entries of
    // the table. A field newly marked SetupOnly needs a line here too, or a whole-block copy would
    // replace it while a range copy leaves it alone.
    to.m_iOption86 = kept.m_iOption86;
    to.m_iOption87 = kept.m_iOption87;
    to.m_iInstrumentModel = kept.m_iInstrumentModel;
    to.m_iFileVersion = kept.m_iFileVersion;
    to.m_iHeader53 = kept.m_iHeader53;
    to.m_iHeader56 = kept.m_iHeader56;
    to.m_iHeader59 = kept.m_iHeader59;
    to.m_iSequential = kept.m_iSequential;
    to.m_iHeader82 = kept.m_iHeader82;
    to.m_iHeader83 = kept.m_iHeader83;
    to.m_fParam16 = kept.m_fParam16;
    to.m_fParam57 = kept.m_fParam57;
}

// clang-format off
#define EC_FIELD(member, kind, count, presence) \
    { #member, ParamKind::kind, count, ParamPresence::presence, [](CParamBlock& b) -> void* { return &b.member; } }
// clang-format on

const std::vector<ParamField>& ParamBlockFields()
{
    // Built on the first call and shared by all later ones; being const, it never reallocates, so
    // pointers to its entries stay valid for the name index. The order is part of the behaviour:
    // CopyParamRange copies what stands between two names, so moving or inserting an entry changes
    // what existing ranges carry. For an array member the count must not exceed its length,
    // because CopyParamField touches that many elements: m_iImpPoints is one entry of 12 ints. The
    // names come from the member identifiers, so renaming a member also means changing the strings
    // that callers pass.
    static const std::vector<ParamField> fields = {
        EC_FIELD(m_strTechAbbr, String, 1, Both),
        EC_FIELD(m_strTechName, String, 1, Both),
        EC_FIELD(m_strHeader, String, 1, Both),
        EC_FIELD(m_strNote, String, 1, Both),
        EC_FIELD(m_strText5, String, 1, Both),
        EC_FIELD(m_strText6, String, 1, Both),
        EC_FIELD(m_strText7, String, 1, Both),
        EC_FIELD(m_strText8, String, 1, Both),
        EC_FIELD(m_strText9, String, 1, Both),
        EC_FIELD(m_strText10, String, 1, DataOnly),
        EC_FIELD(m_iPolarographic, Int, 1, Both),
        EC_FIELD(m_iFourElectrode, Int, 1, Both),
        EC_FIELD(m_iSourceExperiment, Int, 1, Both),
        EC_FIELD(m_iSourceDummy, Int, 1, Both),
        EC_FIELD(m_iSourceSimulation, Int, 1, Both),
        EC_FIELD(m_iSourceFit, Int, 1, Both),
        EC_FIELD(m_iOption6, Int, 1, Both),
        EC_FIELD(m_iOption7, Int, 1, Both),
        EC_FIELD(m_iProcSmooth, Int, 1, Both),
        EC_FIELD(m_iProcDeriv1, Int, 1, Both),
        EC_FIELD(m_iProcDeriv2, Int, 1, Both),
        EC_FIELD(m_iProcDeriv3, Int, 1, Both),
        EC_FIELD(m_iProcDeriv4, Int, 1, Both),
        EC_FIELD(m_iProcDeriv5, Int, 1, Both),
        EC_FIELD(m_iProcIntegral, Int, 1, Both),
        EC_FIELD(m_iProcSemiInteg, Int, 1, Both),
        EC_FIELD(m_iProcSemiDeriv, Int, 1, Both),
        EC_FIELD(m_iProcInterp, Int, 1, Both),
        EC_FIELD(m_iProcBaseline, Int, 1, Both),
        EC_FIELD(m_iProcRemoving, Int, 1, Both),
        EC_FIELD(m_iProcModifying, Int, 1, Both),
        EC_FIELD(m_iProcBkgndSub, Int, 1, Both),
        EC_FIELD(m_iProcSignalAvrg, Int, 1, Both),
        EC_FIELD(m_iProcFourier, Int, 1, Both),
        EC_FIELD(m_iProcXMath, Int, 1, Both),
        EC_FIELD(m_iProcYMath, Int, 1, Both),
        EC_FIELD(m_iStripping, Int, 1, Both),
        EC_FIELD(m_iDepositionEOff, Int, 1, Both),
        EC_FIELD(m_iOption28, Int, 1, Both),
        EC_FIELD(m_iIrCompOff, Int, 1, DataOnly),
        EC_FIELD(m_iOption18, Int, 1, DataOnly),
        EC_FIELD(m_iPrecondition, Int, 1, Both),
        EC_FIELD(m_iPrecondition2, Int, 1, Both),
        EC_FIELD(m_iOption31, Int, 1, Both),
        EC_FIELD(m_iE2On, Int, 1, Both),
        EC_FIELD(m_iI2On, Int, 1, Both),
        EC_FIELD(m_iSecondChannel, Int, 1, Both),
        EC_FIELD(m_iE1On, Int, 1, Both),
        EC_FIELD(m_iE2OnAux, Int, 1, Both),
        EC_FIELD(m_iE3On, Int, 1, Both),
        EC_FIELD(m_iE4On, Int, 1, Both),
        EC_FIELD(m_iE5On, Int, 1, Both),
        EC_FIELD(m_iE6On, Int, 1, Both),
        EC_FIELD(m_iE7On, Int, 1, Both),
        EC_FIELD(m_iE8On, Int, 1, Both),
        EC_FIELD(m_iE2Scan, Int, 1, Both),
        EC_FIELD(m_iE3Scan, Int, 1, Both),
        EC_FIELD(m_iE4Scan, Int, 1, Both),
        EC_FIELD(m_iE5Scan, Int, 1, Both),
        EC_FIELD(m_iE6Scan, Int, 1, Both),
        EC_FIELD(m_iE7Scan, Int, 1, Both),
        EC_FIELD(m_iE8Scan, Int, 1, Both),
        EC_FIELD(m_iE2DScan, Int, 1, Both),
        EC_FIELD(m_iSwap, Int, 1, Both),
        EC_FIELD(m_iAux, Int, 1, Both),
        EC_FIELD(m_iOption53, Int, 1, Both),
        EC_FIELD(m_iQcmFreq, Int, 1, Both),
        EC_FIELD(m_iQcmRes, Int, 1, Both),
        EC_FIELD(m_iOption56, Int, 1, Both),
        EC_FIELD(m_iAutoSens, Int, 1, Both),
        EC_FIELD(m_iCurrentDensity, Int, 1, Both),
        EC_FIELD(m_iOption59, Int, 1, Both),
        EC_FIELD(m_iOption60, Int, 1, Both),
        EC_FIELD(m_iOption61, Int, 1, Both),
        EC_FIELD(m_iIndividualCells, Int, 1, Both),
        EC_FIELD(m_iOption63, Int, 1, Both),
        EC_FIELD(m_iOption64, Int, 1, Both),
        EC_FIELD(m_iOption65, Int, 1, Both),
        EC_FIELD(m_iOption66, Int, 1, Both),
        EC_FIELD(m_iFullCycle, Int, 1, Both),
        EC_FIELD(m_iFinalEOn, Int, 1, Both),
        EC_FIELD(m_iInitEMode, Int, 1, Both),
        EC_FIELD(m_iProbeEOn, Int, 1, Both),
        EC_FIELD(m_iOption71, Int, 1, Both),
        EC_FIELD(m_iOption72, Int, 1, Both),
        EC_FIELD(m_iOption73, Int, 1, Both),
        EC_FIELD(m_iOption74, Int, 1, Both),
        EC_FIELD(m_iOption75, Int, 1, Both),
        EC_FIELD(m_iOption76, Int, 1, Both),
        EC_FIELD(m_iOption77, Int, 1, Both),
        EC_FIELD(m_iOption78, Int, 1, Both),
        EC_FIELD(m_iOption79, Int, 1, Both),
        EC_FIELD(m_iOption80, Int, 1, Both),
        EC_FIELD(m_iOption81, Int, 1, Both),
        EC_FIELD(m_iOption82, Int, 1, Both),
        EC_FIELD(m_iOption83, Int, 1, Both),
        EC_FIELD(m_iOption84, Int, 1, Both),
        EC_FIELD(m_iOption85, Int, 1, Both),
        EC_FIELD(m_iOption86, Int, 1, SetupOnly),
        EC_FIELD(m_iOption87, Int, 1, SetupOnly),
        EC_FIELD(m_iTechnique, Int, 1, Both),
        EC_FIELD(m_iInstrumentModel, Int, 1, SetupOnly),
        EC_FIELD(m_iModel, Int, 1, Both),
        EC_FIELD(m_iModelRevision, Int, 1, Both),
        EC_FIELD(m_iFileVersion, Int, 1, Both),
        EC_FIELD(m_iSensitivity, Int, 1, Both),
        EC_FIELD(m_iSensitivity2, Int, 1, Both),
        EC_FIELD(m_iSensitivity3, Int, 1, Both),
        EC_FIELD(m_iSensitivity4, Int, 1, Both),
        EC_FIELD(m_iSensitivity5, Int, 1, Both),
        EC_FIELD(m_iSensitivity6, Int, 1, Both),
        EC_FIELD(m_iSensitivity7, Int, 1, Both),
        EC_FIELD(m_iSensitivity8, Int, 1, Both),
        EC_FIELD(m_iEcnMode, Int, 1, Both),
        EC_FIELD(m_iImpMode, Int, 1, Both),
        EC_FIELD(m_iHeader15, Int, 1, Both),
        EC_FIELD(m_iHeader16, Int, 1, Both),
        EC_FIELD(m_iHeader17, Int, 1, Both),
        EC_FIELD(m_iHeader18, Int, 1, Both),
        EC_FIELD(m_iFilter1, Int, 1, Both),
        EC_FIELD(m_iFilter2, Int, 1, Both),
        EC_FIELD(m_iFilter3, Int, 1, Both),
        EC_FIELD(m_iFilter4, Int, 1, Both),
        EC_FIELD(m_iFilter5, Int, 1, Both),
        EC_FIELD(m_iHeader24, Int, 1, Both),
        EC_FIELD(m_iBias, Int, 1, Both),
        EC_FIELD(m_iPointCount, Int, 1, Both),
        EC_FIELD(m_iPointCount2, Int, 1, Both),
        EC_FIELD(m_iImageRows, Int, 1, Both),
        EC_FIELD(m_iImageCols, Int, 1, Both),
        EC_FIELD(m_iSegmentPoints, Int, 1, Both),
        EC_FIELD(m_iWindowFirst, Int, 1, Both),
        EC_FIELD(m_iWindowLast, Int, 1, Both),
        EC_FIELD(m_iRunYear, Int, 1, Both),
        EC_FIELD(m_iRunMonth, Int, 1, Both),
        EC_FIELD(m_iRunDay, Int, 1, Both),
        EC_FIELD(m_iRunHour, Int, 1, Both),
        EC_FIELD(m_iRunMinute, Int, 1, Both),
        EC_FIELD(m_iRunSecond, Int, 1, Both),
        EC_FIELD(m_iHeader39, Int, 1, Both),
        EC_FIELD(m_iHeader40, Int, 1, Both),
        EC_FIELD(m_iHeader41, Int, 1, Both),
        EC_FIELD(m_iPlotData, Int, 1, Both),
        EC_FIELD(m_iHeader43, Int, 1, Both),
        EC_FIELD(m_iHeader44, Int, 1, Both),
        EC_FIELD(m_iHeader45, Int, 1, Both),
        EC_FIELD(m_iHeader46, Int, 1, Both),
        EC_FIELD(m_iHeader47, Int, 1, Both),
        EC_FIELD(m_iHeader48, Int, 1, Both),
        EC_FIELD(m_iDataChannel, Int, 1, Both),
        EC_FIELD(m_iEndCurrentMode, Int, 1, Both),
        EC_FIELD(m_iScanDirection, Int, 1, Both),
        EC_FIELD(m_iPositioner, Int, 1, Both),
        EC_FIELD(m_iHeader53, Int, 1, SetupOnly),
        EC_FIELD(m_iSegmentFrom, Int, 1, Both),
        EC_FIELD(m_iSegmentTo, Int, 1, Both),
        EC_FIELD(m_iHeader56, Int, 1, SetupOnly),
        EC_FIELD(m_iPeakShape, Int, 1, Both),
        EC_FIELD(m_iHeader58, Int, 1, Both),
        EC_FIELD(m_iHeader59, Int, 1, SetupOnly),
        EC_FIELD(m_iPriority, Int, 1, Both),
        EC_FIELD(m_iLongMove, Int, 1, Both),
        EC_FIELD(m_iSecmMode, Int, 1, Both),
        EC_FIELD(m_iHeader63, Int, 1, Both),
        EC_FIELD(m_iHeader64, Int, 1, Both),
        EC_FIELD(m_iHeader65, Int, 1, Both),
        EC_FIELD(m_iHeader66, Int, 1, Both),
        EC_FIELD(m_iHeader67, Int, 1, Both),
        EC_FIELD(m_iImpPoints, Int, 12, Both),
        EC_FIELD(m_iHeader80, Int, 1, Both),
        EC_FIELD(m_iSequential, Int, 1, SetupOnly),
        EC_FIELD(m_iHeader82, Int, 1, SetupOnly),
        EC_FIELD(m_iHeader83, Int, 1, SetupOnly),
        EC_FIELD(m_iHeader84, Int, 1, Both),
        EC_FIELD(m_fInitE, Float, 1, Both),
        EC_FIELD(m_fParam1, Float, 1, Both),
        EC_FIELD(m_fE2Delta, Float, 1, Both),
        EC_FIELD(m_fFinalE, Float, 1, Both),
        EC_FIELD(m_fHighE, Float, 1, Both),
        EC_FIELD(m_fLowE, Float, 1, Both),
        EC_FIELD(m_fCenterE, Float, 1, Both),
        EC_FIELD(m_fScanRate, Float, 1, Both),
        EC_FIELD(m_fIncrE, Float, 1, Both),
        EC_FIELD(m_fInitPN, Float, 1, Both),
        EC_FIELD(m_fSegments, Float, 1, Both),
        EC_FIELD(m_fSegments2, Float, 1, Both),
        EC_FIELD(m_fSampleInterval, Float, 1, Both),
        EC_FIELD(m_fParam13, Float, 1, Both),
        EC_FIELD(m_fSampleInterval2, Float, 1, Both),
        EC_FIELD(m_fSensitivity, Float, 1, Both),
        EC_FIELD(m_fParam16, Float, 1, SetupOnly),
        EC_FIELD(m_fSensitivity2, Float, 1, Both),
        EC_FIELD(m_fSensitivity3, Float, 1, Both),
        EC_FIELD(m_fSensitivity4, Float, 1, Both),
        EC_FIELD(m_fSensitivity5, Float, 1, Both),
        EC_FIELD(m_fSensitivity6, Float, 1, Both),
        EC_FIELD(m_fSensitivity7, Float, 1, Both),
        EC_FIELD(m_fSensitivity8, Float, 1, Both),
        EC_FIELD(m_fQuietTime, Float, 1, Both),
        EC_FIELD(m_fPulseWidth, Float, 1, Both),
        EC_FIELD(m_fPulseWidth2, Float, 1, Both),
        EC_FIELD(m_fAmplitude, Float, 1, Both),
        EC_FIELD(m_fSampleWidth, Float, 1, Both),
        EC_FIELD(m_fRunTime, Float, 1, Both),
        EC_FIELD(m_fPulsePeriod, Float, 1, Both),
        EC_FIELD(m_fFrequency, Float, 1, Both),
        EC_FIELD(m_fPhase, Float, 1, Both),
        EC_FIELD(m_fEndCurrentRatio, Float, 1, Both),
        EC_FIELD(m_fPreElectrolysisE, Float, 1, Both),
        EC_FIELD(m_fHoldTime, Float, 1, Both),
        EC_FIELD(m_fParam36, Float, 1, Both),
        EC_FIELD(m_fLowFreq, Float, 1, Both),
        EC_FIELD(m_fHighFreq, Float, 1, Both),
        EC_FIELD(m_fParam39, Float, 1, Both),
        EC_FIELD(m_fMeasTime, Float, 1, Both),
        EC_FIELD(m_fImpCycles, Float, 12, Both),
        EC_FIELD(m_fDepositionE, Float, 1, Both),
        EC_FIELD(m_fQuietE, Float, 1, Both),
        EC_FIELD(m_fDepositionTime, Float, 1, Both),
        EC_FIELD(m_fParam56, Float, 1, Both),
        EC_FIELD(m_fParam57, Float, 1, SetupOnly),
        EC_FIELD(m_fParam58, Float, 1, Both),
        EC_FIELD(m_fRdeRate, Float, 1, Both),
        EC_FIELD(m_fCathodicCurrent, Float, 1, Both),
        EC_FIELD(m_fAnodicCurrent, Float, 1, Both),
        EC_FIELD(m_fHighEHoldTime, Float, 1, Both),
        EC_FIELD(m_fLowEHoldTime, Float, 1, Both),
        EC_FIELD(m_fParam64, Float, 1, Both),
        EC_FIELD(m_fParam65, Float, 1, Both),
        EC_FIELD(m_fParam66, Float, 1, Both),
        EC_FIELD(m_fPrecondE, Float, 3, Both),
        EC_FIELD(m_fPrecondT, Float, 3, Both),
        EC_FIELD(m_fPeakWidth, Float, 1, Both),
        EC_FIELD(m_fPeakParam2, Float, 1, Both),
        EC_FIELD(m_fPeakParam3, Float, 1, Both),
        EC_FIELD(m_fParam76, Float, 1, Both),
        EC_FIELD(m_fElectrodeArea, Float, 1, Both),
        EC_FIELD(m_fParam78, Float, 1, Both),
        EC_FIELD(m_fProbeE, Float, 1, Both),
        EC_FIELD(m_fProbeEOn, Float, 1, Both),
        EC_FIELD(m_fSubstrateE, Float, 1, Both),
        EC_FIELD(m_fSubstrateE2, Float, 1, Both),
        EC_FIELD(m_fProbePulseE, Float, 1, Both),
        EC_FIELD(m_fProbePulseE2, Float, 1, Both),
        EC_FIELD(m_fProbePulseT, Float, 1, Both),
        EC_FIELD(m_fProbePulseT2, Float, 1, Both),
        EC_FIELD(m_fDelayTime, Float, 1, Both),
        EC_FIELD(m_fIncrDist, Float, 1, Both),
        EC_FIELD(m_fIncrTime, Float, 1, Both),
        EC_FIELD(m_fXDist, Float, 1, Both),
        EC_FIELD(m_fYDist, Float, 1, Both),
        EC_FIELD(m_fMaxIncr, Float, 1, Both),
        EC_FIELD(m_fParam93, Float, 1, Both),
        EC_FIELD(m_fParam94, Float, 1, Both),
        EC_FIELD(m_fWithdrawDist, Float, 1, Both),
        EC_FIELD(m_fEndCurrentLevel, Float, 1, Both),
        EC_FIELD(m_fCurrentMax, Float, 1, Both),
        EC_FIELD(m_fTotalPoints, Float, 1, Both),
        EC_FIELD(m_fParam99, Float, 1, Both),
        EC_FIELD(m_fParam100, Float, 1, Both),
        EC_FIELD(m_fXMin, Float, 1, Both),
        EC_FIELD(m_fXMax, Float, 1, Both),
        EC_FIELD(m_fYMin, Float, 1, Both),
        EC_FIELD(m_fYMax, Float, 1, Both),
        EC_FIELD(m_fY2Min, Float, 1, Both),
        EC_FIELD(m_fY2Max, Float, 1, Both),
        EC_FIELD(m_fQcmF0, Float, 1, Both),
        EC_FIELD(m_fQcmParam, Float, 1, Both),
        EC_FIELD(m_iSegEnd, Int, 12, Both),
        EC_FIELD(m_iSegKept, Int, 1, Both),
        EC_FIELD(m_fStepE, Float, 20, Both),
        EC_FIELD(m_fStepTime, Float, 6, Both),
        EC_FIELD(m_fSegInitE, Float, 6, Both),
        EC_FIELD(m_fSegFinalE, Float, 6, Both),
        EC_FIELD(m_fSegScanRate, Float, 6, Both),
        EC_FIELD(m_fFitError, Float, 1, Both),
        EC_FIELD(m_fDepositionCharge, Float, 1, Both),
    };
    // Callers get a reference to the one shared table, not a copy of their own, so an entry's
    // address can be held on to.
    return fields;
}

// clang-format off
#define EC_CHANNEL(member, kind, count) \
    { #member, ParamKind::kind, count, ParamPresence::SetupOnly, [](CParamBlock& b) -> void* { return &b.m_channels.member; } }
// clang-format on

const std::vector<ParamField>& ChannelCopyFields()
{
    // These entries live in a table of their own because names such as m_fInitE, m_iSensitivity
    // and m_iTechnique also occur in the block's table, where they mean the block's direct
    // members. Here the accessor goes through m_channels instead. The count is the total number of
    // elements, so copying m_fStepE moves 48 floats. Neither FindParamField nor CopyParamRange
    // looks in this table, so a caller has to walk it itself and can pass each entry to
    // CopyParamField.
    static const std::vector<ParamField> fields = {
        EC_CHANNEL(m_fInitE, Float, 8),
        EC_CHANNEL(m_fHighE, Float, 8),
        EC_CHANNEL(m_fLowE, Float, 8),
        EC_CHANNEL(m_fFinalE, Float, 8),
        EC_CHANNEL(m_fScanRate, Float, 8),
        EC_CHANNEL(m_fInitPN, Float, 8),
        EC_CHANNEL(m_fSegments, Float, 8),
        EC_CHANNEL(m_fSampleInterval, Float, 8),
        EC_CHANNEL(m_iSensitivity, Int, 8),
        EC_CHANNEL(m_fRunTime, Float, 8),
        EC_CHANNEL(m_fCathodicCurrent, Float, 8),
        EC_CHANNEL(m_fAnodicCurrent, Float, 8),
        EC_CHANNEL(m_fHighEHoldTime, Float, 8),
        EC_CHANNEL(m_fLowEHoldTime, Float, 8),
        EC_CHANNEL(m_fStepE, Float, 48),
        EC_CHANNEL(m_fStepTime, Float, 48),
        EC_CHANNEL(m_fSegInitE, Float, 48),
        EC_CHANNEL(m_fSegFinalE, Float, 48),
        EC_CHANNEL(m_iTechnique, Int, 8),
        EC_CHANNEL(m_iPriority, Int, 8),
    };
    return fields;
}

#undef EC_CHANNEL

// Matches the full member name, case included, and returns null for a name the block's table
// lacks, so callers with a name from outside must test the result. The pointer refers into the
// static table and must not be deleted.
const ParamField* FindParamField(std::string_view name)
{
    // The lambda runs once, on the first call, and later lookups cost one hash probe instead of a
    // walk over the table. The map stores views and pointers, not copies; both hold because the
    // names are string literals and the table is a static vector that never changes.
    static const std::unordered_map<std::string_view, const ParamField*> index = [] {
        std::unordered_map<std::string_view, const ParamField*> map;
        for (const ParamField& f : ParamBlockFields())
            map.emplace(f.name, &f);
        // The local map is handed over to the static index. Its keys and pointers refer to the
        // table and not to this lambda's locals, so they outlive the call.
        return map;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

#undef EC_FIELD

// Copies the fields from first to last, both included, in table order and not in the order of the
// struct's declaration. Naming the same field twice copies just that one. If first is not in the
// table nothing is copied, and if last is missing or stands before first the copy runs on to the
// table's end, so both names must be spelled exactly and given in table order. No result reports a
// misspelled name.
void CopyParamRange(CParamBlock& to,
                    const CParamBlock& from,
                    const char* first,
                    const char* last,
                    std::initializer_list<const char*> except)
{
    bool inside = false;
    for (const ParamField& f : ParamBlockFields()) {
        // Once set, the flag stays set, and the same pass goes on to copy the first field itself.
        if (!inside && std::strcmp(f.name, first) == 0)
            inside = true;
        // Entries ahead of the range are passed over before the test for last is reached, so a
        // last name that stands earlier in the table cannot end the walk.
        if (!inside)
            continue;
        // A field that just one kind of block uses is left alone even inside the range. With
        // m_fSensitivity to m_fSensitivity2 as the range, m_fParam16 between them is SetupOnly and
        // keeps the target's value.
        bool skip = f.presence != ParamPresence::Both;
        // The exceptions can only add to the skipping: naming a one-sided field here does not
        // bring it back. A name that matches nothing in the range has no effect.
        for (const char* name : except)
            skip = skip || std::strcmp(f.name, name) == 0;
        if (!skip)
            CopyParamField(to, from, f);
        // Tested after the copy so that last is included, and outside the skip test so that the
        // range still ends there when last itself is one-sided or listed as an exception.
        if (std::strcmp(f.name, last) == 0)
            return;
    }
}

// Copies one field whatever its presence says; the decision to leave a one-sided field alone
// belongs to the caller, as in CopyParamRange. The entry must describe the members of both blocks,
// which holds for entries of either table.
void CopyParamField(CParamBlock& to, const CParamBlock& from, const ParamField& field)
{
    // A single value is treated as an array of one, so scalars and arrays share this loop. A field
    // with count 3, such as m_fPrecondE, has its elements 0 to 2 copied.
    for (int i = 0; i < field.count; ++i) {
        // The accessor yields an untyped address, so the kind alone decides how the memory is
        // read. An entry whose kind does not fit its member would still compile and then be copied
        // as the wrong type. A new kind needs its own case, since without one the loop would copy
        // nothing for it.
        switch (field.kind) {
        case ParamKind::Int:
            field.Ints(to)[i] = field.Ints(from)[i];
            break;
        case ParamKind::Float:
            field.Floats(to)[i] = field.Floats(from)[i];
            break;
        case ParamKind::String:
            // Strings go through their own assignment and not a raw byte copy, so the target ends
            // up with its own value to manage.
            field.Strings(to)[i] = field.Strings(from)[i];
            break;
        }
    }
}

// Carries over four members, one by direct assignment and three through the table, and leaves the
// rest of the target as it was.
void CopyPeakDefinition(CParamBlock& to, const CParamBlock& from)
{
    // This int stands far ahead of the peak floats in the table, so a single range reaching from
    // it to m_fPeakParam3 would also take the potentials, times and sensitivities between them.
    to.m_iHeader58 = from.m_iHeader58;
    // The range covers three neighbouring entries, m_fPeakWidth, m_fPeakParam2 and m_fPeakParam3,
    // all marked Both. An entry inserted between them would become part of this copy, and
    // reordering them could cut it short or let it run past the peak fields.
    CopyParamRange(to, from, "m_fPeakWidth", "m_fPeakParam3");
}
