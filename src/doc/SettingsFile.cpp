// The settings file's layout table, reader and writer.
//
// Font records keep only as many bytes of the UTF-16 face name as it has characters, so a name
// read back is whole only as far as the bytes already in the reader's buffer agree. Files stay
// version 41 and keep those records for every reader of that version; after the five strings
// the writer appends the whole face names behind a marker word, which readers of version 41
// never reach, and this reader takes the names from there when it finds them.
#include "doc/SettingsFile.h"

#include "doc/CParamBlock.h"
#include "doc/CSimSettings.h"
#include "doc/Globals.h"
#include "doc/settingbounds.h"
#include "doc/simfieldbounds.h"
#include "platform/codepage.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace settingsfile {

namespace {

// Turns a table of named entries, each pointing at a live global or document value, into a
// settings file and back. Layout builds that table in file order, and the reader, the writer and
// the splitter all walk it, so its order and counts are the file format. Read stores straight into
// the live values, then repairs some of them and puts refused ones back from a copy taken
// beforehand. Writing goes through Pieces, which keeps the header, each entry and the whole face
// names apart, so that MergedBytes can choose piece by piece between memory and disk.
constexpr int kFaceNameUnits = 64;  ///< the reader's face-name buffer, in characters
// Has to stay below kFaceNameUnits, because ReadFont refuses a count of that size or more.
constexpr int kFaceNameStored = 31; ///< characters a font record carries at most
// ReadString refuses a count of this size or more before it allocates, so a damaged count cannot
// ask for a huge buffer. The longest string it takes is 131071 characters, 262142 bytes.
constexpr std::int32_t kMaxStringBytes = 262144;
constexpr std::int32_t kFaceNameMarker = 0x45434146; ///< "FACE": whole face names follow

// One run of like values in the file. An entry owns nothing: name and values point at storage that
// has to outlive it.
struct Entry
{
    const char* name; ///< nullptr: reserved, written as 0 and skipped when read
    ItemKind kind;
    // Counts values for Int, Color and Float and records for Font, but bytes for Utf16: 112 there
    // means 56 characters. A String entry has 1.
    int count;
    // May be nullptr for Int and Float entries, which then take up room in the file without a
    // variable behind them. Font, Utf16 and String entries are dereferenced without a test.
    void* values;
};

// Owns the text of the names that Layout makes up for the reaction and species slots, since an
// Entry holds only a bare pointer.
struct InterleavedNames
{
    std::string reaction[CSimSettings::kEquationSlots][3];
    std::string species[CSimSettings::kSpeciesSlots][2];
};

// Built at the first call and kept for the life of the process, so the c_str() pointers that
// Layout hands out stay valid after the layout vector is gone.
const InterleavedNames& TheInterleavedNames()
{
    static const InterleavedNames names = [] {
        InterleavedNames n;
        // Slot 2, for instance, gets "m_simSetup.m_k[2]", "m_simSetup.m_e0OrKb[2]" and
        // "m_simSetup.m_alpha[2]". The bounded rows find these slots by the part up to the
        // bracket, so the spelling here and in kBounded has to agree.
        for (int r = 0; r < CSimSettings::kEquationSlots; ++r) {
            const std::string at = "[" + std::to_string(r) + "]";
            n.reaction[r][0] = "m_simSetup.m_k" + at;
            n.reaction[r][1] = "m_simSetup.m_e0OrKb" + at;
            n.reaction[r][2] = "m_simSetup.m_alpha" + at;
        }
        for (int s = 0; s < CSimSettings::kSpeciesSlots; ++s) {
            const std::string at = "[" + std::to_string(s) + "]";
            n.species[s][0] = "m_simSetup.m_conc" + at;
            n.species[s][1] = "m_simSetup.m_diffusion" + at;
        }
        return n;
    }();
    return names;
}

// Builds the table anew at each call, because some entries point into the document's own blocks.
// The entries are valid only while the objects behind d live. Moving, adding or removing an entry,
// or changing a count, shifts every value behind it, and files already written under the same
// version number would then be misread.
std::vector<Entry> Layout(const DocValues& d)
{
    CSimSettings& sim = *d.simSetup;
    CParamBlock& setup = *d.setup;
    // clang-format off
    std::vector<Entry> layout = {
        { "g_iGraphShow",            ItemKind::Int,   10, g_iGraphShow },
        { "g_iTextMemo",             ItemKind::Int,   1,  &g_iTextMemo },
        { "g_iTextParameters",       ItemKind::Int,   1,  &g_iTextParameters },
        { "g_iTextResults",          ItemKind::Int,   1,  &g_iTextResults },
        { "g_iTextNumericData",      ItemKind::Int,   1,  &g_iTextNumericData },
        { "g_iTextNanoscope",        ItemKind::Int,   1,  &g_iTextNanoscope },
        { "g_iTextDigiSim",          ItemKind::Int,   1,  &g_iTextDigiSim },
        { "g_iTextExcel3D",          ItemKind::Int,   1,  &g_iTextExcel3D },
        { "g_iText3ColumnImp",       ItemKind::Int,   1,  &g_iText3ColumnImp },
        { "g_iTextCharge",           ItemKind::Int,   1,  &g_iTextCharge },
        { "g_iTextTime",             ItemKind::Int,   1,  &g_iTextTime },
        { "g_iTextMottSchottky",     ItemKind::Int,   1,  &g_iTextMottSchottky },
        { "g_iCathodicPositive",     ItemKind::Int,   1,  &g_iCathodicPositive },
        { "g_iPositiveLeft",         ItemKind::Int,   1,  &g_iPositiveLeft },
        { "g_iPositiveUp",           ItemKind::Int,   1,  &g_iPositiveUp },
        { "g_iOverrideWarning",      ItemKind::Int,   1,  &g_iOverrideWarning },
        { "g_iSaveRetrieve",         ItemKind::Int,   1,  &g_iSaveRetrieve },
        { "g_iSaveTextToo",          ItemKind::Int,   1,  &g_iSaveTextToo },
        { "g_iXGrid",                ItemKind::Int,   1,  &g_iXGrid },
        { "g_iYGrid",                ItemKind::Int,   1,  &g_iYGrid },
        { "g_iReportPeakArea",       ItemKind::Int,   1,  &g_iReportPeakArea },
        { "g_iReportPeakPotential",  ItemKind::Int,   1,  &g_iReportPeakPotential },
        { "g_iReportHalfPeak",       ItemKind::Int,   1,  &g_iReportHalfPeak },
        { "g_iReportPeakCurrent",    ItemKind::Int,   1,  &g_iReportPeakCurrent },
        { "g_iCursorLock",           ItemKind::Int,   1,  &g_iCursorLock },
        { "g_iSmoothAfterRun",       ItemKind::Int,   1,  &g_iSmoothAfterRun },
        { "g_iOrigin",               ItemKind::Int,   1,  &g_iOrigin },
        { "g_iTechDefaultWord",      ItemKind::Int,   1,  &g_iTechDefaultWord },
        { "g_iRotateDeposition",     ItemKind::Int,   1,  &g_iRotateDeposition },
        { "g_iRotateQuiet",          ItemKind::Int,   1,  &g_iRotateQuiet },
        { "g_iOption18",             ItemKind::Int,   1,  &g_iOption18 },
        { "g_iRotateBetweenRun",     ItemKind::Int,   1,  &g_iRotateBetweenRun },
        { "g_iEvsReference",         ItemKind::Int,   1,  &g_iEvsReference },
        { "g_iPurgeBetweenRun",      ItemKind::Int,   1,  &g_iPurgeBetweenRun },
        { "g_iStirBetweenRun",       ItemKind::Int,   1,  &g_iStirBetweenRun },
        { "g_iStirPurgeTogether",    ItemKind::Int,   1,  &g_iStirPurgeTogether },
        { "g_iStirActiveHigh",       ItemKind::Int,   1,  &g_iStirActiveHigh },
        { "m_simSetup.m_showProfile", ItemKind::Int, 1, &sim.m_showProfile },
        { "m_simSetup.m_startAtEquilibrium", ItemKind::Int, 1, &sim.m_startAtEquilibrium },
        { "m_simSetup.m_dimensionlessCurrent", ItemKind::Int, 1, &sim.m_dimensionlessCurrent },
        { "g_iSpareWord",            ItemKind::Int,   1,  &g_iSpareWord },
        { "g_iCheckConnection",      ItemKind::Int,   1,  &g_iCheckConnection },
        { "g_iTrigger",              ItemKind::Int,   1,  &g_iTrigger },
        { "g_iCellOnBetweenRuns",    ItemKind::Int,   1,  &g_iCellOnBetweenRuns },
        { "g_iReturnToInitE",        ItemKind::Int,   1,  &g_iReturnToInitE },
        { "g_iFourElectrode",        ItemKind::Int,   1,  &g_iFourElectrode },
        { nullptr,                   ItemKind::Int,   1,  nullptr },
        { "g_iMuxChannel",           ItemKind::Int,   64, g_iMuxChannel },
        { "g_iFanOnDuringRun",       ItemKind::Int,   1,  &g_iFanOnDuringRun },
        { "g_iFanOnBetweenRuns",     ItemKind::Int,   1,  &g_iFanOnBetweenRuns },
        { "g_iTextSegmentSeparator", ItemKind::Int,   1,  &g_iTextSegmentSeparator },
        { "g_iCheckComIdle",         ItemKind::Int,   1,  &g_iCheckComIdle },
        { "g_iTextCpBattery",        ItemKind::Int,   1,  &g_iTextCpBattery },
        { "g_iTextChargeReset",      ItemKind::Int,   1,  &g_iTextChargeReset },
        { "g_iTextCvSegments",       ItemKind::Int,   1,  &g_iTextCvSegments },
        { "g_iAutoSave",             ItemKind::Int,   1,  &g_iAutoSave },
        { nullptr,                   ItemKind::Int,   2,  nullptr },
        { "g_iAxisLabelExpr",        ItemKind::Int,   2,  g_iAxisLabelExpr },
        { "g_iComPort",              ItemKind::Int,   1,  &g_iComPort },
        { "g_iLineFrequency",        ItemKind::Int,   1,  &g_iLineFrequency },
        { "g_iDataLength",           ItemKind::Int,   1,  &g_iDataLength },
        { "g_iTextSeparator",        ItemKind::Int,   1,  &g_iTextSeparator },
        { "g_iTextSigFigures",       ItemKind::Int,   1,  &g_iTextSigFigures },
        { "g_iDataPointInterval",    ItemKind::Int,   1,  &g_iDataPointInterval },
        { "g_iCurveStyle",           ItemKind::Int,   10, g_iCurveStyle },
        { "g_iCurveSize",            ItemKind::Int,   10, g_iCurveSize },
        { "g_iGridStyle",            ItemKind::Int,   1,  &g_iGridStyle },
        { "g_iAxisThickness",        ItemKind::Int,   1,  &g_iAxisThickness },
        { "g_iFontSize",             ItemKind::Int,   7,  g_iFontSize },
        { "g_iYTitleRotation",       ItemKind::Int,   1,  &g_iYTitleRotation },
        { "m_simSetup.m_presetIndex", ItemKind::Int, 1, &sim.m_presetIndex },
        { "m_simSetup.m_system",     ItemKind::Int,   1,  &sim.m_system },
        { "m_simSetup.m_speciesCount", ItemKind::Int, 1, &sim.m_speciesCount },
        { "m_simSetup.m_equationCount", ItemKind::Int, 1, &sim.m_equationCount },
        { "g_iRecordChoice",         ItemKind::Int,   1,  &g_iRecordChoice },
        { "g_iColorBar",             ItemKind::Int,   1,  &g_iColorBar },
        { "g_iQuietCurrentDisplay",  ItemKind::Int,   1,  &g_iQuietCurrentDisplay },
        { "g_iBaud",                 ItemKind::Int,   1,  &g_iBaud },
        { "g_iStaticDischarge",      ItemKind::Int,   1,  &g_iStaticDischarge },
        { "g_iTriggerMode",          ItemKind::Int,   1,  &g_iTriggerMode },
        { "g_iOrientalWindows",      ItemKind::Int,   1,  &g_iOrientalWindows },
        { "g_iTextCompare",          ItemKind::Int,   1,  &g_iTextCompare },
        { "g_iTextSegFrom",          ItemKind::Int,   1,  &g_iTextSegFrom },
        { "g_iTextSegTo",            ItemKind::Int,   1,  &g_iTextSegTo },
        { nullptr,                   ItemKind::Int,   3,  nullptr },
        { "g_fXScale",               ItemKind::Float, 1,  &g_fXScale },
        { "g_fYScale",               ItemKind::Float, 1,  &g_fYScale },
        { "m_simSetup.m_temperature", ItemKind::Float, 1, &sim.m_temperature },
        { "m_setup.m_fElectrodeArea",  ItemKind::Float, 1, &setup.m_fElectrodeArea },
        { "m_simSetup.m_resistance", ItemKind::Float, 1,  &sim.m_resistance },
        { "m_simSetup.m_capacitance", ItemKind::Float, 1, &sim.m_capacitance },
        { "m_setup.m_fQcmF0",        ItemKind::Float, 1,  &setup.m_fQcmF0 },
        { "m_setup.m_fParam76",      ItemKind::Float, 1,  &setup.m_fParam76 },
        { "g_iImpRefCal",            ItemKind::Int,   4,  g_iImpRefCal },
        { nullptr,                   ItemKind::Float, 5,  nullptr },
    };
    // The reaction triples and the species pairs lie interleaved: one entry per value.
    const InterleavedNames& names = TheInterleavedNames();
    // The file holds k, e0OrKb and alpha of slot 0, then the same three of slot 1, and so on. An
    // entry of count kEquationSlots per array would read them in the wrong order. Slot 0 is stored
    // too, though the bounds check passes over it.
    for (int r = 0; r < CSimSettings::kEquationSlots; ++r) {
        layout.push_back({ names.reaction[r][0].c_str(), ItemKind::Float, 1, &sim.m_k[r] });
        layout.push_back({ names.reaction[r][1].c_str(), ItemKind::Float, 1, &sim.m_e0OrKb[r] });
        layout.push_back({ names.reaction[r][2].c_str(), ItemKind::Float, 1, &sim.m_alpha[r] });
    }
    for (int s = 0; s < CSimSettings::kSpeciesSlots; ++s) {
        layout.push_back({ names.species[s][0].c_str(), ItemKind::Float, 1, &sim.m_conc[s] });
        layout.push_back({ names.species[s][1].c_str(), ItemKind::Float, 1, &sim.m_diffusion[s] });
    }
    // Kept apart from the first table because these entries come after the interleaved floats. The
    // single Font entry is what MergedBytes looks for, and the strings have to stay last, since
    // the marker word follows directly behind them.
    const Entry tail[] = {
        { "g_crCurve",               ItemKind::Color, 10, g_crCurve },
        { "g_crBackground",          ItemKind::Color, 1,  &g_crBackground },
        { "g_crElement",             ItemKind::Color, 9,  g_crElement },
        { "g_crCustom",              ItemKind::Color, 16, g_crCustom },
        { "g_fontItem",              ItemKind::Font,  8,  g_fontItem },
        { "m_simSetup.m_speciesLetters", ItemKind::Utf16, 10, sim.m_speciesLetters },
        { "m_simSetup.m_equationText", ItemKind::Utf16, 112, &sim.m_equationText[0][0] },
        { "g_strDataFolder",         ItemKind::String, 1, &g_strDataFolder },
        { "g_strMacroText",          ItemKind::String, 1, &g_strMacroText },
        { "m_strMechanism",          ItemKind::String, 1, d.mechanism },
        { "g_strText10",             ItemKind::String, 1, &g_strText10 },
        { "g_strFirmwareFile",       ItemKind::String, 1, &g_strFirmwareFile },
    };
    layout.insert(layout.end(), std::begin(tail), std::end(tail));
    return layout;
    // clang-format on
}

// The numbers of the file that a dialog's field takes, with the field's name and bounds.
struct Bounded
{
    // Has to match a layout name in the way Names compares them. A misspelt item matches nothing
    // and its bounds are then silently not applied.
    const char* item;
    const char* field;
    // Held by reference, so the bounds object has to live as long as the static table.
    const plat::FieldBounds& bounds;
    /// For a field of buttons whose values are not a range: the values it takes, and the text
    /// that says so in place of the bounds' message.
    bool (*takes)(double) = nullptr;
    // Takes the place of bounds.Message() in the damage text when it is set.
    const char* message = nullptr;
};
// Runs in addition to the range test, as a range alone cannot leave out a value between the two:
// 55 is refused here. The exact comparison holds because the setting is an int before it becomes a
// double.
bool LineFrequency(double hz)
{
    return hz == 50 || hz == 60;
}
// Rows may name only Int and Float entries, since BoundedValues and HoldToBounds treat every entry
// that is not Float as int. The order of the rows does not decide which refusal is reported; the
// order of the layout does.
const Bounded kBounded[] = {
    { "g_iComPort", "the Com Port of System", settingbounds::kComPort },
    { "g_iLineFrequency",
      "the Line Frequency of System",
      settingbounds::kLineFrequency,
      LineFrequency,
      "Choose 50 Hz or 60 Hz." },
    { "g_fXScale", "the X Scale of Graph Options", settingbounds::kPlotScale },
    { "g_fYScale", "the Y Scale of Graph Options", settingbounds::kPlotScale },
    { "m_setup.m_fElectrodeArea", "the Electrode Area of Graph Options", settingbounds::kElectrodeArea },
    { "g_iCurveStyle", "a curve style of Color and Legend", settingbounds::kCurveStyle },
    { "g_iCurveSize", "a curve size of Color and Legend", settingbounds::kCurveSize },
    { "g_iGridStyle", "the grid style of Color and Legend", settingbounds::kGridStyle },
    { "g_iAxisThickness", "the axis thickness of Color and Legend", settingbounds::kAxisThickness },
    { "g_iColorBar", "the Color Bar of Color and Legend", settingbounds::kColorBar },
    { "g_iAxisLabelExpr", "an Axis Label Expression of Axis Options", settingbounds::kAxisLabelExpr },
    { "g_iTextSeparator", "the separator of Text File Format", settingbounds::kTextSeparator },
    { "g_iTextSigFigures", "the significant figures of Text File Format", settingbounds::kSigFigures },
    { "g_iDataPointInterval", "the data point interval of Text File Format", settingbounds::kPointInterval },
    { "g_iTextCompare", "the Compare with previous point of Text File Format", settingbounds::kCompare },
    { "g_iTextSegFrom", "the From segment of Text File Format", settingbounds::kSegment },
    { "g_iTextSegTo", "the To segment of Text File Format", settingbounds::kSegment },
    { "g_iDataLength", "the data length of System", settingbounds::kDataLength },
    { "g_iStirActiveHigh", "the stir line's Active High or Low of Cell", settingbounds::kTwoButtons },
    { "g_iStaticDischarge", "the WE Static Discharge Protection of Other", settingbounds::kTwoButtons },
    { "g_iCursorLock", "the Cursor Lock to Data Points of Graph Options", settingbounds::kTwoButtons },
    { "g_iYTitleRotation", "the Y title rotation of Font", settingbounds::kTwoButtons },
    { "g_iQuietCurrentDisplay", "the Current Display during Quiet Time of Run Status", settingbounds::kQuietDisplay },
    { "g_iTriggerMode", "the Trigger Before or After Quiet Time of Run Status", settingbounds::kTriggerMode },
    { "m_simSetup.m_temperature", "the Temperature (Deg C) of Simulation Variables", simbounds::kTemperature.bounds },
    { "m_simSetup.m_resistance", "the Resistance (ohm) of Simulation Variables", simbounds::kResistance.bounds },
    { "m_simSetup.m_capacitance", "the Capacitance (uF) of Simulation Variables", simbounds::kCapacitance.bounds },
    { "m_setup.m_fQcmF0", "the quartz-crystal base frequency (Hz)", settingbounds::kQcmF0 },
    { "m_setup.m_fParam76", "the Electrode Area (cm2) of Simulation Variables", simbounds::kArea.bounds },
    // One entry per equation or species: the name up to its "[" stands for every slot, and "#" in
    // the field's name for the slot's number.
    { "m_simSetup.m_k[",
      "the ko or kf of equation # of Potentials and Rate Constants",
      simbounds::kRateConstant.bounds },
    { "m_simSetup.m_e0OrKb[",
      "the Eo or kb of equation # of Potentials and Rate Constants",
      simbounds::kPotentialOrBackward.bounds },
    { "m_simSetup.m_alpha[", "the alpha of equation # of Potentials and Rate Constants", simbounds::kAlpha.bounds },
    { "m_simSetup.m_conc[",
      "the Conc/M of species # of Concentration and Diffusion Coefficients",
      simbounds::kConc.bounds },
    { "m_simSetup.m_diffusion[",
      "the D/(cm2/s) of species # of Concentration and Diffusion Coefficients",
      simbounds::kDiffusion.bounds },
};

// Whether a layout entry is the item a bounded row names: the whole name, or every slot of an
// array for a row that ends with "[" but the slot 0 that no equation or species uses.
bool Names(const Bounded& b, const char* name)
{
    // The text must not be empty, because back() is called on it next.
    const std::string item = b.item;
    // A reserved entry has no name and matches no row. A row without a closing bracket needs the
    // whole name to be equal.
    if (!name || item.back() != '[')
        return name && item == name;
    // The search with rfind from position 0 is a test for a prefix. The row "m_simSetup.m_conc["
    // thus matches "m_simSetup.m_conc[1]" and "m_simSetup.m_conc[12]", but not
    // "m_simSetup.m_conc[0]".
    return std::string(name).rfind(item, 0) == 0 && std::string(name) != item + "0]";
}

/// The values of the bounded entries as they stand, to keep those that the file cannot give.
struct HeldValues
{
    // Points into the static kBounded table, so it stays valid.
    const Bounded* bounded;
    // A copy of the entry, whose values pointer still leads to the live variable. HoldToBounds
    // checks and restores through it.
    Entry entry;
    // One element per value of the entry. A double holds each 32-bit int and each float exactly,
    // so the way back loses nothing.
    std::vector<double> before;
};

// Has to run before the first entry is read, because reading overwrites the live values in place.
// An array with one entry, such as g_iCurveSize, gives one HeldValues with ten numbers; an
// interleaved array gives one HeldValues per slot.
std::vector<HeldValues> BoundedValues(const std::vector<Entry>& layout)
{
    std::vector<HeldValues> held;
    for (const Entry& e : layout) {
        for (const Bounded& b : kBounded) {
            if (!Names(b, e.name))
                continue;
            HeldValues h{ &b, e, {} };
            for (int i = 0; i < e.count; ++i)
                h.before.push_back(e.kind == ItemKind::Float ? static_cast<const float*>(e.values)[i]
                                                             : static_cast<const int*>(e.values)[i]);
            held.push_back(std::move(h));
        }
    }
    return held;
}

// Each value read that its field refuses goes back to the value before the reading; the first
// one is said in damage. True when every value was taken.
bool HoldToBounds(const std::vector<HeldValues>& held, std::string& damage)
{
    bool taken = true;
    // Goes through the entries in layout order, so the refusal that is reported is the one that
    // stands first in the file.
    for (const HeldValues& h : held) {
        for (int i = 0; i < h.entry.count; ++i) {
            const bool real = h.entry.kind == ItemKind::Float;
            const double v =
                real ? static_cast<const float*>(h.entry.values)[i] : static_cast<const int*>(h.entry.values)[i];
            // A value has to pass the range and, where the row has one, the extra test as well.
            if (h.bounded->bounds.Takes(v) && (!h.bounded->takes || h.bounded->takes(v)))
                continue;
            // Still true only at the first refusal, so later ones are put back without changing
            // the message. The text is made before the value is restored, while the refused number
            // is still in place.
            if (taken) {
                const std::string stored = real ? plat::ShortestText(static_cast<const float*>(h.entry.values)[i])
                                                : plat::ShortestText(static_cast<const int*>(h.entry.values)[i]);
                std::string field = h.bounded->field;
                // Puts the slot number from the entry's name in place of "#". For
                // "m_simSetup.m_conc[3]" the bracket is at index 17 of 20 characters, so
                // substr(18, 1) gives "3" and the field reads "the Conc/M of species 3 of ...".
                if (const auto at = field.find('#'); at != std::string::npos) {
                    const std::string name = h.entry.name;
                    const auto open = name.find('[');
                    field.replace(at, 1, name.substr(open + 1, name.size() - open - 2));
                }
                damage = "holds " + stored + " for " + field + ", which it refuses ("
                    + (h.bounded->message ? std::string(h.bounded->message) : h.bounded->bounds.Message()) + ")";
            }
            taken = false;
            // Only the refused element goes back. The other elements of the same array keep what
            // the file gave them.
            if (real)
                static_cast<float*>(h.entry.values)[i] = static_cast<float>(h.before[static_cast<std::size_t>(i)]);
            else
                static_cast<int*>(h.entry.values)[i] = static_cast<int>(h.before[static_cast<std::size_t>(i)]);
        }
    }
    return taken;
}

// A string as the file stores it: its byte count, then UTF-16LE. Returns 0 on a damaged count
// or a short file; a count of 0 or below keeps the string.
int ReadString(plat::BinaryReader& in, std::string& text)
{
    std::int32_t bytes = 0;
    // A negative count passes this test and is dealt with by the next one.
    if (!in.ReadI32(bytes) || bytes >= kMaxStringBytes)
        return 0;
    // Nothing follows such a count in the file, so the reader already stands at the next item.
    if (bytes <= 0)
        return 1;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes));
    if (!in.ReadBytes(buffer.data(), buffer.size()))
        return 0;
    // The text ends at its first zero character.
    std::size_t used = 0;
    // Steps by whole characters and stops at a pair of zero bytes. The bytes 41 00 42 00 00 00 43
    // 00 stop at used = 4 and give "AB". An odd last byte is never looked at, because used + 1 has
    // to lie inside the buffer.
    while (used + 1 < buffer.size() && (buffer[used] | buffer[used + 1]) != 0)
        used += 2;
    text = plat::Utf16LeToUtf8(buffer.data(), used);
    return 1;
}

