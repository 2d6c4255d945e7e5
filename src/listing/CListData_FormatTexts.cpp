// Data-section texts in set layouts: the formats that other programs read (the DigiSim
// CV text, the scanning-probe image texts with the Nanoscope header and the Excel 3-D matrix), the
// table of a Fourier spectrum and the two tables of multi-potential-step data.
#include "dataproc/convert.h"
#include "listing/CListData.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// The header that image readers expect in front of the point list; every value is fixed.
constexpr const char* kNanoscopeHeader[] = {
    "Data_File",
    "z_average[0] =  0",
    "z_average[1] =  0",
    "z_average[2] =  0",
    "z_average[3] =  0",
    "number_of_samples =     200",
    "scan_size =",
    "z_scale =",
    "z_angstroms/d-a =       1.0000000E+000",
    "z_angstroms/volt =      3.500000E+001",
    "xy_angstroms/volt =     7.500000E+001",
    "setpoint = 1.000000E+000",
    "bias_voltage = 1.500000E+000",
    "time =  Thu Jan 28 10:05:00 1992",
    "label = Cr Image",
    "z_nanoamps/lsb =        0.000000E+000",
    "z_angstroms/logI =      1.000000E+000",
    "current-image = 0",
    "log_input =     0",
    " ",
};

// Image positions along a scan of the given extent: the integer part of extent / step, 0 when
// the step makes no count (zero, negative or not finite).
long long Positions(float extent, float step)
{
    const double count = static_cast<double>(std::fabs(extent) / step) + 0.001;
    if (!(step > 0.0f) || !std::isfinite(count))
        return 0;
    return std::max(dataproc::SaturateToInt(count), 0);
}

} // namespace

void CListData::WriteTitles(std::initializer_list<const char*> titles)
{
    bool first = true;
    for (const char* title : titles) {
        if (first)
            m_szLine = title;
        else {
            AppendSeparator();
            m_szLine += title;
        }
        first = false;
    }
    OutputLine();
}

void CListData::WriteDigiSimHeader()
{
    LineText("source program: DIGISIM WINDOWS");
    LineText("program version: 3.05");
    LineText("file type: CV");
    LineText(std::string());
    LineText("experimental parameters:");
    LineText(plat::Format("Estart (V): %.3f", static_cast<double>(m_fInitE)));
    // The switching and end potentials follow the initial direction; another value names none.
    if (m_fInitPN == 0.0f || m_fInitPN == 1.0f) {
        const bool negative = m_fInitPN == 0.0f;
        LineText(plat::Format("Eswitch (V): %.3f", static_cast<double>(negative ? m_fLowE : m_fHighE)));
        LineText(plat::Format("Eend (V): %.3f", static_cast<double>(negative ? m_fHighE : m_fLowE)));
    }
    LineText(plat::Format("v (V/s): %.3e", static_cast<double>(m_fScanRate)));
    LineText("temperature (K): 298.2");
    LineText("Ru (Ohms): 0");
    LineText("Cdl (F): 0");
    LineText(plat::Format("cycles: %d", dataproc::SaturateToInt(m_fSegments) / 2));
    LineText(std::string());
    LineText("experimental CV curve:");
    LineText(plat::Format("number of E(V), I(A) couples: %d", m_iPoints));
}

