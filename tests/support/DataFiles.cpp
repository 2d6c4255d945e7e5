/*
 * Computes test signals with known values and saves them as data files. The fill functions only
 * set fields and points of a container they are given, so they also serve tests that need no file.
 * The writers hand such a fill to WriteDataFile, which creates the container, runs the fill and
 * saves the result. No fill checks the array length, so the container must be long enough, and
 * two-channel data puts its second channel directly behind the first.
 */
#include "support/DataFiles.h"

#include "datafile/CExpData.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace ectest {

std::string
WriteDataFile(const std::string& dir, const std::string& name, const std::function<void(CExpData&)>& fill, int length)
{
    auto file = std::make_unique<CExpData>(length);
    fill(*file);
    const std::string path = dir + "/" + name;
    return file->WriteDataFile(path) ? path : std::string();
}

void FillCv(CExpData& d, int n, float scale, const std::string& header)
{
    d.m_iTechnique = 0;
    d.m_strTechAbbr = "CV";
    d.m_strTechName = "Cyclic Voltammetry";
    d.m_strHeader = header;
    d.m_iPointCount = n;
    d.m_iWindowLast = n;
    d.m_fInitE = -0.5f;
    // One step past the last point: n = 1000 gives 0.5 V, while point 999 lies at 0.499 V.
    d.m_fHighE = -0.5f + 0.001f * static_cast<float>(n);
    d.m_fLowE = -0.5f;
    d.m_fInitPN = 1.0f;
    d.m_fIncrE = 0.001f;
    d.m_fSampleInterval = 0.001f;
    d.m_fSegments = 1.0f;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 1;
    d.m_iSourceExperiment = 1;
    for (int i = 0; i < n; ++i)
        d.m_pY[i] = scale * 1e-9f * static_cast<float>(i + 1);
}

void FillFrozenNoise(CExpData& d, int mode)
{
    d.m_iTechnique = 37;
    d.m_strTechAbbr = "ECN";
    d.m_strTechName = "Electrochemical Noise";
    d.m_iPointCount = 40;
    d.m_fSampleInterval = 0.1f;
    d.m_fRunTime = 4.0f;
    d.m_iEcnMode = mode;
    d.m_iOption64 = 1;
    d.m_fXMin = 0.7f;
    d.m_fXMax = 2.7f;
    for (int i = 0; i < 40; ++i) {
        // At 0.1 s a point, 0.7 s is point 7. The window's 20 points hold ten of each sign, so
        // their mean is 6.6 uA; shifted one point later it would be 6.71 uA.
        const bool frozen = i >= 7 && i <= 26;
        const float sign = i % 2 ? 1.0f : -1.0f;
        d.m_pY[i] = frozen ? 6.6e-6f + sign * 0.2e-6f : 9e-6f;
        // The potential channel starts at index 40 and is filled whatever the mode, so the arrays
        // need 80 values.
        d.m_pY[40 + i] = frozen ? 0.1f + sign * 0.001f : 0.2f;
    }
}

void FillPeakCv(CExpData& d, int points)
{
    d.m_iTechnique = 0;
    d.m_strTechAbbr = "CV";
    d.m_strTechName = "Cyclic Voltammetry";
    d.m_fInitE = 0.5f;
    d.m_fHighE = 0.5f;
    d.m_fLowE = -0.3f;
    d.m_fScanRate = 0.1f;
    d.m_fSampleInterval = 0.001f;
    d.m_fSegments = 2.0f;
    d.m_fSensitivity = 1e-5f;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 2;
    d.m_iPointCount = points;
    for (int i = 0; i < points; ++i) {
        // Point 800, at -0.3 V, begins the way back; with 800 points or fewer there is no return
        // sweep.
        const bool forward = i < 800;
        const double e = forward ? 0.5 - i * 0.001 : -0.3 + (i - 800) * 0.001;
        // A Gaussian that falls to 1/e at 40 mV from its centre; the tops are at points 430 and
        // 1230.
        const double peak = std::exp(-std::pow((e - (forward ? 0.07 : 0.13)) / 0.04, 2));
        d.m_pX[i] = static_cast<float>(e);
        d.m_pY[i] = static_cast<float>(forward ? 1e-5 * peak : -1e-5 * peak);
    }
}

std::string WritePeakCv(const std::string& dir, const std::string& name, int points)
{
    return WriteDataFile(dir, name, [points](CExpData& d) { FillPeakCv(d, points); });
}

void FillRcSpectrum(CExpData& d)
{
    const int n = 31;
    d.m_iTechnique = 14;
    d.m_strTechAbbr = "IMP";
    d.m_iPointCount = n;
    d.m_fHighFreq = 1e5f;
    d.m_fLowFreq = 0.1f;
    d.m_iSourceExperiment = 1;
    for (int k = 0; k < n; ++k) {
        // Five points per decade: k = 0 is 100 kHz, k = 5 is 10 kHz, k = 30 is 0.1 Hz.
        const double f = std::pow(10.0, 5.0 - 6.0 * k / 30.0);
        // Angular frequency times RC, 1000 ohm x 1 uF = 1 ms. At w = 1, near 159 Hz, the real part
        // is 600 and the imaginary part -500 ohm.
        const double w = 2 * 3.14159265358979 * f * 1e-3;
        d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
        d.m_pY[k] = static_cast<float>(100.0 + 1000.0 / (1.0 + w * w));
        d.m_pY[n + k] = static_cast<float>(-1000.0 * w / (1.0 + w * w));
    }
}

std::string WriteRcSpectrum(const std::string& dir)
{
    return WriteDataFile(dir, "imp.bin", [](CExpData& d) {
        FillRcSpectrum(d);
        d.m_iRunYear = 2001;
        d.m_iRunMonth = 2;
        d.m_iRunDay = 3;
        d.m_iRunHour = 4;
    });
}

std::vector<std::string> DataFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The order of the entries is unspecified; a folder that cannot be opened gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".bin")
            files.push_back(entry.path().string());
    }
    return files;
}

} // namespace ectest
