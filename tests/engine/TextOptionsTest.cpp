// A run on the virtual instrument listed as a text file under each choice of File > Text File
// Format that keeps its points (the four separators, CSV, the segment and step headings, the
// charge and time columns, the significant figures), then opened again: every point of every
// curve the text holds, and the parameters it lists, come back as the run left them. The choices
// that write no text of data (no header, another program's fixed format) are refused naming the
// line that shows it, never read as another curve, as are texts whose data lines lost a column.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "listing/CListData.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ectest::VirtualInstrument;

struct TextRunCase
{
    const char* name;
    int technique;
    /// Setup members by name, "m_fInitE=0.1,m_fStepE[1]=0.5".
    const char* set;
    /// The y columns of the present data, each n points long.
    int columns;
    std::vector<std::string> instrument;
    /// Members of set that the technique's text has no line for, or that a file read back holds
    /// to the bounds of their dialog's field (set beyond them to keep the run short).
    const char* notInText = "";
    /// The first column is electrode 1's current, which a run with electrode 1 off does not list:
    /// its text titles the columns after it alone and reads back as such a run.
    bool electrode1Off = false;
    /// How close the text's values come relative to each column's largest, at four figures.
    double tolerance = 1e-3;
    /// Document settings made after the run (what the listing shows of the data).
    void (*shown)(CEcDoc& doc) = nullptr;
};

// Text-format settings by name, "g_iTextSeparator=3,g_iTextCharge=1"; the road they are written
// by; what opening the text gives.
struct TextChoice
{
    const char* what;
    const char* settings;
    /// File > Save As of type CSV (comma-separated whatever the separator setting), else the text
    /// file the document writes of its data.
    bool csv = false;
    /// The runs the choice applies to (empty: all), and those it does not.
    std::vector<std::string_view> only = {};
    std::vector<std::string_view> except = {};
    /// What the box of the refusal says, one of the reasons apart by "|" (empty: the text reads
    /// back).
    const char* refusal = "";
    /// The text lists the run's parameters.
    bool parameters = true;
    /// Every how many points one is listed (the data point interval).
    int interval = 1;
    /// The refusal names the line that shows what the file is not.
    bool namesLine = true;
    /// The text holds the first curve alone.
    bool firstCurve = false;
    /// How many times further the values may lie from the run's (fewer figures written).
    double looser = 1;
    /// An edit of each data line of the text written, as a user makes it in an editor.
    std::string (*edit)(const std::string& line) = nullptr;
};

// The field of a data line at index k ("x, y, z": "y" for 1), the first without the separator a
// line of some techniques ends in.
std::string Field(const std::string& line, std::size_t k)
{
    std::size_t start = 0;
    for (std::size_t j = 0; j < k; ++j) {
        const std::size_t comma = line.find(", ", start);
        if (comma == std::string::npos)
            return line;
        start = comma + 2;
    }
    return line.substr(start, line.find(',', start) - start);
}