// No closing zero is written, as the count alone marks the end: "AB" becomes the count 4 and four
// bytes. An empty string is the count 0 with nothing behind it.
void WriteString(plat::BinaryWriter& out, const std::string& text)
{
    const std::string bytes = plat::Utf8ToUtf16Le(text);
    out.WriteI32(static_cast<std::int32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), bytes.size());
}

// Reads one font record over the font as it stands. The old font matters: its face name fills the
// part of the name that the record leaves out. A return of 0 can come after the numeric fields
// have already been replaced.
int ReadFont(plat::BinaryReader& in, LogFont& font)
{
    // The locals start from the present fields and the chain of reads stops at the first failure,
    // so fields behind a cut are not given made-up values. The result of the chain is dropped,
    // since the read of n below reports a short file.
    std::int32_t height = font.m_iHeight;
    std::int32_t width = font.m_iWidth;
    std::int32_t escapement = font.m_iEscapement;
    std::int32_t orientation = font.m_iOrientation;
    std::uint16_t weightLow = static_cast<std::uint16_t>(font.m_iWeight & 0xFFFF);
    std::int32_t n = 0;
    (void)(in.ReadI32(height) && in.ReadI32(width) && in.ReadI32(escapement) && in.ReadI32(orientation)
           && in.ReadU16(weightLow));
    font.m_iHeight = height;
    font.m_iWidth = width;
    font.m_iEscapement = escapement;
    font.m_iOrientation = orientation;
    // The file holds only the low 16 bits of the weight, so the high half stays as it was in
    // memory. Ordinary weights such as 400 and 700 fit in the low half.
    font.m_iWeight = static_cast<int>((static_cast<std::uint32_t>(font.m_iWeight) & 0xFFFF0000u) | weightLow);
    // The count has to be 0 to 63. It serves both as the number of bytes that follow and as the
    // greatest length of the name.
    if (!in.ReadI32(n) || n < 0 || n >= kFaceNameUnits)
        return 0;

    // n bytes go over the start of the face-name buffer as it stands; the name then ends at
    // character n.
    std::u16string buffer = plat::Utf8ToUtf16(font.m_strFaceName);
    // Pads a short name with zeros, or cuts a long one, to 64 characters. The loop below then
    // stays inside the buffer, as it reaches at most unit 31.
    buffer.resize(kFaceNameUnits, u'\0');
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    if (!in.ReadBytes(bytes.data(), bytes.size()))
        return 0;
    // An even byte replaces the low half of a character and an odd one the high half. With n = 5,
    // a record of "Arial" brings the bytes of "A" and "r" and the low byte of "i". Over "Tahoma"
    // in memory this gives "Ariom", over an empty name "Ari". The whole names behind the marker
    // then set it right, if the file has them.
    for (int i = 0; i < n; ++i) {
        char16_t& unit = buffer[static_cast<std::size_t>(i / 2)];
        unit = (i % 2 == 0) ? static_cast<char16_t>((unit & 0xFF00) | bytes[i])
                            : static_cast<char16_t>((unit & 0x00FF) | (bytes[i] << 8));
    }
    // Cuts leftovers of a longer old name at character n. The search for a zero after that ends
    // the name sooner when the buffer held fewer characters.
    buffer.resize(static_cast<std::size_t>(n));
    font.m_strFaceName = plat::Utf16ToUtf8(buffer.substr(0, buffer.find(u'\0')));
    return 1;
}

