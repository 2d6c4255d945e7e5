// Every series-variant record, over every technique it opens a dialog for and in each dialog
// variant it chooses: the dialog opened on a record with known values takes every key the record
// sets or reads there, each control shows what the record set (an edit the number in the
// dialog's format, a check box its state, a radio group or list the entry of that index, and a
// sensitivity list the entry of the record's own value), and OK without a change leaves the
// record as it was, bit for bit. The exceptions the records' own rules make are named below with
// their reasons.
#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The settings that choose a record's other dialog variants, each tried where the record has the
/// field: a second electrode, the scanning-probe models 2210 and 2220, the stripping models.
constexpr const char* kVariants[] = {
    "m_bSecondElectrode=1", "m_iSecondElectrode=1", "m_iModel=2210", "m_iModel=2033"
};

/// Known values, set where the record has the field. Potentials that differ from each other, so
/// that a control showing another field shows as such; then one of two sets of the channels'
/// sensitivities, which the record snaps to their indexes: values that every scale holds (1e-4
/// to 1e-8 A/V), and values above every scale, which give each scale's first entry.
constexpr const char* kPotentials[] = { "m_fInitE=0.1",      "m_fFinalE=-0.2",    "m_fHighE=0.5",
                                        "m_fLowE=-0.4",      "m_fStepE[0]=0.15",  "m_fStepE[1]=0.25",
                                        "m_fStepE[2]=-0.05", "m_fStepE[3]=-0.15", "m_fStepE[4]=0.35",
                                        "m_fStepE[5]=-0.25" };
constexpr const char* kDecades[] = { "m_fSensitivity=1e-7",    "m_fSensitivity2=1e-8",   "m_fSensitivity[1]=1e-7",
                                     "m_fSensitivity[2]=1e-8", "m_fSensitivity[3]=1e-6", "m_fSensitivity[4]=1e-5",
                                     "m_fSensitivity[5]=1e-4", "m_fSensitivity[6]=1e-8", "m_fSensitivity[7]=1e-6",
                                     "m_fSensitivity[8]=1e-5" };
constexpr const char* kTops[] = { "m_fSensitivity=100",    "m_fSensitivity2=100",   "m_fSensitivity[1]=100",
                                  "m_fSensitivity[2]=100", "m_fSensitivity[3]=100", "m_fSensitivity[4]=100",
                                  "m_fSensitivity[5]=100", "m_fSensitivity[6]=100", "m_fSensitivity[7]=100",
                                  "m_fSensitivity[8]=100" };

