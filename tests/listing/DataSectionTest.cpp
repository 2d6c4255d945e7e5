// The data section: a two-segment voltammogram listed byte for byte in its variants, the column
// headers and the CV-fit block, the data lines of other techniques, and values never read past
// what the caller copied in.
#include "listing/CListData.h"
#include "listing/ListingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::DialogText;
using ectest::FileText;
using ectest::Lines;

// 0.2 V down to -0.1 V, then -0.2 V back up to 0.1 V, 0.1 V per point: two segments of four.
std::unique_ptr<CListData> TwoSegmentCv()
{
    auto list = ectest::NewListing(0,
                                   { 0.2f, 0.1f, 0.0f, -0.1f, -0.2f, -0.1f, 0.0f, 0.1f },
                                   { 1e-6f, 2e-6f, 3e-6f, 4e-6f, -1e-6f, -2e-6f, -3e-6f, -4e-6f });
    list->m_fInitE = 0.2f;
    list->m_fHighE = 0.2f;
    list->m_fLowE = -0.2f;
    list->m_fInitPN = 0.0f;
    list->m_fScanRate = 0.1f;
    list->m_fSampleInterval = 0.1f;
    list->m_fSegments = 2.0f;
    list->m_bListParams = 1;
    list->m_bListData = 1;
    list->m_bSegmentSeparator = 1;
    list->m_iSegFrom = 1;
    list->m_iSegTo = 2;
    return list;
}

const char* const kCvParams = "Init E (V) = 0.2\r\n"
                              "High E (V) = 0.2\r\n"
                              "Low E (V) = -0.2\r\n"
                              "Init P/N = N\r\n"
                              "Scan Rate (V/s) = 0.1\r\n"
                              "Segment = 2\r\n"
                              "Sample Interval (V) = 0.1\r\n"
                              "Quiet Time (sec) = 2\r\n"
                              "Sensitivity (A/V) = 1e-6\r\n"
                              "\r\n";

TEST(ListData, TwoSegmentVoltammogramByteForByte)
{
    auto every = TwoSegmentCv();
    EXPECT_EQ(FileText(*every),
              std::string(kCvParams)
                  + "Potential/V, Current/A\r\n\r\n"
                    "Segment 1:\r\n"
                    "0.200, 1.000e-6\r\n0.100, 2.000e-6\r\n0.000, 3.000e-6\r\n-0.100, 4.000e-6\r\n"
                    "\r\nSegment 2:\r\n"
                    "-0.200, -1.000e-6\r\n-0.100, -2.000e-6\r\n0.000, -3.000e-6\r\n0.100, -4.000e-6\r\n");

    // Every second point: the 2nd, 4th ... with the charge of all points up to each; the
    // heading comes after the last listed point of segment 1.
    auto second = TwoSegmentCv();
    second->m_iTextInt = 2;
    second->m_bListCharge = 1;
    second->m_iSigFigures = 3;
    EXPECT_EQ(FileText(*second),
              std::string(kCvParams)
                  + "Potential/V, Current/A, Charge/C\r\n\r\n"
                    "Segment 1:\r\n"
                    "0.100, 2.00e-6, 3.00e-6\r\n-0.100, 4.00e-6, 1.00e-5\r\n"
                    "\r\nSegment 2:\r\n"
                    "-0.100, -2.00e-6, 7.00e-6\r\n0.100, -4.00e-6, -4.55e-13\r\n");

    // Charge restarting with every segment: the first listed point of segment 2 carries the
    // charge since the segment changed. The header names the charge the lines hold, also
    // without "Charge".
    auto reset = TwoSegmentCv();
    reset->m_bChargeResetSegment = 1;
    const std::string resetText = FileText(*reset);
    EXPECT_NE(resetText.find("Potential/V, Current/A, Charge/C\r\n"), std::string::npos);
    EXPECT_NE(resetText.find("-0.100, 4.000e-6, 1.000e-5\r\n\r\nSegment 2:\r\n-0.200, -1.000e-6, -1.000e-6\r\n"),
              std::string::npos)
        << resetText;

    // Linefeed: the header stays one line, each value stands on a line of its own.
    auto linefeed = TwoSegmentCv();
    linefeed->m_iSeparator = 3;
    EXPECT_EQ(FileText(*linefeed),
              std::string(kCvParams)
                  + "Potential/V, Current/A\r\n\r\n"
                    "Segment 1:\r\n"
                    "0.200\r\n1.000e-6\r\n0.100\r\n2.000e-6\r\n0.000\r\n3.000e-6\r\n-0.100\r\n4.000e-6\r\n"
                    "\r\nSegment 2:\r\n"
                    "-0.200\r\n-1.000e-6\r\n-0.100\r\n-2.000e-6\r\n0.000\r\n-3.000e-6\r\n0.100\r\n-4.000e-6\r\n");

    // The dialog joins with a comma and two blanks whatever the separator code.
    auto shown = TwoSegmentCv();
    shown->m_iSeparator = 1;
    EXPECT_EQ(DialogText(*shown),
              std::string(kCvParams)
                  + "Potential/V,  Current/A\r\n\r\n"
                    "Segment 1:\r\n"
                    "0.200,  1.000e-6\r\n0.100,  2.000e-6\r\n0.000,  3.000e-6\r\n-0.100,  4.000e-6\r\n"
                    "\r\nSegment 2:\r\n"
                    "-0.200,  -1.000e-6\r\n-0.100,  -2.000e-6\r\n0.000,  -3.000e-6\r\n0.100,  -4.000e-6\r\n");
}