const TextChoice kChoices[] = {
    { .what = "comma", .settings = "g_iTextSeparator=0" },
    { .what = "tab", .settings = "g_iTextSeparator=1" },
    { .what = "space", .settings = "g_iTextSeparator=2" },
    { .what = "linefeed", .settings = "g_iTextSeparator=3" },
    { .what = "CSV with the Linefeed setting", .settings = "g_iTextSeparator=3", .csv = true },
    { .what = "segment headings", .settings = "g_iTextSeparator=0,g_iTextSegmentSeparator=1" },
    { .what = "segment headings, linefeed", .settings = "g_iTextSeparator=3,g_iTextSegmentSeparator=1" },
    { .what = "charge, time and headings, tab",
      .settings = "g_iTextSeparator=1,g_iTextSegmentSeparator=1,g_iTextCharge=1,g_iTextChargeReset=1,g_iTextTime=1",
      .except = { "Ssf" } },
    // A voltammogram's lines list the charge counted from each segment's start also without the
    // Charge choice.
    { .what = "charge reset each segment, linefeed", .settings = "g_iTextSeparator=3,g_iTextChargeReset=1" },
    { .what = "charge and time, linefeed",
      .settings = "g_iTextSeparator=3,g_iTextCharge=1,g_iTextTime=1",
      .except = { "Ssf" } },
    { .what = "ten figures, space", .settings = "g_iTextSeparator=2,g_iTextSigFigures=10" },
    { .what = "three figures, linefeed", .settings = "g_iTextSeparator=3,g_iTextSigFigures=3", .looser = 10 },
    { .what = "Mott-Schottky columns, linefeed",
      .settings = "g_iTextSeparator=3,g_iTextMottSchottky=1",
      .only = { "Impe" } },
    // The battery test's table of potentials, without the current's curve; a run held at its
    // limits lists its hold points among the others.
    { .what = "battery test table",
      .settings = "g_iTextCpBattery=1",
      .only = { "Cp", "CpCurrentControl" },
      .firstCurve = true },
    { .what = "battery test table, linefeed",
      .settings = "g_iTextSeparator=3,g_iTextCpBattery=1",
      .only = { "Cp", "CpCurrentControl" },
      .firstCurve = true },
    { .what = "battery test table, held",
      .settings = "g_iTextCpBattery=1",
      .only = { "CpHold" },
      .refusal = "a battery test table lists the hold points among the others." },
    // The choices that leave out what a text of data holds or list fewer points than the run.
    { .what = "no parameters or results", .settings = "g_iTextParameters=0,g_iTextResults=0", .parameters = false },
    { .what = "every second point, linefeed", .settings = "g_iTextSeparator=3,g_iDataPointInterval=2", .interval = 2 },
    // A text whose data lines keep one column: the x alone, or what follows it alone.
    { .what = "the first column alone",
      .settings = "g_iTextSeparator=0",
      .refusal = "a value is missing.",
      .edit = [](const std::string& line) { return Field(line, 0); } },
    { .what = "the second column alone",
      .settings = "g_iTextSeparator=0",
      .refusal = "a value is missing.",
      .edit = [](const std::string& line) { return Field(line, 1); } },
    { .what = "no header section", .settings = "g_iTextMemo=0", .refusal = "is no date line." },
    // A text without points reads as none, which opens no document.
    { .what = "no data section",
      .settings = "g_iTextNumericData=0",
      .refusal = "the file ends before its data.|No data available.",
      .namesLine = false },
    { .what = "DigiSim format",
      .settings = "g_iTextDigiSim=1",
      .only = { "Cv", "CvAux", "CvAuxElectrode1Off", "CvTwoElectrodes" },
      .refusal = "\"source program: DIGISIM WINDOWS\" is no date line." },
    { .what = "3 column impedance",
      .settings = "g_iTextSeparator=3,g_iText3ColumnImp=1",
      .only = { "Imp", "Impe" },
      .refusal = "is no date line." },
    // A sweep-step listing with its Time column writes the steps' potentials in place of their x.
    { .what = "time, sweep-step functions",
      .settings = "g_iTextSeparator=3,g_iTextTime=1",
      .only = { "Ssf" },
      .refusal = "a sweep-step text with its Time column holds no x of its steps." },
};

std::vector<std::string> Items(const char* list, char separator = ',')
{
    std::vector<std::string> items;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(separator);
        items.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return items;
}

// "name=value" or "name[k]=value" of a parameter block: the member and its index.
const ParamField* Member(const std::string& item, int& index)
{
    std::string name = item.substr(0, item.find('='));
    index = 0;
    if (const std::size_t open = name.find('['); open != std::string::npos) {
        std::from_chars(name.data() + open + 1, name.data() + name.size(), index);
        name = name.substr(0, open);
    }
    const ParamField* f = FindParamField(name);
    return f && index >= 0 && index < f->count ? f : nullptr;
}

bool SetMember(CParamBlock& b, const std::string& item)
{
    int index = 0;
    const ParamField* f = Member(item, index);
    const std::string value = item.substr(item.find('=') + 1);
    const char* end = value.data() + value.size();
    if (!f || f->kind == ParamKind::String)
        return false;
    if (f->kind == ParamKind::Int)
        return std::from_chars(value.data(), end, f->Ints(b)[index]).ptr == end;
    return std::from_chars(value.data(), end, f->Floats(b)[index]).ptr == end;
}

