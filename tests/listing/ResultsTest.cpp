// The results section: its gate, the segments of a cyclic voltammogram, the square-wave passes,
// the Cottrell lines of a double step, the bulk-electrolysis totals and the peaks as the numerical
// core finds them.
#include "dataproc/CDataMath.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using ectest::DialogText;
using ectest::HasLine;
using ectest::Lines;

// A Gaussian peak of 1 uA at x0 on the points x.
std::vector<float> Gaussian(const std::vector<float>& x, float x0, float width)
{
    std::vector<float> y;
    for (const float v : x)
        y.push_back(1e-6f * std::exp(-((v - x0) / width) * ((v - x0) / width)));
    return y;
}

std::vector<float> Ramp(int n, float from, float step)
{
    std::vector<float> x;
    for (int i = 0; i < n; ++i)
        x.push_back(from + step * static_cast<float>(i));
    return x;
}

std::unique_ptr<CListData> Results(int technique, const std::vector<float>& x, const std::vector<float>& y)
{
    auto list = ectest::NewListing(technique, x, y);
    list->m_bListResults = 1;
    list->m_bReportPeakE = 1;
    list->m_bReportHalfPeakE = 1;
    list->m_bReportPeakI = 1;
    list->m_bReportPeakArea = 1;
    list->m_iSegFirst = 0;
    list->m_iSegLast = static_cast<int>(x.size());
    return list;
}

TEST(ListResults, GateByPointsAndTechnique)
{
    for (const int n : { 4, 5 }) {
        SCOPED_TRACE(n);
        auto list = Results(6, Ramp(n, 0.0f, 0.01f), Ramp(n, 0.0f, 1e-6f));
        const auto lines = Lines(DialogText(*list));
        if (n == 4)
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, (std::vector<std::string>{ "Results:", "", "Channel 1:", "" }));
    }
    // Fourier spectra and the techniques without results; surface interrogation lists only its
    // second electrode.
    auto fourier = Results(6, Ramp(8, 0.0f, 0.01f), std::vector<float>(8, 0.0f));
    fourier->m_bProcFourier = 1;
    EXPECT_EQ(DialogText(*fourier), "");
    auto potential = Results(15, Ramp(8, 0.0f, 0.01f), std::vector<float>(8, 0.0f));
    EXPECT_EQ(DialogText(*potential), "");
    auto interrogation = Results(39, Ramp(8, 0.0f, 0.01f), std::vector<float>(16, 0.0f));
    interrogation->m_bSecondChannel = 1;
    EXPECT_EQ(Lines(DialogText(*interrogation)), (std::vector<std::string>{ "Current 2:", "", "" }));
}

TEST(ListResults, PeaksAsTheCoreFindsThem)
{
    // A Gaussian peak on a linear sweep: every report line from the core's peak table.
    const std::vector<float> x = Ramp(1001, -0.5f, 0.001f);
    const std::vector<float> y = Gaussian(x, 0.1f, 0.03f);
    auto list = Results(1, x, y);
    list->m_fScanRate = 0.05f;
    list->m_bCathodicPositive = 1;
    const auto lines = Lines(DialogText(*list));

    CDataMath math(1001);
    std::copy(x.begin(), x.end(), math.m_pX);
    std::copy(y.begin(), y.end(), math.m_pY);
    math.m_fScanDirection = 0.0f;
    math.m_iPolarityConvention = 1;
    math.m_fSampleInterval = 0.001f;
    math.FindPeaks(0, 1001);
    ASSERT_EQ(math.m_nPeaks, 1);
    CListData format(1);
    const auto f = [](const char* format, float v) { return plat::Format(format, static_cast<double>(v)); };
    EXPECT_EQ(lines,
              (std::vector<std::string>{ "Results:",
                                         "",
                                         "Channel 1:",
                                         f("Ep = %.3fV", math.m_fPeakX[0]),
                                         f("Eh = %.3fV", math.m_fHalfX[0]),
                                         f("Ehw = %.3fV", math.m_fHalfWidth[0]),
                                         std::string("ip = ") + format.FormatExp(math.m_fPeakHeight[0], 3) + "A",
                                         std::string("Ap = ") + format.FormatExp(math.m_fPeakArea[0] / 0.05f, 3) + "C",
                                         "" }));
    EXPECT_EQ(lines[3], "Ep = 0.100V");

    // The amperometric i-t curve reports times and charges from the time-peak search.
    const std::vector<float> t = Ramp(1000, 0.0f, 0.1f);
    auto it = Results(11, t, Gaussian(t, 50.0f, 2.0f));
    it->m_fSampleInterval = 0.1f;
    const auto itLines = Lines(DialogText(*it));
    CDataMath timeMath(1000);
    std::copy(t.begin(), t.end(), timeMath.m_pX);
    const auto ty = Gaussian(t, 50.0f, 2.0f);
    std::copy(ty.begin(), ty.end(), timeMath.m_pY);
    timeMath.m_fSampleInterval = 0.1f;
    timeMath.m_iPolarityConvention = 0;
    timeMath.FindTimePeaks(0, 1000);
    ASSERT_EQ(timeMath.m_nPeaks, 1);
    ASSERT_EQ(itLines.size(), 9u);
    EXPECT_EQ(itLines[3], f("tp = %.2fs", timeMath.m_fPeakX[0]));
    EXPECT_EQ(itLines[3], "tp = 50.00s");
    EXPECT_EQ(itLines[7], std::string("Ap = ") + format.FormatExp(timeMath.m_fPeakArea[0], 3) + "C");
}

