// ecctl list and listfmt, run as the program: a voltammogram saved as text opens again with its
// technique, parameters and points; a listing to a full device or a missing folder reports the
// failure with the system's reason; a fixture of the listing's members; the number formats.
#include "datafile/CExpData.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json JsonList(const std::string& out)
{
    return nlohmann::json::parse(out, nullptr, false);
}

// A voltammogram of 40 points, 0.2 V down to -0.2 V and back, 20 mV apart.
std::string WriteCv(const std::string& dir)
{
    return ectest::WriteDataFile(dir, "cv.bin", [](CExpData& d) {
        d.m_iTechnique = 0;
        d.m_strTechAbbr = "CV";
        d.m_strTechName = "Cyclic Voltammetry";
        d.m_strHeader = "ferrocene";
        d.m_iE1On = 1;
        d.m_iSourceExperiment = 1;
        d.m_iRunYear = 2024;
        d.m_iRunMonth = 2;
        d.m_iRunDay = 29;
        d.m_iPointCount = 40;
        d.m_iWindowLast = 40;
        d.m_iSegmentFrom = 1;
        d.m_iSegmentTo = 2;
        d.m_fInitE = 0.2f;
        d.m_fHighE = 0.2f;
        d.m_fLowE = -0.2f;
        d.m_fInitPN = 0.0f;
        d.m_fScanRate = 0.05f;
        d.m_fSampleInterval = 0.02f;
        d.m_fSegments = 2.0f;
        d.m_fQuietTime = 2.0f;
        d.m_fSensitivity = 1e-5f;
        for (int i = 0; i < 40; ++i) {
            d.m_pX[i] = i < 20 ? 0.2f - 0.02f * static_cast<float>(i) : -0.2f + 0.02f * static_cast<float>(i - 20);
            d.m_pY[i] = 1e-7f * static_cast<float>(i - 10);
        }
    });
}

TEST(EcctlList, SavedAsTextOpensWithTechniqueParametersAndPoints)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-list");
    const std::string bin = WriteCv(dir);
    ASSERT_FALSE(bin.empty());

    const auto saved = ectest::RunEcctl("save '" + bin + "' '" + dir + "/cv.txt' --dialog");
    ASSERT_EQ(saved.status, 0) << saved.out;
    const auto opened = ectest::RunEcctl("open '" + dir + "/cv.txt'");
    ASSERT_EQ(opened.status, 0) << opened.out;
    const nlohmann::json doc = JsonList(opened.out);
    ASSERT_FALSE(doc.is_discarded()) << opened.out;
    EXPECT_EQ(doc["boxes"], nlohmann::json::array());
    const nlohmann::json& data = doc["m_data"];
    EXPECT_EQ(data["m_iTechnique"], 0);
    EXPECT_EQ(data["m_strHeader"], "ferrocene");
    EXPECT_EQ(data["m_iPointCount"], 40);
    EXPECT_FLOAT_EQ(data["m_fHighE"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(data["m_fLowE"].get<float>(), -0.2f);
    EXPECT_FLOAT_EQ(data["m_fScanRate"].get<float>(), 0.05f);
    EXPECT_FLOAT_EQ(data["m_fSampleInterval"].get<float>(), 0.02f);
    EXPECT_FLOAT_EQ(data["m_fSegments"].get<float>(), 2.0f);
    const nlohmann::json& display = doc["display"];
    ASSERT_EQ(display.size(), 2u);
    EXPECT_EQ(display[1]["index"], 39);
    EXPECT_FLOAT_EQ(display[0]["y"].get<float>(), -1e-6f);
    EXPECT_FLOAT_EQ(display[1]["y"].get<float>(), 2.9e-6f);

    // The listing holds the points as the data file gives them (a voltammogram's potentials are
    // regenerated from its parameters, half a step inside each segment).
    const auto shown = ectest::RunEcctl("list '" + bin + "' --dialog --text g_iTextSegmentSeparator=1");
    ASSERT_EQ(shown.status, 0) << shown.out;
    // The file line names the document opened from the file, as Data Listing names it.
    EXPECT_NE(shown.out.find("\r\nFile: cv.bin\r\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\r\n\r\nSegment 2:\r\n-0.190,  1.000e-6\r\n"), std::string::npos) << shown.out;
    std::ifstream in(dir + "/cv.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\r\n0.190, -1.000e-6\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n-0.170, 1.100e-6\r\n"), std::string::npos);
}

