// Work only reading does: the corrections of files of the first versions, and the x values
// (potentials, times) that most techniques do not store, regenerated from the parameters.
#include "datafile/CExpData.h"
#include "datafile/sweep.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/numtext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncation toward zero; a value beyond int gives fallback.
int Trunc(float value, int fallback)
{
    return plat::ToIntChecked(value, fallback);
}

using sweep::Sweep;

// A technique-39 sweep from x in direction d between low and high, at its phase's interval s,
// or at `widened` (V, 0 for none) when the run had to sweep coarser than the phase asked so that
// its segments fit half the buffers: the run then stepped that interval in double precision and
// put its first point half an interval (in whole millivolts) from Init E, towards the sweep.
void SurfaceSweep(float* out, long long n, float x, float s, double widened, float low, float high, int d)
{
    if (!(widened > 0)) {
        Sweep<float>(out, n, x, s, low, high, d);
        return;
    }
    const double half = std::trunc(widened * 1000 / 2 + 0.01) / 1000;
    double at = static_cast<double>(x) + (d == 1 ? half : -half);
    Sweep<double>(out, n, at, widened, low, high, d);
}

} // namespace

void CExpData::CorrectOldData()
{
    // The corrections of the first versions read y: its run from the file is waited for.
    if (m_iFileVersion < 4)
        SettlePointRun();
    const int t = m_iTechnique;
    const int n = std::max(m_iPointCount, 0);
    if (m_iFileVersion < 4 && tech::IsChronoamperometric(t)) {
        m_fSegments = 2.0f;
        m_iSegmentPoints = n;
        m_iPointCount = 2 * n;
    }
    if (m_iFileVersion < 3 && t == tech::TAFEL) {
        // Tafel files stored the logarithm of the current.
        for (int i = 0; i < n; ++i)
            m_pY[i] = std::pow(10.0f, m_pY[i]);
    }
    if (m_iFileVersion < 2) {
        switch (t) {
        case tech::CV:
        case tech::LSV:
        case tech::TAFEL:
            m_iPeakShape = 1;
            m_iPlotData = 1;
            m_iSegmentFrom = 1;
            m_iSegmentTo = Trunc(m_fSegments, m_iSegmentTo);
            break;
        case tech::SCV:
            m_iPeakShape = m_iPolarographic ? 2 : 1;
            break;
        case tech::NPV:
        case tech::HMV:
            m_iPeakShape = 2;
            break;
        default:
            m_iPeakShape = 0;
            break;
        }
    }
}

std::vector<int> CExpData::RegeneratedXColumns() const
{
    // The columns of the technique that lie inside the arrays.
    std::vector<int> cols = XColumnsToRegenerate();
    const long long n = std::max(m_iPointCount, 0);
    std::erase_if(cols, [&](int k) { return (k + 1LL) * n > m_nDataLength; });
    return cols;
}

std::vector<int> CExpData::XColumnsToRegenerate() const
{
    const int t = m_iTechnique;
    if (m_iProcFourier || tech::IsImpedance(t))
        return {};
    if (t == tech::PAC)
        return m_iSecondChannel ? std::vector<int>{ 1 } : std::vector<int>{};
    const bool xs = m_iProcXMath || m_iProcRemoving;
    const bool option59 = m_iOption59 && (t == tech::CV || t == tech::SCV || t == tech::TAFEL);
    if (xs || option59)
        return {};
    const bool second = m_iSecondChannel || m_iAux || m_iQcmFreq;
    const bool secmTwo = m_iSecondChannel || m_iSecmMode == 3 || m_iSecmMode == 4;
    switch (t) {
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        return m_iSecondChannel ? std::vector<int>{ 0, 1, 2, 3, 4, 5 } : std::vector<int>{ 0, 1, 2, 3 };
    case tech::LVDT:
    case tech::BE:
    case tech::ZCCC:
    case tech::PITT:
        return { 0, 1 };
    case tech::FTACV:
    case tech::GCD:
    case tech::SSF:
    case tech::QCM:
        return { 0 };
    case tech::DPA:
        return m_iOption71 ? std::vector<int>{ 0, 1 } : std::vector<int>{ 0 };
    case tech::DDPA:
        return m_iOption72 ? std::vector<int>{ 0, 1, 2, 3 } : std::vector<int>{ 0, 1 };
    case tech::SSTEP: {
        std::vector<int> cols;
        if (m_iStepChannels >= 1 && m_iStepChannels <= 3)
            for (int k = 0; k < m_iStepChannels; ++k)
                cols.push_back(k);
        return cols;
    }
    case tech::SISECM:
        return m_iScanDirection == 0 || m_iScanDirection == 1 ? std::vector<int>{ 0 } : std::vector<int>{};
    case tech::PSC:
        if (m_iSourceFit)
            return secmTwo ? std::vector<int>{ 1 } : std::vector<int>{};
        return secmTwo ? std::vector<int>{ 0, 1 } : std::vector<int>{ 0 };
    case tech::ECN:
        return m_iEcnMode == 2 ? std::vector<int>{ 0, 1 } : std::vector<int>{ 0 };
    default:
        return second ? std::vector<int>{ 0, 1 } : std::vector<int>{ 0 };
    }
}

