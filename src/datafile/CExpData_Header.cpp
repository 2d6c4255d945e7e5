// The serializer's walk up to the data section: identifier and version, header strings, file
// lists, the option words, header integers and float parameters of every version with the
// corrections made on the way, and the inserted texts.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "technique/CParam22D.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Corrections made at fixed places of the walk.
enum Hook {
    kNoHook,
    kHookCurrentDensity, // reading below 13: no current density
    kHookE1On,           // below 20 the stored word is ignored
    kHookImpMode,        // reading below 26: impedance mode from option 31
    kHookInsTextCount,   // reading: the count must fit the table
    // This correction and the ones below it run when writing as well as when reading. They replace
    // a missing or unusable value with a default, or raise one value to match another.
    kHookSegments2,
    kHookPeakWidth,
    kHookPeakParam2,
    kHookArea,
    kHookTotalPoints,
    kHookQcmF0,
};

// One place of a group in file order: a member (with its array index), a reserved value
// (no name) or a correction (no name, a hook).
struct GroupEntry
{
    // A null name stands for two different things: with kNoHook it takes up one value in the file,
    // with a hook it takes up none. The order of entries is the file layout, so inserting,
    // dropping or moving a named or reserved entry shifts every value read after it.
    const char* name;
    int index = 0;
    Hook hook = kNoHook;
};

// Present in files of every version. The three unnamed entries near the end are reserved words
// that still occupy space, and the correction after them runs once m_iCurrentDensity has been
// read.
const GroupEntry kWords[] = {
    { "m_iPolarographic" },
    { "m_iSourceExperiment" },
    { "m_iSourceSimulation" },
    { "m_iOption6" },
    { "m_iOption7" },
    { "m_iProcSmooth" },
    { "m_iProcDeriv1" },
    { "m_iProcDeriv2" },
    { "m_iProcDeriv3" },
    { "m_iProcIntegral" },
    { "m_iProcSemiInteg" },
    { "m_iProcSemiDeriv" },
    { "m_iProcInterp" },
    { "m_iProcBaseline" },
    { "m_iProcBkgndSub" },
    { "m_iProcSignalAvrg" },
    { "m_iProcFourier" },
    { "m_iProcXMath" },
    { "m_iProcYMath" },
    { "m_iStripping" },
    { "m_iDepositionEOff" },
    { "m_iOption18" },
    { "m_iProcDeriv4" },
    { "m_iProcDeriv5" },
    { "m_iProcRemoving" },
    { "m_iProcModifying" },
    { "m_iPrecondition" },
    { "m_iSecondChannel" },
    { "m_iAutoSens" },
    { "m_iE2On" },
    { "m_iI2On" },
    { "m_iCurrentDensity" },
    { "m_iOption59" },
    { "m_iE2Scan" },
    { "m_iOption60" },
    { "m_iOption61" },
    { "m_iOption64" },
    { "m_iOption65" },
    { nullptr },
    { nullptr },
    { nullptr },
    { nullptr, 0, kHookCurrentDensity },
};

const GroupEntry kWords12[] = {
    { "m_iOption66" },  { "m_iAux" },      { "m_iFullCycle" }, { "m_iPrecondition2" }, { "m_iQcmFreq" },
    { "m_iInitEMode" }, { "m_iOption28" }, { "m_iOption71" },  { "m_iOption72" },      { "m_iE2OnAux" },
};

// The words added with version 18. m_iE1On has its correction on both sides: the one before makes
// a file below version 20 receive a 1 when written, the one after replaces whatever word was just
// read with 1.
const GroupEntry kWords18[] = {
    { "m_iE3On" },
    { "m_iE4On" },
    { "m_iE5On" },
    { "m_iE6On" },
    { "m_iE7On" },
    { "m_iE8On" },
    { "m_iE3Scan" },
    { "m_iE4Scan" },
    { "m_iE5Scan" },
    { "m_iE6Scan" },
    { "m_iE7Scan" },
    { "m_iE8Scan" },
    { "m_iOption73" },
    { "m_iOption74" },
    { "m_iOption75" },
    { "m_iOption76" },
    { "m_iOption77" },
    { "m_iOption78" },
    { "m_iOption79" },
    { "m_iOption80" },
    { "m_iOption81" },
    { "m_iProbeEOn" },
    { nullptr, 0, kHookE1On },
    { "m_iE1On" },
    { nullptr, 0, kHookE1On },
    { "m_iOption53" },
    { "m_iE2DScan" },
    { "m_iOption83" },
    { "m_iSourceFit" },
    { "m_iFourElectrode" },
    { "m_iOption84" },
    { "m_iOption85" },
    { "m_iIndividualCells" },
    { "m_iFinalEOn" },
    { "m_iOption56" },
    { "m_iOption31" },
    { "m_iOption82" },
    { "m_iQcmRes" },
    { "m_iSwap" },
    { "m_iSourceDummy" },
    { "m_iIrCompOff" },
    { nullptr },
};

