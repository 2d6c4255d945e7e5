// What the records with several electrodes or channels share: their notices by code, the edit
// cycle over several sensitivity pairs, the electrode block and the technique members of the
// eight-electrode and two-electrode dialogs by control id, and the normalising rules that only
// they have. Included by the records' sources only.
#pragma once

#include "technique/variants/VariantClass.h"
#include "technique/variants/records/RecordShape.h"
#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesRecord.h"
#include "technique/variants/records/rules.h"

#include <cmath>
#include <iterator>
#include <span>

namespace records {

/// A notice code and its text.
struct NoticeText
{
    int code;
    const char* text;
};

/// Beep, then the text of the code in the "Warning" box; a code without a text shows an empty box.
void ShowNotice(std::span<const NoticeText> texts, int code);

/// Each pair's value from its index on the scale, in channel order; an index off the scale leaves
/// its value and the next pair is still done.
void MapSensitivities(Scale scale, std::span<const int> index, std::span<float> value);

/// The edit cycle of a record with several sensitivity pairs: the dialog of its technique (the
/// second-electrode one when second), then every pair's value from its index, then
/// ValidateAndAdjust. 0 after Cancel or when this build lacks the dialog, else 1.
template <class R>
int EditPairs(R& r, std::span<const DialogRow<R>> rows, bool second, Scale scale)
{
    if (const DialogRow<R>* row = FindRow(rows, r.m_iTechnique)) {
        if (RunRow(r, *row, second) <= 0)
            return 0;
    }
    MapSensitivities(scale, r.m_iSensIndex, std::span(r.m_fSensitivity).first(std::size(r.m_iSensIndex)));
    r.ValidateAndAdjust();
    return 1;
}

/// Snaps pair k (from 0) by the rule of the scale.
template <class R>
void SnapPair(R& r, int k, Scale scale, Snap snap)
{
    SnapValue(scale, snap, Charge::None, -1, r.m_iSensIndex[k], r.m_fSensitivity[k]);
}

namespace rules {

/// Channels in use: 1 for E1 On, 1 for each further electrode that is on or follows the scan
/// (follow lists the electrodes that have a follow box, from electrode 2). With none, E1 On is
/// switched on and the notice shown: 1.
int ChannelCount(int& e1On, std::span<const int> on, std::span<const int> follow, int noneCode, const Warn& warn);

/// Triple pulse amperometry: the increment's magnitude down to the millivolt, positive only when
/// it was positive.
void TpaIncrement(float& incrE);

/// The pulse timings of differential and normal pulse voltammetry as the series differ in them.
struct PulseRule
{
    /// A period shorter than twice the width becomes twice the width (else the width half the
    /// period).
    bool stretchPeriod;
    /// When above 0, a sampling width closer than this to the pulse width keeps this far below.
    double margin;
    /// The period at least the width, the sampling width and 2.5 ms.
    bool periodSum;
};
void PulseTimingBy(const PulseRule& rule, float& period, float& width, float& samplingWidth);

/// The channel-count limit of a sample interval: below least × n the interval becomes that.
/// True when it changed.
bool IntervalPerChannel(float& interval, int n, float least);

/// The time and step grids of the records with several electrodes: the sweep interval to the
/// millivolt, CA and CC's pulse width ladder, the pulse voltammetries' increment and (to
/// pulseGrid) width and period, triple pulse's increment by its magnitude.
template <class R>
void ElectrodeGrids(R& r, float pulseGrid)
{
    switch (r.m_iTechnique) {
    case kTechCV:
    case kTechLSV:
        r.m_fSampleInterval = Quantise(r.m_fSampleInterval, 0.001f, 0.49f);
        break;
    case kTechCA:
    case kTechCC:
        PulseWidthLadder(r.m_fPulseWidth);
        break;
    case kTechDPV:
    case kTechNPV:
    case kTechSWV:
        r.m_fIncrE = Quantise(r.m_fIncrE, 0.001f, 0.1f);
        r.m_fPulseWidth = Quantise(r.m_fPulseWidth, pulseGrid, 0.1f);
        r.m_fPulsePeriod = Quantise(r.m_fPulsePeriod, pulseGrid, 0.1f);
        break;
    case kTechTPA:
        TpaIncrement(r.m_fIncrE);
        break;
    default:
        break;
    }
}

/// The potential window of the revised eight-electrode records: CV with its final potential,
/// CA's equal limits opened, OCPT's limits in order, the pulse amperometries left, the others
/// from Init and Final E.
template <class R>
void RevisedWindow(R& r)
{
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitialScanPolarity };
    switch (r.m_iTechnique) {
    case kTechCV:
        CyclicWindow(w, r.m_fSweepSegments, r.m_fNoOfCycles, r.m_iEnableFinalE);
        break;
    case kTechCA:
        StepWindow(w);
        break;
    case kTechOCPT:
        SwapLimits(w);
        break;
    case kTechDPA:
    case kTechTPA:
        break;
    default:
        SweepWindow(w);
        break;
    }
}

/// Square wave over n simultaneous channels: at most 25 kHz in all.
template <class R>
void SquareWaveBudget(R& r, int n, const Warn& warn)
{
    if (n * static_cast<double>(r.m_fFrequency) > 25000) {
        warn(3);
        r.m_fFrequency = static_cast<float>(25000.0 / n);
    }
}

/// The frequency caps after the grids: second harmonic at most 5 kHz, FT A.C. voltammetry at
/// most 276 Hz over the n channels.
template <class R>
void FrequencyCaps(R& r, int n, const Warn& warn)
{
    if (r.m_iTechnique == kTechSHACV && r.m_fFrequency > 5000.001) {
        r.m_fFrequency = 5000;
        warn(11);
    }
    if (r.m_iTechnique == kTechFTACV && n * static_cast<double>(r.m_fFrequency) > 276) {
        r.m_fFrequency = static_cast<float>(std::trunc(276.0 / n));
        warn(13);
    }
}

} // namespace rules

