// Data files of any version built field by field from the format's positions (W1.., I1..,
// F1..), independent of the container, so that tests can read what another program version
// wrote and compare what the container writes byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dftest {

// Positions of the fields the tests set (1-based, as the format counts them).
namespace w {
constexpr int kPolarographic = 1, kSourceSimulation = 3, kProcFourier = 17, kProcXMath = 18, kSecondChannel = 28,
              kCurrentDensity = 32, kOption59 = 33, kAux = 43, kQcmFreq = 46, kOption71 = 49, kOption72 = 50, kE1On = 74,
              kSourceFit = 78, kOption56 = 84, kOption31 = 85, kQcmRes = 87;
}
namespace i {
constexpr int kTechnique = 1, kSensitivity = 2, kPointCount = 6, kPlotData = 18, kSegmentFrom = 19, kSegmentTo = 20,
              kPeakShape = 21, kSegmentPoints = 24, kDataChannel = 26, kSecmMode = 28, kImageRows = 29, kImageCols = 30,
              kScanDirection = 32, kSegEnd0 = 38, kInsTextCount = 63, kEcnMode = 74, kPointCount2 = 82, kImpMode = 85;
}
namespace f {
constexpr int kInitE = 1, kFinalE = 2, kHighE = 3, kLowE = 4, kScanRate = 5, kIncrE = 6, kInitPN = 7, kSegments = 8,
              kSampleInterval = 9, kSampleInterval2 = 10, kSensitivity = 11, kRunTime = 15, kSegments2 = 45,
              kPeakWidth = 51, kPeakParam2 = 52, kStepEEntry2 = 62, kElectrodeArea = 75, kSegInitE0 = 89,
              kSegFinalE0 = 95, kSegScanRate0 = 101, kTotalPoints = 107, kQcmF0 = 109, kParam13 = 134;
}

class DataFileBuilder
{
public:
    /// A file of this version whose fields hold the values a reader leaves as they are (the
    /// default names, corrected values, snapped sensitivity, E1On set); everything else 0.
    explicit DataFileBuilder(int version = 29);

    DataFileBuilder& Id(int id);
    /// Header string k in file order (0..5 all versions, 6..9 from version 2), as stored bytes.
    DataFileBuilder& Str(int k, const std::string& stored);
    DataFileBuilder& W(int pos, int value);
    DataFileBuilder& I(int pos, int value);
    DataFileBuilder& F(int pos, float value);
    /// An inserted text (the count I63 is set to match).
    DataFileBuilder& Text(int attr, int group, float x, float y, const std::string& bytes);
    DataFileBuilder& Lists(const std::vector<std::string>& overlay, const std::vector<std::string>& parallel);

    // The data section and what follows it, appended in order.
    DataFileBuilder& Float(float v);
    DataFileBuilder& Floats(const std::vector<float>& v);
    DataFileBuilder& Int32(std::int32_t v);
    DataFileBuilder& Int16(std::uint16_t v);
    DataFileBuilder& Bytes(const std::string& bytes);
    /// A sized integer of the file's I-width or W-width.
    DataFileBuilder& IntOfWidth(int v);
    DataFileBuilder& WordOfWidth(int v);

    std::vector<std::uint8_t> Build() const;
    /// Writes the file into dir and returns its path.
    std::string WriteTo(const std::string& dir, const std::string& name) const;

    int IntWidth() const { return m_version < 10 ? 2 : 4; }
    int WordWidth() const { return m_version < 13 ? 2 : 4; }
    static int WordCount(int version);
    static int IntCount(int version);

    /// The stored form of a text that needs UTF-16: the 16-bit zero marker and the units.
    static std::string Utf16Form(const std::u16string& text);

private:
    struct InsText
    {
        int attr, group;
        float x, y;
        std::string bytes;
    };
    int m_version;
    int m_id = 62080;
    std::map<int, std::string> m_strings;
    std::map<int, int> m_w, m_i;
    std::map<int, float> m_f;
    std::vector<InsText> m_texts;
    std::vector<std::string> m_overlay, m_parallel;
    std::vector<std::uint8_t> m_tail;
};

/// Reads a file's bytes (empty when it cannot be read).
std::vector<std::uint8_t> ReadBytes(const std::string& path);

} // namespace dftest

class CExpData;

namespace dftest {

/// The simulation block of voltammograms with recognisable values; area is the block's copy
/// of the electrode area.
void AppendSimulation(DataFileBuilder& b, float area, const std::string& mechanism);
/// A 276-byte circuit element record: type, left and right terminal counts.
void AppendElement(DataFileBuilder& b, const std::string& name, int type, int left, int right);
/// A 180-byte link record.
void AppendLink(DataFileBuilder& b, int from, int to);
/// An element record of the older 216-byte form.
void AppendOldElement(DataFileBuilder& b, const std::string& name, int type);

/// Reads the bytes into the container as a file would be read; returns Serialize's result.
int ReadInto(CExpData& data, const std::vector<std::uint8_t>& bytes);

/// What the container writes.
std::vector<std::uint8_t> WriteOut(CExpData& data);

} // namespace dftest
