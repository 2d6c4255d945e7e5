// Each technique's data file drawn as a second file (an overlay or parallel file, a page of Print
// Multiple Files) beside present data of another technique is drawn as the same file alone: the
// present data's parameters never reach its presentation.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/HeadlessShell.h"
#include "platform/cmdids.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 64;

// One technique's file: its plot type, the columns of its y array, the parameters its
// presentation reads and its channel choice.
struct SweepFile
{
    const char* what;
    int technique;
    int plot;
    int columns;
    void (*params)(CExpData&);
    int channel = 0;
};

void NoParams(CExpData&)
{ }

// A sweep of 0.32 V each way from 0 V at 10 mV a point, shown as its second segment.
void TwoSegments(CExpData& d)
{
    d.m_fInitE = 0.0f;
    d.m_fHighE = 0.32f;
    d.m_fLowE = 0.0f;
    d.m_fInitPN = 1.0f;
    d.m_fSampleInterval = 0.01f;
    d.m_fScanRate = 0.1f;
    d.m_fSegments = 2.0f;
    d.m_iSegmentFrom = 2;
    d.m_iSegmentTo = 2;
}

// The same, at a rate a Tafel plot sweeps.
void SlowTwoSegments(CExpData& d)
{
    TwoSegments(d);
    d.m_fScanRate = 0.001f;
}

void OneSweep(CExpData& d)
{
    d.m_fInitE = 0.0f;
    d.m_fHighE = 0.64f;
    d.m_fLowE = 0.0f;
    d.m_fInitPN = 1.0f;
    d.m_fSampleInterval = 0.01f;
}

// A double step of 32 points each.
void DoubleStep(CExpData& d)
{
    d.m_fSegments = 2.0f;
    d.m_iSegmentPoints = 32;
}

void PerArea(CExpData& d)
{
    d.m_iCurrentDensity = 1;
    d.m_fElectrodeArea = 0.0707f;
}

void AcWave(CExpData& d)
{
    d.m_fPhase = 30.0f;
    d.m_fAmplitude = 0.025f;
    d.m_fFrequency = 50.0f;
}

// A spectrum from 10 kHz down, ten points a decade, shown per 0.2 cm2.
void SpectrumPerArea(CExpData& d)
{
    for (int i = 0; i < kPoints; ++i)
        d.m_pX[i] = std::pow(10.0f, 4.0f - 0.1f * static_cast<float>(i));
    d.m_fHighFreq = d.m_pX[0];
    d.m_fLowFreq = d.m_pX[kPoints - 1];
    d.m_fParam39 = 10.0f;
    d.m_iCurrentDensity = 1;
    d.m_fElectrodeArea = 0.2f;
}

// Driven down to the low limit and back up, with other currents each way.
void ChargedBothWays(CExpData& d)
{
    d.m_fCathodicCurrent = 1e-5f;
    d.m_fAnodicCurrent = 3e-5f;
    d.m_fHighE = 0.5f;
    d.m_fLowE = -0.5f;
    d.m_fInitPN = 0.0f;
    for (int i = 0; i < kPoints; ++i)
        d.m_pY[i] = i < 32 ? 0.4f - 0.03f * static_cast<float>(i) : -0.53f + 0.03f * static_cast<float>(i - 32);
}

void TimeAtFrequencyPerArea(CExpData& d)
{
    d.m_fSampleInterval = 1.0f;
    d.m_fFrequency = 1000.0f;
    d.m_iCurrentDensity = 1;
    d.m_fElectrodeArea = 0.3f;
}

void RisingRamp(CExpData& d)
{
    d.m_fScanRate = 2e-6f;
    d.m_fCathodicCurrent = 1e-6f;
    d.m_fAnodicCurrent = 5e-6f;
}

void ProbeImpedance(CExpData& d)
{
    d.m_iSecmMode = 3;
    d.m_fFrequency = 500.0f;
}

void SweepsAndSteps(CExpData& d)
{
    for (int k = 0; k < 12; ++k)
        d.m_iSegEnd[k] = std::min(kPoints, 6 * (k + 1));
    for (int j = 0; j < 6; ++j) {
        d.m_fSegInitE[j] = 0.01f * static_cast<float>(j);
        d.m_fSegScanRate[j] = 0.1f + 0.05f * static_cast<float>(j);
    }
}

void TwoWidths(CExpData& d)
{
    d.m_fSegScanRate[1] = 0.1f;
    d.m_fSegScanRate[3] = 0.2f;
}

