// The retrieve record's header layout and point forms.
#include "datafile/RetrieveRecord.h"

#include "datafile/probeimage.h"
#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace retrieve {

namespace {

using W = HeaderWord;

void AddReserved(std::vector<HeaderWord>& layout, int count)
{
    for (int k = 0; k < count; ++k)
        layout.push_back({ W::Reserved, nullptr, 0 });
}

void AddFields(std::vector<HeaderWord>& layout, W::Kind kind, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        layout.push_back({ kind, name, 0 });
}

void AddEntries(std::vector<HeaderWord>& layout, W::Kind kind, const char* name, int first, int last)
{
    for (int k = first; k <= last; ++k)
        layout.push_back({ kind, name, k });
}

std::vector<HeaderWord> MakeLayout()
{
    std::vector<HeaderWord> h;
    h.push_back({ W::Mark, nullptr, 0 });
    AddFields(h, W::Int, { "m_iRunYear", "m_iRunMonth", "m_iRunDay", "m_iRunHour", "m_iRunMinute", "m_iRunSecond" });
    AddFields(h, W::Int, { "m_iTechnique" });
    AddFields(h,
              W::Int,
              { "m_iPolarographic",
                "m_iDepositionEOff",
                "m_iPrecondition",
                "m_iAutoSens",
                "m_iOption53",
                "m_iE2On",
                "m_iI2On",
                "m_iOption59",
                "m_iE2Scan",
                "m_iE2DScan",
                "m_iOption60",
                "m_iOption61",
                "m_iAux",
                "m_iFullCycle",
                "m_iFinalEOn",
                "m_iPrecondition2",
                "m_iQcmFreq",
                "m_iInitEMode",
                "m_iOption28" });
    // The noise run's quantity decides whether its points carry the potential beside the
    // current; the first of the reserved words holds it (0 in a record that predates it).
    AddFields(h, W::Int, { "m_iEcnMode" });
    AddReserved(h, 9);
    AddFields(h,
              W::Int,
              { "m_iSensitivity",
                "m_iFilter1",
                "m_iFilter2",
                "m_iFilter3",
                "m_iFilter4",
                "m_iFilter5",
                "m_iPointCount",
                "m_iSensitivity2",
                "m_iPriority",
                "m_iSegmentPoints",
                "m_iDataChannel",
                "m_iLongMove",
                "m_iSecmMode",
                "m_iHeader63",
                "m_iScanDirection",
                "m_iEndCurrentMode" });
    AddEntries(h, W::Int, "m_iImpPoints", 7, 10);
    AddFields(h, W::Int, { "m_iHeader64", "m_iHeader65", "m_iHeader66", "m_iHeader67" });
    AddEntries(h, W::Int, "m_iImpPoints", 11, 11);
    AddFields(h, W::Int, { "m_iImpMode" });
    AddReserved(h, 4);
    AddFields(h, W::Float, { "m_fInitE",       "m_fParam1",      "m_fE2Delta",        "m_fFinalE",
                             "m_fHighE",       "m_fLowE",        "m_fScanRate",       "m_fIncrE",
                             "m_fInitPN",      "m_fSegments",    "m_fSampleInterval", "m_fSampleInterval2",
                             "m_fSensitivity", "m_fQuietTime",   "m_fPulseWidth",     "m_fSampleWidth",
                             "m_fRunTime",     "m_fPulsePeriod", "m_fAmplitude",      "m_fFrequency",
                             "m_fPhase",       "m_fDepositionE", "m_fDepositionTime", "m_fLowFreq",
                             "m_fHighFreq",    "m_fParam39",     "m_fMeasTime" });
    AddEntries(h, W::Float, "m_fImpCycles", 6, 10);
    AddFields(h, W::Float, { "m_fParam56", "m_fRdeRate", "m_fCathodicCurrent", "m_fEndCurrentRatio" });
    AddEntries(h, W::Float, "m_fPrecondE", 0, 2);
    AddEntries(h, W::Float, "m_fPrecondT", 0, 2);
    AddFields(h, W::Float, { "m_fPreElectrolysisE", "m_fHoldTime", "m_fParam36", "m_fSegments2", "m_fAnodicCurrent" });
    AddEntries(h, W::Float, "m_fStepE", 1, 1);
    AddFields(h, W::Float, { "m_fSensitivity2" });
    AddEntries(h, W::Float, "m_fStepTime", 0, 1);
    AddFields(h, W::Float, { "m_fQuietE" });
    AddEntries(h, W::Float, "m_fStepE", 0, 0);
    AddEntries(h, W::Float, "m_fStepE", 2, 5);
    AddEntries(h, W::Float, "m_fStepTime", 2, 5);
    AddFields(h,
              W::Float,
              { "m_fPulseWidth2",
                "m_fProbeE",
                "m_fSubstrateE",
                "m_fIncrDist",
                "m_fIncrTime",
                "m_fXDist",
                "m_fYDist",
                "m_fMaxIncr",
                "m_fParam93",
                "m_fEndCurrentLevel",
                "m_fCurrentMax" });
    AddEntries(h, W::Float, "m_fSegInitE", 0, 5);
    AddEntries(h, W::Float, "m_fSegFinalE", 0, 5);
    AddEntries(h, W::Float, "m_fSegScanRate", 0, 5);
    AddFields(h,
              W::Float,
              { "m_fCenterE", "m_fQcmParam", "m_fParam99", "m_fParam100", "m_fHighEHoldTime", "m_fLowEHoldTime" });
    AddReserved(h, 6);
    return h;
}

// Reads channels + 1 words (x first) into v; false at the end of the record.
bool ReadRecordPoint(const WordReader& read, int channels, float* v)
{
    for (int k = 0; k <= channels; ++k) {
        float word = 0.0f;
        if (read(&word) < 4)
            return false;
        v[k] = word;
    }
    return true;
}

// The extra channels behind the first n points: column c of x and y at c x n.
void LayOutColumns(float* x, float* y, int n, int channels, const int* offsets)
{
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(float);
    for (int c = 1; c < channels; ++c) {
        std::memmove(x + static_cast<std::size_t>(c) * n, x, bytes);
        std::memmove(y + static_cast<std::size_t>(c) * n, y + offsets[c], bytes);
    }
}

// The decimating forms: channels y channels, each in its share of the y array. When a share is
// full the points are halved (the even ones kept, or pairs averaged) and from then on one point
// in each stride is kept (or each stride of records averaged into one point).
int ReadDecimating(const WordReader& read, float* x, float* y, int length, int channels, bool averaged)
{
    int offsets[4] = {};
    for (int c = 0; c < channels; ++c)
        offsets[c] = static_cast<int>(static_cast<long long>(c) * length / channels);
    const int share = length / channels;
    const int limit = averaged ? share : share - 1;
    int i = 0;
    long long stride = 1;
    long long grouped = 0;
    double sums[4] = {};
    float v[5] = {};
    for (;;) {
        if (!averaged) {
            bool ok = true;
            for (long long k = 0; k < stride - 1 && ok; ++k)
                ok = ReadRecordPoint(read, channels, v);
            if (!ok)
                break;
        }
        if (!ReadRecordPoint(read, channels, v))
            break;
        if (averaged) {
            for (int c = 0; c < channels; ++c)
                sums[c] += v[c + 1];
            if (++grouped < stride)
                continue;
            for (int c = 0; c < channels; ++c) {
                v[c + 1] = static_cast<float>(sums[c] / static_cast<double>(stride));
                sums[c] = 0.0;
            }
            grouped = 0;
        }
        x[i] = v[0];
        for (int c = 0; c < channels; ++c)
            y[offsets[c] + i] = v[c + 1];
        ++i;
        if (i >= limit) {
            const int kept = share / 2;
            for (int j = 0; j < kept; ++j) {
                x[j] = averaged ? x[2 * j + 1] : x[2 * j];
                for (int c = 0; c < channels; ++c) {
                    float* col = y + offsets[c];
                    col[j] = averaged ? (col[2 * j] + col[2 * j + 1]) / 2.0f : col[2 * j];
                }
            }
            i = kept;
            stride *= 2;
        }
    }
    LayOutColumns(x, y, i, channels, offsets);
    return i;
}

// The forms that keep every point, each channel in its part of the y array, up to the end of
// the record or of the smallest part.
int ReadEveryPoint(const WordReader& read, float* x, float* y, int length, int channels)
{
    int offsets[6] = {};
    if (channels == 3) {
        offsets[1] = length / 3;
        offsets[2] = 2 * length / 3;
    } else {
        offsets[1] = length / 6;
        offsets[2] = 2 * length / 6;
        offsets[3] = length / 2;
        offsets[4] = length / 2 + length / 6;
        offsets[5] = length / 2 + 2 * length / 6;
    }
    const int capacity = length / channels;
    int i = 0;
    float v[7] = {};
    while (i < capacity && ReadRecordPoint(read, channels, v)) {
        x[i] = v[0];
        for (int c = 0; c < channels; ++c)
            y[offsets[c] + i] = v[c + 1];
        ++i;
    }
    LayOutColumns(x, y, i, channels, offsets);
    return i;
}

} // namespace

