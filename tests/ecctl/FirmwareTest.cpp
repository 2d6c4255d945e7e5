// ecctl firmware: File > Update Instrument Program run as the program against the virtual
// instrument's loader: a good image goes out in 21 blocks and arrives whole; a bad or oversized
// image, or a name without ".hex", is refused before the instrument hears a byte; a loader that
// misses a sync step fails the update, and the fast link's speed comes back after it (also with
// a settings file that keeps the ordinary speed).
#include "doc/CEcDoc.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// An Intel HEX image of `records` 16-byte data records and its end record.
std::string HexImage(int records)
{
    std::string text;
    char line[64];
    for (int r = 0; r < records; ++r) {
        const int address = (r * 16) & 0xFFFF;
        int sum = 16 + (address >> 8) + (address & 0xFF);
        std::string data;
        for (int i = 0; i < 16; ++i) {
            const int b = (r * 7 + i * 13) & 0xFF;
            sum += b;
            std::snprintf(line, sizeof line, "%02X", b);
            data += line;
        }
        const int type = 0;
        std::snprintf(line, sizeof line, ":10%04X%02X", address, type);
        text += line + data;
        std::snprintf(line, sizeof line, "%02X\r\n", (256 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

std::string WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> BoxTextsFirmware(const nlohmann::json& out)
{
    std::vector<std::string> texts;
    for (const auto& b : out["boxes"])
        texts.push_back(b.value("caption", "") + ": " + b.value("text", ""));
    return texts;
}

} // namespace

TEST(EcctlFirmware, GoodImageArrivesWholeIn21Blocks)
{
    // What editors leave after the records goes out with them, as the file stands.
    const std::string plain = HexImage(48);
    const struct
    {
        const char* what;
        std::string text;
    } kCases[] = {
        { "plain", plain },
        { "an end-of-file byte after the end record", plain + "\x1A" },
        { "an end-of-file byte on the end record's line", plain.substr(0, plain.size() - 2) + "\x1A" },
        { "blanks after the records and a blank line", plain.substr(0, plain.size() - 2) + "   \r\n  \r\n" },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ectest::TempHome home;
        const std::string image = home.Path() + "/image.out";
        VirtualInstrument vi({ "--image-out", image });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string& text = c.text;
        const std::string file = WriteFile(home.Path() + "/fw.hex", text);
        const auto run = ectest::RunEcctl("firmware --port 1 '" + file + "'");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(out.is_object()) << run.out;
        EXPECT_EQ(BoxTextsFirmware(out), (std::vector<std::string>{ "Information: Upload successful." }));
        const std::vector<int> blocks = out["blocks"];
        ASSERT_EQ(blocks.size(), 21u);
        const int size = static_cast<int>(text.size()) / 21;
        EXPECT_EQ(blocks.front(), size);
        EXPECT_EQ(blocks.back(), static_cast<int>(text.size()) - 20 * size);
        EXPECT_EQ(std::accumulate(blocks.begin(), blocks.end(), 0), static_cast<int>(text.size()));
        // Program mode, the four echoes and the ready byte, then the image whole.
        EXPECT_EQ(ectest::FrameWords(vi, 110).size(), 1u);
        ASSERT_TRUE(
            vi.WaitForEvent([](const auto& e) { return e["event"] == "loader" && e["step"] == "image"; }, 20000));
        EXPECT_EQ(ReadFile(image), text);
        EXPECT_EQ(out["baud"], 115200);
    }
}

TEST(EcctlFirmware, BadImagesAreRefusedBeforeAnyByteGoesOut)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string good = HexImage(8);
    std::string badChecksum = good;
    badChecksum[good.find("\r\n") - 1] ^= 1;
    std::string badRecord = good;
    badRecord.insert(good.find("\r\n") + 2, "garbage\r\n");
    std::string highByte = good;
    highByte[20] = static_cast<char>(0x81);
    // Valid records, but more than the loader's 196,608 bytes.
    const std::string oversized = HexImage(196608 / 44 + 1);
    struct Case
    {
        const char* what;
        std::string text;
        const char* name;
        const char* message;
    };
    // The box's message, then the line and what is wrong there, which the box leaves to the log.
    const Case kCases[] = {
        { "bad checksum", badChecksum, "a.hex", "This is not a proper file. Line 1: the checksum does not match." },
        { "bad record", badRecord, "b.hex", "This is not a proper file. Line 2: a record must begin with ':'." },
        { "byte 0x81",
          highByte,
          "c.hex",
          "This is not a proper file. Line 1: the record holds a character that is not a hexadecimal digit." },
        { "over 196,608 bytes",
          oversized,
          "d.hex",
          "This is not a proper file. The file holds more than the 196,608 bytes the instrument takes." },
        { "no end record",
          good.substr(0, good.rfind(':')),
          "e.hex",
          "This is not a proper file. The file has no end record." },
        { "a line end first",
          "\r\n" + good,
          "f.hex",
          "This is not a proper file. The file does not begin with a record." },
        { "upper-case extension", good, "FW.HEX", "File must have a .hex extension." },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string file = WriteFile(home.Path() + "/" + c.name, c.text);
        const auto run = ectest::RunEcctl("firmware --port 1 '" + file + "'");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_EQ(run.out, "ecctl: '" + file + "' was not sent: " + c.message + "\n");
    }
    EXPECT_TRUE(vi.Events("handshake").empty());
    EXPECT_TRUE(ectest::FrameCodes(vi).empty());

    // The file is checked before the port is opened: with a port that names no device, the
    // refusal is still the one line.
    const std::string file = home.Path() + "/a.hex";
    const auto noPort = ectest::RunEcctl("firmware --port 99 '" + file + "'");
    EXPECT_EQ(noPort.status, 2);
    EXPECT_EQ(noPort.out,
              "ecctl: '" + file + "' was not sent: This is not a proper file. Line 1: the checksum does not match.\n");
}

TEST(EcctlFirmware, LoaderMissingSyncTwoFailsAndTheFastLinkComesBack)
{
    ectest::TempHome home;
    {
        CEcDoc settings; // a settings file of an earlier session, with the ordinary line speed
    }
    VirtualInstrument vi({ "--loader-miss", "2" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string file = WriteFile(home.Path() + "/fw.hex", HexImage(8));
    std::string err;
    const auto run = ectest::RunEcctlApart("", "firmware --port 1 --fast '" + file + "'", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: the update failed: Failed to download.\n");
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << run.out;
    EXPECT_EQ(BoxTextsFirmware(out), (std::vector<std::string>{ "Information: Error 2.", "Error: Failed to download." }));
    EXPECT_TRUE(out["blocks"].empty());
    // The loader was met at 115200 baud; the next command goes at 250000 and is answered.
    const auto syncs = vi.Events("loader");
    ASSERT_FALSE(syncs.empty());
    EXPECT_EQ(ectest::EventInt(syncs.back(), "baud"), 115200);
    EXPECT_EQ(out["baud"], 250000);
    EXPECT_EQ(out["handshakeAfter"], 1);
    EXPECT_EQ(ectest::EventInt(vi.Events("handshake").back(), "baud"), 250000);
}