// Has to mirror ReadFont field by field: four 32-bit numbers, a 16-bit weight, the count, then
// that many bytes.
void WriteFont(plat::BinaryWriter& out, const LogFont& font)
{
    out.WriteI32(font.m_iHeight);
    out.WriteI32(font.m_iWidth);
    out.WriteI32(font.m_iEscapement);
    out.WriteI32(font.m_iOrientation);
    out.WriteU16(static_cast<std::uint16_t>(font.m_iWeight & 0xFFFF));
    std::u16string name = plat::Utf8ToUtf16(font.m_strFaceName);
    // Cuts in UTF-16 characters, not in UTF-8 bytes, because the count in the record is one of
    // characters. The whole name is still written behind the marker by Pieces.
    if (name.size() > static_cast<std::size_t>(kFaceNameStored))
        name.resize(kFaceNameStored);
    // n characters, n bytes: the first half of the name's UTF-16 form.
    const std::size_t n = name.size();
    out.WriteI32(static_cast<std::int32_t>(n));
    // Since i counts bytes, name[i / 2] gets no further than the middle of the name. For 31
    // characters the last byte written is the low one of character 15.
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = name[i / 2];
        out.WriteU8(static_cast<std::uint8_t>(i % 2 == 0 ? unit & 0xFF : unit >> 8));
    }
}

