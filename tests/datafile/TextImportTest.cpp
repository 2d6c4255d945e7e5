// Text import of the system's own text format, the older text format and the foreign "*.DY20"
// format: the choice by the first line, dates, technique names, labels at fixed columns, the
// 10-character value rule, the data section with its markers, the finishing rules, and the
// ends of files and of arrays.
#include "datafile/CExpData.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class TextImport : public ectest::UiTest
{
protected:
    /// Imports text (lines joined with CR LF, each ended by one) into a container of length points.
    std::unique_ptr<CExpData> Import(const std::vector<std::string>& lines, int length = 3000)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return ImportBytes(text, length);
    }

    std::unique_ptr<CExpData> ImportBytes(const std::string& text, int length = 3000)
    {
        ui.Reset();
        auto d = std::make_unique<CExpData>(length);
        d->m_iLoad = 1;
        d->m_iInstrumentModel = 1960;
        d->m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
        d->DispatchTextFile();
        return d;
    }
};

// A cyclic voltammogram in the system's own text format, as the data listing writes it.
std::vector<std::string> OwnCv()
{
    return {
        "Sept. 15, 2021   10:20:30",
        "Cyclic Voltammetry",
        "File: cv run.bin",
        "Data Source:  Exp_Fit",
        "Instrument Model:  QEL1960E",
        "Data Proc:  Smoothing",
        "Data Proc:  2nd Derivative",
        "Data Proc:  Baseline",
        "Ref. Electrode: Ag/AgCl",
        "Header: first header",
        "Note: a note",
        "",
        "Init E (V) = 0.2",
        "High E (V) = 0.5",
        "",
        "Low E (V) = -0.3",
        "Init P/N = P",
        "Scan Rate (V/s) = 0.1",
        "Segment = 4",
        "Sample Interval (V) = 0.001",
        "Quiet Time (sec) = 2",
        "Sensitivity (A/V) = 3.e-006",
        "Precond E1 (V) = 0.3",
        "High Frequency (Hz) = 1e5",
        "Results:",
        "Ep = 0.25V",
        "Potential/V, Current/A",
        "",
        "0.200, 1.000e-006",
        "0.201, 2.000e-006",
        "-0.202\t-3.000e-006",
    };
}

// A file of the foreign format: the start date at fixed columns, the file name, ten lines not
// read, the technique line, parameters with their values at fixed columns.
std::vector<std::string> Foreign(const std::string& technique, const std::vector<std::string>& params)
{
    std::vector<std::string> lines = { "Exp. start Date: 2021-09-15   10:20", "Instrument", "File name:   cell.DY20" };
    for (int k = 0; k < 10; ++k)
        lines.push_back("not read " + std::to_string(k));
    lines.push_back(technique);
    lines.insert(lines.end(), params.begin(), params.end());
    return lines;
}

// "label" padded with blanks so that value starts at column.
std::string At(const std::string& label, std::size_t column, const std::string& value)
{
    std::string line = label;
    line.resize(column, ' ');
    return line + value;
}

} // namespace

TEST_F(TextImport, OwnFormatHeaderParametersAndData)
{
    std::vector<std::string> lines = OwnCv();
    const auto d = Import(lines);
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iRunYear, 2021);
    EXPECT_EQ(d->m_iRunMonth, 9);
    EXPECT_EQ(d->m_iRunDay, 15);
    EXPECT_EQ(d->m_iRunHour, 10);
    EXPECT_EQ(d->m_iRunMinute, 20);
    EXPECT_EQ(d->m_iRunSecond, 30);
    EXPECT_EQ(d->m_iTechnique, 0);
    EXPECT_EQ(d->m_strTechAbbr, "CV");
    EXPECT_EQ(d->m_strFileTitle, "cv run.bin");
    EXPECT_EQ(d->m_strPathName, "cv run.bin");
    EXPECT_EQ(d->m_iSourceExperiment, 1);
    EXPECT_EQ(d->m_iSourceFit, 1);
    EXPECT_EQ(d->m_iModel, 1960);
    EXPECT_EQ(d->m_iModelRevision, 5);
    EXPECT_EQ(d->m_iProcSmooth, 1);
    EXPECT_EQ(d->m_iProcDeriv2, 1);
    EXPECT_EQ(d->m_iProcBaseline, 1);
    EXPECT_EQ(d->m_iProcDeriv1, 0);
    EXPECT_EQ(d->m_strText10, "Ag/AgCl");
    EXPECT_EQ(d->m_strHeader, "first header");
    EXPECT_EQ(d->m_strNote, "a note");
    EXPECT_FLOAT_EQ(d->m_fInitE, 0.2f);
    EXPECT_FLOAT_EQ(d->m_fHighE, 0.5f);
    EXPECT_FLOAT_EQ(d->m_fLowE, -0.3f);
    EXPECT_EQ(d->m_fInitPN, 1.0f);
    EXPECT_FLOAT_EQ(d->m_fScanRate, 0.1f);
    EXPECT_EQ(d->m_fSegments, 4.0f);
    EXPECT_FLOAT_EQ(d->m_fSampleInterval, 0.001f);
    EXPECT_EQ(d->m_fQuietTime, 2.0f);
    // A label that holds another stands before it.
    EXPECT_FLOAT_EQ(d->m_fPrecondE[0], 0.3f);
    EXPECT_EQ(d->m_fStepE[0], 0.0f);
    EXPECT_EQ(d->m_fHighFreq, 1e5f);
    // The sensitivity snapped to its decade, the header words the data give.
    EXPECT_FLOAT_EQ(d->m_fSensitivity, 1e-5f);
    EXPECT_EQ(d->m_iSensitivity, 4);
    EXPECT_EQ(d->m_iPeakShape, 1);
    EXPECT_EQ(d->m_iPlotData, 1);
    EXPECT_EQ(d->m_iSegmentFrom, 1);
    EXPECT_EQ(d->m_iSegmentTo, 4);
    EXPECT_EQ(d->m_fSegments2, 4.0f);
    ASSERT_EQ(d->m_iPointCount, 3);
    EXPECT_FLOAT_EQ(d->m_pX[2], -0.202f);
    EXPECT_FLOAT_EQ(d->m_pY[2], -3e-6f);
}

// Column titles that hold a parameter's label ("Frequency/Hz" of the microbalance) end the
// parameters: every point is read and no parameter takes a value from them.
TEST_F(TextImport, ColumnTitlesHoldingAParameterLabelEndTheParameters)
{
    for (const char* titles :
         { "Potential/V, Current/A, Frequency/Hz", "Potential/V, Current/A, Frequency/Hz, Resistance/ohm" }) {
        SCOPED_TRACE(titles);
        std::vector<std::string> lines = OwnCv();
        const auto at = std::find(lines.begin(), lines.end(), "Potential/V, Current/A");
        ASSERT_NE(at, lines.end());
        *at = titles;
        // No results: the titles follow the parameters.
        lines.erase(at - 2, at);
        const bool resistance = std::string(titles).find("Resistance") != std::string::npos;
        const auto end = static_cast<std::ptrdiff_t>(lines.size());
        for (std::ptrdiff_t k = end - 3; k < end; ++k)
            lines[static_cast<std::size_t>(k)] += resistance ? ", 5.000e6, 12.5" : ", 5.000e6";
        const auto d = Import(lines);
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_EQ(d->m_fFrequency, Import(OwnCv())->m_fFrequency);
        EXPECT_FLOAT_EQ(d->m_fSampleInterval, 0.001f);
        ASSERT_EQ(d->m_iPointCount, 3);
        EXPECT_FLOAT_EQ(d->m_pX[0], 0.200f);
        EXPECT_FLOAT_EQ(d->m_pY[0], 1e-6f);
        EXPECT_FLOAT_EQ(d->m_pX[2], -0.202f);
    }
}