void CListData::WriteScanProbeText()
{
    // Without an image there is nothing to list.
    const float* image[2] = { m_pfImage[0], m_pfImage[1] };
    if (!image[0])
        return;
    const int k = std::max(m_iTextInt, 1);
    const float step = m_fIncrDist;
    long long columns = 0;
    long long rows = 0;
    if (m_iLongMove == 0) {
        columns = Positions(m_fXDistance, step);
        rows = m_iImageY;
    } else if (m_iLongMove == 1) {
        columns = m_iImageX;
        rows = Positions(m_fYDistance, step);
    }
    // Positions stay within the image: a row holds kImageRow values.
    columns = std::clamp<long long>(columns, 0, kImageRow);
    rows = std::clamp<long long>(rows, 0, m_nImageRows[0]);
    const auto value = [&](int channel, long long i, long long j) {
        return j < m_nImageRows[channel] && image[channel] ? image[channel][j * kImageRow + i] : 0.0f;
    };
    const auto coordinate = [&](long long p) { return static_cast<float>(p) * step; };
    const int e = m_iSigFigures - 1;

    if (m_bExcel3dFormat && !m_bToDialog) {
        // A matrix of tab-separated columns, Y positions across and X positions down.
        const auto matrix = [&](int channel) {
            m_szLine.clear();
            for (long long j = 0; j < rows; j += k) {
                m_szLine += '\t';
                m_szLine += FormatFixed(coordinate(j), 4);
            }
            OutputLine();
            for (long long i = 0; i < columns; i += k) {
                m_szLine = FormatFixed(coordinate(i), 4);
                for (long long j = 0; j < rows; j += k) {
                    m_szLine += '\t';
                    m_szLine += FormatExp(value(channel, i, j), e);
                }
                OutputLine();
            }
        };
        matrix(0);
        if (m_bSecondChannel) {
            m_szLine = "\nChannel 2:\n";
            OutputLine();
            matrix(1);
        }
        return;
    }

    if (m_bNanoscopeHeader && !m_bToDialog)
        for (const char* line : kNanoscopeHeader)
            LineText(line);
    switch (m_iSecmMode) {
    case 0:
        if (m_bSecondChannel)
            WriteTitles({ "X/um", "Y/um", "Current/A", "Current 2/A)" });
        else
            WriteTitles({ "X/um", "Y/um", "Current/A" });
        break;
    case 1:
        WriteTitles({ "X/um", "Y/um", "Potential/V)" });
        break;
    case 2:
        WriteTitles({ "X/um", "Y/um", "Height/um", "Z2" });
        break;
    case 3:
        if (m_bImp3Column)
            WriteTitles({ "X/um", "Y/um", "Z'/ohm", "Z\"/ohm" });
        else
            WriteTitles({ "X/um", "Y/um", "Z'/ohm", "Z\"/ohm", "Z/ohm", "Phase/deg" });
        break;
    default:
        break;
    }
    if (m_iSecmMode >= 0 && m_iSecmMode <= 3)
        LineText(" ");

    for (long long j = 0; j < rows; j += k) {
        for (long long i = 0; i < columns; i += k) {
            m_szLine = FormatFixed(coordinate(i), 4);
            AddFixed(coordinate(j), 4);
            const float a = value(0, i, j);
            const float b = value(1, i, j);
            if (m_iSecmMode >= 0 && m_iSecmMode <= 2) {
                AddExp(a);
                if (m_bSecondChannel)
                    AddExp(b);
            } else if (m_iSecmMode == 3) {
                AddExp(a);
                AddExp(b);
                if (!m_bImp3Column) {
                    AddExp(std::sqrt(a * a + b * b));
                    AddFixed(std::atan2(b, a) * 180.0f / kPi, 1);
                }
            }
            OutputLine();
        }
    }
}

void CListData::WriteFourierTable()
{
    const long long n = std::max(m_iPoints, 0);
    const int k = std::max(m_iTextInt, 1);
    // A magnitude spectrum of up to 32768 components keeps its real and imaginary parts.
    const bool parts = m_iFtQuantity == 0 && n <= 32768;
    if (parts)
        WriteTitles({ "FT Components", "FT Coefficients", "Real", "Imaginary", "Phase" });
    else
        WriteTitles({ "FT Components", "FT Coefficients" });
    LineText(std::string());
    for (long long i = k - 1; i < n; i += k) {
        m_szLine = FormatFixed(X(i), m_iSigFigures - 1);
        AddExp(Y(0, i));
        if (parts) {
            const float re = Y(1, i);
            const float im = Y(2, i);
            AddExp(re);
            AddExp(im);
            AddFixed(-std::atan2(im, re) * 180.0f / kPi, 1);
        }
        OutputLine();
    }
}

void CListData::WriteStepPairTable()
{
    // One line per pair of steps: the time at the end of the pair and the currents at the ends
    // of its two steps. The steps' point counts come from their durations and the time between
    // the first two points.
    const long long n = m_iPoints;
    const float dt = X(1) - X(0);
    if (n < 2 || !(dt > 0.0f))
        return;
    long long count[12] = {};
    for (int m = 0; m < 12; ++m) {
        const float duration = m < 6 ? m_fStepT[m] : m_fSweepFinalE[m - 6];
        count[m] = std::max(dataproc::SaturateToInt(static_cast<double>(duration / dt) + 0.001), 0);
    }
    // The pairs repeat until the data end; a cycle of pairs that adds no point ends the table.
    long long p = 0;
    for (;;) {
        const long long cycleStart = p;
        for (int m = 0; m < 12; m += 2) {
            if (count[m] <= 1)
                continue;
            p += count[m];
            if (p > n)
                return;
            const long long a = p - 1;
            p += count[m + 1];
            if (p > n)
                return;
            m_szLine = FormatExp(X(p - 1), m_iSigFigures - 1);
            AddExp(Y(0, a));
            AddExp(Y(0, p - 1));
            OutputLine();
        }
        if (p == cycleStart)
            return;
    }
}

void CListData::WritePairedStepTable()
{
    // Two points per pair of steps; an odd last point has no partner.
    const long long n = m_iPoints;
    for (long long i = 0; i + 1 < n; i += 2) {
        m_szLine = FormatExp(X(i + 1), m_iSigFigures - 1);
        AddExp(Y(0, i));
        AddExp(Y(0, i + 1));
        OutputLine();
    }
}