// Array indexes are spelled out because the file does not store arrays in index order.
// m_iImpPoints is spread over three versions: 7 here, then 8 to 10 with version 14, then 11, 6
// down to 1 and finally 0 with version 18.
const GroupEntry kInts[] = {
    { "m_iTechnique" },   { "m_iSensitivity" },   { "m_iFilter1" },        { "m_iFilter2" },       { "m_iFilter3" },
    { "m_iPointCount" },  { "m_iWindowFirst" },   { "m_iWindowLast" },     { "m_iRunYear" },       { "m_iRunMonth" },
    { "m_iRunDay" },      { "m_iRunHour" },       { "m_iRunMinute" },      { "m_iRunSecond" },     { "m_iHeader39" },
    { "m_iHeader40" },    { "m_iModel" },         { "m_iPlotData" },       { "m_iSegmentFrom" },   { "m_iSegmentTo" },
    { "m_iPeakShape" },   { "m_iSensitivity2" },  { "m_iPriority" },       { "m_iSegmentPoints" }, { "m_iHeader58" },
    { "m_iDataChannel" }, { "m_iLongMove" },      { "m_iSecmMode" },       { "m_iImageRows" },     { "m_iImageCols" },
    { "m_iHeader63" },    { "m_iScanDirection" }, { "m_iEndCurrentMode" }, { "m_iImpPoints", 7 },
};

const GroupEntry kInts14[] = {
    { "m_iImpPoints", 8 }, { "m_iImpPoints", 9 }, { "m_iImpPoints", 10 }, { "m_iSegEnd", 0 },    { "m_iSegEnd", 1 },
    { "m_iSegEnd", 2 },    { "m_iSegEnd", 3 },    { "m_iSegEnd", 4 },     { "m_iSegEnd", 5 },    { "m_iSegEnd", 6 },
    { "m_iSegEnd", 7 },    { "m_iSegEnd", 8 },    { "m_iSegEnd", 9 },     { "m_iSegEnd", 10 },   { "m_iSegEnd", 11 },
    { "m_iHeader47" },     { "m_iSegKept" },      { "m_iSensitivity3" },  { "m_iSensitivity4" }, { "m_iSensitivity5" },
};

// The count of inserted texts is checked immediately after it is read, long before the texts
// themselves are walked. The m_iImpMode correction relies on m_iOption31, which is already known
// because the words come before the integers.
const GroupEntry kInts18[] = {
    { "m_iSensitivity6" },
    { "m_iSensitivity7" },
    { "m_iSensitivity8" },
    { "m_iHeader80" },
    { "m_iHeader43" },
    { "m_iHeader44" },
    { "m_iHeader45" },
    { "m_iHeader46" },
    { "m_iInsTextCount" },
    { nullptr, 0, kHookInsTextCount },
    { "m_iSequential" },
    { "m_iFilter4" },
    { "m_iFilter5" },
    { "m_iModelRevision" },
    { "m_iHeader48" },
    { "m_iBias" },
    { "m_iPositioner" },
    { "m_iImpPoints", 11 },
    { "m_iHeader24" },
    { "m_iHeader18" },
    { "m_iEcnMode" },
    { "m_iImpPoints", 6 },
    { "m_iImpPoints", 5 },
    { "m_iImpPoints", 4 },
    { "m_iImpPoints", 3 },
    { "m_iImpPoints", 2 },
    { "m_iImpPoints", 1 },
    { "m_iHeader41" },
    { "m_iPointCount2" },
    { "m_iHeader82" },
    { "m_iHeader83" },
    { "m_iImpMode" },
    { nullptr, 0, kHookImpMode },
    { "m_iHeader64" },
    { "m_iHeader65" },
    { "m_iHeader66" },
    { "m_iHeader67" },
    { "m_iHeader15" },
    { "m_iHeader16" },
    { "m_iHeader17" },
    { "m_iImpPoints", 0 },
    { "m_iHeader84" },
};