TEST(ListData, SegmentsSelectedAndWithoutOtherSections)
{
    // Only segment 2; with no other section there is no header line and no heading, but the
    // selection still applies.
    auto only = TwoSegmentCv();
    only->m_bListParams = 0;
    only->m_iSegFrom = 2;
    EXPECT_EQ(FileText(*only), "-0.200, -1.000e-6\r\n-0.100, -2.000e-6\r\n0.000, -3.000e-6\r\n0.100, -4.000e-6\r\n");

    // A zero sample interval makes the segment ends infinite: no segment ends, no heading. The
    // charge 0 x 0 / 0 is not-a-number, written as the library writes it: never as a 0 the data
    // did not hold.
    auto zero = TwoSegmentCv();
    zero->m_fSampleInterval = 0.0f;
    zero->m_fScanRate = 0.0f;
    zero->m_bListCharge = 1;
    const auto lines = Lines(DialogText(*zero));
    EXPECT_FALSE(ectest::HasLine(lines, "Segment 2:"));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines.back().rfind("0.1000,  -4.000e-6,  ", 0), 0u);
    EXPECT_NE(lines.back().find("nan"), std::string::npos) << lines.back();
}

struct HeaderCase
{
    const char* what;
    int technique;
    std::function<void(CListData&)> set;
    const char* header;
};

// The listing's column titles of c and the values of its first data line: one label a value (a
// sweep-step label joined with "or" begins the step segments' labels).
void ExpectTitlesNameTheValuesOfALine(const HeaderCase& c, std::function<void(CListData&)> base)
{
    SCOPED_TRACE(c.what);
    const auto split = [](const std::string& text, const std::string& separator) {
        std::vector<std::string> parts;
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find(separator, start);
            parts.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                return parts;
            start = end + separator.size();
        }
    };
    auto list = ectest::NewListing(c.technique, { 0.5f, 1.0f }, { 1e-6f, 2e-6f, 3e-6f, 4e-6f, 5e-6f, 6e-6f });
    list->m_bListData = 1;
    list->m_iSegFrom = list->m_iSegTo = 1;
    base(*list);
    c.set(*list);
    const std::string header = list->BuildColumnHeader();
    EXPECT_EQ(header, c.header);
    std::vector<std::string> labels = split(header, ", ");
    const auto joint = std::find_if(labels.begin(), labels.end(), [](const std::string& l) {
        return l.find("__or__") != std::string::npos || l.find("  or  ") != std::string::npos;
    });
    if (joint != labels.end())
        labels.erase(labels.begin(), joint);
    const auto lines = Lines(DialogText(*list));
    ASSERT_FALSE(lines.empty());
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return !l.empty() && (l[0] == '-' || (l[0] >= '0' && l[0] <= '9'));
    });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(split(*first, ",  ").size(), labels.size()) << *first;
}

