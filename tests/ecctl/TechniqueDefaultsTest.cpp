// What ecctl shows of a technique that no --set changed, against the document a run starts from:
// ecctl dialog (the values its controls show, or the record taken where no dialog opens) and
// ecctl params start from a new document with the technique's defaults, as Setup > Parameters,
// ecctl run and a macro's tech do, so every road gives the same values.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DefaultValue
{
    const char* label;  ///< the control of the technique's dialog that shows it; nullptr where none does
    const char* shown;  ///< its text there
    const char* record; ///< the parameter record's member, "m_afStepTime[0]" for an element
    const char* block;  ///< the setup block's member the run reads
    float value;
};

struct DefaultsCase
{
    const char* tech; ///< the --tech keyword
    int id;           ///< the technique's identifier, for ecctl doc new
    std::vector<DefaultValue> values;
};

// Values a technique's defaults give that the parameter record's own differ from. A new home's
// instrument model is 1960: the scanning-probe dialogs do not open, nor do those of the techniques
// without a dialog in this build; their record is then taken as it stands.
const DefaultsCase kDefaultsCases[] = {
    { "cv",
      0,
      { { "Sweep Segments", "2", "m_fSegments", "m_fSegments", 2 },
        { "Sensitivity (A/V)", "1.e-006", "m_fSens", "m_fSensitivity", 1e-6f } } },
    { "lsv", 1, { { "Sensitivity (A/V)", "1.e-006", "m_iSensIndex", "m_iSensitivity", 5 } } },
    { "scv",
      2,
      { { "Sampling Width (sec)", "0.0167", "m_fSampleWidth", "m_fSampleWidth", 0.0167f },
        { "Step Period (sec)", "0.2", "m_fPeriod", "m_fPulsePeriod", 0.2f } } },
    { "tafel", 3, { { "Scan Rate (V/s)", "0.01", "m_fScanRate", "m_fScanRate", 0.01f } } },
    { "ca", 4, { { "Number of Steps", "2", "m_fSegments", "m_fSegments", 2 } } },
    { "cc", 5, { { "Sample Interval (sec)", "0.00025", "m_fSampleInterval", "m_fSampleInterval", 0.00025f } } },
    { "dpv",
      6,
      { { "Amplitude (V)", "0.05", "m_fAmplitude", "m_fAmplitude", 0.05f },
        { "Pulse Width (sec)", "0.05", "m_fPulseWidth", "m_fPulseWidth", 0.05f },
        { "Pulse Period (sec)", "0.5", "m_fPeriod", "m_fPulsePeriod", 0.5f },
        { "Sensitivity (A/V)", "1.e-006", "m_fSens", "m_fSensitivity", 1e-6f } } },
    { "npv", 7, { { "Pulse Width (sec)", "0.05", "m_fPulseWidth", "m_fPulseWidth", 0.05f } } },
    { "swv", 8, { { "Frequency (Hz)", "15", "m_fFrequency", "m_fFrequency", 15 } } },
    { "acv",
      9,
      { { "Sample Period (sec)", "1", "m_fPeriod", "m_fPulsePeriod", 1 },
        { "Bias DC Current", "Below 1 Hz", "m_iBiasCurrent", "m_iBias", 1 } } },
    { "shacv", 10, { { "Sample Period (sec)", "1", "m_fPeriod", "m_fPulsePeriod", 1 } } },
    { "i-t",
      11,
      { { "Sample Interval (sec)", "0.1", "m_fSampleInterval", "m_fSampleInterval", 0.1f },
        { "Quiet Time (sec)", "0", "m_fQuietTime", "m_fQuietTime", 0 } } },
    { "be",
      12,
      { { "Data Storage Interval (s)", "1", "m_fSampleInterval", "m_fSampleInterval", 1 },
        { "Run Time (s)", "40000", "m_fRunTime", "m_fRunTime", 40000 } } },
    { "hmv",
      13,
      { { "Rotation Rate (rpm)", "3000", "m_fRotationRate", "m_fRdeRate", 3000 },
        { "Modul Frequency (Hz)", "2", "m_fFrequency", "m_fFrequency", 2 } } },
    { "imp",
      14,
      { { "High Frequency (Hz)", "100000", "m_fHighFreq", "m_fHighFreq", 100000 },
        { "Amplitude (V)", "0.005", "m_fAmplitude", "m_fAmplitude", 0.005f } } },
    { "cp",
      15,
      { { "Low E Limit (V)", "-1", "m_fLowE", "m_fLowE", -1 },
        { "Data Storage Intvl (sec)", "0.1", "m_fSampleInterval", "m_fSampleInterval", 0.1f } } },
    { "psa", 16, { { "Sample Interval (sec)", "0.01", "m_fSampleInterval", "m_fSampleInterval", 0.01f } } },
    { "impt",
      17,
      { { "Frequency (Hz)", "1000", "m_fFrequency", "m_fFrequency", 1000 },
        { "Run Time (sec)", "1500", "m_fRunTime", "m_fRunTime", 1500 } } },
    { "dpa", 18, { { "Number of Cycles", "400", "m_fSegments", "m_fSegments", 400 } } },
    { "tpa",
      19,
      { { "Number of Cycles", "400", "m_fSegments", "m_fSegments", 400 },
        { "Potential 3::Incr E (V)", "0", "m_fIncrE", "m_fIncrE", 0 } } },
    { "ddpa", 20, { { "Quiet Time (sec)", "0", "m_fQuietTime", "m_fQuietTime", 0 } } },
    { "cpcr", 21, { { "Current Scan Rate (A/s)", "1e-010", "m_fScanRate", "m_fScanRate", 1e-10f } } },
    { "dnpv",
      22,
      { { "1st Pulse Width (sec)", "0.2", "m_fPulseWidth", "m_fPulseWidth", 0.2f },
        { "2nd Pulse Width (sec)", "0.05", "m_fPulseWidth2", "m_fPulseWidth2", 0.05f },
        { "Pulse Period (sec)", "0.5", "m_fPeriod", "m_fPulsePeriod", 0.5f } } },
    { "secm", 23, { { nullptr, nullptr, "m_fXDist", "m_fXDist", 80 } } },
    { "pac", 24, { { nullptr, nullptr, "m_fEndRatio", "m_fEndCurrentRatio", 75 } } },
    { "psc", 25, { { nullptr, nullptr, "m_fIncrDist", "m_fIncrDist", 0.5f } } },
    { "ocpt", 26, { { "High E Limit (V)", "1", "m_fHighE", "m_fHighE", 1 } } },
    { "ssf", 27, { { "Step S.I. (s)", "0.002", "m_fRunTime", "m_fRunTime", 0.002f } } },
    { "impe", 28, { { "Incr E (V)", "0.05", "m_fIncrE", "m_fIncrE", 0.05f } } },
    { "step",
      29,
      { { "Smpl Intv (s)", "0.002", "m_fSampleInterval", "m_fSampleInterval", 0.002f },
        { "Step 1::Step Time (s)", "0.2", "m_afStepTime[0]", "m_fStepTime[0]", 0.2f } } },
    { "qcm", 30, { { nullptr, nullptr, "m_fSampleInterval", "m_fSampleInterval", 0.1f } } },
    { "sstep", 31, { { nullptr, nullptr, "m_fSegments", "m_fSegments", 100 } } },
    { "istep", 32, { { "Step 1::Step Time (s)", "10", "m_afStepTime[0]", "m_fStepTime[0]", 10 } } },
    { "ipad", 33, { { "Step 1: Start::Hold Time (s)", "0.2", "m_afStepTime[0]", "m_fStepTime[0]", 0.2f } } },
    // Surface patterned conditioning has no keyword: --tech takes its identifier.
    { "34",
      34,
      { { "Probe Travel::X Distance (um)", "100", "m_fXDist", "m_fXDist", 100 },
        { "Probe Electrode::Hold Time 2 (s)", "0.1", "m_afStepTime[1]", "m_fStepTime[1]", 0.1f } } },
    // Square wave generation changes none of the common values.
    { "swg", 35, { { nullptr, nullptr, "m_fSens", "m_fSensitivity", 1e-6f } } },
    { "sonic", 36, { { nullptr, nullptr, "m_fAmplitude", "m_fAmplitude", 30 } } },
    { "ecn", 37, { { "Sample Interval (sec)", "0.1", "m_fSampleInterval", "m_fSampleInterval", 0.1f } } },
    { "smpl",
      38,
      { { "Sample Interval (sec)", "1e-006", "m_fSampleInterval", "m_fSampleInterval", 1e-6f },
        { "Number of Points", "4096", "m_iSmplPoints", "m_iSegmentPoints", 4096 } } },
    { "sisecm", 39, { { "Substrate Electrode::Pulse Width (s)", "1", "m_fPulseWidth", "m_fPulseWidth", 1 } } },
    { "40",
      40,
      { { "Amplitude (V)", "3", "m_fAmplitude", "m_fAmplitude", 3 },
        { "Sample Interval (sec)", "0.1", "m_fPeriod", "m_fPulsePeriod", 0.1f } } },
    { "ftacv",
      41,
      { { "Amplitude (V)", "0.06", "m_fAmplitude", "m_fAmplitude", 0.06f },
        { "Total Data Points", "32768", "m_fTolerance", "m_fTotalPoints", 32768 } } },
    { "zccc",
      42,
      { { "Constant Current Mode::Constant Current (A)", "1e-009", "m_fCurrent", "m_fCathodicCurrent", 1e-9f },
        { "Probe Electrode::Sensitivity (A/V)", "1.e-009", "m_fSens", "m_fSensitivity", 1e-9f } } },
    { "ichrg", 43, { { nullptr, nullptr, "m_fSampleInterval", "m_fSampleInterval", 0.2f } } },
    { "actb", 44, { { "Run Time (sec)", "51.2", "m_fRunTime", "m_fRunTime", 51.2f } } },
    { "gitt",
      45,
      { { "High E Limit (V)", "4.2", "m_fHighE", "m_fHighE", 4.2f },
        { "Cathodic Current (A)", "0.001", "m_fCurrent", "m_fCathodicCurrent", 0.001f } } },
    { "pitt", 46, { { "Potential Increment (V)", "0.02", "m_fIncrE", "m_fIncrE", 0.02f } } },
};