// Fills bytes / 2 characters, so units needs room for that many. The bytes go through a buffer
// first, and a failed read therefore leaves units unchanged.
int ReadUtf16Bytes(plat::BinaryReader& in, char16_t* units, int bytes)
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes));
    if (!in.ReadBytes(buffer.data(), buffer.size()))
        return 0;
    // Puts each character together from its low and high byte, so the result does not depend on
    // the byte order of the machine.
    for (int i = 0; i + 1 < bytes; i += 2)
        units[i / 2] = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
    return 1;
}

// Expects an even byte count, as the table's 10 and 112 are. An odd one would write a byte less
// than ReadUtf16Bytes takes and shift everything behind it.
void WriteUtf16Bytes(plat::BinaryWriter& out, const char16_t* units, int bytes)
{
    for (int i = 0; i + 1 < bytes; i += 2) {
        out.WriteU8(static_cast<std::uint8_t>(units[i / 2] & 0xFF));
        out.WriteU8(static_cast<std::uint8_t>(units[i / 2] >> 8));
    }
}

// Reads one entry; 0 ends the reading (short file or damaged length).
int ReadEntry(plat::BinaryReader& in, const Entry& e)
{
    switch (e.kind) {
    // Both kinds are 32-bit words in the file and differ only in the type they are stored as. A
    // word without a variable is still read, because the reader has to move past it.
    case ItemKind::Int:
    case ItemKind::Color:
        // Values are stored one by one, so an array cut off in the middle keeps the new values up
        // to the cut and the old ones after it.
        for (int i = 0; i < e.count; ++i) {
            std::int32_t v = 0;
            if (!in.ReadI32(v))
                return 0;
            if (e.values && e.kind == ItemKind::Int)
                static_cast<int*>(e.values)[i] = v;
            else if (e.values)
                static_cast<ColorRef*>(e.values)[i] = static_cast<ColorRef>(v);
        }
        return 1;
    case ItemKind::Float:
        for (int i = 0; i < e.count; ++i) {
            float v = 0;
            if (!in.ReadF32(v))
                return 0;
            if (e.values)
                static_cast<float*>(e.values)[i] = v;
        }
        return 1;
    case ItemKind::Font:
        for (int i = 0; i < e.count; ++i) {
            if (!ReadFont(in, static_cast<LogFont*>(e.values)[i]))
                return 0;
        }
        return 1;
    case ItemKind::Utf16:
        // Here count is handed on as a number of bytes, not of characters.
        return ReadUtf16Bytes(in, static_cast<char16_t*>(e.values), e.count);
    case ItemKind::String:
        return ReadString(in, *static_cast<std::string*>(e.values));
    }
    // Reached only for a kind that the switch does not name. A new ItemKind needs a case here, in
    // WriteEntry and, if it cannot do without storage, in SplitPieces.
    return 0;
}

