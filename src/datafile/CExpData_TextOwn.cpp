// Text import of the system's own text format: the date and technique lines, the header
// section, the parameter section with its labels at fixed columns, the data section and the
// header words derived from the data.
#include "datafile/CExpData.h"
#include "datafile/TextFormat.h"
#include "datafile/TextImportSteps.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using textformat::Contains;
using textformat::IntAt;
using textformat::ValueAt;

namespace {

// The sweep-step techniques whose "Segment =" lines choose the entry of the step tables.
bool HasSegmentIndex(int technique)
{
    return technique == tech::SSF || technique == tech::STEP || technique == tech::SSTEP;
}

// Stores value at table[index] when the index lies inside the table; an index from the file
// never reaches past it.
void StoreAt(float* table, int count, int index, float value)
{
    if (index >= 0 && index < count)
        table[index] = value;
}

template <typename T, std::size_t N>
void StoreAt(T (&table)[N], int index, float value)
{
    StoreAt(table, static_cast<int>(N), index, value);
}

// Sweep-step functions: where segment k starts (Init E, or 0 s for a step), its interval signed
// by its direction and the points its extent holds. Segment k is sweep k / 2 for even k, step
// (k - 1) / 2 for odd k; a segment with no extent (Init E = Final E, Step Time 0: none the
// parameters list) holds no point.
struct SweepStepLine
{
    double start = 0;
    double step = 0;
    double extent = 0; // points
};

SweepStepLine SweepStepLineOf(const CExpData& d, int k)
{
    SweepStepLine l;
    if (k % 2 == 0) {
        const int e = k / 2;
        const double span = static_cast<double>(d.m_fSegFinalE[e]) - d.m_fSegInitE[e];
        const double si = d.m_fSampleInterval;
        if (span != 0 && si > 0) {
            l.start = d.m_fSegInitE[e];
            l.step = span < 0 ? -si : si;
            l.extent = std::round(std::fabs(span) / si);
        }
    } else {
        const double width = d.m_fStepTime[(k - 1) / 2];
        const double si = d.m_fRunTime;
        if (width > 0 && si > 0) {
            l.step = si;
            l.extent = std::round(width / si);
        }
    }
    return l;
}

// Whether x is point j (from 0) of segment l, within half an interval: a segment read live has
// its first point one interval after its start, one the instrument sent after the run at its start.
bool OnSweepStepLine(const SweepStepLine& l, double j, bool kept, double x)
{
    return l.extent > 0 && std::fabs(x - (l.start + (j + (kept ? 0 : 1)) * l.step)) <= std::fabs(l.step) / 2;
}

// Whether x is the first point of a segment the instrument sent after the run: at the start,
// within a quarter of an interval, so that a listing of every second point of a live segment,
// half an interval from the start, is not taken for one.
bool AtSweepStepStart(const SweepStepLine& l, double x)
{
    return l.extent > 0 && std::fabs(x - l.start) <= std::fabs(l.step) / 4;
}

// Sweep-step functions: the ends of the segments (m_iSegEnd) found from the points' x, for a
// listing without segment headings among its points. A segment's points lie one interval after
// another, as many as its extent holds, from its start when the instrument sent them after the
// run, else from an interval on. A point off that line, or beyond the extent, is the first of the
// next segment that begins with it; a point that begins none stays with the segment before it.
void SweepStepEndsFromX(CExpData& d, int n)
{
    const auto line = [&d](int k) { return SweepStepLineOf(d, k); };
    int segment = 0;
    bool kept = false; // the segment's first point lies at its start
    double j = 0;      // points of the segment so far
    for (int i = 0; i < n; ++i) {
        const double x = d.m_pX[i];
        if (i > 0 && j < line(segment).extent && OnSweepStepLine(line(segment), j, kept, x)) {
            ++j;
            continue;
        }
        int next = -1;
        for (int k = i > 0 ? segment + 1 : 0; k < 12 && next < 0; ++k) {
            if (OnSweepStepLine(line(k), 0, false, x) || AtSweepStepStart(line(k), x)) {
                next = k;
                kept = !OnSweepStepLine(line(k), 0, false, x);
            }
        }
        if (next < 0) {
            ++j;
            continue;
        }
        for (int k = segment; k < next; ++k)
            d.m_iSegEnd[k] = i;
        segment = next;
        j = 1;
    }
    for (int k = segment; k < 12; ++k)
        d.m_iSegEnd[k] = n;
}

// Sweep-step functions: the segments whose first point lies at their start, which the instrument
// sent after the run (m_iSegKept), so that a data file of these points rebuilds their x there.
void SweepStepKeptFromX(CExpData& d, int n)
{
    d.m_iSegKept = CExpData::kSegKeptRecorded;
    int first = 0;
    for (int k = 0; k < 12; ++k) {
        const int end = std::min(d.m_iSegEnd[k], n);
        if (first < end && AtSweepStepStart(SweepStepLineOf(d, k), d.m_pX[first]))
            d.m_iSegKept |= 1 << k;
        first = std::max(first, end);
    }
}

// One label of the parameter section: where its value starts (-1: the label carries no value)
// and what it sets. s is the present sweep-step segment index.
struct ParamRule
{
    const char* label;
    int column;
    void (*apply)(CExpData& d, int& s, float v, std::string_view line);
};

// clang-format off
#define RULE(label, column, ...) \
    { label, column, [](CExpData& d, [[maybe_unused]] int& s, [[maybe_unused]] float v, [[maybe_unused]] std::string_view line) { __VA_ARGS__; } }
// clang-format on

const ParamRule kParamRules[] = {
    // Surface interrogation lists the substrate's phase, then the probe's, each a sweep or a
    // step: s is the phase (0 substrate, 1 probe) of the lines that follow. Its listing alone
    // writes the three labels after the headings; in another technique's text they set the
    // fields of their names (there s is a sweep-step segment, no phase).
    RULE("Substrate Sweep:", -1, s = 0; d.m_iScanDirection = 0),
    RULE("Substrate Step:", -1, s = 0; d.m_iScanDirection = 1),
    RULE("Probe Sweep:", -1, s = 1; d.m_iDataChannel = 0),
    RULE("Probe Step:", -1, s = 1; d.m_iDataChannel = 1),
    RULE("Smpl Interval = ", 16, const bool si = d.m_iTechnique == tech::SISECM;
         if (si && s == 0 && d.m_iScanDirection == 1) d.m_fStepTime[0] = v;
         else if (si && s == 1 && d.m_iDataChannel == 1) d.m_fStepTime[1] = v;
         else if (si && s == 1) d.m_fSampleWidth = v;
         else d.m_fSampleInterval2 = v),
    RULE("Pulse Width (s) = ", 18, if (d.m_iTechnique == tech::SISECM && s == 1) d.m_fPulseWidth2 = v;
         else d.m_fPulseWidth = v),
    RULE("Quiet Time (s) = ", 17, if (d.m_iTechnique == tech::SISECM && s == 1) d.m_fRunTime = v;
         else d.m_fQuietTime = v),
    // Fourier-transform a.c. voltammetry: the samples of the run, which with the potentials set
    // their spacing, and the samples of each sine.
    RULE("Total Data Points = ", 20, d.m_fTotalPoints = v),
    RULE("Data Points per Sine = ", 23, d.m_fRunTime = v),
    // Lines of the data listing that name no quantity of the table below, or whose label holds
    // one of its labels: each is taken here, so that it does not end the section.
    RULE("Anodic Pulse Time (s) = ", 24, d.m_fStepTime[0] = v),
    RULE("Cathodic Pulse Time (s) = ", 26, d.m_fStepTime[1] = v),
    RULE("AnodicRest Time (s) = ", 22, d.m_fStepTime[2] = v),
    RULE("Cathodic Rest Time (s) = ", 25, d.m_fStepTime[3] = v),
    RULE("Pulse Time (s) = ", 17, d.m_fStepTime[0] = v),
    RULE("Rest Time (s) = ", 16, d.m_fStepTime[1] = v),
    RULE("Initial Current (A) = ", 22, d.m_fCathodicCurrent = v),
    RULE("Final Current (A) = ", 20, d.m_fAnodicCurrent = v),
    RULE("E Incr (V) = ", 13, d.m_fIncrE = v),
    RULE("Open Circuit E (V) = ", 21, d.m_fCenterE = v),
    RULE("Phase (deg) = ", 14, d.m_fPhase = v),
    RULE("Te On (s) = ", 12, d.m_fStepTime[0] = v),
    RULE("Te Off (s) = ", 13, d.m_fStepTime[1] = v),
    RULE("T Sonic (s) = ", 14, d.m_fStepTime[2] = v),
    RULE("Imp FT", -1, d.m_iImpMode = 0),
    RULE("Imp SF", -1, d.m_iImpMode = 1),
    RULE("Imp GS", -1, d.m_iImpMode = 2),
    RULE("Auto Sens", -1, d.m_iAutoSens = 1),
    RULE("Deposition Charge (C) = ", -1, (void)d),
    RULE("i1 (A) = ", 9, d.m_fStepE[0] = v),
    RULE("i2 (A) = ", 9, d.m_fStepE[1] = v),
    RULE("i3 (A) = ", 9, d.m_fStepE[2] = v),
    RULE("i4 (A) = ", 9, d.m_fStepE[3] = v),
    RULE("i5 (A) = ", 9, d.m_fStepE[4] = v),
    RULE("i6 (A) = ", 9, d.m_fStepE[5] = v),
    RULE("E7 (V) = ", 9, d.m_fSegInitE[0] = v),
    RULE("E8 (V) = ", 9, d.m_fSegInitE[1] = v),
    RULE("E9 (V) = ", 9, d.m_fSegInitE[2] = v),
    RULE("E10 (V) = ", 10, d.m_fSegInitE[3] = v),
    RULE("E11 (V) = ", 10, d.m_fSegInitE[4] = v),
    RULE("E12 (V) = ", 10, d.m_fSegInitE[5] = v),
    RULE("T7 (s) = ", 9, d.m_fSegFinalE[0] = v),
    RULE("T8 (s) = ", 9, d.m_fSegFinalE[1] = v),
    RULE("T9 (s) = ", 9, d.m_fSegFinalE[2] = v),
    RULE("T10 (s) = ", 10, d.m_fSegFinalE[3] = v),
    RULE("T11 (s) = ", 10, d.m_fSegFinalE[4] = v),
    RULE("T12 (s) = ", 10, d.m_fSegFinalE[5] = v),
    RULE("Current Interrupt iR Comp Applied", -1, (void)d),
    RULE("Comp R (ohm) = ", 15, d.m_fParam56 = v),
    RULE("UC R (ohm) = ", 13, d.m_fParam58 = v),
    RULE("Segment =", 10, if (HasSegmentIndex(d.m_iTechnique)) s = IntAt(line, 10, 2) - 1;
         else if (d.m_iTechnique == tech::SISECM && s == 1) d.m_fImpCycles[7] = v;
         else d.m_fSegments = v),
    RULE("Init E", 13, if (d.m_iTechnique == tech::SSF) StoreAt(d.m_fSegInitE, s / 2, v);
         else if (d.m_iTechnique == tech::SISECM) StoreAt(d.m_fSegInitE, s, v);
         else d.m_fInitE = v),
    RULE("Final E", 14, if (d.m_iTechnique == tech::SSF) StoreAt(d.m_fSegFinalE, s / 2, v);
         else if (d.m_iTechnique == tech::SISECM) StoreAt(d.m_fSegFinalE, s, v);
         else d.m_fFinalE = v),
    RULE("Scan Rate", 18, if (d.m_iTechnique == tech::SSF) StoreAt(d.m_fSegScanRate, s / 2, v);
         else if (d.m_iTechnique == tech::SISECM) StoreAt(d.m_fSegScanRate, s, v);
         else d.m_fScanRate = v),
    RULE("High E (V)", 13, d.m_fHighE = v),
    RULE("High E Limit", 19, d.m_fHighE = v),
    RULE("Low E (V)", 12, d.m_fLowE = v),
    RULE("Low E Limit", 18, d.m_fLowE = v),
    RULE("2nd E", 12, d.m_fStepE[1] = v; d.m_iSecondChannel = 1),
    RULE("Probe E On", 14, d.m_fProbeEOn = v),
    RULE("Probe E", 14, d.m_fProbeE = v),
    RULE("Subt. E On", 14, d.m_fSubstrateE2 = v),
    RULE("Subt. E", 14, d.m_fSubstrateE = v),
    RULE("Center E", 15, d.m_fCenterE = v),
    RULE("Precond E1", 17, d.m_fPrecondE[0] = v),
    RULE("Precond E2", 17, d.m_fPrecondE[1] = v),
    RULE("Precond E3", 17, d.m_fPrecondE[2] = v),
    RULE("Clean E1", 15, d.m_fStepE[0] = v),
    RULE("Clean E2", 15, d.m_fStepE[3] = v),
    RULE("Clean T1", 15, d.m_fStepTime[0] = v),
    RULE("Clean T2", 15, d.m_fStepTime[3] = v),
    RULE("Clean E", 14, d.m_fStepE[0] = v),
    RULE("Clean T", 16, d.m_fStepTime[0] = v),
    RULE("Pulse E1", 15, d.m_fStepE[1] = v),
    RULE("Pulse E2", 15, d.m_fStepE[2] = v),
    // The second pair of double differential pulse amperometry follows its own cleaning step.
    RULE("Pulse E3", 15, d.m_fStepE[4] = v),
    RULE("Pulse E4", 15, d.m_fStepE[5] = v),
    RULE("Pulse T1", 15, d.m_fStepTime[1] = v),
    RULE("Pulse T2", 15, d.m_fStepTime[2] = v),
    RULE("Pulse T3", 15, d.m_fStepTime[4] = v),
    RULE("Pulse T4", 15, d.m_fStepTime[5] = v),
    RULE("E1 (V)", 9, d.m_fStepE[0] = v),
    RULE("E2 (V)", 9, d.m_fStepE[1] = v),
    RULE("E3 (V)", 9, d.m_fStepE[2] = v),
    RULE("t1 (s)", 9, d.m_fStepTime[0] = v),
    RULE("t2 (s)", 9, d.m_fStepTime[1] = v),
    RULE("t3 (s)", 9, d.m_fStepTime[2] = v),
    RULE("Init P/N = N", -1, d.m_fInitPN = 0.0f),
    RULE("Init P/N = P", -1, d.m_fInitPN = 1.0f),
    RULE("Incr E", 13, d.m_fIncrE = v),
    RULE("Step E", 13, StoreAt(d.m_fStepE, s / 2, v)),
    RULE("Step Time", 16, StoreAt(d.m_fStepTime, s / 2, v)),
    RULE("Sweep Smpl Int", 21, d.m_fSampleInterval = v),
    RULE("Step Smpl Int", 20, d.m_fRunTime = v),
    RULE("E4 (V)", 9, d.m_fStepE[3] = v),
    RULE("E5 (V)", 9, d.m_fStepE[4] = v),
    RULE("E6 (V)", 9, d.m_fStepE[5] = v),
    RULE("T1 (s)", 9, d.m_fStepTime[0] = v),
    RULE("T2 (s)", 9, d.m_fStepTime[1] = v),
    RULE("T3 (s)", 9, d.m_fStepTime[2] = v),
    RULE("T4 (s)", 9, d.m_fStepTime[3] = v),
    RULE("T5 (s)", 9, d.m_fStepTime[4] = v),
    RULE("T6 (s)", 9, d.m_fStepTime[5] = v),
    RULE("Smpl Width 1 (s)", 19, d.m_fSegScanRate[0] = v),
    RULE("Smpl Width 2 (s)", 19, d.m_fSegScanRate[1] = v),
    RULE("Smpl Width 3 (s)", 19, d.m_fSegScanRate[2] = v),
    RULE("Smpl Width 4 (s)", 19, d.m_fSegScanRate[3] = v),
    RULE("Smpl Width 5 (s)", 19, d.m_fSegScanRate[4] = v),
    RULE("Smpl Width 6 (s)", 19, d.m_fSegScanRate[5] = v),
    RULE("Cycle =", 8, d.m_fSegments = v),
    RULE("Step =", 7, d.m_fSegments = v),
    RULE("Sample Interval", 22, d.m_fSampleInterval = v),
    RULE("Data Storage", 28, d.m_fSampleInterval = v),
    RULE("RDE Rate", 17, d.m_fRdeRate = v),
    RULE("Precond T1", 17, d.m_fPrecondT[0] = v),
    RULE("Precond T2", 17, d.m_fPrecondT[1] = v),
    RULE("Precond T3", 17, d.m_fPrecondT[2] = v),
    RULE("Hold Time at Ef", 24, d.m_fHoldTime = v),
    RULE("Quiet Time", 19, d.m_fQuietTime = v),
    RULE("Sample Width", 21, d.m_fSampleWidth = v),
    RULE("1st Pulse Width", 24, d.m_fPulseWidth = v),
    RULE("2nd Pulse Width", 24, d.m_fPulseWidth2 = v),
    RULE("Pulse Width", 20, d.m_fPulseWidth = v),
    RULE("Pulse Period", 21, d.m_fPulsePeriod = v),
    RULE("Modul Amplitude", 24, d.m_fAmplitude = v),
    RULE("Amplitude", 16, d.m_fAmplitude = v),
    RULE("Modul Frequency", 23, d.m_fFrequency = v),
    RULE("High Frequency", 22, d.m_fHighFreq = v),
    RULE("Low Frequency", 21, d.m_fLowFreq = v),
    RULE("Frequency", 17, d.m_fFrequency = v),
    RULE("Run Time", 17, d.m_fRunTime = v),
    RULE("Step Period", 20, d.m_fPulsePeriod = v),
    RULE("Sample Period", 22, d.m_fPulsePeriod = v),
    RULE("End Current Ratio", 24, d.m_fEndCurrentRatio = v),
    RULE("End Current Level", 24, d.m_fEndCurrentLevel = v),
    RULE("Preelectrolysis E", 24, d.m_fPreElectrolysisE = v),
    RULE("Preelectrolysis Time", 27, d.m_fHoldTime = v),
    RULE("Cathodic Current", 23, d.m_fCathodicCurrent = v),
    RULE("Anodic Current", 21, d.m_fAnodicCurrent = v),
    RULE("Current (A)", 14, d.m_fCathodicCurrent = v),
    RULE("High E Hold Time (s) = ", 23, d.m_fStepTime[2] = v; d.m_fHighEHoldTime = v),
    RULE("Low E Hold Time (s) = ", 22, d.m_fStepTime[3] = v; d.m_fLowEHoldTime = v),
    RULE("Cathodic Time (s) = ", 20, d.m_fStepTime[0] = v),
    RULE("Anodic Time (s) = ", 18, d.m_fStepTime[1] = v),
    RULE("Current Switching Polarity = Potential", -1, d.m_iPriority = 0),
    RULE("Current Switching Polarity = Time", -1, d.m_iPriority = 1),
    RULE("Deposition E", 19, d.m_fDepositionE = v),
    RULE("Deposition Time", 24, d.m_fDepositionTime = v),
    RULE("Meas Time", 18, d.m_fMeasTime = v),
    RULE("Cycles (1-10Hz)", 18, d.m_fImpCycles[6] = v),
    RULE("Cycles (.1-1Hz)", 18, d.m_fImpCycles[7] = v),
    RULE("Cycles (.01-.1Hz)", 20, d.m_fImpCycles[8] = v),
    RULE("Cycles (.001-.01Hz)", 22, d.m_fImpCycles[9] = v),
    RULE("Cycles (.0001-.001Hz)", 24, d.m_fImpCycles[10] = v),
    RULE("Cycles (.00001-.0001Hz)", 26, d.m_fImpCycles[11] = v),
    RULE("Sensitivity", 20, if (d.m_iTechnique == tech::SISECM && s == 1) d.m_fSensitivity2 = v; else d.m_fSensitivity = v),
    RULE("Sens 2", 15, d.m_fSensitivity2 = v; d.m_iSecondChannel = 1),
    RULE("QCM Init Freq", 21, d.m_fQcmParam = d.m_fQcmF0 - v),
    RULE("Max Incr", 16, d.m_fMaxIncr = v),
    RULE("X Distance", 18, d.m_fXDist = v),
    RULE("Y Distance", 18, d.m_fYDist = v),
    RULE("Incr. Dist", 19, d.m_fIncrDist = v),
    RULE("Incr. Time", 17, d.m_fIncrTime = v),
    RULE("Scan Direction = X", -1, d.m_iScanDirection = 0),
    RULE("Scan Direction = Y", -1, d.m_iScanDirection = 1),
    RULE("Scan Direction = Z", -1, d.m_iScanDirection = 2),
    RULE("Withdraw Dist", 21, d.m_fWithdrawDist = v),
    RULE("Long Move = X", -1, d.m_iLongMove = 0),
    RULE("Long Move = Y", -1, d.m_iLongMove = 1),
};

#undef RULE

// Where the value of a parameter line starts: at the label's column, or where the line begins
// with the label, after the first " = " that follows the label, as the listing writes its lines
// also where their units are longer than the column allows for ("Precond T1 (sec) = ", "Probe E
// On (V) = ") and as a line gives it with a shorter spelling of the unit ("Run Time (s) = ").
std::size_t ValueColumn(std::string_view line, const ParamRule& rule)
{
    const std::string_view label = rule.label;
    const auto column = static_cast<std::size_t>(rule.column);
    if (column >= 3 && line.substr(0, label.size()) == label) {
        const std::size_t equals = line.find(" = ", label.size() < 3 ? 0 : label.size() - 3);
        if (equals != std::string_view::npos)
            return equals + 3;
    }
    return column;
}

// The units the listing gives its parameters in, and those the parameter lines of the system's
// texts give beside them.
bool IsParamUnit(std::string_view unit)
{
    static constexpr std::string_view kUnits[] = {
        "V", "s", "sec", "V/s", "A/s", "A/V", "C/V", "Hz", "A", "C", "%", "um", "rpm", "deg", "ohm", "Ohm", "F",
    };
    return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits);
}