TEST_F(TextImport, OwnFormatDateLine)
{
    struct Case
    {
        const char* line;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        { "Sept. 15, 2021   10:20:30", 2021, 9, 15, 10, 20, 30 },
        { "May 5, 2020   01:02:03", 2020, 5, 5, 1, 2, 3 },
        { "Jan. 31, 1999   23:59:58", 1999, 1, 31, 23, 59, 58 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = OwnCv();
        lines[0] = c.line;
        const auto d = Import(lines);
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_EQ(d->m_iRunYear, c.year);
        EXPECT_EQ(d->m_iRunMonth, c.month);
        EXPECT_EQ(d->m_iRunDay, c.day);
        EXPECT_EQ(d->m_iRunHour, c.hour);
        EXPECT_EQ(d->m_iRunMinute, c.minute);
        EXPECT_EQ(d->m_iRunSecond, c.second);
    }
}

TEST_F(TextImport, OwnFormatTechniqueLine)
{
    struct Case
    {
        const char* name;
        int technique;
        int polarographic;
        int stripping;
        const char* box;
    };
    const Case cases[] = {
        { "CYCLIC VOLTAMMETRY", 0, 0, 0, "" },
        { "Differential Pulse Polarography", 6, 1, 0, "" },
        { "Square Wave Stripping Voltammetry", 8, 0, 1, "" },
        { "Chronopotentiometry", 15, 0, 0, "" },
        { "Galvanostatic Charge-Discharge",
          0,
          0,
          0,
          "This file belongs to a non-valid technique.\nData can not be read." },
        // The names the data listing writes where the importer's table has none read back.
        { "Fourier Transform AC Voltammetry", 41, 0, 0, "" },
        { "LVDT", 40, 0, 0, "" },
        { "Fourier Analysis", 0, 0, 0, "Not a proper text file.\nLine 2: \"Fourier Analysis\" names no technique." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = OwnCv();
        lines[1] = c.name;
        // Points of four values, as many as any of these techniques writes.
        for (std::size_t k = 28; k < lines.size(); ++k)
            lines[k] = "0.200, 1e-6, 2e-6, 3e-6";
        const auto d = Import(lines);
        EXPECT_EQ(d->m_iReadOk, *c.box ? 0 : 1);
        EXPECT_EQ(d->m_iTechnique, c.technique);
        EXPECT_EQ(d->m_iPolarographic, c.polarographic);
        EXPECT_EQ(d->m_iStripping, c.stripping);
        EXPECT_EQ(Texts(), *c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
        if (*c.box) {
            EXPECT_EQ(d->m_iPointCount, 0);
        }
    }
}

// A value starts at its label's column; on a line laid out as the writer writes it, the word that
// follows " = " is the value, so that a long one is not cut, and text after it and a blank (a unit,
// a comment, a word) is passed over.
TEST_F(TextImport, ValuesStartAtTheLabelsColumnAndAreReadWhole)
{
    struct Case
    {
        const char* line;
        float CExpData::*field;
        float expected;
    };
    const Case cases[] = {
        { "Init E (V) = -1.000e-005", &CExpData::m_fInitE, -1e-5f }, // 11 characters keep every digit
        { "Init E (V) = 1.000e-005", &CExpData::m_fInitE, 1e-5f },
        { "Init E (V) =  0.25  ", &CExpData::m_fInitE, 0.25f }, // blanks around it
        { "Init E (V) = 0,25", &CExpData::m_fInitE, 0.25f },    // a decimal comma
        // The listing's lines whose units reach past their labels' columns.
        { "Probe E On (V) = 0.5", &CExpData::m_fProbeEOn, 0.5f },
        { "Subt. E On (V) = -0.25", &CExpData::m_fSubstrateE2, -0.25f },
        { "Final E (V) = 12345678901", &CExpData::m_fFinalE, 12345678901.0f },
        { "Init E (V) = 0.1 V  (was 0.2)", &CExpData::m_fInitE, 0.1f },
        { "Init E (V) = 0.1 each", &CExpData::m_fInitE, 0.1f }, // an e that begins a word
        { "Quiet Time (sec) = 3 s", &CExpData::m_fQuietTime, 3.0f },
        { "Scan Rate (V/s) = 0.05\t; typed", &CExpData::m_fScanRate, 0.05f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = OwnCv();
        lines[1] = "Linear Sweep Voltammetry";
        lines.insert(lines.begin() + 24, c.line);
        const auto d = Import(lines);
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_FLOAT_EQ((*d).*c.field, c.expected);
    }
}

// A value that is no number the data can hold refuses the file in a box that names its line and
// the value, in the own format's parameters and points and in the points of the other formats;
// no number is stored as an infinity or as 0 in its place.
TEST_F(TextImport, ValuesThatAreNoNumbersRefuseTheFile)
{
    struct Case
    {
        int line;         // the line replaced, counted from 1
        const char* text; // its new text
        const char* shown;
    };
    const Case cases[] = {
        { 30, "0.201, 1e39", "\"1e39\" is no number the data can hold." },
        { 30, "0.201, 1e308", "\"1e308\" is no number the data can hold." },
        { 30, "1e39, 2.000e-006", "\"1e39\" is no number the data can hold." },
        { 30, "0.201, nan", "\"nan\" is no number the data can hold." },
        { 30, "0.201, inf", "\"inf\" is no number the data can hold." },
        { 30, "0.201, -inf", "\"-inf\" is no number the data can hold." },
        { 30, "0.201, abc", "\"abc\" is no number the data can hold." },
        { 30, "0.201, 2.0.1e-006", "\"2.0.1e-006\" is no number the data can hold." },
        { 30, "0.201 | NaN", "\"NaN\" is no number the data can hold." },
        { 30, "0.201V : e", "\"e\" is no number the data can hold." },
        { 30, "0.201V  1e39A", "\"1e39\" is no number the data can hold." },
        { 30, "0.201,, 2.000e-006", "a value is missing." },
        { 30, "0.201, ", "a value is missing." },
        { 29, "nan, 1.000e-006", "\"nan\" is no number the data can hold." }, // the first point
        { 30, "nan, 2.000e-006", "\"nan\" is no number the data can hold." },
        { 30, ", 2.000e-006", "a value is missing." },
        { 13, "Init E (V) = 1e39", "\"1e39\" is no number the data can hold." },
        { 13, "Init E (V) = nan", "\"nan\" is no number the data can hold." },
        { 13, "Init E (V) = abc", "\"abc\" is no number the data can hold." },
        { 13, "Init E (V) = -inf", "\"-inf\" is no number the data can hold." },
        { 13, "Init E (V) = ", "a value is missing." },
        { 18, "Scan Rate (V/s) = -1e300", "\"-1e300\" is no number the data can hold." },
        { 17, "Quiet Time (sec) = 2x5", "\"2x5\" is no number the data can hold." },
        { 13, "Init E (V) = 0.2,5", "\"0.2,5\" is no number the data can hold." },
        // Text after a blank that may be the rest of the number: a separator typed inside it.
        { 13, "Init E (V) = 0.1 5", "\"0.1 5\" may be one number with a separator typed inside it." },
        { 22, "Sensitivity (A/V) = 1.94 e-6", "\"1.94 e-6\" may be one number with a separator typed inside it." },
        { 22, "Sensitivity (A/V) = 1.94 E-6", "\"1.94 E-6\" may be one number with a separator typed inside it." },
        { 13, "Init E (V) = -5. 06 V", "\"-5. 06 V\" may be one number with a separator typed inside it." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = OwnCv();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        const auto d = Import(lines);
        EXPECT_EQ(d->m_iReadOk, 0);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "Not a proper text file.\nLine " + std::to_string(c.line) + ": " + c.shown);
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    }

    // The older and the foreign format's points: an older CV file of two data lines.
    const auto olderCv = [](const std::string& first, const std::string& second) {
        return std::vector<std::string>{ "Date: 05 MAR 95",
                                         "Time: 10:20:30",
                                         "Label: l",
                                         "Cyclic Voltammetry",
                                         "-",
                                         "-",
                                         "Init E (mV) = 100",
                                         "Columns",
                                         "## data",
                                         first,
                                         second };
    };
    const auto older = Import(olderCv("100, 1e-6", "200, 1e39"));
    EXPECT_EQ(older->m_iReadOk, 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Not a proper text file.\nLine 11: \"1e39\" is no number the data can hold.");
    const auto foreign = Import(Foreign("Cyclic Voltammetry", { "Potential/V, Current/A", "0.1, nan" }));
    EXPECT_EQ(foreign->m_iReadOk, 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Not a proper text file.\nLine 16: \"nan\" is no number the data can hold.");
    // A number split by a blank, in the older format's points too.
    const auto olderSplit = Import(olderCv("100, 1e-6", "200, 2 e-6"));
    EXPECT_EQ(olderSplit->m_iReadOk, 0);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Not a proper text file.\nLine 11: the line holds 3 values for 2 columns, more "
                                        "than the other lines of its table." });

    // Numbers at the edges of a float are read.
    std::vector<std::string> lines = OwnCv();
    lines[29] = "0.201, 3.4e38";
    lines[30] = "-0.202, 1e-39";
    const auto d = Import(lines);
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_FLOAT_EQ(d->m_pY[1], 3.4e38f);

    // A parameter is read whole, with its unit; values of a data line are read past their units
    // and past other characters between them; words after the values a line owes are no value (a
    // plain CV file owes two, with no fitted current).
    lines = OwnCv();
    lines[12] = "Init E (V) = 1.2345678e-5V";
    lines[28] = "-0.200V  0.000e+0A";
    lines[29] = "0.201 | 2.000e-006";
    lines[30] = "-0.202 : -3.000e-006 A, note";
    const auto units = Import(lines);
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(units->m_iReadOk, 1);
    EXPECT_FLOAT_EQ(units->m_fInitE, 1.2345678e-5f);
    ASSERT_EQ(units->m_iPointCount, 3);
    const float x[3] = { -0.2f, 0.201f, -0.202f };
    const float y[3] = { 0.0f, 2e-6f, -3e-6f };
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(units->m_pX[k], x[k]) << k;
        EXPECT_FLOAT_EQ(units->m_pY[k], y[k]) << k;
    }
    const auto olderUnits = Import(olderCv("100mV | 1e-6A", "200mV | 2e-6A"));
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(olderUnits->m_iReadOk, 1);
    EXPECT_FLOAT_EQ(olderUnits->m_pY[1], 2e-6f);
}

TEST_F(TextImport, SegmentLinesChooseTheStepTableEntryWithinTheTables)
{
    const auto d = Import({
        "Sept. 15, 2021   10:20:30",
        "Multi-Potential Steps",
        "",
        "Segment = 3",
        "Step E (V) = 0.5",
        "Segment = 99",
        "Step Time (s) = 7",
        "Segment = -5",
        "Step E (V) = 0.9",
        "Segment = 2",
        "Quiet Time (s) = 3",
        "Pulse Width (s) = 0.05",
        "Segment = 1",
        "Step Time (s) = 2",
        "Time/sec, Current/A",
        "0.1, 1e-6",
    });
    ASSERT_EQ(d->m_iReadOk, 1);
    // The labels a surface interrogation lists in its probe phase set the fields of their names
    // in any segment.
    EXPECT_EQ(d->m_fQuietTime, 3.0f);
    EXPECT_EQ(d->m_fPulseWidth, 0.05f);
    EXPECT_EQ(d->m_fRunTime, CExpData(64).m_fRunTime);
    EXPECT_EQ(d->m_fStepE[1], 0.5f);
    EXPECT_EQ(d->m_fStepTime[0], 2.0f);
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(d->m_fStepTime[k], 0.0f) << k;
    for (int k = 2; k < 20; ++k)
        EXPECT_EQ(d->m_fStepE[k], 0.0f) << k;
}

TEST_F(TextImport, EndOfFileInsideTheHeaderIsNoProperTextFile)
{
    // Each file is cut inside one of its sections; without the end the reader would wait for a
    // line that never comes.
    const std::vector<std::string> cv = OwnCv();
    struct Case
    {
        const char* what;
        std::string text;
        int lastLine;
    };
    std::string header;
    for (int k = 0; k < 5; ++k)
        header += cv[k] + "\r\n";
    std::string params;
    for (int k = 0; k < 16; ++k)
        params += cv[k] + "\r\n";
    const Case cases[] = {
        { "after the date line", cv[0] + "\r\n", 1 },
        { "inside the header", header, 5 },
        { "inside the parameters", params, 16 },
        { "inside the parameters, no line end", params + "Quiet Time (sec) = 2", 17 },
        { "older format before its data",
          "Date: 05 MAR 95\r\nTime: 10:20:30\r\nLabel: x\r\nCyclic Voltammetry\r\n"
          "\r\n\r\nInit E (mV) = 100\r\nColumns\r\n",
          8 },
        { "foreign format inside its parameters",
          "Exp. start\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
          "Cyclic Voltammetry\r\nInit E (V) = 0.1\r\n",
          15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = ImportBytes(c.text);
        EXPECT_EQ(d->m_iReadOk, 0);
        EXPECT_EQ(Texts(),
                  std::vector<std::string>{ "Not a proper text file.\nLine " + std::to_string(c.lastLine)
                                            + ": the file ends before its data." });
    }
}

TEST_F(TextImport, SweepStepSegmentsEndWhereTheNextBegins)
{
    std::vector<std::string> lines = { "Sept. 15, 2021   10:20:30", "Sweep-Step Functions", "", "Time/sec, Current/A" };
    const int sizes[3] = { 4, 3, 5 };
    int point = 0;
    for (int s = 0; s < 3; ++s) {
        lines.push_back("Segment " + std::to_string(s + 1) + ":");
        for (int k = 0; k < sizes[s]; ++k, ++point)
            lines.push_back(std::to_string(point) + ", 1e-6");
    }
    lines.insert(lines.begin() + 9, "Segment 40:");
    const auto d = Import(lines);
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iPointCount, 12);
    EXPECT_EQ(d->m_iSegEnd[0], 4);
    EXPECT_EQ(d->m_iSegEnd[1], 7);
    EXPECT_EQ(d->m_iSegEnd[2], 12);
    // The plot data stay the first segment's, as for any file opened.
    EXPECT_EQ(d->m_iPlotData, 0);
}

TEST_F(TextImport, ImpedanceFitFollowsTheMeasuredData)
{
    const int length = 600;
    std::vector<std::string> lines = {
        "Sept. 15, 2021   10:20:30", "A.C. Impedance", "", "Freq/Hz, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg"
    };
    for (int k = 0; k < 5; ++k)
        lines.push_back(std::to_string(1000 - k) + ", 10, -" + std::to_string(k) + ", 11, -5.0");
    lines.push_back("Fitting data: ");
    for (int k = 0; k < 3; ++k)
        lines.push_back(std::to_string(1000 - k) + ", 9, -" + std::to_string(k + 1) + ", 12, 6.0");
    const auto d = Import(lines, length);
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iSourceFit, 1);
    ASSERT_EQ(d->m_iPointCount, 3);
    EXPECT_EQ(d->m_pY[0], 10.0f);             // the measured curve stays
    EXPECT_EQ(d->m_pY[length / 6 + 2], 9.0f); // the fit at sixths of y
    EXPECT_EQ(d->m_pY[3 + 2], -2.0f);         // segment 1: measured Z''
    EXPECT_EQ(d->m_pY[6 + 2], 9.0f);          // segment 2: fitted Z'
    EXPECT_EQ(d->m_pY[9 + 2], -3.0f);         // segment 3: fitted Z''
    EXPECT_EQ(d->m_pX[9 + 2], 998.0f);
}

