// The process-wide settings that live in the settings file take their values from it when the
// program makes its document: each case gives one setting a value other than its default, lets
// a document write the file as it goes, puts a third value in the setting and makes a new
// document, which must read the file's value back.
#include "PresentFixture.h"
#include "app/CDataInfo.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/basepath.h"
#include "platform/ui.h"
#include "support/KeepValues.h"
#include "support/MemberSources.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ectest::KeepValues;

// Three table-driven tests trace where a value comes from: a process setting from the settings
// file, a Data Information field from the document's setup block, and a display word of the data
// block from the setup block. A row carries its own access to the value, as callables or a member
// pointer, so one loop or helper serves every row. In the settings test, state passes between two
// documents only through the .cfg file beside the base path, so the order of setting, destroying
// and creating matters. The other two change the setup block first, then run the command or
// presentation step and compare.
struct SettingCase
{
    const char* what;
    // Called before the first set of a case, so the KeepValues object is given the setting while
    // it still holds its value from before the case.
    std::function<void(KeepValues&)> keep;
    // A double carries settings of different types through one signature. It holds every 32-bit
    // integer exactly, so a colour such as 0x506070 (5267568) comes back unchanged.
    std::function<void(double)> set;
    std::function<double()> get;
    double value;    ///< what the first document writes
    double expected; ///< what the second one reads
};

// T is deduced from the setting, so the setter casts the double back to the setting's own type.
// The three closures refer to the setting itself, not to a copy, and are called long after this
// function returns: pass only objects that outlive the table, such as globals or elements of
// global arrays.
template <class T>
SettingCase Setting(const char* what, T& setting, double value, double expected)
{
    return { what,
             [&setting](KeepValues& k) { k(setting); },
             [&setting](double v) { setting = static_cast<T>(v); },
             [&setting] { return static_cast<double>(setting); },
             value,
             expected };
}

// For settings that must come back as written. A setting that the reader changes needs the
// four-argument form, with its own expected value.
template <class T>
SettingCase Setting(const char* what, T& setting, double value)
{
    return Setting(what, setting, value, value);
}

class SettingsFileSources : public ::testing::Test
{
protected:
    // Starts without a settings file, so the first document cannot pick up an earlier one. With
    // the error_code overload, a failed removal does not throw.
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
    }
    // Runs also after a failed ASSERT has left the test early, so the file is removed on that path
    // too. The UI pointer is cleared while m_ui still exists, because the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
        plat::SetUi(nullptr);
    }

    // Constructed before SetUp runs and, being declared before m_ui, destroyed after it.
    ectest::TempHome m_home;
    plat::ScriptedUi m_ui;
};