// The units the listing writes beside the labels of the parameter table that do not hold their
// unit, separated by blanks: "Scan Rate (V/s) = " and "Scan Rate (A/s) = ".
struct LabelUnits
{
    std::string_view label;
    std::string_view units;
};
constexpr LabelUnits kLabelUnits[] = {
    { "Init E", "V" },
    { "Final E", "V" },
    { "Scan Rate", "V/s A/s" },
    { "High E Limit", "V" },
    { "Low E Limit", "V" },
    { "2nd E", "V" },
    { "Probe E On", "V" },
    { "Probe E", "V" },
    { "Subt. E On", "V" },
    { "Subt. E", "V" },
    { "Center E", "V" },
    { "Precond E1", "V" },
    { "Precond E2", "V" },
    { "Precond E3", "V" },
    { "Clean E1", "V" },
    { "Clean E2", "V" },
    { "Clean T1", "s" },
    { "Clean T2", "s" },
    { "Clean E", "V" },
    { "Clean T", "sec" },
    { "Pulse E1", "V" },
    { "Pulse E2", "V" },
    { "Pulse E3", "V" },
    { "Pulse E4", "V" },
    { "Pulse T1", "s" },
    { "Pulse T2", "s" },
    { "Pulse T3", "s" },
    { "Pulse T4", "s" },
    { "Incr E", "V" },
    { "Step E", "V" },
    { "Step Time", "s" },
    { "Sweep Smpl Int", "V" },
    { "Step Smpl Int", "s" },
    { "Sample Interval", "V s" },
    { "Data Storage", "s" },
    { "RDE Rate", "rpm" },
    { "Precond T1", "sec" },
    { "Precond T2", "sec" },
    { "Precond T3", "sec" },
    { "Hold Time at Ef", "sec" },
    { "Quiet Time", "sec" },
    { "Sample Width", "sec" },
    { "1st Pulse Width", "sec" },
    { "2nd Pulse Width", "sec" },
    { "Pulse Width", "sec" },
    { "Pulse Period", "sec" },
    { "Modul Amplitude", "rpm" },
    { "Amplitude", "V" },
    { "Modul Frequency", "Hz" },
    { "High Frequency", "Hz" },
    { "Low Frequency", "Hz" },
    { "Frequency", "Hz" },
    { "Run Time", "sec" },
    { "Step Period", "sec" },
    { "Sample Period", "sec" },
    { "End Current Ratio", "%" },
    { "End Current Level", "A" },
    { "Preelectrolysis E", "V" },
    { "Preelectrolysis Time", "s" },
    { "Cathodic Current", "A" },
    { "Anodic Current", "A" },
    { "Deposition E", "V" },
    { "Deposition Time", "sec" },
    { "Meas Time", "sec" },
    { "Sensitivity", "A/V C/V" },
    { "Sens 2", "A/V" },
    { "QCM Init Freq", "Hz" },
    { "Max Incr", "um" },
    { "X Distance", "um" },
    { "Y Distance", "um" },
    { "Incr. Dist", "um" },
    { "Incr. Time", "s" },
    { "Withdraw Dist", "um" },
};

