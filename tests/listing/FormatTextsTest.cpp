// Data-section texts in set layouts: the DigiSim CV text byte for byte, the scanning-probe
// texts (Nanoscope header, Excel 3-D matrix, point list by image kind) with counts that never
// leave the image, the Fourier table and the two tables of multi-potential-step data.
#include "listing/CListData.h"
#include "listing/ListingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ectest::DialogText;
using ectest::FileText;
using ectest::Lines;

// Eight points from 0 V up to 4 mV and back, 1 uA per mV.
std::unique_ptr<CListData> DigiSimCv()
{
    auto list = ectest::NewListing(0,
                                   { 0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.003f, 0.002f, 0.001f },
                                   { 0.0f, 1e-6f, 2e-6f, 3e-6f, 4e-6f, -1e-6f, -2e-6f, -3e-6f });
    list->m_fInitE = 0.0f;
    list->m_fHighE = 0.004f;
    list->m_fLowE = 0.0f;
    list->m_fInitPN = 1.0f;
    list->m_fScanRate = 0.1f;
    list->m_fSampleInterval = 0.001f;
    list->m_fSegments = 2.0f;
    list->m_iSegFrom = 1;
    list->m_iSegTo = 2;
    list->m_bDigiSimFormat = 1;
    list->m_bListResults = 1; // opens the data section; the results stay out of a DigiSim file
    list->m_bListData = 1;
    return list;
}

const char* const kDigiSimHead = "source program: DIGISIM WINDOWS\r\n"
                                 "program version: 3.05\r\n"
                                 "file type: CV\r\n"
                                 "\r\n"
                                 "experimental parameters:\r\n"
                                 "Estart (V): 0.000\r\n";
const char* const kDigiSimTail = "v (V/s): 1.000e-001\r\n"
                                 "temperature (K): 298.2\r\n"
                                 "Ru (Ohms): 0\r\n"
                                 "Cdl (F): 0\r\n"
                                 "cycles: 1\r\n"
                                 "\r\n"
                                 "experimental CV curve:\r\n"
                                 "number of E(V), I(A) couples: 8\r\n";

TEST(ListFormatTexts, DigiSimCvByteForByte)
{
    auto every = DigiSimCv();
    EXPECT_EQ(FileText(*every),
              std::string(kDigiSimHead) + "Eswitch (V): 0.004\r\nEend (V): 0.000\r\n" + kDigiSimTail
                  + "0.000, +0.000e+000\r\n0.001, +1.000e-006\r\n0.002, +2.000e-006\r\n0.003, +3.000e-006\r\n"
                    "0.004, +4.000e-006\r\n0.003, -1.000e-006\r\n0.002, -2.000e-006\r\n0.001, -3.000e-006\r\n");

    // Every second point: the count still gives all eight; an initial direction that is
    // neither 0 nor 1 names no switching or end potential.
    auto second = DigiSimCv();
    second->m_iTextInt = 2;
    second->m_fInitPN = 0.5f;
    EXPECT_EQ(FileText(*second),
              std::string(kDigiSimHead) + kDigiSimTail
                  + "0.001, +1.000e-006\r\n0.003, +3.000e-006\r\n0.003, -1.000e-006\r\n0.001, -3.000e-006\r\n");

    // The dialog lists the ordinary way.
    auto dialog = DigiSimCv();
    const auto lines = Lines(DialogText(*dialog));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Results:");
    EXPECT_TRUE(ectest::HasLine(lines, "0.001,  1.000e-6"));
}

// A line of a file with the comma separator as the dialog shows it.
std::string InDialog(std::string line)
{
    for (std::size_t p = 0; (p = line.find(", ", p)) != std::string::npos; p += 3)
        line.replace(p, 2, ",  ");
    return line;
}

// A scanning-probe image of two rows per channel; value (i, j) of channel c is
// (c + 1) * 1e-9 * (1 + i + 10 j).
struct Image
{
    std::vector<float> channel[2];
    explicit Image(int rows)
    {
        for (int c = 0; c < 2; ++c) {
            channel[c].assign(static_cast<std::size_t>(rows) * CListData::kImageRow, 0.0f);
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < CListData::kImageRow; ++i)
                    channel[c][j * CListData::kImageRow + i] = (c + 1) * 1e-9f * static_cast<float>(1 + i + 10 * j);
        }
    }
};

std::unique_ptr<CListData> ProbeImage(const Image& image, int rows)
{
    auto list = ectest::NewListing(23, { 0.0f }, { 0.0f });
    list->m_iPoints = 0;
    list->m_bListData = 1;
    list->m_fXDistance = 20.0f;
    list->m_fIncrDist = 10.0f;
    list->m_iImageY = 2;
    list->SetImage(image.channel[0].data(), rows, image.channel[1].data(), rows);
    return list;
}