TEST_F(TextImport, ChronopotentiometryHoldSectionCountsApart)
{
    std::vector<std::string> lines = {
        "Sept. 15, 2021   10:20:30", "Chronopotentiometry", "", "High E Hold Time (s) = 2", "Time/sec, Potential/V"
    };
    for (int k = 0; k < 5; ++k)
        lines.push_back(std::to_string(k) + ", 0.5");
    lines.push_back("");
    lines.push_back("Hold Time/sec, Current/A");
    for (int k = 0; k < 3; ++k)
        lines.push_back(std::to_string(k) + ", 1e-6");
    lines.push_back("Summary:");
    lines.push_back("1, 2");
    const auto d = Import(lines);
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iOption56, 1);
    EXPECT_EQ(d->m_iPointCount, 5);
    EXPECT_EQ(d->m_iPointCount2, 3);
    EXPECT_EQ(d->m_iWindowLast, 5);
    EXPECT_EQ(d->m_fHighEHoldTime, 2.0f);
}

TEST_F(TextImport, DataBeyondTheArraysAreCutWithTheTruncationWarning)
{
    const int length = 96;
    struct Case
    {
        const char* what;
        std::vector<std::string> head;
        int lines;
        int kept;
    };
    const Case cases[] = {
        { "two columns", { "Sept. 15, 2021   10:20:30", "Linear Sweep Voltammetry", "", "E, i" }, 100, length },
        { "second channel",
          { "Sept. 15, 2021   10:20:30", "Linear Sweep Voltammetry", "", "Sens 2 (A/V) = 1e-6", "E, i" },
          40,
          length / 3 },
        { "four columns", { "Sept. 15, 2021   10:20:30", "Square Wave Voltammetry", "", "E, i" }, 40, length / 3 },
        { "older format",
          { "Date: 05 MAR 95", "Time: 10:20:30", "Label: x", "AC Impedance", "", "", "##" },
          40,
          length / 3 },
        { "foreign format",
          Foreign("Cyclic Voltammetry", { "End E (V) = 0.5", "Potential/V, Current/A" }),
          100,
          length },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = c.head;
        for (int k = 0; k < c.lines; ++k)
            lines.push_back(std::to_string(k) + ", 1, 2, 3");
        const auto d = Import(lines, length);
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_EQ(d->m_iPointCount, c.kept);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Warning");
        EXPECT_NE(ui.Boxes()[0].text.find("The excess amount of data points will be truncated."), std::string::npos);
    }
}