// The units the listing writes for a rule's parameter: those of kLabelUnits, or the unit its
// label holds ("High E (V)"); empty for a count or a line without a value.
std::string_view ListedUnits(const ParamRule& rule)
{
    const std::string_view label = rule.label;
    if (rule.column < 0)
        return std::string_view();
    const std::size_t open = label.find(" (");
    const std::size_t end = label.find(')', open);
    if (open != std::string_view::npos && end != std::string_view::npos) {
        const std::string_view unit = label.substr(open + 2, end - open - 2);
        return IsParamUnit(unit) ? unit : std::string_view();
    }
    for (const LabelUnits& row : kLabelUnits)
        if (row.label == label)
            return row.units;
    return std::string_view();
}

// Whether unit is one of the listed units; the listing writes seconds as "s" and as "sec".
bool IsListedUnit(std::string_view listed, std::string_view unit)
{
    const auto seconds = [](std::string_view u) { return u == "s" || u == "sec"; };
    for (std::size_t pos = 0; pos < listed.size();) {
        const std::size_t end = std::min(listed.find(' ', pos), listed.size());
        const std::string_view one = listed.substr(pos, end - pos);
        if (one == unit || (seconds(one) && seconds(unit)))
            return true;
        pos = end + 1;
    }
    return false;
}

// A unit a parameter line gives that is none the listing writes for the parameter (empty where
// the line gives none), with those it writes.
struct ForeignUnit
{
    std::string_view unit;
    std::string_view listed;
};

// The unit a parameter line written as the listing lays it out ("Scan Rate (V/s) = 0.1") gives
// between its label and " = ", where that is none the listing writes for the parameter: "mV/s",
// "A", or an empty text where the line gives none ("Scan Rate = 5"). The value would be read in
// the listing's unit. Nothing for a unit of the listing, for a label that holds its unit or its
// " = " itself, and for a line of another layout, whose value stands at the label's column.
std::optional<ForeignUnit> ForeignParamUnit(std::string_view line, const ParamRule& rule)
{
    const std::string_view label = rule.label;
    if (rule.column < 0 || label.find_first_of("(=") != std::string_view::npos || line.substr(0, label.size()) != label)
        return std::nullopt;
    const std::size_t equals = line.find(" = ", label.size());
    if (equals == std::string_view::npos)
        return std::nullopt;
    // The unit in the parentheses that end the text between the label and " = "
    // ("Data Storage Interval (s)", "Incr. Dist. (um)").
    std::string_view between = textformat::WithoutTrailingBlanks(line.substr(label.size(), equals - label.size()));
    const std::size_t open = between.rfind('(');
    const std::string_view listed = ListedUnits(rule);
    if (between.empty() || between.back() != ')' || open == std::string_view::npos)
        return ForeignUnit{ std::string_view(), listed };
    const std::string_view unit = between.substr(open + 1, between.size() - open - 2);
    if (IsListedUnit(listed, unit))
        return std::nullopt;
    return ForeignUnit{ unit, listed };
}

// The word that follows the value of a parameter line whose value starts at column, after a
// blank: "mV/s" of "Scan Rate (V/s) = 100 mV/s"; empty where none follows.
std::string_view WordAfterValue(std::string_view line, std::size_t column)
{
    if (column >= line.size())
        return std::string_view();
    std::string_view rest = textformat::WithoutTrailingBlanks(line.substr(column));
    const auto skipBlanks = [&rest] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    };
    const auto word = [&rest] { return rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size())); };
    skipBlanks();
    rest.remove_prefix(word().size());
    skipBlanks();
    return word();
}

