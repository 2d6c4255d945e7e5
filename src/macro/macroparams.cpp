// The parameter commands of the macro language as one table: keyword, the fields it writes (setup
// block members by name, "doc." for the document's own words), whether the current channel's copy
// follows, and the rule. The rules that are more than a store are the functions above the table.
#include "macro/macroparams.h"

#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "macro/macrorules.h"
#include "macro/macrosyntax.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace macro {

namespace {

enum class Op {
    None,    ///< the keyword is known and does nothing
    Set,     ///< the value into every field
    Int,     ///< the value truncated toward zero into integer fields
    Trunc,   ///< the value plus 0.001, truncated, into integer fields
    Add,     ///< the value added to every field
    Const,   ///< the row's constant into every field
    Special, ///< the row's own rule
};

struct Row;
using RuleFn = int (*)(CEcDoc& doc, const Row& row);
using After = void (*)(CEcDoc& doc);

struct Row
{
    std::string keyword;
    Op op = Op::None;
    std::string targets;   ///< fields by member name, blank-separated; "m_fStepE[1]" one entry
    bool channel = false;  ///< the current channel's copy of each field follows
    float k = 0.0f;        ///< the constant of Const, or what a rule needs
    std::string ones;      ///< fields set to 1 afterwards
    std::string zeros;     ///< fields set to 0 afterwards
    std::string words;     ///< a word rule's words, blank-separated, in the order of their values
    bool borrowed = false; ///< a quantity of other techniques in a float whose own fields show another
    RuleFn rule = nullptr;
    After after = nullptr;

