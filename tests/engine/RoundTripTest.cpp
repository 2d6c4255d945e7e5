// Every technique that measures, run on the virtual instrument with the retrieve record on: what
// the run leaves as present data comes back the same from the data file saved and reopened, from
// File > Retrieve of the record, and from each text file written of it opened again (File > Save
// As text and CSV, Convert to Text, the text file File > Save writes beside the data file), and
// the data file saved from the text keeps it.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ectest::VirtualInstrument;

struct RoundTripCase
{
    const char* name;
    int technique;
    /// Setup members by name, "m_fInitE=0.1,m_fStepE[1]=0.5".
    const char* set;
    /// The y columns of the present data, each n points long (x repeats for each).
    int columns;
    std::vector<std::string> instrument;
    int model = 1960;
    /// Document settings outside the setup block, made before the run.
    void (*prepare)(CEcDoc& doc) = nullptr;
    /// Members of set that the technique's text file has no line for.
    const char* notInText = "";
    /// The retrieve record holds the points of the run's second phase alone (those after the
    /// first m_iPointCount).
    bool recordsSecondPhase = false;
    /// How close the text file's values come, relative to each column's largest: the digits the
    /// listing writes; 0 when its points are an image, which text import does not read.
    double textTolerance = 1e-3;
    /// The parameters of the text file rebuild other x values in a data file than the text holds
    /// (the probe sweep's first point, half the run's widened interval from its Init E): a data
    /// file saved from the text is written only when those are taken.
    bool textXRebuiltOther = false;
};

// Sets "name=value" or "name[k]=value" of the block; false when the name is not a field.
bool SetField(CParamBlock& b, std::string_view item)
{
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos)
        return false;
    std::string_view name = item.substr(0, eq);
    const std::string_view value = item.substr(eq + 1);
    int index = 0;
    if (const std::size_t open = name.find('['); open != std::string_view::npos) {
        std::from_chars(name.data() + open + 1, name.data() + name.size(), index);
        name = name.substr(0, open);
    }
    const ParamField* f = FindParamField(name);
    if (!f || index < 0 || index >= f->count)
        return false;
    const char* end = value.data() + value.size();
    if (f->kind == ParamKind::Int)
        return std::from_chars(value.data(), end, f->Ints(b)[index]).ptr == end;
    if (f->kind == ParamKind::Float)
        return std::from_chars(value.data(), end, f->Floats(b)[index]).ptr == end;
    return false;
}

std::vector<std::string> SetItems(const char* set)
{
    std::vector<std::string> items;
    std::string_view rest(set);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        items.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return items;
}

// The present data of a document: the data block and the columns the run holds.
struct Present
{
    CParamBlock block;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> image1;
    std::vector<float> image2;
};

Present TakePresent(const CEcDoc& doc, int columns)
{
    Present p;
    p.block = doc.m_data;
    const int n = std::max(0, doc.m_data.m_iPointCount) * columns;
    p.x.assign(doc.m_pRawX, doc.m_pRawX + std::min(n, doc.m_iDataLength));
    p.y.assign(doc.m_pRawY, doc.m_pRawY + std::min(n, doc.m_iDataLength));
    p.image1 = doc.m_secmImage;
    p.image2 = doc.m_secmImage2;
    return p;
}

// The largest magnitude of a column of n values.
float Scale(const std::vector<float>& v, std::size_t first, std::size_t n)
{
    float m = 0.0f;
    for (std::size_t k = first; k < first + n && k < v.size(); ++k)
        m = std::max(m, std::fabs(v[k]));
    return m;
}

