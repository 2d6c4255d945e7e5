// Text import of the older text format of the system: date, time and label lines, the
// technique's name, parameters in mV, ms and V/s that become volts and seconds, and the data
// after the "##" line.
#include "datafile/CExpData.h"
#include "datafile/TextFormat.h"
#include "datafile/TextImportSteps.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/asciicase.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

using textformat::Contains;
using textformat::IntAt;
using textformat::ValueAt;

namespace {

struct OlderTechnique
{
    const char* name;
    int technique;
    int polarographic;
    int stripping;
    int squareWaveO;
};

const OlderTechnique kOlderTechniques[] = {
    { "Cyclic Voltammetry", tech::CV, 0, 0, 0 },
    { "Linear Sweep Voltammetry", tech::LSV, 0, 0, 0 },
    { "Linear Sweep Stripping Voltammetry", tech::LSV, 0, 1, 0 },
    { "Rotating Disk Electrode", tech::LSV, 0, 0, 0 },
    { "LSV with Logarithm of Current", tech::TAFEL, 0, 0, 0 },
    { "Chronoamperometry", tech::CA, 0, 0, 0 },
    { "Chronocoulometry", tech::CC, 0, 0, 0 },
    { "Differential Pulse Voltammetry", tech::DPV, 0, 0, 0 },
    { "Differential Pulse Polarography", tech::DPV, 1, 0, 0 },
    { "Differential Pulse Stripping Voltammetry", tech::DPV, 0, 1, 0 },
    { "Normal Pulse Voltammetry", tech::NPV, 0, 0, 0 },
    { "Normal Pulse Polarography", tech::NPV, 1, 0, 0 },
    { "Differential Normal Pulse Voltammetry", tech::DNPV, 0, 0, 0 },
    { "Differential Normal Pulse Polarography", tech::DNPV, 1, 0, 0 },
    { "Differential Normal Pulse Stripping Voltammetry", tech::DNPV, 0, 1, 0 },
    { "B Square Wave Voltammetry", tech::SWV, 0, 0, 0 },
    { "B Square Wave Polarography", tech::SWV, 0, 0, 0 },
    { "B Square Wave Stripping Voltammetry", tech::SWV, 0, 1, 0 },
    { "O Square Wave Voltammetry", tech::SWV, 0, 0, 1 },
    { "O Square Wave Stripping Voltammetry", tech::SWV, 0, 1, 1 },
    { "A.C. Voltammetry", tech::ACV, 0, 0, 0 },
    { "A.C. Polarography", tech::ACV, 1, 0, 0 },
    { "Phase Selective A.C. Voltammetry", tech::ACV, 0, 0, 0 },
    { "Phase Selective A.C. Polarography", tech::ACV, 1, 0, 0 },
    { "Triangular Wave A.C. Voltammetry", tech::ACV, 0, 0, 0 },
    { "Triangular Wave A.C. Polarography", tech::ACV, 1, 0, 0 },
    { "Differential Triangular Wave A.C. Voltammetry", tech::ACV, 0, 0, 0 },
    { "Differential Triangular Wave A.C. Polarography", tech::ACV, 1, 0, 0 },
    { "Second Harmonic A.C. Voltammetry", tech::SHACV, 0, 0, 0 },
    { "Second Harmonic A.C. Polarography", tech::SHACV, 1, 0, 0 },
    { "Single Potential Time Base", tech::IT, 0, 0, 0 },
    { "Hydrodynamic Modulation", tech::HMV, 0, 0, 0 },
    { "AC Impedance", tech::IMP, 0, 0, 0 },
    { "Differential Pulse Time Base", tech::DPA, 0, 0, 0 },
    { "Triple Pulse Time Base", tech::TPA, 0, 0, 0 },
    { "Integrated Pulse Amperometric Detection", tech::IPAD, 0, 0, 0 },
};

const char* const kOlderMonths[24] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                       "Sep", "Oct", "Nov", "Dec", "JAN", "FEB", "MAR", "APR",
                                       "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };

// Divisors from the file's units (mV, ms, uV/s) to the block's. Dividing, not multiplying by
// the reciprocal, keeps 4990 mV at the float nearest 4.99 V.
constexpr double kMilli = 1e3;
constexpr double kMicro = 1e6;

// The value of label's line at column, in the file's unit, as the block's unit. A line the writer
// laid out holds its value whole, a count as a whole number; what it cannot take goes into bad,
// as it stands. Other lines give the number in the 10 characters at column.
float Scaled(std::string_view line,
             std::string_view label,
             int column,
             double divisor,
             std::optional<std::string>& bad,
             bool integer = false)
{
    const auto at = static_cast<std::size_t>(column);
    double value = 0.0;
    bad = textformat::ParamValue(line, label, at, value);
    if (bad || !integer)
        return static_cast<float>(value / divisor);
    if (!textformat::IsParamLayout(line, label, at))
        return static_cast<float>(IntAt(line, at, 10));
    if (value != std::trunc(value))
        bad = std::string(textformat::WithoutTrailingBlanks(line.substr(at)));
    return static_cast<float>(value);
}

// One label of the parameter section: its value's column (-1: no value), the divisor that turns
// the file's unit into the block's, whether the value is read as an integer, and its target.
struct OlderRule
{
    const char* label;
    int column;
    double divisor;
    bool integer;
    void (*apply)(CExpData& d, float v);
};

// clang-format off
#define SET(...) []([[maybe_unused]] CExpData& d, [[maybe_unused]] float v) { __VA_ARGS__; }
// clang-format on

const OlderRule kModulationRule = { "Modulation Frequency", 28, 1.0, false, SET(d.m_fFrequency = v) };

const OlderRule kOlderRules[] = {
    { "Init E", 14, kMilli, false, SET(d.m_fInitE = v) },
    { "Final E", 15, kMilli, false, SET(d.m_fFinalE = v) },
    { "V (V/sec)", 12, 1.0, false, SET(d.m_fScanRate = v) },
    { "V (mV/sec)", 13, kMilli, false, SET(d.m_fScanRate = v) },
    { "V (uV/sec)", 13, kMicro, false, SET(d.m_fScanRate = v) },
    { "High E", 14, kMilli, false, SET(d.m_fHighE = v) },
    { "Low E", 13, kMilli, false, SET(d.m_fLowE = v) },
    { "Number of Segments", 21, 1.0, true, SET(d.m_fSegments = v) },
    { "Init P/N = N", -1, 1.0, false, SET(d.m_fInitPN = 0.0f) },
    { "Init P/N = P", -1, 1.0, false, SET(d.m_fInitPN = 1.0f) },
    { "Step E (mV)", 14, kMilli, false, SET(d.m_fIncrE = v) },
    { "Increment E (mV)", 19, kMilli, false, SET(d.m_fIncrE = v) },
    { "Number of Cycles", 19, 1.0, false, SET(d.m_fSegments = v) },
    { "Number of Steps", 18, 1.0, false, SET(d.m_fSegments = v) },
    { "Sample Interval (mV)", 23, kMilli, false, SET(d.m_fSampleInterval = v) },
    { "Sample Interval (msec)", 25, kMilli, false, SET(d.m_fSampleInterval = v) },
    { "RDE Rate", 17, 1.0, false, SET(d.m_fRdeRate = v) },
    { "Quiet Time", 19, 1.0, false, SET(d.m_fQuietTime = v) },
    { "Sample Width", 22, kMilli, false, SET(d.m_fSampleWidth = v) },
    { "Pulse Width", 21, kMilli, false, SET(d.m_fPulseWidth = v) },
    { "Pulse Period", 22, kMilli, false, SET(d.m_fPulsePeriod = v) },
    { "Dropping Time (msec)", 23, kMilli, false, SET(d.m_fPulsePeriod = v) },
    { "A.C. Amplitude (mV)", 22, kMilli, false, SET(d.m_fAmplitude = v) },
    { "Pulse Amplitude (mV)", 23, kMilli, false, SET(d.m_fAmplitude = v) },
    { "S.W. Amplitude (mV)", 22, kMilli, false, SET(d.m_fAmplitude = v) },
    { "Modulation Amplitude", 29, 1.0, false, SET(d.m_fAmplitude = v) },
    { "High Frequency", 22, 1.0, false, SET(d.m_fHighFreq = v) },
    { "Low Frequency", 21, 1.0, false, SET(d.m_fLowFreq = v) },
    { "Frequency", 17, 1.0, false, SET(d.m_fFrequency = v) },
    { "Phase Shift", 23, 1.0, false, SET(d.m_fPhase = v) },
    { "Rotation Rate", 22, 1.0, false, SET(d.m_fRdeRate = v; d.m_iOption18 = 1) },
    { "Sampling Time (sec)", 22, 1.0, false, SET(d.m_fRunTime = v) },
    { "Deposit Time", 21, 1.0, false, SET(d.m_fDepositionTime = v) },
    { "Sensitivity", 20, 1.0, false, SET(d.m_fSensitivity = v) },
    { "UC R (ohm)", 13, 1.0, false, SET(d.m_fParam58 = v) },
    { "R (ohm)", 10, 1.0, false, SET(d.m_fParam56 = v) },
    { "Samples per Point", -1, 1.0, false, SET() },
    { "Frequency Coverage", -1, 1.0, false, SET() },
};

#undef SET

bool ApplyRule(CExpData& d, const OlderRule& rule, std::string_view line, std::optional<std::string>& bad)
{
    if (!Contains(line, rule.label))
        return false;
    const float value =
        rule.column >= 0 ? Scaled(line, rule.label, rule.column, rule.divisor, bad, rule.integer) : 0.0f;
    if (!bad)
        rule.apply(d, value);
    return true;
}

// The labels of triple pulse amperometry, tested before the general ones: the step potentials
// and times follow the "Data Set" line that names their step.
bool ApplyTriplePulseLine(CExpData& d, int& dataSet, std::string_view line, std::optional<std::string>& bad)
{
    if (Contains(line, "Init E")) {
        const float v = Scaled(line, "Init E", 14, kMilli, bad);
        if (!bad)
            d.m_fInitE = v;
        return true;
    }
    if (Contains(line, "Increment E")) {
        const float v = Scaled(line, "Increment E", 19, kMilli, bad);
        if (!bad)
            d.m_fIncrE = v;
        return true;
    }
    for (int k = 1; k <= 3; ++k) {
        if (Contains(line, "Data Set " + std::to_string(k))) {
            dataSet = k;
            return true;
        }
    }
    if (Contains(line, "E (mV)")) {
        const float v = Scaled(line, "E (mV)", 9, kMilli, bad);
        if (dataSet > 0 && !bad)
            d.m_fStepE[dataSet - 1] = v;
        return true;
    }
    if (Contains(line, "Time (msec)")) {
        const float v = Scaled(line, "Time (msec)", 14, kMilli, bad);
        if (dataSet > 0 && !bad)
            d.m_fStepTime[dataSet - 1] = v;
        return true;
    }
    return false;
}

// Applies the first label of the parameter section that occurs in line; false when none does. A
// value that is no number the block can hold goes into bad, and nothing is applied.
bool ApplyOlderParamLine(CExpData& d, int& dataSet, std::string_view line, std::optional<std::string>& bad)
{
    if (d.m_iTechnique == tech::HMV && ApplyRule(d, kModulationRule, line, bad))
        return true;
    if (d.m_iTechnique == tech::TPA && ApplyTriplePulseLine(d, dataSet, line, bad))
        return true;
    for (const OlderRule& rule : kOlderRules)
        if (ApplyRule(d, rule, line, bad))
            return true;
    return false;
}

} // namespace

