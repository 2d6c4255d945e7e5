/*
 * Turns saved run files into a tab-separated text report, one line per run. WriteReport reads each
 * file into one reused data container and passes it to ReportLine, which copies the curves into
 * the arrays of a shared CDataMath, sets its analysis fields and appends what the fits or peak
 * searches return. Bulk electrolysis is the exception: its charges come straight from the file's
 * data. The Append functions read results that the latest analysis left in the math object, so
 * each must follow its own analysis before the next pass overwrites them.
 */
#include "engine/runreport.h"

#include "datafile/CExpData.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace runreport {

namespace {

// The peak shapes of the numerical core.
constexpr int kGaussian = 0;
constexpr int kDiffusive = 1;
constexpr int kSigmoidal = 2;

// The run file's values the report reads, with its arrays bounded by the container's length.
struct RunFile
{
    // Held by reference, so the container must outlive this view and must not be read into again
    // while the view is in use.
    const CExpData& d;
    int np;
    int length;

    // An index outside the container yields 0 instead of a read past the array. Callers rely on it
    // for computed places such as 2 * n - 1 or 3 * np - 1 - j, and the long long index keeps those
    // products from overflowing an int.
    float X(long long i) const { return i >= 0 && i < length ? d.m_pX[i] : 0.0f; }
    float Y(long long i) const { return i >= 0 && i < length ? d.m_pY[i] : 0.0f; }
    int Technique() const { return d.m_iTechnique; }
    bool TimeBased() const
    {
        const int t = Technique();
        // skip
        return tech::IsOneOf(t, { tech::IT, tech::DPA, tech::DDPA, tech::IPAD })
            || (t == tech::TPA && d.m_fIncrE == 0.0f);
    }
};

std::string DateText(int year, int month, int day)
{
    static const char* const kMonths[] = { "Jan. ", "Feb. ", "Mar. ", "Apr. ",  "May ", "June ",
                                           "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. " };
    const std::string dayText = plat::Format("%i", day);
    if (month >= 1 && month <= 12)
        return kMonths[month - 1] + dayText + ", " + std::to_string(year);
    return dayText + std::to_string(year);
}

int ShapeOf(const RunFile& f, int setting)
{
    // The setting counts from 1 because 0 means by technique, while the numerical core counts
    // shapes from 0: setting 3 becomes 2, sigmoidal. A value outside 1..3 is treated like 0.
    if (setting >= 1 && setting <= 3)
        return setting - 1;
    switch (f.Technique()) {
    case tech::CV:
    case tech::LSV:
    case tech::TAFEL:
    case tech::SSF:
        return kDiffusive;
    case tech::SCV:
        return f.d.m_iPolarographic ? kSigmoidal : kDiffusive;
    case tech::NPV:
    case tech::HMV:
        return kSigmoidal;
    case tech::TPA:
        return f.d.m_fIncrE != 0.0f ? kDiffusive : kGaussian;
    default:
        return kGaussian;
    }
}

bool IsVoltammetric(int t)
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

// The passes of a file: CV one per segment (1 ..), square wave the net, forward and reverse curves
// (0, 1, 2), every other technique one.
std::pair<int, int> Passes(const RunFile& f)
{
    // The segment count is stored as a float and is truncated here. A count below 1 gives the
    // range 1..0, so the loop in ReportLine does not run and the line keeps only its name, date
    // and time.
    if (f.Technique() == tech::CV)
        return { 1, static_cast<int>(f.d.m_fSegments) };
    if (f.Technique() == tech::SWV)
        return { 0, 2 };
    return { 0, 0 };
}

// The fields of the straight-line fits of the potential steps. A run that ended inside a step
// (a sequence saves a failed run too) is fitted over the points it has; a fit of fewer than
// three points gives zeros.
void AppendFits(std::string& line, const RunFile& f, CDataMath& math)
{
    // Widened to long long so that the products below cannot overflow, since this count comes from
    // the file and is not clamped here.
    const long long k = f.d.m_iSegmentPoints;
    const float segments = f.d.m_fSegments;
    if (k < 1)
        return;
    for (int fit = 0; fit < 2; ++fit) {
        if (fit == 1 && !(segments >= 1.1f))
            break;
        // The first fifth of each step is left out of its fit. With k = 100 and np = 200 the fits
        // cover 20..99 and 120..199; a run that stopped at np = 150 has its second fit over
        // 120..149.
        const int first = static_cast<int>(std::min<long long>(2 * k / 10 + fit * k, f.np));
        const int end = static_cast<int>(std::min<long long>((fit + 1) * k, f.np));
        math.LinearFit(first, end);
        // The second step's fields appear only from two segments on, so a count between 1.1 and
        // 1.999 is fitted twice but reports the first fit alone.
        if (fit == 0 || segments >= 1.999f) {
            line += plat::Format("Slp = %.3e\t", static_cast<double>(math.m_fSlope));
            line += plat::Format("Int = %.3e\t", static_cast<double>(math.m_fIntercept));
            line += plat::Format("Cor = %.5f\t", static_cast<double>(math.m_fCorrelation));
        }
    }
}

void AppendCharges(std::string& line, const RunFile& f)
{
    // The charge is the first curve, the current the second; both share the time of the first,
    // which is all a data file keeps of x.
    const long long n = f.np;
    const float total = f.Y(n - 1);
    const float time = f.X(n - 1);
    line += plat::Format("Total Q (C) = %.3e\t", static_cast<double>(total));
    // Without a hold time the last current of the run serves as the background; otherwise the
    // stored residual current does. Either is taken as constant over the whole run: a total of
    // 0.01 C with 1e-6 A left after 1000 s gives a net charge of 0.009 C.
    if (f.d.m_fHoldTime < 1e-5f) {
        line += plat::Format("End i (A) = %.3e\t", static_cast<double>(f.Y(2 * n - 1)));
        line += plat::Format("Net Q (C) = %.3e\t", static_cast<double>(total - f.Y(2 * n - 1) * time));
    } else {
        const float r = f.d.m_fParam36;
        line += plat::Format("Residue i (A) = %.3e\t", static_cast<double>(r));
        line += plat::Format("Net Q (C) = %.3e\t", static_cast<double>(total - r * time));
    }
}

void AppendPeaks(std::string& line, const RunFile& f, const CDataMath& math, int shape)
{
    const int t = f.Technique();
    const bool perScanRate =
        tech::IsOneOf(t, { tech::CV, tech::LSV, tech::IT, tech::DPA, tech::DDPA, tech::IPAD }) || f.TimeBased();
    const char* unit = perScanRate ? "C" : "VA";
    // The reported count is capped at the size of the peak arrays, so a larger count cannot lead
    // to a read past them.
    for (int p = 0; p < std::min(math.m_nPeaks, CDataMath::kMaxPeaks); ++p) {
        const double height = math.m_fPeakHeight[p];
        if (height == 0.0)
            continue;
        const double position = math.m_fPeakX[p];
        // A wave is described by position and height only, so the area fields are skipped.
        if (shape == kSigmoidal) {
            line += plat::Format("Ew (V) = %.3f\t", position);
            line += plat::Format("iw (A) = %.3e\t", height);
            continue;
        }
        line += f.TimeBased() ? plat::Format("tp (s) = %.2f\t", position) : plat::Format("Ep (V) = %.3f\t", position);
        line += plat::Format("ip (A) = %.3e\t", height);
        // For a potential sweep the area is in volt-amperes, and dividing by the scan rate in V/s
        // turns it into coulombs: 2e-6 VA at 0.1 V/s is 2e-5 C.
        const double area = perScanRate ? math.m_fPeakArea[p] / f.d.m_fScanRate : math.m_fPeakArea[p];
        line += plat::Format(shape == kGaussian ? "Ap (%s) = %.3e\t" : "Ah (%s) = %.3e\t", unit, area);
    }
}

} // namespace

