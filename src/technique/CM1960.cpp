/*
 * Lets the user pick a technique from a flat list or a category tree, two views of the same kRows
 * table that are kept in step. m_iRow and m_iTechnique hold the choice: a selection handler sets
 * both, then updates the other view, the polarographic box, the label and the help. Relabel writes
 * the texts of both views and runs again when the polarographic mode changes. The settings are
 * static, so all instances share them, and LoadSettings and SaveSettings move them from and to the
 * profile.
 */
#include "technique/CM1960.h"

#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "doc/CProfileSection.h"
#include "platform/App.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <iterator>

int CM1960::s_bAlwaysShowParams = 0;
int CM1960::s_iDefaultTechnique = 0;
int CM1960::s_bRunNow = 0;
int CM1960::s_bShowOnNewDocument = 0;
int CM1960::s_bShowOnStartup = 0;
int CM1960::s_bViewAsTree = 0;
std::map<std::string, int> CM1960::s_expanded;

namespace {

// The technique of each list row, in row order.
constexpr int kRows[34] = {
    tech::CV,  tech::LSV,  tech::SCV,   tech::TAFEL, tech::CA,   tech::CC,  tech::DPV,  tech::NPV,  tech::DNPV,
    tech::SWV, tech::ACV,  tech::SHACV, tech::FTACV, tech::IT,   tech::DPA, tech::DDPA, tech::TPA,  tech::IPAD,
    tech::BE,  tech::HMV,  tech::SSF,   tech::STEP,  tech::PITT, tech::IMP, tech::IMPT, tech::IMPE, tech::ACTB,
    tech::CP,  tech::CPCR, tech::ISTEP, tech::GITT,  tech::PSA,  tech::ECN, tech::OCPT,
};

// The tree's category nodes in the order they are inserted.
const char* const kCategories[7] = {
    "Specialty",
    "Potential Sweep",
    "Potential Step/Pulse",
    "Galvanostatic (controlled current)",
    "Time-Based",
    "Alternating Current (AC)",
    "Other",
};

// The rows whose techniques have a polarographic variant.
bool RowAllowsPolarographic(int row)
{
    // These are positions in kRows (SCV, DPV, NPV, DNPV, ACV and SHACV), so a change to the order
    // of kRows has to be repeated here.
    return row == 2 || row == 6 || row == 7 || row == 8 || row == 10 || row == 11;
}

const CProfileSection& Section()
{
    static const CProfileSection section("CM1960");
    return section;
}

constexpr int kHelpBase = 0x20000;

} // namespace

// ---- Rules and settings ------------------------------------------------------------------------

CM1960::CM1960()
    : Dialog(IDD, "Electrochemical Techniques")
    , m_bViewAsTree(s_bViewAsTree)
{
    AddNote("&Technique Selection (type 'cv' to select CV, etc.):");
    // The label of the chosen technique is a read-out: typed letters go to the list.
    AddEdit(IDC_LABEL, "").ReadOnly().NoTabStop();
    AddList(IDC_LIST, "");
    AddTree(IDC_TREE, "").InPlaceOf(IDC_LIST);
    // Polarographic Mode under the list, View as tree beside it.
    AddCheck(IDC_POLAROGRAPHIC, "&Polarographic Mode").Column(1);
    AddCheck(IDC_VIEW_AS_TREE, "&View as tree").Column(2);
    AddCheck(IDC_SHOW_ON_STARTUP, "&Show on startup");
    AddCheck(IDC_SHOW_ON_NEW_DOCUMENT, "Show for &new documents");
    AddCheck(IDC_USE_AS_DEFAULT, "Use current tech on startup");
    AddCheck(IDC_ALWAYS_SHOW_PARAMS, "Always confirm parameters");
    AddCheck(IDC_RUN_NOW, "Run prompt after params");
    AddButton(plat::kIdOk, "OK");
    AddButton(plat::kIdCancel, "Cancel");
    AddButton(plat::kIdHelp, "Help");
    AddButton(IDC_TECH_HELP, "Tech &Help");

    OnClicked(IDC_POLAROGRAPHIC, &CM1960::OnPolarographicMode);
    OnSelChange(IDC_LIST, &CM1960::OnListItemChanged);
    On(plat::Notify::DoubleClick, IDC_LIST, &CM1960::OnListDblClk);
    OnSelChange(IDC_TREE, &CM1960::OnTreeSelChanged);
    On(plat::Notify::DoubleClick, IDC_TREE, &CM1960::OnTreeDblClk);
    OnClicked(IDC_VIEW_AS_TREE, &CM1960::OnViewAsTree);
    OnClicked(IDC_TECH_HELP, &CM1960::OnTechHelp);
}

