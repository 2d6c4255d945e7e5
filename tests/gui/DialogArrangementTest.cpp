// Where the controls of a dialog stand: one table of relations
// ("Zero Correction at the lower right", "Automatic and Manual side by side", "the boxes of steps
// 1 to 4 in the first column", a table's captions over its columns), each checked on the
// geometry of the dialog as the Qt front end draws it. A row names a dialog class, or with
// "family:" every class of a per-series family (a class without the row's controls is passed
// over, but the row must meet one that has them).
#include "gui/DialogClasses.h"
#include "gui/DialogRenderer.h"
#include "platform/cmdtables.h"
#include "support/GuiTestSupport.h"
#include "technique/variants/VariantClass.h"
#include "technique/variants/VariantDialog.h"

#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using gui::DialogRenderer;

enum class Rel {
    Below,       ///< a's top at or under b's bottom
    RightOf,     ///< a's left at or right of b's right
    SameRow,     ///< a and b share a line: each one's middle lies within the other's height
    LeftAligned, ///< a and b start at the same x: one column
    Inside,      ///< a within the box b
    Outside,     ///< a within no group box
    Between,     ///< a within no group box, with a box on either side of it (above and below, or left and right)
    RightOfRest, ///< everything not in a's column lies left of a
    TopRight,    ///< as RightOfRest, and nothing lies wholly above a
    LowerRight,  ///< nothing lies wholly right of a or wholly below it, and something lies left of it
    TopDown,     ///< each thing of the row's order below the one before it
    Over,        ///< a above b, in b's column: a's bottom at or over b's top, the two overlapping across
};

struct Arrangement
{
    std::string dialog;
    std::string a;
    Rel rel;
    std::string b;
    /// For a row of TopDown: the things in their order, those a class lacks passed over.
    std::vector<std::string> order = {};
};

// Things a row names: "134" a control by id, "=Init E (V)" the control with that label (as shown,
// "#2" after it for the second), "box:Title" a group box, "label:134" a control's label, "ok",
// "cancel" and "help" the closing buttons.
using Rows = std::vector<Arrangement>;

void Add(Rows& rows, const std::string& dialog, const std::string& a, Rel rel, const std::string& b = "")
{
    rows.push_back({ dialog, a, rel, b });
}

// a right of b, on b's line.
void Beside(Rows& rows, const std::string& dialog, const std::string& a, const std::string& b)
{
    Add(rows, dialog, a, Rel::RightOf, b);
    Add(rows, dialog, a, Rel::SameRow, b);
}

// Each thing below the one before it.
void TopDown(Rows& rows, const std::string& dialog, const std::vector<std::string>& things)
{
    rows.push_back({ dialog, things.front(), Rel::TopDown, things.back(), things });
}

// OK, Cancel and Help one under the other right of everything else (and at the top).
void ButtonsRight(Rows& rows, const std::string& dialog, bool top)
{
    Add(rows, dialog, "ok", top ? Rel::TopRight : Rel::RightOfRest);
    TopDown(rows, dialog, { "ok", "cancel", "help" });
    Add(rows, dialog, "cancel", Rel::LeftAligned, "ok");
}

// A table given by its column heads and its rows, a row's caption first ("" for an empty
// cell): each head over every cell of its column.
void Columns(Rows& rows,
             const std::string& dialog,
             const std::vector<std::string>& heads,
             const std::vector<std::vector<std::string>>& table)
{
    for (const auto& row : table) {
        for (std::size_t j = 0; j < row.size() && j < heads.size(); ++j) {
            if (!row[j].empty() && !heads[j].empty())
                Add(rows, dialog, heads[j], Rel::Over, row[j]);
        }
    }
}

// As Columns, and each row's cells left to right on its caption's line.
void Table(Rows& rows,
           const std::string& dialog,
           const std::vector<std::string>& heads,
           const std::vector<std::vector<std::string>>& table)
{
    Columns(rows, dialog, heads, table);
    for (const auto& row : table) {
        std::string left;
        for (const std::string& cell : row) {
            if (cell.empty())
                continue;
            if (!left.empty())
                Beside(rows, dialog, cell, left);
            left = cell;
        }
    }
}

// The label as shown: without mnemonic and without the dots and blanks towards the control.
std::string Shown(const std::string& label)
{
    std::string s = plat::StripMnemonic(label);
    while (!s.empty() && (s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s;
}

class Drawn
{
public:
    explicit Drawn(const std::string& name)
    {
        if (variants::FindClass(name)) {
            m_dialog = variants::VariantDialog::Create(name);
        } else if (const auto it = ectest::DialogClasses().find(name); it != ectest::DialogClasses().end()) {
            ectest::Dialogs made = it->second();
            if (!made.empty())
                m_dialog = std::move(made.front());
        }
        if (!m_dialog)
            return;
        m_renderer = std::make_unique<DialogRenderer>(*m_dialog);
        m_renderer->Open();
        m_window = m_renderer->Window();
        m_window->show();
        ectest::WaitFor([&] { return m_window->isVisible(); });
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            m_window->grab().save(QString::fromStdString(std::string(dir) + "/arranged_" + name + ".png"));
    }
    ~Drawn()
    {
        if (m_window)
            m_window->hide();
    }

    bool Made() const { return m_window != nullptr; }

    /// Where a thing stands in the window; nothing when the dialog does not show it.
    std::optional<QRect> At(const std::string& thing) const
    {
        const QWidget* w = Widget(thing);
        if (!w || !w->isVisibleTo(m_window))
            return std::nullopt;
        return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size());
    }

    /// Everything the window shows: controls, their labels, boxes and notes.
    std::vector<QRect> Shown() const
    {
        std::vector<QRect> out;
        const auto& controls = m_dialog->Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (const QWidget* w : { WidgetAt(i), LabelAt(i) }) {
                if (w && w->isVisibleTo(m_window))
                    out.emplace_back(w->mapTo(m_window, QPoint(0, 0)), w->size());
            }
        }
        return out;
    }

    std::vector<QRect> Boxes() const
    {
        std::vector<QRect> out;
        const auto& controls = m_dialog->Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QWidget* w = WidgetAt(i);
            if (controls[i].kind == plat::ControlKind::Group && w && w->isVisibleTo(m_window))
                out.emplace_back(w->mapTo(m_window, QPoint(0, 0)), w->size());
        }
        return out;
    }