// The counterpart of ReadEntry; for each kind both have to agree on the number of bytes.
void WriteEntry(plat::BinaryWriter& out, const Entry& e)
{
    // Utf16 and String entries are written whole in one pass. Without this the ten bytes of
    // m_speciesLetters would be written ten times, because their count is in bytes.
    for (int i = 0; i < (e.kind == ItemKind::Utf16 || e.kind == ItemKind::String ? 1 : e.count); ++i) {
        switch (e.kind) {
        case ItemKind::Int:
            // Reserved words go out as 0 even if the file read before held something else there,
            // because the reader does not keep them.
            out.WriteI32(e.values ? static_cast<const int*>(e.values)[i] : 0);
            break;
        case ItemKind::Color:
            out.WriteU32(static_cast<const ColorRef*>(e.values)[i]);
            break;
        case ItemKind::Float:
            out.WriteF32(e.values ? static_cast<const float*>(e.values)[i] : 0.0f);
            break;
        case ItemKind::Font:
            WriteFont(out, static_cast<const LogFont*>(e.values)[i]);
            break;
        case ItemKind::Utf16:
            WriteUtf16Bytes(out, static_cast<const char16_t*>(e.values), e.count);
            break;
        case ItemKind::String:
            WriteString(out, *static_cast<const std::string*>(e.values));
            break;
        }
    }
}