TEST(ListData, ColumnHeaders)
{
    const HeaderCase cases[] = {
        { "impedance against time", 17, [](CListData&) {}, "time/s, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg" },
        { "steps listed as pairs at interval 5907",
          29,
          [](CListData& l) { l.m_iTextInt = 5907; },
          "Time/sec, Current 1/A, Curren 2/A" },
        { "steps at another interval", 29, [](CListData& l) { l.m_iTextInt = 5906; }, "Time/sec, Current/A" },
        { "steps after point removing",
          29,
          [](CListData& l) { l.m_bProcPointRemove = 1; },
          "Time/sec, Current 1/A, Curren 2/A" },
        { "noise mode 3", 37, [](CListData& l) { l.m_iNoiseMode = 3; }, "" },
        { "probe scan mode 4", 25, [](CListData& l) { l.m_iSecmMode = 4; }, "" },
        { "interrogation direction 2", 39, [](CListData& l) { l.m_iScanDir = 2; }, "" },
        { "microbalance without frequency", 30, [](CListData&) {}, "" },
        { "id 47", 47, [](CListData&) {}, "Potential/V, Current/A" },
        { "id 47, second electrode", 47, [](CListData& l) { l.m_bSecondChannel = 1; }, "Potential/V, i1/A, i2/A" },
        { "CA, voltage and charge",
          4,
          [](CListData& l) {
              l.m_bVoltageColumn = 1;
              l.m_bListCharge = 1;
          },
          "Time/sec, i1/A, Voltage/V, Charge/C" },
        { "CA, voltage", 4, [](CListData& l) { l.m_bVoltageColumn = 1; }, "Time/sec, i1/A, Voltage/V" },
        { "CV, QCM with resistance over the second electrode",
          0,
          [](CListData& l) {
              l.m_bSecondChannel = 1;
              l.m_bFrequencyColumn = 1;
              l.m_bResistanceColumn = 1;
          },
          "Potential/V, Current/A, Frequency/Hz, Resistance/ohm" },
        { "CP, one segment, QCM",
          15,
          [](CListData& l) {
              l.m_fSegments = 1.0f;
              l.m_bFrequencyColumn = 1;
          },
          "Time/sec, Potential/V, Charge/C, Frequency/Hz" },
        { "CP, two segments, QCM",
          15,
          [](CListData& l) {
              l.m_fSegments = 2.0f;
              l.m_bFrequencyColumn = 1;
          },
          "Time/sec, Potential/V, Frequency/Hz" },
        { "TPA with an increment", 19, [](CListData& l) { l.m_fIncrE = 0.004f; }, "Potential/V, Current/A" },
        { "TPA without one", 19, [](CListData& l) { l.m_fIncrE = 0.0f; }, "Time/sec, Current/A" },
        { "TPA, second electrode",
          19,
          [](CListData& l) {
              l.m_fIncrE = 0.0f;
              l.m_bSecondChannel = 1;
          },
          "Time/sec, i1/A, i2/A" },
        { "TPA with an increment, second electrode",
          19,
          [](CListData& l) {
              l.m_fIncrE = 0.004f;
              l.m_bSecondChannel = 1;
          },
          "Potential/V, i1/A, i2/A" },
        { "ACV, phase-selective at 45 degrees",
          9,
          [](CListData& l) {
              l.m_iDisplayQuantity = 1;
              l.m_fPhase = 45.0f;
          },
          "Potential/V, Total(i/A), In-phase(i/A), Out-of-phase(i/A), 45.0_deg(i/A)" },
        { "ACV, quantity 5",
          9,
          [](CListData& l) { l.m_iDisplayQuantity = 5; },
          "Potential/V, Total(i/A), In-phase(i/A), Out-of-phase(i/A)" },
        { "DPA with both pulses",
          18,
          [](CListData& l) { l.m_bDpaBothPulses = 1; },
          "Time/s, Diff(i/A), For(i/A), Rev(i/A)" },
        { "DDPA", 20, [](CListData&) {}, "Time/sec, i1/A, i2/A" },
        { "LVDT after lines were written",
          40,
          [](CListData& l) { l.m_szLine = "stale"; },
          "Time/s, Distance/um, Voltage/V" },
        { "ZCCC, tab", 42, [](CListData& l) { l.m_iSeparator = 1; }, "Time/s\tDistance/um\tCurrent/V" },
        { "linefeed keeps one line", 32, [](CListData& l) { l.m_iSeparator = 3; }, "Time/sec, Potential/V" },
        { "the dialog", 12, [](CListData& l) { l.m_bToDialog = 1; }, "Time/sec,  Charge/C,  Current/A" },
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ectest::NewListing(c.technique, {}, {});
        c.set(*list);
        EXPECT_EQ(list->BuildColumnHeader(), c.header);
    }
}

