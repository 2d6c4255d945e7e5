// The text writer of data: the system's own text format as the text importer reads it.
#include "listing/CListData.h"

#include "datafile/TextFormat.h"
#include "datafile/techniquefamilies.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One parameter line: the label as the importer finds it (its value starts right after it) and
// the block member it shows.
struct ParamLine
{
    const char* label;
    const char* field;
};

constexpr ParamLine kInitE = { "Init E (V) = ", "m_fInitE" };
constexpr ParamLine kHighE = { "High E (V) = ", "m_fHighE" };
constexpr ParamLine kLowE = { "Low E (V) = ", "m_fLowE" };
constexpr ParamLine kFinalE = { "Final E (V) = ", "m_fFinalE" };
constexpr ParamLine kInitPN = { "Init P/N = ", "m_fInitPN" };
constexpr ParamLine kScanRate = { "Scan Rate (V/s) = ", "m_fScanRate" };
constexpr ParamLine kSegment = { "Segment = ", "m_fSegments" };
constexpr ParamLine kIntervalV = { "Sample Interval (V) = ", "m_fSampleInterval" };
constexpr ParamLine kIntervalS = { "Sample Interval (s) = ", "m_fSampleInterval" };
constexpr ParamLine kQuietTime = { "Quiet Time (sec) = ", "m_fQuietTime" };
constexpr ParamLine kSensitivity = { "Sensitivity (A/V) = ", "m_fSensitivity" };
constexpr ParamLine kIncrE = { "Incr E (V) = ", "m_fIncrE" };
constexpr ParamLine kAmplitude = { "Amplitude (V) = ", "m_fAmplitude" };
constexpr ParamLine kPulseWidth = { "Pulse Width (sec) = ", "m_fPulseWidth" };
constexpr ParamLine kPulsePeriod = { "Pulse Period (sec) = ", "m_fPulsePeriod" };
constexpr ParamLine kFrequency = { "Frequency (Hz) = ", "m_fFrequency" };
constexpr ParamLine kSteps = { "Step = ", "m_fSegments" };
constexpr ParamLine kRunTime = { "Run Time (sec) = ", "m_fRunTime" };
constexpr ParamLine kHighFreq = { "High Frequency (Hz) = ", "m_fHighFreq" };
constexpr ParamLine kLowFreq = { "Low Frequency (Hz) = ", "m_fLowFreq" };
constexpr ParamLine kCathodic = { "Cathodic Current (A) = ", "m_fCathodicCurrent" };
constexpr ParamLine kAnodic = { "Anodic Current (A) = ", "m_fAnodicCurrent" };
constexpr ParamLine kHighLimit = { "High E Limit (V) = ", "m_fHighE" };
constexpr ParamLine kLowLimit = { "Low E Limit (V) = ", "m_fLowE" };
constexpr ParamLine kCathodicTime = { "Cathodic Time (s) = ", "m_fStepTime[0]" };
constexpr ParamLine kAnodicTime = { "Anodic Time (s) = ", "m_fStepTime[1]" };
constexpr ParamLine kStorage = { "Data Storage Interval (s) = ", "m_fSampleInterval" };

// The parameter lines and column titles of a technique's family.
struct Family
{
    std::vector<ParamLine> lines;
    const char* titles;
};

Family FamilyOf(int technique)
{
    if (tech::IsChronoamperometric(technique))
        return { { kInitE, kHighE, kLowE, kInitPN, kSteps, kPulseWidth, kIntervalS, kQuietTime, kSensitivity },
                 "Time/sec, Current/A" };
    if (tech::IsImpedance(technique))
        return { { kInitE, kHighFreq, kLowFreq, kAmplitude, kQuietTime }, "Freq/Hz, Z'/ohm, Z\"/ohm" };
    if (tech::IsChronopotentiometric(technique))
        return { { kCathodic, kAnodic, kHighLimit, kLowLimit, kCathodicTime, kAnodicTime, kSegment, kStorage },
                 "Time/sec, Potential/V" };
    switch (technique) {
    case tech::CV:
        return { { kInitE, kHighE, kLowE, kInitPN, kScanRate, kSegment, kIntervalV, kQuietTime, kSensitivity },
                 "Potential/V, Current/A" };
    case tech::LSV:
    case tech::TAFEL:
    case tech::FTACV:
        return { { kInitE, kFinalE, kScanRate, kIntervalV, kQuietTime, kSensitivity }, "Potential/V, Current/A" };
    case tech::SCV:
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
    case tech::HMV:
    case tech::DNPV:
        return {
            { kInitE, kFinalE, kIncrE, kAmplitude, kPulseWidth, kPulsePeriod, kFrequency, kQuietTime, kSensitivity },
            "Potential/V, Current/A"
        };
    default:
        return { { kInitE, kIntervalS, kRunTime, kQuietTime, kSensitivity }, "Time/sec, Current/A" };
    }
}

// The parameter value of a member named "m_fX" or "m_fX[k]".
float FieldValue(const CParamBlock& block, const char* name)
{
    const char* bracket = std::strchr(name, '[');
    const ParamField* f = FindParamField(bracket ? std::string_view(name, bracket - name) : std::string_view(name));
    const int index = bracket ? plat::ParseInt(bracket + 1) : 0;
    return f && f->kind == ParamKind::Float && index < f->count ? f->Floats(block)[index] : 0.0f;
}