TEST(EcctlList, AFullDiskReportsTheFailure)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-full");
    const std::string bin = WriteCv(dir);
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const std::string txt = disk.Path() + "/cv.txt";
    std::string err;
    const auto full = ectest::RunEcctlApart("", "list '" + bin + "' --out '" + txt + "'", err);
    EXPECT_EQ(full.status, 1) << full.out;
    const nlohmann::json out = JsonList(full.out);
    ASSERT_FALSE(out.is_discarded()) << full.out;
    EXPECT_EQ(out["written"], 0);
    ASSERT_EQ(out["boxes"].size(), 1u);
    EXPECT_EQ(out["boxes"][0]["caption"], "Error");
    EXPECT_EQ(out["boxes"][0]["text"], "Can not write file " + txt + ": No space left on device");
    // Stderr names the system's reason, as for a data file that could not be written.
    EXPECT_EQ(err, "ecctl: cannot write " + txt + ": No space left on device\n");
    EXPECT_FALSE(std::filesystem::exists(txt));
    // A device is no file to write: it is refused before any byte goes out.
    const auto device = ectest::RunEcctlApart("", "list '" + bin + "' --out /dev/full", err);
    EXPECT_EQ(device.status, 1) << device.out;
    EXPECT_EQ(err, "ecctl: cannot write /dev/full: is a device\n");
    const auto missing = ectest::RunEcctlApart("", "list '" + bin + "' --out '" + dir + "/none/cv.txt'", err);
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_EQ(err, "ecctl: cannot create " + dir + "/none/cv.txt: No such file or directory\n");

    const auto written = ectest::RunEcctl("list '" + bin + "' --out '" + dir + "/cv.txt'");
    EXPECT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(JsonList(written.out)["written"], 1);
}

TEST(EcctlList, MissingEmptyRandomAndCutFiles)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-cut");
    const std::string bin = WriteCv(dir);
    std::ifstream in(bin, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
        return dir + "/" + name;
    };
    // A voltammogram keeps its currents alone: 40 points are the last 160 bytes. Cut twenty
    // points and a byte from the end, and before the points.
    ASSERT_GT(bytes.size(), 400u);
    const std::string inside = write("inside.bin", bytes.substr(0, bytes.size() - 84));
    const std::string before = write("before.bin", bytes.substr(0, bytes.size() - 330));
    const std::string random = write("random.bin", std::string("\x80\xF2\x1D\x00garbage", 11));

    // Nothing to list: bad input, with the reason.
    for (const std::string& file : { dir + "/missing.bin", write("empty.bin", ""), random, before }) {
        SCOPED_TRACE(file);
        const auto run = ectest::RunEcctl("list '" + file + "' 2>&1");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("ecctl: list: "), std::string::npos) << run.out;
    }
    EXPECT_NE(ectest::RunEcctl("list '" + before + "' 2>&1").out.find("is cut short before its data points"),
              std::string::npos);

    // Cut inside its points: the whole points it holds, and it says it is cut, once.
    std::string err;
    const auto run = ectest::RunEcctlApart("", "list '" + inside + "'", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: '" + inside + "' is cut short: the listing holds the 19 points it holds\n");
    EXPECT_EQ(run.out.find("\r\n-0.170, 1.100e-6\r\n"), std::string::npos) << run.out;
    const auto json = ectest::RunEcctlApart("", "list '" + inside + "' --out '" + dir + "/inside.txt'", err);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(JsonList(json.out)["cut"], true);
    EXPECT_EQ(err, "ecctl: '" + inside + "' is cut short: the listing holds the 19 points it holds\n");
}