// The default is taken over only now, when Closing has settled m_iTechnique. SaveSettings has to
// run after this to store the new value.
CM1960::~CM1960()
{
    if (m_bUseAsDefault && IsSelectableTechnique())
        s_iDefaultTechnique = m_iTechnique;
}

int CM1960::IsSelectableTechnique(int technique)
{
    // The range is tested first because the switch accepts every number it does not name. The
    // techniques it rejects have no row in kRows either.
    if (technique < 0 || technique >= tech::Count)
        return 0;
    switch (technique) {
    case tech::SECM:
    case tech::PAC:
    case tech::PSC:
    case tech::QCM:
    case tech::SPC:
    case tech::SONIC:
    case tech::SISECM:
    case tech::ZCCC:
    case tech::GCD:
        return 0;
    default:
        return 1;
    }
}

int CM1960::GetDefaultTechnique()
{
    // The stored number can come from the profile, so it is checked at each call, with technique 0
    // as the fallback.
    return IsSelectableTechnique(s_iDefaultTechnique) ? s_iDefaultTechnique : 0;
}

void CM1960::LoadSettings()
{
    const CProfileSection& s = Section();
    s_bAlwaysShowParams = s.GetInt("AlwaysShowParams", s_bAlwaysShowParams);
    s_iDefaultTechnique = s.GetInt("DefaultTechnique", s_iDefaultTechnique);
    s_bRunNow = s.GetInt("RunNow", s_bRunNow);
    s_bShowOnNewDocument = s.GetInt("ShowOnNewDocument", s_bShowOnNewDocument);
    s_bShowOnStartup = s.GetInt("ShowOnStartup", s_bShowOnStartup);
    s_bViewAsTree = s.GetInt("ViewAsTree", s_bViewAsTree);
    const std::string categories = s.GetString("Categories", "");
    std::size_t start = 0;
    // Each key ends with a bar: in "PotentialSweep|Time-Based|" the bars are at 14 and 25, so
    // start goes from 0 to 15 to 26, the length, and the loop ends. A last key without a bar is
    // still read, and empty keys are skipped.
    while (start < categories.size()) {
        std::size_t bar = categories.find('|', start);
        if (bar == std::string::npos)
            bar = categories.size();
        const std::string key = categories.substr(start, bar - start);
        if (!key.empty())
            s_expanded[key] = s.GetInt("ExpandCategory" + key, 0);
        start = bar + 1;
    }
}

void CM1960::SaveSettings()
{
    const CProfileSection& s = Section();
    (void)s.WriteInt("AlwaysShowParams", s_bAlwaysShowParams);
    (void)s.WriteInt("DefaultTechnique", s_iDefaultTechnique);
    (void)s.WriteInt("RunNow", s_bRunNow);
    (void)s.WriteInt("ShowOnNewDocument", s_bShowOnNewDocument);
    (void)s.WriteInt("ShowOnStartup", s_bShowOnStartup);
    (void)s.WriteInt("ViewAsTree", s_bViewAsTree);
    std::string categories;
    // The keys are also listed in "Categories", because LoadSettings can ask for an
    // "ExpandCategory" entry only when it knows the key.
    for (const auto& [key, expanded] : s_expanded) {
        (void)s.WriteInt("ExpandCategory" + key, expanded);
        categories += key + "|";
    }
    (void)s.WriteString("Categories", categories);
}