    Row& Ones(std::string fields)
    {
        ones = std::move(fields);
        return *this;
    }
    Row& Zeros(std::string fields)
    {
        zeros = std::move(fields);
        return *this;
    }
    Row& Words(std::string list)
    {
        words = std::move(list);
        return *this;
    }
    Row& Then(After a)
    {
        after = a;
        return *this;
    }
    Row& Borrowed()
    {
        borrowed = true;
        return *this;
    }
};

// ---- Fields by name -----------------------------------------------------------------------------

// clang-format off
#define EC_DOC_WORD(member, kind, count) \
    { #member, ParamKind::kind, count, [](CEcDoc& d) -> void* { return &d.member; } }
// clang-format on

const DocumentWord kDocumentWords[] = {
    EC_DOC_WORD(m_iOcpInitE, Int, 1),
    EC_DOC_WORD(m_iOcpInitEPlusOffset, Int, 1),
    EC_DOC_WORD(m_iOcpFinalEPlusOffset, Int, 1),
    EC_DOC_WORD(m_iOcpFinalEFromInitE, Int, 1),
    EC_DOC_WORD(m_iOcpHighE, Int, 1),
    EC_DOC_WORD(m_iOcpLowE, Int, 1),
    EC_DOC_WORD(m_iOcpFinalE, Int, 1),
    EC_DOC_WORD(m_fOcpInitEOffset, Float, 1),
    EC_DOC_WORD(m_fOcpFinalEOffset, Float, 1),
    EC_DOC_WORD(m_fRunIncrInitE, Float, 1),
    EC_DOC_WORD(m_fRunIncrFinalE, Float, 1),
    EC_DOC_WORD(m_fRunIncrHighE, Float, 1),
    EC_DOC_WORD(m_fRunIncrLowE, Float, 1),
    EC_DOC_WORD(m_fRunIncrProbeE, Float, 1),
    EC_DOC_WORD(m_fRunIncrSubstrateE, Float, 1),
    EC_DOC_WORD(m_fRunIncrElectrode, Float, 7),
    EC_DOC_WORD(m_iImpSensitivity, Int, 12),
    EC_DOC_WORD(m_iSwitch108, Int, 1),
    { "g_iOrigin", ParamKind::Int, 1, [](CEcDoc&) -> void* { return &g_iOrigin; } },
};

#undef EC_DOC_WORD

// One resolved field: n entries from i or f, and the current channel's copy when it has one.
struct Slot
{
    int* i = nullptr;
    float* f = nullptr;
    int n = 0;
    int* ci = nullptr;
    float* cf = nullptr;
};

int CurrentChannel()
{
    return std::clamp(g_iChannel, 1, 8) - 1;
}

// "m_fStepE[1]" as base "m_fStepE" and index 1; -1 when the name has no index.
void SplitIndex(const std::string& name, std::string& base, int& index)
{
    const auto open = name.find('[');
    base = name.substr(0, open);
    index = open == std::string::npos ? -1 : std::stoi(name.substr(open + 1));
}

bool Resolve(CEcDoc& doc, const std::string& name, bool channel, Slot& slot)
{
    std::string base;
    int index = -1;
    SplitIndex(name, base, index);
    ParamKind kind = ParamKind::Int;
    void* address = nullptr;
    int count = 0;
    if (base.starts_with("doc.") || base.starts_with("g_")) {
        const std::string member = base.starts_with("doc.") ? base.substr(4) : base;
        for (const DocumentWord& w : kDocumentWords) {
            if (member == w.name) {
                kind = w.kind;
                count = w.count;
                address = w.address(doc);
            }
        }
    } else if (const ParamField* f = FindParamField(base)) {
        kind = f->kind;
        count = f->count;
        address = f->address(doc.m_setup);
    }
    if (!address || kind == ParamKind::String || index >= count)
        return false;
    const int first = std::max(index, 0);
    slot.n = index >= 0 ? 1 : count;
    if (kind == ParamKind::Int)
        slot.i = static_cast<int*>(address) + first;
    else
        slot.f = static_cast<float*>(address) + first;
    if (channel) {
        for (const ParamField& c : ChannelCopyFields()) {
            if (base != c.name)
                continue;
            const int at = CurrentChannel() * (c.count / 8) + first;
            if (c.kind == ParamKind::Int)
                slot.ci = c.Ints(doc.m_setup) + at;
            else
                slot.cf = c.Floats(doc.m_setup) + at;
        }
    }
    return true;
}

std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

// A float as an int, truncated toward zero; 0 outside the int range.
int TruncToInt(float value)
{
    if (!(std::fabs(value) < 2147483520.0f))
        return 0;
    return static_cast<int>(value);
}

// Writes every field of list by op with value, the channel copies after them.
void Write(CEcDoc& doc, const std::string& list, bool channel, Op op, float value)
{
    for (const std::string& name : Names(list)) {
        Slot s;
        if (!Resolve(doc, name, channel, s))
            continue;
        for (int e = 0; e < s.n; ++e) {
            if (s.f) {
                s.f[e] = op == Op::Add ? s.f[e] + value : value;
            } else {
                switch (op) {
                case Op::Trunc:
                    s.i[e] = CountOf(value);
                    break;
                case Op::Add:
                    s.i[e] += TruncToInt(value);
                    break;
                default:
                    s.i[e] = TruncToInt(value);
                    break;
                }
            }
        }
        if (s.cf && s.f)
            *s.cf = *s.f;
        if (s.ci && s.i)
            *s.ci = *s.i;
        if (s.cf && s.i)
            *s.cf = static_cast<float>(*s.i);
        if (s.ci && s.f)
            *s.ci = TruncToInt(*s.f);
    }
}

// The store of a row by its own op, then its ones, zeros and after step.
int Store(CEcDoc& doc, const Row& row, Op op)
{
    const float value = op == Op::Const ? row.k : doc.m_fMacroValue;
    if (op != Op::None)
        Write(doc, row.targets, row.channel, op, value);
    Write(doc, row.ones, false, Op::Const, 1.0f);
    Write(doc, row.zeros, false, Op::Const, 0.0f);
    if (row.after)
        row.after(doc);
    return 1;
}

// ---- Rules ---------------------------------------------------------------------------------------

constexpr float kMaxScanRate = 10000.0f;
constexpr float kMaxRpm = 10000.0f;

int Technique(const CEcDoc& doc)
{
    return doc.m_setup.m_iTechnique;
}

// The snapped sensitivity of value for the document's model and technique.
CParam19F SnappedSensitivity(const CEcDoc& doc, float value)
{
    CParam19F record;
    record.m_iModel = doc.m_setup.m_iInstrumentModel;
    record.m_iTechnique = Technique(doc);
    record.m_fSens = value;
    record.SnapSensitivity();
    return record;
}

int SegmentsUnlessLsv(CEcDoc& doc, const Row& row)
{
    return Technique(doc) == tech::LSV ? 1 : Store(doc, row, Op::Set);
}

// Scan Rate + value, at most 10000 V/s; a negative sum is undone.
int ScanRateIncrement(CEcDoc& doc, const Row&)
{
    float& rate = doc.m_setup.m_fScanRate;
    rate += doc.m_fMacroValue;
    if (rate > kMaxScanRate)
        rate = kMaxScanRate;
    if (rate < 0.0f)
        rate -= doc.m_fMacroValue;
    return 1;
}

// RDE Rate by the row's kind: 0 + value, 1 value squared, 2 (square root + value) squared; at
// most 10000 rpm.
int Rotation(CEcDoc& doc, const Row& row)
{
    float& rate = doc.m_setup.m_fRdeRate;
    const float v = doc.m_fMacroValue;
    if (row.k == 0.0f)
        rate += v;
    else if (row.k == 1.0f)
        rate = v * v;
    else
        rate = (std::sqrt(rate) + v) * (std::sqrt(rate) + v);
    if (rate > kMaxRpm)
        rate = kMaxRpm;
    return 1;
}

// A word parameter: the position of the word in row.words (letter case ignored) into the fields;
// any other word changes nothing.
int Word(CEcDoc& doc, const Row& row)
{
    const std::vector<std::string> words = Names(row.words);
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (SameWord(doc.m_strMacroParam, words[n])) {
            Write(doc, row.targets, row.channel, Op::Const, static_cast<float>(n));
            return 1;
        }
    }
    return 1;
}

// The x value of the last point of the data on display into the field: nothing while the end
// index shows no point (no data, or an index beyond the arrays).
int PreviousRunTime(CEcDoc& doc, const Row& row)
{
    const int end = doc.m_setup.m_iWindowLast;
    if (end <= 0 || end > doc.GetDataLength() || !doc.m_pDispX)
        return 1;
    Write(doc, row.targets, false, Op::Set, doc.m_pDispX[end - 1]);
    return 1;
}

int Sensitivity(CEcDoc& doc, const Row&)
{
    const CParam19F snapped = SnappedSensitivity(doc, doc.m_fMacroValue);
    CParamBlock& s = doc.m_setup;
    s.m_fSensitivity = snapped.m_fSens;
    s.m_iSensitivity = snapped.m_iSensIndex;
    s.m_channels.m_iSensitivity[CurrentChannel()] = snapped.m_iSensIndex;
    s.m_iAutoSens = 0;
    if (Technique(doc) == tech::IMPT || Technique(doc) == tech::IMPE)
        doc.m_iImpSensitivity[2] = snapped.m_iSensIndex + 1;
    return 1;
}

// Chronocoulometry's charge ranges 1e-6 .. 1e-9 C/V (indexes 12 .. 15), the first threshold the
// value exceeds; smaller values change nothing.
int ChargeSensitivity(CEcDoc& doc, const Row&)
{
    // The value is compared with the floats of the thresholds, so that a value typed at one is not
    // above it: 9.99e-7 typed picks 1e-7 C/V.
    struct Range
    {
        float above;
        float value;
        int index;
    };
    static constexpr Range kRanges[] = {
        { 9.99e-7f, 1e-6f, 12 },
        { 9.99e-8f, 1e-7f, 13 },
        { 9.99e-9f, 1e-8f, 14 },
        { 9.991e-10f, 1e-9f, 15 },
    };
    for (const Range& r : kRanges) {
        if (doc.m_fMacroValue > r.above) {
            doc.m_setup.m_fSensitivity = r.value;
            doc.m_setup.m_iSensitivity = r.index;
            return 1;
        }
    }
    return 1;
}

int AutoSensitivity(CEcDoc& doc, const Row&)
{
    CParamBlock& s = doc.m_setup;
    switch (Technique(doc)) {
    case tech::CV:
    case tech::LSV:
    case tech::TAFEL:
        if (s.m_fScanRate <= 0.01f)
            s.m_iAutoSens = 1;
        break;
    case tech::ACV:
        s.m_iAutoSens = 1;
        break;
    case tech::IMP:
        std::fill(std::begin(doc.m_iImpSensitivity), std::end(doc.m_iImpSensitivity), 0);
        break;
    case tech::IMPT:
    case tech::IMPE:
        doc.m_iImpSensitivity[2] = 0;
        break;
    default:
        break;
    }
    return 1;
}

// The impedance measurement mode k (0 FT, 1 single frequency, 2 galvanostatic) with its FT flag;
// FT and galvanostatic limit High Frequency, then Low Frequency to a tenth of it.
int ImpedanceMode(CEcDoc& doc, const Row& row)
{
    CParamBlock& s = doc.m_setup;
    const int mode = static_cast<int>(row.k);
    s.m_iImpMode = mode;
    s.m_iOption31 = mode == 0 ? 1 : 0;
    if (mode == 1)
        return 1;
    const float highest = mode == 0 ? 100000.0f : 10000.0f;
    if (s.m_fHighFreq > highest)
        s.m_fHighFreq = highest;
    if (s.m_fLowFreq > s.m_fHighFreq / 10.0f)
        s.m_fLowFreq = s.m_fHighFreq / 10.0f;
    return 1;
}

int ImpedanceSensitivity(CEcDoc& doc, const Row& row)
{
    const float v = doc.m_fMacroValue;
    Write(doc, row.targets, false, Op::Const, v == 0.0f ? 0.0f : static_cast<float>(doc.GetMacroSensitivityIndex(v)));
    return 1;
}

// The value raised to the first step of the ladder (doubling from row.k up to row.k * 2^steps)
// that is not below it; above the last step it stays.
template <int Steps>
int Ladder(CEcDoc& doc, const Row& row)
{
    float value = doc.m_fMacroValue;
    float step = row.k;
    for (int n = 0; n <= Steps; ++n, step *= 2.0f) {
        if (value <= step) {
            value = step;
            break;
        }
    }
    Write(doc, row.targets, false, Op::Set, value);
    return 1;
}

// Positioner k (0 automatic, 1 stepper, 2 piezo); a probe approach curve's words are one lower
// and has no automatic one.
int Positioner(CEcDoc& doc, const Row& row)
{
    int word = static_cast<int>(row.k);
    if (Technique(doc) == tech::PAC) {
        if (word == 0)
            return 1;
        --word;
    }
    doc.m_setup.m_iPositioner = word;
    return 1;
}

// Auxiliary signal recording where the technique and its timing allow it, and never beside
// electrode 2.
int AuxiliaryOn(CEcDoc& doc, const Row&)
{
    CParamBlock& s = doc.m_setup;
    switch (Technique(doc)) {
    case tech::CV:
    case tech::LSV:
        if (s.m_fScanRate <= 0.25001f)
            s.m_iAux = 1;
        break;
    case tech::CA:
    case tech::IT:
        if (s.m_fSampleInterval >= 0.005f || s.m_fSampleInterval2 >= 0.005f)
            s.m_iAux = 1;
        break;
    case tech::CP:
        if (s.m_fSampleInterval >= 0.0005f)
            s.m_iAux = 1;
        break;
    default:
        break;
    }
    if (s.m_iE2On || s.m_iE2Scan || s.m_iE2DScan)
        s.m_iAux = 0;
    return 1;
}

// ---- The table -------------------------------------------------------------------------------------

class Table
{
public:
    Row& Add(std::string keyword, Op op, std::string targets = {}, bool channel = false, float k = 0.0f)
    {
        Row& r = m_rows.emplace_back();
        r.keyword = std::move(keyword);
        r.op = op;
        r.targets = std::move(targets);
        r.channel = channel;
        r.k = k;
        return r;
    }
    Row& Set(std::string keyword, std::string targets, bool channel = false)
    {
        return Add(std::move(keyword), Op::Set, std::move(targets), channel);
    }
    Row& Const(std::string keyword, std::string targets, float k)
    {
        return Add(std::move(keyword), Op::Const, std::move(targets), false, k);
    }
    Row& Rule(std::string keyword, RuleFn rule, std::string targets = {}, float k = 0.0f)
    {
        Row& r = Add(std::move(keyword), Op::Special, std::move(targets), false, k);
        r.rule = rule;
        return r;
    }
    /// On and off pair: on sets the fields to 1, off to 0.
    void Switch(std::string on, std::string off, const std::string& targets)
    {
        Const(std::move(on), targets, 1.0f);
        Const(std::move(off), targets, 0.0f);
    }
    std::vector<Row> Take() { return std::move(m_rows); }

private:
    std::vector<Row> m_rows;
};

constexpr bool kChannel = true;

std::string Indexed(const char* member, int index)
{
    return std::string(member) + "[" + std::to_string(index) + "]";
}

void AddPotentialsAndTimes(Table& t)
{
    t.Set("ei", "m_fInitE m_fProbeE", kChannel)
        .Zeros("doc.m_iOcpInitE doc.m_iOcpFinalEFromInitE doc.m_iOcpInitEPlusOffset")
        .Then([](CEcDoc& d) {
            if (d.m_setup.m_iTechnique != tech::LSV)
                d.m_setup.m_iInitEMode = 0;
        });
    t.Set("eh", "m_fHighE", kChannel).Zeros("doc.m_iOcpHighE");
    t.Set("el", "m_fLowE", kChannel).Zeros("doc.m_iOcpLowE");
    t.Set("ef", "m_fFinalE", kChannel).Zeros("doc.m_iOcpFinalE doc.m_iOcpFinalEPlusOffset");
    t.Set("ev1", "m_fHighE");
    t.Set("ev2", "m_fLowE");
    // Electrodes 2 .. 8: entries 1 .. 7 of the step-potential floats; electrode 2 is Subt. E too.
    t.Set("e2", "m_fStepE[1] m_fSubstrateE");
    for (int n = 3; n <= 8; ++n)
        t.Set("e" + std::to_string(n), Indexed("m_fStepE", n - 1));
    t.Set("e2d", "m_fE2Delta");
    t.Set("v", "m_fScanRate", kChannel);
    t.Rule("vincr", ScanRateIncrement);
    t.Set("incre", "m_fIncrE");
    t.Add("incramp", Op::Add, "m_fAmplitude");
    t.Rule("pn", Word, "m_fInitPN").Words("n p").channel = kChannel;
    t.Rule("cl", SegmentsUnlessLsv, "m_fSegments m_fSegments2").channel = kChannel;
    t.Set("si", "m_fSampleInterval m_fSampleInterval2", kChannel);
    t.Set("qt", "m_fQuietTime");
    t.Set("ht", "m_fHoldTime");
    t.Set("pw", "m_fPulseWidth");
    t.Set("pw1", "m_fPulseWidth");
    t.Add("pwincr", Op::Add, "m_fPulseWidth");
    t.Set("pw2", "m_fPulseWidth2");
    t.Set("amp", "m_fAmplitude");
    t.Set("modamp", "m_fAmplitude").Borrowed(); // rpm, in the float of the pulse amplitudes in volts
    t.Set("sw", "m_fSampleWidth");
    t.Set("st", "m_fRunTime", kChannel);
    t.Set("prod", "m_fPulsePeriod");
    t.Set("freq", "m_fFrequency");
    t.Set("iratio", "m_fEndCurrentRatio");
    t.Set("bepe", "m_fPreElectrolysisE");
    t.Set("bept", "m_fHoldTime");
}

void AddDepositionCurrentsAndTables(Table& t)
{
    t.Set("depe", "m_fDepositionE");
    t.Set("dept", "m_fDepositionTime");
    t.Add("deptincr", Op::Add, "m_fDepositionTime");
    t.Set("quiete", "m_fQuietE");
    for (int n = 1; n <= 3; ++n) {
        t.Set("pce" + std::to_string(n), Indexed("m_fPrecondE", n - 1));
        t.Set("pct" + std::to_string(n), Indexed("m_fPrecondT", n - 1));
    }
    t.Set("rpm", "m_fRdeRate");
    t.Rule("rpmincr", Rotation, {}, 0.0f);
    t.Rule("rpmsqrt", Rotation, {}, 1.0f);
    t.Rule("rpmsqrtincr", Rotation, {}, 2.0f);
    t.Set("i", "m_fCathodicCurrent");
    t.Set("ic", "m_fCathodicCurrent", kChannel);
    t.Set("ia", "m_fAnodicCurrent", kChannel);
    t.Set("tc", "m_fStepTime[0]");
    t.Set("ta", "m_fStepTime[1]");
    t.Rule("tcprevt", PreviousRunTime, "m_fStepTime[0]");
    t.Rule("taprevt", PreviousRunTime, "m_fStepTime[1]");
    t.Set("heht", "m_fStepTime[2] m_fHighEHoldTime", kChannel);
    t.Set("leht", "m_fStepTime[3] m_fLowEHoldTime", kChannel);
    // The step tables: es/is 1 .. 6 the step potentials, 7 .. 12 the initial-potential table;
    // st 1 .. 6 the step times, 7 .. 12 the final-potential table.
    for (int n = 1; n <= 12; ++n) {
        const std::string e = n <= 6 ? Indexed("m_fStepE", n - 1) : Indexed("m_fSegInitE", n - 7);
        const std::string time = n <= 6 ? Indexed("m_fStepTime", n - 1) : Indexed("m_fSegFinalE", n - 7);
        t.Set("es" + std::to_string(n), e, kChannel);
        t.Set("is" + std::to_string(n), e, kChannel);
        Row& st = t.Set("st" + std::to_string(n), time, kChannel);
        if (n > 6)
            st.Borrowed(); // seconds, in the table of the sweep-step functions' final potentials
    }
    for (int n = 1; n <= 6; ++n) {
        t.Set("ei" + std::to_string(n), Indexed("m_fSegInitE", n - 1));
        t.Set("ef" + std::to_string(n), Indexed("m_fSegFinalE", n - 1));
        t.Set("v" + std::to_string(n), Indexed("m_fSegScanRate", n - 1));
    }
}

void AddSensitivities(Table& t)
{
    t.Rule("sens", Sensitivity);
    t.Const("sens2", "m_iSensitivity2", 5.0f).Zeros("m_iAutoSens").Then([](CEcDoc& d) {
        d.m_setup.m_fSensitivity2 = 1e-6f;
    });
    for (int n = 3; n <= 8; ++n)
        t.Add("sens" + std::to_string(n), Op::None);
    t.Rule("ccsens", ChargeSensitivity);
    t.Rule("autosens", AutoSensitivity);
}

void AddImpedanceAndNoise(Table& t)
{
    t.Rule("impft", ImpedanceMode, {}, 0.0f);
    t.Rule("impsf", ImpedanceMode, {}, 1.0f);
    t.Rule("impgs", ImpedanceMode, {}, 2.0f);
    t.Set("fl", "m_fLowFreq");
    t.Set("fh", "m_fHighFreq");
    t.Set("mt", "m_fMeasTime");
    const char* cycles[] = { "cl10M", "cl1M", "cl100K", "cl10K", "cl1K", "cl100",
                             "cl1",   "cl2",  "cl3",    "cl4",   "cl5",  "cl6" };
    for (int n = 0; n < 12; ++n)
        t.Set(cycles[n], Indexed("m_fImpCycles", n));
    const char* points[] = { "1e6pnt", "1e5pnt",  "1e4pnt",  "1e3pnt",  "1e2pnt", "1e1pnt",
                             "1e0pnt", "1e-1pnt", "1e-2pnt", "1e-3pnt", "1e-4pnt" };
    const char* shortPoints[] = { "ip1m", "ip100k", "ip10k", "ip1k",   "ip100",  "ip10",
                                  "ip1",  "ip01",   "ip001", "ip0001", "ip00001" };
    for (int n = 0; n < 11; ++n) {
        t.Add(points[n], Op::Int, Indexed("m_iImpPoints", n));
        t.Add(shortPoints[n], Op::Int, Indexed("m_iImpPoints", n));
    }
    t.Const("impautosens", "doc.m_iImpSensitivity", 0.0f);
    t.Rule("impsensA", ImpedanceSensitivity, Indexed("doc.m_iImpSensitivity", 0));
    for (int n = 0; n <= 10; ++n)
        t.Rule("impsens" + std::to_string(n), ImpedanceSensitivity, Indexed("doc.m_iImpSensitivity", n + 1));
    t.Add("ibias", Op::Trunc, "m_iBias");

    t.Const("ecni", "m_iEcnMode", 0.0f);
    t.Const("ecne", "m_iEcnMode", 1.0f);
    t.Const("ecn2", "m_iEcnMode", 2.0f);
    t.Const("ecngain1", "m_iSensitivity2", 0.0f);
    t.Const("ecngain10", "m_iSensitivity2", 1.0f);
    t.Const("ecngain100", "m_iSensitivity2", 2.0f);
    t.Const("ecngain1000", "m_iSensitivity2", 3.0f);
    t.Rule("sinepoint", Ladder<6>, "m_fRunTime", 4.0f);
    t.Rule("totalpoint", Ladder<3>, "m_fTotalPoints", 8192.0f);
}

void AddScanningProbe(Table& t)
{
    t.Rule("secmmode", Word, "m_iSecmMode").Words("i e ci imp");
    t.Rule("dir", Word, "m_iScanDirection").Words("x y z");
    t.Set("dist", "m_fXDist");
    t.Set("xdist", "m_fXDist");
    t.Set("ydist", "m_fYDist");
    t.Set("incrdist", "m_fIncrDist");
    t.Set("incrtime", "m_fIncrTime");
    t.Set("ep", "m_fProbePulseE");
    t.Set("ep2", "m_fProbePulseE2");
    t.Set("tp", "m_fProbePulseT");
    t.Set("tp2", "m_fProbePulseT2");
    t.Set("td", "m_fDelayTime");
    t.Switch("epon", "epoff", "m_iProbeEOn");
    t.Set("ci", "m_fCathodicCurrent");
    t.Set("tol", "m_fTotalPoints");
    t.Rule("automotor", Positioner, {}, 0.0f);
    t.Rule("stepper", Positioner, {}, 1.0f);
    t.Rule("piezo", Positioner, {}, 2.0f);
    t.Const("xlong", "m_iLongMove", 0.0f);
    t.Const("ylong", "m_iLongMove", 1.0f);
    t.Switch("originon", "originoff", "g_iOrigin");
    t.Set("withdraw", "m_fWithdrawDist");
    t.Set("maxincr", "m_fMaxIncr");
    t.Add("conductor", Op::Trunc, "m_iScanDirection");
    t.Set("iabs", "m_fEndCurrentLevel");
    t.Set("imin", "m_fEndCurrentLevel");
    t.Set("imax", "m_fCurrentMax");
    for (const char* k : { "iratioon", "ilimitoff" })
        t.Const(k, "m_iEndCurrentMode", 0.0f);
    for (const char* k : { "iabson", "ilimiton" })
        t.Const(k, "m_iEndCurrentMode", 1.0f);

    // Surface interrogation: substrate in entry 0 of the tables and the general floats, probe in
    // entry 1 and the floats the run reads for it; the Action between Two Runs is the positioner
    // word (0 Delay, 1 Manual, 2 OCP).
    t.Set("siei", "m_fSegInitE[0]");
    t.Set("siei2", "m_fSegInitE[1]");
    t.Set("sief", "m_fSegFinalE[0]");
    t.Set("sief2", "m_fSegFinalE[1]");
    t.Set("siv", "m_fSegScanRate[0]");
    t.Set("siv2", "m_fSegScanRate[1]");
    t.Set("siswpsi", "m_fSampleInterval2");
    t.Set("siswpsi2", "m_fSampleWidth");
    t.Set("sistpsi", "m_fStepTime[0]");
    t.Set("sistpsi2", "m_fStepTime[1]");
    t.Set("siqt", "m_fQuietTime");
    t.Set("siqt2", "m_fRunTime");
    t.Set("siseg", "m_fSegments");
    t.Set("siseg2", "m_fImpCycles[7]");
    t.Set("sipw", "m_fPulseWidth");
    t.Set("sipw2", "m_fPulseWidth2");
    t.Add("siswpstp", Op::Int, "m_iScanDirection");
    t.Add("siswpstp2", Op::Int, "m_iDataChannel");
    t.Set("sidelay", "m_fDelayTime").Zeros("m_iPositioner");
    // Volts, in the float of the Fourier-transform voltammetry's point count.
    t.Set("siocp", "m_fTotalPoints").Borrowed().Then([](CEcDoc& d) { d.m_setup.m_iPositioner = 2; });
    t.Const("simanual", "m_iPositioner", 1.0f);
    t.Add("sieiincr", Op::Add, "m_fSegInitE[0]");
    t.Add("siei2incr", Op::Add, "m_fSegInitE[1]");
    t.Add("siefincr", Op::Add, "m_fSegFinalE[0]");
    t.Add("sief2incr", Op::Add, "m_fSegFinalE[1]");
}

void AddOptionsAndElectrodes(Table& t)
{
    t.Switch("efon", "efoff", "m_iFinalEOn");
    t.Const("fullcycleon", "m_iFullCycle m_iFinalEOn", 1.0f).Then([](CEcDoc& d) {
        d.m_setup.m_fFinalE = d.m_setup.m_fInitE;
    });
    t.Const("fullcycleoff", "m_iFullCycle m_iFinalEOn", 0.0f);
    t.Switch("e1on", "e1off", "m_iE1On");
    t.Const("e2on", "m_iE2On m_iE2OnAux", 1.0f);
    t.Const("e2off", "m_iE2On m_iE2OnAux m_iE2Scan m_iE2DScan", 0.0f);
    t.Const("e2scan", "m_iE2Scan", 1.0f);
    t.Const("e2dscan", "m_iE2DScan", 1.0f);
    t.Const("i2on", "m_iI2On m_iE2On m_iE2OnAux", 1.0f);
    t.Const("i2off", "m_iI2On m_iE2On m_iE2OnAux m_iE2Scan m_iE2DScan", 0.0f);
    for (int n = 3; n <= 8; ++n) {
        const std::string e = "e" + std::to_string(n);
        const std::string on = "m_iE" + std::to_string(n) + "On";
        const std::string scan = "m_iE" + std::to_string(n) + "Scan";
        t.Const(e + "on", on, 1.0f);
        t.Const(e + "off", on + " " + scan, 0.0f);
        t.Const(e + "scan", scan, 1.0f);
        if (n >= 5) {
            const std::string gain = "m_iSensitivity" + std::to_string(n);
            t.Const(e + "gain1", gain, 0.0f);
            t.Const(e + "gain10", gain, 1.0f);
            t.Const(e + "dc", scan, 0.0f);
            t.Const(e + "ac", scan, 1.0f);
        }
    }
    t.Switch("sequential", "simultaneous", "m_iSequential");
    t.Switch("swapon", "swapoff", "m_iSwap");
    t.Rule("auxon", AuxiliaryOn);
    t.Const("auxoff", "m_iAux", 0.0f);
    t.Switch("qcmon", "qcmoff", "m_iQcmFreq");
    t.Const("indcell", "m_iIndividualCells", 1.0f).Zeros("doc.m_iSwitch108");
    t.Const("onecell", "m_iIndividualCells", 0.0f).Ones("doc.m_iSwitch108");
    t.Switch("smodeon", "smodeoff", "m_iStripping");
    // The run reads the deposition word as "deposit at Deposition E" and m_iOption28 as "hold
    // the quiet time at Quiet E".
    t.Switch("depeon", "depeoff", "m_iDepositionEOff");
    t.Switch("quieteon", "quieteoff", "m_iOption28");
    t.Switch("pcon", "pcoff", "m_iPrecondition");
    t.Switch("pcon2", "pcoff2", "m_iPrecondition2");
    t.Const("priot", "m_iPriority", 1.0f).channel = kChannel;
    t.Const("prioe", "m_iPriority", 0.0f).channel = kChannel;
    t.Const("eio", "doc.m_iOcpInitE", 1.0f);
    t.Set("eioei", "doc.m_fOcpInitEOffset").Ones("doc.m_iOcpInitEPlusOffset");
    t.Set("eioef", "doc.m_fOcpFinalEOffset").Ones("doc.m_iOcpFinalEPlusOffset");
    t.Const("eiocenter", "m_iInitEMode", 1.0f);
    t.Const("eief", "doc.m_iOcpFinalEFromInitE", 1.0f);
    t.Const("eho", "doc.m_iOcpHighE", 1.0f);
    t.Const("elo", "doc.m_iOcpLowE", 1.0f);
    t.Const("efo", "doc.m_iOcpFinalE", 1.0f);
    t.Set("eiincr", "doc.m_fRunIncrInitE");
    t.Set("efincr", "doc.m_fRunIncrFinalE");
    t.Set("ehincr", "doc.m_fRunIncrHighE");
    t.Set("elincr", "doc.m_fRunIncrLowE");
    for (int n = 2; n <= 8; ++n)
        t.Set("e" + std::to_string(n) + "incr", Indexed("doc.m_fRunIncrElectrode", n - 2));
    t.Set("epincr", "doc.m_fRunIncrProbeE");
    t.Set("esincr", "doc.m_fRunIncrSubstrateE");
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        Table t;
        AddPotentialsAndTimes(t);
        AddDepositionCurrentsAndTables(t);
        AddSensitivities(t);
        AddImpedanceAndNoise(t);
        AddScanningProbe(t);
        AddOptionsAndElectrodes(t);
        return t.Take();
    }();
    return rows;
}