TEST(EcctlList, FixtureTextSettingsAndBadInput)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-fixture");
    std::ofstream(dir + "/f.json") << R"({"m_iTechnique": 0, "m_bListMemo": 1, "m_iRunYear": 2024, "m_iRunMonth": 1,
        "m_iRunDay": 5, "m_iRunHour": 9, "m_iRunMinute": 7, "m_iRunSecond": 3, "m_iDataModel": 1960,
        "m_iModelRev": 3, "m_iPoints": 2, "m_iSegFrom": 1, "m_iSegTo": 1,
        "m_pfX": [0.1, 0.2], "m_pfY": [1e-6, 2e-6]})";
    const auto listed = ectest::RunEcctl("list --fixture '" + dir + "/f.json' --text g_iTextNumericData=1");
    ASSERT_EQ(listed.status, 0) << listed.out;
    EXPECT_EQ(listed.out.rfind("Jan. 5, 2024   09:07:03\r\nCyclic Voltammetry\r\nFile: \r\n", 0), 0u) << listed.out;
    EXPECT_NE(listed.out.find("\r\nInstrument Model:  QEL1960C\r\n"), std::string::npos);
    EXPECT_NE(listed.out.find("\r\n0.200, 2.000e-6\r\n"), std::string::npos);

    const auto badSetting = ectest::RunEcctl("list --fixture '" + dir + "/f.json' --text g_iTextColour=1");
    EXPECT_EQ(badSetting.status, 2);
    std::ofstream(dir + "/bad.json") << R"({"m_iNoSuchMember": 1})";
    EXPECT_EQ(ectest::RunEcctl("list --fixture '" + dir + "/bad.json'").status, 2);
    EXPECT_EQ(ectest::RunEcctl("list").status, 2);
}

TEST(EcctlList, PeakAfterAFlatStretchOfZero)
{
    // A voltammogram whose current is exactly 0 up to its one peak at 1.8 V: the flat points
    // are no peaks, so the peak is listed.
    ectest::TempHome home;
    const auto listed =
        ectest::RunEcctl("list --fixture '" + std::string(EC_SOURCE_DIR) + "/tests/ecctl/data/flat_dpv.json'");
    ASSERT_EQ(listed.status, 0) << listed.out;
    EXPECT_NE(listed.out.find("Channel 1:\r\nEp = 1.800V\r\nip = 9.261e-7A\r\n"), std::string::npos) << listed.out;
}

TEST(EcctlList, FixtureWithAnImage)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("ecctl-image");
    // One image row of 512 values, 1e-9 * (1 + X position).
    std::string row;
    for (int i = 0; i < 512; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%s%.9g", i ? "," : "", 1e-9 * (1 + i));
        row += value;
    }
    std::ofstream(dir + "/image.json") << R"({"m_iTechnique": 23, "m_fXDistance": 20, "m_fIncrDist": 10,
        "m_iImageY": 1, "m_pfImage0": [)"
            + row + "]}";
    const auto excel =
        ectest::RunEcctl("list --fixture '" + dir + "/image.json' --text g_iTextNumericData=1,g_iTextExcel3D=1");
    ASSERT_EQ(excel.status, 0) << excel.out;
    EXPECT_EQ(excel.out, "\t0.0000\r\n0.0000\t1.000e-9\r\n10.0000\t2.000e-9\r\n");

    std::ofstream(dir + "/short.json") << R"({"m_iTechnique": 23, "m_pfImage0": [1, 2, 3]})";
    EXPECT_EQ(ectest::RunEcctl("list --fixture '" + dir + "/short.json'").status, 2);
}

TEST(EcctlList, NumberFormats)
{
    const std::pair<const char*, const char*> cases[] = {
        { "number 0.0005", "5e-4" },       { "number 1000.25", "1e+3" }, { "number 2.9996", "3." },
        { "number 99.96", "100." },        { "number 2500", "2.5e+3" },  { "exp 0.000123 3", "1.230e-4" },
        { "fixed 0.000123 5", "0.00012" },
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args);
        const auto run = ectest::RunEcctl(std::string("listfmt ") + args);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(JsonList(run.out)["m_szNumber"], text);
    }
    EXPECT_EQ(ectest::RunEcctl("listfmt exp x 3").status, 2);
    EXPECT_EQ(ectest::RunEcctl("listfmt number 1 2").status, 2);
}

} // namespace