// m_fSegments2 is followed by its correction, which needs m_fSegments from earlier in this table.
// m_fStepE starts here with index 1 alone; index 0 and 2 to 5 follow with version 5, 6 to 16 with
// version 17 and 17 to 19 with version 23.
const GroupEntry kFloats[] = {
    { "m_fInitE" },           { "m_fFinalE" },
    { "m_fHighE" },           { "m_fLowE" },
    { "m_fScanRate" },        { "m_fIncrE" },
    { "m_fInitPN" },          { "m_fSegments" },
    { "m_fSampleInterval" },  { "m_fSampleInterval2" },
    { "m_fSensitivity" },     { "m_fQuietTime" },
    { "m_fPulseWidth" },      { "m_fSampleWidth" },
    { "m_fRunTime" },         { "m_fPulsePeriod" },
    { "m_fAmplitude" },       { "m_fFrequency" },
    { "m_fPhase" },           { "m_fDepositionE" },
    { "m_fDepositionTime" },  { "m_fLowFreq" },
    { "m_fHighFreq" },        { "m_fParam39" },
    { "m_fMeasTime" },        { "m_fImpCycles", 6 },
    { "m_fImpCycles", 7 },    { "m_fImpCycles", 8 },
    { "m_fImpCycles", 9 },    { "m_fImpCycles", 10 },
    { "m_fParam56" },         { "m_fParam58" },
    { "m_fRdeRate" },         { "m_fCathodicCurrent" },
    { "m_fEndCurrentRatio" }, { "m_fPrecondE", 0 },
    { "m_fPrecondE", 1 },     { "m_fPrecondE", 2 },
    { "m_fPrecondT", 0 },     { "m_fPrecondT", 1 },
    { "m_fPrecondT", 2 },     { "m_fPreElectrolysisE" },
    { "m_fHoldTime" },        { "m_fParam36" },
    { "m_fSegments2" },       { nullptr, 0, kHookSegments2 },
    { "m_fAnodicCurrent" },   { "m_fStepE", 1 },
    { "m_fSensitivity2" },    { "m_fStepTime", 0 },
    { "m_fStepTime", 1 },
};

const GroupEntry kFloats4[] = {
    { "m_fPeakWidth" },    { nullptr, 0, kHookPeakWidth },
    { "m_fPeakParam2" },   { nullptr, 0, kHookPeakParam2 },
    { "m_fPeakParam3" },   { "m_fQuietE" },
    { "m_fParam1" },       { "m_fE2Delta" },
    { "m_fParam78" },      { "m_fImpCycles", 11 },
    { "m_fImpCycles", 1 }, { "m_fImpCycles", 2 },
};

// The area correction stands on both sides of m_fElectrodeArea: before it so that a written file
// gets a positive area, after it so that a zero or negative area read from a file becomes 1.
const GroupEntry kFloats5[] = {
    { "m_fStepE", 0 },
    { "m_fStepE", 2 },
    { "m_fStepE", 3 },
    { "m_fStepE", 4 },
    { "m_fStepE", 5 },
    { "m_fStepTime", 2 },
    { "m_fStepTime", 3 },
    { "m_fStepTime", 4 },
    { "m_fStepTime", 5 },
    { "m_fPulseWidth2" },
    { "m_fXMin" },
    { "m_fXMax" },
    { "m_fYMin" },
    { "m_fYMax" },
    { nullptr, 0, kHookArea },
    { "m_fElectrodeArea" },
    { nullptr, 0, kHookArea },
    { "m_fProbeE" },
    { "m_fSubstrateE" },
    { "m_fIncrDist" },
    { "m_fIncrTime" },
    { "m_fXDist" },
};

const GroupEntry kFloats12[] = {
    { "m_fYDist" }, { "m_fMaxIncr" },      { "m_fParam93" },         { "m_fParam94" },     { "m_fY2Min" },
    { "m_fY2Max" }, { "m_fWithdrawDist" }, { "m_fEndCurrentLevel" }, { "m_fSegInitE", 0 }, { "m_fSegInitE", 1 },
};