// With electrode 1 off the lines leave out its value and the charge counted of it: the titles
// name what the lines hold, one label a value (a sweep-step label joined with "or" begins the
// step segments' labels), and techniques that list every value whatever it was keep theirs.
TEST(ListData, ColumnHeadersWithoutElectrode1NameWhatTheLinesHold)
{
    const auto both = [](std::function<void(CListData&)> a, std::function<void(CListData&)> b) {
        return [a, b](CListData& l) {
            a(l);
            b(l);
        };
    };
    const auto second = [](CListData& l) { l.m_bSecondChannel = 1; };
    const auto voltage = [](CListData& l) { l.m_bVoltageColumn = 1; };
    const auto charge = [](CListData& l) { l.m_bListCharge = 1; };
    const auto time = [](CListData& l) { l.m_bListTime = 1; };
    const HeaderCase cases[] = {
        { "CV, second electrode, charge and time", 0, both(second, both(charge, time)), "Potential/V, i2/A, Time/s" },
        { "CV, voltage and charge", 0, both(voltage, charge), "Potential/V, Voltage/V" },
        { "LSV alone", 1, [](CListData&) {}, "Potential/V" },
        { "i-t, voltage and charge", 11, both(voltage, charge), "Time/sec, Voltage/V" },
        { "CA, second electrode and charge", 4, both(second, charge), "Time/sec, i2/A, Q1/C" },
        { "CC, voltage", 5, voltage, "Time/sec, Voltage/V" },
        { "CP, current control", 15, second, "Time/sec, Current/A" },
        { "DPV, second electrode", 6, second, "Potential/V, i2/A" },
        { "SWV", 8, [](CListData&) {}, "Potential/V" },
        { "SWV, second electrode", 8, second, "Potential/V, i1/A, i2/A" },
        { "sweep-step, second electrode", 27, second, "Potential/V, i2/A__or__Time/sec, i2/A" },
        { "sweep-step, charge", 27, charge, "Potential/V  or  Time/sec, Charge/C" },
        { "impedance", 14, [](CListData&) {}, "Freq/Hz, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg" },
    };
    for (const HeaderCase& c : cases)
        ExpectTitlesNameTheValuesOfALine(c, [](CListData& l) { l.m_bFirstChannel = 0; });
}

// The lines list what their options call for, and the titles name each value: the charge of a
// voltammogram that is reset each segment, A.C. amperometry's channels without a charge.
TEST(ListData, ColumnHeadersNameWhatTheLinesHold)
{
    const auto second = [](CListData& l) { l.m_bSecondChannel = 1; };
    const auto chargeReset = [](CListData& l) { l.m_bChargeResetSegment = 1; };
    const auto qcmResistance = [](CListData& l) {
        l.m_bFrequencyColumn = 1;
        l.m_bResistanceColumn = 1;
    };
    const HeaderCase cases[] = {
        { "CV, charge reset without charge", 0, chargeReset, "Potential/V, Current/A, Charge/C" },
        { "LSV, charge reset, second electrode",
          1,
          [&](CListData& l) {
              chargeReset(l);
              second(l);
          },
          "Potential/V, i1/A, i2/A, Q1/C" },
        { "CV, charge reset and time",
          0,
          [&](CListData& l) {
              chargeReset(l);
              l.m_bListTime = 1;
          },
          "Potential/V, Current/A, Charge/C, Time/s" },
        { "A.C. amperometry, charge", 44, [](CListData& l) { l.m_bListCharge = 1; }, "Time/sec, Current/A" },
        { "A.C. amperometry, second electrode and charge",
          44,
          [&](CListData& l) {
              second(l);
              l.m_bListCharge = 1;
          },
          "Time/sec, i1/A, i2/A" },
        { "A.C. amperometry, QCM with resistance", 44, qcmResistance, "Time/sec, i1/A, Frequency/Hz, Resistance/ohm" },
        { "CA, QCM with resistance and charge",
          4,
          [&](CListData& l) {
              qcmResistance(l);
              l.m_bListCharge = 1;
          },
          "Time/sec, i1/A, Charge/C, Frequency/Hz, Resistance/ohm, Charge/C" },
    };
    for (const HeaderCase& c : cases)
        ExpectTitlesNameTheValuesOfALine(c, [](CListData&) {});
    // Electrode 1 off: its charge goes with it.
    ExpectTitlesNameTheValuesOfALine({ "CV, charge reset, electrode 1 off", 0, chargeReset, "Potential/V" },
                                     [](CListData& l) { l.m_bFirstChannel = 0; });
}

