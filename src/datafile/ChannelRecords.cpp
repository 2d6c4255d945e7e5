// Readers of the per-channel and multi-electrode retrieve records.
#include "datafile/ChannelRecords.h"

#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace retrieve {

int ReadWord(plat::BinaryReader& in, void* dest)
{
    const std::size_t count = std::min<std::size_t>(4, in.Remaining());
    if (count && !in.ReadBytes(dest, count))
        return 0;
    return static_cast<int>(count);
}

namespace {

bool Word(plat::BinaryReader& in, void* dest)
{
    return ReadWord(in, dest) == 4;
}

void Skip(plat::BinaryReader& in, int words)
{
    int scratch = 0;
    for (int k = 0; k < words; ++k)
        ReadWord(in, &scratch);
}

double TruncatedQuotient(float a, float b)
{
    if (b == 0.0f || !std::isfinite(b))
        return 0.0;
    // In the record's single precision, as the instrument program divides.
    const float q = a / b;
    return std::isfinite(q) ? std::trunc(static_cast<double>(q)) : 0.0;
}

// Keeps every second entry of from[begin ..] in the first half of the span: entry begin + 2j
// moves to begin + j for j < half.
template <typename T>
void Decimate(T* a, int begin, int half)
{
    if (!a)
        return;
    for (int j = 0; j < half; ++j)
        a[begin + j] = a[begin + 2 * j];
}

// One stream of stored points: position, skip step and the sample interval it doubles.
struct Stream
{
    int begin;    ///< first entry of the stream's part of the arrays
    int capacity; ///< entries of that part
    int pos = 0;  ///< the next entry, so the entries kept
    int step = 1;
    int skip = 1;
    int count = 0; ///< points counted: one below pos once the part was compacted
    float* interval;

    // Stores at pos; when the part is full keeps every second point and doubles the step.
    void Store(const ChannelArrays& to, float x, float y, int state)
    {
        const int at = begin + pos;
        to.x[at] = x;
        to.y[at] = y;
        if (to.state)
            to.state[at] = state;
        ++count;
        if (pos == capacity - 1) {
            const int half = capacity / 2;
            Decimate(to.x, begin, half);
            Decimate(to.y, begin, half);
            Decimate(to.state, begin, half);
            pos = half - 1;
            step *= 2;
            *interval *= 2.0f;
            count = half - 1;
        }
        ++pos;
    }
};

} // namespace

bool ReadChannelHeader(plat::BinaryReader& in, ChannelHeader& h)
{
    int length = 0;
    if (!Word(in, &length))
        return false;
    if (length > 0) {
        const std::size_t total = std::min<std::size_t>(static_cast<std::size_t>(length), in.Remaining());
        const std::size_t kept = std::min<std::size_t>(total, kSerialTextBytes);
        if (const std::uint8_t* text = in.At(in.Tell(), kept))
            h.serial.assign(reinterpret_cast<const char*>(text), kept);
        // A code-page text ends at its first NUL, as the fixed buffer it was read into does.
        if (const std::size_t nul = h.serial.find('\0'); nul != std::string::npos)
            h.serial.resize(nul);
        (void)in.Skip(total);
    }
    Skip(in, 1);
    for (int& d : h.date)
        ReadWord(in, &d);
    ReadWord(in, &h.firmware);
    ReadWord(in, &h.version);
    Skip(in, 11);
    ReadWord(in, &h.technique);
    ReadWord(in, &h.sensitivity);
    ReadWord(in, &h.priority);
    Skip(in, 11);
    for (float& p : h.p)
        ReadWord(in, &p);
    Skip(in, 10);
    return length > 0;
}

bool ChannelHasHold(const float p[41])
{
    return TruncatedQuotient(p[22], p[14]) + TruncatedQuotient(p[23], p[15]) > 0.0;
}