// A member of a JSON object, an array's element by "name[k]"; null when there is none.
nlohmann::json Member(const nlohmann::json& object, const std::string& name)
{
    const std::size_t bracket = name.find('[');
    if (bracket == std::string::npos)
        return object.value(name, nlohmann::json());
    const nlohmann::json list = object.value(name.substr(0, bracket), nlohmann::json());
    const std::size_t k = std::stoul(name.substr(bracket + 1));
    return list.is_array() && k < list.size() ? list[k] : nlohmann::json();
}

// The text of the control whose label is label ("#154 (Amplitude (V))"); null when none has it.
nlohmann::json ControlText(const nlohmann::json& controls, const std::string& label)
{
    for (const auto& [name, text] : controls.items()) {
        if (name.ends_with(" (" + label + ")"))
            return text;
    }
    return nullptr;
}

void ExpectValue(const nlohmann::json& value, float expected, const std::string& where)
{
    ASSERT_TRUE(value.is_number()) << where << ": " << value.dump();
    EXPECT_FLOAT_EQ(value.get<float>(), expected) << where;
}

// The case's values in what ecctl params and ecctl dialog show and in the run's document.
void ExpectDefaults(const DefaultsCase& c)
{
    SCOPED_TRACE(c.tech);
    const std::string tech = std::string(" --tech ") + c.tech;
    const nlohmann::json params = ectest::Parse(ectest::RunEcctl("params" + tech));
    const nlohmann::json dialog = ectest::Parse(ectest::RunEcctl("dialog" + tech + " --script cancel"));
    const nlohmann::json doc = ectest::Parse(ectest::RunEcctl("doc new --dump setup --tech " + std::to_string(c.id)));
    ASSERT_TRUE(params.contains("record")) << params.dump();
    ASSERT_TRUE(doc.contains("m_setup")) << doc.dump();
    const bool opened = dialog.contains("dialog");
    for (const DefaultValue& v : c.values) {
        SCOPED_TRACE(v.record);
        ExpectValue(Member(doc["m_setup"], v.block), v.value, "the run's document");
        ExpectValue(Member(params["record"], v.record), v.value, "ecctl params");
        if (v.label) {
            ASSERT_TRUE(opened) << dialog.dump();
            EXPECT_EQ(ControlText(dialog["controls"], v.label), std::string(v.shown)) << "ecctl dialog";
        } else {
            ASSERT_FALSE(opened) << dialog.dump();
            ExpectValue(Member(dialog.value("record", nlohmann::json()), v.record), v.value, "ecctl dialog");
        }
    }
}

