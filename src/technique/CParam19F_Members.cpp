// The record's member table: every member by name, in declaration order.
#include "platform/asciicase.h"
#include "platform/numtext.h"
#include "technique/CParam19F.h"

#include <climits>
#include <cmath>
#include <cstring>

// Describes the record's members in one table of name, kind, element count and a function that
// finds the member in a given record, so that a caller can reach a member by text.
// AssignRecordField splits off an optional "[n]", looks the rest up through FindRecordField,
// checks the index against the count, parses the value by kind and then writes it. The table keeps
// no pointer into a record, so one table serves whichever record is passed in. The accessor
// returns an untyped pointer, so the kind given here must match the member's declared type.
#define EC_FIELD(member, kind)                                                              \
    RecordField                                                                             \
    {                                                                                       \
#member, RecordFieldKind::kind, 1, [](CParam19F & r) -> void* { return &r.member; } \
    }
// The element count comes from the member's own declaration, so an array that changes size needs
// no change in the table. The array decays to a pointer to its first element, which the index is
// later added to.
#define EC_ARRAY(member, kind)                                                                                        \
    RecordField                                                                                                       \
    {                                                                                                                 \
#member, RecordFieldKind::kind, static_cast < int>(sizeof(CParam19F::member) / sizeof(CParam19F::member[0])), \
            [](CParam19F & r) -> void* { return r.member; }                                                           \
    }

const std::vector<RecordField>& RecordFields()
{
    // Built once, on the first call, and never changed afterwards, so the entries stay where they
    // are and a pointer from FindRecordField remains valid. A member added to the record cannot be
    // reached by name until it has a line here.
    static const std::vector<RecordField> fields = {
        EC_FIELD(m_bSecondElectrode, Int),
        EC_FIELD(m_bE2On, Int),
        EC_FIELD(m_bI2On, Int),
        EC_FIELD(m_bAuxCurrentControl, Int),
        EC_FIELD(m_bE2Scan, Int),
        EC_FIELD(m_bE2DiffScan, Int),
        EC_FIELD(m_bProbePulse, Int),
        EC_FIELD(m_bExtTrigger, Int),
        EC_FIELD(m_bAutoSens, Int),
        EC_FIELD(m_bOcpCenter, Int),
        EC_FIELD(m_bReturnToOrigin, Int),
        EC_FIELD(m_bCarriedSetting, Int),
        EC_FIELD(m_bSwapElectrodes, Int),
        EC_FIELD(m_iApproachSpeed, Int),
        EC_FIELD(m_bFinalEOn, Int),
        EC_FIELD(m_bAuxRecording, Int),
        EC_FIELD(m_bCreatePattern, Int),
        EC_FIELD(m_bFullCycle, Int),
        EC_FIELD(m_bDummyCell, Int),
        EC_FIELD(m_bSimulation, Int),
        EC_ARRAY(m_aiImpSensScale, Int),
        EC_ARRAY(m_aiImpPoints, Int),
        EC_FIELD(m_iModel, Int),
        EC_FIELD(m_iItScales, Int),
        EC_FIELD(m_iEcnQuantity, Int),
        EC_FIELD(m_iBiasCurrent, Int),
        EC_FIELD(m_iLongAxis, Int),
        EC_FIELD(m_iProbeMode, Int),
        EC_FIELD(m_iProbeOption, Int),
        EC_FIELD(m_iScanAxis, Int),
        EC_FIELD(m_iStopMode, Int),
        EC_FIELD(m_iPositioner, Int),
        EC_FIELD(m_iRevScanSpeed, Int),
        EC_FIELD(m_iSmplPoints, Int),
        EC_ARRAY(m_aiSmplGain, Int),
        EC_FIELD(m_iSmplChannel, Int),
        EC_FIELD(m_iImpMode, Int),
        EC_FIELD(m_iTechnique, Int),
        EC_FIELD(m_iSensIndex, Int),
        EC_FIELD(m_iSensIndex2, Int),
        EC_FIELD(m_fInitE, Float),
        EC_FIELD(m_fFinalE, Float),
        EC_FIELD(m_fHighE, Float),
        EC_FIELD(m_fLowE, Float),
        EC_FIELD(m_fDiffE, Float),
        EC_FIELD(m_fScanRate, Float),
        EC_FIELD(m_fIncrE, Float),
        EC_FIELD(m_fInitPolarity, Float),
        EC_FIELD(m_fCycles, Float),
        EC_FIELD(m_fSegments, Float),
        EC_FIELD(m_fSampleInterval2, Float),
        EC_FIELD(m_fSampleInterval, Float),
        EC_FIELD(m_fSens, Float),
        EC_FIELD(m_fSens2, Float),
        EC_FIELD(m_fQuietTime, Float),
        EC_FIELD(m_fPulseWidth, Float),
        EC_FIELD(m_fPulseWidth2, Float),
        EC_FIELD(m_fSampleWidth, Float),
        EC_FIELD(m_fRunTime, Float),
        EC_FIELD(m_fPeriod, Float),
        EC_FIELD(m_fAmplitude, Float),
        EC_FIELD(m_fFrequency, Float),
        EC_FIELD(m_fPhase, Float),
        EC_FIELD(m_fEndRatio, Float),
        EC_FIELD(m_fPreE, Float),
        EC_FIELD(m_fHoldTime, Float),
        EC_FIELD(m_fLowFreq, Float),
        EC_FIELD(m_fHighFreq, Float),
        EC_FIELD(m_fImpCarried1, Float),
        EC_FIELD(m_fImpCarried2, Float),
        EC_ARRAY(m_afImpCycles, Float),
        EC_FIELD(m_fDepE, Float),
        EC_FIELD(m_fDepTime, Float),
        EC_FIELD(m_fCurrent, Float),
        EC_FIELD(m_fCurrent2, Float),
        EC_FIELD(m_fRotationRate, Float),
        EC_ARRAY(m_afStepE, Float),
        EC_ARRAY(m_afStepTime, Float),
        EC_ARRAY(m_afStepE2, Float),
        EC_ARRAY(m_afStepTime2, Float),
        EC_ARRAY(m_afSweepRate, Float),
        EC_FIELD(m_fProbeE, Float),
        EC_FIELD(m_fProbeE2, Float),
        EC_FIELD(m_fSubstrateE, Float),
        EC_FIELD(m_fSubstrateE2, Float),
        EC_FIELD(m_fProbePulseE, Float),
        EC_FIELD(m_fProbePulseE2, Float),
        EC_FIELD(m_fProbePulseTime, Float),
        EC_FIELD(m_fProbePulseTime2, Float),
        EC_FIELD(m_fProbeDelay, Float),
        EC_FIELD(m_fIncrDist, Float),
        EC_FIELD(m_fIncrTime, Float),
        EC_FIELD(m_fXDist, Float),
        EC_FIELD(m_fYDist, Float),
        EC_FIELD(m_fMaxIncr, Float),
        EC_FIELD(m_fWithdraw, Float),
        EC_FIELD(m_fCurrentLow, Float),
        EC_FIELD(m_fCurrentHigh, Float),
        EC_FIELD(m_fTolerance, Float),
        EC_FIELD(m_fImpedance, Float),
        EC_FIELD(m_fXTilt, Float),
        EC_FIELD(m_fYTilt, Float),
        EC_FIELD(m_bOpenCircuit, Int),
        EC_FIELD(m_bOpenCircuit2, Int),
        EC_FIELD(m_iCarriedDocWord, Int),
        EC_FIELD(m_iSwitchPriority, Int),
    };
    return fields;
}