// The m_fTotalPoints correction depends on m_iTechnique, which the integer walk has already
// delivered by the time the floats are reached.
const GroupEntry kFloats15[] = {
    { "m_fSegInitE", 2 },    { "m_fSegInitE", 3 },    { "m_fSegInitE", 4 },
    { "m_fSegInitE", 5 },    { "m_fSegFinalE", 0 },   { "m_fSegFinalE", 1 },
    { "m_fSegFinalE", 2 },   { "m_fSegFinalE", 3 },   { "m_fSegFinalE", 4 },
    { "m_fSegFinalE", 5 },   { "m_fSegScanRate", 0 }, { "m_fSegScanRate", 1 },
    { "m_fSegScanRate", 2 }, { "m_fSegScanRate", 3 }, { "m_fSegScanRate", 4 },
    { "m_fSegScanRate", 5 }, { "m_fTotalPoints" },    { nullptr, 0, kHookTotalPoints },
    { "m_fCenterE" },        { "m_fQcmF0" },          { nullptr, 0, kHookQcmF0 },
    { "m_fQcmParam" },
};

const GroupEntry kFloats17[] = {
    { "m_fStepE", 6 },     { "m_fStepE", 7 },     { "m_fStepE", 8 },  { "m_fStepE", 9 },    { "m_fStepE", 10 },
    { "m_fStepE", 11 },    { "m_fStepE", 12 },    { "m_fStepE", 13 }, { "m_fCurrentMax" },  { "m_fProbePulseE" },
    { "m_fProbePulseT" },  { "m_fDelayTime" },    { "m_fProbeEOn" },  { "m_fSubstrateE2" }, { "m_fImpCycles", 3 },
    { "m_fImpCycles", 4 }, { "m_fImpCycles", 5 }, { "m_fStepE", 14 }, { "m_fStepE", 15 },   { "m_fStepE", 16 },
};

// Thirteen named values and seven reserved ones. The reserved entries must stay, since they keep
// the position right for the data section that is walked next.
const GroupEntry kFloats23[] = {
    { "m_fStepE", 17 },    { "m_fStepE", 18 },    { "m_fStepE", 19 }, { "m_fParam13" },  { "m_fProbePulseE2" },
    { "m_fProbePulseT2" }, { "m_fParam64" },      { "m_fParam99" },   { "m_fParam100" }, { "m_fHighEHoldTime" },
    { "m_fLowEHoldTime" }, { "m_fImpCycles", 0 }, { "m_fParam76" },   { nullptr },       { nullptr },
    { nullptr },           { nullptr },           { nullptr },        { nullptr },       { nullptr },
};

enum GroupKind {
    kWordGroup,
    kIntGroup,
    kFloatGroup,
};

// The entries a version adds to a group; without entries, that many reserved values.
struct GroupSegment
{
    // The segment is in a file when the file's version is at least this number. Segments of one
    // group must be listed with rising versions, because the walk stops at the first one that is
    // too new.
    int firstVersion;
    const GroupEntry* entries;
    int count;
};

// Takes the count from the array type, so adding an entry to a table needs no second change. The
// count includes corrections as well as stored values, so it is not the number of values in the
// file.
template <std::size_t N>
constexpr GroupSegment Segment(int version, const GroupEntry (&entries)[N])
{
    return { version, entries, static_cast<int>(N) };
}

// A version 17 file holds the first two segments and stops before the third; a version 29 file
// holds all of them, ending with 30 reserved words.
const GroupSegment kWordSegments[] = {
    Segment(0, kWords),
    Segment(12, kWords12),
    Segment(18, kWords18),
    { 29, nullptr, 30 },
};

const GroupSegment kIntSegments[] = {
    Segment(0, kInts),
    Segment(14, kInts14),
    Segment(18, kInts18),
    { 29, nullptr, 30 },
};

// The inserted texts stand between the floats of version 17 and those of version 23.
const GroupSegment kFloatSegments[] = {
    Segment(0, kFloats),    Segment(4, kFloats4),   Segment(5, kFloats5),
    Segment(12, kFloats12), Segment(15, kFloats15), Segment(17, kFloats17),
};
// Kept apart from kFloatSegments so that SerializeGroups can place the inserted texts between the
// two walks.
const GroupSegment kFloatSegments23 = Segment(23, kFloats23);