TEST_F(TextImport, OlderFormat)
{
    const std::vector<std::string> cv = {
        "Date: 05 MAR 95",
        "Time: 10:20:30",
        "Label: older label",
        "Cyclic Voltammetry",
        "skipped",
        "skipped",
        "Init E (mV) = 100",
        "High E (mV) = 4990",
        "Low E (mV) = -200",
        "V (mV/sec) = 50",
        "Number of Segments = 2",
        "Columns",
        "something",
        "## data",
        "100, 1e-6",
        "200, 2e-6",
        "x",
        "300, 3e-6",
    };
    const auto d = Import(cv);
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iModel, 0);
    EXPECT_EQ(d->m_iRunMonth, 3);
    EXPECT_EQ(d->m_iRunDay, 5);
    EXPECT_EQ(d->m_iRunYear, 1995);
    EXPECT_EQ(d->m_iRunSecond, 30);
    EXPECT_EQ(d->m_strHeader, "older label");
    EXPECT_FLOAT_EQ(d->m_fInitE, 0.1f);
    // Millivolts and microvolts per second are divided into volts: the float nearest the value.
    EXPECT_EQ(d->m_fHighE, 4.99f);
    EXPECT_EQ(d->m_fLowE, -0.2f);
    EXPECT_EQ(d->m_fScanRate, 0.05f);
    EXPECT_EQ(d->m_fSegments, 2.0f);
    ASSERT_EQ(d->m_iPointCount, 3);
    EXPECT_FLOAT_EQ(d->m_pX[2], 0.3f);

    struct Year
    {
        const char* line;
        int year;
    };
    for (const Year& y : {
             Year{ "Date: 05 Mar 05", 2005 },
             Year{ "Date: 05 Mar 1990", 1990 },
             Year{ "Date: 05 Mar 1989", 1989 },
             Year{ "Date: 05 Mar 99", 1999 },
         }) {
        std::vector<std::string> lines = cv;
        lines[0] = y.line;
        EXPECT_EQ(Import(lines)->m_iRunYear, y.year) << y.line;
    }

    std::vector<std::string> slow = cv;
    slow[9] = "V (uV/sec) = 75";
    EXPECT_EQ(Import(slow)->m_fScanRate, 7.5e-5f);

    std::vector<std::string> polarography = cv;
    polarography[3] = "B Square Wave Polarography";
    const auto p = Import(polarography);
    EXPECT_EQ(p->m_iTechnique, 8);
    EXPECT_EQ(p->m_iPolarographic, 0);

    std::vector<std::string> noData = cv;
    noData.resize(12);
    Import(noData);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Not a proper text file.\nLine 12: the file ends before its data." });

    // A count is a whole number; a value of the parameters is read whole, in the file's unit, with
    // a comment after it passed over unless it may be the rest of the number.
    struct Refused
    {
        std::size_t line; // counted from 0
        const char* text;
        const char* shown;
    };
    for (const Refused& r : {
             Refused{ 10, "Number of Segments = 2.9", "Line 11: \"2.9\" is no number the data can hold." },
             Refused{ 7, "High E (mV) = 4990r", "Line 8: \"4990r\" is no number the data can hold." },
             Refused{
                 7, "High E (mV) = 49 90", "Line 8: \"49 90\" may be one number with a separator typed inside it." },
         }) {
        std::vector<std::string> lines = cv;
        lines[r.line] = r.text;
        EXPECT_EQ(Import(lines)->m_iReadOk, 0) << r.text;
        EXPECT_EQ(Texts(), std::vector<std::string>{ std::string("Not a proper text file.\n") + r.shown });
    }
    std::vector<std::string> comment = cv;
    comment[6] = "Init E (mV) = -200 (start)";
    EXPECT_FLOAT_EQ(Import(comment)->m_fInitE, -0.2f);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TextImport, OlderTriplePulseAndSquareWaveBlocks)
{
    const auto tpa = Import({
        "Date: 05 MAR 95",
        "Time: 10:20:30",
        "Label: x",
        "Triple Pulse Time Base",
        "",
        "",
        "E (mV) = 100",
        "Time (msec) = 100",
        "Data Set 2",
        "E (mV) = 300",
        "Time (msec) = 40",
        "Number of Cycles = 2",
        "Data Set 1",
        "Time (msec) = 10",
        "Data Set 3",
        "Time (msec) = 50",
        "##",
        "1, 1",
        "2, 2",
        "3, 3",
        "4, 4",
        "5, 5",
        "6, 6",
    });
    ASSERT_EQ(tpa->m_iReadOk, 1);
    EXPECT_EQ(tpa->m_fStepE[0], 0.0f);
    EXPECT_FLOAT_EQ(tpa->m_fStepE[1], 0.3f);
    EXPECT_FLOAT_EQ(tpa->m_fStepTime[1], 0.04f);
    EXPECT_FLOAT_EQ(tpa->m_fRunTime, 0.2f);
    // Three blocks of two: the third is the data, in time since no increment was given.
    ASSERT_EQ(tpa->m_iPointCount, 2);
    EXPECT_EQ(tpa->m_pY[0], 5.0f);
    EXPECT_FLOAT_EQ(tpa->m_pX[1], 6.0f * 0.1f);

    std::vector<std::string> lines = {
        "Date: 05 MAR 95", "Time: 10:20:30", "Label: x", "O Square Wave Voltammetry", "", "", "##"
    };
    for (int k = 0; k < 300; ++k)
        lines.push_back(std::to_string(k) + ", " + std::to_string(k));
    const auto swv = Import(lines);
    ASSERT_EQ(swv->m_iPointCount, 100);
    EXPECT_EQ(swv->m_pY[200], 299.0f);
    EXPECT_EQ(swv->m_pY[299], 200.0f);
    EXPECT_EQ(swv->m_pY[199], 199.0f);
}

TEST_F(TextImport, ForeignFormat)
{
    const auto d = Import(Foreign("Cyclic Voltammetry",
                                  {
                                      "short",
                                      At("Init E (V)", 13, "0.1"),
                                      At("High E", 11, "0.6"),
                                      At("Low  E", 12, "-0.4"),
                                      At("Scan Rate (V/s)", 18, "0.05"),
                                      At("Number of Circles", 19, "3"),
                                      At("Sens1 (A/V)", 18, "e-005"),
                                      At("Sens2 (A/V)", 18, "Off"),
                                      At("Diff. Scan2", 19, "0"),
                                      At("Run Time (s)", 18, "123456789012345"),
                                      "Potential/V, Current/A",
                                      "0.1, 1e-6, 4",
                                      "0.2, 2e-6, 5",
                                      "End of data",
                                      "0.3, 3e-6",
                                  }));
    ASSERT_EQ(d->m_iReadOk, 1);
    EXPECT_EQ(d->m_iRunYear, 2021);
    EXPECT_EQ(d->m_iRunMonth, 9);
    EXPECT_EQ(d->m_iRunDay, 15);
    EXPECT_EQ(d->m_iRunHour, 10);
    EXPECT_EQ(d->m_iRunMinute, 20);
    EXPECT_EQ(d->m_iModel, 0);
    EXPECT_EQ(d->m_strFileTitle, "cell");
    EXPECT_EQ(d->m_iTechnique, 0);
    EXPECT_FLOAT_EQ(d->m_fInitE, 0.1f);
    EXPECT_FLOAT_EQ(d->m_fHighE, 0.6f);
    EXPECT_FLOAT_EQ(d->m_fLowE, -0.4f);
    EXPECT_EQ(d->m_fSegments, 6.0f);
    EXPECT_EQ(d->m_iSegmentTo, 6);
    EXPECT_FLOAT_EQ(d->m_fSensitivity, 1e-5f);
    EXPECT_EQ(d->m_iSecondChannel, 0);
    EXPECT_EQ(d->m_iE2DScan, 0);
    EXPECT_EQ(d->m_fRunTime, 123456789012345.0f);
    ASSERT_EQ(d->m_iPointCount, 2);
    EXPECT_EQ(d->m_pY[3000 / 3 + 1], 0.0f);

    const auto second =
        Import(Foreign("Open Circuit Potential - Time",
                       { At("Diff. Scan2", 19, "0.05"), "T", "Time/sec, Potential/V, E2/V", "1, 2, 3" }));
    ASSERT_EQ(second->m_iReadOk, 1);
    EXPECT_EQ(second->m_iTechnique, 26);
    EXPECT_EQ(second->m_iE2DScan, 1);
    EXPECT_EQ(second->m_iSecondChannel, 1);
    EXPECT_EQ(second->m_pY[1], 3.0f); // segment 1 from the third value

    // A parameter line laid out as "label = value" holds its value whole; a comment after it is
    // passed over.
    const auto comment =
        Import(Foreign("Cyclic Voltammetry", { "Scan Rate (V/s) = 0.05 (fast)", "Potential/V, Current/A", "0.1, 1" }));
    ASSERT_EQ(comment->m_iReadOk, 1);
    EXPECT_FLOAT_EQ(comment->m_fScanRate, 0.05f);
    const auto slip =
        Import(Foreign("Cyclic Voltammetry", { "Scan Rate (V/s) = 0.05x", "Potential/V, Current/A", "0.1, 1" }));
    EXPECT_EQ(slip->m_iReadOk, 0);
    EXPECT_EQ(
        Texts(),
        std::vector<std::string>{ "Not a proper text file.\nLine 15: \"0.05x\" is no number the data can hold." });

    // The points straight after the parameters, the first shorter than a parameter line: each
    // is read.
    const auto untitled =
        Import(Foreign("Cyclic Voltammetry", { At("Init E (V)", 13, "0.1"), "0.1,1e-6", "0.2, 2e-6" }));
    ASSERT_EQ(untitled->m_iReadOk, 1);
    ASSERT_EQ(untitled->m_iPointCount, 2);
    EXPECT_FLOAT_EQ(untitled->m_pX[0], 0.1f);
    EXPECT_FLOAT_EQ(untitled->m_pY[0], 1e-6f);

    Import(Foreign("Differential Pulse", { "x" }));
    EXPECT_EQ(
        Texts(),
        std::vector<std::string>{ "Not a proper text file.\nLine 14: \"Differential Pulse\" names no technique." });
}

