// The A.C. impedance dialogs: 6 classes on the ladder of eleven frequency decades, each with
// its averaging, cycles and points per decade, the sensitivity scale automatic or set per
// decade in the manual sensitivity dialog, and most with a measurement mode and a bias current.
#include "technique/variants/families.h"

#include <algorithm>
#include <map>
#include <string>

namespace variants {

using namespace techdlg;

namespace {

constexpr const char* kScaleBox = "Sensitivity Scale Setting";
constexpr const char* kGridBox = "Measuring Time or Cycles and Points";

// A decade of the ladder: its text, as the rows of CImp18A and CImp22D word it, the edit of its
// averaging or cycles, its points edit and its points combo (row 0 has none), and the label its
// points control gets beside it.
struct Decade
{
    const char* plain;
    const char* labelled;
    int avrg;
    int points;
    int pointsCombo;
    const char* pointsLabel;
};

constexpr Decade kLadder[11] = {
    { "100K - 1M Hz", "100K - 1M Hz :", IDC_AVRG_100K, IDC_POINTS_100K, 0, "100K - 1M Hz Points / Decade Freq" },
    { "10K - 100K Hz",
      "10K - 100K Hz :",
      IDC_AVRG_10K,
      IDC_POINTS_10K,
      IDC_POINTS_SEL_10K,
      "10K - 100K Hz Points / Decade Freq" },
    { "1K - 10K Hz",
      "1K - 10K Hz :",
      IDC_AVRG_1K,
      IDC_POINTS_1K,
      IDC_POINTS_SEL_1K,
      "1K - 10K Hz Points / Decade Freq" },
    { "100 - 1K Hz",
      "100 - 1K Hz :",
      IDC_AVRG_100,
      IDC_POINTS_100,
      IDC_POINTS_SEL_100,
      "100 - 1K Hz Points / Decade Freq" },
    { "10 - 100 Hz",
      "10 - 100 Hz :",
      IDC_AVRG_10,
      IDC_POINTS_10,
      IDC_POINTS_SEL_10,
      "10 - 100 Hz Points / Decade Freq" },
    { "1 - 10 Hz", "1 - 10 Hz :", IDC_AVRG_1, IDC_POINTS_1, IDC_POINTS_SEL_1, "1 - 10 Hz Points / Decade Freq" },
    { "0.1 - 1 Hz",
      "0.1 - 1 Hz (cycles)",
      IDC_CYCLES_0P1,
      IDC_POINTS_0P1,
      IDC_POINTS_SEL_0P1,
      "0.1 - 1 Hz Points / Decade Freq" },
    { "0.01 - 0.1 Hz",
      "0.01 - 0.1 Hz (cycles)",
      IDC_CYCLES_0P01,
      IDC_POINTS_0P01,
      IDC_POINTS_SEL_0P01,
      "0.01 - 0.1 Hz Points / Decade Freq" },
    { "0.001 - 0.01 Hz",
      "0.001 - 0.01 Hz (cycles)",
      IDC_CYCLES_0P001,
      IDC_POINTS_0P001,
      IDC_POINTS_SEL_0P001,
      "0.001 - 0.01 Hz Points / Decade Freq" },
    { ".0001 - .001 Hz",
      ".0001 - .001 Hz (cycles)",
      IDC_CYCLES_0P0001,
      IDC_POINTS_0P0001,
      IDC_POINTS_SEL_0P0001,
      ".0001 - .001 Hz Points / Decade Freq" },
    { ".00001 - .0001 Hz",
      ".00001 - .0001 Hz (cyc)",
      IDC_CYCLES_0P00001,
      IDC_POINTS_0P00001,
      IDC_POINTS_SEL_0P00001,
      ".00001 - .0001 Hz Points / Decade Freq" },
};
/// Rows 6 to 10 count cycles, from 0.1 - 1 Hz down.
constexpr int kFirstCyclesRow = 6;
/// Bounds of the cycles of rows 6 to 10 where the class keeps them.
constexpr Range kCycles[5] = { { 1, 25 }, { 1, 25 }, { 1, 25 }, { 1, 16 }, { 1, 4 } };

constexpr ControlDef kImpHead[] = {
    kInitEDef,
    { IDC_HIGH_FREQUENCY, Exch::Float, "m_fHighFrequency", "High Frequency (Hz)" },
    { IDC_LOW_FREQUENCY, Exch::Float, "m_fLowFrequency", "Low Frequency (Hz)" },
    kAmplitudeDef,
    kQuietTimeDef,
};

/// CImp19's cycles stand alone under the edits.
constexpr ControlDef kStandaloneCycles[] = {
    { IDC_CYCLES_0P1, Exch::Int, "m_iDecadeCycles", "Cycles (0.1-1Hz)", { 1, 4096 }, {}, nullptr, 0 },
    { IDC_CYCLES_0P01, Exch::Int, "m_iDecadeCycles", "Cycles (0.01-0.1Hz)", { 1, 4096 }, {}, nullptr, 1 },
    { IDC_CYCLES_0P001, Exch::Int, "m_iDecadeCycles", "Cycles (0.001-0.01Hz)", { 1, 256 }, {}, nullptr, 2 },
    { IDC_CYCLES_0P0001, Exch::Int, "m_iDecadeCycles", "Cycles (.0001-.001Hz)", { 1, 16 }, {}, nullptr, 3 },
};

constexpr ControlDef kScale[] = {
    { kSensAutomatic, Exch::KeptCheck, "m_bSensScaleAutomatic", "Automatic", kByClass, {}, kScaleBox },
    { kSensManual, Exch::Button, "", "Manual", kByClass, {}, kScaleBox },
};

constexpr const char* kFtSingle[] = { "FT", "Single Freq." };
constexpr const char* kFtSingleGalvanostatic[] = { "FT", "Single Freq.", "Galvanostatic" };
constexpr ControlDef kModeAbove100Hz[] = {
    { IDC_MODE_FT, Exch::Radio, "m_iMeasurementMode", "Measurement Mode above 100 Hz", kByClass, kFtSingle },
};
constexpr ControlDef kModeGalvanostatic[] = {
    { IDC_MODE_FT, Exch::Radio, "m_iMeasurementMode", "Measurement Mode", kByClass, kFtSingleGalvanostatic },
};
constexpr ControlDef kFtMode[] = {
    { IDC_MODE_FT, Exch::KeptFlag, "m_bFtMode", "Measurement Mode above 100 Hz", kByClass, kFtSingle },
};

constexpr ControlDef kImpTail[] = {
    { IDC_BIAS, Exch::List, "m_iBiasDcCurrent", "Bias DC Current During Run :" },
    { IDC_ZERO_CORRECTION, Exch::Check, "m_bZeroCorrection", "Zero Correction" },
};

constexpr const char* kPointsTexts[] = { "12", "6", "4", "3", "2", "1", "0" };
constexpr ListDef kPoints6 = Texts(std::span(kPointsTexts).first(6));
constexpr ListDef kPoints7 = Texts(kPointsTexts);

/// The grids of the classes, row by row.
enum class Grid {
    None,          ///< CImp19: no grid
    AvrgCycles,    ///< CImp18A, CImp22D: averaging or cycles and points edits, rows 0 to 10
    CyclesPoints,  ///< CImp19A: cycles and points combos, rows 6 to 9
    TimeCycles,    ///< CImp19B: "1 - 100 Hz (sec)", then cycles and points combos, rows 6 to 10
    TimeCyclesAll, ///< CImp19C: averaging or cycles and points combos, rows 1 to 10
};

std::vector<ControlDef> MakeGrid(Grid grid)
{
    std::vector<ControlDef> out;
    int first = 0;
    int last = 10;
    const char* box = kGridBox;
    const char* middle = "Time/Cycles";
    switch (grid) {
    case Grid::None:
        return out;
    case Grid::AvrgCycles:
        middle = "Avrg/Cycles";
        break;
    case Grid::CyclesPoints:
        first = kFirstCyclesRow;
        last = 9;
        box = "Cycles and Points";
        middle = "Cycles";
        break;
    case Grid::TimeCycles:
    case Grid::TimeCyclesAll:
        first = grid == Grid::TimeCycles ? kFirstCyclesRow : 1;
        break;
    }
    // The heads over the rows' labels, their averaging or cycles and their points.
    out.push_back(ColumnHead("Freq Range", 0, box));
    out.push_back(ColumnHead(middle, 1, box));
    out.push_back(ColumnHead("Points / Decade Freq", 2, box));
    if (grid == Grid::TimeCycles)
        out.push_back(
            { IDC_TIME_1_TO_100HZ, Exch::Float, "m_fTime1To100Hz", "1 - 100 Hz (sec)", { 1, 10 }, {}, box, -1, 1 });
    const bool edits = grid == Grid::AvrgCycles;
    for (int r = first; r <= last; ++r) {
        const Decade& d = kLadder[r];
        const char* label = edits ? d.labelled : d.plain;
        if (r >= kFirstCyclesRow)
            out.push_back({ d.avrg,
                            Exch::Int,
                            "m_iDecadeCycles",
                            label,
                            kCycles[r - kFirstCyclesRow],
                            {},
                            box,
                            r - kFirstCyclesRow,
                            1 });
        else if (edits)
            out.push_back({ d.avrg,
                            Exch::Float,
                            "m_fDecadeAvrg",
                            label,
                            r <= 2 ? Range{ 0.1, 4 } : Range{ 1, 256 },
                            {},
                            box,
                            r,
                            1 });
        else
            out.push_back({ d.avrg, Exch::Int, "m_iDecadeAvrg", label, { 1, 100 }, {}, box, r - 1, 1 });
        if (edits)
            out.push_back({ d.points, Exch::Int, "m_iDecadePoints", d.pointsLabel, { 0, 100 }, {}, box, r, 2 });
        else
            out.push_back(
                { d.pointsCombo, Exch::List, "m_iDecadePointsSel", d.pointsLabel, kByClass, {}, box, r - first, 2 });
    }
    return out;
}

std::span<const ControlDef> GridOf(Grid grid)
{
    static const std::map<Grid, std::vector<ControlDef>> grids = [] {
        std::map<Grid, std::vector<ControlDef>> m;
        for (const Grid g : { Grid::None, Grid::AvrgCycles, Grid::CyclesPoints, Grid::TimeCycles, Grid::TimeCyclesAll })
            m[g] = MakeGrid(g);
        return m;
    }();
    return grids.at(grid);
}

struct ImpRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range amplitude;
    Range high;
    Range low;
    DecadeRows decades;
    const char* manual;
    Grid grid;
    std::span<const ControlDef> mode;
    int cycles; ///< the cycles' constructor value
    int bias;   ///< the bias current's constructor value
    std::vector<int> order;
};

// The constructor values by member: averaging 1, points 10, the cycles by class; the scale and
// the FT mode on.
std::vector<InitValue> ImpInits(const VariantClass& c, const ImpRow& r)
{
    const std::map<std::string, long> byMember = {
        { "m_fDecadeAvrg", 1 },          { "m_iDecadeAvrg", 1 },         { "m_iDecadePoints", 10 },
        { "m_iDecadeCycles", r.cycles }, { "m_iBiasDcCurrent", r.bias }, { "m_bFtMode", 1 },
    };
    std::vector<InitValue> out = { { kSensAutomatic, 1 } };
    for (const auto& span : c.vocabulary) {
        for (const ControlDef& d : span) {
            const auto it = byMember.find(d.member);
            const bool present = std::find(c.order.begin(), c.order.end(), d.id) != c.order.end()
                || std::find(c.unexchanged.begin(), c.unexchanged.end(), d.id) != c.unexchanged.end();
            if (it != byMember.end() && present)
                out.push_back({ d.id, it->second });
        }
    }
    return out;
}

VariantClass Imp(const ImpRow& r)
{
    VariantClass c{ r.name, r.templateId, "A.C. Impedance Parameters", "imp", 18, r.openedBy, { kImpHead }, r.order };
    if (r.grid == Grid::None)
        c.vocabulary.push_back(kStandaloneCycles);
    c.vocabulary.push_back(kScale);
    if (!r.mode.empty())
        c.vocabulary.push_back(r.mode);
    c.vocabulary.push_back(GridOf(r.grid));
    c.vocabulary.push_back(kImpTail);
    if (!r.mode.empty() && r.mode.front().kind == Exch::KeptFlag)
        c.unexchanged.push_back(IDC_MODE_FT);
    c.unexchanged.push_back(kSensAutomatic);
    c.bounds = { { IDC_AMPLITUDE, r.amplitude }, { IDC_HIGH_FREQUENCY, r.high }, { IDC_LOW_FREQUENCY, r.low } };
    c.lists = { { IDC_BIAS, kBiasDcCurrentList } };
    const ListDef& points = r.grid == Grid::TimeCyclesAll ? kPoints7 : kPoints6;
    for (const ControlDef& d : GridOf(r.grid)) {
        if (d.kind == Exch::List)
            c.lists.push_back({ d.id, points });
    }
    c.layout.decades = r.decades;
    c.layout.manualClass = r.manual;
    c.inits = ImpInits(c, r);
    // Top to bottom: the edits, the scale setting with Automatic and Manual side by side, the
    // measurement mode with its buttons in one row, the grid and the bias current below it; OK,
    // Cancel and Help at the top right, "Zero Correction" at the lower right.
    c.placement.columns = { { kRest } };
    c.placement.buttonsRight = true;
    c.placement.inOneRow = { kScaleBox };
    if (!r.mode.empty())
        c.placement.inOneRow.push_back(r.mode.front().label);
    if (std::find(r.order.begin(), r.order.end(), IDC_ZERO_CORRECTION) != r.order.end())
        c.placement.lowerRight = { IDC_ZERO_CORRECTION };
    return c;
}

} // namespace