TEST(ListResults, CvSegmentsWithinTheSelection)
{
    // Three segments in 0.1 V steps: 0 up to 0.5 V, down to -0.5 V and up again; a rising
    // current without peaks.
    std::vector<float> x;
    for (int i = 0; i <= 5; ++i)
        x.push_back(0.1f * static_cast<float>(i));
    for (int i = 4; i >= -5; --i)
        x.push_back(0.1f * static_cast<float>(i));
    for (int i = -4; i <= 5; ++i)
        x.push_back(0.1f * static_cast<float>(i));
    auto list = Results(0, x, Ramp(static_cast<int>(x.size()), 0.0f, 1e-6f));
    list->m_fInitE = 0.0f;
    list->m_fHighE = 0.5f;
    list->m_fLowE = -0.5f;
    list->m_fInitPN = 1.0f;
    list->m_fSampleInterval = 0.1f;
    list->m_fSegments = 3.0f;
    list->m_iSegFrom = 2;
    list->m_iSegTo = 2;
    EXPECT_EQ(Lines(DialogText(*list)), (std::vector<std::string>{ "Results:", "", "Channel 1:", "Segment 2:", "" }));
    // The section leaves the data section's window as it found it.
    EXPECT_EQ(list->m_iSegFirst, 0);
    EXPECT_EQ(list->m_iSegLast, static_cast<int>(x.size()));
}

TEST(ListResults, SquareWavePassesAreDiffusiveForForwardAndReverse)
{
    // Difference and forward currents with a peak at 0.1 V, the reverse current with a peak of
    // the other sign there, which the reversed scan finds.
    const std::vector<float> x = Ramp(1001, -0.5f, 0.001f);
    const std::vector<float> peak = Gaussian(x, 0.1f, 0.03f);
    std::vector<float> y = peak;
    y.insert(y.end(), peak.begin(), peak.end());
    for (const float v : peak)
        y.push_back(-v);
    auto list = Results(8, x, y);
    list->m_bCathodicPositive = 1;
    const auto lines = Lines(DialogText(*list));
    const auto at = [&](const std::string& heading) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == heading)
                return i;
        return lines.size();
    };
    ASSERT_LT(at("Difference:"), at("Forward:"));
    ASSERT_LT(at("Forward:"), at("Reverse:"));
    ASSERT_LT(at("Reverse:"), lines.size());
    // Gaussian lines for the difference, diffusive ones (no Ehw, area as "Ah") for the others.
    EXPECT_TRUE(HasLine({ lines.begin(), lines.begin() + at("Forward:") }, "Ep = 0.100V"));
    bool gaussianArea = false;
    for (std::size_t i = at("Difference:"); i < at("Forward:"); ++i)
        gaussianArea = gaussianArea || lines[i].rfind("Ap = ", 0) == 0;
    EXPECT_TRUE(gaussianArea);
    int diffusiveAreas = 0;
    for (std::size_t i = at("Forward:"); i < lines.size(); ++i) {
        EXPECT_NE(lines[i].rfind("Ehw", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].rfind("Ap = ", 0), 0u) << lines[i];
        diffusiveAreas += lines[i].rfind("Ah = ", 0) == 0;
    }
    EXPECT_EQ(diffusiveAreas, 2);
    EXPECT_TRUE(HasLine(lines, "ip = -1.000e-6A"));
    EXPECT_EQ(list->m_iPeakShape, 0);
}