void CExpData::ReadOlderTextHeader()
{
    // The date line: month abbreviation, the day at column 6, the year at column 13.
    m_iModel = 0;
    int month = 0;
    for (int k = 0; k < 24 && !month; ++k)
        if (Contains(m_strLine, kOlderMonths[k]))
            month = k % 12 + 1;
    if (!month) {
        RefuseLine(m_iLineNumber, QuotedText(textformat::WithoutCr(m_strLine)) + " is no date line.");
        return;
    }
    m_iRunMonth = month;
    // A two-digit year: 91 .. 99 are the 1990s, the rest this century.
    m_iRunYear = IntAt(m_strLine, 13, 4);
    if (m_iRunYear < 100)
        m_iRunYear += m_iRunYear > 90 ? 1900 : 2000;
    m_iRunDay = IntAt(m_strLine, 6, 2);

    // The time, label and technique lines; a file that ends before them is no proper text file.
    if (!ReadLine()) {
        RefuseEndOfText();
        return;
    }
    if (!Contains(m_strLine, "Time:")) {
        RefuseLine(m_iLineNumber, QuotedText(textformat::WithoutCr(m_strLine)) + " holds no \"Time:\".");
        return;
    }
    m_iRunHour = IntAt(m_strLine, 6, 2);
    m_iRunMinute = IntAt(m_strLine, 9, 2);
    m_iRunSecond = IntAt(m_strLine, 12, 2);
    if (!ReadLine()) {
        RefuseEndOfText();
        return;
    }
    if (!Contains(m_strLine, "Label:")) {
        RefuseLine(m_iLineNumber, QuotedText(textformat::WithoutCr(m_strLine)) + " holds no \"Label:\".");
        return;
    }
    m_strHeader = TypedText(textformat::BytesAt(m_strLine, 7, 200));
    if (!ReadLine()) {
        RefuseEndOfText();
        return;
    }
    const std::string_view name = textformat::WithoutTrailingBlanks(m_strLine);
    m_strTechName = TypedText(name);
    const OlderTechnique* found = nullptr;
    for (const OlderTechnique& row : kOlderTechniques) {
        if (plat::EqualsAsciiNoCase(m_strTechName, row.name)) {
            found = &row;
            break;
        }
    }
    if (!found) {
        RefuseLine(m_iLineNumber, QuotedText(name) + " names no technique.");
        return;
    }
    if (found->squareWaveO)
        m_iSquareWaveO = 1;
    if (!textimport::TakeTechnique(*this, found->technique, found->polarographic, found->stripping))
        return;
    if (m_iTechnique == tech::TPA)
        m_fIncrE = 0.0f;

    // Two lines not read, then the parameter section up to the first line without a label.
    int dataSet = 0;
    for (int skipped = 0;; ++skipped) {
        if (!ReadLine()) {
            RefuseEndOfText();
            return;
        }
        if (skipped < 2 || m_strLine.size() < 2 || textformat::WithoutTrailingBlanks(m_strLine).empty())
            continue;
        std::optional<std::string> bad;
        const bool known = ApplyOlderParamLine(*this, dataSet, m_strLine, bad);
        if (bad) {
            RefuseValue(*bad);
            return;
        }
        if (!known)
            break;
    }

    if (m_iTechnique == tech::DPA) {
        m_fStepE[1] = m_fInitE;
        m_fStepE[2] = m_fFinalE;
        m_fStepTime[1] = m_fPulseWidth;
        m_fStepTime[2] = m_fPulsePeriod - m_fPulseWidth;
    }
    if (m_iTechnique == tech::TPA)
        m_fRunTime = (m_fStepTime[0] + m_fStepTime[1] + m_fStepTime[2]) * m_fSegments;

    // The data follow the line that holds "##" (the line that ended the parameters counts).
    while (!Contains(m_strLine, "##")) {
        if (!ReadLine()) {
            RefuseEndOfText();
            return;
        }
    }
    ReadOlderTextData();
}