// A row outside the table comes back unchanged, which lets kNone pass through when Closing
// converts an empty selection. Row 3 gives tech::TAFEL.
int CM1960::TechniqueFromRow(int row)
{
    return row >= 0 && row < static_cast<int>(std::size(kRows)) ? kRows[row] : row;
}

int CM1960::RowFromTechnique(int technique)
{
    // A technique without a row selects nothing: the row of the same number would be another
    // technique, which OK would then return.
    const auto at = std::find(std::begin(kRows), std::end(kRows), technique);
    return at == std::end(kRows) ? kNone : static_cast<int>(at - std::begin(kRows));
}

// Each text returned must match an entry of kCategories exactly, since BuildTree looks it up there
// and uses the position as the index into m_hCategory.
std::string CM1960::CategoryOf(int technique)
{
    switch (technique) {
    case tech::CV:
    case tech::LSV:
    case tech::TAFEL:
        return "Potential Sweep";
    case tech::SCV:
    case tech::CA:
    case tech::CC:
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::DNPV:
    case tech::STEP:
    case tech::PITT:
        return "Potential Step/Pulse";
    case tech::ACV:
    case tech::SHACV:
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
    case tech::FTACV:
    case tech::ACTB:
        return "Alternating Current (AC)";
    case tech::IT:
    case tech::BE:
    case tech::DPA:
    case tech::TPA:
    case tech::DDPA:
    case tech::OCPT:
    case tech::SSF:
    case tech::IPAD:
        return "Time-Based";
    case tech::CP:
    case tech::PSA:
    case tech::CPCR:
    case tech::ISTEP:
    case tech::GCD:
    case tech::GITT:
        return "Galvanostatic (controlled current)";
    case tech::SECM:
    case tech::PAC:
    case tech::PSC:
    case tech::QCM:
    case tech::SPC:
    case tech::SISECM:
    case tech::ZCCC:
        return "Specialty";
    default:
        return "Other";
    }
}

std::string CM1960::CategoryKey(const std::string& category)
{
    // Without its spaces, "Potential Sweep" is stored as "PotentialSweep". Renaming a category
    // changes its key, so the expansion saved under the old name no longer applies.
    std::string key = category;
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key;
}

// A topic is kHelpBase plus a dialog number: tech::CV gives 131072 + 144 = 131216. kNone finds
// this dialog's own topic; a technique without an entry, such as tech::PITT, gets kHelpBase alone.
int CM1960::GetHelpTopic(int technique)
{
    static const struct
    {
        int technique;
        int dialog;
    } kTopics[] = {
        { tech::CV, 144 },    { tech::LSV, 163 },    { tech::SCV, 234 },   { tech::TAFEL, 252 }, { tech::CA, 138 },
        { tech::CC, 139 },    { tech::DPV, 148 },    { tech::NPV, 173 },   { tech::SWV, 250 },   { tech::ACV, 134 },
        { tech::SHACV, 237 }, { tech::IT, 253 },     { tech::BE, 136 },    { tech::HMV, 155 },   { tech::IMP, 156 },
        { tech::CP, 150 },    { tech::PSA, 225 },    { tech::IMPT, 133 },  { tech::DPA, 194 },   { tech::TPA, 217 },
        { tech::DDPA, 191 },  { tech::CPCR, 186 },   { tech::DNPV, 193 },  { tech::SECM, 298 },  { tech::PAC, 303 },
        { tech::PSC, 327 },   { tech::OCPT, 341 },   { tech::SSF, 343 },   { tech::IMPE, 352 },  { tech::STEP, 361 },
        { tech::QCM, 376 },   { tech::ISTEP, 512 },  { tech::IPAD, 515 },  { tech::SPC, 542 },   { tech::ECN, 667 },
        { tech::SMPL, 728 },  { tech::SISECM, 761 }, { tech::FTACV, 784 }, { tech::ZCCC, 796 },  { tech::ACTB, 888 },
        { kNone, IDD },
    };
    for (const auto& t : kTopics) {
        if (t.technique == technique)
            return kHelpBase + t.dialog;
    }
    return kHelpBase;
}