ChannelCounts ReadChannelData(plat::BinaryReader& in, int technique, bool hold, const ChannelArrays& to,
                              float& p14, float& p15)
{
    const int n = to.n;
    const bool triples = technique == tech::GCD;
    ChannelCounts counts;
    if (n < 4)
        return counts;
    const int words = triples ? 3 : 2;
    const auto readPoint = [&](float& x, float& y, int& state) {
        return Word(in, &x) && Word(in, &y) && (words == 2 || Word(in, &state));
    };

    if (!triples || !hold) {
        Stream s{ 0, n, 0, 1, 1, 0, &p14 };
        float x = 0, y = 0;
        int state = 0;
        bool more = true;
        while (more) {
            // Points between the kept ones are read and dropped.
            while (--s.skip > 0 && (more = readPoint(x, y, state))) {
            }
            if (!more || !readPoint(x, y, state))
                break;
            s.Store(to, x, y, state);
            s.skip = s.step;
        }
        counts.ordinary = s.count;
        return counts;
    }

    // Ordinary points in the first half, hold points in the second, each compacted on its own.
    const int half = n / 2;
    Stream ordinary{ 0, half, 0, 1, 1, 0, &p14 };
    Stream held{ half, n - half, 0, 1, 1, 0, &p15 };
    float x = 0, y = 0;
    int state = 0;
    while (ordinary.count + held.count < n && readPoint(x, y, state)) {
        Stream& s = state == 0 || state == 1 ? ordinary : held;
        if (--s.skip > 0)
            continue;
        s.Store(to, x, y, state);
        ordinary.skip = ordinary.step;
        held.skip = held.step;
    }
    // The hold points follow the ordinary ones. After a compaction a stream's count stays one
    // below the entries it keeps, so both streams are counted by their entries here: moved after
    // the count, the hold points would overwrite the newest ordinary point and leave out the
    // newest hold point.
    counts.ordinary = ordinary.pos;
    counts.hold = held.pos;
    for (int j = 0; j < counts.hold; ++j) {
        const int from = half + j;
        const int at = counts.ordinary + j;
        to.x[at] = to.x[from];
        to.y[at] = to.y[from];
        if (to.state)
            to.state[at] = to.state[from];
    }
    return counts;
}