// Compares the columns of again with live, each value within tolerance x the column's largest.
void ExpectSameData(
    const Present& live, const Present& again, int columns, double tolerance, const char* road, bool window = true)
{
    SCOPED_TRACE(road);
    EXPECT_EQ(again.block.m_iTechnique, live.block.m_iTechnique);
    ASSERT_EQ(again.block.m_iPointCount, live.block.m_iPointCount);
    EXPECT_EQ(again.block.m_iSecondChannel, live.block.m_iSecondChannel);
    if (window) {
        EXPECT_EQ(again.block.m_iWindowFirst, live.block.m_iWindowFirst);
        EXPECT_EQ(again.block.m_iWindowLast, live.block.m_iWindowLast);
    }
    // Sweep-step functions show their points by segment, each a sweep or a step, read live or
    // sent after the run.
    if (live.block.m_iTechnique == tech::SSF) {
        EXPECT_TRUE(std::equal(
            std::begin(again.block.m_iSegEnd), std::end(again.block.m_iSegEnd), std::begin(live.block.m_iSegEnd)))
            << "the segment ends differ";
        EXPECT_EQ(again.block.m_iSegKept, live.block.m_iSegKept);
    }
    const std::size_t n = static_cast<std::size_t>(live.block.m_iPointCount);
    ASSERT_EQ(again.x.size(), live.x.size());
    // An image's pixels.
    EXPECT_TRUE(again.image1 == live.image1) << "the image differs";
    EXPECT_TRUE(again.image2 == live.image2) << "the second channel's image differs";
    for (int c = 0; c < columns; ++c) {
        const double xs = tolerance * std::max(Scale(live.x, c * n, n), 1e-30f);
        const double ys = tolerance * std::max(Scale(live.y, c * n, n), 1e-30f);
        int wrong = 0;
        for (std::size_t k = c * n; k < (c + 1) * n && wrong < 3; ++k) {
            if (std::fabs(again.x[k] - live.x[k]) > xs || std::fabs(again.y[k] - live.y[k]) > ys) {
                ++wrong;
                ADD_FAILURE() << "column " << c << " point " << k - c * n << ": x " << again.x[k] << " for "
                              << live.x[k] << ", y " << again.y[k] << " for " << live.y[k];
            }
        }
    }
}

// Cases whose setup block, set member by member rather than through the dialog, leaves a field the
// dialog shows at 0, which neither the dialog nor a macro line writes there (the general scan rate
// of a sweep-step programme and of surface interrogation, the sampling scheme's points, the
// approach curve's increment time): the run does not read them, and a file of them opened again
// holds them and says so. Values beyond a dialog's bounds that a macro line writes (a Tafel scan
// rate of 0.5 V/s, a bulk electrolysis of 1 s, the pulse amperometries' few cycles) and the
// impedance-time record's working interval are taken as stored, with no box, and compared.
const std::map<std::string, std::vector<std::string>> kHeldToTheirDialog = {
    { "Pac", {} },  { "Ssf", {} },    { "SsfSweepStepSweep", {} },   { "SsfSweepsJoined", {} },
    { "SsfSentAfterTheRun", {} },
    { "Smpl", {} }, { "Sisecm", {} }, { "SisecmStepThenSweep", {} },
};

// The members the case set, as the run left them, equal in again; those the road's format
// holds: every one in a data file, the header's in the retrieve record, all but the text file's
// omissions in a text file.
void ExpectSameParameters(const Present& live, const Present& again, const RoundTripCase& c, const char* road)
{
    SCOPED_TRACE(road);
    const std::vector<std::string> omitted = SetItems(c.notInText);
    for (const std::string& item : SetItems(c.set)) {
        std::string name = item.substr(0, item.find('='));
        int index = 0;
        if (const std::size_t open = name.find('['); open != std::string::npos) {
            std::from_chars(name.data() + open + 1, name.data() + name.size(), index);
            name = name.substr(0, open);
        }
        const bool held = kHeldToTheirDialog.count(c.name)
            && std::find(kHeldToTheirDialog.at(c.name).begin(), kHeldToTheirDialog.at(c.name).end(), name)
                != kHeldToTheirDialog.at(c.name).end();
        if (held
            || (std::string_view(road) == "text file"
                && std::find(omitted.begin(), omitted.end(), name) != omitted.end()))
            continue;
        const ParamField* f = FindParamField(name);
        ASSERT_NE(f, nullptr) << name;
        if (std::string_view(road) == "retrieve record" && retrieve::HeaderWordIndex(name.c_str()) < 0)
            continue;
        if (f->kind == ParamKind::Int)
            EXPECT_EQ(f->Ints(again.block)[index], f->Ints(live.block)[index]) << item;
        else
            EXPECT_FLOAT_EQ(f->Floats(again.block)[index], f->Floats(live.block)[index]) << item;
    }
}

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTrip
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<RoundTripCase>
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        positioner::ResetPositionerState();
    }
    void TearDown() override
    {
        g_iSaveRetrieve = 0;
        positioner::ResetPositionerState();
        DocumentRunTest::TearDown();
    }

    // A document that reads files: no port, the case's model.
    std::unique_ptr<CEcDoc> Reader() const
    {
        std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
        doc->m_setup.m_iInstrumentModel = GetParam().model;
        doc->m_iDataSaved = 1;
        return doc;
    }

    runtest::NullDC m_dc;
};