const std::vector<HeaderWord>& HeaderLayout()
{
    static const std::vector<HeaderWord> layout = MakeLayout();
    return layout;
}

int HeaderWordIndex(const char* field)
{
    const auto& layout = HeaderLayout();
    for (std::size_t k = 0; k < layout.size(); ++k)
        if (layout[k].field && std::strcmp(layout[k].field, field) == 0)
            return static_cast<int>(k);
    return -1;
}

int PointCountWord()
{
    return HeaderWordIndex("m_iPointCount");
}

void* HeaderFieldAddress(const HeaderWord& word, CParamBlock& block)
{
    if (!word.field)
        return nullptr;
    const ParamField* f = FindParamField(word.field);
    if (!f || word.index < 0 || word.index >= f->count)
        return nullptr;
    if (f->kind == ParamKind::Int)
        return f->Ints(block) + word.index;
    if (f->kind == ParamKind::Float)
        return f->Floats(block) + word.index;
    return nullptr;
}

void WriteHeader(const CParamBlock& block, plat::BinaryWriter& out)
{
    CParamBlock& source = const_cast<CParamBlock&>(block);
    for (const HeaderWord& word : HeaderLayout()) {
        const void* field = HeaderFieldAddress(word, source);
        switch (word.kind) {
        case HeaderWord::Mark:
            out.WriteI32(kRecordMark);
            break;
        case HeaderWord::Int:
            out.WriteI32(field ? *static_cast<const int*>(field) : 0);
            break;
        case HeaderWord::Float:
            out.WriteF32(field ? *static_cast<const float*>(field) : 0.0f);
            break;
        case HeaderWord::Reserved:
            out.WriteI32(0);
            break;
        }
    }
}