// No separator is added: base "B" gives "BRep.txt".
std::string ReportPath(const std::string& base)
{
    return base + "Rep.txt";
}

// Uses math as working storage: its arrays, settings and results are overwritten, while data is
// only read. One math object can therefore serve many runs in turn, but not two at once.
std::string ReportLine(const std::string& file, const CExpData& data, CDataMath& math, const Settings& settings)
{
    // The shorter of the two containers sets the limit, so an index below it is valid both for
    // reading data and for writing into math.
    const int length = std::min(data.DataLength(), math.DataLength());
    const RunFile f{ data, std::clamp(data.m_iPointCount, 0, length), length };
    const int t = f.Technique();
    const int np = f.np;

    std::string line = file + "\t";
    line += DateText(data.m_iRunYear, data.m_iRunMonth, data.m_iRunDay);
    line += plat::Format("\t%2.2d:%2.2d:%2.2d\t", data.m_iRunHour, data.m_iRunMinute, data.m_iRunSecond);
    // A run without points still gets its line, holding the name, date and time only.
    if (np <= 0)
        return line;

    const int fileShape = ShapeOf(f, settings.peakShape);
    math.m_iTechnique = t;
    math.m_iPolarityConvention = settings.polarity;
    math.m_iTimePeakPolarity = settings.peakOption;
    math.m_fPeakWidth = settings.peakWidth;
    math.m_fMaxPeakWidth = settings.peakParam2;
    math.m_fPeakThreshold = settings.peakParam3;
    math.m_fSampleInterval = data.m_fSampleInterval;
    math.m_fScanRate = data.m_fScanRate;
    math.m_fSensitivity = data.m_fSensitivity;
    const float initPN = data.m_fInitPN;
    float* mx = math.m_pX;
    float* my = math.m_pY;

    const auto [firstPass, lastPass] = Passes(f);
    for (int s = firstPass; s <= lastPass; ++s) {
        // Shape and direction start afresh on each pass, because the branches below change them
        // for single CV segments and square wave curves.
        int shape = fileShape;
        float direction = initPN;
        int first = 0;
        int end = np;
        if (t == tech::CV) {
            const double interval = data.m_fSampleInterval;
            // The first segment runs from Init E to the limit it heads for, later ones span the
            // full window. With l1 = 600 and l = 800 points the segments are 0..599, 600..1399 and
            // 1400..2199. The added 0.001 keeps a quotient just under a whole number from being
            // truncated to the one below.
            const double l1 = (initPN != 0.0f ? data.m_fHighE - data.m_fInitE : data.m_fInitE - data.m_fLowE) / interval;
            const double l = (data.m_fHighE - data.m_fLowE) / interval;
            first = s == 1 ? 0 : plat::ToIntChecked((s - 2) * l + l1 + 0.001);
            end = s == 1 ? plat::ToIntChecked(l1) : plat::ToIntChecked((s - 1) * l + l1 + 0.001);
            // Limits the segment to the points measured: a run that stopped at np = 1000 has
            // 600..999 as its second segment and an empty third one.
            first = std::clamp(first, 0, np);
            end = std::clamp(end, first, np);
            // Odd segments sweep in the initial direction, even ones in the opposite: initPN = 1
            // gives 1, 0, 1.
            direction = s % 2 == 1 ? initPN : 1.0f - initPN;
        } else if (t == tech::SWV) {
            if (s >= 1)
                shape = kDiffusive;
            if (s == 2)
                direction = 1.0f - initPN;
        } else if ((t == tech::ACV || t == tech::SHACV) && shape == kGaussian) {
            // Here the analysis gets direction 0 whichever way the sweep ran.
            direction = 0.0f;
        }
        math.m_iPeakShape = shape;
        math.m_fScanDirection = direction;

        // The data the analysis works on.
        if (IsVoltammetric(t)) {
            for (int j = first; j < end; ++j) {
                mx[j] = f.X(j);
                my[j] = f.Y(j);
            }
            if (settings.dataType == 1) {
                math.m_iSemiMode = 0;
                math.SemiConvolve(0, np);
            } else if (settings.dataType == 2) {
                math.m_iDerivOrder = 1;
                math.m_nDerivPoints = 15;
                math.Derivative(0, np);
            }
            if (t == tech::SWV) {
                for (int j = 0; j < np; ++j) {
                    const long long jj = j;
                    // The three curves lie one after another in y and share one x. The reverse
                    // curve is read backwards to match its opposite direction: with np = 100, j =
                    // 0 takes X(99) with Y(299), and j = 99 takes X(0) with Y(200).
                    mx[j] = s == 2 ? f.X(np - 1 - jj) : f.X(jj);
                    my[j] = s == 0 ? f.Y(jj) : s == 1 ? f.Y(np + jj) : f.Y(3LL * np - 1 - jj);
                }
            }
        } else if (t == tech::CA || t == tech::CC) {
            const int k = std::clamp(data.m_iSegmentPoints, 0, np);
            const bool twoSteps = data.m_fSegments > 1.1f && k > 0;
            // The end time of the first step. With k = 0 the bounded read returns 0, and neither
            // loop below runs.
            const float tau = f.X(k - 1);
            for (int j = 0; j < k; ++j) {
                // Diffusion control makes the current linear in 1/sqrt(t) and the charge linear in
                // sqrt(t), which is what allows a straight-line fit.
                mx[j] = t == tech::CA ? 1.0f / std::sqrt(f.X(j)) : std::sqrt(f.X(j));
                my[j] = f.Y(j);
            }
            for (int j = k; twoSteps && j < std::min(2 * k, length); ++j) {
                if (t == tech::CA) {
                    // After the reversal at tau both steps contribute, so x is the combined time
                    // function that makes the response linear again: tau = 1 s and t = 2 s give 1
                    // - 0.707 = 0.293.
                    mx[j] = 1.0f / std::sqrt(f.X(j) - tau) - 1.0f / std::sqrt(f.X(j));
                    my[j] = f.Y(j);
                } else {
                    mx[j] = std::sqrt(tau) + std::sqrt(f.X(j) - tau) - std::sqrt(f.X(j));
                    // The charge of the second step is counted from the last point of the first,
                    // as its time function assumes.
                    my[j] = f.Y(j) - f.Y(k - 1);
                }
            }
        } else if (t == tech::DPA) {
            for (int j = first; j < end; ++j) {
                // The second curve starts np points after the first, and the peak search works on
                // the difference of the two.
                mx[j] = f.X(j);
                my[j] = f.Y(j) - f.Y(static_cast<long long>(j) + np);
            }
        } else if (t != tech::BE && t != tech::QCM) {
            for (int j = first; j < end; ++j) {
                mx[j] = f.X(j);
                my[j] = f.Y(j);
            }
        }

        // The analysis and its fields.
        if (t == tech::CA || t == tech::CC) {
            AppendFits(line, f, math);
            continue;
        }
        if (t == tech::BE) {
            AppendCharges(line, f);
            continue;
        }
        // No analysis is made for these two techniques, so nothing follows the time field.
        if (t == tech::SHACV || t == tech::QCM)
            continue;
        if (f.TimeBased())
            math.FindTimePeaks(first, end);
        else
            math.FindPeaks(first, end);
        AppendPeaks(line, f, math, shape);
    }
    return line;
}