TEST_F(SettingsFileSources, ProcessSettingsAreReadWhenTheDocumentIsMade)
{
    // A new row needs a value that differs from the setting's default; otherwise falling back to
    // the default would look the same as reading the file.
    const std::vector<SettingCase> cases = {
        // System Setup.
        Setting("COM port", g_iComPort, 3),
        Setting("fast baud", g_iBaud, 1),
        Setting("line frequency", g_iLineFrequency, 50),
        Setting("positive potentials to the right", g_iPositiveLeft, 0),
        Setting("positive currents down", g_iPositiveUp, 0),
        Setting("anodic current positive", g_iCathodicPositive, 0),
        Setting("Oriental windows", g_iOrientalWindows, 1),
        Setting("data length", g_iDataLength, 2),
        Setting("save retrieve data", g_iSaveRetrieve, 1),
        Setting("auto data save", g_iAutoSave, 1),
        Setting("present data override warning", g_iOverrideWarning, 0),
        Setting("save text file as well", g_iSaveTextToo, 1),
        Setting("check the COM port while idling", g_iCheckComIdle, 1),
        // Text file format.
        Setting("memo", g_iTextMemo, 0),
        Setting("parameters", g_iTextParameters, 0),
        Setting("results", g_iTextResults, 0),
        Setting("numeric data", g_iTextNumericData, 0),
        Setting("X Y separator", g_iTextSeparator, 2),
        Setting("significant figures", g_iTextSigFigures, 7),
        Setting("data point interval", g_iDataPointInterval, 5),
        Setting("DigiSim format", g_iTextDigiSim, 1),
        Setting("Excel 3D format", g_iTextExcel3D, 1),
        Setting("Nanoscope header", g_iTextNanoscope, 1),
        Setting("CP for battery test", g_iTextCpBattery, 1),
        Setting("compare with previous point", g_iTextCompare, 20),
        Setting("3 column impedance data", g_iText3ColumnImp, 1),
        Setting("segment separator", g_iTextSegmentSeparator, 1),
        Setting("CV selected segments", g_iTextCvSegments, 1),
        Setting("segments from", g_iTextSegFrom, 2),
        Setting("segments to", g_iTextSegTo, 3),
        Setting("charge", g_iTextCharge, 1),
        Setting("charge reset every segment", g_iTextChargeReset, 1),
        Setting("time", g_iTextTime, 1),
        Setting("Mott-Schottky", g_iTextMottSchottky, 1),
        // Colour and legend.
        Setting("curve colour 3", g_crCurve[3], 0x102030),
        Setting("curve legend 2", g_iCurveStyle[2], 4),
        Setting("curve marker size 4", g_iCurveSize[4], 9),
        Setting("background colour", g_crBackground, 0x203040),
        Setting("grid colour", g_crElement[0], 0x304050),
        Setting("axis colour", g_crElement[1], 0x405060),
        Setting("grid style", g_iGridStyle, 3),
        Setting("axis thickness", g_iAxisThickness, 4),
        Setting("colour bar", g_iColorBar, 5),
        Setting("custom colour 5", g_crCustom[5], 0x506070),
        // Peak report options.
        Setting("report peak area", g_iReportPeakArea, 1),
        Setting("report peak potential", g_iReportPeakPotential, 0),
        Setting("report half-peak potential", g_iReportHalfPeak, 1),
        Setting("report peak current", g_iReportPeakCurrent, 0),
        // Run Status.
        Setting("check connection before run", g_iCheckConnection, 1),
        Setting("smooth after run", g_iSmoothAfterRun, 1),
        Setting("purge between runs", g_iPurgeBetweenRun, 1),
        Setting("stir between runs", g_iStirBetweenRun, 1),
        Setting("external trigger run", g_iTrigger, 1),
        Setting("trigger before the quiet time", g_iTriggerMode, 0),
        Setting("current display during the quiet time", g_iQuietCurrentDisplay, 2),
        // Cell Control; the reader turns "4 Electrodes" off.
        Setting("stir line active low", g_iStirActiveHigh, 0),
        Setting("4 electrodes", g_iFourElectrode, 1, 0),
        Setting("stir and purge simultaneously", g_iStirPurgeTogether, 1),
        Setting("cell on between runs", g_iCellOnBetweenRuns, 1),
        Setting("return to Init E after run", g_iReturnToInitE, 0),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the second document, so it outlives that document within each pass of
        // the loop.
        KeepValues keep;
        c.keep(keep);
        {
            // The inner braces end the first document's life, which is when the file gets the
            // value. The value is set after the document is made, since making a document loads
            // settings and could replace it.
            std::unique_ptr<CEcDoc> first(CEcDoc::CreateWithoutPort());
            ASSERT_TRUE(first);
            c.set(c.value);
        }
        // Makes a stale value visible. The COM port goes 3, 4 and must return to 3; "4 electrodes"
        // goes 1, 2 and must end at 0, which neither assignment left there.
        c.set(c.value + 1);
        std::unique_ptr<CEcDoc> second(CEcDoc::CreateWithoutPort());
        ASSERT_TRUE(second);
        EXPECT_EQ(c.get(), c.expected);
        // The document must go before the file does: a document writes the file as it is
        // destroyed, so removing the file first would leave one behind for the next case.
        second.reset();
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
    }
}

} // namespace