/// Known values that every dialog of a technique takes where a record's default lies outside a
/// dialog's range, for one record or for every one ("*").
struct Known
{
    const char* record;
    int technique;
    const char* settings;
};
const Known kKnownByTechnique[] = {
    { "*", 1, "m_fScanRate=0.005" },
    { "*", 3, "m_fScanRate=0.005" },
    { "*", 8, "m_fFrequency=25" },
    { "*", 9, "m_fPulsePeriod=2" },
    { "*", 10, "m_fPulsePeriod=2" },
    { "*",
      11,
      "m_fSampleInterval=0.005,m_fTimeSampleInterval=0.005,m_i1stFilterPoints=5,m_i2ndFilterPoints=5,"
      "m_f1stFilterCutoffFreq=10,m_f2ndFilterCutoffFreq=10" },
    { "*", 12, "m_fSampleInterval=0.1" },
    { "*", 13, "m_fFrequency=2" },
    { "*", 15, "m_fSampleInterval=0.005" },
    { "*", 16, "m_fSampleInterval=0.005" },
    { "*", 17, "m_fSampleInterval=10" },
    { "*",
      18,
      "m_fSweepSegments=20,m_fCycles=20,m_fNoOfCycles=20,m_fStepTime[0]=0.5,m_fStepTime[1]=0.6,"
      "m_fStepTime[2]=0.7" },
    { "*",
      19,
      "m_fSweepSegments=20,m_fCycles=20,m_fNoOfCycles=20,m_fStepTime[0]=0.5,m_fStepTime[1]=0.6,"
      "m_fStepTime[2]=0.7" },
    { "*",
      20,
      "m_fSweepSegments=20,m_fCycles=20,m_fNoOfCycles=20,m_fStepTime[0]=0.5,m_fStepTime[1]=0.6,"
      "m_fStepTime[2]=0.7,m_fStepTime[3]=0.8,m_fStepTime[4]=0.9,m_fStepTime[5]=0.4" },
    { "*",
      23,
      "m_fIncrTime=0.1,m_fFrequency=1000,m_fCathodicCurrent=1e-9,m_fDelayTime=1,m_fEndCurrentRatio=50,"
      "m_fIncrDist=1,m_fXDistance=10,m_fYDistance=10" },
    { "*", 24, "m_fEndCurrentRatio=50,m_fDelayTime=1,m_fIncrTime=0.1" },
    { "*", 25, "m_fDelayTime=1,m_fIncrDist=1,m_fIncrTime=0.1,m_fXDistance=10,m_fCathodicCurrent=1e-9" },
    { "*", 26, "m_fSampleInterval=0.005" },
    { "*",
      27,
      "m_fSweepScanRate[0]=0.1,m_fSweepScanRate[1]=0.1,m_fSweepScanRate[2]=0.1,m_fSweepScanRate[3]=0.1,"
      "m_fSweepScanRate[4]=0.1,m_fSweepScanRate[5]=0.1,m_fRunTime=0.01" },
    { "*", 29, "m_fRunTime=0.01,m_fSampleInterval=0.01,m_fTimeSampleInterval=0.01" },
    { "CParam30",
      29,
      "m_fStepTime[0]=10,m_fStepTime[1]=11,m_fStepTime[2]=12,m_fStepTime[3]=13,m_fStepTime[4]=14,"
      "m_fStepTime[5]=15" },
    { "*", 31, "m_fCycles=10,m_fNoOfCycles=10" },
    { "CParam30",
      32,
      "m_fStepTime[0]=10,m_fStepTime[1]=11,m_fStepTime[2]=12,m_fStepTime[3]=13,m_fStepTime[4]=14,"
      "m_fStepTime[5]=15" },
    { "*",
      33,
      "m_fCycles=10,m_fNoOfCycles=10,m_fStepTime[0]=0.5,m_fStepTime[1]=0.6,m_fStepTime[2]=0.7,"
      "m_fStepTime[3]=0.8,m_fStepTime[4]=0.9,m_fStepTime[5]=0.4" },
    { "*", 34, "m_fIncrDist=1,m_fXDistance=10,m_fYDistance=10" },
    { "*", 36, "m_fSampleInterval=0.01,m_fStepTime[0]=1,m_fStepTime[1]=2,m_fStepTime[2]=3" },
    // The noise measurement keeps its Potential Gain choice (0 .. 3) in its second index.
    { "*", 37, "m_fSampleInterval=0.1,m_fSensitivity2=1e-4,m_iPotentialGain=2" },
    { "*",
      39,
      "m_fRunTime=2,m_fSweepScanRate[0]=0.1,m_fSweepScanRate[1]=0.2,m_fStepTime[0]=0.01,"
      "m_fStepTime[1]=0.02" },
    { "*", 40, "m_fAmplitude=2" },
    { "*", 41, "m_fFrequency=10" },
    { "*", 42, "m_fCathodicCurrent=1e-9,m_fSampleInterval=0.1,m_fTimeSampleInterval=0.1" },
    { "*", 45, "m_fCathodicCurrent=0.001,m_fAnodicCurrent=0.002" },
};

/// A change of a field (every element of an array) that an edit makes by the record's own rules,
/// for one record or every one ("*") and one technique or every one (-1).
struct Allowed
{
    const char* record;
    int technique;
    const char* field;
    const char* reason;
};
const Allowed kAllowedChanges[] = {
    { "*", 30, "m_iQcmOn", "OK of the QCM dialog switches QCM On" },
    { "CParam22C", 25, "m_fFrequency", "the 2210 and 2220 scan curves raise a frequency below 1000 Hz first" },
    { "CParam22D", 25, "m_fFrequency", "the 2210 and 2220 scan curves raise a frequency below 1000 Hz first" },
    { "CParam30", -1, "m_iApplyToChannel", "OK stores the setup into the channels ticked, its own among them" },
    { "CParam30", -1, "m_iChannelSetup", "the same" },
    { "CParam30", -1, "m_fChannelSetup", "the same" },
    { "CParam30", -1, "m_strTechniqueAbbrev", "the same" },
    { "CParam30", -1, "m_strTechniqueName", "the same" },
};

