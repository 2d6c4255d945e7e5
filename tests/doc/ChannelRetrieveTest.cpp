// The retrieve records of multi-channel and multi-electrode instruments in the document: channel
// files into the channel sets, refused and unreadable records leaving things as they were, the
// multi-electrode record into the present data, and a channel set saved under its channel name;
// what a record brings says it is measured, whatever the data before were.
#include "DocFileFixture.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "platform/basepath.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using ectest::DocFileFixture;

namespace {

struct Words
{
    std::vector<std::uint8_t> bytes;
    Words& I(int v) { return Put(&v); }
    Words& F(float v) { return Put(&v); }
    Words& Zeros(int n)
    {
        for (int k = 0; k < n; ++k)
            I(0);
        return *this;
    }
    Words& Text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    void WriteTo(const std::string& path) const { ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size())); }

private:
    Words& Put(const void* v)
    {
        const auto* p = static_cast<const std::uint8_t*>(v);
        bytes.insert(bytes.end(), p, p + 4);
        return *this;
    }
};

/// A channel record of technique with its points (x, y pairs), the parameters P0 .. P40 (0 unless
/// given; the sample interval P14 0.01, the scan rate P21 0.1 and the segments P37 2, values the
/// CV dialog takes, as a run stores them) and the current-range code.
Words ChannelRecord(int technique,
                    int points,
                    const std::string& serial = "SN 1234",
                    const std::map<int, float>& params = {},
                    int range = 5)
{
    Words w;
    w.I(static_cast<int>(serial.size())).Text(serial).Zeros(1);
    w.I(2024).I(3).I(4).I(5).I(6).I(7).I(500).I(600).Zeros(11);
    w.I(technique).I(range).I(0).Zeros(11);
    for (int k = 0; k < 41; ++k)
        w.F(params.count(k) ? params.at(k) : k == 14 ? 0.01f : k == 21 ? 0.1f : k == 37 ? 2.0f : 0.0f);
    w.Zeros(10);
    for (int i = 0; i < points; ++i)
        w.F(0.1f * static_cast<float>(i)).F(1e-6f * static_cast<float>(i + 1));
    return w;
}

std::string ChannelPath(int channel)
{
    return plat::BasePath() + "_" + std::to_string(channel) + ".tmp";
}

/// A multi-electrode record: electrode 1 on, data mode, point count I14, the float words F0 .. F98
/// (0 unless given; the sample interval F9 0.002), then the data words.
Words MultiRecord(
    int technique, int mode, int count, const std::vector<float>& data, const std::map<int, float>& floats = {})
{
    Words w;
    w.I(105).I(2023).I(1).I(2).I(3).I(4).I(5).I(technique);
    for (int k = 1; k <= 30; ++k)
        w.I(k == 16 ? 1 : 0);
    w.Zeros(10);
    for (int k = 1; k <= 18; ++k)
        w.I(k == 14 ? count : k == 18 ? mode : 0);
    w.Zeros(10);
    for (int k = 0; k < 99; ++k)
        w.F(floats.count(k) ? floats.at(k) : k == 9 ? 0.002f : 0.0f);
    w.Zeros(10);
    for (const float v : data)
        w.F(v);
    return w;
}

class ChannelRetrieve : public DocFileFixture
{ };

/// The document as a CV fit of a simulation leaves it: a result on show, the simulation and fit
/// flags in both blocks.
void GiveSimulationFit(CEcDoc& d)
{
    d.m_iCvFitResult = 1;
    d.m_fCvFitError = 0.01f;
    for (CParamBlock* b : { &d.m_setup, &d.m_data }) {
        b->m_iSourceExperiment = 0;
        b->m_iSourceSimulation = 1;
        b->m_iSourceFit = 1;
    }
}

/// The present data say they are measured points and carry no fit.
void ExpectMeasuredWithoutFit(const CEcDoc& d)
{
    EXPECT_EQ(d.m_iCvFitResult, 0);
    for (const CParamBlock* b : { &d.m_setup, &d.m_data }) {
        EXPECT_EQ(b->m_iSourceExperiment, 1);
        EXPECT_EQ(b->m_iSourceSimulation, 0);
        EXPECT_EQ(b->m_iSourceFit, 0);
    }
}

} // namespace