const std::vector<VariantClass>& ImpClasses()
{
    // Per class: template, records, amplitude, high and low frequency, the decades of its manual
    // sensitivities and their dialog, grid, measurement mode, the constructor values of the
    // cycles and the bias current, exchange order.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<ImpRow>(Imp, {
        { "CImp18A", 671, "CParam18A,CParam22C", { 0.00001, 0.7 }, { 0.0001, 2000000 }, { 0.00001, 100000 },
          { 0, 11 }, "CImpSns18A", Grid::AvrgCycles, kModeAbove100Hz, 1, 0,
          { IDC_AMPLITUDE, IDC_INIT_E, IDC_HIGH_FREQUENCY, IDC_LOW_FREQUENCY, IDC_QUIET_TIME, IDC_CYCLES_0P1,
            IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_CYCLES_0P00001, IDC_BIAS, IDC_POINTS_0P00001,
            IDC_POINTS_0P0001, IDC_POINTS_0P001, IDC_POINTS_0P01, IDC_POINTS_0P1, IDC_POINTS_1, IDC_POINTS_10,
            IDC_POINTS_10K, IDC_POINTS_1K, IDC_POINTS_100, IDC_POINTS_100K, IDC_AVRG_1, IDC_AVRG_10K, IDC_AVRG_1K,
            IDC_AVRG_100, IDC_AVRG_100K, IDC_AVRG_10, IDC_MODE_FT } },
        { "CImp22D", 826, "CParam22D", { 0.00001, 0.7 }, { 0.0001, 1000000 }, { 0.00001, 100000 },
          { 0, 11 }, "CImpSns18A", Grid::AvrgCycles, kModeGalvanostatic, 1, 0,
          { IDC_AMPLITUDE, IDC_INIT_E, IDC_HIGH_FREQUENCY, IDC_LOW_FREQUENCY, IDC_QUIET_TIME, IDC_CYCLES_0P1,
            IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_CYCLES_0P00001, IDC_BIAS, IDC_POINTS_0P00001,
            IDC_POINTS_0P0001, IDC_POINTS_0P001, IDC_POINTS_0P01, IDC_POINTS_0P1, IDC_POINTS_1, IDC_POINTS_10,
            IDC_POINTS_10K, IDC_POINTS_1K, IDC_POINTS_100, IDC_POINTS_100K, IDC_AVRG_1, IDC_AVRG_10K, IDC_AVRG_1K,
            IDC_AVRG_100, IDC_AVRG_100K, IDC_AVRG_10, IDC_MODE_FT } },
        { "CImp19", 156, "CParam19,CParam20", { 0.001, 0.4 }, { 0.001, 100000 }, { 0.0001, 10000 },
          { 1, 9 }, "CImpsns19", Grid::None, {}, 0, -1,
          { IDC_AMPLITUDE, IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_INIT_E,
            IDC_LOW_FREQUENCY, IDC_HIGH_FREQUENCY, IDC_QUIET_TIME, IDC_ZERO_CORRECTION } },
        { "CImp19A", 336, "CParam17,CParam17A,CParam19A,CParam20A,CParam24A", { 0.0001, 0.4 }, { 0.001, 100000 },
          { 0.0001, 10000 }, { 1, 9 }, "CImpsns19", Grid::CyclesPoints, kFtMode, 0, -1,
          { IDC_AMPLITUDE, IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_INIT_E,
            IDC_HIGH_FREQUENCY, IDC_LOW_FREQUENCY, IDC_QUIET_TIME, IDC_POINTS_SEL_0P1, IDC_POINTS_SEL_0P01,
            IDC_POINTS_SEL_0P001, IDC_POINTS_SEL_0P0001 } },
        { "CImp19B", 525, "CParam19B,CParam20B", { 0.0001, 1.5 }, { 0.001, 100000 }, { 0.00001, 10000 },
          { 1, 10 }, "CImpsns19", Grid::TimeCycles, kFtMode, 0, -1,
          { IDC_AMPLITUDE, IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_CYCLES_0P00001,
            IDC_INIT_E, IDC_HIGH_FREQUENCY, IDC_LOW_FREQUENCY, IDC_QUIET_TIME, IDC_POINTS_SEL_0P1, IDC_POINTS_SEL_0P01,
            IDC_POINTS_SEL_0P001, IDC_POINTS_SEL_0P0001, IDC_POINTS_SEL_0P00001, IDC_BIAS, IDC_TIME_1_TO_100HZ } },
        { "CImp19C", 664, "CParam17B,CParam19C,CParam20C,CParam23A,CParam24B", { 0.0001, 1.5 }, { 0.001, 100000 },
          { 0.00001, 10000 }, { 1, 10 }, "CImpSns19C", Grid::TimeCyclesAll, kFtMode, 1, -1,
          { IDC_AMPLITUDE, IDC_CYCLES_0P1, IDC_CYCLES_0P01, IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_CYCLES_0P00001,
            IDC_INIT_E, IDC_HIGH_FREQUENCY, IDC_LOW_FREQUENCY, IDC_QUIET_TIME, IDC_POINTS_SEL_0P1, IDC_POINTS_SEL_0P01,
            IDC_POINTS_SEL_0P001, IDC_POINTS_SEL_0P0001, IDC_POINTS_SEL_0P00001, IDC_BIAS, IDC_AVRG_1, IDC_AVRG_10,
            IDC_AVRG_10K, IDC_AVRG_1K, IDC_AVRG_100, IDC_POINTS_SEL_1, IDC_POINTS_SEL_10, IDC_POINTS_SEL_10K,
            IDC_POINTS_SEL_1K, IDC_POINTS_SEL_100 } },
    });
    // clang-format on
    return classes;
}

} // namespace variants