// The unit without a decimal prefix ("m", "u", "\u00b5" as a code-page byte or in UTF-8, "n", "p",
// "k", "M") where what is left is one of the units known: "V/s" of "mV/s", "A" of "uA"; nothing
// otherwise.
std::optional<std::string_view> UnprefixedUnit(std::string_view unit, bool (*known)(std::string_view))
{
    for (const std::string_view prefix : { "m", "u", "\xB5", "\u00b5", "\u03bc", "n", "p", "k", "M" }) {
        if (unit.size() > prefix.size() && unit.substr(0, prefix.size()) == prefix && known(unit.substr(prefix.size())))
            return unit.substr(prefix.size());
    }
    return std::nullopt;
}

// Why a parameter line is refused whose unit (UTF-8, empty for none) is none of the listed units
// the listing writes for its parameter.
std::string ParamUnitReason(const std::string& quotedLine, const std::string& unit, std::string_view listed)
{
    if (unit.empty())
        return quotedLine + " gives its value without a unit.";
    std::string units;
    if (const auto base = UnprefixedUnit(unit, IsParamUnit); base && IsListedUnit(listed, *base)) {
        units = *base;
    } else {
        for (std::size_t pos = 0; pos < listed.size();) {
            const std::size_t end = std::min(listed.find(' ', pos), listed.size());
            units += (units.empty() ? "" : " or ") + std::string(listed.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    if (units.empty())
        return quotedLine + " gives its value in " + unit + ", a unit a text file of data does not give it in.";
    return quotedLine + " gives its value in " + unit + "; a text file of data gives it in " + units + ".";
}

// The unit of a line that no label of the parameter table takes but that begins with the name of
// one whose label holds its unit ("High E (V)", "E1 (V)", "Comp R (ohm) = "), followed by
// another unit or none, then " = ": "High E (mV) = 500" gives "mV", "E1 = 0.5" an empty text.
// Nothing for other lines.
std::optional<ForeignUnit> OtherUnitOfLabel(std::string_view line)
{
    for (const ParamRule& rule : kParamRules) {
        const std::string_view label = rule.label;
        const std::size_t open = label.find(" (");
        const std::size_t end = label.find(')', open);
        if (rule.column < 0 || open == std::string_view::npos || end == std::string_view::npos
            || !IsParamUnit(label.substr(open + 2, end - open - 2)))
            continue;
        const std::string_view name = label.substr(0, open + 1);
        if (line.substr(0, name.size()) != name)
            continue;
        const std::string_view rest = line.substr(name.size());
        if (rest.substr(0, 2) == "= ")
            return ForeignUnit{ std::string_view(), ListedUnits(rule) };
        const std::size_t close = rest.find(')');
        if (rest.substr(0, 1) != "(" || close == std::string_view::npos || rest.substr(close + 1, 3) != " = ")
            continue;
        return ForeignUnit{ rest.substr(1, close - 1), ListedUnits(rule) };
    }
    return std::nullopt;
}

// Applies the first label of the parameter table that occurs in line; false when none does. A
// value that is no number the data can hold goes into bad, a unit other than the listing's
// (ForeignParamUnit, or one written after the value: "= 100 mV/s") into unit, and nothing is
// applied.
bool ApplyParamLine(
    CExpData& d, int& s, std::string_view line, std::optional<std::string>& bad, std::optional<ForeignUnit>& unit)
{
    for (const ParamRule& rule : kParamRules) {
        if (!Contains(line, rule.label))
            continue;
        double value = 0.0;
        unit = ForeignParamUnit(line, rule);
        if (unit)
            return true;
        if (rule.column >= 0) {
            const std::size_t column = ValueColumn(line, rule);
            bad = textformat::ParamValue(line, rule.label, column, value);
            if (bad)
                return true;
            const std::string_view after =
                textformat::IsParamLayout(line, rule.label, column) ? WordAfterValue(line, column) : std::string_view();
            const std::string_view listed = ListedUnits(rule);
            if (!listed.empty() && !after.empty() && (IsParamUnit(after) || UnprefixedUnit(after, IsParamUnit))
                && !IsListedUnit(listed, after)) {
                unit = ForeignUnit{ after, listed };
                return true;
            }
        }
        rule.apply(d, s, static_cast<float>(value), line);
        return true;
    }
    return false;
}

// Whether a label of the parameter table occurs in line.
bool HasParamLabel(std::string_view line)
{
    return std::any_of(std::begin(kParamRules), std::end(kParamRules), [&](const ParamRule& rule) {
        return Contains(line, rule.label);
    });
}

// Whether line begins with a label of the parameter table, as the listing writes a parameter
// line, blanks before it aside.
bool StartsWithParamLabel(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return std::any_of(std::begin(kParamRules), std::end(kParamRules), [&](const ParamRule& rule) {
        return line.substr(0, std::strlen(rule.label)) == rule.label;
    });
}

// The header line labels; the first that occurs in a line decides. False when none occurs.
bool ApplyHeaderLine(CExpData& d, std::string_view line)
{
    using namespace textformat;
    if (Contains(line, "File:")) {
        d.m_strFileTitle = d.TypedText(BytesAt(line, 6, 100));
        d.m_strPathName = d.m_strFileTitle;
        return true;
    }
    for (const SourceName& source : kSourceNames) {
        if (Contains(line, std::string(kSourceLabel) + source.name)) {
            if (source.experiment)
                d.m_iSourceExperiment = 1;
            if (source.dummy)
                d.m_iSourceDummy = 1;
            if (source.simulation)
                d.m_iSourceSimulation = 1;
            if (source.fit)
                d.m_iSourceFit = 1;
            return true;
        }
    }
    if (Contains(line, "Instrument Model:")) {
        const std::string model(line.size() > 22 ? line.substr(22, 6) : std::string_view());
        d.m_iModelRevision = 0;
        for (int k = 1; k <= 6; ++k)
            if (Contains(model, kRevisionLetters[k]))
                d.m_iModelRevision = k;
        d.m_iModel = plat::ParseInt(model);
        return true;
    }
    for (const ProcName& proc : kProcNames) {
        if (Contains(line, proc.label)) {
            if (const ExpDataField* field = CExpData::FindField(proc.field))
                *field->Ints(d) = 1;
            return true;
        }
    }
    if (Contains(line, "Ref. Electrode: "))
        d.m_strText10 = d.TypedText(BytesAt(line, 16, 30));
    else if (Contains(line, "Header:"))
        d.m_strHeader = d.TypedText(BytesAt(line, 8, 200));
    else if (Contains(line, "Note:"))
        d.m_strNote = d.TypedText(BytesAt(line, 6, 200));
    else
        return false;
    return true;
}

// The labels of the data section's column-title line, as the data listing joins them: by commas,
// by tabs, or by single blanks; without blanks and the carriage return around them, and without
// the double quotes a spreadsheet may write around each of a CSV's fields.
std::vector<std::string> ColumnTitles(std::string_view line)
{
    const char separator = line.find(',') != std::string_view::npos ? ','
        : line.find('\t') != std::string_view::npos                  ? '\t'
                                                                     : ' ';
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        std::string_view label = line.substr(start, end - start);
        while (!label.empty() && (label.front() == ' ' || label.front() == '\t'))
            label.remove_prefix(1);
        while (!label.empty() && (label.back() == ' ' || label.back() == '\t' || label.back() == '\r'))
            label.remove_suffix(1);
        if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
            label = label.substr(1, label.size() - 2);
        if (!label.empty())
            labels.emplace_back(label);
        start = end + 1;
    }
    return labels;
}

// The curves the column titles name beside the first, by the labels the data listing writes: the
// second working electrode's current ("i1/A", "i2/A"), the auxiliary input's voltage after the
// current ("Voltage/V"), chronopotentiometry's current signal after its potential
// ("Current/A"), the noise run's potential, the four pulses of double differential pulse
// amperometry and both pulses of differential pulse amperometry. Sets the header words that say
// so and returns the values a data line holds (0 when the titles decide nothing).
int TakeColumnTitles(CExpData& d, const std::vector<std::string>& labels)
{
    const int t = d.m_iTechnique;
    const auto label = [&labels](std::size_t k) { return k < labels.size() ? labels[k] : std::string(); };
    if (t == tech::ECN) {
        if (label(1) == "Voltage/V")
            d.m_iEcnMode = 1;
        if (label(1) == "Current/A" && label(2) == "Voltage/V")
            d.m_iEcnMode = 2;
        return d.m_iEcnMode == 2 ? 3 : 0;
    }
    if (t == tech::DDPA && labels.size() >= 5 && label(4) == "i4/A")
        return 5;
    if (t == tech::DPA && label(1) == "Diff(i/A)")
        return 4;
    if (t == tech::SSTEP || t == tech::SSF || t == tech::LVDT)
        return 0;
    // Chronopotentiometry's current signal ("Current Control") after the potential.
    if (t == tech::CP && label(1) == "Potential/V" && label(2) == "Current/A") {
        d.m_iSecondChannel = 1;
        return 3;
    }
    if (label(1) == "i1/A" && label(2) == "i2/A") {
        d.m_iSecondChannel = 1;
        return 3;
    }
    if (label(2) == "Voltage/V") {
        d.m_iAux = 1;
        return 3;
    }
    return 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The columns a line of column titles names: its labels of a quantity and its unit ("Potential/V",
// "Diff(i/A)"); 0 for a line that is no such line (one with " = " or ":", or whose first label
// names no unit, as "Segment 2:" and "FT Components" do). Labels without a unit ("Step", "Z2") are
// not counted: some stand above no value.
int NamedColumns(std::string_view line)
{
    if (Contains(line, " = ") || Contains(line, ":"))
        return 0;
    const std::vector<std::string> labels = ColumnTitles(line);
    if (labels.empty() || !Contains(labels.front(), "/"))
        return 0;
    const auto count =
        std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return Contains(l, "/"); });
    return count >= 2 ? static_cast<int>(count) : 0;
}

// Whether a line that holds no parameter ends the parameter section, as the data listing writes
// the lines after it: the results ("Results:"), the block of a fitted voltammogram's fit
// ("Fitting data:"), or the column titles, each a quantity with its unit ("Time/sec", "Freq/Hz,
// Z'/ohm, ...").
bool EndsParameters(std::string_view line)
{
    const std::string_view text = textformat::WithoutTrailingBlanks(line);
    if (text == "Results:" || text.substr(0, 13) == "Fitting data:")
        return true;
    if (Contains(text, " = ") || text.empty() || text.back() == ':')
        return false;
    const std::vector<std::string> labels = ColumnTitles(text);
    return !labels.empty() && Contains(labels.front(), "/");
}

// The units a column title gives its values in ("Potential/V", "Diff(i/A)"), as the listing
// writes them.
bool IsTitleUnit(std::string_view unit)
{
    static constexpr std::string_view kUnits[] = {
        "V", "A", "C", "F", "Hz", "ohm", "Ohm", "s", "sec", "deg", "g", "W", "Wh", "Ah", "S",
    };
    return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits);
}

// Why column titles are refused that give their values in a unit of the listing with another
// prefix ("Potential/mV, Current/uA"), empty when none does.
std::string TitleUnitsReason(const std::vector<std::string>& labels)
{
    std::vector<std::string> units;
    std::vector<std::string> bases;
    for (const std::string& label : labels) {
        const std::size_t slash = label.rfind('/');
        if (slash == std::string::npos)
            continue;
        std::string_view unit = std::string_view(label).substr(slash + 1);
        if (!unit.empty() && unit.back() == ')' && label.find('(') < slash)
            unit.remove_suffix(1);
        const auto base = UnprefixedUnit(unit, IsTitleUnit);
        if (!base || std::find(units.begin(), units.end(), plat::CodePageToUtf8(unit)) != units.end())
            continue;
        units.emplace_back(plat::CodePageToUtf8(unit));
        if (std::find(bases.begin(), bases.end(), *base) == bases.end())
            bases.emplace_back(*base);
    }
    if (units.empty())
        return std::string();
    const auto joined = [](const std::vector<std::string>& words) {
        std::string text;
        for (std::size_t k = 0; k < words.size(); ++k)
            text += (k == 0 ? "" : k + 1 == words.size() ? " and " : ", ") + words[k];
        return text;
    };
    return "the column titles give values in " + joined(units) + ", where a text file of data gives them in "
        + joined(bases) + ".";
}

// A heading among the points ("Segment 2:", "Step 1:", "Substrate:"): a text that ends in a
// colon, without the commas and tabs that join column titles. It stands between the titles and
// the points and names none of their columns.
bool IsHeading(std::string_view line)
{
    const std::string_view text = textformat::WithoutTrailingBlanks(line);
    return !text.empty() && text.back() == ':' && text.find_first_of(",\t") == std::string_view::npos;
}

// The values the data listing writes for each point under these column titles: one a label. A
// sweep-step label that names two alternatives ("i/A__or__Time/sec", "i/A  or  Time/sec") begins
// the labels of the step segments' columns, as many as a point of either kind holds.
int WrittenColumns(const std::vector<std::string>& labels)
{
    for (std::size_t k = 0; k < labels.size(); ++k)
        if (Contains(labels[k], "__or__") || Contains(labels[k], "  or  "))
            return static_cast<int>(labels.size() - k);
    return static_cast<int>(labels.size());
}

// Whether the listing's lines of a technique hold electrode 1's value after x only when it was
// on: not where their values are no electrode's, or are listed whatever it was.
bool LinesHoldElectrode1(int technique, const std::vector<std::string>& labels, int written)
{
    if (tech::ListsWhateverElectrode1(technique))
        return false;
    // All four pulses of double differential pulse amperometry, both electrodes of a square-wave
    // voltammogram and the probe's impedance are listed whatever electrode 1 was.
    return !((technique == tech::DDPA && written == 5) || (technique == tech::SWV && written == 3)
             || (technique == tech::PSC && !labels.empty() && labels.front() == "time/s"));
}

// The values a point of the listing holds when electrode 1 was off, where one under these titles
// holds written values with it: the listing leaves out electrode 1's current, which follows x,
// and the charge that voltammograms and i-t curves count of it. 0 when the technique's lines do
// not depend on electrode 1 (their values are no electrode's, or the listing writes them whatever
// it was), or when a title is no quantity with its unit (a label of several words that the blanks
// of a blank-separated line split, the charge-discharge table's "Step").
int WrittenWithoutElectrode1(int technique, const std::vector<std::string>& labels, int written)
{
    if (!LinesHoldElectrode1(technique, labels, written))
        return 0;
    if (labels.size() < 2
        || !std::all_of(labels.begin(), labels.end(), [](const std::string& l) { return Contains(l, "/"); }))
        return 0;
    int without = written - 1;
    if (technique == tech::CV || technique == tech::LSV || technique == tech::IT) {
        if (std::any_of(
                labels.begin(), labels.end(), [](const std::string& l) { return l == "Charge/C" || l == "Q1/C"; }))
            --without;
    }
    return without;
}

// What column titles say of electrode 1: 1 where, as a listing made with it off writes them, they
// name after x a curve that follows electrode 1's (electrode 2's current, the voltage channel,
// chronopotentiometry's current control) in place of its value; -1 where they name there a value
// that is read as no curve (the microbalance's, the fitted current, the time): none of the text's
// values is electrode 1's then; 0 where they name electrode 1's value, or its lines hold no such
// value.
int TitlesWithoutElectrode1(int technique, const std::vector<std::string>& labels)
{
    if (labels.size() < 2 || !LinesHoldElectrode1(technique, labels, WrittenColumns(labels)))
        return 0;
    const std::string& second = labels[1];
    // Sweep-step texts: this reader takes no curve after electrode 1's of them.
    if (technique == tech::SSF)
        return Contains(labels[0], "__or__") || Contains(labels[0], "  or  ") || second.rfind("i2/A", 0) == 0
                || second.rfind("Voltage/V", 0) == 0
            ? -1
            : 0;
    if (second == "i2/A" || second == "Voltage/V"
        || ((technique == tech::CP || technique == tech::GCD) && labels[0] == "Time/sec" && second == "Current/A"))
        return 1;
    if (second == "Frequency/Hz" || second == "Resistance/ohm" || second == "Fitting Current/A" || second == "Time/s"
        || (second == "Charge/C" && technique != tech::CC))
        return -1;
    return 0;
}

// Whether the listing writes a technique's x in fixed notation ("0.125"), not with an exponent
// ("1.250e-1").
bool XInFixedNotation(int technique, int written, const std::vector<std::string>& labels)
{
    switch (technique) {
    case tech::CA:
    case tech::CC:
    case tech::TPA:
    case tech::SSF:
    case tech::STEP:
    case tech::IPAD:
    case tech::IT:
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
    case tech::PSA:
    case tech::CPCR:
    case tech::ISTEP:
    case tech::SMPL:
    case tech::OCPT:
    case tech::ECN:
        return false;
    case tech::CP:
    case tech::GCD:
        // The charge-discharge table's time and potential are fixed.
        return labels.size() >= 3 && labels[2] == "Step";
    case tech::DDPA:
        return written == 5;
    case tech::PSC:
        return labels.empty() || labels.front() != "time/s";
    default:
        return true;
    }
}

// Whether a value is written with an exponent.
bool HasExponent(std::string_view value)
{
    return value.find_first_of("eE") != std::string_view::npos;
}

// The first lines of a data section written with one value a line, as many as a few points
// take, up to a line of another kind: each value as it stands, and whether a blank line stood
// before it.
struct ValueLines
{
    std::vector<std::string> values;
    std::vector<bool> afterBlank;
};

// Whether the values group into points of perPoint values as the listing writes a point of the
// technique: the blank lines (a line ended by its separator) between points only; every point's
// values in the notations of the first one's, its x in the notation of the technique's x and,
// where that is fixed, its current with an exponent (as every current is); an x written with an
// exponent (a time, a frequency) rising or falling from point to point, and the values after it
// not running on with it. Values grouped other than they were written break one of these within
// a few points: a column of one quantity (the times of a text whose currents were deleted, the
// currents of one whose times were) has no x that stays in one notation while the values after
// it change theirs, and either its values paired do not rise or fall point by point, or all of
// them, one after the other, run one way as the x do.
bool GroupsAsWritten(const ValueLines& lines, int perPoint, int technique, bool xFixed)
{
    const std::size_t g = static_cast<std::size_t>(perPoint);
    const std::size_t n = lines.values.size();
    if (perPoint < 2 || n < g)
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (lines.afterBlank[k] && k % g != 0)
            return false;
    const auto notation = [&](std::size_t k) { return HasExponent(lines.values[k]); };
    if (notation(0) == xFixed)
        return false;
    const bool secondFixed = technique == tech::QCM || technique == tech::LVDT || technique == tech::ZCCC
        || technique == tech::CP || technique == tech::GCD;
    if (xFixed && !secondFixed && !notation(1))
        return false;
    for (std::size_t k = g; k < n / g * g; ++k)
        if (notation(k) != notation(k % g))
            return false;
    if (!xFixed && technique != tech::SSF && n >= 2 * g) {
        int direction = 0;
        for (std::size_t k = g; k + g <= n; k += g) {
            const double before = plat::ParseDouble(lines.values[k - g]);
            const double x = plat::ParseDouble(lines.values[k]);
            const int step = x > before ? 1 : x < before ? -1 : 0;
            if (step == 0 || (direction != 0 && step != direction))
                return false;
            direction = step;
        }
    }
    // Every value lying between its point's x and the next point's, point after point: the lines
    // hold one column, not points. No current, charge or impedance of a run keeps to the
    // potentials, times or frequencies it is measured at that way. (A sweep-step text's x turn at
    // each segment: the first two points give the way.)
    if (n >= 2 * g) {
        const double first = plat::ParseDouble(lines.values[0]);
        const double next = plat::ParseDouble(lines.values[g]);
        bool oneColumn = next != first;
        for (std::size_t k = 1; k < n && oneColumn; ++k) {
            const double before = plat::ParseDouble(lines.values[k - 1]);
            const double value = plat::ParseDouble(lines.values[k]);
            oneColumn = next > first ? value >= before : value <= before;
        }
        if (oneColumn)
            return false;
    }
    return true;
}

} // namespace