namespace {

// The k-th option word of the single retrieve record (k from 1).
const char* RetrieveOptionField(int k)
{
    const int word = HeaderWordIndex("m_iTechnique") + k;
    return HeaderLayout()[static_cast<std::size_t>(word)].field;
}

void ReadInto(plat::BinaryReader& in, CParamBlock& block, const char* field, int index = 0)
{
    const HeaderWord word{ HeaderWord::Int, field, index };
    if (void* dest = field ? HeaderFieldAddress(word, block) : nullptr) {
        ReadWord(in, dest);
    } else {
        Skip(in, 1);
    }
}

struct FloatWord
{
    const char* field;
    int index;
};

// F0 .. F98 by the setup value the macro command of each sets; positions no command names
// keep the field that follows in the parameter block.
const FloatWord kFloatWords[99] = {
    { "m_fInitE", 0 },           { "m_fFinalE", 0 },          { "m_fHighE", 0 },
    { "m_fLowE", 0 },            { "m_fScanRate", 0 },        { "m_fIncrE", 0 },
    { "m_fInitPN", 0 },          { "m_fSegments", 0 },        { "m_fSampleInterval2", 0 },
    { "m_fSampleInterval", 0 },  { "m_fSensitivity", 0 },     { "m_fSensitivity2", 0 },
    { "m_fSensitivity3", 0 },    { "m_fSensitivity4", 0 },    { "m_fSensitivity5", 0 },
    { "m_fSensitivity6", 0 },    { "m_fSensitivity7", 0 },    { "m_fSensitivity8", 0 },
    { "m_fQuietTime", 0 },       { "m_fPulseWidth", 0 },      { "m_fSampleWidth", 0 },
    { "m_fRunTime", 0 },         { "m_fPulsePeriod", 0 },     { "m_fAmplitude", 0 },
    { "m_fFrequency", 0 },       { "m_fPhase", 0 },           { "m_fDepositionE", 0 },
    { "m_fDepositionTime", 0 },  { "m_fLowFreq", 0 },         { "m_fHighFreq", 0 },
    { "m_fParam39", 0 },         { "m_fMeasTime", 0 },        { "m_fImpCycles", 6 },
    { "m_fImpCycles", 7 },       { "m_fImpCycles", 8 },       { "m_fImpCycles", 9 },
    { "m_fImpCycles", 10 },      { "m_fImpCycles", 11 },      { "m_fRdeRate", 0 },
    { "m_fCathodicCurrent", 0 }, { "m_fEndCurrentRatio", 0 }, { "m_fPrecondE", 0 },
    { "m_fPrecondE", 1 },        { "m_fPrecondE", 2 },        { "m_fPrecondT", 0 },
    { "m_fPrecondT", 1 },        { "m_fPrecondT", 2 },        { "m_fPreElectrolysisE", 0 },
    { "m_fHoldTime", 0 },        { "m_fParam36", 0 },         { "m_fSegments2", 0 },
    { "m_fAnodicCurrent", 0 },   { "m_fStepE", 1 },           { "m_fSensitivity2", 0 },
    { "m_fStepTime", 0 },        { "m_fStepTime", 1 },        { "m_fQuietE", 0 },
    { "m_fStepE", 0 },           { "m_fStepE", 2 },           { "m_fStepE", 3 },
    { "m_fStepE", 4 },           { "m_fStepE", 5 },           { "m_fStepE", 6 },
    { "m_fStepE", 7 },           { "m_fStepE", 8 },           { "m_fStepE", 9 },
    { "m_fStepE", 10 },          { "m_fStepE", 11 },          { "m_fStepE", 12 },
    { "m_fStepE", 13 },          { "m_fStepE", 14 },          { "m_fStepE", 15 },
    { "m_fStepE", 16 },          { "m_fStepE", 17 },          { "m_fStepE", 18 },
    { "m_fStepE", 19 },          { "m_fHighEHoldTime", 0 },   { "m_fLowEHoldTime", 0 },
    { "m_fStepTime", 4 },        { "m_fStepTime", 5 },        { "m_fPulseWidth2", 0 },
    { "m_fSegInitE", 0 },        { "m_fSegInitE", 1 },        { "m_fSegInitE", 2 },
    { "m_fSegInitE", 3 },        { "m_fSegInitE", 4 },        { "m_fSegInitE", 5 },
    { "m_fSegFinalE", 0 },       { "m_fSegFinalE", 1 },       { "m_fSegFinalE", 2 },
    { "m_fSegFinalE", 3 },       { "m_fSegFinalE", 4 },       { "m_fSegFinalE", 5 },
    { "m_fSegScanRate", 0 },     { "m_fSegScanRate", 1 },     { "m_fSegScanRate", 2 },
    { "m_fSegScanRate", 3 },     { "m_fSegScanRate", 4 },     { "m_fSegScanRate", 5 },
};

} // namespace