// One version later than the count itself, which is in the integers from version 18. A version 18
// file therefore carries a count but no texts.
constexpr int kInsTextVersion = 19;

// A table entry after its name has been looked up. Since field is null both for a reserved value
// and for a correction, hook has to be tested first to tell them apart.
struct Resolved
{
    const ExpDataField* field; // null: reserved or hook
    int index;
    Hook hook;
};

// Turns the names of one segment into field descriptors, keeping the order and the number of
// entries. It needs a segment with entries, so the purely reserved segments must not be passed in.
std::vector<Resolved> Resolve(const GroupSegment& segment)
{
    std::vector<Resolved> resolved;
    for (int k = 0; k < segment.count; ++k) {
        const GroupEntry& e = segment.entries[k];
        const ExpDataField* field = e.name ? CExpData::FindField(e.name) : nullptr;
        // A name without its field is a fault of the tables above: stop at the first file.
        if (e.name && (!field || e.index >= field->count))
            std::abort();
        resolved.push_back({ field, e.index, e.hook });
    }
    return resolved;
}

// The entries of a segment with their fields, looked up once for all segments.
const std::vector<Resolved>& ResolvedEntries(const GroupSegment& segment)
{
    // Built on the first call for every segment with entries, not just the one asked for, so a
    // misspelled name in any table shows up with the first file of whatever version. The key is
    // the address of the entry table, which stays fixed for the life of the program.
    static const std::map<const GroupEntry*, std::vector<Resolved>> all = [] {
        std::map<const GroupEntry*, std::vector<Resolved>> map;
        // Covers the first three segments of the words and of the integers; the fourth of each has
        // no entries and is handled in the walk. A new segment with entries needs this bound
        // raised, otherwise the lookup below throws.
        for (const auto* group : { &kWordSegments[0], &kIntSegments[0] })
            for (int s = 0; s < 3; ++s)
                map.emplace(group[s].entries, Resolve(group[s]));
        for (const GroupSegment& segment : kFloatSegments)
            map.emplace(segment.entries, Resolve(segment));
        map.emplace(kFloatSegments23.entries, Resolve(kFloatSegments23));
        return map;
    }();
    return all.at(segment.entries);
}

} // namespace

// Runs the same walk for reading and writing, with m_iLoad choosing the direction. Returns 0
// without a message when there is no m_pX, and 1 even for a file that ended early, which
// m_bReadShort then records.
int CExpData::Serialize()
{
    if (!m_pX)
        return 0;
    m_iWarnedLength = 0;
    m_bReadShort = false;
    // Reading starts with a fresh cut record, so nothing from a previous file is reported. Writing
    // forces the text count into the table's range first, because the count is stored and later
    // drives the loop over the text arrays.
    if (m_iLoad)
        m_cut = CutRead();
    else
        m_iInsTextCount = std::clamp(m_iInsTextCount, 0, kMaxInsTexts);

    // A refusal here has already shown its own message, so it returns without the general one
    // below and leaves the point counts as they were.
    if (!SerializeHeader())
        return 0;
    // The three parts follow each other in the file and each starts where the last one stopped, so
    // the first failure ends the walk. SettlePointRun is called after a failure too, before the
    // point counts are cleared.
    const bool read = SerializeStrings() && SerializeGroups() && SerializeDataSection();
    SettlePointRun();
    if (!read) {
        // A refused file leaves no points, so that no caller takes its values as data.
        ShowFileError(kFileErrNotDataFile);
        m_iPointCount = 0;
        m_iPointCount2 = 0;
        return 0;
    }
    m_bReadShort = m_iLoad && m_file.Short();
    if (m_bReadShort && !m_bCallerSaysShort)
        ShowShortFileWarning();
    if (m_iLoad)
        ReportCut();
    return 1;
}