TEST(ListFormatTexts, NanoscopeHeaderAndPointList)
{
    const Image image(2);
    auto list = ProbeImage(image, 2);
    list->m_bNanoscopeHeader = 1;
    EXPECT_EQ(FileText(*list),
              "Data_File\r\n"
              "z_average[0] =  0\r\n"
              "z_average[1] =  0\r\n"
              "z_average[2] =  0\r\n"
              "z_average[3] =  0\r\n"
              "number_of_samples =     200\r\n"
              "scan_size =\r\n"
              "z_scale =\r\n"
              "z_angstroms/d-a =       1.0000000E+000\r\n"
              "z_angstroms/volt =      3.500000E+001\r\n"
              "xy_angstroms/volt =     7.500000E+001\r\n"
              "setpoint = 1.000000E+000\r\n"
              "bias_voltage = 1.500000E+000\r\n"
              "time =  Thu Jan 28 10:05:00 1992\r\n"
              "label = Cr Image\r\n"
              "z_nanoamps/lsb =        0.000000E+000\r\n"
              "z_angstroms/logI =      1.000000E+000\r\n"
              "current-image = 0\r\n"
              "log_input =     0\r\n"
              " \r\n"
              "X/um, Y/um, Current/A\r\n"
              " \r\n"
              "0.0000, 0.0000, 1.000e-9\r\n"
              "10.0000, 0.0000, 2.000e-9\r\n"
              "0.0000, 10.0000, 1.100e-8\r\n"
              "10.0000, 10.0000, 1.200e-8\r\n");

    // Titles and columns by image kind, and the long move along Y: ny rows from the Y extent,
    // the recorded X positions across.
    struct KindCase
    {
        const char* what;
        int kind;
        int second;
        int threeColumn;
        const char* titles;
        const char* last;
    };
    const KindCase cases[] = {
        { "current, two channels",
          0,
          1,
          0,
          "X/um, Y/um, Current/A, Current 2/A)",
          "10.0000, 10.0000, 1.200e-8, 2.400e-8" },
        { "potential", 1, 0, 0, "X/um, Y/um, Potential/V)", "10.0000, 10.0000, 1.200e-8" },
        { "height lists Z2 only with a second channel",
          2,
          0,
          0,
          "X/um, Y/um, Height/um, Z2",
          "10.0000, 10.0000, 1.200e-8" },
        { "impedance",
          3,
          0,
          0,
          "X/um, Y/um, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg",
          "10.0000, 10.0000, 1.200e-8, 2.400e-8, 2.683e-8, 63.4" },
        { "impedance, three columns", 3, 0, 1, "X/um, Y/um, Z'/ohm, Z\"/ohm", "10.0000, 10.0000, 1.200e-8, 2.400e-8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kind = ProbeImage(image, 2);
        kind->m_iSecmMode = c.kind;
        kind->m_bSecondChannel = c.second;
        kind->m_bImp3Column = c.threeColumn;
        kind->m_iLongMove = 1;
        kind->m_iImageX = 2;
        kind->m_fYDistance = -20.0f;
        const auto lines = Lines(DialogText(*kind));
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], InDialog(c.titles));
        EXPECT_EQ(lines[1], " ");
        EXPECT_EQ(lines[5], InDialog(c.last));
    }
}

TEST(ListFormatTexts, ExcelMatrixInFilesOnly)
{
    const Image image(3);
    auto list = ProbeImage(image, 3);
    list->m_iImageY = 3;
    list->m_bExcel3dFormat = 1;
    list->m_bNanoscopeHeader = 1;
    list->m_bSecondChannel = 1;
    list->m_iSeparator = 3; // the matrix keeps its tabs
    EXPECT_EQ(FileText(*list),
              "\t0.0000\t10.0000\t20.0000\r\n"
              "0.0000\t1.000e-9\t1.100e-8\t2.100e-8\r\n"
              "10.0000\t2.000e-9\t1.200e-8\t2.200e-8\r\n"
              "\r\nChannel 2:\r\n\r\n"
              "\t0.0000\t10.0000\t20.0000\r\n"
              "0.0000\t2.000e-9\t2.200e-8\t4.200e-8\r\n"
              "10.0000\t4.000e-9\t2.400e-8\t4.400e-8\r\n");

    // The dialog shows the point list instead, without the header.
    auto dialog = ProbeImage(image, 3);
    dialog->m_iImageY = 3;
    dialog->m_bExcel3dFormat = 1;
    dialog->m_bNanoscopeHeader = 1;
    const auto lines = Lines(DialogText(*dialog));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "X/um,  Y/um,  Current/A");
    EXPECT_EQ(lines[7], "10.0000,  20.0000,  2.200e-8");
}