// The bytes of a whole settings file of this version cut as Pieces cuts them; false when they are
// none. The entries are read into scratch values: only where each one ends counts.
bool SplitPieces(const DocValues& doc, const std::vector<std::uint8_t>& bytes, std::vector<std::string>& pieces)
{
    // Works on a copy of the file in memory and leaves the live settings alone. When it returns
    // false, pieces may already hold the first few cuts, so a caller must not use them.
    plat::BinaryReader in(bytes.data(), bytes.size());
    std::int32_t identifier = 0;
    std::int32_t version = 0;
    // The layout table describes this one version only; the entries of another would be cut at the
    // wrong places.
    if (!in.ReadI32(identifier) || !in.ReadI32(version) || identifier != kIdentifier || version != kVersion)
        return false;
    std::size_t from = 0;
    // Appends the bytes from the last cut up to where the reader stands now. Joined in order, the
    // pieces give back the bytes read so far.
    const auto cut = [&] {
        pieces.emplace_back(reinterpret_cast<const char*>(bytes.data()) + from, in.Tell() - from);
        from = in.Tell();
    };
    // The first piece is the header, the identifier and the version, 8 bytes. This is why the
    // entry at index i of the layout is piece i + 1.
    cut();
    // Takes each entry by value, so that its values pointer can be turned to scratch storage
    // without touching the variable it came with.
    for (Entry e : Layout(doc)) {
        std::vector<LogFont> fonts;
        std::vector<char16_t> units;
        std::string text;
        switch (e.kind) {
        case ItemKind::Font:
            fonts.resize(static_cast<std::size_t>(e.count));
            e.values = fonts.data();
            break;
        case ItemKind::Utf16:
            // The count is in bytes, so half of it is enough characters, and one more leaves room
            // to spare: 112 bytes give 57 units where 56 are filled.
            units.resize(static_cast<std::size_t>(e.count / 2 + 1));
            e.values = units.data();
            break;
        case ItemKind::String:
            e.values = &text;
            break;
        default:
            // ReadEntry moves past Int, Color and Float values without storing them when there is
            // no target.
            e.values = nullptr;
            break;
        }
        if (!ReadEntry(in, e))
            return false;
        cut();
    }
    // A file without the whole face names ends with the entries.
    std::int32_t marker = 0;
    // No marker is not an error here. Anything that stands behind the entries without the marker
    // is left out of the pieces.
    if (in.ReadI32(marker) && marker == kFaceNameMarker) {
        // The number of names is not stored; it is the size of g_fontItem, eight, in the writer
        // and in both readers.
        for (std::size_t i = 0; i < std::size(g_fontItem); ++i) {
            std::string name;
            if (!ReadString(in, name))
                return false;
        }
        cut();
    } else {
        // An empty last piece keeps the number of pieces equal to that of Pieces, which callers
        // compare, and keeps the names at back().
        pieces.emplace_back();
    }
    return true;
}

} // namespace