void CExpData::ReadOwnTextHeader()
{
    // The date line: "Sept. 15, 2021   10:20:30".
    m_iSourceFit = 0;
    const std::string date = m_strLine;
    int month = 0;
    for (int k = 0; k < 12 && !month; ++k)
        if (Contains(date, textformat::kMonthNames[k]))
            month = k + 1;
    if (!month) {
        RefuseLine(m_iLineNumber, QuotedText(textformat::WithoutCr(date)) + " is no date line.");
        return;
    }
    m_iRunMonth = month;
    std::size_t p = 0;
    while (p < 10 && p < date.size() && !IsDigit(date[p]))
        ++p;
    m_iRunDay = p < date.size() && IsDigit(date[p]) ? date[p] - '0' : 0;
    if (p + 1 < date.size() && IsDigit(date[p]) && IsDigit(date[p + 1])) {
        m_iRunDay = (date[p] - '0') * 10 + (date[p + 1] - '0');
        ++p;
    }
    m_iRunYear = IntAt(date, p + 3, 4);
    m_iRunHour = IntAt(date, p + 10, 2);
    m_iRunMinute = IntAt(date, p + 13, 2);
    m_iRunSecond = IntAt(date, p + 16, 2);
    // The line the writer gives a run without a date reads back as none.
    if (textformat::WithoutTrailingBlanks(date) == textformat::kNoDateLine)
        m_iRunMonth = 0;

    // The technique line; blanks an editor left after the name are no part of it.
    if (!ReadLine()) {
        RefuseEndOfText();
        return;
    }
    const std::string_view name = textformat::WithoutTrailingBlanks(m_strLine);
    m_strTechName = TypedText(name);
    const textformat::TechniqueName* found = textformat::FindImportedTechnique(m_strTechName);
    if (!found) {
        RefuseLine(m_iLineNumber, QuotedText(name) + " names no technique.");
        return;
    }
    if (!textimport::TakeTechnique(*this, found->technique, found->polarographic, found->stripping))
        return;

    // The header section ends at an empty line (or one of blanks), the parameter section at the
    // first other line without a label (the column titles). A file that ends inside them is no
    // proper text file. A line "label = value" of a parameter label begins the parameters also
    // where the empty line before it was deleted: they are read, not passed over as header lines.
    // Another line of the header section is passed over, as the rest of a header or note that
    // held a line break is.
    bool parameterRead = false;
    for (;;) {
        if (!ReadLine()) {
            RefuseEndOfText();
            return;
        }
        if (m_strLine.size() < 2 || textformat::WithoutTrailingBlanks(m_strLine).empty())
            break;
        if (!ApplyHeaderLine(*this, m_strLine) && Contains(m_strLine, " = ") && HasParamLabel(m_strLine)) {
            parameterRead = true;
            break;
        }
    }
    int segment = 0;
    for (;;) {
        if (!std::exchange(parameterRead, false) && !ReadLine()) {
            RefuseEndOfText();
            return;
        }
        // Blank lines, also the single blank before surface interrogation's probe phase.
        if (m_strLine.size() < 2 || textformat::WithoutTrailingBlanks(m_strLine).empty())
            continue;
        // The column titles end the section even where a label names a parameter too
        // ("Frequency/Hz"): a parameter line holds " = ".
        if (NamedColumns(m_strLine) > 0)
            break;
        std::optional<std::string> bad;
        std::optional<ForeignUnit> unit;
        const bool known = ApplyParamLine(*this, segment, m_strLine, bad, unit);
        if (bad) {
            RefuseValue(*bad);
            return;
        }
        // A parameter of the table in another unit than its label's, or without one.
        if (!known)
            unit = OtherUnitOfLabel(m_strLine);
        if (unit) {
            RefuseLine(m_iLineNumber,
                       ParamUnitReason(QuotedText(textformat::WithoutTrailingBlanks(m_strLine)),
                                       TypedText(unit->unit),
                                       unit->listed));
            return;
        }
        if (known)
            continue;
        // The first other line ends the section: the column titles, also in words of the text's
        // own ("E, i"), or a line of results ("Ep = -0.050V") before them. Where parameter lines
        // follow it before the results, the titles or the points, it is one whose label was
        // mistyped: the section would end there and leave its value and theirs at the defaults.
        bool listedAfter = false;
        if (!EndsParameters(m_strLine)) {
            ReadAhead([&] {
                const std::string_view line = m_strLine;
                listedAfter = StartsWithParamLabel(line) && NamedColumns(line) == 0;
                return !listedAfter && !EndsParameters(line) && !textformat::IsDataLine(line);
            });
        }
        if (!listedAfter)
            break;
        RefuseLine(m_iLineNumber,
                   QuotedText(textformat::WithoutTrailingBlanks(m_strLine)) + " is no known parameter line.");
        return;
    }
    ReadOwnTextData(m_strLine);
}