// Handles the two leading two-byte values. On reading it also sets the version and the value
// widths that the rest of the walk depends on, so it has to come first.
int CExpData::SerializeHeader()
{
    // The identifier and the version go through local copies, so a refused file does not overwrite
    // m_iFileId or m_iFileVersion.
    int id = m_iLoad ? 0 : m_iFileId;
    RwSized(id, 2);
    if (m_iLoad && id != m_iFileId) {
        ShowFileError(kFileErrNotDataFile);
        return 0;
    }
    int version = m_iLoad ? 0 : m_iFileVersion;
    RwSized(version, 2);
    if (m_iLoad) {
        // Only a version this program does not know is refused: a container that has read an
        // older file before (one container serves a list of files) reads the current ones too.
        if (version > kDataFileVersion) {
            ShowFileError(kFileErrNewerVersion);
            return 0;
        }
        m_iFileVersion = version;
        // The two widths change at different versions: version 9 has 2-byte integers and words,
        // version 11 has 4-byte integers with 2-byte words, and from version 13 both take 4 bytes.
        m_iIntWidth = version < 10 ? 2 : 4;
        m_iWordWidth = version < 13 ? 2 : 4;
    }
    return 1;
}

// A file below version 2 has just the first six strings. Version 2 adds four more and seven
// reserved ones, and version 27 adds the two file lists. The pointer arrays give the file order,
// which does not follow the numbers in the member names.
int CExpData::SerializeStrings()
{
    std::string* const first[] = { &m_strTechAbbr, &m_strTechName, &m_strHeader, &m_strNote, &m_strText5, &m_strText7 };
    for (std::string* s : first)
        if (!SerializeString(*s))
            return 0;
    if (m_iFileVersion < 2)
        return 1;
    std::string* const more[] = { &m_strText10, &m_strText6, &m_strText8, &m_strText9 };
    for (std::string* s : more)
        if (!SerializeString(*s))
            return 0;
    // Seven reserved strings: written empty, read and dropped.
    for (int k = 0; k < 7; ++k) {
        std::string reserved;
        if (!RwCodePageString(reserved, 4095, true))
            return 0;
    }
    if (m_iFileVersion < 27)
        return 1;
    return SerializeStringArray(m_strOverlayFiles) && SerializeStringArray(m_strParallelFiles);
}

// The order is words, integers, floats up to version 17, inserted texts, floats of version 23.
// Later groups use values of earlier ones, such as the technique and the text count, so the order
// matters for the corrections as well as for the layout.
int CExpData::SerializeGroups()
{
    // Walks the segments a file of this version holds, running the corrections on the way.
    const auto walk = [this](const GroupSegment* segments, std::size_t count, GroupKind kind) {
        for (std::size_t s = 0; s < count; ++s) {
            const GroupSegment& segment = segments[s];
            // Reaching a segment that is too new is a normal end, not a failure, so the caller
            // goes on to the next group.
            if (m_iFileVersion < segment.firstVersion)
                return 1;
            // A segment without entries passes each of its values through one shared reserved
            // member, which keeps the file position right without giving the values a meaning.
            if (!segment.entries) {
                for (int k = 0; k < segment.count; ++k) {
                    if (kind == kWordGroup)
                        RwWord(m_iReservedWord);
                    else if (kind == kIntGroup)
                        RwInt(m_iReservedInt);
                    else
                        RwFloat(m_fReservedFloat);
                }
                continue;
            }
            for (const Resolved& e : ResolvedEntries(segment)) {
                // Corrections are picked out before anything is read or written. They have no
                // field either, and would otherwise be taken for reserved values and consume one
                // value too many.
                if (e.hook != kNoHook) {
                    if (!RunHook(e.hook))
                        return 0;
                } else if (kind == kFloatGroup) {
                    RwFloat(e.field ? e.field->Floats(*this)[e.index] : m_fReservedFloat);
                } else if (kind == kWordGroup) {
                    // Words and integers both live in int members, so both use Ints; the
                    // difference lies in how they are stored in the file.
                    RwWord(e.field ? e.field->Ints(*this)[e.index] : m_iReservedWord);
                } else {
                    RwInt(e.field ? e.field->Ints(*this)[e.index] : m_iReservedInt);
                }
            }
        }
        return 1;
    };

    if (!walk(kWordSegments, std::size(kWordSegments), kWordGroup)
        || !walk(kIntSegments, std::size(kIntSegments), kIntGroup)
        || !walk(kFloatSegments, std::size(kFloatSegments), kFloatGroup))
        return 0;
    if (m_iFileVersion >= kInsTextVersion && !SerializeInsertedTexts())
        return 0;
    if (!walk(&kFloatSegments23, 1, kFloatGroup))
        return 0;
    CorrectAfterParameters();
    return 1;
}

