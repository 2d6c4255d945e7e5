// The technique selector "Electrochemical Techniques" (dialog 263): the 34 techniques as a flat
// list or as a tree of categories, Polarographic Mode, and the start-up and workflow options it
// keeps in the profile section "CM1960". It also owns the rule of which technique identifiers
// may be chosen at all (IsSelectableTechnique), which the macro language, Retrieve and the
// data-file readers call without a selector.
//
// The tree (1721) holds the categories with their techniques under them; a technique item keeps
// its identifier as item data, a category kNone; it stands in the list's place, at its size. The
// list is as tall as its 34 rows. Which categories are expanded is kept in the profile from one
// dialog to the next.
#pragma once

#include "platform/Dialog.h"

#include <map>
#include <string>

class CM1960 : public plat::Dialog
{
public:
    enum {
        IDD = 263,
        IDC_POLAROGRAPHIC = 122,
        IDC_LABEL = 349,
        IDC_LIST = 1120,
        IDC_SHOW_ON_STARTUP = 1712,
        IDC_RUN_NOW = 1713,
        IDC_USE_AS_DEFAULT = 1714,
        IDC_ALWAYS_SHOW_PARAMS = 1715,
        IDC_SHOW_ON_NEW_DOCUMENT = 1717,
        IDC_TREE = 1721,
        IDC_VIEW_AS_TREE = 1722,
        IDC_TECH_HELP = 1723,
    };
    /// The technique identifier and list row of "nothing selected" (a category node).
    static constexpr int kNone = 65537;

    CM1960();
    ~CM1960() override;

    /// 1 when technique is 0..46 and not 23, 24, 25, 30, 34, 36, 39, 42 or 43.
    static int IsSelectableTechnique(int technique);
    /// The same rule for m_iTechnique.
    int IsSelectableTechnique() const { return IsSelectableTechnique(m_iTechnique); }

    /// Reads the six ints and the expanded categories from the profile (at start-up).
    static void LoadSettings();
    /// Writes them back (at exit).
    static void SaveSettings();

    static int GetShowOnStartup() { return s_bShowOnStartup; }
    static int GetShowOnNewDocument() { return s_bShowOnNewDocument; }
    static int GetAlwaysShowParams() { return s_bAlwaysShowParams; }
    static int GetRunNow() { return s_bRunNow; }
    /// The stored default technique when it is selectable, else 0.
    static int GetDefaultTechnique();

    /// The list row's technique; a number that is no row maps to itself.
    static int TechniqueFromRow(int row);
    /// The row that lists the technique, kNone for a technique without a row.
    static int RowFromTechnique(int technique);
    /// "Potential Sweep", "Potential Step/Pulse", ... "Other" for any identifier.
    static std::string CategoryOf(int technique);
    /// A category's profile key: its name without blanks.
    static std::string CategoryKey(const std::string& category);
    /// The help context of a technique: 0x20000 plus its parameter dialog's resource id.
    static int GetHelpTopic(int technique);

    // Filled by the caller before DoModal; read back after OK.
    int m_iTechnique = 0;     ///< the technique chosen, kNone for none
    int m_bPolarographic = 0; ///< Polarographic Mode
    int m_bStripping = 0;     ///< stripping flag of the technique passed in (its label only)

    int m_bPolarographicAllowed = 0;
    int m_iRow = 0;
    int m_bShowPolarographic = 1;
    int m_bUseAsDefault = 0; ///< "Use current tech on startup"
    int m_bViewAsTree = 0;
    int m_bHelpFollows = 0; ///< technique help is open and follows the selection
    int m_bHelpShown = 0;
    int m_bHelpForced = 0;

    static int s_bAlwaysShowParams;
    static int s_iDefaultTechnique;
    static int s_bRunNow;
    static int s_bShowOnNewDocument;
    static int s_bShowOnStartup;
    static int s_bViewAsTree;
    static std::map<std::string, int> s_expanded; ///< category key -> expanded

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    static bool IsTechHelpUnavailable();
    std::string TechniqueLabel(int technique) const;
    void BuildTree();
    void RestoreExpansion();
    void SaveExpansion();
    void Relabel();
    void SelectInTree(int technique);
    void ShowView();
    void ShowLabel();
    void UpdatePolarographicBox();
    void SetPolarographic(int on);
    void ShowTechHelp();
    /// What closing the window does on either button.
    void Closing();

    void OnPolarographicMode();
    void OnListItemChanged();
    void OnListDblClk();
    void OnTreeSelChanged();
    void OnTreeDblClk();
    void OnViewAsTree();
    void OnTechHelp();

    /// The category nodes in the order they are inserted; 0 for a node deleted as empty.
    int m_hCategory[7] = {};
};