TEST_F(TextImport, ColumnsAndLineLengthsCountCodePageBytes)
{
    // Each file is read twice: with '@' as "u" and as the code page's micro sign, one byte. The
    // columns, the short-line rules and the date fields count that byte as one character.
    struct Case
    {
        const char* what;
        std::vector<std::string> lines;
        double (*value)(const CExpData&);
        double expected;
    };
    const std::vector<std::string> own = { "Sept. 15, 2021   10:20:30", "Cyclic Voltammetry", "" };
    const auto withData = [](std::vector<std::string> lines, std::vector<std::string> params) {
        lines.insert(lines.end(), params.begin(), params.end());
        lines.insert(lines.end(), { "Potential/V, Current/A", "0.1, 1" });
        return lines;
    };
    const Case cases[] = {
        { "own format, a parameter",
          withData(own, { "Sample Interval (@s) =12.5" }),
          [](const CExpData& d) { return double(d.m_fSampleInterval); },
          12.5 },
        { "older format, a parameter",
          withData({ "Date: 05 MAR 95", "Time: 10:20:30", "Label: x", "Cyclic Voltammetry", "", "" },
                   { "Quiet Time (@s)   =12.5", "Columns", "##" }),
          [](const CExpData& d) { return double(d.m_fQuietTime); },
          12.5 },
        { "older format, the date line",
          withData({ "Date:@05 MAR 95", "Time: 10:20:30", "Label: x", "Cyclic Voltammetry", "", "" }, { "##" }),
          [](const CExpData& d) { return double(d.m_iRunDay * 10000 + d.m_iRunYear); },
          51995 },
        { "foreign format, a parameter",
          Foreign("Cyclic Voltammetry", { "Sampling Rate (@s)  =12.5", "Potential/V, Current/A", "0.1, 1" }),
          [](const CExpData& d) { return double(d.m_fSampleInterval); },
          0.5 },
        { "foreign format, a short line is skipped",
          Foreign("Cyclic Voltammetry", { "@@@@@@", "Sampling Rate (us)  =12.5", "Potential/V, Current/A", "0.1, 1" }),
          [](const CExpData& d) { return double(d.m_fSampleInterval); },
          0.5 },
        { "foreign format, the start date",
          [] {
              std::vector<std::string> lines = Foreign("Cyclic Voltammetry", { "Potential/V, Current/A", "0.1, 1" });
              lines[0] = "Exp. start D@te: 2021-09-15   10:20";
              return lines;
          }(),
          [](const CExpData& d) { return double(d.m_iRunYear * 100 + d.m_iRunMonth); },
          202109 },
    };
    for (const Case& c : cases) {
        for (const char* letter : { "u", "\xb5" }) {
            SCOPED_TRACE(std::string(c.what) + (*letter == 'u' ? ", ASCII" : ", micro sign"));
            std::vector<std::string> lines = c.lines;
            for (std::string& line : lines)
                for (std::size_t at; (at = line.find('@')) != std::string::npos;)
                    line.replace(at, 1, letter);
            const auto d = Import(lines);
            ASSERT_EQ(d->m_iReadOk, 1);
            EXPECT_DOUBLE_EQ(c.value(*d), c.expected);
        }
    }

    // The texts kept are converted from the code page on their own.
    std::vector<std::string> header = own;
    header.insert(header.begin() + 2, "Header: 5 \xb5m");
    EXPECT_EQ(Import(withData(header, {}))->m_strHeader, "5 \u00b5m");
    std::vector<std::string> named = Foreign("Cyclic Voltammetry", { "Potential/V, Current/A", "0.1, 1" });
    named[2] = "File name:   cell \xb5.DY20";
    EXPECT_EQ(Import(named)->m_strFileTitle, "cell \u00b5");
}

TEST_F(TextImport, FirstLineChoosesTheFormat)
{
    // "Exp. start" wins over "Date:"; a line with "Date:" alone is the older format.
    std::vector<std::string> foreign = Foreign("Linear Sweep Voltammetry", { "Potential/V, Current/A", "0.1, 1" });
    foreign[0] = "Exp. start Date: 2021-09-15   10:20";
    EXPECT_EQ(Import(foreign)->m_iTechnique, 1);
    const auto older = Import({ "Date: 05 MAR 95", "no time line" });
    EXPECT_EQ(older->m_iReadOk, 0);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Not a proper text file.\nLine 2: \"no time line\" holds no \"Time:\"." });
}

TEST_F(TextImport, OpeningByNameAndTheImportDialog)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("import");
    std::ofstream(dir + "/cv.txt", std::ios::binary)
        << "Sept. 15, 2021   10:20:30\r\nCyclic Voltammetry\r\n\r\nE, i\r\n1, 2\r\n";
    std::ofstream(dir + "/cv.dat", std::ios::binary) << "x";

    CExpData missing(64);
    EXPECT_EQ(missing.ReadTextFile(dir + "/none.txt"), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Text file does not exist." });

    struct Case
    {
        const char* chosen;
        int result;
        const char* box;
    };
    for (const Case& c : { Case{ "cv", 1, "" },
                           Case{ "cv.TXT", 0, "Text file does not exist." },
                           Case{ "cv.dat", 0, "File must have a .txt extension." } }) {
        SCOPED_TRACE(c.chosen);
        ui.Reset();
        plat::FileDialogResult answer;
        answer.ok = true;
        answer.paths = { dir + "/" + c.chosen };
        ui.AnswerFile(answer);
        CExpData d(64);
        EXPECT_EQ(d.ImportTextFile(), c.result);
        EXPECT_EQ(d.m_strFolder, dir);
        EXPECT_EQ(ui.FileRequests().front().title, "Import Text File");
        EXPECT_EQ(Texts(), *c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
    }
}

namespace {

// The head of a cyclic voltammogram's text as the system writes it, up to its first data line
// (line 29), and four of its points.
const char* const kWrittenCv[] = {
    "Dec. 17, 2026   22:37:39",
    "Cyclic Voltammetry",
    "File: cv.txt",
    "Data Source:  Experiment",
    "Instrument Model:  QEL1960F",
    "Header: ",
    "Note: ",
    "",
    "Init E (V) = 0",
    "High E (V) = 0.5",
    "Low E (V) = 0",
    "Init P/N = P",
    "Scan Rate (V/s) = 0.1",
    "Segment = 1",
    "Sample Interval (V) = 0.001",
    "Quiet Time (sec) = 2",
    "Sensitivity (A/V) = 1e-6",
    "",
    "Results:",
    "",
    "Channel 1:",
    "Segment 1:",
    "Ep = 0.228V",
    "ip = -1.879e-6A",
    "Ah = -1.151e-6C",
    "",
    "Potential/V, Current/A",
    "",
    "0.000, -1.121e-10",
    "0.001, -5.156e-10",
    "0.002, -6.980e-10",
    "0.003, -8.494e-10",
};
constexpr std::size_t kCvFirstPoint = 28;

// An impedance spectrum's text as the system writes it (its first data line is line 16).
const char* const kWrittenImpedance[] = {
    "Dec. 17, 2026   22:37:27",
    "A.C. Impedance",
    "File: imp.txt",
    "Data Source:  Experiment",
    "Instrument Model:  QEL1960F",
    "Header: ",
    "Note: ",
    "",
    "Init E (V) = 0",
    "High Frequency (Hz) = 1e+5",
    "Low Frequency (Hz) = 1",
    "Imp SF",
    "Amplitude (V) = 0.01",
    "Quiet Time (sec) = 2",
    "",
    "Freq/Hz, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg",
    "",
    "8.252e+4, 1.000e+2, -7.794e+0, 1.003e+2, -4.5",
    "6.812e+4, 1.000e+2, -9.442e+0, 1.004e+2, -5.4",
    "5.623e+4, 1.000e+2, -1.144e+1, 1.007e+2, -6.5",
};
constexpr std::size_t kImpedanceFirstPoint = 17;

// An i-t curve's text as the system writes it (its first data line is line 21): times in
// exponent notation, as its currents are.
const char* const kWrittenIt[] = {
    "Dec. 18, 2026   01:54:52",
    "Amperometric i-t Curve",
    "File: it.txt",
    "Data Source:  Experiment",
    "Instrument Model:  QEL1960F",
    "Header: ",
    "Note: ",
    "",
    "Init E (V) = 0.5",
    "Sample Interval (s) = 0.01",
    "Run Time (sec) = 2",
    "Quiet Time (sec) = 0",
    "Sensitivity (A/V) = 1e-6",
    "",
    "Results:",
    "",
    "Channel 1:",
    "",
    "Time/sec, Current/A",
    "",
    "1.000e-2, -5.683e-6",
    "2.000e-2, -5.148e-6",
    "3.000e-2, -4.741e-6",
    "4.000e-2, -4.417e-6",
    "5.000e-2, -4.152e-6",
    "6.000e-2, -3.929e-6",
    "7.000e-2, -3.739e-6",
    "8.000e-2, -3.574e-6",
};
constexpr std::size_t kItFirstPoint = 20;

// A differential pulse amperometry text as the system writes it: four columns, the difference of
// the pulses' currents first (its first data line is line 25).
const char* const kWrittenDpa[] = {
    "Dec. 18, 2026   06:04:49",
    "Differential Pulse Amperometry",
    "File: dpa.txt",
    "Data Source:  Experiment",
    "Instrument Model:  QEL1960F",
    "Header: ",
    "Note: ",
    "",
    "Clean E (V) = 0",
    "Clean T (sec) = 0",
    "Pulse E1 (V) = 0.5",
    "Pulse T1 (s) = 0.1",
    "Pulse E2 (V) = 0.2",
    "Pulse T2 (s) = 0.1",
    "Init E (V) = 0",
    "Quiet Time (sec) = 0",
    "Sensitivity (A/V) = 1e-6",
    "",
    "Results:",
    "",
    "Channel 1:",
    "",
    "Time/s, Diff(i/A), For(i/A), Rev(i/A)",
    "",
    "0.200, -2.688e-6, -2.869e-6, -1.810e-7",
    "0.400, -2.753e-6, -2.670e-6, 8.342e-8",
    "0.600, -2.711e-6, -2.454e-6, 2.564e-7",
    "0.800, -2.687e-6, -2.313e-6, 3.742e-7",
};
constexpr std::size_t kDpaFirstPoint = 24;

// The written texts the edits start from.
enum Fixture {
    kCv,
    kImpedance,
    kIt,
    kDpa,
};

// Each field of a data line, split at ", ".
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(", ", start)) != std::string::npos; start = comma + 2)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string Joined(const std::vector<std::string>& fields, const std::string& separator)
{
    std::string line;
    for (std::size_t k = 0; k < fields.size(); ++k)
        line += (k ? separator : "") + fields[k];
    return line;
}

} // namespace