/// A control that shows the record's value otherwise than by its rule above, named by record,
/// technique and control id.
struct ShownOtherwise
{
    const char* record;
    int technique;
    int control;
    const char* reason;
};
const ShownOtherwise kShownOtherwise[] = {
    { "CParam24",
      9,
      321,
      "the dialog's 1-2-5 list from 0.1 A/V has no 0.2 A/V: the record's first value shows as 0.1" },
    { "CParam24", 10, 321, "the same" },
    { "CParam24", 27, 321, "the dialog's list, left at its own, starts at 0.1 A/V: 0.2 shows as 0.1" },
    { "CParam24B", 38, 321, "the sampling scheme's decades from 1 A/V: 0.2 A/V shows as the decade above it" },
};

/// Radio groups whose member is an on/off flag rather than the button's position: the first
/// button for a non-zero value, the second for 0.
struct FlagRadio
{
    const char* dialogPrefix;
    int control;
};
constexpr FlagRadio kFlagRadios[] = {
    { "CImp19", 201 }, // "FT" or "Single Freq.": the impedance dialogs' m_bFtMode
};

bool Assign(std::span<const records::FieldDef> fields, void* record, const std::string& setting)
{
    const auto eq = setting.find('=');
    std::string error;
    return records::AssignField(fields, record, setting.substr(0, eq), setting.substr(eq + 1), error);
}

/// One element of a record, by its name, as bits (a text field as its text).
struct Element
{
    std::string name;
    records::FieldKind kind = records::FieldKind::Int;
    std::string text;
    std::uint32_t bits = 0;

    bool operator==(const Element& other) const { return bits == other.bits && text == other.text; }
    std::string Show() const
    {
        if (kind == records::FieldKind::Text)
            return "\"" + text + "\"";
        if (kind == records::FieldKind::Int)
            return std::to_string(static_cast<std::int32_t>(bits));
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return plat::Format("%.9g", static_cast<double>(f));
    }
};

std::vector<Element> Snapshot(std::span<const records::FieldDef> fields, void* record)
{
    std::vector<Element> out;
    for (const records::FieldDef& f : fields) {
        for (int i = 0; i < f.count; ++i) {
            Element e;
            e.name = f.count == 1 ? f.name : std::string(f.name) + "[" + std::to_string(f.first + i) + "]";
            e.kind = f.kind;
            if (f.kind == records::FieldKind::Text)
                e.text =
                    records::FieldRef{ f.kind, f.offset + sizeof(std::string) * static_cast<std::size_t>(i) }.S(record);
            else
                std::memcpy(&e.bits, static_cast<char*>(record) + f.offset + 4 * static_cast<std::size_t>(i), 4);
            out.push_back(std::move(e));
        }
    }
    return out;
}

/// A sensitivity entry's value: "1.e-007", "2.e-001", "1.e-7 C/V", "2.5e-0"; false for other text.
bool EntryValue(std::string text, double& value)
{
    if (const auto unit = text.find(" C/V"); unit != std::string::npos && unit + 4 == text.size())
        text.erase(unit);
    return text.find('e') != std::string::npos && plat::ParseWhole(text, value);
}

/// The record's sensitivity value of a channel (1 .. 8); false when it keeps none.
bool ChannelValue(std::span<const records::FieldDef> fields, void* record, int channel, double& value)
{
    std::string error;
    records::FieldRef ref{};
    for (const std::string& name :
         { "m_fSensitivity[" + std::to_string(channel) + "]",
           channel == 1 ? std::string("m_fSensitivity") : "m_fSensitivity" + std::to_string(channel) }) {
        if (records::FindField(fields, name, ref, error) && ref.kind == records::FieldKind::Float) {
            value = ref.Get(record);
            return true;
        }
    }
    return false;
}

