/*
 * Turns a stored voltammetric data file into a peak table and supplies the run time and text forms
 * for a report. SearchFile loads the file into the container, copies the points to be searched
 * into the numerical core, transforms them if asked and runs the peak search there. FirstPeakIn
 * reads that core's table, which belongs to the file only when SearchFile returned Found. The time
 * and text helpers keep no state.
 */
#include "dataproc/peakreport.h"

#include "datafile/CExpData.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/Globals.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace peakreport {

namespace {

bool Reported(int t)
{
    return tech::IsOneOf(t,
                         { tech::CV,
                           tech::LSV,
                           tech::SCV,
                           tech::DPV,
                           tech::NPV,
                           tech::SWV,
                           tech::ACV,
                           tech::SHACV,
                           tech::HMV,
                           tech::DNPV });
}

int Trunc(double v)
{
    return plat::ToIntChecked(v, 0);
}

} // namespace

// Defined here because deleting the two unique_ptr members needs the full CExpData and CDataMath,
// which the header only declares.
SearchedFile::SearchedFile() = default;
SearchedFile::~SearchedFile() = default;

Searched SearchFile(const std::string& path, int peakShape, int dataType, SearchedFile& out)
{
    // The container and the core serve one file after another.
    if (!out.data)
        out.data = std::make_unique<CExpData>();
    CExpData& d = *out.data;
    if (!d.DataLength())
        return Searched::NotRead;
    d.m_iLoad = 1;
    d.m_iFileId = kDataFileId;
    d.m_strPathName = path;
    d.m_bCallerSaysShort = true;
    if (!d.m_file.OpenFileLazily(path, CExpData::kDataFile.maxBytes)) {
        d.ShowCannotRead();
        return Searched::NotRead;
    }
    if (!d.Serialize())
        return Searched::NotRead;
    if (d.m_bReadShort) {
        // A file cut short gives no line or point, as one that cannot be read: what it holds
        // is not the run's whole data. The box names it among the chosen files.
        plat::ShowMessage("The data file ends before all of its values were read.\n" + path, "Error");
        return Searched::NotRead;
    }
    if (!Reported(d.m_iTechnique))
        return Searched::NotReported;

    const int n = std::clamp(d.m_iPointCount, 0, d.DataLength());
    if (!out.math || out.math->DataLength() < n)
        out.math = std::make_unique<CDataMath>(std::max(n, CDataMath::kBaseDataLength));
    CDataMath& m = *out.math;
    if (!m.IsAllocated())
        return Searched::NotRead;
    // Only start to end is copied below, while the transforms run over 0 to n, so points left from
    // an earlier file must be cleared first.
    std::fill(m.m_pX, m.m_pX + n, 0.0f);
    std::fill(m.m_pY, m.m_pY + n, 0.0f);
    m.m_iPolarityConvention = g_iCathodicPositive;
    m.m_iPeakShape = peakShape;
    m.m_fPeakWidth = d.m_fPeakWidth;
    m.m_fMaxPeakWidth = d.m_fPeakParam2;
    m.m_fPeakThreshold = d.m_fPeakParam3;
    m.m_fScanDirection = d.m_fInitPN != 0.0f ? 1.0f : 0.0f;
    m.m_fSampleInterval = d.m_fSampleInterval;

    // Cyclic data: the last sweep segment only, in its own direction.
    int start = 0;
    int end = n;
    if (d.m_iTechnique == tech::CV || d.m_iTechnique == tech::SCV) {
        const double s = d.m_fSampleInterval != 0.0f ? std::fabs(d.m_fSampleInterval) : 1.0;
        const double ei = d.m_fInitE;
        const double eh = d.m_fHighE;
        const double el = d.m_fLowE;
        const int dir = d.m_fInitPN != 0.0f ? 1 : 0;
        const int segments = std::max(1, Trunc(d.m_fSegments));
        // Points in the first sweep, up to the limit it heads for. With initial 0, limits 0.5 and
        // -0.5, dir 1 and a step of 0.001, t is 500; three segments then give start 1 x 1000 + 500
        // = 1500 and end 500 + 2 x 1000 = 2500.
        const double t = dir == 0 ? (ei - el) / s : (eh - ei) / s;
        if (segments == 1) {
            end = Trunc(t);
        } else {
            // The 0.001 keeps a quotient that rounding left just below a whole number, such as
            // 1499.9999, from losing a point.
            start = Trunc((segments - 2) * (eh - el) / s + t + 0.001);
            end = Trunc(t + (segments - 1) * (eh - el) / s + 0.001);
        }
        // end is bounded first because start is bounded by it; a header that disagrees with the
        // data gives a shorter or empty range, not one outside the arrays.
        end = std::clamp(end, 0, n);
        start = std::clamp(start, 0, end);
        // Sweeps alternate, so an odd number of segments ends in the initial direction and an even
        // number in the opposite one.
        m.m_fScanDirection = static_cast<float>(segments % 2 == 1 ? dir : 1 - dir);
    }
    std::copy(d.m_pX + start, d.m_pX + end, m.m_pX + start);
    std::copy(d.m_pY + start, d.m_pY + end, m.m_pY + start);
    if (dataType == 1) {
        m.m_iSemiMode = 0;
        m.m_fSampleInterval = d.m_fSampleInterval;
        m.m_fScanRate = d.m_fScanRate;
        m.SemiConvolve(0, n);
    } else if (dataType == 2) {
        m.m_iDerivOrder = 1;
        m.m_nDerivPoints = 15;
        m.m_fSampleInterval = d.m_fSampleInterval;
        m.Derivative(0, n);
    }
    m.FindPeaks(start, end);
    return Searched::Found;
}

float FirstPeakIn(const CDataMath& math, float from, float to)
{
    const float lo = std::min(from, to);
    const float hi = std::max(from, to);
    const int count = std::clamp(math.m_nPeaks, 0, CDataMath::kMaxPeaks);
    for (int k = 0; k < count; ++k) {
        if (math.m_fPeakX[k] >= lo && math.m_fPeakX[k] <= hi && math.m_fPeakHeight[k] != 0.0f)
            return math.m_fPeakHeight[k];
    }
    return 0.0f;
}

long long RunTimeStamp(int year, int month, int day, int hour, int minute, int second)
{
    // Days from the civil date (proleptic Gregorian), months outside 1..12 folded into years.
    long long y = year;
    long long mo = month - 1;
    // Month 0 becomes December of the year before and month 13 January of the next; the - 11 makes
    // the division round down for negative values.
    y += mo >= 0 ? mo / 12 : (mo - 11) / 12;
    mo = ((mo % 12) + 12) % 12 + 1;
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the previous year.
    y -= mo <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1970-01-01. For that date itself era
    // is 4, yoe 369 and doy 306, so doe is 135080 and days 584388 + 135080 - 719468 = 0.
    const long long days = era * 146097 + doe - 719468;
    return days * 86400 + hour * 3600LL + minute * 60LL + second;
}

long long RunTimeStamp(const CExpData& d)
{
    return RunTimeStamp(d.m_iRunYear, d.m_iRunMonth, d.m_iRunDay, d.m_iRunHour, d.m_iRunMinute, d.m_iRunSecond);
}

std::string FormatValue(float value)
{
    std::string s = plat::Format("%.4e", static_cast<double>(value));
    if (s.size() < 16)
        s.append(16 - s.size(), ' ');
    return s;
}

// Expects bare newlines: a CR already in front of one is copied as well.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

std::string ReportFileBytes(const std::string& text)
{
    return WithCrLf(plat::CodePageOrUtf8(text));
}

} // namespace peakreport
