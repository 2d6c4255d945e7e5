// Header and parameter lines, inserted texts and the printed footer.
#include "ViewFixture.h"
#include "doc/commandids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ViewHeaderLines : public ectest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Voltammogram();
        // The header and parameter lines alone: no results after them.
        g_iGraphShow[6] = g_iGraphShow[9] = 0;
    }
    /// The texts of the right-hand column (x 8000), in order.
    std::vector<std::string> Column()
    {
        Paint();
        std::vector<std::string> texts;
        for (const auto& line : Lines("text 8000,"))
            if (line.find("align=left|top") != std::string::npos)
                texts.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
        return texts;
    }
    bool ColumnHas(const std::string& text)
    {
        const auto c = Column();
        return std::find(c.begin(), c.end(), text) != c.end();
    }
    bool ColumnHasPrefix(const std::string& prefix)
    {
        for (const auto& t : Column())
            if (t.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

TEST(ViewHeader, RunDate)
{
    const int march[6] = { 2024, 3, 5, 9, 7, 3 };
    EXPECT_EQ(CEcView::RunDateText(march), "Mar. 5, 2024   09:07:03");
    const int sept[6] = { 2023, 9, 30, 23, 59, 0 };
    EXPECT_EQ(CEcView::RunDateText(sept), "Sept. 30, 2023   23:59:00");
    const int noMonth[6] = { 2024, 0, 5, 9, 7, 3 };
    EXPECT_EQ(CEcView::RunDateText(noMonth), "52024   09:07:03");
}

TEST_F(ViewHeaderLines, CyclicVoltammetryColumn)
{
    CParamBlock& d = doc.m_data;
    d.m_iRunYear = 2024;
    d.m_iRunMonth = 3;
    d.m_iRunDay = 5;
    d.m_strTechName = "Cyclic Voltammetry";
    doc.m_strTitle = "cv1.bin";
    d.m_fInitE = 0.5f;
    d.m_fInitPN = 0.0f;
    d.m_fSegments = 2.0f;
    d.m_fQuietTime = 2.0f;
    d.m_fSensitivity = 1e-6f;
    const auto c = Column();
    const std::vector<std::string> expected = {
        "Mar. 5, 2024   00:00:00",
        "Tech: Cyclic Voltammetry",
        "File: cv1.bin",
        "Init E (V) = 0.5",
        "High E (V) = 0.5",
        "Low E (V) = -0.5",
        "Init P/N = N",
        "Scan Rate (V/s) = 0.1",
        "Segment = 2",
        "Smpl Interval (V) = 0.001",
        "Quiet Time (s) = 2",
        "Sensitivity (A/V) = 1e-6",
    };
    EXPECT_EQ(c, expected);
    // Half a line after the header block and after the parameter block.
    EXPECT_FLOAT_EQ(view.m_fLineIndex, 13.0f);
}

TEST_F(ViewHeaderLines, SensitivityLineOfSlowAutomaticScans)
{
    CParamBlock& d = doc.m_data;
    d.m_iAutoSens = 1;
    d.m_fScanRate = 0.01f;
    EXPECT_FALSE(ColumnHasPrefix("Sensitivity"));
    EXPECT_FALSE(ColumnHas("Auto Sens"));
    d.m_fScanRate = 0.02f;
    EXPECT_TRUE(ColumnHasPrefix("Sensitivity (A/V) = "));
    doc.m_setup.m_iAutoSens = 1;
    EXPECT_TRUE(ColumnHas("Auto Sens"));
}

TEST_F(ViewHeaderLines, CurrentInterruptLineAtTheSinglePrecisionLimits)
{
    const std::string line = "Current Interrupt iR Comp Applied";
    doc.m_iIrCompMode[0] = 2;
    doc.m_data.m_fScanRate = 0.04f;
    EXPECT_TRUE(ColumnHas(line));
    doc.m_data.m_fScanRate = 0.041f;
    EXPECT_FALSE(ColumnHas(line));

    doc.m_data.m_iTechnique = 4;
    doc.m_data.m_fSampleInterval = 0.05f;
    EXPECT_TRUE(ColumnHas(line));
    doc.m_data.m_fSampleInterval = 0.02f; // below the constant 0.02 in single precision
    EXPECT_FALSE(ColumnHas(line));
}

TEST_F(ViewHeaderLines, ChargeSensitivityOfChronocoulometry)
{
    // Step data are made from the setup block again after each paint: both blocks hold them.
    doc.m_setup.m_iTechnique = doc.m_data.m_iTechnique = g_iLastPaintTechnique = 5;
    doc.m_setup.m_iSensitivity = doc.m_data.m_iSensitivity = 14;
    EXPECT_TRUE(ColumnHas("Sensitivity (C/V) = 1e-8"));
    doc.m_setup.m_iSensitivity = doc.m_data.m_iSensitivity = 12;
    EXPECT_TRUE(ColumnHas("Sensitivity (C/V) = 1e-6"));
}

TEST_F(ViewHeaderLines, DepositionPotentialOfStrippingData)
{
    // The data word holds 1 when the run deposited at Deposition E (the Stripping Mode dialog's
    // "Deposition E", depeon), 0 when it deposited at Init E.
    CParamBlock& d = doc.m_data;
    d.m_iTechnique = 1;
    d.m_iStripping = 1;
    d.m_fDepositionE = -0.4f;
    d.m_fDepositionTime = 2.0f;
    d.m_iDepositionEOff = 1;
    EXPECT_TRUE(ColumnHas("Deposition E (V) = -0.4"));
    d.m_iDepositionEOff = 0;
    EXPECT_FALSE(ColumnHasPrefix("Deposition E"));
    EXPECT_TRUE(ColumnHas("Deposition T (s) = 2"));
}

TEST_F(ViewHeaderLines, CenterPotentialOfASweepCentredOnTheOpenCircuit)
{
    // The word of the sweep centred on the open-circuit potential decides, also for a potential
    // measured as 0.
    CParamBlock& d = doc.m_data;
    d.m_iTechnique = 1;
    d.m_iInitEMode = 1;
    d.m_fCenterE = 0.0f;
    EXPECT_TRUE(ColumnHas("Center E (V) = 0.0000"));
    d.m_iInitEMode = 0;
    d.m_fCenterE = 0.1f;
    EXPECT_FALSE(ColumnHasPrefix("Center E"));
}

TEST_F(ViewHeaderLines, ImpedanceCycleBands)
{
    doc.m_data.m_iTechnique = 14;
    doc.m_setup.m_iInstrumentModel = 1960;
    doc.m_data.m_fLowFreq = 0.05f;
    doc.m_data.m_fHighFreq = 100000.0f;
    doc.m_data.m_iImpMode = 0;
    std::vector<std::string> cycles;
    for (const auto& t : Column())
        if (t.rfind("Cycles", 0) == 0)
            cycles.push_back(t.substr(0, t.find(')') + 1));
    EXPECT_EQ(cycles, (std::vector<std::string>{ "Cycles (.1-1Hz)", "Cycles (.01-.1Hz)" }));
    EXPECT_TRUE(ColumnHas("Imp FT"));
}

TEST_F(ViewHeaderLines, ListsWithoutLinesKeepTheTail)
{
    doc.m_data.m_iTechnique = 35;
    doc.m_data.m_fParam56 = 12.5f;
    auto c = Column();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[3], "Comp R (ohm) = 12.5");
    doc.m_data.m_fParam58 = 3.0f;
    c = Column();
    EXPECT_EQ(c.back(), "UC R (ohm) = 3");
}

TEST_F(ViewHeaderLines, SweepStepSegments)
{
    CParamBlock& d = doc.m_data;
    d.m_iTechnique = 27;
    d.m_iPlotData = 14;
    auto c = Column();
    EXPECT_EQ(c.back(), "All Segments");
    EXPECT_FALSE(ColumnHasPrefix("Step E"));

    d.m_iPlotData = 3;
    d.m_fStepE[1] = 0.25f;
    d.m_fStepTime[1] = 2.0f;
    c = Column();
    EXPECT_EQ(c.back(), "Segment = 4");
    EXPECT_TRUE(ColumnHas("Step E (V) = 0.25"));
    EXPECT_TRUE(ColumnHas("Step Time (s) = 2"));
    EXPECT_TRUE(ColumnHasPrefix("Smpl Interval (s) = "));
}

TEST_F(ViewHeaderLines, PrintMultipleShowsThePrintedFile)
{
    view.m_iPrintingMultiple = 1;
    view.m_strPrintTitle = "batch3.bin";
    EXPECT_TRUE(ColumnHas("File: batch3.bin"));
}

TEST_F(ViewHeaderLines, InsertedTextsInsideThePlotBox)
{
    Paint();
    // A text exactly on the box edge is drawn, one unit outside is not.
    const float xLow = view.m_fXMin;
    doc.m_iInsTextCount = 2;
    doc.m_iInsTextGroup[0] = doc.m_iInsTextGroup[1] = doc.m_setup.m_iPlotData;
    doc.m_fInsTextX[0] = xLow;
    doc.m_fInsTextY[0] = 0.0f;
    doc.m_strInsText[0] = "edge";
    doc.m_fInsTextX[1] = view.DeviceToDataX(view.m_iPlotX1 - 2);
    doc.m_fInsTextY[1] = 0.0f;
    doc.m_strInsText[1] = "outside";
    doc.m_iInsTextAttr[0] = 30;
    Paint();
    EXPECT_TRUE(HasText("edge"));
    EXPECT_FALSE(HasText("outside"));
    bool screenAngle = false;
    for (const auto& l : Lines("text "))
        screenAngle = screenAngle || (l.find("'edge'") != std::string::npos && l.find("esc=300") != std::string::npos);
    EXPECT_TRUE(screenAngle);

    // Printed with the Y title at 90 degrees the text turns the other way.
    g_iYTitleRotation = 0;
    plat::RecordingDC page(3508, 2480, 300, true);
    view.PrintOnePage(page);
    bool printedAngle = false;
    for (const auto& l : page.LogicalLog())
        printedAngle =
            printedAngle || (l.find("'edge'") != std::string::npos && l.find("esc=3300") != std::string::npos);
    EXPECT_TRUE(printedAngle);
    g_iYTitleRotation = 1;
    g_iToolbarRefresh = 0;
}

TEST_F(ViewHeaderLines, FooterHistoryOrder)
{
    CParamBlock& d = doc.m_data;
    d.m_iProcSmooth = 1;
    d.m_iProcSemiInteg = 1;
    d.m_iProcSemiDeriv = 1;
    d.m_iProcFourier = 1;
    EXPECT_EQ(CEcView::ProcessingHistoryText(doc), "Smoothing; Semi-Deriv; Semi-Integ; ");
    d.m_iProcFourier = 0;
    d.m_strNote = "note line";
    plat::RecordingDC page(3508, 2480, 300, true);
    view.PrintOnePage(page);
    const std::string log = page.Text();
    EXPECT_NE(log.find("text 9850,200 'DataProc:  Smoothing; Semi-Deriv; Semi-Integ; ' align=right|top"),
              std::string::npos);
    EXPECT_NE(log.find("text 150,200 'note line' align=left|top"), std::string::npos);
    g_iToolbarRefresh = 0;
}

} // namespace