/// What the open dialog shows against what the record set in it, key by key; the faults as text.
/// Sensitivity lists are channel 1's (321) and electrodes 2 to 8's (510 .. 516).
std::vector<std::string> CompareControls(plat::Dialog& d,
                                         const std::string& className,
                                         const std::map<int, double>& written,
                                         std::span<const records::FieldDef> fields,
                                         void* record,
                                         const std::set<int>& shownOtherwise)
{
    std::vector<std::string> faults;
    std::map<int, plat::Dialog::ExchangedMember> members;
    for (const auto& m : d.ExchangedMembers())
        members.emplace(m.id, m);
    for (const auto& [key, value] : written) {
        const plat::Control* c = d.Find(key);
        if (!c || shownOtherwise.count(key))
            continue; // a member without a control
        const std::string where = "#" + std::to_string(key) + " (" + plat::DialogDriver::NormalizeLabel(c->label) + ")";
        const std::string held = plat::Format("%g", value);
        switch (c->kind) {
        case plat::ControlKind::Edit: {
            const auto m = members.find(key);
            const std::string expected = m != members.end() && m->second.f ? plat::EditTextOf(static_cast<float>(value))
                : m != members.end() && m->second.d                        ? plat::EditTextOf(value)
                                                                           : std::to_string(static_cast<long>(value));
            if (d.GetText(key) != expected)
                faults.push_back(where + " shows \"" + d.GetText(key) + "\", the record set " + expected);
            break;
        }
        case plat::ControlKind::Check:
            if (d.GetCheck(key) != (value != 0 ? 1 : 0))
                faults.push_back(where + " is " + std::to_string(d.GetCheck(key)) + ", the record set " + held);
            break;
        case plat::ControlKind::Radio: {
            const std::vector<int> group = d.RadioGroup(key);
            int checked = -1;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (d.GetCheck(group[i]) == 1)
                    checked = static_cast<int>(i);
            }
            int expected = static_cast<int>(value);
            for (const FlagRadio& f : kFlagRadios) {
                if (className.rfind(f.dialogPrefix, 0) == 0 && f.control == key)
                    expected = value != 0 ? 0 : 1;
            }
            if (checked != expected)
                faults.push_back(where + " has button " + std::to_string(checked) + " checked, the record set " + held);
            break;
        }
        case plat::ControlKind::Combo:
        case plat::ControlKind::List: {
            const int sel = d.GetCurSel(key);
            const std::string entries = std::to_string(d.GetCount(key));
            if (sel != static_cast<int>(value)) {
                faults.push_back(where + " selects entry " + std::to_string(sel) + " of " + entries
                                 + ", the record set " + held);
                break;
            }
            const int channel = key == 321 ? 1 : key >= 510 && key <= 516 ? key - 508 : 0;
            double shown = 0, kept = 0;
            if (channel > 0 && sel >= 0 && EntryValue(d.GetEntry(key, sel), shown)
                && ChannelValue(fields, record, channel, kept) && std::fabs(shown - kept) > 1e-6 * std::fabs(kept)) {
                faults.push_back(where + " shows \"" + d.GetEntry(key, sel) + "\" (entry " + std::to_string(sel)
                                 + " of " + entries + "), the record holds " + plat::Format("%g", kept));
            }
            break;
        }
        default:
            break;
        }
    }
    return faults;
}

/// What the edit cycle tells: the dialog's class and what the record set there, and every key
/// that no member took.
struct Watch : records::EditWatch
{
    void Opening(const records::DialogPort& port) override
    {
        className = port.ClassName();
        written = port.Written();
    }
    void Unbound(const std::string& dialog, int key) override
    {
        unbound.insert(dialog + " key " + std::to_string(key));
    }
    std::string className;
    std::map<int, double> written;
    std::set<std::string> unbound;
};

bool ForRecord(const char* pattern, const char* record)
{
    return std::string(pattern) == "*" || std::string(pattern) == record;
}

class RecordDialogs : public ectest::RecordCases
{
protected:
    void SetUp() override
    {
        RecordCases::SetUp();
        before = records::SetEditWatch(&watch);
    }
    void TearDown() override
    {
        records::SetEditWatch(before);
        RecordCases::TearDown();
    }