int WordsPerPoint(PointForm form)
{
    switch (form) {
    case PointForm::Pair:
    case PointForm::AveragedPair:
        return 2;
    case PointForm::Triple:
    case PointForm::AveragedTriple:
        return 3;
    case PointForm::FiveWord:
        return 5;
    case PointForm::FourWord:
        return 4;
    case PointForm::SevenWord:
        return 7;
    }
    return 2;
}

PointForm ChooseForm(CParamBlock& b)
{
    switch (b.m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::CA:
        if (b.m_iTechnique != tech::CA)
            b.m_iSegmentTo = plat::ToIntChecked(b.m_fSegments);
        if (b.m_iE2On || b.m_iE2Scan || b.m_iE2DScan)
            b.m_iSecondChannel = 1;
        return b.m_iAux || b.m_iQcmFreq || b.m_iSecondChannel ? PointForm::Triple : PointForm::Pair;
    case tech::DPV:
    case tech::NPV:
    case tech::DNPV:
        if (b.m_iE2On || b.m_iE2Scan)
            b.m_iSecondChannel = 1;
        return b.m_iSecondChannel ? PointForm::Triple : PointForm::Pair;
    case tech::DPA:
        // Both pulses' currents of every cycle, or electrode 1's difference and electrode 2's
        // current: three words a reading either way, averaged as the run averages them.
        if (b.m_iE2On || b.m_iE2Scan)
            b.m_iSecondChannel = 1;
        return PointForm::AveragedTriple;
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        if (b.m_iE2On || b.m_iE2Scan)
            b.m_iSecondChannel = 1;
        return b.m_iSecondChannel ? PointForm::SevenWord : PointForm::FourWord;
    case tech::IT:
        if (b.m_iI2On)
            b.m_iSecondChannel = 1;
        return b.m_iAux || b.m_iQcmFreq || b.m_iSecondChannel ? PointForm::AveragedTriple : PointForm::AveragedPair;
    case tech::TPA:
        // Electrode 2 "On" or "Pulse" records its current beside electrode 1's.
        if (b.m_iE2On || b.m_iE2Scan)
            b.m_iSecondChannel = 1;
        return b.m_iAux || b.m_iQcmFreq || b.m_iSecondChannel ? PointForm::AveragedTriple : PointForm::AveragedPair;
    case tech::CP:
        // "Current Control" records the current as the second channel, three words a reading as
        // the auxiliary signal does; the header says so in its i2 word, which a run of this
        // technique leaves clear otherwise.
        if (b.m_iI2On) {
            b.m_iSecondChannel = 1;
            b.m_iI2On = 0;
        }
        return b.m_iAux || b.m_iQcmFreq || b.m_iSecondChannel ? PointForm::AveragedTriple : PointForm::AveragedPair;
    case tech::PSA:
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::IPAD:
    case tech::GITT:
        return b.m_iAux || b.m_iQcmFreq ? PointForm::AveragedTriple : PointForm::AveragedPair;
    case tech::ECN:
        return b.m_iEcnMode == 2 ? PointForm::AveragedTriple : PointForm::AveragedPair;
    case tech::BE:
    case tech::PITT:
        return PointForm::AveragedTriple;
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
        return PointForm::Triple;
    case tech::DDPA:
        // Four pulses a cycle, shown as two differences side by side.
        b.m_iSecondChannel = 1;
        return PointForm::FiveWord;
    case tech::LVDT:
    case tech::ZCCC:
        // The distance and the transformer's output, or the probe's height and its current.
        return PointForm::Triple;
    case tech::PAC:
    case tech::PSC:
        // The probe current, with the substrate's beside it when the run recorded both; a scan
        // curve of impedance keeps Z' and Z''.
        if (b.m_iI2On)
            b.m_iSecondChannel = 1;
        return b.m_iSecondChannel || (b.m_iTechnique == tech::PSC && (b.m_iSecmMode == 3 || b.m_iSecmMode == 4))
            ? PointForm::Triple
            : PointForm::Pair;
    default:
        return PointForm::Pair;
    }
}