void CExpData::ReadOlderTextData()
{
    // The wait cursor while the data section is read, the standard cursor afterwards.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    const int t = m_iTechnique;
    const int length = m_nDataLength;
    const int c = t == tech::IMP ? 3 : 2;
    // Impedance keeps a column at a third of y; square-wave and A.C. data get two copies.
    const bool thirds = t == tech::IMP || (t == tech::SWV && !m_iSquareWaveO) || t == tech::ACV || t == tech::SHACV;

    const int n = ReadPlainTextData(c, thirds ? 3 : 1, nullptr, textformat::Units::Older);
    if (n < 0)
        return;
    m_iPointCount = n;
    textimport::FinishSegmentRange(*this);
    const int steps = plat::ToIntChecked(m_fSegments);
    switch (t) {
    case tech::CV:
    case tech::LSV:
        m_iPeakShape = 1;
        m_iPlotData = 1;
        break;
    case tech::TAFEL:
        m_iPeakShape = 1;
        m_iPlotData = 0;
        break;
    case tech::CA:
    case tech::CC:
        if (steps >= 1)
            m_iSegmentPoints = n / steps;
        break;
    case tech::NPV:
    case tech::HMV:
        m_iPeakShape = 2;
        break;
    case tech::ACV:
    case tech::SHACV:
        m_fPulsePeriod = std::trunc(m_fPulsePeriod + 1.0f);
        break;
    default:
        m_iPeakShape = 0;
        break;
    }
    // Potentials in mV and times in ms become volts and seconds.
    if (tech::IsCvOrLsv(t) || (t >= tech::TAFEL && t <= tech::SHACV) || t == tech::HMV)
        for (int k = 0; k < n; ++k)
            m_pX[k] /= 1000.0f;
    if ((t == tech::DPV || t == tech::NPV || t == tech::SWV || t == tech::ACV || t == tech::HMV || t == tech::DNPV)
        && length >= 2)
        m_fSampleInterval = m_pX[1] - m_pX[0];
    if (t != tech::CV && t != tech::CA)
        textimport::DeriveWindowFromInitFinal(*this);

    switch (t) {
    case tech::TAFEL:
        // The file holds the logarithm of the current.
        for (int k = 0; k < n; ++k)
            m_pY[k] = std::pow(10.0f, m_pY[k]);
        break;
    case tech::SWV:
        if (m_iSquareWaveO) {
            // Three blocks of equal length; the third runs backwards in the file.
            const int m = n / 3;
            m_iPointCount = m;
            std::reverse(m_pX + 2 * m, m_pX + 3 * m);
            std::reverse(m_pY + 2 * m, m_pY + 3 * m);
        } else {
            textimport::CopySegment(*this, 1, 0, n);
            textimport::CopySegment(*this, 2, 0, n);
        }
        break;
    case tech::ACV:
    case tech::SHACV:
        textimport::CopySegment(*this, 1, 0, n);
        textimport::CopySegment(*this, 2, 0, n);
        break;
    case tech::IMP:
        textimport::CopySegment(*this, 1, length / 3, n);
        break;
    case tech::TPA: {
        // Three blocks; the third is the data, in time when no increment was given.
        const int m = n / 3;
        m_iPointCount = m;
        const float period = m_fStepTime[0] + m_fStepTime[1] + m_fStepTime[2];
        for (int k = 0; k < m; ++k) {
            m_pY[k] = m_pY[2 * m + k];
            m_pX[k] = m_fIncrE == 0.0f ? m_pX[2 * m + k] * period : m_pX[2 * m + k];
        }
        break;
    }
    default:
        break;
    }
    textimport::SnapSensitivity(*this);
    m_iReadOk = 1;
}
