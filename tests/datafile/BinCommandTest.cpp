// ecctl bin: dump, write and roundtrip of data files, run as the program.
#include "DataFileBuilder.h"
#include "LayoutCases.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

using namespace dftest;

namespace {

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The fuzzer's seed corpus is the set of files these tests build: EC_DATAFILE_CORPUS=DIR
// writes them there as well.
void SaveSeed(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    if (const char* corpus = std::getenv("EC_DATAFILE_CORPUS"))
        Save(std::string(corpus) + "/" + name, bytes);
}

class EcctlBinFile : public ::testing::TestWithParam<std::size_t>
{ };

// Every layout file the tests build round-trips through ecctl byte for byte, both as a
// rewrite and through the JSON that dump prints.
TEST_P(EcctlBinFile, RoundTripsByteForByte)
{
    const auto files = SampleFiles();
    const auto& [name, bytes] = files[GetParam()];
    SaveSeed(name, bytes);
    const std::string a = ectest::MakeTempDir("bin") + "/" + name;
    Save(a, bytes);
    const auto roundtrip = ectest::RunEcctl("bin roundtrip " + a + " " + a + ".b");
    EXPECT_EQ(roundtrip.status, 0) << roundtrip.out;
    EXPECT_EQ(roundtrip.out, "");
    EXPECT_EQ(ReadBytes(a + ".b"), bytes);

    const auto dump = ectest::RunEcctl("bin dump " + a + " > " + a + ".json");
    ASSERT_EQ(dump.status, 0) << dump.out;
    const auto write = ectest::RunEcctl("bin write " + a + ".json " + a + ".c");
    EXPECT_EQ(write.status, 0) << write.out;
    EXPECT_EQ(ReadBytes(a + ".c"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Layouts,
                         EcctlBinFile,
                         ::testing::Range<std::size_t>(0, SampleFiles().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             const std::string name = SampleFiles()[info.param].first;
                             return name.substr(0, name.find('.'));
                         });

TEST(EcctlBin, DumpShowsFieldsPointsBlocksAndMessages)
{
    const std::string dir = ectest::MakeTempDir("dump");
    const std::string file = dir + "/sim.bin";
    Save(file, SimulatedVoltammogram(true).Build());
    const auto run = ectest::RunEcctl("bin dump " + file + " --points 1:3");
    ASSERT_EQ(run.status, 0);
    const auto j = nlohmann::json::parse(run.out, nullptr);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["identifier"], 62080);
    EXPECT_EQ(j["m_iFileVersion"], 29);
    EXPECT_EQ(j["fields"]["m_strTechName"], "Cyclic Voltammetry");
    EXPECT_EQ(j["fields"]["m_iSourceSimulation"], 1);
    EXPECT_EQ(j["points"]["stored"], nlohmann::json::array({ "Y0" }));
    EXPECT_EQ(j["points"]["m_pY"], nlohmann::json::parse("[[2.0, 3.0]]"));
    EXPECT_EQ(j["points"]["m_pX"][0].size(), 2u); // regenerated potentials
    EXPECT_EQ(j["simulation"]["m_strSimMechanism"], "A + e = B");
    EXPECT_EQ(j["simulation"]["m_strSimSpecies"], "ABCDEFGHIJ");
    EXPECT_FALSE(j.contains("circuit"));
    EXPECT_EQ(j["messages"], nlohmann::json::array());

    // A file that ends early: the reader's warning is part of the dump.
    auto cut = SimulatedVoltammogram(true).Build();
    cut.resize(cut.size() - 20);
    Save(file, cut);
    const auto short_ = nlohmann::json::parse(ectest::RunEcctl("bin dump " + file).out, nullptr);
    ASSERT_EQ(short_["messages"].size(), 1u);
    EXPECT_EQ(short_["messages"][0]["caption"], "Warning");

    const std::string circuit = dir + "/fit.bin";
    Save(circuit, FittedImpedance(true).Build());
    const auto c = nlohmann::json::parse(ectest::RunEcctl("bin dump " + circuit).out, nullptr);
    EXPECT_EQ(c["circuit"]["m_iElementCount"], 3);
    EXPECT_EQ(c["circuit"]["m_elements"][2]["name"], "W");
    EXPECT_EQ(c["circuit"]["m_links"].size(), 2u);
}

TEST(EcctlBin, RefusedFilesGiveTheSystemsTexts)
{
    const std::string dir = ectest::MakeTempDir("refused");
    Save(dir + "/v30.bin", DataFileBuilder(30).Build());
    Save(dir + "/id.bin", DataFileBuilder(29).Id(1234).Build());
    const auto newer = ectest::RunEcctl("bin dump " + dir + "/v30.bin");
    EXPECT_EQ(newer.status, 2);
    EXPECT_EQ(newer.out,
              "ecctl: " + dir
                  + "/v30.bin: This file was generated with a newer software version. Please update your software.\n");
    const auto id = ectest::RunEcctl("bin roundtrip " + dir + "/id.bin " + dir + "/out.bin");
    EXPECT_EQ(id.status, 2);
    EXPECT_EQ(id.out, "ecctl: " + dir + "/id.bin: Not a proper data file.\n");
    EXPECT_EQ(ectest::RunEcctl("bin dump " + dir + "/none.bin").status, 2);
    EXPECT_EQ(ectest::RunEcctl("bin write " + dir + "/v30.bin " + dir + "/x.bin").status, 2);
}

// File > Open then Save of a simulated voltammogram, run as ecctl save does it, writes the bytes
// of ecctl's plain rewrite: the simulation block keeps its float #100.
TEST(EcctlBin, OpenedAndSavedSimulationEqualsTheRoundtrip)
{
    ectest::TempHome home;
    const std::string dir = ectest::MakeTempDir("opensave");
    DataFileBuilder b = SimulatedVoltammogram(true);
    b.I(8, 3); // I8, the end of the display window a saved file carries: every point
    // Parameters the voltammetry dialog takes: the open holds none of them.
    b.F(f::kSegments, 2.0f).F(f::kScanRate, 0.1f).F(f::kSampleInterval, 0.001f).F(f::kSampleInterval2, 0.001f);
    b.I(i::kSegmentFrom, 1).I(i::kSegmentTo, 2); // the segments shown, as a run's file has them
    const auto bytes = b.Build();
    // Float #100 stands before the ten species letters, the equation table and the mechanism.
    float value100 = 0;
    std::memcpy(&value100, bytes.data() + bytes.size() - (4 + 10 + 112 + 4 + 9), 4);
    ASSERT_EQ(value100, 7.5f);
    Save(dir + "/sim.bin", bytes);

    ASSERT_EQ(ectest::RunEcctl("bin roundtrip " + dir + "/sim.bin " + dir + "/roundtrip.bin").status, 0);
    const auto saved = ectest::RunEcctl("save " + dir + "/sim.bin " + dir + "/saved.bin");
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(ReadBytes(dir + "/saved.bin"), ReadBytes(dir + "/roundtrip.bin"));
}

TEST(EcctlBin, OlderFilesAreRewrittenAsTheCurrentVersion)
{
    for (const auto& [name, bytes] : OlderFiles())
        SaveSeed(name, bytes);
    const std::string dir = ectest::MakeTempDir("older");
    DataFileBuilder b(12);
    b.I(i::kTechnique, 4).I(i::kPointCount, 2).F(f::kSampleInterval, 0.5f).Floats({ 1, 2 });
    Save(dir + "/v12.bin", b.Build());
    ASSERT_EQ(ectest::RunEcctl("bin roundtrip " + dir + "/v12.bin " + dir + "/v29.bin").status, 0);
    const auto j = nlohmann::json::parse(ectest::RunEcctl("bin dump " + dir + "/v29.bin").out, nullptr);
    EXPECT_EQ(j["m_iFileVersion"], 29);
    EXPECT_EQ(j["m_iWordWidth"], 4);
    EXPECT_EQ(j["points"]["m_pY"], nlohmann::json::parse("[[1.0, 2.0]]"));
    EXPECT_EQ(j["points"]["m_pX"], nlohmann::json::parse("[[0.5, 1.0]]"));
}

} // namespace