    /// Opens the record's dialog of the technique in one variant on known values and OK; adds
    /// the faults found. False when the technique opens no dialog.
    bool Check(const records::RecordClass& rc, int technique, const char* variant, bool top)
    {
        const auto fields = rc.fields();
        auto record = rc.make();
        void* data = record->Data();
        record->Technique() = technique;
        if (variant && !Assign(fields, data, variant))
            return false;
        for (const char* known : kPotentials)
            Assign(fields, data, known);
        for (const char* known : top ? std::span(kTops) : std::span(kDecades))
            Assign(fields, data, known);
        for (const Known& k : kKnownByTechnique) {
            if (k.technique != technique || !ForRecord(k.record, rc.name))
                continue;
            std::stringstream list(k.settings);
            std::string setting;
            while (std::getline(list, setting, ','))
                Assign(fields, data, setting);
        }
        record->SnapSensitivities();
        // The record as its normaliser leaves it: what OK is to come back to.
        std::vector<Element> settled;
        for (int pass = 0; pass < 4; ++pass) {
            record->ValidateAndAdjust();
            std::vector<Element> now = Snapshot(fields, data);
            const bool same = now == settled;
            settled = std::move(now);
            if (same)
                break;
        }

        std::set<int> shownOtherwise;
        for (const ShownOtherwise& s : kShownOtherwise) {
            if (s.technique == technique && ForRecord(s.record, rc.name))
                shownOtherwise.insert(s.control);
        }
        std::vector<std::string> shown;
        std::string refused;
        bool opened = false;
        watch = {};
        ui.OnDialog([&](plat::Dialog& d) {
            opened = true;
            plat::DialogDriver driver(d);
            driver.Open();
            shown = CompareControls(d, watch.className, watch.written, fields, data, shownOtherwise);
            const std::size_t first = ui.Boxes().size();
            if (!driver.Run("ok"))
                refused = driver.Error();
            if (!driver.Ended()) {
                for (std::size_t i = first; i < ui.Boxes().size(); ++i)
                    refused += "\"" + ui.Boxes()[i].text + "\" ";
                refused += "at " + driver.Describe(d.IndexOf(d.FocusId()));
            }
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
        const std::size_t boxes = ui.Boxes().size();
        const int result = record->EditParameters();
        if (!opened)
            return false;
        // A dialog class is checked once per technique and set of values.
        if (!checked
                 .insert(std::string(rc.name) + " " + std::to_string(top) + " " + std::to_string(technique) + " "
                         + watch.className)
                 .second)
            return true;

        const std::string head = std::string(rc.name) + " technique " + std::to_string(technique)
            + (variant ? std::string(" ") + variant : "") + (top ? ", sensitivities at the top" : "") + " ("
            + watch.className + "): ";
        for (const std::string& u : watch.unbound)
            faults.push_back(head + "no member for " + u);
        for (const std::string& s : shown)
            faults.push_back(head + s);
        if (!refused.empty() || result != 1) {
            faults.push_back(head + "OK refused: " + refused);
            return true;
        }
        for (std::size_t i = boxes; i < ui.Boxes().size(); ++i)
            faults.push_back(head + "box \"" + ui.Boxes()[i].text + "\"");
        const std::vector<Element> after = Snapshot(fields, data);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] == settled[i])
                continue;
            const std::string field = after[i].name.substr(0, after[i].name.find('['));
            bool allowed = false;
            for (const Allowed& a : kAllowedChanges) {
                allowed = allowed
                    || (ForRecord(a.record, rc.name) && (a.technique < 0 || a.technique == technique)
                        && field == a.field);
            }
            if (!allowed) {
                faults.push_back(head + "OK changed " + after[i].name + " from " + settled[i].Show() + " to "
                                 + after[i].Show());
            }
        }
        return true;
    }

    Watch watch;
    records::EditWatch* before = nullptr;
    std::set<std::string> checked;
    std::vector<std::string> faults;
};

TEST_F(RecordDialogs, ShowTheRecordAndOkKeepsIt)
{
    for (const records::RecordClass& rc : records::RecordClasses()) {
        for (const bool top : { false, true }) {
            for (int technique = 0; technique <= 46; ++technique) {
                Check(rc, technique, nullptr, top);
                for (const char* variant : kVariants)
                    Check(rc, technique, variant, top);
            }
        }
    }
    ui.OnDialog({});
    // 29 records open about 830 dialog classes by technique, each with both sets of values.
    EXPECT_GT(checked.size(), 1600u);
    std::string list;
    for (const std::string& f : faults)
        list += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << checked.size() << " dialogs:\n" << list;
}

} // namespace