// A value that fits the 10 characters the importer reads: the most precise %g form that does.
std::string FitValue(float value)
{
    for (int precision = 7; precision > 1; --precision) {
        std::string text = plat::Format("%.*g", precision, static_cast<double>(value));
        if (text.size() <= 10)
            return text;
    }
    return plat::Format("%.1g", static_cast<double>(value));
}

int IntFlag(const CParamBlock& block, const char* name)
{
    const ParamField* f = FindParamField(name);
    return f && f->kind == ParamKind::Int ? f->Ints(block)[0] : 0;
}

} // namespace

void CListData::TakeTextSettings()
{
    m_iMemo = g_iTextMemo;
    m_iParameters = g_iTextParameters;
    m_iResults = g_iTextResults;
    m_iNumericData = g_iTextNumericData;
    m_iSeparator = g_iTextSeparator;
    m_iSigFigures = g_iTextSigFigures;
    m_iPointInterval = g_iDataPointInterval;
}

std::string CListData::FormatText() const
{
    const CParamBlock& p = m_param;
    std::string out;
    const auto line = [&out](const std::string& text) { out += text + "\r\n"; };

    line(textformat::MonthText(p.m_iRunMonth)
         + plat::Format(
             "%d, %d   %2.2d:%2.2d:%2.2d", p.m_iRunDay, p.m_iRunYear, p.m_iRunHour, p.m_iRunMinute, p.m_iRunSecond));
    const char* name = textformat::ListingTechniqueName(p.m_iTechnique, p.m_iPolarographic, p.m_iStripping);
    line(name ? name : m_strTechName);

    if (m_iMemo) {
        if (!m_strTitle.empty())
            line("File: " + m_strTitle);
        if (const char* source =
                textformat::SourceText(p.m_iSourceExperiment, p.m_iSourceDummy, p.m_iSourceSimulation, p.m_iSourceFit))
            line(std::string(textformat::kSourceLabel) + source);
        const int revision = p.m_iModelRevision >= 0 && p.m_iModelRevision <= 6 ? p.m_iModelRevision : 0;
        line(std::string(textformat::kModelLabel) + std::to_string(p.m_iModel)
             + textformat::kRevisionLetters[revision]);
        for (const textformat::ProcName& proc : textformat::kProcNames)
            if (IntFlag(p, proc.field))
                line(std::string("Data Proc:  ") + proc.label);
        if (!m_strText10.empty())
            line("Ref. Electrode: " + m_strText10);
        if (!m_strHeader.empty())
            line("Header: " + m_strHeader);
        if (!m_strNote.empty())
            line("Note: " + m_strNote);
    }
    line("");

    const Family family = FamilyOf(p.m_iTechnique);
    if (m_iParameters) {
        for (const ParamLine& param : family.lines) {
            if (param.label == kInitPN.label)
                line(std::string(param.label) + (p.m_fInitPN > 0.5f ? "P" : "N"));
            else
                line(param.label + FitValue(FieldValue(p, param.field)));
        }
        line("");
    }
    line(family.titles);
    line("");
    if (!m_iNumericData || !m_pX || !m_pY)
        return out;

    // The values the importer takes from each line, in the column layout of the arrays.
    const int t = p.m_iTechnique;
    const int n = std::max(0, std::min(p.m_iPointCount, m_nLength));
    const bool fourColumns = t == tech::SWV || t == tech::ACV || t == tech::SHACV || t == tech::IMP || t == tech::IMPT
        || t == tech::DPA || t == tech::IMPE;
    const int columns = p.m_iSecondChannel == 1 ? 3 : fourColumns ? 4 : 2;
    const bool channelLast =
        p.m_iSecondChannel == 1 && (t == tech::SWV || t == tech::ACV || t == tech::SHACV || t == tech::DPA);
    const long long offsets[4] = { 0, 0, static_cast<long long>(channelLast ? 3 : 1) * n, 2LL * n };
    const char* const separators[4] = { ", ", "\t", " ", "\r\n" };
    const char* separator = separators[m_iSeparator >= 0 && m_iSeparator <= 3 ? m_iSeparator : 0];
    const int digits = std::clamp(m_iSigFigures, 3, 10) - 1;
    const int step = std::max(1, m_iPointInterval);
    // Sweep-step data: a marker line before the first point of each segment.
    std::vector<int> starts = { 0 };
    if (t == tech::SSF)
        for (const int end : p.m_iSegEnd) {
            if (end <= starts.back() || end >= n)
                break;
            starts.push_back(end);
        }
    std::size_t segment = 0;
    for (int i = 0; i < n; i += step) {
        while (t == tech::SSF && segment < starts.size() && starts[segment] <= i) {
            ++segment;
            line(plat::Format("Segment %d:", static_cast<int>(segment)));
        }
        std::string text;
        for (int k = 0; k < columns; ++k) {
            const long long index = offsets[k] + i;
            const float value = index < m_nLength ? (k == 0 ? m_pX[index] : m_pY[index]) : 0.0f;
            if (k)
                text += separator;
            text += plat::Format("%.*e", digits, static_cast<double>(value));
        }
        line(text);
    }
    return out;
}

int CListData::WriteTextFile()
{
    const std::string bytes = plat::Utf8ToCodePage(FormatText());
    if (plat::WriteFileAtomic(m_strFileName, bytes.data(), bytes.size()))
        return 1;
    plat::ShowMessage("Can not open file for write", "Error");
    return 0;
}