// Eight points a sine period over the whole record.
void EightPerPeriod(CExpData& d)
{
    d.m_fRunTime = 8.0f;
    d.m_fTotalPoints = static_cast<float>(kPoints);
    d.m_fSegments = 1.0f;
    d.m_fFrequency = 10.0f;
}

// clang-format off
const SweepFile kFiles[] = {
    { "cyclic voltammetry, second segment", tech::CV, 0, 1, TwoSegments },
    { "linear sweep", tech::LSV, 0, 1, OneSweep },
    { "cyclic voltammetry per area", tech::CV, 0, 1, [](CExpData& d) { TwoSegments(d); PerArea(d); } },
    { "linear sweep per area", tech::LSV, 0, 1, [](CExpData& d) { OneSweep(d); PerArea(d); } },
    { "Tafel plot per area, log i", tech::TAFEL, 0, 1, [](CExpData& d) { SlowTwoSegments(d); PerArea(d); } },
    { "staircase, second segment", tech::SCV, 0, 1, TwoSegments },
    { "Tafel plot, log i", tech::TAFEL, 0, 1, SlowTwoSegments },
    { "chronoamperometry, Cottrell plot with the reverse step", tech::CA, 1, 1, DoubleStep },
    { "chronocoulometry, Anson plot with the reverse step", tech::CC, 1, 1, DoubleStep },
    { "differential pulse per area", tech::DPV, 0, 1, PerArea },
    { "normal pulse, both channels", tech::NPV, 0, 2, [](CExpData& d) { d.m_iSecondChannel = 1; }, 2 },
    { "square wave, reverse current traced back", tech::SWV, 5, 3, NoParams },
    { "A.C. voltammetry, in-phase current", tech::ACV, 1, 3, AcWave },
    { "second harmonic A.C., from the amplitude and frequency", tech::SHACV, 3, 3, AcWave },
    { "i-t, charge", tech::IT, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.02f; } },
    { "bulk electrolysis, log i", tech::BE, 2, 2, NoParams },
    { "impedance per area, log Z", tech::IMP, 2, 2, SpectrumPerArea },
    { "chronopotentiometry, capacity", tech::CP, 3, 1, ChargedBothWays },
    { "potentiometric stripping, dE/dt", tech::PSA, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.005f; } },
    { "impedance against time per area, series capacitance", tech::IMPT, 14, 2, TimeAtFrequencyPerArea },
    { "differential pulse amperometry, difference", tech::DPA, 0, 2, [](CExpData& d) { d.m_iOption71 = 1; } },
    { "triple pulse amperometry, channel 2", tech::TPA, 0, 2, [](CExpData& d) { d.m_iSecondChannel = 1; }, 1 },
    { "double differential pulse, both differences", tech::DDPA, 2, 4, [](CExpData& d) { d.m_iOption72 = 1; } },
    { "current ramp, potential against current", tech::CPCR, 3, 1, RisingRamp },
    { "probe approach curve, charge", tech::PAC, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.05f; } },
    { "A.C. probe scan curve, log Z", tech::PSC, 0, 2, ProbeImpedance },
    { "open circuit potential, dE/dt", tech::OCPT, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.1f; } },
    { "sweep-step functions, all segments", tech::SSF, 14, 1, SweepsAndSteps },
    { "impedance against potential, series C", tech::IMPE, 14, 2, [](CExpData& d) { d.m_fFrequency = 200.0f; } },
    { "multi-potential steps, charge", tech::STEP, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.002f; } },
    { "microbalance, mass", tech::QCM, 1, 1, [](CExpData& d) { d.m_fQcmF0 = 5e6f; } },
    { "special steps, all widths", tech::SSTEP, 3, 3, TwoWidths },
    { "current steps, dE/dt", tech::ISTEP, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.02f; } },
    { "noise of potential and current, current", tech::ECN, 1, 2, [](CExpData& d) { d.m_iEcnMode = 2; } },
    { "surface interrogation, second run", tech::SISECM, 1, 2, [](CExpData& d) { d.m_iPointCount2 = 20; } },
    { "displacement transducer, voltage", tech::LVDT, 1, 2, NoParams },
    { "Fourier-transform A.C., per period", tech::FTACV, 1, 1, EightPerPeriod },
    { "Fourier-transform A.C., first harmonic per period", tech::FTACV, 4, 1, EightPerPeriod },
    { "constant-current probe control, distance", tech::ZCCC, 1, 2, [](CExpData& d) { d.m_fSampleInterval2 = 0.02f; } },
    { "charge-discharge, dE/dt", tech::GCD, 1, 1, [](CExpData& d) { d.m_fSampleInterval = 0.04f; } },
    { "potentiostatic titration, channel 2", tech::PITT, 1, 2, [](CExpData& d) { d.m_fSampleInterval = 0.1f; }, 1 },
};
// clang-format on