bool CM1960::IsTechHelpUnavailable()
{
    // The technique topics are in the HTML help file; the old help mode has none.
    const plat::App* app = plat::App::Get();
    return !app || !app->UsesHtmlHelp() || !plat::FileExists(app->GetHelpFilePath());
}

// ---- The dialog --------------------------------------------------------------------------------

void CM1960::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_SHOW_ON_STARTUP, s_bShowOnStartup);
    dx.Check(IDC_SHOW_ON_NEW_DOCUMENT, s_bShowOnNewDocument);
    dx.Check(IDC_RUN_NOW, s_bRunNow);
    dx.Check(IDC_ALWAYS_SHOW_PARAMS, s_bAlwaysShowParams);
    // Clicks on this box change m_bViewAsTree at once, but the static takes the new value only
    // when OK transfers the data, so Cancel keeps the remembered view.
    dx.Check(IDC_VIEW_AS_TREE, s_bViewAsTree);
    dx.Check(IDC_USE_AS_DEFAULT, m_bUseAsDefault);
}

bool CM1960::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The order counts: the polarographic box depends on the row, the nodes must exist before they
    // are expanded, and Relabel fills the list before its rows are counted. A technique without a
    // row is dropped, so OK will ask for a choice.
    m_iRow = RowFromTechnique(m_iTechnique);
    if (m_iRow == kNone)
        m_iTechnique = kNone;
    UpdatePolarographicBox();
    SetCheck(IDC_VIEW_AS_TREE, m_bViewAsTree);
    BuildTree();
    RestoreExpansion();
    Relabel();
    // Every technique shows at once; the tree has the list's size.
    SetShownRows(IDC_LIST, GetCount(IDC_LIST));
    ShowView();
    if (IsTechHelpUnavailable()) {
        Enable(IDC_TECH_HELP, false);
        m_bHelpFollows = 0;
    }
    return true;
}

// The flags have to be set before LoadNames, which makes the names from them. Stripping is passed
// for the current technique only; other labels are made without it.
std::string CM1960::TechniqueLabel(int technique) const
{
    CTechInfo info;
    info.m_iTechnique = technique;
    info.m_iPolarographic = m_bPolarographic;
    info.m_iStripping = technique == m_iTechnique ? m_bStripping : 0;
    info.LoadNames();
    return info.m_strAbbrev + " - " + info.m_strName;
}

void CM1960::BuildTree()
{
    DeleteAllTreeItems(IDC_TREE);
    for (std::size_t k = 0; k < std::size(kCategories); ++k)
        m_hCategory[k] = InsertTreeItem(IDC_TREE, kCategories[k]);
    for (const int technique : kRows) {
        const auto category = std::find(std::begin(kCategories), std::end(kCategories), CategoryOf(technique));
        // The technique number is stored as the item's data, and Relabel, SelectInTree and the
        // tree handlers identify the item by it, not by its text.
        const int item = InsertTreeItem(
            IDC_TREE, TechniqueLabel(technique), m_hCategory[category - std::begin(kCategories)], technique);
        if (technique == m_iTechnique)
            SelectTreeItem(IDC_TREE, item);
    }
    // A category node stands for no technique; one without techniques is not shown (Specialty,
    // with the list as it is).
    for (int& node : m_hCategory) {
        SetTreeItemData(IDC_TREE, node, kNone);
        if (GetTreeChildren(IDC_TREE, node).empty()) {
            DeleteTreeItem(IDC_TREE, node);
            // Zero marks a removed category, and the later loops over m_hCategory skip it.
            node = 0;
        }
    }
}