TEST(ListData, CvFitBlockAboveTheHeader)
{
    auto list = ectest::NewListing(0, { 0.1f }, { 1e-6f, 2e-6f });
    list->m_bToDialog = 1;
    list->m_bSrcFit = 1;
    list->m_bListCharge = 1;
    list->m_bListTime = 1;
    list->m_iFitEquations = 3;
    const char16_t* equations[3] = { u"A+e=B", u"B=C", u"C-e=D" };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; equations[i][j]; ++j)
            list->m_szFitEquation[i][j] = equations[i][j];
    list->m_fFitParam[0] = 0.5f;
    list->m_fFitParam[1] = 2.0f;
    list->m_fFitParam[2] = 1.25f;
    list->m_fFitParam[14] = 5e-8f; // determined by the fit
    list->m_fFitParam[15] = 0.0f;  // zero is within the band too
    list->m_fFitParam[16] = -1e-7f;
    list->m_fFitParam[28] = 0.45f;
    list->m_fFitParam[30] = 0.5f;
    list->m_fFitParam[41] = 12.5f;
    list->m_fFitError = 0.03125f;
    EXPECT_EQ(list->BuildColumnHeader(), "Potential/V,  Current/A,  Charge/C,  Fitting Current/A,  Time/s");
    const std::string seven = "    ";
    const std::vector<std::string> expected = {
        "Fitting data:                          fk          fb(Eo)        alpha",
        "     A  +  e  =  B " + seven + seven + "         0.500       Decidek       0.450",
        "     B  =  C " + seven + seven + seven + seven + "         2.000       Decidek",
        "     C  -  e  =  D " + seven + seven + "         1.250       -0.000       0.500",
        "        capacitance = 12.500000uF",
        "Fitting Error = 0.0312",
        " ",
    };
    EXPECT_EQ(Lines(list->m_strDialogText), expected);

    // Linear sweeps get no block.
    auto lsv = ectest::NewListing(1, {}, {});
    lsv->m_bSrcFit = 1;
    lsv->m_iFitEquations = 1;
    lsv->BuildColumnHeader();
    EXPECT_EQ(lsv->m_strDialogText, "");
}

struct PointCase
{
    const char* what;
    int technique;
    std::function<void(CListData&)> set;
    const char* line; ///< the dialog's line of the first point
};