// The dispatch found the command by its keyword; the row of that keyword performs it. The fields
// of the setup block that a value typed went into are kept, so that a run can say where its rules
// changed one.
int RunRow(CEcDoc& doc)
{
    for (const Row& row : Rows()) {
        if (!SameWord(doc.m_strMacroCommand, row.keyword))
            continue;
        const int result = row.op == Op::Special ? row.rule(doc, row) : Store(doc, row, row.op);
        if (row.op != Op::None && row.op != Op::Const) {
            for (const std::string& name : Names(row.targets)) {
                if (!name.starts_with("doc.") && !name.starts_with("g_"))
                    doc.NoteMacroValueTyped(row.keyword, name);
            }
        }
        return result;
    }
    return 1;
}

} // namespace

std::span<const Command> ParameterCommands()
{
    static const std::vector<Command> commands = [] {
        std::vector<Command> list;
        for (const Row& row : Rows())
            list.push_back({ row.keyword.c_str(), Param::Filtered, RunRow });
        return list;
    }();
    return commands;
}

std::span<const DocumentWord> DocumentWords()
{
    return kDocumentWords;
}

bool WritesValue(std::string_view member, int index, float value)
{
    if (std::isnan(value))
        return false;
    for (const Row& row : Rows()) {
        // A value of another quantity stored in a shared float is no value of the field that shows it.
        if ((row.op != Op::Set && row.op != Op::Int && row.op != Op::Trunc) || row.borrowed)
            continue;
        const CheckRule* rule = FindCheckRule(row.keyword);
        if (!rule || !rule->numeric)
            continue;
        // Integer fields hold the value truncated, after 0.001 is added for Trunc.
        const bool taken = row.op == Op::Set ? value >= rule->low && value <= rule->high
                                             : value == std::trunc(value) && value >= std::trunc(rule->low)
                && value <= std::trunc(rule->high + (row.op == Op::Trunc ? 0.001f : 0.0f));
        if (!taken)
            continue;
        for (const std::string& name : Names(row.targets)) {
            std::string base;
            int at = -1;
            SplitIndex(name, base, at);
            if (base == member && (at < 0 || at == index))
                return true;
        }
    }
    return false;
}

std::vector<std::string> UnresolvedParameterFields(CEcDoc& doc)
{
    std::vector<std::string> bad;
    for (const Row& row : Rows()) {
        int copies = 0;
        for (const std::string* list : { &row.targets, &row.ones, &row.zeros }) {
            for (const std::string& name : Names(*list)) {
                Slot s;
                if (!Resolve(doc, name, row.channel, s))
                    bad.push_back(row.keyword + ": " + name);
                copies += s.ci || s.cf ? 1 : 0;
            }
        }
        if (row.channel && copies == 0)
            bad.push_back(row.keyword + ": no channel copy");
    }
    return bad;
}

} // namespace macro

int CEcDoc::GetMacroSensitivityIndex(float value) const
{
    return macro::SnappedSensitivity(*this, value).m_iSensIndex + 2;
}
