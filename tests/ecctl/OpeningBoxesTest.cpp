// Every command that opens a data file reports the boxes of the opening before its own: a
// voltammogram longer than the data-length setting, whose opening says that the excess points
// are truncated (and stderr says it too, with the counts), and an impedance spectrum cut short
// in its last values, through each command that opens a document.
#include "ecctl/EcctlJson.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kLong = 1 << 20; // against the data length of 128 K points
const std::string kTruncated = "Data was acquired with greater data length than the current setting.";
const std::string kCut = "The data file ends before all of its values were read.";

// The command line with {long}, {cut}, {imp} and {dir} replaced: the files in dir.
std::string Expand(std::string line, const std::string& dir)
{
    for (const auto& [key, value] : { std::pair<std::string, std::string>{ "{long}", dir + "/long.bin" },
                                      { "{cut}", dir + "/cut.bin" },
                                      { "{imp}", dir + "/imp.bin" },
                                      { "{dir}", dir } })
        for (std::size_t at; (at = line.find(key)) != std::string::npos;)
            line.replace(at, key.size(), value);
    return line;
}

struct OpeningCase
{
    const char* command;      ///< the arguments of ecctl, or of ecrender when they start with "ecrender "
    const char* boxes;        ///< the JSON pointer of the box list; "" when they go to stderr
    const std::string& first; ///< how the opening's box begins
    int status = 0;           ///< the exit status
};

const OpeningCase kOpeningCases[] = {
    { "open {long}", "/boxes", kTruncated },
    { "datainfo {long}", "/boxes", kTruncated },
    { "dataproc {long} smooth {dir}/smoothed.bin", "/boxes", kTruncated },
    { "save {long} {dir}/saved.bin", "/boxes", kTruncated },
    { "list {long} --out {dir}/listed.txt", "/boxes", kTruncated },
    { "analysis {long} simparams --script cancel", "/boxes", kTruncated },
    { "mouse {long} --script 'key Up'", "/boxes", kTruncated },
    { "overlay {long} {long}", "/boxes", kTruncated },
    { "dialog --graphics options --file {long} --script ok", "/boxes", kTruncated },
    { "macro {dir}/m.txt --doc {long}", "/boxes", kTruncated },
    // The cut voltammogram's mechanism is one that CV Simulate refuses: the simulation did not run.
    { "sim doc {cut}", "/boxes", kCut, 1 },
    { "fit cv-prepare {cut} --mech {dir}/mech.json", "/boxes", kCut },
    { "fit cv-doc {long} --script cancel", "/boxes", kTruncated },
    { "present {long}", "", kTruncated },
    { "ecrender render {long} {dir}/cv.png", "", kTruncated },
    { "circuit edit --data {imp} --script 'key Up'", "/boxes", kCut },
    { "fit circuit {imp} --circuit {dir}/rc.net --stop-after 0", "/messages", kCut },
};

TEST(EcctlOpening, EveryCommandReportsTheBoxesOfTheOpening)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    ASSERT_FALSE(ectest::WriteDataFile(
                     dir, "long.bin", [](CExpData& d) { ectest::FillCv(d, kLong, 1.0f, "long"); }, kLong)
                     .empty());
    // A voltammogram and a spectrum less their last 4 bytes: all of their points are there.
    ASSERT_FALSE(ectest::WritePeakCv(dir, "cut.bin").empty());
    ASSERT_FALSE(ectest::WriteRcSpectrum(dir).empty());
    for (const char* name : { "/cut.bin", "/imp.bin" })
        std::filesystem::resize_file(dir + name, std::filesystem::file_size(dir + name) - 4);
    std::ofstream(dir + "/m.txt") << "disp:opened\n";
    std::ofstream(dir + "/rc.net") << "R 100\nwire 1 -3\nwire +3 -2\n";
    std::ofstream(dir + "/mech.json") << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001],
        "m_diffusion": [0, 1e-5, 1e-5], "m_k": [0, 1], "m_e0OrKb": [0, 0.1], "m_alpha": [0, 0.5],
        "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";

    for (const OpeningCase& c : kOpeningCases) {
        SCOPED_TRACE(c.command);
        const std::string line = Expand(c.command, dir);
        std::string err;
        const ectest::CommandResult run = line.rfind("ecrender ", 0) == 0
            ? ectest::RunCommand(std::string(EC_BIN_DIR) + "/" + line + " 2>&1")
            : ectest::RunEcctlApart("", line, err);
        EXPECT_EQ(run.status, c.status) << run.out << err;
        // A file read only in part is said on stderr once, whatever else reads it.
        if (&c.first == &kTruncated) {
            const std::string said = ": '" + dir
                + "/long.bin' was read cut to the data length of 128K: 131071 of "
                  "its 1048576 points were read (1024K reads them all)\n";
            const std::string all = run.out + err;
            const std::size_t at = all.find(said);
            EXPECT_TRUE(at != std::string::npos && all.find(said, at + 1) == std::string::npos) << all;
        }
        if (*c.boxes == '\0') {
            EXPECT_NE((run.out + err).find("Warning: " + c.first), std::string::npos) << run.out << err;
            continue;
        }
        const nlohmann::json out = ectest::Parse(run);
        const nlohmann::json::json_pointer at(c.boxes);
        const nlohmann::json boxes = out.is_object() && out.contains(at) ? out[at] : nlohmann::json();
        EXPECT_TRUE(!boxes.empty() && boxes[0]["caption"] == "Warning"
                    && boxes[0]["text"].get<std::string>().rfind(c.first, 0) == 0)
            << run.out << err;
    }
}

} // namespace
