// The listings that close a data section: the probe points of surface-interrogation data, the
// fitted impedance of a fitted spectrum, and the tables of FT a.c. voltammetry (the absolute a.c.
// amplitude, the d.c. component and the first six harmonics per sine period).
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "dataproc/convert.h"
#include "dataproc/fft.h"
#include "listing/CListData.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

constexpr const char* kHarmonicTitles[6] = {
    "First harmonic ACV data: E/V, i/A",  "Second harmonic ACV data: E/V, i/A", "Third harmonic ACV data: E/V, i/A",
    "Fourth harmonic ACV data: E/V, i/A", "Fifth harmonic ACV data: E/V, i/A",  "Sixth harmonic ACV data: E/V, i/A",
};

} // namespace

void CListData::WriteClosingListings()
{
    switch (m_iTechnique) {
    case tech::SISECM:
        WriteProbePoints();
        break;
    case tech::IMP:
        if (m_bSrcFit)
            WriteImpedanceFit();
        break;
    case tech::FTACV:
        WriteFtacvTables();
        break;
    default:
        break;
    }
}

void CListData::WriteProbePoints()
{
    const long long n = std::max(m_iPoints, 0);
    const int k = std::max(m_iTextInt, 1);
    if (SectionsListed()) {
        LineText("Probe:");
        if (m_iProbeMode == 0)
            WriteTitles({ "Potential/V", "i/A" });
        else
            WriteTitles({ "Time/sec", "i/A" });
    }
    // The probe points follow the substrate's; the list ends with the values copied in.
    const long long end =
        std::min<long long>(n + std::max(m_iPoints2, 0), static_cast<long long>(std::max(m_nX, m_nY)));
    for (long long i = n + k - 1; i < end; i += k) {
        m_szLine = FormatFixed(X(i), 3);
        AddExp(Y(0, i));
        OutputLine();
    }
}

void CListData::WriteImpedanceFit()
{
    LineText("Fitting data: ");
    DebugTrace("m_iTextInt=%d  m_iImpFit_Be=%d  m_iImpFit_End=%d  \n", m_iTextInt, m_iImpFit_Be, m_iImpFit_End);
    const long long n = std::max(m_iPoints, 0);
    if (m_iImpFit_End == 0)
        m_iImpFit_End = static_cast<int>(n);
    const int k = std::max(m_iTextInt, 1);
    // The fitted range lies within the spectrum.
    const long long first = std::max(m_iImpFit_Be, 0);
    const long long end = std::min<long long>(m_iImpFit_End, n);
    for (long long i = first + k - 1; i < end; i += k) {
        const float re = Y(2, i);
        const float im = Y(3, i);
        m_szLine = FormatExp(X(i), m_iSigFigures - 1);
        AddExp(re);
        AddExp(im);
        if (!m_bImp3Column) {
            AddExp(std::sqrt(re * re + im * im));
            AddFixed(-std::atan2(im, re) * 180.0f / kPi, 1);
        }
        OutputLine();
    }
}

void CListData::WriteFtacvTables()
{
    // P samples per sine period; a record of N samples (a power of two) for the harmonic filter.
    const int period = dataproc::SaturateToInt(m_fRunTime);
    const int record = dataproc::SaturateToInt(m_fTotalPoints);
    const long long count = std::min<long long>(std::max(m_iPoints, 0), m_nLength);
    if (period < 1 || record < 2 || !dataproc::IsPowerOfTwo(record) || record < period || record > count
        || static_cast<std::size_t>(record) > m_nY)
        return;
    CDataMath math(static_cast<int>(count));
    if (!math.IsAllocated())
        return;
    const bool reverseHalf = m_fSegments == 2.0f;

    // One table: per group of `size` samples the summed potential over xDivisor and the value
    // from the group's samples of signal (their sum over Run Time for the d.c. table, else their
    // mean absolute deviation); the values of the reverse sweep's half negated where asked.
    const auto table =
        [&](const char* title, long long size, float xDivisor, const float* signal, bool dc, bool negate) {
            LineText(std::string());
            LineText(std::string());
            LineText(title);
            LineText(std::string());
            if (size < 1)
                return;
            const long long groups = count / size;
            const float divisor = static_cast<float>(size);
            for (long long p = 0; p < groups; ++p) {
                const long long base = p * size;
                float sx = 0.0f;
                float sy = 0.0f;
                for (long long j = base; j < base + size; ++j) {
                    sx += X(j);
                    sy += signal[j];
                }
                const float potential = sx / xDivisor;
                float value = sy / m_fRunTime;
                if (!dc) {
                    const float mean = sy / divisor;
                    float deviation = 0.0f;
                    for (long long j = base; j < base + size; ++j)
                        deviation += std::fabs(signal[j] - mean);
                    value = deviation / divisor;
                }
                if (negate && reverseHalf && p > groups / 2)
                    value = -value;
                if (p < m_nLength && m_piI2 && m_piI3) {
                    m_piI2[p] = potential;
                    m_piI3[p] = value;
                }
                m_szLine = FormatFixed(potential, 3);
                AddExp(value);
                OutputLine();
            }
        };

    table("Absolute ACV data: E/V, i/A", period, m_fRunTime, m_pfY, false, true);
    table("DC Voltammetry data: E/V, i/A", period, m_fRunTime, m_pfY, true, false);

    // The straight line through the means of the first and the last period leaves the record.
    float first = 0.0f;
    float last = 0.0f;
    for (int j = 0; j < period; ++j) {
        first += m_pfY[j];
        last += m_pfY[record - period + j];
    }
    first /= static_cast<float>(period);
    last /= static_cast<float>(period);
    const float slope = (last - first) / static_cast<float>(record);
    for (int j = 0; j < record; ++j)
        m_pfY[j] = m_pfY[j] - first - static_cast<float>(j) * slope;

    // The band around each harmonic of the sine: groups of a period / h samples.
    const int fundamental = record / period;
    for (int h = 1; h <= 6; ++h) {
        std::copy(m_pfY, m_pfY + record, math.m_pY);
        math.FilterHarmonicBand(record, h * fundamental);
        const int size = period / h;
        table(kHarmonicTitles[h - 1], size, static_cast<float>(size), math.m_pY, false, true);
    }
}