bool SetTextSettings(const char* settings)
{
    for (const std::string& item : Items(settings)) {
        const std::string name = item.substr(0, item.find('='));
        const auto& all = CListData::TextSettings();
        const auto at = std::find_if(all.begin(), all.end(), [&](const auto& s) { return name == s.name; });
        if (at == all.end())
            return false;
        const std::string value = item.substr(item.find('=') + 1);
        std::from_chars(value.data(), value.data() + value.size(), *at->setting);
    }
    return true;
}

// The points of a document, x and y of each column, and its data block.
struct Points
{
    CParamBlock block;
    std::vector<float> x;
    std::vector<float> y;
};

Points TakePoints(const CEcDoc& doc, int columns)
{
    Points p;
    p.block = doc.m_data;
    const int n = std::min(std::max(0, doc.m_data.m_iPointCount) * columns, doc.m_iDataLength);
    p.x.assign(doc.m_pRawX, doc.m_pRawX + n);
    p.y.assign(doc.m_pRawY, doc.m_pRawY + n);
    return p;
}

void PrintTo(const TextRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextOptions
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<TextRunCase>
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        for (const auto& s : CListData::TextSettings())
            m_settings.push_back(*s.setting);
    }
    void TearDown() override
    {
        RestoreTextSettings();
        DocumentRunTest::TearDown();
    }
    void RestoreTextSettings()
    {
        std::size_t k = 0;
        for (const auto& s : CListData::TextSettings())
            *s.setting = m_settings[k++];
    }

    // Compares what the text gave back with the run, each value within the printed figures of
    // its column's largest, and the run's parameters that the text lists.
    void ExpectRun(const Points& run, const Points& again, double tolerance, const TextChoice& choice) const
    {
        const TextRunCase& c = GetParam();
        const std::size_t n = static_cast<std::size_t>(run.block.m_iPointCount);
        const std::size_t k = static_cast<std::size_t>(choice.interval);
        EXPECT_EQ(again.block.m_iTechnique, run.block.m_iTechnique);
        ASSERT_EQ(static_cast<std::size_t>(again.block.m_iPointCount), n / k);
        const int columns = choice.firstCurve ? 1 : c.columns;
        if (!choice.firstCurve) {
            EXPECT_EQ(again.block.m_iSecondChannel, run.block.m_iSecondChannel);
            EXPECT_EQ(again.block.m_iAux, run.block.m_iAux);
        }
        EXPECT_EQ(again.block.m_iE1On, run.block.m_iE1On);
        ASSERT_GE(again.x.size(), columns * (n / k));
        // The points' x: those of the first curve, which not every technique copies to the others.
        float x0s = 1e-30f;
        for (std::size_t r = 0; r < n; ++r)
            x0s = std::max(x0s, std::fabs(run.x[r]));
        const int firstCol = c.electrode1Off ? 1 : 0;
        for (int col = firstCol; col < columns; ++col) {
            float ys = 1e-30f;
            for (std::size_t r = col * n; r < (col + 1) * n; ++r)
                ys = std::max(ys, std::fabs(run.y[r]));
            // Listed point i is the run's point k i + k - 1.
            int wrong = 0;
            for (std::size_t i = 0; i < n / k && wrong < 3; ++i) {
                const std::size_t a = col * (n / k) + i;
                const std::size_t r = col * n + k * i + k - 1;
                if ((col == firstCol && std::fabs(again.x[i] - run.x[k * i + k - 1]) > tolerance * x0s)
                    || std::fabs(again.y[a] - run.y[r]) > tolerance * ys) {
                    ++wrong;
                    ADD_FAILURE() << "column " << col << " point " << i << ": x " << again.x[a] << " for " << run.x[r]
                                  << ", y " << again.y[a] << " for " << run.y[r];
                }
            }
        }
        if (!choice.parameters)
            return;
        const std::vector<std::string> omitted = Items(c.notInText);
        for (const std::string& item : Items(c.set)) {
            const std::string name = item.substr(0, item.find_first_of("[="));
            if (std::find(omitted.begin(), omitted.end(), name) != omitted.end()
                || (choice.firstCurve && (name == "m_iSecondChannel" || name == "m_iAux")))
                continue;
            int index = 0;
            const ParamField* f = Member(item, index);
            ASSERT_NE(f, nullptr) << item;
            if (f->kind == ParamKind::Int)
                EXPECT_EQ(f->Ints(again.block)[index], f->Ints(run.block)[index]) << item;
            else
                EXPECT_FLOAT_EQ(f->Floats(again.block)[index], f->Floats(run.block)[index]) << item;
        }
    }

    std::vector<int> m_settings;
    runtest::NullDC m_dc;
};