TEST(ListData, LinesOfOtherTechniques)
{
    // Two points; y holds four blocks of two values: 1e-6 2e-6 | 3e-6 0 | 5e-6 6e-6 | 7e-6 8e-6.
    const std::vector<float> x = { 0.5f, 1.0f };
    const std::vector<float> y = { 1e-6f, 2e-6f, 3e-6f, 0.0f, 5e-6f, 6e-6f, 7e-6f, 8e-6f };
    const PointCase cases[] = {
        { "SWV, second electrode: X, Y, Y4",
          8,
          [](CListData& l) { l.m_bSecondChannel = 1; },
          "0.500,  1.000e-6,  7.000e-6" },
        { "SWV: difference, forward, reverse", 8, [](CListData&) {}, "0.500,  1.000e-6,  3.000e-6,  5.000e-6" },
        { "CV, second electrode and microbalance: Y2 twice",
          0,
          [](CListData& l) {
              l.m_bSecondChannel = 1;
              l.m_bFrequencyColumn = 1;
              l.m_iSegFrom = l.m_iSegTo = 1;
          },
          "0.500,  1.000e-6,  3.000e-6,  3.000e-6" },
        { "ACV capacitance with no out-of-phase current",
          9,
          [](CListData& l) {
              l.m_iDisplayQuantity = 3;
              l.m_iPoints = 1;
              l.m_pfY[2] = 0.0f;
          },
          "0.500,  1.000e-6,  2.000e-6,  0.000e+0,  2.000e+7" },
        { "Tafel of a zero current", 3, [](CListData& l) { l.m_pfY[0] = 0.0f; }, "0.500,  0.000e+0,  -2.000e+1" },
        { "impedance with Mott-Schottky",
          28,
          [](CListData& l) {
              l.m_bMottSchottky = 1;
              l.m_fFrequency = 1000.0f;
          },
          "5.000e-1,  1.000e-6,  3.000e-6,  3.162e-6,  71.6,  -5.305e+1,  3.553e-4,  -4.775e+1,  4.386e-4" },
        { "LVDT ends with a separator", 40, [](CListData&) {}, "0.500,  0.0,  0.000003,  " },
        { "special steps: the sampled steps only",
          31,
          [](CListData& l) { l.m_fSweepRate[3] = 0.1f; },
          "0.500,  3.000e-6,  " },
        { "DPA with both pulses: difference first",
          18,
          [](CListData& l) { l.m_bDpaBothPulses = 1; },
          "0.500,  -2.000e-6,  1.000e-6,  3.000e-6" },
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ectest::NewListing(c.technique, x, y);
        list->m_bListData = 1;
        c.set(*list);
        const auto lines = Lines(DialogText(*list));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST(ListData, ValuesBeyondTheCopiedDataReadAsZero)
{
    // All four pulse currents of four points, but only two blocks were copied in: the third and
    // fourth read as 0, never past the values given.
    auto list = ectest::NewListing(20, { 1.0f, 2.0f, 3.0f, 4.0f }, { 1, 2, 3, 4, 5, 6, 7, 8 });
    list->m_bListData = 1;
    list->m_bDdpaAllPulses = 1;
    const auto lines = Lines(DialogText(*list));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "4.000,  4.000e+0,  8.000e+0,  0.000e+0,  0.000e+0");

    // A point count beyond the data: the points past the copied values list as zeros.
    auto longer = ectest::NewListing(11, { 1.0f }, { 2.0f });
    longer->m_bListData = 1;
    longer->m_iPoints = 3;
    EXPECT_EQ(Lines(DialogText(*longer)).back(), "0.000e+0,  0.000e+0");
}

TEST(ListData, StepAndSweepStepHeadings)
{
    // Chronoamperometry of two steps of three points: "Step 2:" before the fourth point.
    auto ca = ectest::NewListing(4, { 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 4, 5, 6 });
    ca->m_bListParams = 1;
    ca->m_bListData = 1;
    ca->m_bSegmentSeparator = 1;
    ca->m_fSegments = 2.0f;
    ca->m_iStepPoints = 3;
    ca->m_iSigFigures = 2;
    const std::string text = DialogText(*ca);
    EXPECT_NE(text.find("Time/sec,  Current/A\r\n\r\nStep 1:\r\n1.0e+0,  1.0e+0\r\n2.0e+0,  2.0e+0\r\n3.0e+0,  "
                        "3.0e+0\r\n\r\nStep 2:\r\n4.0e+0,  4.0e+0\r\n"),
              std::string::npos)
        << text;

    // Sweep-step functions with the time column: a sweep lists its potential, a step the step's.
    auto ssf = ectest::NewListing(27, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, { 1, 1, 1, 1, 1, 1, 1, 1 });
    ssf->m_bListParams = 1;
    ssf->m_bListData = 1;
    ssf->m_bSegmentSeparator = 1;
    ssf->m_bListTime = 1;
    ssf->m_iSigFigures = 2;
    ssf->m_iStepCount[0] = 4;
    ssf->m_iStepCount[1] = 8;
    ssf->m_fSweepRate[0] = 0.1f;
    ssf->m_fSampleInterval = 0.01f;
    ssf->m_fRunTime = 0.5f;
    ssf->m_fStepE[0] = -0.25f;
    const auto lines = Lines(DialogText(*ssf));
    const auto first = std::find(lines.begin(), lines.end(), "Segment 1:");
    ASSERT_NE(first, lines.end());
    const std::vector<std::string> data(first, lines.end());
    // The segment of a point is the one found after the point before it, so the first point of
    // the step still lists as a sweep point; each heading follows the last point of a segment.
    const std::vector<std::string> expected = {
        "Segment 1:",
        "1.0e-1,  1.0e-1,  1.0e+0",
        "2.0e-1,  2.0e-1,  1.0e+0",
        "3.0e-1,  3.0e-1,  1.0e+0",
        "4.0e-1,  4.0e-1,  1.0e+0",
        "",
        "Segment 2:",
        "5.0e-1,  5.0e-1,  1.0e+0",
        "-2.5e-1,  1.0e+0,  1.0e+0",
        "-2.5e-1,  1.5e+0,  1.0e+0",
        "-2.5e-1,  2.0e+0,  1.0e+0",
        "",
        "Segment 3:",
    };
    EXPECT_EQ(data, expected);
}

} // namespace