// Applies one correction at its place in the walk. The result is 0 only for a text count outside
// its table, which makes Serialize refuse the file; every other case changes a member at most and
// returns 1.
int CExpData::RunHook(int hook)
{
    switch (hook) {
    case kHookCurrentDensity:
        if (m_iLoad && m_iFileVersion < 13)
            m_iCurrentDensity = 0;
        break;
    case kHookE1On:
        if (m_iFileVersion < 20)
            m_iE1On = 1;
        break;
    case kHookImpMode:
        // Older files did not carry the mode reliably for this program's use, so it is derived as
        // the opposite of the option: with m_iOption31 at 0 the mode becomes 1, with any other
        // value it becomes 0.
        if (m_iLoad && m_iFileVersion < 26)
            m_iImpMode = m_iOption31 == 0 ? 1 : 0;
        break;
    case kHookInsTextCount:
        if (m_iLoad && (m_iInsTextCount < 0 || m_iInsTextCount > kMaxInsTexts))
            return 0;
        break;
    case kHookSegments2:
        // Keeps m_fSegments2 from being smaller than m_fSegments: 5 and 0 become 5 and 5, while 3
        // and 8 stay as they are.
        if (m_fSegments > m_fSegments2)
            m_fSegments2 = m_fSegments;
        break;
    case kHookPeakWidth:
        if (m_fPeakWidth == 0.0f)
            m_fPeakWidth = 0.5f;
        break;
    case kHookPeakParam2:
        if (m_fPeakParam2 == 0.0f)
            m_fPeakParam2 = 100.0f;
        break;
    case kHookArea:
        if (m_fElectrodeArea <= 0.0f)
            m_fElectrodeArea = 1.0f;
        break;
    case kHookTotalPoints:
        // Zero is left alone for SISECM; for other techniques it is replaced by 5.
        if (m_fTotalPoints == 0.0f && m_iTechnique != tech::SISECM)
            m_fTotalPoints = 5.0f;
        break;
    case kHookQcmF0:
        if (m_fQcmF0 == 0.0f)
            m_fQcmF0 = 8000000.0f;
        break;
    default:
        break;
    }
    return 1;
}

// Relies on m_iInsTextCount being within kMaxInsTexts, which the hook ensures on reading and the
// clamp in Serialize on writing. The five parts of a text are stored together, text by text, not
// array by array.
int CExpData::SerializeInsertedTexts()
{
    for (int k = 0; k < m_iInsTextCount; ++k) {
        RwI32(m_iInsTextAttr[k]);
        RwI32(m_iInsTextGroup[k]);
        RwFloat(m_fInsTextX[k]);
        RwFloat(m_fInsTextY[k]);
        if (!RwCodePageString(m_strInsText[k], 4095, false))
            return 0;
    }
    return 1;
}

// Corrections that need the complete set of parameters, run after the last float and before the
// data section.
void CExpData::CorrectAfterParameters()
{
    if (m_iLoad) {
        // Goes over the whole array, including elements an older file does not contain. A count of
        // 0 or 1 becomes 12, while 2 is kept; the cycles below are raised to at least 1 in the
        // same way.
        for (int& points : m_iImpPoints)
            if (points < 2)
                points = 12;
        for (float& cycles : m_fImpCycles)
            if (cycles < 1.0f)
                cycles = 1.0f;
        // The third step time of a CP file older than version 25 is dropped, whatever value was
        // stored there.
        if (m_iTechnique == tech::CP && m_iFileVersion < 25)
            m_fStepTime[2] = 0.0f;
    }

    // Runs when writing too, unlike the blocks around it. It needs the technique and both forms of
    // the sensitivity, which come from the integer and the float walk.
    CParam22D::SnapStoredSensitivity(m_iTechnique, m_iSensitivity, m_fSensitivity);

    // SCV files below version 15 are set to a single segment, with the plotted range running from
    // segment 1 to 1. Both segment values are set together, which overrides what the earlier
    // m_fSegments2 correction left.
    if (m_iLoad && m_iTechnique == tech::SCV && m_iFileVersion < 15) {
        m_fSegments2 = 1.0f;
        m_fSegments = 1.0f;
        m_iPlotData = 1;
        m_iSegmentFrom = 1;
        m_iSegmentTo = 1;
    }
}