// Returns 0 only when the header is not right, and nothing has been changed then. Otherwise the
// result is 1, or kValuesHeld when a whole file held refused values. A file cut short also gives
// 1, with the values before the cut in force, so only damage tells the caller of the cut.
int Read(plat::BinaryReader& in, const DocValues& doc, int applyReadRules, std::string* damage)
{
    std::string why;
    std::int32_t identifier = 0;
    std::int32_t version = 0;
    // The identifier is tested first, so that a version number is reported only for a file that is
    // a settings file.
    if (!in.ReadI32(identifier) || identifier != kIdentifier) {
        why = in.Size() == 0 ? "is empty" : "is not a settings file";
    } else if (!in.ReadI32(version) || version != kVersion) {
        // The version stands right behind the four bytes of the identifier, which is where "byte
        // 4" comes from. Short() tells a missing version from a different one.
        why = in.Short() ? "is cut short at byte 4"
                         : "is a settings file of version " + std::to_string(version) + ", not 41";
    }
    if (!why.empty()) {
        if (damage)
            *damage = why;
        return 0;
    }
    bool whole = true;
    const std::vector<Entry> layout = Layout(doc);
    // Taken before the loop below, which overwrites the live values. Without the read rules
    // nothing is checked afterwards, so nothing is kept.
    const std::vector<HeldValues> held = applyReadRules ? BoundedValues(layout) : std::vector<HeldValues>();
    // Stops at the first entry that fails. The start of the next one is unknown from there on, so
    // reading further would put bytes into the wrong settings.
    for (const Entry& e : layout) {
        if (!ReadEntry(in, e)) {
            whole = false;
            break;
        }
    }
    if (whole) {
        std::int32_t marker = 0;
        // A file that ends here or goes on with another word counts as whole; its face names stay
        // as the font records left them.
        if (in.ReadI32(marker) && marker == kFaceNameMarker) {
            for (LogFont& font : g_fontItem) {
                std::string name;
                if (!ReadString(in, name)) {
                    whole = false;
                    break;
                }
                // An empty name in the file leaves the one that the font record gave.
                if (!name.empty())
                    font.m_strFaceName = name;
            }
        }
    }
    if (!whole && damage) {
        // The position where the reader stopped, which can lie inside an entry and not at its
        // start.
        const std::string at = std::to_string(in.Tell());
        *damage = in.Short() ? "is cut short at byte " + at : "holds a damaged length at byte " + at;
    }
    // Runs for a cut file as well, because the entries before the cut are already in force.
    if (applyReadRules) {
        g_iFourElectrode = 0;
        // These repairs come before HoldToBounds, which therefore judges the repaired values. An
        // interval of 2000 becomes 1 here and is not put back to the earlier setting or reported
        // as 2000.
        if (g_iDataPointInterval > 1000)
            g_iDataPointInterval = 1;
        if (g_iBaud > 1)
            g_iBaud = 0;
        // Scales during Run is 1, 2 or 3; files of earlier versions could hold 0, which the
        // dialog's list shows as no choice at all.
        if (g_iRecordChoice < 1 || g_iRecordChoice > 3)
            g_iRecordChoice = 3;
        // A crystal frequency of 0 is the default one, as data files read it.
        if (doc.setup->m_fQcmF0 == 0.0f)
            doc.setup->m_fQcmF0 = 8000000.0f;
        // A value that the dialog of its field would refuse keeps the one in force before.
        std::string refused;
        // Checks every bounded entry, also those behind a cut, which still hold their earlier
        // values.
        if (!HoldToBounds(held, refused)) {
            // A cut or a damaged length already reported is not replaced by the refused value. The
            // caller has to pass an empty string to learn of the refusal.
            if (damage && damage->empty())
                *damage = refused;
            // A file that was not whole gives 1 even with refused values.
            return whole ? kValuesHeld : 1;
        }
    }
    return 1;
}