TEST(ListFormatTexts, ImageCountsStayWithinTheImage)
{
    const Image image(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct CountCase
    {
        const char* what;
        float xDistance;
        float step;
        int imageY;
        int longMove;
        std::size_t points;
    };
    const CountCase cases[] = {
        { "zero step", 20.0f, 0.0f, 2, 0, 0 },
        { "step not a number", 20.0f, nan, 2, 0, 0 },
        { "extent not a number", nan, 10.0f, 2, 0, 0 },
        { "negative step", 20.0f, -10.0f, 2, 0, 0 },
        { "more X positions than a row holds", 1e6f, 1.0f, 1, 0, 512 },
        { "more rows than the image holds", 20.0f, 10.0f, 1000, 0, 4 },
        { "negative row count", 20.0f, 10.0f, -3, 0, 0 },
        { "unknown long move", 20.0f, 10.0f, 2, 2, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ProbeImage(image, 2);
        list->m_fXDistance = c.xDistance;
        list->m_fIncrDist = c.step;
        list->m_iImageY = c.imageY;
        list->m_iLongMove = c.longMove;
        EXPECT_EQ(Lines(DialogText(*list)).size(), 2 + c.points);
    }

    // Without an image there is no scanning-probe text at all.
    auto none = ectest::NewListing(34, { 0.0f }, { 0.0f });
    none->m_bListData = 1;
    none->m_fXDistance = 20.0f;
    none->m_fIncrDist = 10.0f;
    none->m_iImageY = 2;
    EXPECT_EQ(DialogText(*none), "");
}

TEST(ListFormatTexts, FourierTable)
{
    auto small = ectest::NewListing(0, { 0.0f, 1.0f }, { 2e-6f, 1e-6f, 3e-6f, 4e-6f, 3e-6f, -4e-6f });
    small->m_bProcFourier = 1;
    small->m_bListData = 1;
    small->m_iSeparator = 1;
    EXPECT_EQ(FileText(*small),
              "FT Components\tFT Coefficients\tReal\tImaginary\tPhase\r\n"
              "\r\n"
              "0.000\t2.000e-6\t3.000e-6\t3.000e-6\t-45.0\r\n"
              "1.000\t1.000e-6\t4.000e-6\t-4.000e-6\t45.0\r\n");

    // Above 32768 components: two titles and two columns.
    std::vector<float> x(40000, 1.0f);
    std::vector<float> y(3 * x.size(), 1.0f);
    auto large = ectest::NewListing(0, x, y);
    large->m_bProcFourier = 1;
    large->m_bListData = 1;
    large->m_iTextInt = 10000;
    const auto lines = Lines(DialogText(*large));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "FT Components,  FT Coefficients");
    EXPECT_EQ(lines[2], "1.000,  1.000e+0");
}

// Multi-potential steps sampled every 10 ms: X the time, Y the point's index in uA.
std::unique_ptr<CListData> Steps(int n, float duration)
{
    std::vector<float> x(n);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.01f * static_cast<float>(i);
        y[i] = 1e-6f * static_cast<float>(i);
    }
    auto list = ectest::NewListing(29, x, y);
    for (int m = 0; m < 6; ++m)
        list->m_fStepT[m] = list->m_fSweepFinalE[m] = duration;
    list->m_bListData = 1;
    list->m_iTextInt = 5907;
    return list;
}

TEST(ListFormatTexts, AlternateStepTable)
{
    // Steps of 0.1 s are pairs of 10 + 10 points; the table ends with the data.
    auto list = Steps(65, 0.1f);
    EXPECT_EQ(Lines(DialogText(*list)),
              (std::vector<std::string>{ "1.900e-1,  9.000e-6,  1.900e-5",
                                         "3.900e-1,  2.900e-5,  3.900e-5",
                                         "5.900e-1,  4.900e-5,  5.900e-5" }));

    // Tables that cannot be made end at once: steps of one point at most, no time between the
    // first two points, a single point.
    auto shortSteps = Steps(65, 0.01f);
    EXPECT_EQ(DialogText(*shortSteps), "");
    auto noTime = Steps(65, 0.1f);
    std::vector<float> flat(65, 1.0f);
    noTime->SetX(flat.data(), flat.size());
    EXPECT_EQ(DialogText(*noTime), "");
    auto single = Steps(1, 0.1f);
    EXPECT_EQ(DialogText(*single), "");
}

TEST(ListFormatTexts, PairedStepTable)
{
    for (const int n : { 6, 5 }) {
        SCOPED_TRACE(n);
        auto list = Steps(n, 0.1f);
        list->m_iTextInt = 1;
        list->m_bProcPointRemove = 1;
        const auto lines = Lines(DialogText(*list));
        // The pairs, then every point the ordinary way; an odd last point has no pair.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n / 2 + n));
        EXPECT_EQ(lines[0], "1.000e-2,  0.000e+0,  1.000e-6");
        EXPECT_EQ(lines[n / 2 - 1], n == 6 ? "5.000e-2,  4.000e-6,  5.000e-6" : "3.000e-2,  2.000e-6,  3.000e-6");
        EXPECT_EQ(lines[n / 2], "0.000e+0,  0.000e+0");
    }
}

} // namespace