// The file of a row: its technique's default parameters, which its dialogs take, as a run's file
// carries them (so that the open holds none of them), and kPoints points of x rising and y
// columns of their own shapes.
std::string WriteSweepFile(const std::string& dir, const SweepFile& f, int index)
{
    CEcDoc defaults;
    engine::SetDocumentTechnique(defaults, f.technique, 0, 0);
    return ectest::WriteDataFile(dir, "file" + std::to_string(index) + ".bin", [&](CExpData& d) {
        CopyBlockToContainer(defaults.m_setup, d);
        d.m_iTechnique = f.technique;
        d.m_iPointCount = kPoints;
        d.m_iWindowLast = kPoints;
        d.m_iPlotData = f.plot;
        d.m_iDataChannel = f.channel;
        d.m_iSourceExperiment = 1;
        d.m_fElectrodeArea = 1.0f;
        d.m_fSampleInterval = 0.01f;
        for (int k = 0; k < std::max(f.columns, 2); ++k) {
            for (int i = 0; i < kPoints; ++i) {
                const float t = static_cast<float>(i);
                d.m_pX[k * kPoints + i] = 0.01f * (t + 1.0f);
                d.m_pY[k * kPoints + i] = 1e-6f * static_cast<float>(k + 1) * (1.5f + std::sin(0.37f * t + k));
            }
        }
        f.params(d);
    });
}

// Present data whose every float parameter, step length and segment end differs from any file's.
std::string WritePresentFile(const std::string& dir, int technique)
{
    return ectest::WriteDataFile(dir, "present" + std::to_string(technique) + ".bin", [&](CExpData& d) {
        ectest::FillCv(d, 50, 1.0f, "present");
        d.m_iTechnique = technique;
        float value = 2.75f;
        for (const ExpDataField& field : CExpData::Fields()) {
            if (field.kind != ExpDataField::Float || field.group != ExpDataField::Parameter)
                continue;
            for (int k = 0; k < field.count; ++k, value += 0.5f)
                field.Floats(d)[k] = value;
        }
        d.m_iSegmentPoints = 7;
        for (int k = 0; k < 12; ++k)
            d.m_iSegEnd[k] = 3 * (k + 1);
    });
}

// What a presentation left to draw: the window and the points in it.
struct Picture
{
    int first = 0;
    int last = 0;
    std::vector<float> x, y;
};

Picture Drawn(const CEcDoc& doc)
{
    Picture p{ doc.m_data.m_iWindowFirst, doc.m_data.m_iWindowLast, {}, {} };
    for (int i = std::max(p.first, 0); i < std::min(p.last, doc.GetDataLength()); ++i) {
        p.x.push_back(doc.m_pDispX[i]);
        p.y.push_back(doc.m_pDispY[i]);
    }
    return p;
}

void ExpectSamePicture(const Picture& shown, const Picture& alone)
{
    ASSERT_EQ(shown.first, alone.first);
    ASSERT_EQ(shown.last, alone.last);
    ASSERT_GT(alone.last, alone.first);
    for (std::size_t i = 0; i < alone.x.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FLOAT_EQ(shown.x[i], alone.x[i]);
        ASSERT_FLOAT_EQ(shown.y[i], alone.y[i]);
    }
}

class SecondFileSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        plat::SetPrinter(&printer);
        g_iApplySegmentsToOverlay = 0;
        g_iCvTimeDisplay = 0;
        ASSERT_TRUE(shell.Start(app));
    }
    void TearDown() override
    {
        plat::SetPrinter(nullptr);
        plat::SetUi(nullptr);
        g_iToolbarRefresh = 0;
    }

    /// A new document of no instrument model, which reads every technique; it becomes the
    /// active one.
    CEcDoc* NewDocument()
    {
        EXPECT_TRUE(shell.Command(plat::kCmdFileNew));
        CEcDoc* doc = app.GetActiveEcDoc();
        if (doc)
            doc->m_setup.m_iInstrumentModel = 0;
        return doc;
    }

    /// The present data beside a file of the row: of another technique.
    std::string PresentFor(const SweepFile& f)
    {
        return WritePresentFile(home.Path(), f.technique == tech::CV ? tech::CP : tech::CV);
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::RecordingPrinter printer;
    CEcApp app;
    plat::HeadlessShell shell;
};

} // namespace