namespace electrodes {

using namespace techdlg;
using series::Bindings;
using series::Element;
using series::operator+;

/// The controls of the electrode group (most templates) and of the triple-pulse templates.
inline const variants::ElectrodeIds& Ids()
{
    return variants::kElectrodeIds;
}
inline constexpr int kE1On = 1012;
inline constexpr int kScanMode = 201;
inline constexpr int kIndependentCell = 1449;
inline constexpr int kTpaOn[7] = { 521, 540, 541, 530, 527, 528, 542 };
inline constexpr int kTpa28On[7] = { 521, 540, 541, 527, 528, 529, 530 };
/// The three potentials of triple pulse amperometry where the electrode group takes 522 and 535.
inline constexpr int kTpaGroupE[3] = { 531, 537, 539 };

/// The electrode block of the eight-electrode dialogs: E1 On, the first Sensitivity, and for
/// electrodes 2 to 1 + count their On, follow box (the first follows of them), Sensitivity and
/// Potential (sensitivities is how many have one; the potentials from element first of
/// m_fStepE or potentials).
struct Block
{
    FieldRef e1On;
    FieldRef on;
    FieldRef follow;
    FieldRef sens;
    FieldRef potential;
    int count = 7;
    int follows = 7;
    int sensitivities = 7;
    std::span<const int> onIds = variants::kElectrodeIds.on;
};

inline Bindings ElectrodeBlock(const Block& b)
{
    const variants::ElectrodeIds& e = Ids();
    Bindings out = { { b.e1On, kE1On }, { b.sens, IDC_SENSITIVITY } };
    for (int k = 0; k < b.count; ++k) {
        out.push_back({ Element(b.on, k), b.onIds[static_cast<std::size_t>(k)] });
        if (k < b.follows)
            out.push_back({ Element(b.follow, k), e.scan[k] });
        if (k < b.sensitivities) {
            out.push_back({ Element(b.sens, k + 1), e.sensitivity[k] });
            out.push_back({ Element(b.potential, k), e.potential[k] });
        }
    }
    return out;
}

/// The block of the records that keep the eight electrodes as m_iE1On, m_iElectrodeOn,
/// m_iElectrodeScan, m_iSensIndex and their potentials in m_fStepE from element first.
template <class R>
Bindings EightBlock(int first, int follows = 7, std::span<const int> onIds = variants::kElectrodeIds.on)
{
    return ElectrodeBlock({ SERIES_FIELD(m_iE1On),
                            SERIES_FIELD(m_iElectrodeOn),
                            SERIES_FIELD(m_iElectrodeScan),
                            SERIES_FIELD(m_iSensIndex),
                            Element(SERIES_FIELD(m_fStepE), first),
                            7,
                            follows,
                            7,
                            onIds });
}

/// The bindings without the first Sensitivity, where the electrode block brings it.
inline Bindings WithoutSensitivity(Bindings b)
{
    std::erase_if(b, [](const Binding& x) { return x.key == IDC_SENSITIVITY; });
    return b;
}

/// Cyclic voltammetry without the sensitivity: window, scan, segments, interval, polarity.
template <class R>
Bindings CvMembers()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
             { SERIES_FIELD(m_fLowE), IDC_LOW_E },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { SERIES_FIELD(m_fSweepSegments), series::kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate } };
}

/// Linear sweep without the sensitivity.
template <class R>
Bindings LsvMembers()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// Amperometric i-t without the sensitivity: the run time under any of its labels, the scales.
template <class R>
Bindings ItMembers()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
             { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } };
}