void ReadMultiElectrodeWords(plat::BinaryReader& in, CParamBlock& block)
{
    // O1 .. O14: option words of the single record (L1 .. L4, L6 .. L9, L11 .. L15, L19).
    constexpr int kRetrieveOption[14] = { 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 19 };
    for (const int k : kRetrieveOption)
        ReadInto(in, block, RetrieveOptionField(k));
    const char* const electrodeWords[16] = { "m_iIndividualCells", "m_iE1On",   "m_iE2OnAux", "m_iE3On",
                                             "m_iE4On",            "m_iE5On",   "m_iE6On",    "m_iE7On",
                                             "m_iE8On",            "m_iE2Scan", "m_iE3Scan",  "m_iE4Scan",
                                             "m_iE5Scan",          "m_iE6Scan", "m_iE7Scan",  "m_iE8Scan" };
    for (const char* field : electrodeWords)
        ReadInto(in, block, field);
    Skip(in, 10);
    // I1 .. I18; I17 is the single record's tenth integer word, the half count.
    const char* const integers[18] = { "m_iSensitivity",  "m_iSensitivity2", "m_iSensitivity3", "m_iSensitivity4",
                                       "m_iSensitivity5", "m_iSensitivity6", "m_iSensitivity7", "m_iSensitivity8",
                                       "m_iFilter1",      "m_iFilter2",      "m_iFilter3",      "m_iFilter4",
                                       "m_iFilter5",      "m_iPointCount",   "m_iSensitivity2", "m_iPriority",
                                       "m_iSegmentPoints", "m_iSequential" };
    for (const char* field : integers)
        ReadInto(in, block, field);
    Skip(in, 10);
    for (const FloatWord& f : kFloatWords) {
        const HeaderWord word{ HeaderWord::Float, f.field, f.index };
        if (void* dest = HeaderFieldAddress(word, block)) {
            ReadWord(in, dest);
        } else {
            Skip(in, 1);
        }
    }
    Skip(in, 10);
}

void EnabledElectrodes(const CParamBlock& b, bool enabled[8])
{
    const int on[8] = { b.m_iE1On, b.m_iE2OnAux, b.m_iE3On, b.m_iE4On, b.m_iE5On, b.m_iE6On, b.m_iE7On, b.m_iE8On };
    const int scan[8] = { 0, b.m_iE2Scan, b.m_iE3Scan, b.m_iE4Scan, b.m_iE5Scan, b.m_iE6Scan, b.m_iE7Scan, b.m_iE8Scan };
    for (int k = 0; k < 8; ++k)
        enabled[k] = on[k] != 0 || scan[k] != 0;
}

ElectrodeSection SectionOf(int technique)
{
    switch (technique) {
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        return ElectrodeSection::ThreeParts;
    case tech::IT:
    case tech::CP:
    case tech::PSA:
    case tech::TPA:
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::IPAD:
    case tech::GCD:
    case tech::GITT:
        return ElectrodeSection::TimeAveraged;
    case tech::DPA:
    case tech::PITT:
        return ElectrodeSection::TwoValues;
    default:
        return ElectrodeSection::General;
    }
}

namespace {

// The electrodes a section reads, in order.
struct Electrodes
{
    float* a[8];
    int count = 0;
};

Electrodes Enabled(float* const electrode[8])
{
    Electrodes e{};
    for (int k = 0; k < 8; ++k)
        if (electrode[k])
            e.a[e.count++] = electrode[k];
    return e;
}

// The point count starts from the record's own word, which may be anything up to INT_MAX, so
// it is counted in 64 bits; the caller keeps it within the arrays.
long long General(plat::BinaryReader& in, int mode, long long count, float* x, const Electrodes& e, int n)
{
    if (mode == 0) {
        for (int i = 0; i < n; ++i) {
            if (!Word(in, &x[i]))
                return count;
            for (int k = 0; k < e.count; ++k)
                if (!Word(in, &e.a[k][i]))
                    return count;
            ++count;
        }
        return count;
    }
    for (int k = 0; k < e.count; ++k) {
        for (int i = 0; i < n; ++i) {
            if (!Word(in, &x[i]) || !Word(in, &e.a[k][i]))
                return count;
            if (x[i] == 0.0f && e.a[k][i] == 0.0f)
                break;
            if (k == 0)
                count = i + 1;
        }
    }
    return count;
}

long long ThreeParts(plat::BinaryReader& in, int mode, long long count, float* x, const Electrodes& e, int n)
{
    const int third = n / 3;
    const int twoThirds = 2 * n / 3;
    const auto readPart = [&](float* a, int i) {
        return Word(in, &a[i]) && Word(in, &a[third + i]) && Word(in, &a[twoThirds + i]);
    };
    if (mode == 0) {
        for (int i = 0; i < third; ++i) {
            if (!Word(in, &x[i]))
                return count;
            for (int k = 0; k < e.count; ++k)
                if (!readPart(e.a[k], i))
                    return count;
            ++count;
        }
        return count;
    }
    for (int k = 0; k < e.count; ++k) {
        float* a = e.a[k];
        for (int i = 0; i < third; ++i) {
            if (!Word(in, &x[i]) || !readPart(a, i))
                return count;
            if (x[i] == 0.0f && a[i] == 0.0f && a[third + i] == 0.0f && a[twoThirds + i] == 0.0f)
                break;
            if (k == 0)
                count = i + 1;
        }
    }
    return count;
}

// Averages groups of f points into one; when the part of `size` entries fills, neighbours are
// averaged in pairs (x keeps the later one) and f doubles.
struct Averager
{
    int size;
    int p = 0;
    int f = 1;
    int countdown = 1;

