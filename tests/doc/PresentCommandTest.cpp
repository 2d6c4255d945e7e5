// ecctl present and ecctl baseline-ranges on data files of each technique family, and the
// charge-discharge states of a file after it is read back.
#include "datafile/CExpData.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// A data file written by the container after fill sets its fields and points.
std::string WriteFile(const std::string& name, const std::function<void(CExpData&)>& fill)
{
    static const std::string dir = ectest::MakeTempDir("present");
    auto file = std::make_unique<CExpData>(131072);
    fill(*file);
    const std::string path = dir + "/" + name;
    EXPECT_EQ(file->WriteDataFile(path), 1);
    return path;
}

// A CV of three segments between -0.5 and 0.5 V from 0 V at 7.8125 mV per point.
std::string CvFile()
{
    return WriteFile("cv.bin", [](CExpData& d) {
        d.m_iTechnique = 0;
        d.m_iPointCount = 320;
        d.m_fInitE = 0.0f;
        d.m_fHighE = 0.5f;
        d.m_fLowE = -0.5f;
        d.m_fInitPN = 1.0f;
        d.m_fIncrE = 0.0078125f;
        d.m_fSampleInterval = 0.0078125f;
        d.m_fSegments = 3.0f;
        d.m_iSegmentFrom = 1;
        d.m_iSegmentTo = 3;
        for (int i = 0; i < 320; ++i)
            d.m_pY[i] = 1e-6f * std::sin(0.05f * static_cast<float>(i));
    });
}

// Charge-discharge: 6 points in the first part with states 0 0 1 1 1 0, 1 A both ways for
// 3600 s per point.
std::string ChargeDischargeFile()
{
    return WriteFile("gcd.bin", [](CExpData& d) {
        d.m_iTechnique = 43;
        d.m_iPointCount = 6;
        d.m_fSampleInterval = 3600.0f;
        d.m_fCathodicCurrent = 1.0f;
        d.m_fAnodicCurrent = 1.0f;
        const int states[] = { 0, 0, 1, 1, 1, 0 };
        for (int i = 0; i < 6; ++i) {
            d.m_pY[i] = 1.0f;
            d.m_pW[i] = states[i];
        }
    });
}

nlohmann::json RunJson(const std::string& args)
{
    const auto run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, 0) << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

} // namespace

TEST(EcctlPresent, CyclicVoltammogramSegments)
{
    const std::string cv = CvFile();
    const auto j = RunJson("present " + cv + " --segments 2:2");
    EXPECT_EQ(j["m_iTechnique"], 0);
    EXPECT_EQ(j["m_iWindowFirst"], 64);
    EXPECT_EQ(j["m_iWindowLast"], 192);
    EXPECT_EQ(j["m_iPlotLayout"], 0);
    // The potentials the reader regenerates from 4 mV (half an interval, on the 1 mV grid) in
    // steps of the interval the file stores: the segment from the turn at 0.496 V down to its
    // last point at -0.4961875 V.
    EXPECT_NEAR(j["m_fXMax"].get<double>(), 0.496, 1e-6);
    EXPECT_NEAR(j["m_fXMin"].get<double>(), -0.4961875, 1e-6);
    EXPECT_EQ(j["first"]["index"], 64);
    EXPECT_EQ(j["last"]["index"], 191);

    // The whole voltammogram with current density.
    const auto all = RunJson("present " + cv + " --density 0.5");
    EXPECT_EQ(all["m_iWindowLast"], 320);
    EXPECT_NEAR(all["m_fYMax"].get<double>(), 2e-6, 1e-8);
}

// Chronoamperometry: two steps of 50 points at 10 ms, +1 uA then -1 uA.
void FillCa(CExpData& d)
{
    d.m_iTechnique = 4;
    d.m_iPointCount = 100;
    d.m_iSegmentPoints = 50;
    d.m_fSegments = 2.0f;
    d.m_fSampleInterval = 0.01f;
    for (int i = 0; i < 100; ++i)
        d.m_pY[i] = i < 50 ? 1e-6f : -1e-6f;
}

// Impedance: three frequencies with Z' 10, 50, 100 and Z'' -1, -30, -5 ohm.
void FillImpedance(CExpData& d)
{
    d.m_iTechnique = 14;
    d.m_iPointCount = 3;
    const float f[] = { 1000.0f, 100.0f, 10.0f };
    const float w[] = { 10.0f, 50.0f, 100.0f };
    const float v[] = { -1.0f, -30.0f, -5.0f };
    for (int i = 0; i < 3; ++i) {
        d.m_pX[i] = f[i];
        d.m_pY[i] = w[i];
        d.m_pY[3 + i] = v[i];
    }
}