TEST_P(RoundTrip, FileRetrieveAndTextGiveBackThePresentData)
{
    const RoundTripCase& c = GetParam();
    std::vector<std::string> options = c.instrument;
    if (std::find(options.begin(), options.end(), "--speed") == options.end())
        options.insert(options.end(), { "--speed", "10" });
    VirtualInstrument vi(options);
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
    doc->m_setup.m_iInstrumentModel = c.model;
    for (const std::string& item : SetItems(c.set))
        ASSERT_TRUE(SetField(doc->m_setup, item)) << item;
    if (c.prepare)
        c.prepare(*doc);
    // The record of another run does not stand in for this one's.
    std::error_code ec;
    std::filesystem::remove(retrieve::RecordPath(), ec);
    // After the document, which takes the option from the settings file.
    g_iSaveRetrieve = 1;
    doc->RunExperiment(m_dc);
    g_iSaveRetrieve = 0;
    for (const auto& box : m_ui.Boxes())
        ADD_FAILURE() << box.text;
    ASSERT_EQ(doc->m_iRunFailed, 0);
    ASSERT_TRUE(doc->m_data.m_iPointCount > 0 || !doc->m_secmImage.empty());
    const Present live = TakePresent(*doc, c.columns);
    // A sweep-step segment that the instrument kept starts where the segment starts: a sweep at
    // its Init E, a step at 0 s.
    for (int k = 0, first = 0; k < 12; first = live.block.m_iSegEnd[k++]) {
        if (((live.block.m_iSegKept >> k) & 1) && first < live.block.m_iSegEnd[k]) {
            EXPECT_FLOAT_EQ(live.x[first], k % 2 == 0 ? live.block.m_fSegInitE[k / 2] : 0.0f) << "segment " << k + 1;
        }
    }
    g_hComPort.Close();
    g_iLinkOk = 0;

    const std::string dir = ectest::MakeTempDir("roundtrip");
    // The data file saved and opened again.
    {
        const std::string path = dir + "/run.bin";
        ASSERT_EQ(engine::SaveRunFile(*doc, path).file, path);
        auto reader = Reader();
        ASSERT_TRUE(reader->OnOpenDocument(path));
        ASSERT_EQ(reader->m_iFileTaken, 1);
        const Present again = TakePresent(*reader, c.columns);
        ExpectSameData(live, again, c.columns, 1e-5, "data file");
        ExpectSameParameters(live, again, c, "data file");
    }
    // The retrieve record read back.
    {
        auto reader = Reader();
        reader->OnRetrieve();
        const Present again = TakePresent(*reader, c.columns);
        if (c.recordsSecondPhase) {
            Present second = live;
            const auto first = static_cast<std::size_t>(live.block.m_iPointCount);
            const auto count = static_cast<std::size_t>(live.block.m_iPointCount2);
            second.block.m_iPointCount = live.block.m_iPointCount2;
            second.x.assign(doc->m_pRawX + first, doc->m_pRawX + first + count);
            second.y.assign(doc->m_pRawY + first, doc->m_pRawY + first + count);
            ExpectSameData(second, again, c.columns, 1e-6, "retrieve record", false);
        } else if (live.block.m_iSegKept != 0) {
            // The segments the instrument kept come after the run, into no record: it holds the
            // points read live.
            Present read = live;
            read.x.clear();
            read.y.clear();
            read.block.m_iSegKept = 0;
            int first = 0;
            for (int k = 0; k < 12; ++k) {
                const int end = live.block.m_iSegEnd[k];
                if (!((live.block.m_iSegKept >> k) & 1)) {
                    read.x.insert(read.x.end(), live.x.begin() + first, live.x.begin() + end);
                    read.y.insert(read.y.end(), live.y.begin() + first, live.y.begin() + end);
                }
                read.block.m_iSegEnd[k] = static_cast<int>(read.x.size());
                first = end;
            }
            read.block.m_iPointCount = static_cast<int>(read.x.size());
            ASSERT_GT(read.block.m_iPointCount, 0);
            ExpectSameData(read, again, c.columns, 1e-6, "retrieve record", false);
        } else {
            ExpectSameData(live, again, c.columns, 1e-6, "retrieve record");
        }
        ExpectSameParameters(live, again, c, "retrieve record");
    }
    // The text roads, each file opened again: File > Save As of a text and of a CSV file and
    // Convert to Text of the data file, which list a data container; the text file that File >
    // Save writes beside the data file, which lists the document, as a macro's tsave and csvsave
    // and the sequences' text files do.
    const std::string data = dir + "/run.bin";
    const auto saveAs = [&](const std::string& path, int filterIndex) {
        plat::FileDialogResult answer;
        answer.ok = true;
        answer.paths = { path };
        answer.filterIndex = filterIndex;
        m_ui.AnswerFile(answer);
        doc->OnFileSave();
    };
    struct TextRoad
    {
        const char* name;
        std::string path;
        std::function<void()> write;
    };
    const TextRoad roads[] = {
        { "Save As text", dir + "/run.txt", [&] { saveAs(dir + "/run.txt", 2); } },
        { "Save As CSV", dir + "/run.csv", [&] { saveAs(dir + "/run.csv", 3); } },
        { "Convert to Text", dir + "/converted.txt", [&] { doc->ConvertFileToText(data, dir + "/converted.txt"); } },
        { "File > Save with its text file",
          dir + "/beside.txt",
          [&] {
              g_iSaveTextToo = 1;
              saveAs(dir + "/beside.bin", 1);
              g_iSaveTextToo = 0;
          } },
    };
    for (const TextRoad& road : roads) {
        SCOPED_TRACE(road.name);
        road.write();
        auto reader = Reader();
        ASSERT_TRUE(reader->OnOpenDocument(road.path));
        ASSERT_EQ(reader->m_iFileTaken, 1) << (m_ui.Boxes().empty() ? std::string() : m_ui.Boxes().back().text);
        const Present again = TakePresent(*reader, c.columns);
        // A sweep-step text opens on its first segment (plot data 0), where the run shows them all.
        const bool firstSegment = c.technique == tech::SSF;
        if (c.textTolerance > 0)
            ExpectSameData(live, again, c.columns, c.textTolerance, "text file", !firstSegment);
        if (firstSegment) {
            EXPECT_EQ(again.block.m_iPlotData, 0);
            EXPECT_EQ(again.block.m_iWindowFirst, 0);
            EXPECT_EQ(again.block.m_iWindowLast, again.block.m_iSegEnd[0]);
        }
        ExpectSameParameters(live, again, c, "text file");
        // What the text brought back stays whole in a data file saved from it.
        if (c.textTolerance > 0 && road.path == dir + "/run.txt") {
            const std::string hop = dir + "/fromtext.bin";
            if (c.textXRebuiltOther) {
                EXPECT_NE(reader->DataFileXLost(), "");
                reader->m_iRebuiltXTaken = 1;
            } else {
                EXPECT_EQ(reader->DataFileXLost(), "");
            }
            ASSERT_EQ(engine::SaveRunFile(*reader, hop).file, hop);
            auto reread = Reader();
            ASSERT_TRUE(reread->OnOpenDocument(hop));
            ExpectSameData(
                live, TakePresent(*reread, c.columns), c.columns, c.textTolerance, "data file of the text", !firstSegment);
        }
    }
    // Some cases run with values their dialog refuses, set on the setup block to keep the runs
    // short or left there by the fixture; a file of them opened again holds those to the dialog's
    // bounds and says so. No other case's file raises a box.
    for (const auto& box : m_ui.Boxes()) {
        if (box.text.find(" is set to ") == std::string::npos || !kHeldToTheirDialog.count(c.name))
            ADD_FAILURE() << box.text;
    }
}