namespace {

// "m_fScanRate" -> "ScanRate": the name without "m_" and its lower-case type prefix.
const char* ShortName(const char* name)
{
    if (std::strncmp(name, "m_", 2) == 0)
        name += 2;
    // Every leading lower-case letter goes, so "m_aiImpPoints" gives "ImpPoints" just as
    // "m_iModel" gives "Model". The terminating zero is not a lower-case letter and ends the loop.
    while (plat::IsAsciiLower(*name))
        ++name;
    return name;
}

} // namespace

// Takes the full or the short name, with case respected: "m_fInitE" and "InitE" find the same
// entry, "inite" finds none. If two members differed in their type prefix alone, the one listed
// first would be found by the short name. Returns null for an unknown name.
const RecordField* FindRecordField(const std::string& name)
{
    for (const RecordField& f : RecordFields()) {
        if (name == f.name || name == ShortName(f.name))
            return &f;
    }
    return nullptr;
}

// On failure the record is left as it was and error holds the reason; on success error is not
// touched. "StepE[2]" with "0.5" writes the third element of m_afStepE. The techniques' rules are
// not applied here: the value is stored as parsed.
bool AssignRecordField(CParam19F& record, const std::string& name, const std::string& value, std::string& error)
{
    std::string member = name;
    int index = 0;
    bool indexed = false;
    if (const auto open = name.find('['); open != std::string::npos) {
        const char* end = nullptr;
        const std::string inside = name.substr(open + 1);
        index = plat::ParseInt(inside.c_str(), &end);
        // At least one digit must be read and exactly "]" must follow, so "StepE[]" and
        // "StepE[2]x" are both refused. The end pointer points into the text of inside, which
        // therefore has to be a named string that lives until this check.
        if (end == inside.c_str() || std::strcmp(end, "]") != 0) {
            error = "bad index in '" + name + "'";
            return false;
        }
        member = name.substr(0, open);
        indexed = true;
    }
    const RecordField* field = FindRecordField(member);
    if (!field) {
        error = "no member '" + member + "'";
        return false;
    }
    // A single member has a count of 1 and accepts "InitE" as well as "InitE[0]". An array named
    // without an index is refused, although index is still 0, so that its first element is not
    // overwritten by mistake.
    if (index < 0 || index >= field->count || (field->count > 1 && !indexed)) {
        error = "'" + member + "' needs an index 0.." + std::to_string(field->count - 1);
        return false;
    }
    const char* end = nullptr;
    if (field->kind == RecordFieldKind::Int) {
        const long v = plat::ParseLong(value.c_str(), &end);
        // Refuses empty text, trailing characters as in "12x", and values that fit a long but not
        // an int where long is the wider type.
        if (end == value.c_str() || *end || v < INT_MIN || v > INT_MAX) {
            error = "'" + value + "' is no integer for " + member;
            return false;
        }
        field->Ints(record)[index] = static_cast<int>(v);
    } else {
        const double v = plat::ParseDouble(value.c_str(), &end);
        // Finiteness is tested after narrowing to float: 1e39 is a valid double but infinite as a
        // float, and would otherwise be stored as infinity.
        if (end == value.c_str() || *end || !std::isfinite(static_cast<float>(v))) {
            error = "'" + value + "' is no number for " + member;
            return false;
        }
        field->Floats(record)[index] = static_cast<float>(v);
    }
    return true;
}