private:
    const QWidget* WidgetAt(std::size_t i) const
    {
        const plat::Control& c = m_dialog->Controls()[i];
        const QString name =
            c.id == plat::kIdStatic ? QStringLiteral("static_%1").arg(i) : DialogRenderer::ObjectName(c.id);
        return m_window->findChild<QWidget*>(name);
    }
    const QWidget* LabelAt(std::size_t i) const
    {
        const plat::Control& c = m_dialog->Controls()[i];
        if (c.id == plat::kIdStatic)
            return nullptr;
        return m_window->findChild<QWidget*>(QStringLiteral("label_%1").arg(c.id));
    }

    // The control a thing names: by id, by its label or a box by its title; -1 for none.
    int IndexOf(const std::string& thing) const
    {
        const auto& controls = m_dialog->Controls();
        const auto first = [&](auto&& take) {
            for (std::size_t i = 0; i < controls.size(); ++i) {
                if (take(controls[i]))
                    return static_cast<int>(i);
            }
            return -1;
        };
        if (thing == "ok" || thing == "cancel" || thing == "help") {
            const int id = thing == "ok" ? plat::kIdOk : thing == "cancel" ? plat::kIdCancel : plat::kIdHelp;
            return first([&](const plat::Control& c) { return c.id == id; });
        }
        if (thing.rfind("box:", 0) == 0) {
            return first([&](const plat::Control& c) {
                return c.kind == plat::ControlKind::Group && c.label == thing.substr(4);
            });
        }
        if (thing.rfind('=', 0) == 0) {
            std::string text = thing.substr(1);
            int nth = 1;
            if (const auto hash = text.rfind('#'); hash != std::string::npos && hash + 1 < text.size()
                && std::isdigit(static_cast<unsigned char>(text[hash + 1]))) {
                nth = std::stoi(text.substr(hash + 1));
                text.resize(hash);
            }
            return first([&](const plat::Control& c) {
                return c.kind != plat::ControlKind::Group && ::Shown(c.label) == text && --nth == 0;
            });
        }
        const int id = std::stoi(thing);
        return first([&](const plat::Control& c) { return c.id == id; });
    }

    const QWidget* Widget(const std::string& thing) const
    {
        const bool label = thing.rfind("label:", 0) == 0;
        const int i = IndexOf(label ? thing.substr(6) : thing);
        if (i < 0)
            return nullptr;
        return label ? LabelAt(static_cast<std::size_t>(i)) : WidgetAt(static_cast<std::size_t>(i));
    }

    std::unique_ptr<plat::Dialog> m_dialog;
    std::unique_ptr<DialogRenderer> m_renderer;
    QDialog* m_window = nullptr;
};

// A pixel of slack where two things meet.
constexpr int kSlack = 2;

bool Holds(const Drawn& d, Rel rel, const QRect& a, const std::optional<QRect>& b)
{
    switch (rel) {
    case Rel::Below:
        return a.top() >= b->bottom() - kSlack;
    case Rel::RightOf:
        return a.left() >= b->right() - kSlack;
    case Rel::SameRow:
        return (a.center().y() >= b->top() && a.center().y() <= b->bottom())
            || (b->center().y() >= a.top() && b->center().y() <= a.bottom());
    case Rel::LeftAligned:
        return std::abs(a.left() - b->left()) <= kSlack;
    case Rel::Inside:
        return b->contains(a);
    case Rel::Outside:
    case Rel::Between: {
        bool above = false;
        bool below = false;
        bool left = false;
        bool right = false;
        for (const QRect& box : d.Boxes()) {
            if (box.contains(a))
                return false;
            above = above || box.bottom() <= a.top() + kSlack;
            below = below || box.top() >= a.bottom() - kSlack;
            left = left || box.right() <= a.left() + kSlack;
            right = right || box.left() >= a.right() - kSlack;
        }
        return rel == Rel::Outside || (above && below) || (left && right);
    }
    case Rel::RightOfRest:
    case Rel::TopRight:
        for (const QRect& r : d.Shown()) {
            if (r == a || std::abs(r.left() - a.left()) <= kSlack)
                continue;
            if (r.right() > a.left() + kSlack)
                return false;
            if (rel == Rel::TopRight && r.bottom() < a.top() - kSlack)
                return false;
        }
        return true;
    case Rel::LowerRight: {
        bool somethingLeft = false;
        for (const QRect& r : d.Shown()) {
            if (r == a)
                continue;
            if (r.left() > a.right() - kSlack || r.top() > a.bottom() - kSlack)
                return false;
            somethingLeft = somethingLeft || r.right() < a.left() + kSlack;
        }
        return somethingLeft;
    }
    case Rel::Over:
        return a.bottom() <= b->top() + kSlack && a.left() < b->right() && b->left() < a.right();
    case Rel::TopDown:
        break;
    }
    return false;
}

const char* Name(Rel rel)
{
    switch (rel) {
    case Rel::Below:
        return "below";
    case Rel::RightOf:
        return "right of";
    case Rel::SameRow:
        return "on the row of";
    case Rel::LeftAligned:
        return "in the column of";
    case Rel::Inside:
        return "inside";
    case Rel::Outside:
        return "outside every box";
    case Rel::Between:
        return "between the boxes";
    case Rel::RightOfRest:
        return "right of the rest";
    case Rel::TopRight:
        return "at the top right";
    case Rel::LowerRight:
        return "at the lower right";
    case Rel::TopDown:
        return "above";
    case Rel::Over:
        return "over";
    }
    return "?";
}

bool NeedsB(Rel rel)
{
    return rel == Rel::Below || rel == Rel::RightOf || rel == Rel::SameRow || rel == Rel::LeftAligned
        || rel == Rel::Inside || rel == Rel::Over;
}