TEST_F(ChannelRetrieve, ChannelFilesFillTheirSetsAndChannelOneBecomesPresent)
{
    ChannelRecord(tech::CV, 5).WriteTo(ChannelPath(1));
    ChannelRecord(tech::SECM, 5).WriteTo(ChannelPath(3));  // not for this model
    std::filesystem::create_directory(ChannelPath(2));     // exists, does not open
    CChannelStore& third = doc->m_channelStore[2];
    third.m_strTitle = "Before";
    third.m_iTechnique = tech::CA;
    third.m_iCount1 = 2;
    GiveSimulationFit(*doc);

    doc->RetrieveChannelFiles();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Invalid technique for this model.");
    // The refused record's header stays in its set beside the old data, all but its technique.
    EXPECT_EQ(third.m_strTitle, "Before");
    EXPECT_EQ(third.m_iTechnique, tech::CA);
    EXPECT_EQ(third.m_iRunDate[0], 2024);
    EXPECT_EQ(third.m_iCount1, 2);

    const CChannelStore& first = doc->m_channelStore[0];
    EXPECT_EQ(first.m_iTechnique, tech::CV);
    EXPECT_EQ(first.m_iCount1, 5);
    EXPECT_EQ(first.m_iCount2, 0);
    EXPECT_EQ(first.m_strHeader[0], "CV");
    EXPECT_EQ(first.m_iRunDate[0], 2024);
    EXPECT_EQ(doc->m_iDataMeasured, 1);
    EXPECT_EQ(doc->m_setup.m_strText9, "SN 1234");
    EXPECT_EQ(doc->m_setup.m_iHeader82, 500);
    // Channel 1 is the present data.
    EXPECT_EQ(g_iChannel, 1);
    EXPECT_EQ(doc->m_strTitle, "Retrieved Data Unsaved");
    EXPECT_EQ(doc->m_setup.m_iTechnique, tech::CV);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 5);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fScanRate, 0.1f);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fSampleInterval, 0.01f);
    EXPECT_FLOAT_EQ(doc->m_pRawY[4], 5e-6f);
    ExpectMeasuredWithoutFit(*doc);
}

TEST_F(ChannelRetrieve, SetOfARefusedRecordIsSavedAsAFileThatReadsBack)
{
    // A technique outside the model's, or outside every table: the set keeps the one it had, and
    // its points, so that storing it writes a data file this model opens again.
    CChannelStore& kept = doc->m_channelStore[2];
    kept.m_iCount1 = 2;
    kept.m_fX = { 0.1f, 0.2f };
    kept.m_fY = { 1e-6f, 2e-6f };
    for (const int refused : { static_cast<int>(tech::SECM), 99 }) {
        ChannelRecord(refused, 3).WriteTo(ChannelPath(3));
        doc->RetrieveChannelFiles();
        EXPECT_EQ(doc->m_channelStore[2].m_iTechnique, tech::CV) << refused;

        g_iAutoSave = 1;
        doc->StoreChannelAndAutoSave(2);
        g_iAutoSave = 0;
        CExpData saved(doc->GetDataLength());
        saved.m_strPathName = doc->m_strAutoSavePath;
        EXPECT_EQ(saved.ReadFile(), 1) << refused;
        EXPECT_EQ(saved.m_iTechnique, tech::CV) << refused;
    }
    g_iChannel = 1;
}

TEST_F(ChannelRetrieve, StoredChannelSetIsSavedWithItsParametersHeld)
{
    // A scan rate beyond the dialog's 10000 V/s in channel 2's record: storing the set holds it in
    // one box, so that the file saved from it opens without one.
    ChannelRecord(tech::CV, 3, "SN 1", { { 21, 1e9f } }).WriteTo(ChannelPath(2));
    doc->RetrieveChannelFiles();
    ui.Reset();

    g_iAutoSave = 1;
    doc->StoreChannelAndAutoSave(1);
    g_iAutoSave = 0;

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find("Scan Rate"), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_LE(doc->m_setup.m_fScanRate, 10000.0f);
    ui.Reset();
    CEcDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(doc->m_strAutoSavePath));
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text;
    g_iChannel = 1;
}

TEST_F(ChannelRetrieve, RecordEndingInItsHeaderLeavesTheRestOfTheSet)
{
    // The record stops after its technique word: what follows keeps the set's values.
    Words cut = ChannelRecord(tech::CV, 0);
    cut.bytes.resize(4 + 7 + 4 + 4 * (6 + 2 + 11 + 1));
    cut.WriteTo(ChannelPath(2));
    CChannelStore& second = doc->m_channelStore[1];
    second.m_iRange = 7;
    second.m_iPriority = 1;
    second.m_fParam[4] = 0.25f;
    second.m_fExtra[2] = 3.0f;
    doc->m_setup.m_iHeader82 = 41;

    doc->RetrieveChannelFiles();

    EXPECT_EQ(second.m_iTechnique, tech::CV);
    EXPECT_EQ(second.m_iRunDate[5], 7);
    EXPECT_EQ(doc->m_setup.m_iHeader82, 500);
    EXPECT_EQ(second.m_iRange, 7);
    EXPECT_EQ(second.m_iPriority, 1);
    EXPECT_FLOAT_EQ(second.m_fParam[4], 0.25f);
    EXPECT_FLOAT_EQ(second.m_fExtra[2], 3.0f);
}