/// The members of the variant sweep-step functions dialogs: the six sweeps and steps, Init E,
/// the two intervals and the quiet time.
template <class R>
Bindings VariantSsf(FieldRef stepE)
{
    static constexpr int kSweepInitE[6] = { 1070, 1073, 1078, 1082, 1086, 1090 };
    static constexpr int kSweepFinalE[6] = { 1071, 1074, 1079, 1083, 1087, 1091 };
    static constexpr int kScanRate[6] = { 351, 352, 353, 354, 355, 356 };
    using series::Run;
    return Run(SERIES_FIELD(m_fSweepInitE), 0, kSweepInitE) + Run(SERIES_FIELD(m_fSweepFinalE), 0, kSweepFinalE)
        + Run(SERIES_FIELD(m_fSweepScanRate), 0, kScanRate) + Run(stepE, 0, series::kSixE)
        + Run(SERIES_FIELD(m_fStepTime), 0, series::kSixTime)
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { SERIES_FIELD(m_fSampleInterval), 1094 },
                    { SERIES_FIELD(m_fRunTime), series::kSmplIntv },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// The variant multi-potential steps dialogs' twelve-step tables: potentials and times by id.
inline constexpr int kTwelveAE[12] = { 1076, 1077, 1080, 1084, 1088, 1092, 1078, 1079, 1083, 1087, 1091, 1096 };
inline constexpr int kTwelveATime[12] = { 1072, 1075, 1081, 1085, 1089, 1093, 1073, 1082, 1086, 1090, 1094, 1097 };
inline constexpr int kTwelveBE[12] = { 1076, 1077, 1080, 1084, 1088, 1092, 1094, 1097, 1099, 1101, 1103, 1105 };
inline constexpr int kTwelveBTime[12] = { 1072, 1075, 1081, 1085, 1089, 1093, 1096, 1098, 1100, 1102, 1104, 1106 };

/// The differential pulse amperometry members: Initial E, the cleaning and pulse potentials and
/// times, the running and quiet times, the scales.
template <class R>
Bindings Dpa(FieldRef cleaningE, FieldRef pulseE1, FieldRef pulseE2)
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { cleaningE, IDC_STEP_E1 },
             { pulseE1, IDC_STEP_E2 },
             { pulseE2, IDC_STEP_E3 },
             { Element(SERIES_FIELD(m_fStepTime), 0), IDC_STEP_T1 },
             { Element(SERIES_FIELD(m_fStepTime), 1), IDC_STEP_T2 },
             { Element(SERIES_FIELD(m_fStepTime), 2), IDC_STEP_T3 },
             { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } };
}

/// Triple pulse amperometry: the three potentials (ids given) and durations, the increment, the
/// window, the quiet time and the scales.
template <class R>
Bindings Tpa(FieldRef e1, FieldRef e2, FieldRef e3, std::span<const int> ids)
{
    return { { e1, ids[0] },
             { e2, ids[1] },
             { e3, ids[2] },
             { Element(SERIES_FIELD(m_fStepTime), 0), series::kTpaTime[0] },
             { Element(SERIES_FIELD(m_fStepTime), 1), series::kTpaTime[1] },
             { Element(SERIES_FIELD(m_fStepTime), 2), series::kTpaTime[2] },
             { SERIES_FIELD(m_fIncrE), IDC_INCR_E },
             { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME },
             { SERIES_FIELD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales } };
}

/// Fourier-transform A.C. voltammetry: the two lists carried as values, exact values selecting
/// their entry and an entry setting its value; no entry leaves the value.
inline constexpr int kTotalPointsId = 1629;
inline constexpr int kPointsPerSineId = 1630;
void ListByValueIn(float value, std::span<const int> values, int id, DialogPort& d);
void ListByValueBack(float& value, std::span<const int> values, int id, DialogPort& d);
inline constexpr int kTotalPoints[4] = { 8192, 16384, 32768, 65536 };
inline constexpr int kPointsPerSine[7] = { 4, 8, 16, 32, 64, 128, 256 };

template <class R>
void FtacvListsIn(R& r, bool, DialogPort& d)
{
    ListByValueIn(r.m_fTotalDataPoints, kTotalPoints, kTotalPointsId, d);
    ListByValueIn(r.m_fRunTime, kPointsPerSine, kPointsPerSineId, d);
}

template <class R>
void FtacvListsBack(R& r, bool, DialogPort& d)
{
    ListByValueBack(r.m_fTotalDataPoints, kTotalPoints, kTotalPointsId, d);
    ListByValueBack(r.m_fRunTime, kPointsPerSine, kPointsPerSineId, d);
}

template <class R>
Bindings Ftacv()
{
    return { { SERIES_FIELD(m_fInitE), IDC_INIT_E },
             { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
             { SERIES_FIELD(m_fFrequency), IDC_FREQUENCY },
             { SERIES_FIELD(m_fAmplitude), IDC_AMPLITUDE },
             { SERIES_FIELD(m_fNoOfCycles), series::kCycles128, Conv::Truncate },
             { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// The A.C. voltammetry dialog of both harmonics titles itself for the second with technique 10.
template <class R>
void HarmonicIn(R& r, bool, DialogPort& d)
{
    d.Set(variants::kSlotSecondHarmonic, r.m_iTechnique == 10 ? 1 : 0);
}

} // namespace electrodes

} // namespace records

/// Defines C::name to snap pair k of the record on its scale by its rule.
#define EC_SNAP_PAIR(C, name, k, scale, snap)                                    \
    void C::name()                                                               \
    {                                                                            \
        records::SnapPair(*this, k, records::Scale::scale, records::Snap::snap); \
    }