// The sequences a run sent after the run whatever its link speed: sweeps faster than 12.51 V/s.
// A file that does not record them does not say the speed either; a slower sweep, or a step
// sampled every 0.1 ms, went either way and is read live, as such a file always was. With the
// auxiliary signal every sequence is read live.
int CExpData::SegmentsKeptByTheLinkRule() const
{
    int kept = 0;
    if (m_iAux != 0)
        return kept;
    for (int j = 0; j < 6; ++j) {
        if (m_fSegFinalE[j] != m_fSegInitE[j] && m_fSegScanRate[j] > 12.51f)
            kept |= 1 << (2 * j);
    }
    return kept;
}

void CExpData::RegenerateX()
{
    const int t = m_iTechnique;
    const int n = std::max(m_iPointCount, 0);
    const long long length = m_nDataLength;
    if (tech::IsImpedance(t))
        return;
    if (t == tech::PAC) {
        if (m_iSecondChannel && 2LL * n <= length)
            std::copy(m_pX, m_pX + n, m_pX + n);
        return;
    }
    // A simulated linear sweep that was reversed keeps the x it stores, as a cyclic one does.
    const bool storedSweep = t == tech::LSV && m_iSourceSimulation && m_iOption59;
    if (t != tech::CV && t != tech::SCV && t != tech::TAFEL)
        m_iOption59 = 0;
    if (m_iProcXMath || m_iProcRemoving || m_iOption59 || storedSweep)
        return;

    // The columns that receive x, those that fit the arrays; the values go into the first
    // column and are copied into the others.
    std::vector<int> cols = RegeneratedXColumns();
    if (t == tech::PSC && m_iSourceFit) {
        // Fitted probe curves keep their stored x; the second column copies it.
        for (const int k : cols)
            std::copy(m_pX, m_pX + n, m_pX + static_cast<std::size_t>(k) * n);
        cols.clear();
    }
    float* const out = cols.empty() ? nullptr : m_pX + static_cast<std::size_t>(cols.front()) * n;

    // Technique 39's sweep or step of entry e: start, step, direction and the limits it sets.
    const auto start39 = [this](int mode, int e, float& x, float& s, int& d) {
        if (mode == 0) {
            x = m_fSegInitE[e];
            s = e == 0 ? m_fSampleInterval2 : m_fSampleWidth;
            if (m_fSegFinalE[e] < m_fSegInitE[e]) {
                m_fLowE = m_fSegFinalE[e];
                m_fHighE = m_fSegInitE[e];
                d = 0;
            } else {
                m_fLowE = m_fSegInitE[e];
                m_fHighE = m_fSegFinalE[e];
                d = 1;
            }
        } else if (mode == 1) {
            x = 0.0f;
            s = m_fStepTime[e];
        }
    };
    // The interval technique 39's sweep of entry e ran at when the run widened the phase's own
    // (in whole millivolts, as the run rounds it), else 0. The data keep the working interval of
    // the last phase that measured: the second's when it has points, else the first's.
    const auto widened39 = [this](int e) -> double {
        if (e != (m_iFileVersion >= 25 && m_iPointCount2 > 0 ? 1 : 0))
            return 0;
        const float asked = e == 0 ? m_fSampleInterval2 : m_fSampleWidth;
        const double own = std::trunc(asked / 0.001 + 0.49) * 0.001;
        if (!(m_fSampleInterval > own + 0.0005))
            return 0;
        return std::round(m_fSampleInterval / 0.001) * 0.001;
    };

    const float simStep = m_fIncrE;
    if (tech::IsCvOrLsv(t) && m_iSourceSimulation && std::isfinite(simStep) && simStep > 0.0f) {
        // A simulated voltammogram: the simulator's programme with the step it used, which the
        // increment keeps; its first point lies one step from Init E.
        if (out)
            sweep::SimulationSweep(out, n, m_fInitE, simStep, m_fLowE, m_fHighE, Trunc(m_fInitPN, -1) != 0 ? 1 : 0);
    } else if (t <= tech::TAFEL) {
        // Sweeps in double precision, on the grid of 0.1 mV steps and (for technique 0 from
        // 2 mV sample intervals) a 1 mV start grid, both rounded half away from zero. The step
        // grid takes away the single-precision error of the stored interval. A current file
        // stores its interval exactly, and one off the grid (an interpolated sweep of 0.25 mV)
        // keeps it: rounded, the sweep would step 0.3 mV and turn at the wrong point.
        const double interval = m_fSampleInterval;
        const double grid = std::round(interval / 0.0001) * 0.0001;
        const bool onGrid = std::fabs(grid - interval) <= std::fabs(interval) * 1e-6;
        const double s = std::fabs(m_iFileVersion < kDataFileVersion || onGrid ? grid : interval);
        double x = m_fInitE;
        if (t == tech::CV && !(m_fSampleInterval < 0.002f)) {
            if (m_fInitPN == 1.0f)
                x = std::round((m_fInitE + interval / 2) / 0.001) * 0.001;
            else if (m_fInitPN == 0.0f)
                x = std::round((m_fInitE - interval / 2) / 0.001) * 0.001;
            else
                x = 0.0;
        }
        int d = Trunc(m_fInitPN, -1);
        if (out && out == m_pX && n == m_nDataLength) {
            // The sweep writes every value of the array.
            ReuseForOverwrite(m_x, m_pX);
            Sweep<double>(m_pX, n, x, s, m_fLowE, m_fHighE, d);
        } else if (out) {
            Sweep<double>(out, n, x, s, m_fLowE, m_fHighE, d);
        }
    } else if (out) {
        float x = 0.0f;
        float s = m_fSampleInterval;
        int d = -1;
        switch (t) {
        case tech::FTACV:
            x = m_fInitE;
            break;
        case tech::LVDT:
            s = m_fPulsePeriod;
            break;
        case tech::TPA:
            if (m_fIncrE != 0.0f) {
                x = m_fStepE[2];
                s = m_fStepE[2] < m_fFinalE ? m_fIncrE : -m_fIncrE;
            }
            break;
        case tech::SSF:
            x = m_fSegInitE[0];
            s = m_fSegFinalE[0] < m_fSegInitE[0] ? -m_fSampleInterval : m_fSampleInterval;
            break;
        case tech::SISECM:
            start39(m_iScanDirection, 0, x, s, d);
            break;
        case tech::DPV:
        case tech::NPV:
        case tech::SWV:
        case tech::ACV:
        case tech::SHACV:
        case tech::HMV:
        case tech::DNPV:
        case tech::SECM:
        case tech::SPC:
        case tech::SWG:
            x = m_fInitE;
            s = m_fFinalE > m_fInitE ? std::fabs(m_fIncrE) : -std::fabs(m_fIncrE);
            break;
        default:
            break;
        }

        const int half = Trunc(m_fTotalPoints, INT_MAX) / 2;
        int segment = 0;
        switch (t) {
        case tech::SISECM:
            if (m_iScanDirection == 0) {
                SurfaceSweep(out, n, x, s, widened39(0), m_fLowE, m_fHighE, d);
                break;
            }
            [[fallthrough]];
        case tech::DPV:
        case tech::NPV:
        case tech::SWV:
        case tech::ACV:
        case tech::SHACV:
        case tech::BE:
        case tech::HMV:
        case tech::DPA:
        case tech::DDPA:
        case tech::DNPV:
        case tech::PSC:
        case tech::QCM:
        case tech::SSTEP:
        case tech::LVDT:
        case tech::GCD:
            // Each point advances first.
            for (int i = 0; i < n; ++i) {
                x += s;
                out[i] = x;
            }
            break;
        case tech::FTACV:
            // The run's potential of each sample: from Init E up, and with two segments back
            // from Final E after the middle sample.
            for (int i = 0; i < n; ++i) {
                const bool back = m_fSegments == 2.0f && i > half;
                out[i] = back ? m_fFinalE - static_cast<float>(i - half) * s : x + static_cast<float>(i) * s;
            }
            break;
        case tech::SSF: {
            // A segment read live has its first point one interval after its start; one the
            // instrument kept and sent after the run, at its start (Init E, or 0 s for a step),
            // each point its number of intervals from there, as the run put them.
            const int kept = (m_iSegKept & kSegKeptRecorded) ? m_iSegKept : SegmentsKeptByTheLinkRule();
            float from = x;
            int j = 0; // points of the segment so far
            for (int i = 0; i < n; ++i) {
                // Each segment ends at its end point; the index stays within the twelve entries.
                while (segment < 11 && i >= m_iSegEnd[segment]) {
                    ++segment;
                    j = 0;
                    if (segment % 2 == 0) {
                        const int e = segment / 2;
                        x = m_fSegInitE[e];
                        s = m_fSegFinalE[e] < m_fSegInitE[e] ? -m_fSampleInterval : m_fSampleInterval;
                    } else {
                        x = 0.0f;
                        s = m_fRunTime;
                    }
                    from = x;
                }
                if ((kept >> segment) & 1) {
                    x = segment % 2 == 0 ? from + (s < 0 ? -1.0f : 1.0f) * static_cast<float>(j) * m_fSampleInterval
                                         : static_cast<float>(j) * s;
                } else {
                    x += s;
                }
                out[i] = x;
                ++j;
            }
            break;
        }
        case tech::CA:
        case tech::CC:
        case tech::IT:
        case tech::CP:
        case tech::PSA:
        case tech::TPA:
        case tech::CPCR:
        case tech::OCPT:
        case tech::STEP:
        case tech::ISTEP:
        case tech::IPAD:
        case tech::ECN:
        case tech::ACTB:
        case tech::GITT:
        case tech::PITT:
            // Their runs store each point at the end of its interval, the first one interval
            // after the start (triple pulses with an increment one increment beyond the third
            // potential); reading gives the same values.
            for (int i = 0; i < n; ++i)
                out[i] = x + static_cast<float>(i + 1) * s;
            break;
        default: // x := i x s
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float>(i) * s;
            break;
        }
    }
    for (std::size_t c = 1; c < cols.size(); ++c)
        std::copy(out, out + n, m_pX + static_cast<std::size_t>(cols[c]) * n);

    // Extra points (from version 25) take their x values after the points.
    const long long m = m_iPointCount2;
    if (m_iFileVersion < 25 || m <= 0 || n + m > length)
        return;
    if (t == tech::CP || t == tech::GCD) {
        float xe = 0.0f;
        for (long long j = 0; j < m; ++j) {
            xe += m_fParam13;
            m_pX[n + j] = xe;
        }
    } else if (t == tech::SISECM) {
        float xe = 0.0f;
        float se = 0.0f;
        int de = -1;
        start39(m_iDataChannel, 1, xe, se, de);
        if (m_iDataChannel == 0) {
            SurfaceSweep(m_pX + n, m, xe, se, widened39(1), m_fLowE, m_fHighE, de);
        } else if (m_iDataChannel == 1) {
            for (long long j = 0; j < m; ++j) {
                xe += se;
                m_pX[n + j] = xe;
            }
        }
    }
}