// The overlay and parallel layouts load each file beside the present data; the overlay draws it
// in the present data's plot type, channel and current density, here set to the file's own.
TEST_F(SecondFileSweep, OverlayAndParallelFilesAreDrawnAsAlone)
{
    CEcDoc* alone = NewDocument();
    CEcDoc* doc = NewDocument();
    ASSERT_TRUE(alone && doc);
    for (std::size_t r = 0; r < std::size(kFiles); ++r) {
        const SweepFile& f = kFiles[r];
        SCOPED_TRACE(f.what);
        const std::string path = WriteSweepFile(home.Path(), f, static_cast<int>(r));
        ASSERT_TRUE(alone->OnOpenDocument(path));
        alone->PrepareDisplayData();
        const Picture expected = Drawn(*alone);

        for (const int layout : { 1, 2 }) {
            SCOPED_TRACE(layout == 1 ? "overlay" : "parallel");
            // The present file's values stay loaded also where its own window holds no point
            // (it opens no window of its own then): the layouts draw the other file.
            (void)doc->OnOpenDocument(PresentFor(f));
            ASSERT_EQ(doc->m_data.m_iTechnique, f.technique == tech::CV ? tech::CP : tech::CV);
            doc->m_setup.m_iPlotData = f.plot;
            doc->m_setup.m_iDataChannel = f.channel;
            doc->m_setup.m_iCurrentDensity = alone->m_setup.m_iCurrentDensity;
            doc->m_iPlotLayout = layout;
            doc->m_strFileList = path;
            doc->m_iFileCount = 1;
            ASSERT_EQ(doc->LoadOverlayFile(), 1);
            ExpectSamePicture(Drawn(*doc), expected);
        }
    }
}

// Print Multiple Files prints each file beside the present data: every page draws what the
// file's page printed alone draws, but for the line that names the file.
TEST_F(SecondFileSweep, PrintedPagesAreThoseOfTheFilesPrintedAlone)
{
    auto drawn = [](const std::vector<std::string>& page) {
        std::vector<std::string> lines;
        for (const std::string& line : page)
            if (line.find("'File: ") == std::string::npos)
                lines.push_back(line);
        return lines;
    };
    CEcDoc* alone = NewDocument();
    ASSERT_NE(alone, nullptr);
    std::vector<std::string> paths;
    std::vector<std::vector<std::string>> pagesAlone;
    for (std::size_t r = 0; r < std::size(kFiles); ++r) {
        SCOPED_TRACE(kFiles[r].what);
        paths.push_back(WriteSweepFile(home.Path(), kFiles[r], static_cast<int>(r)));
        ui.Reset();
        ASSERT_TRUE(alone->OnOpenDocument(paths.back()));
        // The page alone shows the file's values: the open holds none.
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        printer.Reset();
        ASSERT_TRUE(shell.Command(plat::kCmdFilePrint));
        ASSERT_EQ(printer.PageCount(), 1);
        pagesAlone.push_back(drawn(printer.Documents()[0].pages[0]));
    }

    // Beside present data of each of two techniques, so that every file has one of another.
    CEcDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    for (const int present : { tech::CV, tech::CP }) {
        SCOPED_TRACE(present);
        (void)doc->OnOpenDocument(WritePresentFile(home.Path(), present));
        ASSERT_EQ(doc->m_data.m_iTechnique, present);
        plat::FileDialogResult chosen;
        chosen.ok = true;
        chosen.paths = paths;
        ui.AnswerFile(chosen);
        printer.Reset();
        ASSERT_TRUE(shell.Command(32848));
        ASSERT_EQ(printer.Documents().size(), 1u);
        const auto& pages = printer.Documents()[0].pages;
        ASSERT_EQ(pages.size(), paths.size());
        for (std::size_t r = 0; r < pages.size(); ++r) {
            if (kFiles[r].technique == present)
                continue;
            SCOPED_TRACE(kFiles[r].what);
            // The first line that differs, if any.
            const std::vector<std::string> shown = drawn(pages[r]);
            const std::vector<std::string>& expected = pagesAlone[r];
            const auto differs = std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end());
            if (differs.first != shown.end() || differs.second != expected.end())
                ADD_FAILURE() << "line " << (differs.first - shown.begin()) << ": "
                              << (differs.first != shown.end() ? *differs.first : "(none)")
                              << "\n alone: " << (differs.second != expected.end() ? *differs.second : "(none)");
        }
    }
}