// A written text edited as a user edits one, in a spreadsheet or an editor: read as the numbers
// it holds, or refused with the line that cannot be read and why; never a curve the file does
// not hold.
TEST_F(TextImport, EditedTextsReadAsTheyMeanOrNameTheLine)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* what;
        Fixture fixture;
        std::function<void(Lines&, std::size_t first)> edit;
        const char* lineEnd;
        const char* refusal;              // empty: the points of the text as written
        const char* header = nullptr;     // the header read, where the row looks at it
        float CExpData::*param = nullptr; // a parameter read, where the row looks at one
        float value = 0.0f;
    };
    const auto eachPoint = [](auto change) {
        return [change](Lines& lines, std::size_t first) {
            for (std::size_t k = first; k < lines.size(); ++k)
                change(lines[k], k - first);
        };
    };
    const auto dropField = [&](std::size_t field, std::size_t every) {
        return eachPoint([=](std::string& line, std::size_t point) {
            if (point % every != every - 1)
                return;
            Lines fields = Fields(line);
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(field));
            line = Joined(fields, ", ");
        });
    };
    const auto decimalComma = [&](const char* separator) {
        return eachPoint([=](std::string& line, std::size_t) {
            Lines fields = Fields(line);
            for (std::string& f : fields)
                std::replace(f.begin(), f.end(), '.', ',');
            line = Joined(fields, separator);
        });
    };
    const auto second = [](const char* text) {
        return [=](Lines& lines, std::size_t first) { lines[first + 1] = text; };
    };
    const auto point = [](std::size_t k, const char* text) {
        return [=](Lines& lines, std::size_t first) { lines[first + k] = text; };
    };
    // Every field of every point in a CSV's double quotes, as a spreadsheet writes them, the
    // column titles too; with decimalCommas each point's '.' written ','.
    const auto quoted = [](bool decimalCommas) {
        return [=](Lines& lines, std::size_t first) {
            lines[first - 2] = "\"Potential/V\",\"Current/A\"";
            for (std::size_t k = first; k < lines.size(); ++k) {
                Lines fields = Fields(lines[k]);
                for (std::string& f : fields) {
                    if (decimalCommas)
                        std::replace(f.begin(), f.end(), '.', ',');
                    f = "\"" + f + "\"";
                }
                lines[k] = Joined(fields, ",");
            }
        };
    };
    const auto nothing = [](Lines&, std::size_t) {};
    // The voltammogram lengthened to 20 points, then count of them from point from changed.
    const auto damaged = [](std::size_t from, std::size_t count, std::function<void(std::string&)> change) {
        return [=](Lines& lines, std::size_t first) {
            for (int k = 4; k < 20; ++k)
                lines.push_back("0.0" + std::to_string(10 + k).substr(0, 2) + ", -9.0" + std::to_string(k % 10)
                                + "e-10");
            for (std::size_t k = from; k < from + count; ++k)
                change(lines[first + k]);
        };
    };
    const auto blankInX = [](std::string& line) { line.insert(2, " "); };
    const auto commaInCurrent = [](std::string& line) { line.replace(line.find('.', line.find(", ")), 1, ", "); };
    const auto appended = [](std::string& line) { line += ", 7"; };
    // The first point alone, written as text.
    const auto oneLine = [](const char* text) {
        return [=](Lines& lines, std::size_t first) {
            lines.resize(first + 1);
            lines[first] = text;
        };
    };
    const auto inserted = [](std::size_t at, const char* text) {
        return [=](Lines& lines, std::size_t) { lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text); };
    };
    const auto replaced = [](std::size_t at, const char* text) {
        return [=](Lines& lines, std::size_t) { lines[at] = text; };
    };
    // The header typed in UTF-8, with the mark a spreadsheet writes first or without it.
    const auto utf8 = [](bool mark) {
        return [=](Lines& lines, std::size_t) {
            lines[5] = "Header: gepr\u00fcft \u00b5A \u6e2c";
            if (mark)
                lines[0] = "\xEF\xBB\xBF" + lines[0];
        };
    };
    const Case cases[] = {
        { "current column removed", kCv, dropField(1, 1), "\r\n", "Line 29: a value is missing." },
        { "every second line short", kCv, dropField(1, 2), "\r\n", "Line 30: a value is missing." },
        { "potential column removed", kCv, dropField(0, 1), "\r\n", "Line 29: a value is missing." },
        { "impedance without Z'", kImpedance, dropField(1, 1), "\r\n", "Line 18: a value is missing." },
        { "impedance without Z' and its title",
          kImpedance,
          [&](Lines& lines, std::size_t first) {
              lines[first - 2] = "Freq/Hz, Z\"/ohm, Z/ohm, Phase/deg";
              dropField(1, 1)(lines, first);
          },
          "\r\n",
          "Line 18: a value is missing." },
        { "decimal commas after \", \"", kCv, decimalComma(", "), "\r\n", "" },
        { "decimal commas after \";\"", kCv, decimalComma(";"), "\r\n", "" },
        { "decimal commas after a tab", kCv, decimalComma("\t"), "\r\n", "" },
        { "a letter for the exponent",
          kCv,
          second("0.001, -5.156r-10"),
          "\r\n",
          "Line 30: \"-5.156r-10\" is no number the data can hold." },
        { "a letter in the exponent",
          kCv,
          second("0.001, -5.156v-10"),
          "\r\n",
          "Line 30: \"-5.156v-10\" is no number the data can hold." },
        { "letters in the digits",
          kCv,
          second("0.001, -5.abc156e-10"),
          "\r\n",
          "Line 30: \"-5.abc156e-10\" is no number the data can hold." },
        { "a unit of another scale",
          kCv,
          second("0.001, -5.156e-7mA"),
          "\r\n",
          "Line 30: \"-5.156e-7mA\" is no number the data can hold." },
        { "a Fortran exponent",
          kCv,
          second("1D600, -5.156e-10"),
          "\r\n",
          "Line 30: \"1D600\" is no number the data can hold." },
        { "a decimal comma with a point",
          kCv,
          second("0.001, -5,156.0e-10"),
          "\r\n",
          "Line 30: \"-5,156.0e-10\" is no number the data can hold." },
        { "an empty field of a spreadsheet", kCv, second("0,001;;-5,156e-10"), "\r\n", "Line 30: a value is missing." },
        // A separator typed inside a number splits it: a line of more values than its titles and
        // than the other lines of its table. A column appended to every line is read as before.
        { "a blank inside a current's exponent",
          kCv,
          second("0.001, -5.156 e-10"),
          "\r\n",
          "Line 30: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "a tab inside a current",
          kCv,
          second("0.001, -5.\t156e-10"),
          "\r\n",
          "Line 30: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "a ';' inside the first current",
          kCv,
          point(0, "0.000, -1.;121e-10"),
          "\r\n",
          "Line 29: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "a blank inside the last potential",
          kCv,
          point(3, "0. 003, -8.494e-10"),
          "\r\n",
          "Line 32: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "a differential pulse line of five values",
          kDpa,
          second("0.400, -2.\t753e-6, -2.670e-6, 8.342e-8"),
          "\r\n",
          "Line 26: the line holds 5 values for 4 columns, more than the other lines of its table." },
        { "a column appended to every line",
          kCv,
          eachPoint([](std::string& line, std::size_t k) { line += ", " + std::to_string(k); }),
          "\r\n",
          "" },
        { "a column appended to every line and titled",
          kCv,
          [&](Lines& lines, std::size_t first) {
              lines[first - 2] = "Potential/V, Current/A, Count";
              eachPoint([](std::string& line, std::size_t k) { line += ", " + std::to_string(k); })(lines, first);
          },
          "\r\n",
          "" },
        // The same damage on adjacent lines: each line is held to the table's columns, not to its
        // neighbours.
        { "two adjacent lines, a blank inside x",
          kCv,
          damaged(1, 2, blankInX),
          "\r\n",
          "Line 30: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "the first two lines, a blank inside x",
          kCv,
          damaged(0, 2, blankInX),
          "\r\n",
          "Line 29: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "three adjacent lines, \", \" inside the current",
          kCv,
          damaged(5, 3, commaInCurrent),
          "\r\n",
          "Line 34: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "ten adjacent lines, a value appended",
          kCv,
          damaged(6, 10, appended),
          "\r\n",
          "Line 35: the line holds 3 values for 2 columns, more than the other lines of its table." },
        { "a column appended to every line, two lines a value more",
          kCv,
          [&](Lines& lines, std::size_t first) {
              damaged(0, 20, appended)(lines, first);
              appended(lines[first + 8]);
              appended(lines[first + 9]);
          },
          "\r\n",
          "Line 37: the line holds 4 values for 2 columns, where the other lines of its table hold 3." },
        // A table of one line has no neighbours: it holds its titles' columns.
        { "a one-line i-t text, a blank inside the current",
          kIt,
          oneLine("1.000e-2, -5.6 83e-6"),
          "\r\n",
          "Line 21: the line holds 3 values for 2 columns." },
        { "a one-line impedance text, a blank inside Z'",
          kImpedance,
          oneLine("8.252e+4, 1.0 00e+2, -7.794e+0, 1.003e+2, -4.5"),
          "\r\n",
          "Line 18: the line holds 6 values for 5 columns." },
        // A mark typed in place of a minus is no separator.
        { "\"=\" for a minus",
          kCv,
          second("0.001, =5.156e-10"),
          "\r\n",
          "Line 30: \"=5.156e-10\" is no number the data can hold." },
        { "\":\" for a minus",
          kCv,
          second("0.001, :5.156e-10"),
          "\r\n",
          "Line 30: \":5.156e-10\" is no number the data can hold." },
        // In a text whose values stand apart by blanks or tabs too.
        { "\"=\" for the first minus, blanks apart",
          kCv,
          second("=0.001 -5.156e-10"),
          "\r\n",
          "Line 30: \"=0.001\" is no number the data can hold." },
        { "\":\" for the first minus, blanks apart",
          kCv,
          second(":0.001 -5.156e-10"),
          "\r\n",
          "Line 30: \":0.001\" is no number the data can hold." },
        { "\"=\" for the first minus, a tab apart",
          kCv,
          second("=0.001\t-5.156e-10"),
          "\r\n",
          "Line 30: \"=0.001\" is no number the data can hold." },
        { "titles in mV and uA",
          kCv,
          [](Lines& lines, std::size_t first) { lines[first - 2] = "Potential/mV, Current/uA"; },
          "\r\n",
          "Line 27: the column titles give values in mV and uA, where a text file of data gives them in V and A." },
        { "decimal commas between commas",
          kCv,
          decimalComma(","),
          "\r\n",
          "Line 29: the line holds 4 values for 2 columns: its commas may be decimal commas." },
        { "quoted fields of a CSV", kCv, quoted(false), "\r\n", "" },
        { "quoted fields of a CSV with decimal commas", kCv, quoted(true), "\r\n", "" },
        { "numbers without their leading zero",
          kCv,
          eachPoint([](std::string& line, std::size_t) { line.erase(0, 1); }),
          "\r\n",
          "" },
        { "a current without its leading zero", kCv, second("0.001, -.0000000005156"), "\r\n", "" },
        { "blanks before the first value",
          kCv,
          eachPoint([](std::string& line, std::size_t) { line.insert(0, "  "); }),
          "\r\n",
          "" },
        { "trailing blanks",
          kCv,
          [](Lines& lines, std::size_t) {
              for (std::string& l : lines)
                  l += "   ";
          },
          "\r\n",
          "" },
        { "line ends of returns alone", kCv, nothing, "\r", "" },
        { "line ends of feeds alone", kCv, nothing, "\n", "" },
        // A column of times or of currents alone pairs into points of rising times, as a text
        // written a value a line holds them: x 0.01, 0.03 ... and y 0.02, 0.04 ...
        { "i-t, current column removed", kIt, dropField(1, 1), "\r\n", "Line 21: a value is missing." },
        { "i-t, time column removed", kIt, dropField(0, 1), "\r\n", "Line 21: a value is missing." },
        // Written a value a line, twelve points, two lines taken out beyond the first eight: the
        // values between move into each other's places.
        { "i-t a value a line, two lines taken out",
          kIt,
          [&](Lines& lines, std::size_t first) {
              Lines values;
              for (std::size_t k = first; k < lines.size(); ++k)
                  for (const std::string& f : Fields(lines[k]))
                      values.push_back(f);
              for (const char* extra : { "9.000e-2",
                                         "-3.429e-6",
                                         "1.000e-1",
                                         "-3.301e-6",
                                         "1.100e-1",
                                         "-3.186e-6",
                                         "1.200e-1",
                                         "-3.082e-6" })
                  values.push_back(extra);
              values.erase(values.begin() + 22); // the time of point 12
              values.erase(values.begin() + 19); // the current of point 10
              lines.resize(first);
              lines.insert(lines.end(), values.begin(), values.end());
          },
          "\r\n",
          "Line 41: a value is missing." },
        { "a title above the date",
          kCv,
          [](Lines& lines, std::size_t) { lines.insert(lines.begin(), "My run"); },
          "\r\n",
          "Line 1: \"My run\" is no date line." },
        { "a spreadsheet's separator line",
          kCv,
          [](Lines& lines, std::size_t) { lines.insert(lines.begin(), "sep=,"); },
          "\r\n",
          "Line 1: \"sep=,\" is no date line." },
        // A label mistyped would leave its value at the default: Init P/N decides which points
        // the window shows of a voltammogram, the impedance method how the file is read.
        { "a misspelt label",
          kCv,
          replaced(11, "Xnit P/N = P"),
          "\r\n",
          "Line 12: \"Xnit P/N = P\" is no known parameter line." },
        { "a misspelt label without a value",
          kImpedance,
          replaced(11, "Xmp SF"),
          "\r\n",
          "Line 12: \"Xmp SF\" is no known parameter line." },
        { "a result line among the parameters",
          kCv,
          inserted(12, "Ep = -0.050V"),
          "\r\n",
          "Line 13: \"Ep = -0.050V\" is no known parameter line." },
        // A line of results after the last parameter line ends the section, also where the
        // results or the column titles after it were cut.
        { "a result line after the parameters", kCv, inserted(17, "Ep = -0.050V"), "\r\n", "" },
        { "a result line after the parameters, the results cut",
          kCv,
          [&](Lines& lines, std::size_t first) {
              inserted(17, "Ep = -0.050V")(lines, first);
              lines.erase(lines.begin() + 19, lines.begin() + 27);
          },
          "\r\n",
          "" },
        { "a result line after the parameters, the results and titles cut",
          kCv,
          [&](Lines& lines, std::size_t first) {
              inserted(17, "Ep = -0.050V")(lines, first);
              lines.erase(lines.begin() + 19, lines.begin() + 28);
          },
          "\r\n",
          "" },
        // Parameters followed by the points with no column titles: the first point is read too.
        { "no results and no column titles",
          kCv,
          [](Lines& lines, std::size_t first) {
              lines.erase(lines.begin() + 18, lines.begin() + static_cast<std::ptrdiff_t>(first));
          },
          "\r\n",
          "" },
        // A parameter in another unit, or without one, would be read in the listing's unit.
        { "a scan rate in mV/s",
          kCv,
          replaced(12, "Scan Rate (mV/s) = 100"),
          "\r\n",
          "Line 13: \"Scan Rate (mV/s) = 100\" gives its value in mV/s; a text file of data gives it in V/s." },
        { "a potential limit in mV",
          kCv,
          replaced(9, "High E (mV) = 500"),
          "\r\n",
          "Line 10: \"High E (mV) = 500\" gives its value in mV; a text file of data gives it in V." },
        { "a scan rate without its unit",
          kCv,
          replaced(12, "Scan Rate = 5"),
          "\r\n",
          "Line 13: \"Scan Rate = 5\" gives its value without a unit." },
        // A time written in s where the listing writes sec is read after the line's own " = ", as
        // is any unit the listing writes for the parameter; another is refused, also after the value.
        { "a run time in s",
          kCv,
          inserted(16, "Run Time (s) = 100"),
          "\r\n",
          "",
          nullptr,
          &CExpData::m_fRunTime,
          100.0f },
        { "a pulse period in s",
          kCv,
          inserted(16, "Pulse Period (s) = 0.5"),
          "\r\n",
          "",
          nullptr,
          &CExpData::m_fPulsePeriod,
          0.5f },
        { "a scan rate in amperes",
          kCv,
          replaced(12, "Scan Rate (A) = 0.1"),
          "\r\n",
          "Line 13: \"Scan Rate (A) = 0.1\" gives its value in A; a text file of data gives it in V/s or A/s." },
        { "a scan rate in mV/s after its value",
          kCv,
          replaced(12, "Scan Rate (V/s) = 100 mV/s"),
          "\r\n",
          "Line 13: \"Scan Rate (V/s) = 100 mV/s\" gives its value in mV/s; a text file of data gives it in V/s." },
        { "UTF-8 with its mark", kCv, utf8(true), "\r\n", "", "gepr\u00fcft \u00b5A \u6e2c" },
        { "UTF-8 without its mark", kCv, utf8(false), "\r\n", "", "gepr\u00fcft \u00b5A \u6e2c" },
        { "UTF-8, a line quoted",
          kCv,
          [](Lines& lines, std::size_t) { lines.insert(lines.begin(), "Messung \u6e2c \u00b5A"); },
          "\r\n",
          "Line 1: \"Messung \u6e2c \u00b5A\" is no date line." },
        { "UTF-8, a value quoted",
          kCv,
          second("0.001, -5.156e-10\u00b5A"),
          "\r\n",
          "Line 30: \"-5.156e-10\u00b5A\" is no number the data can hold." },
    };
    const auto text = [](const Lines& lines, const char* end) {
        std::string joined;
        for (const std::string& l : lines)
            joined += l + end;
        return joined;
    };
    const Lines cv(std::begin(kWrittenCv), std::end(kWrittenCv));
    const Lines impedance(std::begin(kWrittenImpedance), std::end(kWrittenImpedance));
    const Lines it(std::begin(kWrittenIt), std::end(kWrittenIt));
    const Lines dpa(std::begin(kWrittenDpa), std::end(kWrittenDpa));
    const Lines* const fixtures[] = { &cv, &impedance, &it, &dpa };
    const std::size_t firstPoints[] = { kCvFirstPoint, kImpedanceFirstPoint, kItFirstPoint, kDpaFirstPoint };
    const auto written = Import(cv);
    ASSERT_EQ(written->m_iReadOk, 1);
    ASSERT_EQ(written->m_iPointCount, 4);
    ASSERT_EQ(Import(impedance)->m_iReadOk, 1);
    ASSERT_EQ(Import(it)->m_iReadOk, 1);
    ASSERT_EQ(Import(dpa)->m_iReadOk, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = *fixtures[c.fixture];
        c.edit(lines, firstPoints[c.fixture]);
        const auto d = ImportBytes(text(lines, c.lineEnd));
        if (*c.refusal) {
            EXPECT_EQ(d->m_iReadOk, 0);
            EXPECT_EQ(Texts(), Lines{ std::string("Not a proper text file.\n") + c.refusal });
            continue;
        }
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(d->m_iReadOk, 1);
        ASSERT_EQ(d->m_iPointCount, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d->m_pX[i], written->m_pX[i]) << i;
            EXPECT_EQ(d->m_pY[i], written->m_pY[i]) << i;
        }
        EXPECT_EQ(d->m_fHighE, 0.5f);
        EXPECT_EQ(d->m_fSensitivity, 1e-6f);
        if (c.header) {
            EXPECT_EQ(d->m_strHeader, c.header);
        }
        if (c.param) {
            EXPECT_EQ(d.get()->*c.param, c.value);
        }
    }

    // The last line of a text saved without a line end after it is a point like the others.
    for (const char* end : { "\r\n", "\n", "\r" }) {
        SCOPED_TRACE(testing::PrintToString(end));
        std::string unended = text(cv, end);
        unended.resize(unended.size() - std::strlen(end));
        const auto d = ImportBytes(unended);
        ASSERT_EQ(d->m_iReadOk, 1);
        ASSERT_EQ(d->m_iPointCount, 4);
        EXPECT_EQ(d->m_pY[3], written->m_pY[3]);
    }

    // A text in UTF-16 is no text file of data: refused as such, not by bytes of its mark.
    std::string wide = "\xFF\xFE";
    for (const char ch : text(cv, "\r\n"))
        wide += std::string{ ch, '\0' };
    EXPECT_EQ(ImportBytes(wide)->m_iReadOk, 0);
    EXPECT_EQ(Texts(),
              Lines{ "Not a proper text file.\nLine 1: the text is UTF-16; a text file of data is read in UTF-8 or in "
                     "the Windows-1252 code page." });

    // Units written against a value are read as such; the largest float as printed is taken.
    Lines units = cv;
    units[kCvFirstPoint] = "-0.200V, 3.4028235e38A";
    units[kCvFirstPoint + 1] = "0.001V | -5.156e-10A";
    const auto read = Import(units);
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(read->m_iReadOk, 1);
    EXPECT_EQ(read->m_pX[0], -0.2f);
    EXPECT_EQ(read->m_pY[0], std::numeric_limits<float>::max());
    EXPECT_EQ(read->m_pY[1], -5.156e-10f);
}