TEST_P(TextOptions, EachTextOfTheRunOpensWithItsPointsOrNamesTheLine)
{
    const TextRunCase& c = GetParam();
    std::vector<std::string> options = c.instrument;
    if (std::find(options.begin(), options.end(), "--speed") == options.end())
        options.insert(options.end(), { "--speed", "10" });
    VirtualInstrument vi(options);
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
    for (const std::string& item : Items(c.set))
        ASSERT_TRUE(SetMember(doc->m_setup, item)) << item;
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_iRunFailed, 0);
    ASSERT_GT(doc->m_data.m_iPointCount, 0);
    if (c.shown)
        c.shown(*doc);
    const Points run = TakePoints(*doc, c.columns);
    g_hComPort.Close();
    g_iLinkOk = 0;

    const std::string dir = ectest::MakeTempDir("textoptions");
    int written = 0;
    for (const TextChoice& choice : kChoices) {
        const auto named = [&](const std::vector<std::string_view>& runs) {
            return std::find(runs.begin(), runs.end(), c.name) != runs.end();
        };
        if ((!choice.only.empty() && !named(choice.only)) || named(choice.except))
            continue;
        SCOPED_TRACE(choice.what);
        RestoreTextSettings();
        ASSERT_TRUE(SetTextSettings(choice.settings));
        const std::string path = dir + "/text" + std::to_string(++written) + (choice.csv ? ".csv" : ".txt");
        if (choice.csv) {
            plat::FileDialogResult answer;
            answer.ok = true;
            answer.paths = { path };
            answer.filterIndex = 3;
            m_ui.AnswerFile(answer);
            doc->OnFileSave();
        } else {
            doc->m_strTextFilePath = path;
            ASSERT_EQ(doc->ListData(1), 1);
        }
        RestoreTextSettings();
        if (choice.edit) {
            // Data lines: values joined by commas, the first a number.
            std::ifstream in(path, std::ios::binary);
            std::string text;
            for (std::string line; std::getline(in, line);) {
                const bool cr = !line.empty() && line.back() == '\r';
                if (cr)
                    line.pop_back();
                const bool data = !line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-')
                    && line.find(", ") != std::string::npos;
                text += (data ? choice.edit(line) : line) + (cr ? "\r\n" : "\n");
            }
            in.close();
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }

        m_ui.Reset();
        std::unique_ptr<CEcDoc> reader(CEcDoc::CreateWithoutPort());
        reader->m_iDataSaved = 1;
        const bool opened = reader->OnOpenDocument(path);
        std::vector<std::string> boxes;
        for (const auto& box : m_ui.Boxes())
            if (box.text.find(" is set to ") == std::string::npos)
                boxes.push_back(box.text);
        if (*choice.refusal) {
            EXPECT_FALSE(opened);
            // The reader's box, then the one of the opening that failed.
            ASSERT_FALSE(boxes.empty());
            if (choice.namesLine) {
                EXPECT_EQ(boxes[0].rfind("Not a proper text file.\nLine ", 0), 0u) << boxes[0];
            }
            bool said = false;
            for (const std::string& reason : Items(choice.refusal, '|'))
                said = said || boxes[0].find(reason) != std::string::npos;
            EXPECT_TRUE(said) << boxes[0];
            continue;
        }
        EXPECT_TRUE(opened) << (boxes.empty() ? std::string() : boxes.back());
        if (!opened)
            continue;
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        ExpectRun(run, TakePoints(*reader, c.columns), c.tolerance * choice.looser, choice);
    }
}