// Noise: 1000 points of current at 10 ms.
void FillNoise(CExpData& d)
{
    d.m_iTechnique = 37;
    d.m_iPointCount = 1000;
    d.m_iEcnMode = 0;
    d.m_fSampleInterval = 0.01f;
    for (int i = 0; i < 1000; ++i) {
        d.m_pX[i] = 0.01f * static_cast<float>(i);
        d.m_pY[i] = std::sin(0.3f * static_cast<float>(i));
    }
}

TEST(EcctlPresent, EachFamily)
{
    struct Case
    {
        const char* name;
        void (*fill)(CExpData&);
        const char* options;
        int first, last, layout;
        double xMin, xMax, yMin, yMax;
    };
    // The noise spectrum: bins of 1 / 10.24 s, the first at half the first nonzero frequency.
    const double df = 1.0 / 10.24;
    const Case cases[] = {
        { "ca.bin", FillCa, "--plot 0", 0, 100, 0, 0.01, 1.0, -1e-6, 1e-6 },
        { "ca2.bin", FillCa, "--plot 1 --density 0.5", 0, 100, 0, 0.0, INFINITY, -1e-6, 1e-6 },
        { "imp.bin", FillImpedance, "--plot 0", 0, 3, 0, 1.0, 100.0, 1.0, 100.0 },
        // Bode: the upper panel is log |Z| (the phase panel below has its own range).
        { "imp1.bin",
          FillImpedance,
          "--plot 1",
          0,
          3,
          3,
          1.0,
          3.0,
          std::log10(std::sqrt(101.0)),
          std::log10(std::sqrt(10025.0)) },
        { "ecn.bin", FillNoise, "--plot 1", 0, 512, 0, std::log10(df / 2), std::log10(511 * df), -3.3833, -0.3197 },
    };
    auto value = [](const nlohmann::json& v) { return v.is_null() ? INFINITY : v.get<double>(); };
    auto near = [](double a, double b) { return a == b || std::fabs(a - b) <= 1e-4 * std::max(1e-6, std::fabs(b)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto j = RunJson("present " + WriteFile(c.name, c.fill) + " " + c.options);
        EXPECT_EQ(j["m_iWindowFirst"], c.first);
        EXPECT_EQ(j["m_iWindowLast"], c.last);
        EXPECT_EQ(j["m_iPlotLayout"], c.layout);
        EXPECT_PRED2(near, value(j["m_fXMin"]), c.xMin);
        EXPECT_PRED2(near, value(j["m_fXMax"]), c.xMax);
        EXPECT_PRED2(near, value(j["m_fYMin"]), c.yMin);
        EXPECT_PRED2(near, value(j["m_fYMax"]), c.yMax);
    }
}

TEST(EcctlPresent, ChargeDischargeFilesAreRefusedByTheTechniqueCheck)
{
    // The loader's technique check refuses charge-discharge data on the instrument model in use,
    // so ecctl present reports the reader's text instead of presenting stale states.
    const auto run = ectest::RunEcctl("present " + ChargeDischargeFile() + " --plot 4");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("This file belongs to a non-valid technique."), std::string::npos) << run.out;
}

TEST(EcctlPresent, BadInput)
{
    const std::string cv = CvFile();
    for (const char* args :
         { "", " --plot -1", " --density 0", " --segments 3:2", " --segments x", " --frobnicate 1" }) {
        SCOPED_TRACE(args);
        const auto run = ectest::RunEcctl("present " + cv + args + (std::string(args).empty() ? " --plot" : ""));
        EXPECT_EQ(run.status, 2) << run.out;
    }
    const auto missing = ectest::RunEcctl("present /nonexistent/file.bin");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("Cannot open the file"), std::string::npos) << missing.out;
}

TEST(EcctlBaselineRanges, PeakOfAFile)
{
    const std::string path = WriteFile("peak.bin", [](CExpData& d) {
        d.m_iTechnique = 0;
        d.m_iPointCount = 300;
        d.m_iOption59 = 1; // the potentials are stored
        d.m_iSegmentFrom = d.m_iSegmentTo = 1;
        d.m_fSampleInterval = 0.0025f;
        for (int i = 0; i < 300; ++i) {
            const float e = 0.0025f * static_cast<float>(i);
            const float g = std::exp(-(e - 0.375f) * (e - 0.375f) / (0.03f * 0.03f));
            d.m_pX[i] = e;
            d.m_pY[i] = g < 1e-9f ? 0.0f : 1e-6f * g;
        }
    });
    const auto j = RunJson("baseline-ranges " + path);
    EXPECT_EQ(j["result"], 1);
    const double from = j["m_fBaselineRange"][0][0].get<double>();
    const double to = j["m_fBaselineRange"][0][1].get<double>();
    EXPECT_LT(from, 0.375);
    EXPECT_GT(to, 0.375);
    EXPECT_EQ(j["m_fBaselineRange"][1][0], 0.0);
}