TEST(ListResults, CottrellLinesAndBulkElectrolysis)
{
    // Two steps of 100 points, i = 1e-6 / sqrt(t) forward: the forward line has slope 1e-6.
    std::vector<float> t;
    std::vector<float> i;
    for (int k = 1; k <= 200; ++k) {
        t.push_back(0.01f * static_cast<float>(k));
        i.push_back(k <= 100 ? 1e-6f / std::sqrt(0.01f * static_cast<float>(k)) : -1e-7f);
    }
    for (const float segments : { 1.0f, 2.0f }) {
        SCOPED_TRACE(segments);
        auto ca = Results(4, t, i);
        ca->m_iStepPoints = 100;
        ca->m_fSegments = segments;
        const auto lines = Lines(DialogText(*ca));
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[3], "Forward:");
        EXPECT_EQ(lines[4], "Slp = 1.000e-6");
        EXPECT_EQ(lines[6], "Cor = 1.00000");
        EXPECT_EQ(lines.size(), segments == 1.0f ? 8u : 13u);
        EXPECT_EQ(HasLine(lines, "Reverse:"), segments == 2.0f);
    }
    // A step count beyond the data fits only the points there are.
    auto beyond = Results(4, t, i);
    beyond->m_iStepPoints = 1000;
    beyond->m_fSegments = 2.0f;
    EXPECT_EQ(Lines(DialogText(*beyond)).size(), 13u);

    // Bulk electrolysis: the total charge and the end or residual current.
    const std::vector<float> q = { 0.0f, 1e-3f, 2e-3f, 3e-3f, 4e-3f, 5e-4f, 4e-4f, 3e-4f, 2e-4f, 1e-4f };
    for (const float preelectrolysis : { 0.0f, 10.0f }) {
        SCOPED_TRACE(preelectrolysis);
        auto be = Results(12, Ramp(5, 0.0f, 1.0f), q);
        be->m_fPreelecTime = preelectrolysis;
        be->m_fResidueCurrent = 2e-5f;
        EXPECT_EQ(Lines(DialogText(*be)),
                  (std::vector<std::string>{ "Results:",
                                             "",
                                             "Channel 1:",
                                             "Total Q = 4.0000e-3C",
                                             preelectrolysis == 0.0f ? "End i = 1.0000e-4A" : "Residue i = 2.0000e-5A",
                                             "" }));
    }
}

TEST(ListResults, AValueWithNothingToDivideByIsLeftOut)
{
    // A linear sweep's peak without a scan rate has no charge: no area line, the others stay.
    const std::vector<float> x = Ramp(1001, -0.5f, 0.001f);
    auto lsv = Results(1, x, Gaussian(x, 0.1f, 0.03f));
    lsv->m_fScanRate = 0.0f;
    lsv->m_bCathodicPositive = 1;
    const auto lsvLines = Lines(DialogText(*lsv));
    EXPECT_TRUE(HasLine(lsvLines, "Ep = 0.100V"));
    for (const std::string& line : lsvLines)
        EXPECT_NE(line.rfind("Ap = ", 0), 0u) << line;

    // A reverse step whose times start again: its fit has no number, and its values are left out.
    std::vector<float> t;
    std::vector<float> i;
    for (int k = 1; k <= 200; ++k) {
        t.push_back(0.01f * static_cast<float>((k - 1) % 100 + 1));
        i.push_back(k <= 100 ? 1e-6f / std::sqrt(t.back()) : -1e-7f);
    }
    auto ca = Results(4, t, i);
    ca->m_iStepPoints = 100;
    ca->m_fSegments = 2.0f;
    const auto caLines = Lines(DialogText(*ca));
    EXPECT_TRUE(HasLine(caLines, "Slp = 1.000e-6"));
    EXPECT_TRUE(HasLine(caLines, "Reverse:"));
    EXPECT_EQ(
        std::count_if(caLines.begin(), caLines.end(), [](const std::string& l) { return l.rfind("Slp", 0) == 0; }), 1);
    for (const std::string& text : { FileText(*ca), FileText(*lsv) }) {
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
    }
}

} // namespace