// A two-electrode voltammogram's text as the listing writes it under each separator and with its
// segment heading: the points of both curves as written. One whose values do not make the points
// it names is refused with the line that shows it.
TEST_F(TextImport, TextsOfEachLayoutTheListingWritesReadBack)
{
    using Lines = std::vector<std::string>;
    const Lines head = { "Dec. 17, 2026   22:37:39",
                         "Cyclic Voltammetry",
                         "Header: ",
                         "",
                         "Init E (V) = 0",
                         "High E (V) = 0.5",
                         "Low E (V) = 0",
                         "Init P/N = P",
                         "Sample Interval (V) = 0.001",
                         "",
                         "Potential/V, i1/A, i2/A",
                         "" };
    // Points of x, electrode 1's current and electrode 2's.
    const std::vector<std::vector<std::string>> points = {
        { "0.000", "-1.121e-10", "2.500e-9" },
        { "0.001", "-5.156e-10", "2.750e-9" },
        { "0.002", "-6.980e-10", "3.000e-9" },
        { "0.003", "-8.494e-10", "3.250e-9" },
    };
    // The data lines, the values of a point joined by separator ("\n": a value a line); without
    // electrode 1's current, and with the lines of one point changed.
    const auto data = [&](const std::string& separator, bool electrode1, const Lines& heading = {}) {
        Lines lines = head;
        lines.insert(lines.end(), heading.begin(), heading.end());
        for (const auto& p : points) {
            std::string line;
            for (std::size_t k = 0; k < p.size(); ++k) {
                if (k == 1 && !electrode1)
                    continue;
                line += (line.empty() ? "" : separator) + p[k];
            }
            for (std::size_t start = 0;;) {
                const std::size_t end = line.find('\n', start);
                lines.push_back(line.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
        }
        return lines;
    };
    const std::size_t first = head.size(); // index of the first data line
    struct Case
    {
        const char* what;
        Lines lines;
        int electrode1; ///< m_iE1On read, -1: refused
        const char* refusal;
    };
    const auto edited = [](Lines lines, std::size_t at, const char* text) {
        if (text)
            lines[at] = text;
        else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        return lines;
    };
    const Lines linefeed = data("\n", true);
    const Lines linefeedOff = data("\n", false);
    // The column titles replaced, as the listing of a run with electrode 1 off writes them.
    const auto titled = [&](Lines lines, const char* titles) {
        lines[first - 2] = titles;
        return lines;
    };
    Lines potentials = head;
    for (const auto& p : points)
        potentials.push_back(p[0]);
    const Case cases[] = {
        { "comma", data(", ", true), 1, "" },
        { "tab", data("\t", true), 1, "" },
        { "blank", data(" ", true), 1, "" },
        { "a value a line", linefeed, 1, "" },
        { "segment heading", data(", ", true, { "Segment 1:" }), 1, "" },
        { "segment heading, a value a line", data("\n", true, { "Segment 1:" }), 1, "" },
        // Titles that name electrode 2's current without electrode 1's: a run with electrode 1
        // off. Under titles that name both, a line of one current lost a column.
        { "electrode 1 off", titled(data(", ", false), "Potential/V, i2/A"), 0, "" },
        { "electrode 1 off, a value a line", titled(linefeedOff, "Potential/V, i2/A"), 0, "" },
        { "electrode 1 off, a line with both currents",
          edited(titled(data(", ", false), "Potential/V, i2/A"), first + 1, "0.001, -5.156e-10, 2.750e-9"),
          -1,
          "Line 14: the line holds more values than its column titles name." },
        { "electrode 1 off, titles of no curve read",
          titled(data(", ", false), "Potential/V, Time/s"),
          -1,
          "Line 13: the column titles name no value of electrode 1 nor a curve read in its place." },
        { "one current", data(", ", false), -1, "Line 13: a value is missing." },
        { "one current, a value a line", linefeedOff, -1, "Line 13: a value is missing." },
        { "a value a line, the last one missing",
          edited(linefeed, linefeed.size() - 1, nullptr),
          -1,
          "Line 23: a value is missing." },
        { "a value a line, a heading inside a point",
          edited(linefeed, first + 4, "Segment 2:"),
          -1,
          "Line 17: a value is missing." },
        { "a value a line, two in one line",
          edited(linefeed, first + 3, "0.001, -5.156e-10"),
          -1,
          "Line 16: the line holds more than one value." },
        // A line of x alone is a text whose currents were taken out, not a point a line.
        { "potentials alone", potentials, -1, "Line 13: a value is missing." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Import(c.lines);
        if (c.electrode1 < 0) {
            EXPECT_EQ(d->m_iReadOk, 0);
            EXPECT_EQ(Texts(), Lines{ std::string("Not a proper text file.\n") + c.refusal });
            continue;
        }
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(d->m_iReadOk, 1);
        ASSERT_EQ(d->m_iPointCount, 4);
        EXPECT_EQ(d->m_iSecondChannel, 1);
        EXPECT_EQ(d->m_iE1On, c.electrode1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(d->m_pX[i], std::stof(points[i][0])) << i;
            EXPECT_FLOAT_EQ(d->m_pY[i], c.electrode1 ? std::stof(points[i][1]) : 0.0f) << i;
            // Electrode 2's curve follows the points as the second segment.
            EXPECT_FLOAT_EQ(d->m_pX[4 + i], std::stof(points[i][0])) << i;
            EXPECT_FLOAT_EQ(d->m_pY[4 + i], std::stof(points[i][2])) << i;
        }
    }
}