TEST_F(ViewHeaderLines, ACircuitSimulationIsHeadedByTheImpedanceTechnique)
{
    // A voltammogram, then Setup > Technique A.C. Impedance, Sim > Mechanism, a model circuit
    // and Simulate: the spectrum shown is headed by the technique the saved file names.
    for (CParamBlock* block : { &doc.m_setup, &doc.m_data }) {
        block->m_strTechAbbr = "CV";
        block->m_strTechName = "Cyclic Voltammetry";
    }
    doc.m_iDataSaved = 1;
    Answer({ "select #1120=IMP - A.C. Impedance; ok", "cancel" });
    doc.OnTechnique();
    ASSERT_EQ(doc.m_setup.m_iTechnique, 14);
    doc.OnMechanism();
    ASSERT_EQ(doc.m_iCircuitEditorOn, 1);
    g_iLastPaintTechnique = 14;
    g_iLastPaintEditor = 1;
    doc.OnCircuitCommand(32965); // model 2, R(C|R)
    Paint();
    doc.OnCircuitCommand(cmd::kCircuitSimulate);
    Paint();
    ASSERT_EQ(doc.m_iCircuitEditorOn, 0);
    ASSERT_GT(doc.m_setup.m_iPointCount, 0);
    g_iLastPaintEditor = 0;
    g_iEditorMode = 0; // the main frame's part of leaving the editor
    // The main frame's idle pass after the editor was left: back to the present data's plot.
    doc.OnCmdMsg(cmd::kPresentDataPlot);

    const auto c = Column();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[1], "Tech: A.C. Impedance");
    EXPECT_EQ(doc.m_data.m_strTechAbbr, "IMP");
    EXPECT_EQ(doc.m_data.m_iTechnique, 14);
}