TEST_F(ChannelRetrieve, ShownChannelParametersMeetTheirDialogBounds)
{
    // A CV set as a run stores it, with every range code, 0 (2.5 A/V) among them: no box, the
    // scale of the code kept.
    const struct
    {
        int code;
        float scale;
    } ranges[] = { { 0, 2.5f }, { 1, 0.1f }, { 5, 1e-5f }, { 8, 1e-8f } };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.code);
        ChannelRecord(tech::CV, 3, "SN 1", { { 19, 0.5f }, { 20, -0.5f } }, r.code).WriteTo(ChannelPath(1));
        ui.Reset();
        doc->RetrieveChannelFiles();
        EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fScanRate, 0.1f);
        EXPECT_EQ(doc->m_setup.m_iSensitivity, r.code);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fSensitivity, r.scale);
    }

    // A scan rate beyond the dialog's 10000 V/s: one box naming the field, the channel's file and
    // the value; the rate in force before stays, the rest as read.
    ChannelRecord(tech::CV, 3, "SN 1", { { 19, 0.5f }, { 21, 1e6f } }, 0).WriteTo(ChannelPath(2));
    doc->RetrieveChannelFiles();
    doc->m_setup.m_fScanRate = 0.25f;
    ui.Reset();

    doc->OnCh2();

    ASSERT_EQ(ui.Boxes().size(), 1u);
    const std::string& text = ui.Boxes()[0].text;
    EXPECT_NE(text.find("Scan Rate"), std::string::npos) << text;
    EXPECT_NE(text.find("_2.tmp"), std::string::npos) << text;
    EXPECT_NE(text.find("1e+06"), std::string::npos) << text;
    EXPECT_NE(text.find(" is set to 0.25."), std::string::npos) << text;
    EXPECT_FLOAT_EQ(doc->m_setup.m_fScanRate, 0.25f);
    EXPECT_FLOAT_EQ(doc->m_data.m_fScanRate, 0.25f);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fHighE, 0.5f);
    EXPECT_EQ(doc->m_setup.m_iSensitivity, 0);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fSensitivity, 2.5f);
}

TEST_F(ChannelRetrieve, MultiElectrodeRecordBecomesPresentData)
{
    Run(*doc, tech::CV, 20);
    doc->m_iDataSaved = 1;
    std::vector<float> data;
    for (int i = 0; i < 6; ++i)
        data.insert(data.end(), { 0.01f * static_cast<float>(i), 1e-6f * static_cast<float>(i), 2e-6f, 3e-6f });
    // Incr E, sensitivity (that of the index 0), amplitude and frequency within the SWV dialog's
    // bounds.
    MultiRecord(tech::SWV, 0, 0, data, { { 5, 0.004f }, { 10, 0.1f }, { 23, 0.025f }, { 24, 15.0f } })
        .WriteTo(plat::BasePath() + ".tmp");
    GiveSimulationFit(*doc);

    doc->RetrieveMultiElectrode();

    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_strTitle, "Retrieved Data Unsaved");
    EXPECT_EQ(doc->m_setup.m_iTechnique, tech::SWV);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 6);
    EXPECT_EQ(doc->m_setup.m_iRunYear, 2023);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fSampleInterval, 0.002f);
    EXPECT_FLOAT_EQ(doc->m_pRawY[5], 5e-6f);
    EXPECT_FLOAT_EQ(doc->m_pRawY[6], 2e-6f); // the second part follows the first
    EXPECT_FLOAT_EQ(doc->m_pRawY[12], 3e-6f);
    EXPECT_EQ(doc->m_arrElectrode[0].size(), static_cast<std::size_t>(doc->m_iDataLength));
    ExpectMeasuredWithoutFit(*doc);
}

TEST_F(ChannelRetrieve, MultiElectrodeParametersMeetTheirDialogBounds)
{
    // A scan rate beyond the CV dialog's 10000 V/s; the rest as the dialog takes them.
    const std::map<int, float> floats = { { 0, 0.0f }, { 1, 0.0f },   { 2, 0.5f },   { 3, -0.5f }, { 4, 1e6f },
                                          { 7, 2.0f }, { 9, 0.001f }, { 10, 1e-6f }, { 18, 2.0f } };
    Run(*doc, tech::CV, 20);
    doc->m_iDataSaved = 1;
    const float runRate = doc->m_setup.m_fScanRate;
    MultiRecord(tech::CV, 0, 0, { 0.1f, 1e-6f, 0.2f, 2e-6f }, floats).WriteTo(plat::BasePath() + ".tmp");
    ui.Reset();

    doc->RetrieveMultiElectrode();

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find("Scan Rate"), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_NE(ui.Boxes()[0].text.find(" is set to "), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_FLOAT_EQ(doc->m_setup.m_fScanRate, runRate);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fHighE, 0.5f); // values within their bounds stay as read
    EXPECT_EQ(doc->m_setup.m_iPointCount, 2);
}