int WriteReport(const std::string& path,
                const std::vector<std::string>& runFiles,
                const Settings& settings,
                plat::Placement placement,
                std::string* taken)
{
    plat::OutputFile out;
    // The output is opened before any run is read, so an unusable path returns -1 at once.
    if (!out.Open(path, placement))
        return -1;
    auto data = std::make_unique<CExpData>();
    // Sized like the data container, so that a full run file fits into the working arrays.
    auto math = std::make_unique<CDataMath>(data->DataLength());
    int written = 0;
    std::string text;
    for (const std::string& file : runFiles) {
        data->m_strPathName = file;
        // The first unusable file ends the loop, and later files are not tried. The lines gathered
        // so far are still written and counted.
        if (file.empty() || !plat::IsRegularFile(file) || data->ReadFile() != 1)
            break;
        text += ReportLine(file, *data, *math, settings) + "\r\n";
        ++written;
    }
    // The code page when it holds every name, else UTF-8: a name is never written with "?".
    const std::string bytes = plat::CodePageOrUtf8(text);
    if (!out.Write(bytes.data(), bytes.size()))
        written = 0;
    if (!out.Close())
        return -1;
    // Set only after a successful close, so a return of -1 leaves the caller's string as it was.
    if (taken)
        *taken = placement == plat::Placement::NewName ? out.Path() : path;
    return written;
}

} // namespace runreport