    /// Counts a point read; true when it completes a group.
    bool Due() { return --countdown == 0; }

    /// After the group's point is stored at p: halves the part when full, then moves on.
    template <typename Halve>
    void Advance(Halve halve)
    {
        if (p == size - 1) {
            halve(size / 2);
            p = size / 2 - 1;
            f *= 2;
        }
        countdown = f;
        ++p;
    }
};

int TimeAveraged(plat::BinaryReader& in, int mode, int count, float* x, const Electrodes& e, int n)
{
    const auto halve = [&](float* a, int half) {
        for (int j = 0; j < half; ++j)
            a[j] = (a[2 * j] + a[2 * j + 1]) / 2.0f;
    };
    const auto halveX = [&](int half) {
        for (int j = 0; j < half; ++j)
            x[j] = x[2 * j + 1];
    };
    if (mode == 0) {
        Averager avg{ n };
        double sum[8] = {};
        float t = 0, v = 0;
        while (Word(in, &t)) {
            for (int k = 0; k < e.count; ++k) {
                if (!Word(in, &v))
                    return count;
                sum[k] += v;
            }
            if (!avg.Due())
                continue;
            x[avg.p] = t;
            for (int k = 0; k < e.count; ++k)
                e.a[k][avg.p] = static_cast<float>(sum[k] / avg.f);
            avg.Advance([&](int half) {
                halveX(half);
                for (int k = 0; k < e.count; ++k)
                    halve(e.a[k], half);
            });
            std::fill(sum, sum + 8, 0.0);
            count = avg.p;
        }
        return count;
    }
    bool fixed = false;
    for (int k = 0; k < e.count; ++k) {
        Averager avg{ n };
        double sum = 0;
        float t = 0, v = 0;
        for (;;) {
            if (!Word(in, &t) || !Word(in, &v))
                return count;
            if (t == 0.0f && v == 0.0f)
                break;
            sum += v;
            if (!avg.Due())
                continue;
            x[avg.p] = t;
            e.a[k][avg.p] = static_cast<float>(sum / avg.f);
            avg.Advance([&](int half) {
                halveX(half);
                halve(e.a[k], half);
            });
            sum = 0;
            if (!fixed)
                count = avg.p;
        }
        fixed = true;
    }
    return count;
}

int TwoValues(plat::BinaryReader& in, int mode, int count, float* x, const Electrodes& e, int n)
{
    const int half = n / 2;
    const auto halve = [&](float* a, int quarter) {
        for (int j = 0; j < quarter; ++j) {
            a[j] = (a[2 * j] + a[2 * j + 1]) / 2.0f;
            a[half + j] = (a[half + 2 * j] + a[half + 2 * j + 1]) / 2.0f;
        }
    };
    const auto halveX = [&](int quarter) {
        for (int j = 0; j < quarter; ++j)
            x[j] = x[2 * j + 1];
    };
    if (mode == 0) {
        Averager avg{ half };
        double su[8] = {}, sw[8] = {};
        float t = 0, u = 0, w = 0;
        while (Word(in, &t)) {
            for (int k = 0; k < e.count; ++k) {
                if (!Word(in, &u) || !Word(in, &w))
                    return count;
                su[k] += u;
                sw[k] += w;
            }
            if (!avg.Due())
                continue;
            x[avg.p] = t;
            for (int k = 0; k < e.count; ++k) {
                e.a[k][avg.p] = static_cast<float>(su[k] / avg.f);
                e.a[k][half + avg.p] = static_cast<float>(sw[k] / avg.f);
            }
            avg.Advance([&](int quarter) {
                halveX(quarter);
                for (int k = 0; k < e.count; ++k)
                    halve(e.a[k], quarter);
            });
            std::fill(su, su + 8, 0.0);
            std::fill(sw, sw + 8, 0.0);
            count = avg.p;
        }
        return count;
    }
    bool fixed = false;
    for (int k = 0; k < e.count; ++k) {
        Averager avg{ half };
        double su = 0, sw = 0;
        float t = 0, u = 0, w = 0;
        for (;;) {
            if (!Word(in, &t) || !Word(in, &u) || !Word(in, &w))
                return count;
            if (t == 0.0f && u == 0.0f && w == 0.0f)
                break;
            su += u;
            sw += w;
            if (!avg.Due())
                continue;
            x[avg.p] = t;
            e.a[k][avg.p] = static_cast<float>(su / avg.f);
            e.a[k][half + avg.p] = static_cast<float>(sw / avg.f);
            avg.Advance([&](int quarter) {
                halveX(quarter);
                halve(e.a[k], quarter);
            });
            su = sw = 0;
            if (!fixed)
                count = avg.p;
        }
        fixed = true;
    }
    return count;
}

// Lays the three parts of each electrode (at 0, n / 3, 2n / 3) back to back at 0, c, 2c, and
// x likewise.
void PackThreeParts(float* x, const Electrodes& e, int n, int c)
{
    const int third = n / 3;
    const int twoThirds = 2 * n / 3;
    for (int i = 0; i < c; ++i) {
        x[c + i] = x[i];
        x[2 * c + i] = x[i];
    }
    for (int k = 0; k < e.count; ++k) {
        float* a = e.a[k];
        std::memmove(a + c, a + third, sizeof(float) * static_cast<std::size_t>(c));
        std::memmove(a + 2 * c, a + twoThirds, sizeof(float) * static_cast<std::size_t>(c));
    }
}

} // namespace