TEST_F(ChannelRetrieve, RefusedMultiElectrodeRecordLeavesThePresentDataAnEmptyOneKeepsItsHeader)
{
    struct MultiCase
    {
        int technique, mode, count;
        const char* box;
    } cases[] = {
        { tech::GCD, 0, 0, "Invalid technique for this model." },
        { tech::CV, 2, 0, "No experimental data retrieved." },
        { tech::CV, 0, 0, "No experimental data retrieved." }, // the record ends before a point
    };
    for (const MultiCase& c : cases) {
        Run(*doc, tech::CA, 20);
        doc->m_iDataSaved = 1;
        doc->m_strTitle = "Present";
        MultiRecord(c.technique, c.mode, c.count, {}).WriteTo(plat::BasePath() + ".tmp");
        ui.Reset();
        doc->RetrieveMultiElectrode();
        ASSERT_EQ(ui.Boxes().size(), 1u) << c.technique << " mode " << c.mode;
        EXPECT_EQ(ui.Boxes()[0].text, c.box);
        if (c.technique == tech::GCD) {
            EXPECT_EQ(doc->m_setup.m_iTechnique, tech::CA);
            EXPECT_EQ(doc->m_setup.m_iPointCount, 20);
            EXPECT_EQ(doc->m_setup.m_iRunYear, 2021);
            EXPECT_EQ(doc->m_strTitle, "Present");
        } else {
            // No points: the setup block holds the record's header, the title stays.
            EXPECT_EQ(doc->m_setup.m_iTechnique, tech::CV);
            EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
            EXPECT_EQ(doc->m_setup.m_iRunYear, 2023);
            EXPECT_FLOAT_EQ(doc->m_setup.m_fSampleInterval, 0.002f);
            EXPECT_EQ(doc->m_strTitle, "Retrieval Unsaved");
        }
        EXPECT_FLOAT_EQ(doc->m_pRawY[19], 20e-6f);
    }
}

TEST_F(ChannelRetrieve, StoredChannelIsSavedUnderItsChannelNameWhenAutoSaveIsOn)
{
    g_iChannel = 3;
    CChannelStore& ch = doc->m_channelStore[7];
    ch.m_iTechnique = tech::CV;
    ch.m_strHeader[0] = "CV";
    ch.m_iRunDate[0] = 2024;
    ch.m_iRunDate[1] = 2;
    ch.m_iRunDate[2] = 3;
    ch.m_iRunDate[3] = 4;
    ch.m_iRunDate[4] = 5;
    ch.m_iRunDate[5] = 6;
    ch.m_iCount1 = 2;
    ch.m_fX = { 0.1f, 0.2f };
    ch.m_fY = { 1e-6f, 2e-6f };
    GiveSimulationFit(*doc);

    g_iAutoSave = 0;
    doc->StoreChannelAndAutoSave(7);
    const std::string name = doc->m_strAutoSavePath;
    EXPECT_NE(name.find("/20240203_040506_CH8_CV.bin"), std::string::npos) << name;
    EXPECT_FALSE(std::filesystem::exists(name));

    // Saved under the automatic name; stored again in the same second, under the next free
    // name, the first file left as it was.
    g_iAutoSave = 1;
    doc->StoreChannelAndAutoSave(7);
    EXPECT_EQ(doc->m_strAutoSavePath, name);
    std::vector<std::uint8_t> first;
    ASSERT_TRUE(plat::ReadFileBytes(name, first));
    // The file says what the channel holds, measured points, not the simulation shown before.
    {
        CExpData saved(doc->GetDataLength());
        saved.m_strPathName = name;
        ASSERT_EQ(saved.ReadFile(), 1);
        EXPECT_EQ(saved.m_iSourceExperiment, 1);
        EXPECT_EQ(saved.m_iSourceSimulation, 0);
        EXPECT_EQ(saved.m_iSourceFit, 0);
    }
    ASSERT_TRUE(plat::WriteFileAtomic(name, "kept", 4));
    doc->StoreChannelAndAutoSave(7);
    g_iAutoSave = 0;
    EXPECT_EQ(doc->m_strAutoSavePath, plat::NumberedPath(name, 2));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(name, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept");
    ASSERT_TRUE(plat::ReadFileBytes(doc->m_strAutoSavePath, bytes));
    EXPECT_EQ(bytes, first);
    EXPECT_EQ(g_iChannel, 3);
    EXPECT_EQ(doc->m_setup.m_iTechnique, tech::CV);

    // Outside 0..7 nothing is copied, but the name carries c + 1.
    doc->StoreChannelAndAutoSave(8);
    EXPECT_NE(doc->m_strAutoSavePath.find("_CH9_CV.bin"), std::string::npos);
    g_iChannel = 1;
}