void CExpData::ReadAhead(const std::function<bool()>& each)
{
    const std::size_t position = m_file.Tell();
    const int lineNumber = m_iLineNumber;
    const int endOfText = m_iEndOfText;
    const std::string line = m_strLine;
    const std::string text = m_strLineText;
    while (ReadLine() && each()) {
    }
    (void)m_file.Seek(position);
    m_iLineNumber = lineNumber;
    m_iEndOfText = endOfText;
    m_strLine = line;
    m_strLineText = text;
}

void CExpData::ReadOwnTextData(const std::string& lastText)
{
    // The wait cursor while the data section is read, the standard cursor afterwards.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    const int t = m_iTechnique;
    const int length = m_nDataLength;
    const bool fourColumns = t == tech::SWV || t == tech::ACV || t == tech::SHACV || t == tech::IMP || t == tech::IMPT
        || t == tech::DPA || t == tech::IMPE;
    int c = 2;
    int titled = 0;
    // The column of a fitted voltammogram's fitted current (0: none), behind the measured one
    // and the columns the listing writes between them.
    int fitColumn = 0;
    bool quarters = false;
    int share = 1;
    // The values of each line and the room they take, once the column titles are known.
    const auto takeColumns = [&] {
        c = m_iSecondChannel == 1 ? 3 : fourColumns ? 4 : 2;
        // Runs whose data always hold a second curve: the charge and the current of bulk
        // electrolysis, the current and the potential of a titration, the distance and the
        // output of the transducer, the probe's height and its current.
        if (t == tech::BE || t == tech::PITT || t == tech::LVDT || t == tech::ZCCC)
            c = 3;
        if (titled)
            c = titled;
        if (fitColumn)
            c = fitColumn + 1;
        // Each of the four pulse currents in a quarter of y; the other curves at thirds.
        quarters = c == 5;
        // The points the arrays can hold: the extra columns live at thirds of the y array, and
        // display segments copied behind the points must fit as well.
        share = c == 2 ? 1 : quarters ? 4 : 3;
        if (m_iSecondChannel == 1 && (t == tech::SWV || t == tech::ACV || t == tech::SHACV || t == tech::DPA))
            share = 4;
    };
    takeColumns();
    // Parameters followed by the points without a line of column titles end at the first point,
    // which is read as one.
    bool pointFirst = textformat::IsPointLine(lastText);
    std::string titles = pointFirst ? std::string() : lastText;
    int titlesLine = m_iLineNumber;
    // Titles that give values in other units than the listing's ("Potential/mV"): the values
    // would be read as volts and amperes.
    const auto refuseTitleUnits = [&](const std::vector<std::string>& labels, int lineNumber) {
        const std::string reason = TitleUnitsReason(labels);
        if (!reason.empty())
            RefuseLine(lineNumber, reason);
        return !reason.empty();
    };
    // The values each data line must hold: every column its titles name, at least those the reader
    // takes. A line with fewer has lost one, and the others would move into its place.
    const bool impedance = t == tech::IMP || t == tech::IMPT || t == tech::IMPE;
    int named = NamedColumns(titles);
    int need = 2;
    // A text written with the Linefeed separator holds each value of a point on a line of its
    // own: perPoint values make a point then (0: a line is a point).
    int perPoint = 0;
    // A text listed with electrode 1 off: its values after x belong to the curves after the first.
    bool withoutElectrode1 = false;
    // Such points keep, through the table they stand in, the notation of each value of its first
    // point and, where x is a time or a frequency, the way x runs: a line taken out of them (or
    // one too many) moves every value after it into the next one's place.
    std::vector<bool> pointNotations;
    bool xRuns = false;
    int xWay = 0;
    double lastX = 0.0;
    // A line that holds one number and nothing else.
    const auto oneValue = [](std::string_view text) {
        return textformat::ReadValues(text, nullptr, 2) == 1 && !textformat::BadValue(text, 2, 1);
    };
    // The values of the lines from the present one on, as long as each holds one, read ahead
    // without moving on in the file.
    const auto valuesAhead = [&](std::size_t most) {
        ValueLines ahead;
        ahead.values.emplace_back(textformat::WithoutTrailingBlanks(m_strLine));
        ahead.afterBlank.push_back(false);
        bool blank = false;
        ReadAhead([&] {
            if (ahead.values.size() >= most)
                return false;
            if (textformat::WithoutTrailingBlanks(m_strLine).empty()) {
                blank = true;
                return true;
            }
            if (!textformat::IsDataLine(m_strLine) || !oneValue(m_strLine))
                return false;
            ahead.values.emplace_back(textformat::WithoutTrailingBlanks(m_strLine));
            ahead.afterBlank.push_back(blank);
            blank = false;
            return true;
        });
        return ahead;
    };

    int i = 0;
    int mainCount = -1;
    int lastSegment = 0;
    bool fitted = false;
    long long lost = 0;
    long long needed = 0;
    // The columns the titles name for the lines of a table, and its lines that hold more values.
    int titledColumns = 0;
    // A table of one point is held to its titles' columns too.
    textimport::SurplusLines surplus(true);
    const auto refuseSurplus = [&](int refused) {
        if (refused)
            RefuseLine(refused, surplus.Reason());
        return refused != 0;
    };
    while (std::exchange(pointFirst, false) || ReadLine()) {
        const std::string& line = m_strLine;
        // A line of text (titles, a heading, a marker) ends a table of points; blank lines do not.
        if (!textformat::IsDataLine(line) && !textformat::WithoutTrailingBlanks(line).empty()
            && refuseSurplus(surplus.End()))
            return;
        if (Contains(line, "Summary"))
            break;
        if (Contains(line, "Hold Time/sec, Current/A"))
            mainCount = i;
        // Surface interrogation lists its probe phase's points after its substrate's.
        if (t == tech::SISECM && i > 0 && mainCount < 0 && Contains(line, "Probe:"))
            mainCount = i;
        if (t == tech::SSF && Contains(line, "Segment")) {
            const int k = plat::ToIntChecked(ValueAt(line, 8));
            if (k >= 1 && k <= 12) {
                m_iSegEnd[k - 1] = i;
                lastSegment = k;
            }
            continue;
        }
        if (t == tech::IMP && Contains(line, "Fitting data")) {
            // The fitted curve that follows is stored from the start again, at sixths of y.
            m_iSourceFit = 1;
            i = 0;
            lost = 0;
            fitted = true;
            share = 6;
            pointNotations.clear();
            xWay = 0;
            continue;
        }
        if (!textformat::IsDataLine(line)) {
            // Fourier-transform a.c. voltammetry lists the curves it derived after its samples.
            if (t == tech::FTACV && i > 0 && line.size() >= 2)
                break;
            // A line of values whose first is no number ("nan, 1.2e-6") is refused, not passed
            // over as a title.
            if (const auto bad = textformat::BadFirstValue(line)) {
                RefuseValue(*bad);
                return;
            }
            // Headings between the titles and the points ("Segment 1:", "Step 1:") name no column.
            if (line.size() >= 2 && !IsHeading(line)) {
                titles = line;
                titlesLine = m_iLineNumber;
            }
            // Titles among the points begin a table of their own (a hold section, a probe phase).
            if (const int columns = NamedColumns(line)) {
                if (i > 0 && refuseTitleUnits(ColumnTitles(line), m_iLineNumber))
                    return;
                named = columns;
                if (i > 0) {
                    need = columns;
                    titledColumns = std::max(columns, WrittenColumns(ColumnTitles(line)));
                    if (perPoint)
                        perPoint = WrittenColumns(ColumnTitles(line));
                    pointNotations.clear();
                    xWay = 0;
                }
            }
            continue;
        }
        // The column titles stand on the last text line before the first data line. Triple
        // pulse amperometry titles its two electrodes' currents as one: a first line of three
        // values holds the second electrode's.
        if (i == 0 && !fitted) {
            // A parameter or result line before the points is no line of titles.
            const std::vector<std::string> labels =
                Contains(titles, " = ") ? std::vector<std::string>() : ColumnTitles(titles);
            if (refuseTitleUnits(labels, titlesLine))
                return;
            // With its Time column a sweep-step listing writes each step's potential, and the
            // time since the run began, in place of the steps' own x: the points are not there.
            if (t == tech::SSF && labels.size() >= 2 && labels[1] == "Time/sec") {
                RefuseLine(m_iLineNumber, "a sweep-step text with its Time column holds no x of its steps.");
                return;
            }
            // The battery test's table of a run held at its limits lists the hold points among
            // the others, at times of their own: not the run's points.
            if (t == tech::CP && labels.size() >= 3 && labels[2] == "Step"
                && (m_fStepTime[2] > 0.0f || m_fStepTime[3] > 0.0f)) {
                RefuseLine(m_iLineNumber, "a battery test table lists the hold points among the others.");
                return;
            }
            titled = TakeColumnTitles(*this, labels);
            if (const int without = TitlesWithoutElectrode1(t, labels); without < 0) {
                RefuseLine(m_iLineNumber,
                           "the column titles name no value of electrode 1 nor a curve read in its place.");
                return;
            } else if (without > 0) {
                withoutElectrode1 = true;
                m_iE1On = 0;
                if (labels[1] == "Voltage/V")
                    m_iAux = 1;
                else
                    m_iSecondChannel = 1;
                titled = 3;
            }
            if (t == tech::CV && !titled) {
                const auto at = std::find(labels.begin(), labels.end(), "Fitting Current/A");
                if (at != labels.end() && at - labels.begin() >= 2 && at - labels.begin() <= 4)
                    fitColumn = static_cast<int>(at - labels.begin());
            }
            double values[3] = {};
            if (t == tech::TPA && textformat::ReadValues(line, values, 3) == 3)
                m_iSecondChannel = 1;
            takeColumns();
            // An impedance line holds three values, or five and more under titles; sweep-step
            // functions title two tables in one line, and the paired step table stands above
            // lines of two values.
            if (impedance)
                need = named ? std::max(named, 5) : 3;
            else if (t == tech::SSF || t == tech::STEP)
                need = 2;
            else if (withoutElectrode1)
                need = WrittenColumns(labels);
            else
                need = std::max(c, named);
            // What a point of the listing holds under these titles, and without electrode 1's
            // current where that is one of them and a curve after it is read.
            const int written = labels.empty() ? need : WrittenColumns(labels);
            const int withoutE1 =
                c >= 3 && !fitColumn && !withoutElectrode1 ? WrittenWithoutElectrode1(t, labels, written) : 0;
            if (written >= 2 && oneValue(line)) {
                // A value a line: the values group into points as the listing wrote them; a text
                // whose lines lost values does not. Nothing else in a text tells a listing made
                // with electrode 1 off from one whose current column was deleted, nor which
                // current was deleted: values that group as points without electrode 1's current
                // are refused as lines that lost a value. Those are tried first: grouped by twice
                // their length, as the longer points may be, every group would still begin with
                // an x. Fewer values than two whole points show neither.
                const ValueLines ahead = valuesAhead(8 * static_cast<std::size_t>(written));
                const bool xFixed = XInFixedNotation(t, written, labels);
                const bool shortOfElectrode1 = withoutE1 >= 2
                    && ahead.values.size() >= 2 * static_cast<std::size_t>(written)
                    && GroupsAsWritten(ahead, withoutE1, t, xFixed);
                if (!shortOfElectrode1 && GroupsAsWritten(ahead, written, t, xFixed))
                    perPoint = written;
                xRuns = !xFixed && t != tech::SSF;
            }
            if (perPoint)
                need = perPoint;
            titledColumns = std::max(need, written);
            // Without its titles an impedance line holds what the listing writes, five values.
            if (impedance && !named)
                titledColumns = std::max(titledColumns, 5);
        }
        // The values of the point: those of the line, or of as many lines as a point takes.
        double values[5] = {};
        int count = 0;
        if (perPoint) {
            const bool firstPoint = pointNotations.empty();
            int xLine = m_iLineNumber;
            for (int k = 0; k < perPoint; ++k) {
                if (k > 0 && !ReadLine()) {
                    RefuseLine(line.empty() ? m_iLineNumber - 1 : m_iLineNumber, "a value is missing.");
                    return;
                }
                if (!textformat::IsDataLine(line)) {
                    RefuseValue(std::string());
                    return;
                }
                if (const auto bad = textformat::BadValue(line, 2, 1)) {
                    RefuseValue(*bad);
                    return;
                }
                if (textformat::ReadValues(line, nullptr, 2) > 1) {
                    RefuseLine(m_iLineNumber, "the line holds more than one value.");
                    return;
                }
                const bool exponent = HasExponent(textformat::WithoutTrailingBlanks(line));
                if (firstPoint) {
                    pointNotations.push_back(exponent);
                } else if (static_cast<std::size_t>(k) < pointNotations.size() && pointNotations[k] != exponent) {
                    RefuseLine(m_iLineNumber, "a value is missing.");
                    return;
                }
                if (k == 0)
                    xLine = m_iLineNumber;
                if (k < 5)
                    (void)textformat::ReadValues(line, values + k, 1);
            }
            count = std::min(perPoint, 5);
            if (xRuns && !firstPoint) {
                const int step = values[0] > lastX ? 1 : values[0] < lastX ? -1 : 0;
                if (step != 0 && xWay != 0 && step != xWay) {
                    RefuseLine(xLine, "a value is missing.");
                    return;
                }
                if (step != 0)
                    xWay = step;
            }
            lastX = values[0];
        } else {
            if (const auto bad = textformat::BadValue(line, c, need)) {
                RefuseValue(*bad);
                return;
            }
            // Without electrode 1 a line holds what its titles name: one value more would be
            // electrode 1's, and the others would stand in the wrong curves.
            if (withoutElectrode1 && textformat::ReadValues(line, nullptr, need + 1) > need) {
                RefuseLine(m_iLineNumber, "the line holds more values than its column titles name.");
                return;
            }
            // A value more than the titles name, where the lines around hold fewer, is a number
            // split in two; in a line of commas alone it may be one of decimal commas.
            const int held = textformat::CountValues(line);
            if (held > titledColumns && textformat::CommasMayBeDecimal(line)) {
                RefuseLine(m_iLineNumber, textformat::DecimalCommasReason(held, titledColumns));
                return;
            }
            if (refuseSurplus(surplus.Take(m_iLineNumber, held, titledColumns)))
                return;
            count = textformat::ReadValues(line, values, std::min(c, 5));
        }
        if (i >= length / share) {
            ++lost;
            needed = std::max(needed, (i + lost) * share);
            continue;
        }
        float* targets[5] = {
            m_pX + i,
            fitted ? m_pY + length / 6 + i : m_pY + i,
            quarters ? m_pY + length / 4 + i : fitted ? m_pY + length / 2 + i : m_pY + length / 3 + i,
            quarters ? m_pY + length / 2 + i : fitted ? m_pY + 5 * length / 6 + i : m_pY + 2 * length / 3 + i,
            m_pY + 3 * (length / 4) + i,
        };
        // The fitted current follows the measured one; the charge between them is not kept.
        float passedOver = 0.0f;
        if (fitColumn) {
            for (int k = 2; k < fitColumn; ++k)
                targets[k] = &passedOver;
            targets[fitColumn] = m_pY + length / 3 + i;
        }
        // Without electrode 1 the values after x go to the curves after its own.
        const int taken = std::min(count, withoutElectrode1 ? c - 1 : c);
        for (int k = 0; k < taken; ++k)
            *targets[withoutElectrode1 && k > 0 ? k + 1 : k] = static_cast<float>(values[k]);
        ++i;
    }
    if (refuseSurplus(surplus.End()))
        return;
    if (needed) {
        ShowDataLengthWarning(needed, 1);
        NoteCut(i + lost, i);
    }

    // Finishing: counts and header words that follow from the data.
    const int n = i;
    m_iPointCount = n;
    if (t == tech::SISECM && mainCount >= 0) {
        m_iPointCount = mainCount;
        m_iPointCount2 = n - mainCount;
        m_iWindowLast = m_iPointCount;
    }
    // The hold currents' table follows the points of a run held at its limits, also in a text
    // that lists no parameters.
    if (t == tech::CP && (m_fStepTime[2] > 0.0f || m_fStepTime[3] > 0.0f || mainCount >= 0)) {
        m_iOption56 = 1;
        if (mainCount >= 0)
            m_iPointCount = mainCount;
        m_iPointCount2 = n - m_iPointCount;
        m_iWindowLast = m_iPointCount;
        // The points held at a limit lie one hold interval after the other, which the text lists
        // no line for and a data file rebuilds their times from: the first one's time.
        if (m_iPointCount2 >= 1 && std::isfinite(m_pX[m_iPointCount]) && m_pX[m_iPointCount] > 0.0f)
            m_fParam13 = m_pX[m_iPointCount];
    }
    textimport::FinishSegmentRange(*this);
    switch (t) {
    case tech::CV:
    case tech::LSV:
    case tech::TAFEL:
        m_iPeakShape = 1;
        m_iPlotData = 1;
        break;
    case tech::SCV:
        m_iPlotData = 1;
        m_iPeakShape = m_iPolarographic == 1 ? 2 : 1;
        m_fSampleInterval = m_fIncrE;
        break;
    case tech::CA:
    case tech::CC:
        // A step count below 1 leaves the points per step as they were.
        if (const int steps = plat::ToIntChecked(m_fSegments); steps >= 1)
            m_iSegmentPoints = m_iPointCount / steps;
        break;
    case tech::NPV:
    case tech::HMV:
        m_iPeakShape = 2;
        break;
    default:
        m_iPeakShape = 0;
        break;
    }
    if ((t == tech::SCV || t == tech::DPV || t == tech::NPV || t == tech::SWV || t == tech::ACV || t == tech::DNPV)
        && length >= 2)
        m_fSampleInterval = m_pX[1] - m_pX[0];
    // The pulse amperometries, stripping analysis, pulsed detection and the probe scan list no
    // interval, and a data file rebuilds their x from it: the interval is the spacing of the
    // points, the first one interval from the start. A triple pulse run that steps its potential
    // keeps the step as its interval.
    const bool spacedByInterval = t == tech::DPA || t == tech::DDPA || t == tech::TPA || t == tech::PSA
        || t == tech::IPAD || t == tech::PSC;
    if (t == tech::TPA && m_fIncrE != 0.0f)
        m_fSampleInterval = m_fIncrE;
    else if (spacedByInterval && n >= 1)
        m_fSampleInterval = n >= 2 ? m_pX[1] - m_pX[0] : m_pX[0];
    // Fourier-transform a.c. voltammetry samples from Init E to Final E (and back with two
    // segments) in its total points, as the run spaced them; the listing's potentials are too
    // coarse to give the spacing.
    if (const int total = plat::ToIntChecked(m_fTotalPoints); t == tech::FTACV && total >= 1) {
        const float segments = m_fSegments >= 2.0f ? 2.0f : 1.0f;
        m_fSegments = segments;
        m_fSampleInterval = (m_fFinalE - m_fInitE) * segments / static_cast<float>(total);
    }
    // Surface interrogation keeps the working interval of the phase that measured last, which a
    // run may have widened from the phase's own: the spacing of its points (a sweep's in whole
    // millivolts, as the run steps).
    if (t == tech::SISECM) {
        const bool second = m_iPointCount2 > 0;
        const bool sweep = (second ? m_iDataChannel : m_iScanDirection) == 0;
        m_fSampleInterval = sweep ? (second ? m_fSampleWidth : m_fSampleInterval2) : m_fStepTime[second ? 1 : 0];
        const int first = second ? m_iPointCount : 0;
        if ((second ? m_iPointCount2 : m_iPointCount) >= 2) {
            const double spacing = std::fabs(static_cast<double>(m_pX[first + 1]) - m_pX[first]);
            m_fSampleInterval = static_cast<float>(sweep ? std::round(spacing / 0.001) * 0.001 : spacing);
        }
    }
    // The titrations keep their potential limits as the file gave them.
    if (t != tech::CV && t != tech::CA && t != tech::CP && t != tech::PSA && t != tech::CPCR && t != tech::ISTEP
        && t != tech::GCD && t != tech::GITT && t != tech::PITT)
        textimport::DeriveWindowFromInitFinal(*this);

    // Display segments: the extra columns follow the first n points as curves of n points.
    const int third = length / 3;
    switch (t) {
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        if (m_iSecondChannel) {
            textimport::CopySegment(*this, 3, third, n);
        } else {
            textimport::CopySegment(*this, 1, third, n);
            textimport::CopySegment(*this, 2, 2 * length / 3, n);
        }
        break;
    case tech::IMP:
        textimport::CopySegment(*this, 1, third, n);
        if (fitted) {
            textimport::CopySegment(*this, 2, length / 6, n);
            textimport::CopySegment(*this, 3, length / 2, n);
        }
        break;
    case tech::IMPT:
    case tech::IMPE:
        textimport::CopySegment(*this, 1, third, n);
        break;
    case tech::DPA:
        // Both pulses' currents after their difference are the run's two curves; two electrodes'
        // currents are one after the other.
        if (m_iSecondChannel) {
            textimport::CopySegment(*this, 1, third, n);
        } else if (titled == 4) {
            textimport::CopySegment(*this, 0, third, n);
            textimport::CopySegment(*this, 1, 2 * length / 3, n);
        } else {
            textimport::CopySegment(*this, 1, third, n);
        }
        break;
    case tech::ZCCC:
        // The displacement then the current on each line; the run keeps the current first.
        textimport::CopySegment(*this, 2, 0, n);
        textimport::CopySegment(*this, 0, third, n);
        textimport::CopySegment(*this, 1, 2 * n, n);
        break;
    case tech::DDPA:
        // The four pulses' currents one after the other, shown as two differences; a file
        // without all four holds the two currents of the first pair.
        if (quarters) {
            m_iSecondChannel = 1;
            for (int k = 1; k < 4; ++k)
                textimport::CopySegment(*this, k, k * (length / 4), n);
        } else if (m_iSecondChannel) {
            textimport::CopySegment(*this, 1, third, n);
        }
        break;
    case tech::SSF:
        // Segment headings among the points give the ends; without them the points' x do.
        if (lastSegment > 0) {
            std::copy(m_iSegEnd + 1, m_iSegEnd + 12, m_iSegEnd);
            m_iSegEnd[lastSegment - 1] = n;
        } else {
            SweepStepEndsFromX(*this, n);
        }
        SweepStepKeptFromX(*this, n);
        break;
    default:
        if (m_iSecondChannel || c == 3 || fitColumn)
            textimport::CopySegment(*this, 1, third, n);
        break;
    }
    // A simulated sweep's data file rebuilds its potentials with the simulation's step, which the
    // listing gives as the spacing of the points alone (to the 0.1 mV of its decimals).
    if ((t == tech::CV || t == tech::LSV) && m_iSourceSimulation && n >= 2)
        m_fIncrE = static_cast<float>(std::round(std::fabs(m_pX[1] - m_pX[0]) / 0.0001) * 0.0001);
    // The curves the file holds beside the first are the data's: both pulses' currents of
    // differential pulse amperometry, all four of the double one, and electrode 2's current,
    // which electrode 2 switched on gave.
    if (t == tech::DPA && (m_iSecondChannel || titled == 4))
        m_iOption71 = 1;
    if (t == tech::DDPA && quarters)
        m_iOption72 = 1;
    if ((t == tech::DPA || t == tech::TPA) && m_iSecondChannel)
        m_iE2On = 1;
    textimport::SnapSensitivity(*this);
    m_iReadOk = 1;
}