namespace {

class DataInformationSources : public ectest::DocumentDialogTest
{
};

TEST_F(DataInformationSources, FilledFromTheSetupBlockBeforeItOpens)
{
    using D = CDataInfo;
    using ectest::SourceCase;
    // Each row sets one field of the setup block, names the dialog member that must show it and
    // gives the expected number. The KeepValues argument stays unused because these rows touch no
    // global.
    const std::vector<SourceCase<D>> cases = {
        { "experiment flag", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iSourceExperiment = 1; }, [](D& i) { return i.m_iExperiment; }, 1 },
        { "internal-dummy flag", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iSourceDummy = 1; }, [](D& i) { return i.m_iDummy; }, 1 },
        { "simulation flag", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iSourceSimulation = 1; }, [](D& i) { return i.m_iSimulation; }, 1 },
        { "fit flag", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iSourceFit = 1; }, [](D& i) { return i.m_iFit; }, 1 },
        { "processing flags: semi-integral", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iProcSemiInteg = 1; },
          [](D& i) { return i.m_iProcessing[8]; }, 1 },
        { "run year", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iRunYear = 2031; }, [](D& i) { return i.m_iYear; }, 2031 },
        { "run second", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iRunSecond = 42; }, [](D& i) { return i.m_iSecond; }, 42 },
        { "model", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iModel = 1910; }, [](D& i) { return i.m_iModel; }, 1910 },
        { "revision index", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iModelRevision = 3; }, [](D& i) { return i.m_iRevision; }, 3 },
        { "ROM version", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iHeader82 = 515; }, [](D& i) { return i.m_iRomVersion; }, 515 },
        { "program version", [](CEcDoc& d, KeepValues&) { d.m_setup.m_iHeader83 = 2406; }, [](D& i) { return i.m_iProgVersion; }, 2406 },
    };
    ectest::OpenThroughCommand(m_ui, cases, &CEcDoc::OnDataInformation);

    // The texts: the title and the setup block's strings.
    CEcDoc doc;
    // Four different texts, so that two exchanged fields would fail the comparison. The serial
    // text comes from m_strText9.
    doc.m_strTitle = "given.bin";
    doc.m_setup.m_strHeader = "given header";
    doc.m_setup.m_strNote = "given note";
    doc.m_setup.m_strText9 = "given serial";
    std::vector<std::string> texts;
    // Must be registered before the command runs. The callback copies the strings out of the
    // dialog; if no dialog opens, texts stays empty and the comparison fails.
    ectest::ReadWhenOpened<D>(m_ui, [&](D& i) { texts = { i.m_strFileName, i.m_strHeader, i.m_strNote, i.m_strSerial }; });
    doc.OnDataInformation();
    EXPECT_EQ(texts, (std::vector<std::string>{ "given.bin", "given header", "given note", "given serial" }));
}

} // namespace

namespace {

// The presentation step gives the data block the setup block's display words: the axes' tick
// counts and the image's Z data and data choice.
class PresentationSources : public ectest::PresentFixture
{
};

TEST_F(PresentationSources, DataBlockTakesTheSetupDisplayWords)
{
    struct Case
    {
        const char* what;
        // One member pointer serves both blocks: it picks the word to set in doc.m_setup and the
        // same word to check in doc.m_data.
        int CParamBlock::*word;
        int value;
    };
    const Case cases[] = {
        { "X long divisions", &CParamBlock::m_iHeader43, 4 }, { "X short ticks", &CParamBlock::m_iHeader44, 3 },
        { "Y long divisions", &CParamBlock::m_iHeader45, 5 }, { "Y short ticks", &CParamBlock::m_iHeader46, 2 },
        { "image Z data", &CParamBlock::m_iHeader47, 1 },     { "image data choice", &CParamBlock::m_iHeader48, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data(0, 20);
        Present();
        // Changed only after the first presentation, so the new value can reach the data block
        // only through PresentAgain. For "X long divisions", 4 is put in the setup block and must
        // then stand in the data block.
        doc.m_setup.*c.word = c.value;
        PresentAgain();
        EXPECT_EQ(doc.m_data.*c.word, c.value);
        // The document is shared by all rows, so the word is put back to 0 before the next row
        // presents its data.
        doc.m_setup.*c.word = 0;
    }
}

} // namespace