// The file is nothing but its pieces in order, so what is written here can be cut again by
// PiecesOfFile.
void Write(plat::BinaryWriter& out, const DocValues& doc)
{
    for (const std::string& piece : Pieces(doc))
        out.WriteBytes(piece.data(), piece.size());
}

// Gives the header as piece 0, then one piece for each layout entry, reserved ones included, and
// the whole face names as the last. MergedBytes relies on these positions.
std::vector<std::string> Pieces(const DocValues& doc)
{
    std::vector<std::string> pieces;
    // Each call gets a writer of its own, so a piece holds just the bytes of its own item and can
    // be compared by itself.
    const auto add = [&pieces](const auto& write) {
        plat::BinaryWriter out;
        write(out);
        pieces.emplace_back(reinterpret_cast<const char*>(out.Data()), out.Size());
    };
    add([](plat::BinaryWriter& out) {
        out.WriteI32(kIdentifier);
        out.WriteI32(kVersion);
    });
    for (const Entry& e : Layout(doc))
        add([&e](plat::BinaryWriter& out) { WriteEntry(out, e); });
    // Written whatever the fonts hold, so Pieces always ends with a names piece that is not empty.
    add([](plat::BinaryWriter& out) {
        out.WriteI32(kFaceNameMarker);
        for (const LogFont& font : g_fontItem)
            WriteString(out, font.m_strFaceName);
    });
    return pieces;
}

// Returns nothing for a file of another version or one that is cut short. Such an empty list
// passed to MergedBytes as seen makes it write all settings from memory.
std::vector<std::string> PiecesOfFile(const DocValues& doc, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> pieces;
    if (!SplitPieces(doc, bytes, pieces) || pieces.size() != Pieces(doc).size())
        pieces.clear();
    return pieces;
}

// Merges three states: ours in memory, seen as the caller knew the file, and the file on disk now.
// A piece that memory changed since seen is taken from memory, any other from disk. If seen has 1
// and disk has 3, memory with 1 gives 3, while memory with 2 gives 2. The choice is per entry, so
// an array goes as a whole.
std::string
MergedBytes(const DocValues& doc, const std::vector<std::string>& seen, const std::vector<std::uint8_t>& disk)
{
    const std::vector<std::string> ours = Pieces(doc);
    std::vector<std::string> theirs;
    // All three lists need the same number of pieces, or index i would not mean the same item in
    // each. If not, or if the disk file cannot be cut, the result is simply ours.
    const bool merge = seen.size() == ours.size() && SplitPieces(doc, disk, theirs) && theirs.size() == ours.size();
    // The font records and the whole face names after the entries go together.
    const std::vector<Entry> layout = Layout(doc);
    const auto font =
        std::find_if(layout.begin(), layout.end(), [](const Entry& e) { return e.kind == ItemKind::Font; });
    // One more than the index in the layout, because piece 0 is the header.
    const std::size_t fonts = 1 + static_cast<std::size_t>(font - layout.begin());
    // Either piece can change alone. From "Arial" to "Ariel" the font record stays the same, since
    // its five bytes end within the "i", and only the whole name differs; a new height changes
    // only the record. Taken from different sides, the record and the names could describe
    // different fonts.
    const bool fontsChanged = merge && (ours[fonts] != seen[fonts] || ours.back() != seen.back());
    std::string bytes;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const bool changed = (i == fonts || i + 1 == ours.size()) ? fontsChanged : merge && ours[i] != seen[i];
        // Without a merge theirs may be empty or incomplete, so !merge has to be tested before
        // theirs[i] is touched.
        bytes += !merge || changed ? ours[i] : theirs[i];
    }
    return bytes;
}

// Hands out pointers to the live values, so a visitor that writes through them changes the
// settings at once. For Utf16 items the count is in bytes, as in the table.
void ForEachItem(const DocValues& doc, const std::function<void(const Item&)>& visit)
{
    for (const Entry& e : Layout(doc)) {
        // Reserved entries have neither a name nor a value and are passed over.
        if (e.name)
            visit(Item{ e.name, e.kind, e.count, e.values });
    }
}

} // namespace settingsfile