// This only opens nodes. A saved 0 or a missing key leaves the node as it is, possibly open
// already because the selected technique lies in it.
void CM1960::RestoreExpansion()
{
    for (std::size_t k = 0; k < std::size(kCategories); ++k) {
        const auto at = s_expanded.find(CategoryKey(kCategories[k]));
        if (m_hCategory[k] != 0 && at != s_expanded.end() && at->second == 1)
            ExpandTreeItem(IDC_TREE, m_hCategory[k]);
    }
}

void CM1960::SaveExpansion()
{
    for (std::size_t k = 0; k < std::size(kCategories); ++k) {
        if (m_hCategory[k] != 0)
            s_expanded[CategoryKey(kCategories[k])] = IsTreeItemExpanded(IDC_TREE, m_hCategory[k]) ? 1 : 0;
    }
}

// The list is emptied and refilled, so its selection has to be set again from m_iRow, while tree
// items only get new texts. Both m_iRow and m_iTechnique must therefore be current before a call.
void CM1960::Relabel()
{
    ResetContent(IDC_LIST);
    for (const int technique : kRows)
        AddString(IDC_LIST, TechniqueLabel(technique));
    for (const int node : m_hCategory) {
        if (node == 0)
            continue;
        for (const int item : GetTreeChildren(IDC_TREE, node))
            SetTreeItemText(IDC_TREE, item, TechniqueLabel(static_cast<int>(GetTreeItemData(IDC_TREE, item))));
    }
    SelectInTree(m_iTechnique);
    SetCurSel(IDC_LIST, m_iRow);
    ShowLabel();
}

void CM1960::SelectInTree(int technique)
{
    // No technique keeps the tree's own selection (a category node). Selecting a technique
    // expands its category, as a tree view does.
    if (technique == kNone)
        return;
    for (const int node : m_hCategory) {
        if (node == 0)
            continue;
        for (const int item : GetTreeChildren(IDC_TREE, node)) {
            if (GetTreeItemData(IDC_TREE, item) == technique)
                SelectTreeItem(IDC_TREE, item);
        }
    }
}

void CM1960::ShowView()
{
    Show(IDC_TREE, m_bViewAsTree != 0);
    Show(IDC_LIST, m_bViewAsTree == 0);
    GotoControl(m_bViewAsTree ? IDC_TREE : IDC_LIST);
}

void CM1960::ShowLabel()
{
    SetText(IDC_LABEL, m_iTechnique == kNone ? std::string() : TechniqueLabel(m_iTechnique));
}

// Sets the box for m_iRow, and drops the mode where the row does not allow it. With the mode on at
// row 6 (DPV), moving to row 0 (CV) clears m_bPolarographic, relabels both views and disables the
// box in its third state, 2. Back at row 6 the box is enabled but unchecked.
void CM1960::UpdatePolarographicBox()
{
    m_bPolarographicAllowed = RowAllowsPolarographic(m_iRow) ? 1 : 0;
    if (m_bPolarographicAllowed) {
        SetCheck(IDC_POLAROGRAPHIC, m_bPolarographic ? 1 : 0);
        Enable(IDC_POLAROGRAPHIC, true);
    } else {
        SetPolarographic(0);
        SetCheck(IDC_POLAROGRAPHIC, 2);
        Enable(IDC_POLAROGRAPHIC, false);
    }
}

void CM1960::SetPolarographic(int on)
{
    if (on == m_bPolarographic)
        return;
    m_bPolarographic = on;
    Relabel();
}

// Runs after each selection but shows help only while m_bHelpFollows is set. The forced flag is
// used up at once, so it counts for one call, and it lets help open with no technique chosen. If
// help cannot be shown, following stops until "Tech Help" is clicked again. On success the focus
// returns to the visible view.
void CM1960::ShowTechHelp()
{
    const bool forced = m_bHelpForced != 0;
    m_bHelpForced = 0;
    if (!m_bHelpFollows)
        return;
    if (!forced && m_iTechnique == kNone)
        return;
    const plat::App* app = plat::App::Get();
    if (!app || !plat::Ui().ShowHelp(app->GetHelpFilePath(), GetHelpTopic(m_iTechnique))) {
        // The help window cannot be shown (any more): stop following the selection.
        m_bHelpFollows = 0;
        m_bHelpShown = 0;
        return;
    }
    GotoControl(m_bViewAsTree ? IDC_TREE : IDC_LIST);
    m_bHelpShown = 1;
}