int ReadPoints(const WordReader& read, PointForm form, float* x, float* y, int length)
{
    // The halving needs room for a few points per channel.
    if (!x || !y || length < 16)
        return 0;
    switch (form) {
    case PointForm::Pair:
        return ReadDecimating(read, x, y, length, 1, false);
    case PointForm::Triple:
        return ReadDecimating(read, x, y, length, 2, false);
    case PointForm::AveragedPair:
        return ReadDecimating(read, x, y, length, 1, true);
    case PointForm::AveragedTriple:
        return ReadDecimating(read, x, y, length, 2, true);
    case PointForm::FiveWord:
        return ReadDecimating(read, x, y, length, 4, true);
    case PointForm::FourWord:
        return ReadEveryPoint(read, x, y, length, 3);
    case PointForm::SevenWord:
        return ReadEveryPoint(read, x, y, length, 6);
    }
    return 0;
}

void FinishPoints(CParamBlock& b, float* x, int n, int columns)
{
    // Triple pulse amperometry that steps its third potential records each reading's time (a
    // whole number of periods) and stores its points against that potential, which moves by
    // Incr E a period from its start towards Final E; the run leaves the increment as its
    // interval and the direction it ran as its polarity.
    if (b.m_iTechnique != tech::TPA || b.m_fIncrE == 0.0f || !x || n < 1)
        return;
    const float period = b.m_fSampleInterval;
    if (!(period > 0.0f))
        return;
    const bool rising = b.m_fStepE[2] < b.m_fFinalE;
    long long step = 0;
    float e = b.m_fStepE[2];
    for (long long k = 0; k < static_cast<long long>(n) * columns; ++k) {
        const double periods = std::round(static_cast<double>(x[k]) / period);
        const long long target = periods > 0 ? static_cast<long long>(std::min(periods, 1e12)) : 0;
        // The potential as the run computed it, one increment at a time.
        if (target < step) {
            step = 0;
            e = b.m_fStepE[2];
        }
        for (; step < target; ++step)
            e = rising ? e + b.m_fIncrE : e - b.m_fIncrE;
        x[k] = e;
    }
    b.m_fSampleInterval = b.m_fIncrE;
    b.m_fInitPN = b.m_fStepE[2] > b.m_fFinalE ? 0.0f : 1.0f;
}

int ReadImage(const WordReader& read, const CParamBlock& block, float* image1, float* image2)
{
    int columns = 0;
    int rows = 0;
    probeimage::RasterSize(block.m_fXDist, block.m_fYDist, block.m_fIncrDist, columns, rows);
    if (!image1 || !image2 || columns < 1)
        return 0;
    // Lines along the long axis, one after the other; amperometry and potentiometry measure
    // the first line twice, the second pass over the first.
    const bool xLong = block.m_iLongMove == 0;
    const int points = xLong ? columns : rows;
    const int lines = xLong ? rows : columns;
    const int values = probeimage::RecordValuesPerPixel(block.m_iSecmMode, block.m_iI2On);
    const int passes = lines + (probeimage::FirstLineRepeated(block.m_iSecmMode) ? 1 : 0);
    const int repeated = passes - lines;
    int measured = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int line = pass < repeated ? 0 : pass - repeated;
        for (int k = 0; k < points; ++k) {
            float v[2] = {};
            for (int c = 0; c < values; ++c)
                if (read(&v[c]) < 4)
                    return measured;
            const std::size_t at = xLong ? static_cast<std::size_t>(line) * probeimage::kSide + k
                                         : static_cast<std::size_t>(k) * probeimage::kSide + line;
            image1[at] = v[0];
            if (values > 1)
                image2[at] = v[1];
            measured = std::max(measured, line * points + k + 1);
        }
    }
    return measured;
}

std::string RecordPath()
{
    return plat::BasePath() + ".tmp";
}

} // namespace retrieve