const RoundTripCase kRoundTripCases[] = {
    { "Cv",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "CvAux",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0,m_iAux=1",
      2,
      { "--r", "1000000" } },
    { "Lsv",
      tech::LSV,
      "m_fInitE=0,m_fFinalE=0.1,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Scv",
      tech::SCV,
      "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fSampleWidth=0.01,m_fPulsePeriod=0.05,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Tafel",
      tech::TAFEL,
      "m_fInitE=0,m_fFinalE=0.05,m_fScanRate=0.5,m_fSampleInterval2=0.001,m_fSegments=1,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Ca",
      tech::CA,
      "m_fInitE=0,m_fHighE=0.5,m_fLowE=0,m_fPulseWidth=0.05,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Cc",
      tech::CC,
      "m_fInitE=0,m_fFinalE=0.5,m_fPulseWidth=0.05,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Dpv", tech::DPV, "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "Npv", tech::NPV, "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "Dnpv", tech::DNPV, "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "Swv",
      tech::SWV,
      "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fFrequency=25,m_fAmplitude=0.025,m_fQuietTime=0",
      3,
      { "--r", "1000000" } },
    { "Acv",
      tech::ACV,
      "m_fInitE=0.2,m_fFinalE=0.15,m_fIncrE=0.01,m_fAmplitude=0.025,m_fFrequency=100,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Shacv",
      tech::SHACV,
      "m_fInitE=0.2,m_fFinalE=0.15,m_fIncrE=0.01,m_fAmplitude=0.025,m_fFrequency=100,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "It", tech::IT, "m_fInitE=0.5,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "ItAux",
      tech::IT,
      "m_fInitE=0.5,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0,m_iAux=1",
      2,
      { "--r", "1000000" } },
    { "Be",
      tech::BE,
      "m_fInitE=0.5,m_fQuietTime=0,m_fSampleInterval=0.1,m_fRunTime=1",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fQuietTime,m_fRunTime" },
    { "Hmv",
      tech::HMV,
      "m_fInitE=0.1,m_fFinalE=0.14,m_fIncrE=0.02,m_fQuietTime=0,m_fSegments=1",
      1,
      { "--r", "1000000" } },
    { "ImpFt",
      tech::IMP,
      "m_fHighFreq=1000,m_fLowFreq=100,m_fAmplitude=0.01,m_fQuietTime=0,m_iImpMode=0",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "ImpSingleFrequency",
      tech::IMP,
      "m_fHighFreq=1000,m_fLowFreq=100,m_fAmplitude=0.01,m_fQuietTime=0,m_iImpMode=1",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "ImpAscending",
      tech::IMP,
      "m_fHighFreq=5000,m_fLowFreq=100,m_fAmplitude=0.01,m_fQuietTime=0,m_iImpMode=1,"
      "m_iImpPoints[11]=99",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" },
      1960,
      nullptr,
      "m_iImpPoints" },
    { "ImpGalvanostatic",
      tech::IMP,
      "m_fHighFreq=1000,m_fLowFreq=100,m_fAmplitude=0.01,m_fQuietTime=0,m_iImpMode=2",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "Cp",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002",
      1,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" } },
    // "Auxiliary Signal Recording: Current Control": the second channel holds the current.
    { "CpCurrentControl",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002,m_iSecondChannel=1",
      2,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" } },
    { "Psa",
      tech::PSA,
      "m_fDepositionE=-1,m_fFinalE=0,m_fDepositionTime=2,m_fCathodicCurrent=1e-3,"
      "m_fSampleInterval=0.02,m_fSampleInterval2=0.02,m_fQuietTime=0",
      1,
      { "--cell", "rc", "--rs", "100", "--r", "1e9", "--c", "1e-2", "--speed", "5" },
      1960,
      nullptr,
      "m_fSampleInterval,m_fSampleInterval2" },
    { "Impt",
      tech::IMPT,
      "m_fFrequency=1000,m_fAmplitude=0.01,m_fRunTime=2,m_fQuietTime=0",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "Dpa",
      tech::DPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    { "DpaElectrode2",
      tech::DPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1,m_iE2On=1",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    // Electrode 2 "Pulse": the text does not say how electrode 2 was driven.
    { "DpaElectrode2Pulse",
      tech::DPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1,m_iE2Scan=1",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments,m_iE2Scan" },
    { "Tpa",
      tech::TPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.2,m_fStepE[2]=0.5,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1",
      1,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    { "TpaIncrE",
      tech::TPA,
      "m_fInitE=0,m_fQuietTime=0,m_fStepE[0]=0,m_fStepE[1]=0.2,m_fStepE[2]=0.1,m_fStepTime[0]=0,"
      "m_fStepTime[1]=0.05,m_fStepTime[2]=0.05,m_fIncrE=0.01,m_fFinalE=0.2",
      1,
      { "--r", "1000000" } },
    { "TpaElectrode2",
      tech::TPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.2,m_fStepE[2]=0.5,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1,m_iE2On=1",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    { "Ddpa",
      tech::DDPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepE[3]=0,m_fStepE[4]=0.4,m_fStepE[5]=0.1,m_fStepTime[0]=0,m_fStepTime[1]=0.05,"
      "m_fStepTime[2]=0.05,m_fStepTime[3]=0,m_fStepTime[4]=0.05,m_fStepTime[5]=0.05",
      4,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    { "TpaIncrEElectrode2",
      tech::TPA,
      "m_fInitE=0,m_fQuietTime=0,m_fStepE[0]=0,m_fStepE[1]=0.2,m_fStepE[2]=0.2,m_fStepTime[0]=0,"
      "m_fStepTime[1]=0.05,m_fStepTime[2]=0.05,m_fIncrE=0.01,m_fFinalE=0.1,m_iE2On=1",
      2,
      { "--r", "1000000" } },
    // The first pair's currents alone, without all four pulses.
    { "DdpaFirstPair",
      tech::DDPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepE[3]=0,m_fStepE[4]=0.4,m_fStepE[5]=0.1,m_fStepTime[0]=0,m_fStepTime[1]=0.05,"
      "m_fStepTime[2]=0.05,m_fStepTime[3]=0,m_fStepTime[4]=0.05,m_fStepTime[5]=0.05,m_iOption72=0",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments" },
    { "Cpcr",
      tech::CPCR,
      "m_fCathodicCurrent=0,m_fAnodicCurrent=1e-4,m_fScanRate=1e-4,m_fSampleInterval=0.1,"
      "m_fSampleInterval2=0.1,m_fHighE=2,m_fLowE=-2",
      1,
      { "--r", "1000" } },
    { "Ocpt", tech::OCPT, "m_fRunTime=1,m_fSampleInterval=0.1", 1, { "--r", "1000000" } },
    { "Ssf",
      tech::SSF,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.1,m_fSegScanRate[0]=0.1,m_fStepE[0]=0.2,m_fStepTime[0]=0.1,"
      "m_fSampleInterval=0.002,m_fRunTime=0.005,m_fQuietTime=0,m_iAux=0",
      1,
      { "--r", "1000000" } },
    // A sweep, a step and a sweep back: the text lists no segment ends, the points' x show them.
    { "SsfSweepStepSweep",
      tech::SSF,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.1,m_fSegScanRate[0]=0.1,m_fStepE[0]=0.2,m_fStepTime[0]=0.1,"
      "m_fSegInitE[1]=0.1,m_fSegFinalE[1]=-0.05,m_fSegScanRate[1]=0.1,m_fSampleInterval=0.002,"
      "m_fRunTime=0.005,m_fQuietTime=0,m_iAux=0",
      1,
      { "--r", "1000000" } },
    // A sweep at 20 V/s and a step sampled every 0.1 ms, too fast for the link: the instrument
    // keeps both and sends them after the run, the sweep from its Init E, the step from 0 s. A
    // slow sweep back is read live, from one interval beyond its Init E.
    { "SsfSentAfterTheRun",
      tech::SSF,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.05,m_fSegScanRate[0]=20,m_fStepE[0]=0.5,m_fStepTime[0]=0.01,"
      "m_fSegInitE[1]=0.05,m_fSegFinalE[1]=0.03,m_fSegScanRate[1]=0.1,m_fSampleInterval=0.001,"
      "m_fRunTime=0.0001,m_fQuietTime=0,m_iAux=0",
      1,
      { "--r", "100000" } },
    // Two sweeps that meet without a step between (which has no block in the text): the first
    // ends at its extent.
    { "SsfSweepsJoined",
      tech::SSF,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.1,m_fSegScanRate[0]=0.1,m_fStepE[0]=0.2,m_fStepTime[0]=0,"
      "m_fSegInitE[1]=0.1,m_fSegFinalE[1]=0.2,m_fSegScanRate[1]=0.1,m_fSampleInterval=0.002,"
      "m_fRunTime=0.005,m_fQuietTime=0,m_iAux=0",
      1,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fStepE" },
    { "Impe",
      tech::IMPE,
      "m_fInitE=0,m_fFinalE=0.02,m_fIncrE=0.01,m_fFrequency=1000,m_fAmplitude=0.01,m_fQuietTime=0",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "Step",
      tech::STEP,
      "m_fStepE[0]=0.5,m_fStepTime[0]=0.1,m_fStepE[1]=0,m_fStepTime[1]=0.1,m_fSegInitE[0]=0.2,"
      "m_fSegFinalE[0]=0.05,m_fSegments=2,m_fSampleInterval=0.001,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Istep",
      tech::ISTEP,
      "m_fStepE[0]=1e-6,m_fStepTime[0]=0.1,m_fStepE[1]=-1e-6,m_fStepTime[1]=0.1,m_fStepTime[2]=0,"
      "m_fStepTime[3]=0,m_fStepTime[4]=0,m_fStepTime[5]=0,m_fSegments2=1,m_fSampleInterval=0.01,"
      "m_fHighE=2,m_fLowE=-2",
      1,
      { "--r", "1e5" },
      1960,
      nullptr,
      "m_fHighE,m_fLowE" },
    { "Ipad",
      tech::IPAD,
      "m_fSegments2=5,m_fStepE[1]=0.6,m_fStepTime[1]=0.15,m_fStepTime[2]=0.15,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "Ecn",
      tech::ECN,
      "m_iEcnMode=0,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0",
      1,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fQuietTime" },
    { "EcnBoth",
      tech::ECN,
      "m_iEcnMode=2,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0",
      2,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fQuietTime" },
    { "Smpl",
      tech::SMPL,
      "m_fSampleInterval2=2e-6,m_fFrequency=5000,m_fAmplitude=0.1,m_fPhase=0,m_iSegmentPoints=64,"
      "m_iDataChannel=1",
      1,
      {},
      1960,
      [](CEcDoc& d) {
          d.m_iDummyCell = 1;
          d.m_iSmplOption = 0;
      },
      "m_fAmplitude,m_iSegmentPoints,m_iDataChannel" },
    { "Lvdt", tech::LVDT, "m_fPulsePeriod=0.1,m_fRunTime=1", 2, {}, 1960, nullptr, "m_fRunTime" },
    { "Ftacv",
      tech::FTACV,
      "m_fInitE=0,m_fFinalE=0.1,m_fQuietTime=0",
      1,
      { "--r", "1000000" },
      1960,
      nullptr,
      "",
      false,
      0.006 },
    // Up to Final E and back: the second half's potentials from Final E.
    { "FtacvTwoSegments",
      tech::FTACV,
      "m_fInitE=0,m_fFinalE=0.1,m_fQuietTime=0,m_fSegments2=2",
      1,
      { "--r", "1000000" },
      1960,
      nullptr,
      "m_fSegments2",
      false,
      0.006 },
    { "Actb", tech::ACTB, "m_fInitE=1,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "Gitt",
      tech::GITT,
      "m_fCathodicCurrent=1e-4,m_fAnodicCurrent=1e-4,m_fHighE=0.5,m_fLowE=-0.5,m_fStepTime[0]=0.4,"
      "m_fStepTime[1]=0.4,m_fStepTime[2]=0.6,m_fStepTime[3]=0.6,m_fInitPN=1,m_fSegments=2,"
      "m_fSampleInterval=0.2,m_fSampleInterval2=0.2,m_fQuietTime=0",
      1,
      { "--r", "1000", "--speed", "2" },
      1960,
      nullptr,
      "m_fQuietTime" },
    { "Pitt",
      tech::PITT,
      "m_fHighE=0.2,m_fLowE=0,m_fIncrE=0.1,m_fStepTime[0]=2,m_fStepTime[1]=2,m_fInitPN=0,m_fSegments=1,"
      "m_fSampleInterval=1,m_fQuietTime=0",
      2,
      { "--cell", "ocp", "--ocp", "0.1234", "--speed", "50" },
      1960,
      nullptr,
      "m_fQuietTime" },
    { "Secm",
      tech::SECM,
      "m_fXDist=20,m_fYDist=20,m_fIncrDist=10,m_fIncrTime=0.02,m_iPositioner=2,m_fProbeE=0.5,"
      "m_fQuietTime=0",
      0,
      { "--probe", "disk", "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" },
      2220,
      nullptr,
      "m_iPositioner",
      false,
      0 },
    { "Pac",
      tech::PAC,
      "m_fEndCurrentRatio=50,m_iEndCurrentMode=0,m_fMaxIncr=5,m_fWithdrawDist=0,m_fIncrTime=0.01,"
      "m_iPositioner=0,m_fProbeE=0.5,m_fQuietTime=0",
      1,
      { "--probe", "insulator", "--stage", "stepper+piezo", "--stage-at", "0,0,1000" },
      2220,
      nullptr,
      "m_fIncrTime" },
    { "Psc",
      tech::PSC,
      "m_fXDist=20,m_fIncrDist=1,m_fIncrTime=0.01,m_iPositioner=2,m_fProbeE=0.5,m_fQuietTime=0",
      1,
      { "--probe", "disk", "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" },
      2220,
      nullptr,
      "m_iPositioner" },
    { "Sisecm",
      tech::SISECM,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.2,m_fSegScanRate[0]=0.1,m_fSampleInterval2=0.001,"
      "m_fSegments=2,m_iScanDirection=0,m_fSegInitE[1]=0.3,m_fSegFinalE[1]=0.1,m_fSegScanRate[1]=0.1,"
      "m_fStepTime[0]=0.001,m_fStepTime[1]=0.001,m_fPulseWidth=0.25,m_fPulseWidth2=0.05,"
      "m_fImpCycles[7]=2,m_iDataChannel=1,m_fQuietTime=0,m_fRunTime=0,m_iSensitivity=0,"
      "m_fSensitivity=0.1,m_iSensitivity2=0,m_fSensitivity2=0.1",
      1,
      { "--r", "10" },
      2220,
      nullptr,
      "m_fSegScanRate,m_fStepTime,m_fPulseWidth,m_iSensitivity2",
      true },
    // The substrate steps, the probe sweeps.
    { "SisecmStepThenSweep",
      tech::SISECM,
      "m_fSegInitE[0]=0.2,m_fSegFinalE[0]=0,m_fStepTime[0]=0.002,m_fPulseWidth=0.05,m_fSegments=2,"
      "m_iScanDirection=1,m_fSegInitE[1]=0.3,m_fSegFinalE[1]=0.1,m_fSegScanRate[1]=0.1,m_fSampleWidth=0.002,"
      "m_fImpCycles[7]=1,m_iDataChannel=0,m_fQuietTime=0,m_fRunTime=0,m_iSensitivity=0,"
      "m_fSensitivity=0.1,m_iSensitivity2=0,m_fSensitivity2=0.1",
      1,
      { "--r", "10" },
      2220,
      nullptr,
      "m_iSensitivity2",
      true,
      1e-3,
      true },
    { "Zccc",
      tech::ZCCC,
      "m_fSampleInterval2=0.1,m_fRunTime=1,m_fCathodicCurrent=0.5e-6,m_fMaxIncr=0.5,m_iScanDirection=1,"
      "m_fProbeE=0.5,m_fSubstrateE=0,m_fQuietTime=0,m_iSensitivity=5,m_fSensitivity=1e-6",
      2,
      { "--r", "1000000", "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" },
      2220,
      nullptr,
      "m_fRunTime,m_iScanDirection" },
};

INSTANTIATE_TEST_SUITE_P(EveryMethod,
                         RoundTrip,
                         ::testing::ValuesIn(kRoundTripCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

} // namespace