// Runs for OK and Cancel alike. The technique is derived from the row again, so Cancel leaves the
// last selection in m_iTechnique, not the technique the dialog opened with.
void CM1960::Closing()
{
    UpdatePolarographicBox();
    m_iTechnique = TechniqueFromRow(m_iRow);
}

void CM1960::OnOK()
{
    if (m_iTechnique == kNone) {
        (void)plat::ShowAppMessage("Please select a technique.");
        return;
    }
    if (!UpdateData(true))
        return;
    EndDialog(plat::kIdOk);
    // Only OK records which categories are open; OnCancel leaves s_expanded as it was.
    SaveExpansion();
    Closing();
}

void CM1960::OnCancel()
{
    EndDialog(plat::kIdCancel);
    Closing();
}

// ---- Handlers ----------------------------------------------------------------------------------

void CM1960::OnPolarographicMode()
{
    m_iRow = GetCurSel(IDC_LIST) < 0 ? kNone : GetCurSel(IDC_LIST);
    UpdatePolarographicBox();
    if (m_bPolarographicAllowed) {
        // The new mode comes from m_bPolarographic and not from the box, which
        // UpdatePolarographicBox has just set back to the old mode.
        SetPolarographic(m_bPolarographic ? 0 : 1);
        SetCheck(IDC_POLAROGRAPHIC, m_bPolarographic);
    }
}

void CM1960::OnListItemChanged()
{
    const int row = GetCurSel(IDC_LIST);
    if (row < 0)
        return;
    // Both members are set before the calls below, because a change of mode there runs Relabel,
    // which selects from them.
    m_iRow = row;
    m_iTechnique = TechniqueFromRow(row);
    SelectInTree(m_iTechnique);
    UpdatePolarographicBox();
    ShowLabel();
    ShowTechHelp();
}

void CM1960::OnTreeSelChanged()
{
    const int item = GetSelectedTreeItem(IDC_TREE);
    // A category node carries kNone, so selecting one clears the technique, the list selection and
    // the label, and OK then asks for a technique.
    m_iTechnique = item == 0 ? kNone : static_cast<int>(GetTreeItemData(IDC_TREE, item));
    m_iRow = m_iTechnique == kNone ? kNone : RowFromTechnique(m_iTechnique);
    SetCurSel(IDC_LIST, m_iRow);
    UpdatePolarographicBox();
    ShowLabel();
    ShowTechHelp();
}

void CM1960::OnListDblClk()
{
    const int row = GetCurSel(IDC_LIST);
    if (row < 0)
        return;
    // m_iRow is not set here, yet Closing takes the final technique from it, so the selection
    // change must already have stored this row.
    m_iTechnique = TechniqueFromRow(row);
    OnOK();
}

void CM1960::OnTreeDblClk()
{
    // A category does nothing here; the tree opens or closes it itself.
    const int item = GetSelectedTreeItem(IDC_TREE);
    if (item == 0 || GetTreeItemData(IDC_TREE, item) == kNone)
        return;
    m_iTechnique = static_cast<int>(GetTreeItemData(IDC_TREE, item));
    OnOK();
}

void CM1960::OnViewAsTree()
{
    m_bViewAsTree = GetCheck(IDC_VIEW_AS_TREE) == 1 ? 1 : 0;
    ShowView();
}

void CM1960::OnTechHelp()
{
    // Forced applies to this click alone; following stays on, so later selections update the help
    // too.
    m_bHelpForced = 1;
    m_bHelpFollows = 1;
    ShowTechHelp();
}