const TextRunCase kRuns[] = {
    { "Cv",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    // The auxiliary input's voltage beside the current, and alone with electrode 1 off.
    { "CvAux",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0,m_iAux=1",
      2,
      { "--r", "1000000", "--aux-in", "0.25" } },
    { "CvAuxElectrode1Off",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0,m_iAux=1,m_iE1On=0",
      2,
      { "--r", "1000000", "--aux-in", "0.25" },
      "",
      true },
    // Two working electrodes' currents, as a data file of such a run holds them (the runs here
    // switch electrode 2 off): its segment heading stands between the titles and the points.
    { "CvTwoElectrodes",
      tech::CV,
      "m_fInitE=0,m_fHighE=0.05,m_fLowE=-0.05,m_fScanRate=0.5,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      2,
      { "--r", "1000000" },
      "",
      false,
      1e-3,
      [](CEcDoc& doc) {
          const int n = doc.m_data.m_iPointCount;
          doc.m_setup.m_iSecondChannel = doc.m_data.m_iSecondChannel = 1;
          for (int i = 0; i < n; ++i) {
              doc.m_pRawX[n + i] = doc.m_pRawX[i];
              doc.m_pRawY[n + i] = 0.5f * doc.m_pRawY[i] - 1e-9f;
          }
      } },
    { "Ca",
      tech::CA,
      "m_fInitE=0,m_fHighE=0.5,m_fLowE=0,m_fPulseWidth=0.05,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "CcAux",
      tech::CC,
      "m_fInitE=0,m_fFinalE=0.5,m_fPulseWidth=0.05,m_fSampleInterval=0.001,m_fSegments=2,"
      "m_fQuietTime=0,m_iAux=1",
      2,
      { "--r", "1000000", "--aux-in", "0.25" } },
    { "It", tech::IT, "m_fInitE=0.5,m_fSampleInterval=0.01,m_fRunTime=0.5,m_fQuietTime=0", 1, { "--r", "1000000" } },
    { "Actb",
      tech::ACTB,
      "m_fInitE=0.5,m_fSampleInterval=0.01,m_fRunTime=0.5,m_fQuietTime=0",
      1,
      { "--r", "1000000" } },
    { "ItAuxElectrode1Off",
      tech::IT,
      "m_fInitE=0.5,m_fSampleInterval=0.1,m_fRunTime=1,m_fQuietTime=0,m_iAux=1,m_iE1On=0",
      2,
      { "--r", "1000000", "--aux-in", "0.25" },
      "",
      true },
    { "DpvAux",
      tech::DPV,
      "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fQuietTime=0,m_iAux=1",
      2,
      { "--r", "1000000", "--aux-in", "0.25" } },
    { "Tafel",
      tech::TAFEL,
      "m_fInitE=0,m_fFinalE=0.05,m_fScanRate=0.5,m_fSampleInterval2=0.001,m_fSegments=1,m_fQuietTime=0",
      1,
      { "--r", "1000000" },
      "m_fScanRate" },
    { "Swv",
      tech::SWV,
      "m_fInitE=0,m_fFinalE=0.1,m_fIncrE=0.01,m_fFrequency=25,m_fAmplitude=0.025,m_fQuietTime=0",
      3,
      { "--r", "1000000" } },
    { "Acv",
      tech::ACV,
      "m_fInitE=0.2,m_fFinalE=0.15,m_fIncrE=0.01,m_fAmplitude=0.025,m_fFrequency=100,m_fQuietTime=0",
      3,
      { "--r", "1000000" } },
    // The phase angle listed after the currents, as the phase plot shows it.
    { "AcvPhaseColumn",
      tech::ACV,
      "m_fInitE=0.2,m_fFinalE=0.15,m_fIncrE=0.01,m_fAmplitude=0.025,m_fFrequency=100,m_fQuietTime=0",
      3,
      { "--r", "1000000" },
      "",
      false,
      1e-3,
      [](CEcDoc& doc) { doc.m_data.m_iPlotData = 2; } },
    { "Shacv",
      tech::SHACV,
      "m_fInitE=0.2,m_fFinalE=0.15,m_fIncrE=0.01,m_fAmplitude=0.025,m_fFrequency=100,m_fQuietTime=0",
      3,
      { "--r", "1000000" } },
    // The harmonics' tables follow the points.
    { "Ftacv", tech::FTACV, "m_fInitE=0,m_fFinalE=0.1,m_fQuietTime=0", 1, { "--r", "1000000" }, "", false, 0.006 },
    { "Be",
      tech::BE,
      "m_fInitE=0.5,m_fQuietTime=0,m_fSampleInterval=0.1,m_fRunTime=1",
      2,
      { "--r", "1000000" },
      "m_fQuietTime,m_fRunTime" },
    { "Imp",
      tech::IMP,
      "m_fHighFreq=1000,m_fLowFreq=100,m_fAmplitude=0.01,m_fQuietTime=0,m_iImpMode=1",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "Impe",
      tech::IMPE,
      "m_fInitE=0,m_fFinalE=0.02,m_fIncrE=0.01,m_fFrequency=1000,m_fAmplitude=0.01,m_fQuietTime=0",
      2,
      { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" } },
    { "CpCurrentControl",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002,m_iSecondChannel=1",
      2,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" } },
    { "Cp",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002",
      1,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" } },
    // Held at each limit: the hold currents' table follows the points.
    { "CpHold",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002,m_fStepTime[2]=0.02,m_fStepTime[3]=0.02",
      1,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" } },
    { "CpCurrentControlElectrode1Off",
      tech::CP,
      "m_fCathodicCurrent=1e-5,m_fAnodicCurrent=1e-5,m_fHighE=0.5,m_fLowE=-0.5,m_fSegments=2,"
      "m_fSampleInterval=0.002,m_iSecondChannel=1,m_iE1On=0",
      2,
      { "--cell", "rc", "--r", "1e5", "--c", "1e-6", "--rs", "100" },
      "",
      true },
    { "DpaElectrode2",
      tech::DPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1,m_iE2On=1",
      2,
      { "--r", "1000000" },
      "m_fSegments,m_iE2On" },
    { "TpaElectrode2",
      tech::TPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.2,m_fStepE[2]=0.5,"
      "m_fStepTime[0]=0,m_fStepTime[1]=0.1,m_fStepTime[2]=0.1,m_iE2On=1",
      2,
      { "--r", "1000000" },
      "m_fSegments" },
    { "Ddpa",
      tech::DDPA,
      "m_fInitE=0,m_fQuietTime=0,m_fSegments=10,m_fStepE[0]=0,m_fStepE[1]=0.5,m_fStepE[2]=0.2,"
      "m_fStepE[3]=0,m_fStepE[4]=0.4,m_fStepE[5]=0.1,m_fStepTime[0]=0,m_fStepTime[1]=0.05,"
      "m_fStepTime[2]=0.05,m_fStepTime[3]=0,m_fStepTime[4]=0.05,m_fStepTime[5]=0.05",
      4,
      { "--r", "1000000" },
      "m_fSegments" },
    { "Ssf",
      tech::SSF,
      "m_fSegInitE[0]=0,m_fSegFinalE[0]=0.1,m_fSegScanRate[0]=0.1,m_fStepE[0]=0.2,m_fStepTime[0]=0.1,"
      "m_fSegInitE[1]=0.1,m_fSegFinalE[1]=-0.05,m_fSegScanRate[1]=0.1,m_fSampleInterval=0.002,"
      "m_fRunTime=0.005,m_fQuietTime=0,m_iAux=0",
      1,
      { "--r", "1000000" } },
    { "Lvdt", tech::LVDT, "m_fPulsePeriod=0.1,m_fRunTime=1", 2, {}, "m_fRunTime" },
    { "Pitt",
      tech::PITT,
      "m_fHighE=0.2,m_fLowE=0,m_fIncrE=0.1,m_fStepTime[0]=2,m_fStepTime[1]=2,m_fInitPN=0,m_fSegments=1,"
      "m_fSampleInterval=1,m_fQuietTime=0",
      2,
      { "--cell", "ocp", "--ocp", "0.1234", "--speed", "50" },
      "m_fQuietTime,m_fStepTime" },
};

INSTANTIATE_TEST_SUITE_P(Runs, TextOptions, ::testing::ValuesIn(kRuns), [](const auto& info) {
    return std::string(info.param.name);
});

} // namespace