// The classes a row's dialog names.
std::vector<std::string> ClassesOf(const std::string& dialog)
{
    if (dialog.rfind("family:", 0) != 0)
        return { dialog };
    std::vector<std::string> out;
    // The family's classes of subsystem 18 ("/row" after the family: those of them with the one
    // box "Electrode 2", which Check picks).
    std::string family = dialog.substr(7);
    if (family.size() > 4 && family.substr(family.size() - 4) == "/row")
        family.resize(family.size() - 4);
    for (const variants::Family& f : variants::Families()) {
        if (family != f.name)
            continue;
        for (const variants::VariantClass& c : f.classes()) {
            if (c.subsystem == 18)
                out.push_back(c.name);
        }
    }
    return out;
}

void Check(const Rows& rows)
{
    // Each class drawn once, its rows checked in turn.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::size_t>> byClass;
    std::vector<int> met(rows.size(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (const std::string& name : ClassesOf(rows[k].dialog)) {
            if (!byClass.count(name))
                order.push_back(name);
            byClass[name].push_back(k);
        }
    }
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        const Drawn d(name);
        ASSERT_TRUE(d.Made());
        for (const std::size_t k : byClass[name]) {
            const Arrangement& r = rows[k];
            const bool family = r.dialog.rfind("family:", 0) == 0;
            const bool oneBox = r.dialog.size() > 4 && r.dialog.substr(r.dialog.size() - 4) == "/row";
            if (oneBox && (!d.At("box:Electrode 2") || d.At("box:Electrode 3")))
                continue;
            if (r.rel == Rel::TopDown) {
                std::vector<std::pair<std::string, QRect>> shown;
                for (const std::string& t : r.order) {
                    if (const std::optional<QRect> at = d.At(t))
                        shown.emplace_back(t, *at);
                    else
                        EXPECT_TRUE(family) << "'" << t << "' is not shown";
                }
                if (shown.size() < 2)
                    continue;
                ++met[k];
                for (std::size_t j = 1; j < shown.size(); ++j) {
                    EXPECT_TRUE(Holds(d, Rel::Below, shown[j].second, shown[j - 1].second))
                        << "'" << shown[j].first << "' is not below '" << shown[j - 1].first << "'";
                }
                continue;
            }
            const std::optional<QRect> a = d.At(r.a);
            const std::optional<QRect> b = NeedsB(r.rel) ? d.At(r.b) : std::nullopt;
            if (!a || (NeedsB(r.rel) && !b)) {
                EXPECT_TRUE(family) << "'" << (a ? r.b : r.a) << "' is not shown";
                continue;
            }
            ++met[k];
            EXPECT_TRUE(Holds(d, r.rel, *a, b)) << "'" << r.a << "' is not " << Name(r.rel) << " '" << r.b << "'";
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_GT(met[k], 0) << rows[k].dialog << ": '" << rows[k].a << "' " << Name(rows[k].rel) << " '" << rows[k].b
                             << "' met no class";
}

} // namespace

namespace {

// The impedance grids' rows, 100K - 1M Hz first: the averaging or cycles edit, the points edit
// and the points list.
constexpr const char* kImpAvrg[] = { "283", "279", "280", "281", "282", "1409", "466", "467", "468", "470", "471" };
constexpr const char* kImpPoints[] = { "1419", "1420", "1421", "1422", "1423", "1424",
                                       "1425", "1426", "1427", "1428", "1429" };
constexpr const char* kImpCombos[] = { "",     "1075", "1076", "1077", "1078", "1079",
                                       "1068", "1071", "1072", "1073", "1074" };

// The per-series technique dialogs.
Rows SeriesDialogsPartTwo()
{
    Rows r;
    // The electrode group: the seven boxes of electrodes 2 to 8, below them "Channel 2-8 All ".
    for (const char* f : { "family:ftacv",
                           "family:it",
                           "family:lsv",
                           "family:npv",
                           "family:ssf",
                           "family:step",
                           "family:swv",
                           "family:tpa" }) {
        for (int e = 2; e <= 8; ++e)
            Add(r, f, "box:Channel 2-8 All ", Rel::Below, "box:Electrode " + std::to_string(e));
    }
    // Staircase, normal pulse, square wave: one column, the box "Electrode 2" below it, the
    // buttons on the right.
    TopDown(r, "family:scv", { "134", "135", "153", "128", "155", "156", "139", "321" });
    TopDown(r, "family:npv", { "134", "135", "153", "152", "155", "156", "139", "321" });
    TopDown(r, "family:swv", { "134", "135", "153", "154", "157", "139", "321" });
    for (const char* f : { "family:scv", "family:npv", "family:swv" }) {
        Add(r, std::string(f) + "/row", "box:Electrode 2", Rel::Below, "321");
        ButtonsRight(r, f, false);
    }
    // Second-harmonic A.C. and Tafel: the automatic sensitivity box below the sensitivity.
    TopDown(r, "family:shacv", { "134", "135", "153", "154", "157", "156", "139", "1338", "321", "523" });
    TopDown(r, "family:tafel", { "134", "135", "128", "278", "137", "139", "321", "523" });
    ButtonsRight(r, "family:shacv", false);
    ButtonsRight(r, "family:tafel", false);
    // Amperometric i-t, multi-potential steps: "Electrode 2" below the common controls.
    for (const char* f : { "family:it/row", "family:step/row" }) {
        Add(r, f, "box:Electrode 2", Rel::Below, "321");
        Add(r, f, "box:Electrode 2", Rel::Below, "134");
    }
    // Triple pulse: the increment in the third box.
    Add(r, "family:tpa", "153", Rel::Inside, "box:Potential 3");
    // Pulsed amperometric detection: steps 1 to 3 down the left column, 4 to 6 down the middle
    // one, each potential above its time, the other fields on the right.
    const char* left[] = { "box:Step 1: Start", "box:Step 2: Forward Scan", "box:Step 3: Reverse Scan" };
    const char* middle[] = { "box:Step 4: Hold", "box:Step 5: Oxidation", "box:Step 6: Reduction" };
    TopDown(r, "CIpad", { left[0], left[1], left[2] });
    TopDown(r, "CIpad", { middle[0], middle[1], middle[2] });
    for (int k = 0; k < 3; ++k) {
        Add(r, "CIpad", left[k], Rel::LeftAligned, left[0]);
        Add(r, "CIpad", middle[k], Rel::LeftAligned, middle[0]);
        Add(r, "CIpad", middle[k], Rel::RightOf, left[0]);
        Add(r, "CIpad", middle[k], Rel::SameRow, left[k]);
    }
    for (const auto& [e, t] : { std::pair{ "1076", "1072" },
                                { "1077", "1075" },
                                { "1080", "1081" },
                                { "1084", "1085" },
                                { "1088", "1089" },
                                { "1092", "1093" } })
        Add(r, "CIpad", t, Rel::Below, e);
    for (const char* id : { "128", "139", "377", "321" })
        Add(r, "CIpad", "label:" + std::string(id), Rel::RightOf, middle[0]);
    // Hydrodynamic modulation: one column of edits, the buttons on the right.
    TopDown(r, "family:hmv", { "134", "135", "153", "155", "157", "154", "465", "139", "321" });
    Add(r, "family:hmv", "321", Rel::LeftAligned, "134");
    ButtonsRight(r, "family:hmv", false);
    // Fourier-transform A.C.: the fields in one column at the top left, "E1 On" below them,
    // "Independent Cell" and "Scan Mode" to their right, the electrode boxes below.
    TopDown(r, "family:ftacv", { "134", "135", "157", "154", "1629", "1630", "128", "139", "321", "1012" });
    Add(r, "family:ftacv", "321", Rel::LeftAligned, "134");
    Add(r, "family:ftacv", "1449", Rel::RightOf, "321");
    Add(r, "family:ftacv", "box:Scan Mode", Rel::RightOf, "321");
    Add(r, "family:ftacv", "box:Electrode 2", Rel::Below, "1012");
    Add(r, "family:ftacv", "box:Electrode 2", Rel::Below, "box:Scan Mode");
    // Sweep-step functions: each box's controls top to bottom, the other fields top to bottom
    // beside the boxes, "Electrode 2" below the common controls.
    TopDown(r, "family:ssf", { "1070", "1071", "351" });
    TopDown(r, "family:ssf", { "1076", "1072" });
    TopDown(r, "family:ssf", { "1090", "1091", "356" });
    Add(r, "family:ssf", "1070", Rel::Inside, "box:Sequence 1: Sweep");
    Add(r, "family:ssf", "1082", Rel::Inside, "box:Sequence 7 Sweep");
    Add(r, "family:ssf", "1093", Rel::Inside, "box:Sequence 12: Step");
    TopDown(r, "family:ssf", { "134", "1094", "1095", "139", "321" });
    Add(r, "family:ssf", "label:134", Rel::RightOf, "box:Sequence 1: Sweep");
    Add(r, "family:ssf/row", "box:Electrode 2", Rel::Below, "321");
    Add(r, "family:ssf/row", "box:Electrode 2", Rel::Below, "box:Sequence 12: Step");
    // A.C. impedance.
    TopDown(r, "family:imp", { "134", "159", "469", "154", "139", "466", "467", "468", "470" });
    Add(r, "family:imp", "box:Sensitivity Scale Setting", Rel::Below, "139");
    Add(r, "CImp19", "box:Sensitivity Scale Setting", Rel::Below, "470");
    Beside(r, "family:imp", "507", "508");
    const char* above100 = "box:Measurement Mode above 100 Hz";
    const char* measuring = "box:Measuring Time or Cycles and Points";
    const std::tuple<const char*, const char*, const char*> modes[] = {
        { "CImp18A", above100, measuring },
        { "CImp22D", "box:Measurement Mode", measuring },
        { "CImp19A", above100, "box:Cycles and Points" },
        { "CImp19B", above100, measuring },
        { "CImp19C", above100, measuring },
    };
    for (const auto& [d, mode, grid] : modes) {
        Add(r, d, mode, Rel::Below, "box:Sensitivity Scale Setting");
        Add(r, d, grid, Rel::Below, mode);
        if (std::string(d) != "CImp19A")
            Add(r, d, "1338", Rel::Below, grid);
    }
    for (const auto& [right, left] : { std::pair{ "202", "201" }, { "203", "202" } }) {
        Beside(r, "family:imp", right, left);
    }
    // The grid: a row per decade, the averaging or cycles and the points on the decade's row.
    const auto& avrg = kImpAvrg;
    const auto& points = kImpPoints;
    const auto& combos = kImpCombos;
    std::vector<std::string> grid(std::begin(avrg), std::end(avrg));
    grid.insert(grid.begin() + 1, "278");
    TopDown(r, "family:imp", grid);
    for (int row = 0; row < 11; ++row) {
        for (const char* p : { points[row], combos[row] }) {
            if (*p == '\0')
                continue;
            Beside(r, "family:imp", p, avrg[row]);
            Add(r, "family:imp", p, Rel::Inside, measuring);
        }
    }
    for (const char* id : { "1068", "1071", "1072", "1073" })
        Add(r, "CImp19A", id, Rel::Inside, "box:Cycles and Points");
    Add(r, "CImp19", "450", Rel::LowerRight);
    ButtonsRight(r, "family:imp", true);
    // Manual sensitivity: the heads on top, a row per decade with its label on the left, the
    // buttons and "Automatic" stacked at the right.
    TopDown(r,
            "family:impsns",
            { "=Frequency Range", "520", "509", "510", "511", "512", "513", "514", "515", "516", "517", "518" });
    Add(r, "family:impsns", "509", Rel::Below, "=Sensitivity (A/V)");
    Add(r, "family:impsns", "=Sensitivity (A/V)", Rel::RightOf, "=Frequency Range");
    for (const char* id : { "520", "509", "513", "518" }) {
        Beside(r, "family:impsns", id, "label:" + std::string(id));
    }
    ButtonsRight(r, "family:impsns", true);
    TopDown(r, "family:impsns", { "help", "519" });
    Add(r, "family:impsns", "519", Rel::LeftAligned, "ok");
    // Impedance against potential and against time.
    TopDown(r, "family:impe", { "134", "135", "153", "154", "157", "465", "139", "1338", "321" });
    TopDown(r, "family:impt", { "134", "154", "157", "156", "158", "465", "139", "1338", "321" });
    ButtonsRight(r, "family:impe", true);
    ButtonsRight(r, "family:impt", true);
    // Open circuit potential: the electrodes 5 and 6 side by side below "E1 On", 7 and 8 under
    // them, in each "AC Coupling" and "Gain 10" in a row and "On" below.
    TopDown(r, "family:ocpt", { "158", "138", "149", "150", "1113", "1012", "box:Electrode 5" });
    Beside(r, "COcpt28", "box:Electrode 6", "box:Electrode 5");
    Add(r, "COcpt28", "box:Electrode 7", Rel::Below, "box:Electrode 5");
    Add(r, "COcpt28", "box:Electrode 8", Rel::Below, "box:Electrode 6");
    Beside(r, "COcpt28", "box:Electrode 8", "box:Electrode 7");
    for (const auto& [ac, gain, on] : { std::tuple{ "1701", "1697", "526" },
                                        { "1702", "1698", "527" },
                                        { "1703", "1699", "528" },
                                        { "1704", "1700", "530" } }) {
        Beside(r, "COcpt28", gain, ac);
        Add(r, "COcpt28", on, Rel::Below, ac);
    }
    Add(r, "COcpt30", "box:Also apply to", Rel::Below, "150");
    ButtonsRight(r, "family:ocpt", true);
    // Potentiometric stripping.
    TopDown(r, "family:psa", { "456", "457", "135", "458", "138", "139" });
    ButtonsRight(r, "family:psa", false);
    // Scanning electrochemical microscope, microbalance, special steps.
    Add(r, "CSecm22B", "139", Rel::Inside, "box:Probe Electrode");
    TopDown(r, "CQcm", { "158", "138" });
    for (const auto& [id, box] : { std::pair{ "1076", "box:Step 1" },
                                   { "1075", "box:Step 2" },
                                   { "1211", "box:Step 2" },
                                   { "1213", "box:Step 6" } })
        Add(r, "CSstep", id, Rel::Inside, box);
    return r;
}

} // namespace

namespace {

// The application's dialogs and the inactive ones.
Rows OtherDialogs()
{
    Rows r;
    // Graph Options of the sweep techniques: "Apply to Overlay" beside the segment range.
    for (const char* d : { "COptionCV", "COptCV2" })
        Add(r, d, "450", Rel::SameRow, "273");
    // Run Status: each level's edit beside its button.
    for (const auto& [edit, radio] :
         { std::pair{ "1060", "203" }, { "1062", "204" }, { "1061", "205" }, { "1245", "206" }, { "1410", "1108" } }) {
        Beside(r, "CRunSta22C", edit, radio);
    }
    // The technique selector: Polarographic Mode under the list, View as tree beside it.
    Add(r, "CM1960", "122", Rel::Below, "1120");
    Beside(r, "CM1960", "1722", "122");
    // Sweep-step functions, multi-potential and multi-current steps: twelve boxes down three
    // columns, the other fields to their right.
    const auto columns = [&](const std::string& d, const std::vector<std::string>& boxes) {
        for (int col = 0; col < 3; ++col) {
            std::vector<std::string> down(boxes.begin() + 4 * col, boxes.begin() + 4 * col + 4);
            TopDown(r, d, down);
            for (int k = 1; k < 4; ++k)
                Add(r, d, down[static_cast<std::size_t>(k)], Rel::LeftAligned, down.front());
            if (col > 0) {
                Beside(r, d, down.front(), boxes[static_cast<std::size_t>(4 * col - 4)]);
            }
        }
    };
    std::vector<std::string> sequences;
    std::vector<std::string> steps;
    for (int k = 1; k <= 12; ++k) {
        sequences.push_back(k == 7 ? "box:Sequence 7 Sweep"
                                   : "box:Sequence " + std::to_string(k) + (k % 2 ? ": Sweep" : ": Step"));
        steps.push_back("box:Step " + std::to_string(k));
    }
    columns("CSsf", sequences);
    columns("CStep19E", steps);
    columns("CCpcs22C", steps);
    for (const char* f :
         { "=Init E (V)#7", "=Quiet Time (S)", "=Step S.I. (s)", "=Sweep S.I. (V)", "=Sensitivity (A/V)" })
        Add(r, "CSsf", f, Rel::RightOf, sequences[8]);
    for (const char* f : { "=Init E (V)",
                           "=No. of Cycles",
                           "=Smpl Intv (s)",
                           "=Quiet Time (s)",
                           "=Sensitivity (A/V)",
                           "=Aux Rec On if SI>=0.005" })
        Add(r, "CStep19E", f, Rel::RightOf, steps[8]);
    for (const char* f : { "=High E Limit (V)", "=Low E Limit (V)", "=No. of Cycles", "=Smpl Intv (s)" })
        Add(r, "CCpcs22C", f, Rel::RightOf, steps[8]);
    // Pulsed amperometric detection: steps 1 to 3 in the first column, 4 to 6 in the second.
    TopDown(r, "CIpad19C", { "box:Step 1: Start", "box:Step 2: Forward Scan", "box:Step 3: Reverse Scan" });
    TopDown(r, "CIpad19C", { "box:Step 4: Hold", "box:Step 5: Oxidation", "box:Step 6: Reduction" });
    Add(r, "CIpad19C", "box:Step 4: Hold", Rel::RightOf, "box:Step 1: Start");
    Add(r, "CIpad19C", "box:Step 6: Reduction", Rel::RightOf, "box:Step 3: Reverse Scan");
    Add(r, "CIpad19C", "box:Step 6: Reduction", Rel::LeftAligned, "box:Step 4: Hold");
    // The impedance dialog: the grid in the lower part; the manual sensitivities top down.
    for (const char* above : { "=Amplitude (V)",
                               "=Init E (V)",
                               "=High Frequency (Hz)",
                               "=Low Frequency (Hz)",
                               "=Quiet Time (sec)",
                               "box:Sensitivity Scale Setting",
                               "box:Measurement Mode" })
        Add(r, "CImp19F", "box:Measuring Time or Cycles and Points", Rel::Below, above);
    TopDown(r,
            "CImpSns19F",
            { "=Frequency Range",
              "=1M - 3M Hz",
              "=100K - 1M Hz",
              "=10K - 100K Hz",
              "=1K - 10K Hz",
              "=100 - 1000 Hz",
              "=10 - 100 Hz",
              "=1 - 10 Hz",
              "=0.1 - 1 Hz",
              "=0.01 - 0.1 Hz",
              "=0.001 - 0.01 Hz",
              "=0.0001 - 0.001 Hz",
              "=0.00001 - 0.0001 Hz" });
    // Double differential pulse amperometry and the probe dialogs: what stands outside the
    // groups, to their right or between them; the edits beside their buttons.
    for (const char* f :
         { "=Init E (V)", "=Number of Cycles", "=Quiet Time (sec)", "=Scales during Run", "=Sensitivity (A/V)" })
        Add(r, "CDdpa19C", f, Rel::Outside);
    for (const char* f :
         { "=Return to Origin after Run", "=X Tilt Ratio:", "=Y Tilt Ratio:", "=Imaging Rev Scan Speed:" })
        Add(r, "CSecm57C", f, Rel::Outside);
    for (const char* f : { "=Travel Distance (um)",
                           "=Incr. Dist. (um)",
                           "=Incr Time (s)",
                           "=Quiet Time (s)",
                           "=X Tilt Ratio:",
                           "=Y Tilt Ratio:" })
        Add(r, "CPxc57C", f, Rel::Outside);
    for (const char* f : { "=Max. Incr (um)", "=Withdraw Distance (um)", "=Incr Time (s)", "=Quiet Time (s)" }) {
        for (const char* box : { "box:Probe Electrode",
                                 "box:Probe E Pulse before Sampling",
                                 "box:Approach Speed",
                                 "box:Probe Stop at Current Level",
                                 "box:Substrate Electrode" })
            Add(r, "CPac22C", std::string("label:") + f, Rel::RightOf, box);
    }
    for (const auto& [edit, radio] : { std::pair{ "1783", "=Ratio (%)" }, { "1784", "=Absolute (A)" } }) {
        Beside(r, "CPac22C", edit, radio);
    }
    for (const char* f : { "=Create New Pattern", "=Return to Origin after Run" })
        Add(r, "CSpc22C", f, Rel::Between);
    Beside(r, "CSisecm", "box:Probe Electrode", "box:Substrate Electrode ");
    Add(r, "CSisecm", "box:Action between Two Runs", Rel::RightOf, "box:Probe Electrode");
    for (const auto& [edit, radio] : { std::pair{ "1850", "1852" }, { "1851", "1854" } }) {
        Beside(r, "CSisecm", edit, radio);
    }
    for (const char* f : { "=Sample Interval (sec)", "=Run Time (sec)", "=Quiet Time (sec)" }) {
        for (const char* box : { "box:Probe Electrode",
                                 "box:Substrate Electrode",
                                 "box:Constant Current Mode",
                                 "box:Substrate Property" })
            Add(r, "CZccc22C", std::string("label:") + f, Rel::RightOf, box);
    }
    // Filter Setting: beside each choice the filter in effect.
    for (const auto& [shown, choice] : { std::pair{ "314", "317" }, { "315", "318" }, { "316", "319" } })
        Add(r, "CFilter19", shown, Rel::SameRow, choice);
    Add(r, "CDownld", "349", Rel::SameRow, "label:349");
    // The circuit elements' value dialogs: each Fix box on the row of its value; three of them
    // list the second value above the first.
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> values[] = {
        { "CSimR", { { "350", "1462" } } },
        { "CSimC", { { "350", "1462" } } },
        { "CSimL", { { "350", "1462" } } },
        { "CSimW", { { "350", "1462" } } },
        { "CSimQ", { { "353", "1462" }, { "350", "1463" } } },
        { "CSimCC", { { "350", "1462" }, { "353", "1551" }, { "354", "1463" } } },
        { "CSimCD", { { "350", "1462" }, { "353", "1551" }, { "354", "1463" } } },
        { "CSimO", { { "350", "1462" }, { "353", "1551" } } },
        { "CSimT", { { "353", "1462" }, { "350", "1463" } } },
        { "CSimG", { { "353", "1462" }, { "350", "1463" } } },
    };
    for (const auto& [d, pairs] : values) {
        for (const auto& [edit, fix] : pairs) {
            Beside(r, d, fix, edit);
        }
    }
    for (const char* d : { "CSimQ", "CSimT", "CSimG" })
        Add(r, d, "353", Rel::Below, "350");
    // The CV fit's parameters: a row's fields left to right, "Fix" over the Fix columns.
    for (const auto& [right, left] :
         { std::pair{ "2041", "2021" }, { "2061", "2041" }, { "2141", "2061" }, { "2201", "2141" } }) {
        Beside(r, "CSimCvFit_K", right, left);
    }
    // (The first "Fix" is the capacitance's, over its box.)
    Add(r, "CSimCvFit_K", "=Fix", Rel::Over, "1593");
    Add(r, "CSimCvFit_K", "=Fix#2", Rel::Over, "2061");
    Add(r, "CSimCvFit_K", "=Fix#3", Rel::Over, "2141");
    Add(r, "CSimCvFit_K", "=Fix#4", Rel::Over, "2201");
    Columns(r, "CSimCvFit_K", { "=Reactions" }, { { "2001" }, { "2002" }, { "2003" } });
    // The simulation's rate constants: each value right of the label that names it.
    for (const auto& [edit, label] : { std::pair{ "349", "432" }, { "387", "418" }, { "351", "391" } }) {
        Beside(r, "CSimK", edit, label);
    }
    // The probe control dialog: stored positions in columns, stage positions in rows, some
    // controls outside the groups.
    Beside(r, "CProbe57C", "1474", "1471");
    Add(r, "CProbe57C", "1472", Rel::Below, "1471");
    Beside(r, "CProbe57C", "1005", "1004");
    Add(r, "CProbe57C", "351", Rel::Below, "1004");
    for (const char* f : { "1458", "450", "278", "1376" })
        Add(r, "CProbe57C", f, Rel::Outside);
    // The DAC calibration: its columns +10V, -10V, 0V, Gain and Offset, a row per DAC.
    for (const auto& [right, left] :
         { std::pair{ "1557", "1555" }, { "1565", "1557" }, { "1573", "1565" }, { "1581", "1573" } }) {
        Beside(r, "CDac23B", right, left);
    }
    TopDown(r, "CDac23B", { "1555", "1556", "351", "352", "353", "354", "355", "356" });
    // The stepper-motor test: the measured values beside their buttons, Travel with Move and
    // Position with Read; the hardware-test panel likewise.
    for (const auto& [edit, button] : { std::pair{ "1540", "1543" },
                                        { "1542", "1537" },
                                        { "1541", "1544" },
                                        { "1550", "1548" },
                                        { "1554", "1549" },
                                        { "1553", "1555" },
                                        { "1025", "1019" },
                                        { "380", "1453" } })
        Add(r, "CStepper", edit, Rel::SameRow, button);
    for (const auto& [edit, button] : { std::pair{ "1676", "=Read FS" }, { "1670", "=Read Offset" } })
        Add(r, "CTest26C", edit, Rel::SameRow, button);
    // The Zaber panel's unit pair stands together, on one row.
    Add(r, "CZaber", "202", Rel::SameRow, "201");
    // Probe status: a row per axis with its absolute and relative positions and its Zero.
    for (const auto& [abs, rel, zero] :
         { std::tuple{ "1004", "1005", "1001" }, { "351", "352", "1002" }, { "353", "354", "1003" } }) {
        Beside(r, "CXyz", rel, abs);
        Add(r, "CXyz", zero, Rel::SameRow, abs);
    }
    TopDown(r, "CXyz", { "1004", "351", "353" });
    // Filter selection: a column per filter, the read-out above its list, the buttons right.
    for (const auto& [right, left] :
         { std::pair{ "318", "317" }, { "319", "318" }, { "321", "319" }, { "323", "321" } }) {
        Beside(r, "CFilter20B", right, left);
    }
    for (const auto& [shown, list] : { std::pair{ "314", "317" }, { "320", "321" } }) {
        Add(r, "CFilter20B", list, Rel::Below, shown);
        Add(r, "CFilter20B", list, Rel::LeftAligned, shown);
    }
    ButtonsRight(r, "CFilter20B", false);
    return r;
}

} // namespace

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Dialogs whose controls stand in a table: its captions over their columns, each row on the line
// of its caption.
Rows Tables()
{
    Rows r;
    // Color Selection: the curves one below another, then Grid, Bkgnd, X Y Axis and Color Bar;
    // "Thickness" over the thickness list.
    const char* curves[10][5] = {
        { "198", "200", "202", "203", "206" }, { "199", "201", "221", "233", "241" },
        { "204", "213", "222", "231", "254" }, { "205", "214", "223", "232", "255" },
        { "242", "215", "224", "234", "256" }, { "243", "216", "225", "235", "257" },
        { "244", "217", "226", "236", "258" }, { "245", "218", "228", "237", "259" },
        { "246", "219", "229", "238", "260" }, { "247", "220", "230", "239", "261" },
    };
    Grid color;
    for (int k = 0; k < 10; ++k) {
        color.push_back({ "=Curve " + std::to_string(k) + ":" });
        color.back().insert(color.back().end(), std::begin(curves[k]), std::end(curves[k]));
    }
    color.push_back({ "=Grid:", "250", "251", "262" });
    color.push_back({ "=Bkgnd:", "248", "249", "=Thickness" });
    color.push_back({ "=X Y Axis:", "252", "253", "240" });
    color.push_back({ "label:263", "", "", "263" });
    Table(r, "CColor", { "", "=Color", "", "=Legend", "=Size", "=Interval" }, color);
    std::vector<std::string> captions;
    for (const auto& row : color) {
        captions.push_back(row.front());
        Add(r, "CColor", row.front(), Rel::LeftAligned, "=Curve 0:");
    }
    TopDown(r, "CColor", captions);
    Add(r, "CColor", "=Thickness", Rel::Over, "240");
    // Font Selection: a row per kind of text.
    Table(r,
          "CFontDlg",
          { "=Items", "=Font", "=Style", "=Size", "=Color" },
          { { "=Axis Label:", "209", "210", "211", "234", "212" },
            { "=Axis Title:", "213", "214", "215", "235", "216" },
            { "=Header:", "217", "218", "219", "236", "220" },
            { "=Parameter:", "221", "222", "223", "237", "224" },
            { "=Results:", "225", "226", "227", "238", "228" },
            { "=Numerical:", "229", "230", "231", "239", "232" } });
    // The real-time filter of amperometric i-t.
    for (const char* d : { "CIT56C", "CIT21C" }) {
        Table(r,
              d,
              { "", "=Type", "=Cutoff Freq (Hz)", "=Points" },
              { { "=1st Filter", "1637", "1641", "1639" }, { "=2nd Filter", "1638", "1642", "1640" } });
        Add(r, d, "1640", Rel::Inside, "box:Real-Time Filter");
    }
    // The impedance grids (their rows are checked with the series dialogs): the decade, the
    // averaging, cycles or time and the points under their heads.
    struct ImpGrid
    {
        const char* dialog;
        const char* middle;
        int first;
        int last;
        bool edits;
    };
    for (const ImpGrid& g : { ImpGrid{ "CImp18A", "=Avrg/Cycles", 0, 10, true },
                              ImpGrid{ "CImp22D", "=Avrg/Cycles", 0, 10, true },
                              ImpGrid{ "CImp19A", "=Cycles", 6, 9, false },
                              ImpGrid{ "CImp19B", "=Time/Cycles", 6, 10, false },
                              ImpGrid{ "CImp19C", "=Time/Cycles", 1, 10, false } }) {
        Grid grid;
        if (std::string(g.dialog) == "CImp19B")
            grid.push_back({ "label:278", "278", "" });
        for (int k = g.first; k <= g.last; ++k)
            grid.push_back(
                { std::string("label:") + kImpAvrg[k], kImpAvrg[k], g.edits ? kImpPoints[k] : kImpCombos[k] });
        Columns(r, g.dialog, { "=Freq Range", g.middle, "=Points / Decade Freq" }, grid);
    }
    Grid sensitivities;
    for (const char* id : { "520", "509", "510", "511", "512", "513", "514", "515", "516", "517", "518" })
        sensitivities.push_back({ std::string("label:") + id, id });
    Columns(r, "family:impsns", { "=Frequency Range", "=Sensitivity (A/V)" }, sensitivities);
    // The application's impedance dialog and its manual sensitivities.
    Grid ranges;
    Grid manual;
    for (int k = 0; k < 12; ++k) {
        const std::string avrg = std::to_string(1400 + k);
        const std::string sens = std::to_string(1440 + k);
        ranges.push_back({ "label:" + avrg, avrg, std::to_string(1420 + k) });
        manual.push_back({ "label:" + sens, sens });
    }
    Table(r, "CImp19F", { "=Freq Range", "=Avrg/Cycles", "=Points / Decade Freq" }, ranges);
    Table(r, "CImpSns19F", { "=Frequency Range", "=Sensitivity (A/V)" }, manual);
    // The simulation's species dialogs: the equations under "Reactions", a row per species
    // under its captions; the rate constants' equations likewise.
    for (const auto& [d, conc, diffusion] : { std::tuple{ "CSimC0", "=Conc/M", "=D/(cm2/s)" },
                                              std::tuple{ "CSimC1", "=Conc/(mol/cm2)", "" },
                                              std::tuple{ "CSimEq", "=Concentration", "" } }) {
        const bool two = *diffusion != '\0';
        Columns(r, d, { "=Reactions" }, { { "434" }, { "435" }, { "436" } });
        Table(r,
              d,
              { "=Species", conc, diffusion },
              { { "432", "349", two ? "387" : "" },
                { "431", "350", two ? "361" : "" },
                { "430", "353", two ? "366" : "" },
                { "429", "354", two ? "367" : "" } });
    }
    Columns(r, "CSimK", { "=Reactions" }, { { "434" }, { "435" }, { "436" } });
    Beside(r, "CSimK", "432", "434");
    // DAC Calibration: the five columns under their heads.
    Grid dacs;
    const char* plus10[] = { "1555", "1556", "351", "352", "353", "354", "355", "356" };
    for (int k = 0; k < 8; ++k) {
        dacs.push_back({ std::string("label:") + plus10[k], plus10[k] });
        for (const int first : { 1557, 1565, 1573, 1581 })
            dacs.back().push_back(std::to_string(first + k));
    }
    Columns(r, "CDac23B", { "", "=+10V", "=-10V", "=0V", "=Gain", "=Offset" }, dacs);
    // The probe dialogs: a row per axis with its positions under "Absolute (um)" and "Relative
    // (um)" and its Zero; in the inchworm control also its travel, rate, Move and Stop; the
    // stored positions a column each.
    Table(r,
          "CProbe",
          { "", "=Absolute (um)", "=Relative (um)", "", "=Travel (um)", "=Rate (um/s)" },
          { { "", "1004", "1005", "1001", "1019", "1022", "1025", "1028" },
            { "", "351", "352", "1002", "1020", "1023", "1026", "1035" },
            { "", "353", "354", "1003", "1021", "1024", "1027", "1036" } });
    const Grid status = { { "=X:", "1004", "1005", "1001" },
                          { "=Y:", "351", "352", "1002" },
                          { "=Z:", "353", "354", "1003" } };
    Table(r, "CXyz", { "", "=Absolute (um)", "=Relative (um)" }, status);
    // (The piezo's heads come first; the stepper's rows stand in their box likewise.)
    Table(r,
          "CXyz22B",
          { "", "=Absolute (um)", "=Relative (um)" },
          { { "=X:", "1009", "1010", "1011" }, { "=Y:", "355", "356", "1013" }, { "=Z:", "357", "358", "1014" } });
    Table(r,
          "CXyz22B",
          {},
          { { "", "1004", "1005", "1346" }, { "", "351", "352", "1347" }, { "", "353", "354", "1008" } });
    Add(r, "CXyz22B", "1009", Rel::Inside, "box:Piezo Stage Position");
    Add(r, "CXyz22B", "354", Rel::Inside, "box:Stepper Motor Position");
    Columns(r, "CProbe57C", { "", "=Absolute (um)", "=Relative (um)" }, status);
    Grid stored(3, Grid::value_type{ "" });
    for (int n = 0; n < 4; ++n) {
        for (int a = 0; a < 3; ++a)
            stored[static_cast<std::size_t>(a)].push_back(std::to_string(1471 + 3 * n + a));
    }
    Columns(r, "CProbe57C", { "", "=Position 1", "=Position 2", "=Position 3", "=Position 4" }, stored);
    // Filter Selection: "Selection:" over each column's list.
    for (const char* list : { "317", "318", "319", "321", "323" })
        Add(r, "CFilter20B", std::string("label:") + list, Rel::Over, list);
    return r;
}

} // namespace

TEST(DialogArrangement, SeriesDialogsPutTheirControlsInPlace)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    Check(SeriesDialogsPartTwo());
}

TEST(DialogArrangement, OtherDialogsPutTheirControlsInPlace)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    Check(OtherDialogs());
}

TEST(DialogArrangement, TablesStandUnderTheirCaptions)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    Check(Tables());
}