int ReadMultiElectrodeData(plat::BinaryReader& in, ElectrodeSection section, int mode, int count, float* x,
                           float* const electrode[8], int n)
{
    const Electrodes e = Enabled(electrode);
    long long total = count;
    if (n >= 4 && (mode == 0 || mode == 1)) {
        switch (section) {
        case ElectrodeSection::General:
            total = General(in, mode, count, x, e, n);
            break;
        case ElectrodeSection::ThreeParts:
            total = ThreeParts(in, mode, count, x, e, n);
            break;
        case ElectrodeSection::TimeAveraged:
            total = TimeAveraged(in, mode, count, x, e, n);
            break;
        case ElectrodeSection::TwoValues:
            total = TwoValues(in, mode, count, x, e, n);
            break;
        }
    }
    // The record's own count stands where no point was read: a count beyond the arrays is
    // refused down to their length.
    const int limit = section == ElectrodeSection::ThreeParts ? std::max(n, 0) / 3 : std::max(n, 0);
    count = static_cast<int>(std::clamp<long long>(total, 0, limit));
    if (section == ElectrodeSection::ThreeParts)
        PackThreeParts(x, e, n, count);
    return count;
}

bool ReadSegmentEnds(plat::BinaryReader& in, int ends[12])
{
    long long sum = 0;
    bool sound = true;
    for (int k = 0; k < 12; ++k) {
        int points = 0;
        ReadWord(in, &points);
        sum += points;
        sound = sound && sum >= 0 && sum <= std::numeric_limits<int>::max();
        ends[k] = sound ? static_cast<int>(sum) : 0;
    }
    return sound;
}

} // namespace retrieve
