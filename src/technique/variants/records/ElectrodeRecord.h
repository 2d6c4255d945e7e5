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
    /// The period at least the width, the sampling width and the pulse margin.
    bool periodSum;
    double periodMargin = kPulseMargin;
};
void PulseTimingBy(const PulseRule& rule, float& period, float& width, float& samplingWidth);

/// The channel-count limit of a sample interval: an interval per channel below the decimal
/// least becomes n times the float of least. True when it changed.
bool IntervalPerChannel(float& interval, int n, double least);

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

/// The potential window of the first two-electrode records: CV's and CA's limits around the
/// initial potential, OCPT's in order, the others from Init and Final E.
inline void WindowAroundInitial(Window w, int technique)
{
    switch (technique) {
    case kTechCV:
    case kTechCA:
        LimitsAroundInitial(w);
        break;
    case kTechOCPT:
        SwapLimits(w);
        break;
    default:
        SweepWindow(w);
        break;
    }
}

/// The potential window of the revised eight-electrode records: CV with its final potential
/// and the room its last segment needs, CA's equal limits opened, OCPT's limits in order, the
/// pulse amperometries left, the others from Init and Final E.
template <class R>
void RevisedWindow(R& r, double finalRoom = kFinalRoom)
{
    const Window w{ r.m_fInitE, r.m_fHighE, r.m_fLowE, r.m_fFinalE, r.m_fInitialScanPolarity };
    switch (r.m_iTechnique) {
    case kTechCV:
        CyclicWindow(w, r.m_fSweepSegments, r.m_fNoOfCycles, r.m_iEnableFinalE, false, finalRoom);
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
inline constexpr int kE1On = IDC_E1_ON;
inline constexpr int kScanMode = IDC_SCAN_MODE;
inline constexpr int kIndependentCell = IDC_INDEPENDENT_CELL;
inline constexpr int kTpaOn[7] = { IDC_E2_ON,     IDC_TPA_E3_ON, IDC_TPA_E4_ON, IDC_TPA_E5_ON,
                                   IDC_TPA_E6_ON, IDC_TPA_E7_ON, IDC_TPA_E8_ON };
inline constexpr int kTpa28On[7] = { IDC_E2_ON,       IDC_TPA_E3_ON,   IDC_TPA_E4_ON,  IDC_TPA28_E5_ON,
                                     IDC_TPA28_E6_ON, IDC_TPA28_E7_ON, IDC_TPA28_E8_ON };
/// The three potentials of triple pulse amperometry where the electrode group takes the ids of
/// the second and third.
inline constexpr int kTpaGroupE[3] = { IDC_TPA_POTENTIAL1_E, IDC_TPA_GROUP_POTENTIAL2_E, IDC_TPA_GROUP_POTENTIAL3_E };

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
    static constexpr int kSweepInitE[6] = { IDC_SWEEP1_INIT_E, IDC_SWEEP2_INIT_E, IDC_SWEEP3_INIT_E,
                                            IDC_SWEEP4_INIT_E, IDC_SWEEP5_INIT_E, IDC_SWEEP6_INIT_E };
    static constexpr int kSweepFinalE[6] = { IDC_SWEEP1_FINAL_E, IDC_SWEEP2_FINAL_E, IDC_SWEEP3_FINAL_E,
                                             IDC_SWEEP4_FINAL_E, IDC_SWEEP5_FINAL_E, IDC_SWEEP6_FINAL_E };
    static constexpr int kScanRate[6] = { IDC_SWEEP1_RATE, IDC_SWEEP2_RATE, IDC_SWEEP3_RATE,
                                          IDC_SWEEP4_RATE, IDC_SWEEP5_RATE, IDC_SWEEP6_RATE };
    using series::Run;
    return Run(SERIES_FIELD(m_fSweepInitE), 0, kSweepInitE) + Run(SERIES_FIELD(m_fSweepFinalE), 0, kSweepFinalE)
        + Run(SERIES_FIELD(m_fSweepScanRate), 0, kScanRate) + Run(stepE, 0, series::kSixE)
        + Run(SERIES_FIELD(m_fStepTime), 0, series::kSixTime)
        + Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                    { SERIES_FIELD(m_fSampleInterval), IDC_SWEEP_SI },
                    { SERIES_FIELD(m_fRunTime), series::kSmplIntv },
                    { SERIES_FIELD(m_fQuietTime), IDC_QUIET_TIME } };
}

/// The variant multi-potential steps dialogs' twelve-step tables: potentials and times by id.
inline constexpr int kTwelveAE[12] = { IDC_STEP1_E,  IDC_STEP2_E,   IDC_STEP3_E,   IDC_STEP4_E,
                                       IDC_STEP5_E,  IDC_STEP6_E,   IDC_STEP7A_E,  IDC_STEP8A_E,
                                       IDC_STEP9A_E, IDC_STEP10A_E, IDC_STEP11A_E, IDC_STEP12A_E };
inline constexpr int kTwelveATime[12] = { IDC_STEP1_TIME,  IDC_STEP2_TIME,   IDC_STEP3_TIME,   IDC_STEP4_TIME,
                                          IDC_STEP5_TIME,  IDC_STEP6_TIME,   IDC_STEP7A_TIME,  IDC_STEP8A_TIME,
                                          IDC_STEP9A_TIME, IDC_STEP10A_TIME, IDC_STEP11A_TIME, IDC_STEP12A_TIME };
inline constexpr int kTwelveBE[12] = { IDC_STEP1_E,  IDC_STEP2_E,   IDC_STEP3_E,   IDC_STEP4_E,
                                       IDC_STEP5_E,  IDC_STEP6_E,   IDC_STEP7B_E,  IDC_STEP8B_E,
                                       IDC_STEP9B_E, IDC_STEP10B_E, IDC_STEP11B_E, IDC_STEP12B_E };
inline constexpr int kTwelveBTime[12] = { IDC_STEP1_TIME,  IDC_STEP2_TIME,   IDC_STEP3_TIME,   IDC_STEP4_TIME,
                                          IDC_STEP5_TIME,  IDC_STEP6_TIME,   IDC_STEP7B_TIME,  IDC_STEP8B_TIME,
                                          IDC_STEP9B_TIME, IDC_STEP10B_TIME, IDC_STEP11B_TIME, IDC_STEP12B_TIME };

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
inline constexpr int kTotalPointsId = IDC_SERIES_TOTAL_POINTS;
inline constexpr int kPointsPerSineId = IDC_SERIES_POINTS_PER_SINE;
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