TEST(EcctlTechniqueDefaultsSlow, EveryRoadShowsTheDocumentsDefaults)
{
    ectest::TempHome home;
    for (const DefaultsCase& c : kDefaultsCases)
        ExpectDefaults(c);
}

// OK on a technique's dialog with nothing typed, the road of ecctl run and Setup > Parameters,
// takes what ecctl params and a macro's run take from the same defaults: no default refused by
// its field, none rounded to the six digits the dialog shows, and the rules count the segments
// the run makes. (The scanning-probe dialogs open with a model of their families.)
TEST(EcctlTechniqueDefaultsSlow, OkOnTheDialogTakesWhatParamsGives)
{
    struct Case
    {
        const char* tech;
        const char* model; ///< nullptr: the new home's
    };
    const Case cases[] = {
        { "gitt", nullptr }, { "pitt", nullptr }, { "smpl", nullptr },
        { "zccc", nullptr }, { "secm", "2200" },  { "secm", "2220" },
    };
    ectest::TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tech) + " " + (c.model ? c.model : ""));
        const std::string tech = std::string(" --tech ") + c.tech;
        const nlohmann::json dialog = ectest::Parse(
            ectest::RunEcctl("dialog" + tech + (c.model ? std::string(" --model ") + c.model : "") + " --script ok"));
        const nlohmann::json params = ectest::Parse(
            ectest::RunEcctl("params" + tech + (c.model ? std::string(" --set m_iModel=") + c.model : "")));
        ASSERT_TRUE(dialog.contains("dialog")) << dialog.dump();
        ASSERT_TRUE(dialog.contains("record")) << dialog["boxes"].dump();
        ASSERT_TRUE(params.contains("record")) << params.dump();
        EXPECT_EQ(dialog["boxes"], params["warnings"]);
        for (const auto& [name, value] : params["record"].items())
            EXPECT_EQ(dialog["record"].value(name, nlohmann::json()), value) << name;
    }
}

// The defaults that follow the line frequency follow the settings file's, on every road.
TEST(EcctlTechniqueDefaults, FollowTheSettingsFilesLineFrequency)
{
    ectest::TempHome home;
    const int line = g_iLineFrequency;
    g_iLineFrequency = 50;
    {
        CEcDoc settings; // writes the settings file of the new home
    }
    g_iLineFrequency = line;
    const DefaultsCase at50[] = {
        { "dpv",
          6,
          { { "Pulse Width (sec)", "0.06", "m_fPulseWidth", "m_fPulseWidth", 0.06f },
            { "Sampling Width (sec)", "0.02", "m_fSampleWidth", "m_fSampleWidth", 0.02f } } },
        { "dnpv", 22, { { "2nd Pulse Width (sec)", "0.06", "m_fPulseWidth2", "m_fPulseWidth2", 0.06f } } },
    };
    for (const DefaultsCase& c : at50)
        ExpectDefaults(c);
}

} // namespace
