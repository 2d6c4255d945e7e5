// The technique selector dialog and its profile settings (section "CM1960").
// Holds the least the application and the document need until the technique subsystem lands.
#pragma once

#include <map>
#include <string>

class CM1960
{
public:
    CM1960();
    ~CM1960();

    /// 1 when m_iTechnique is 0..46 and not 23, 24, 25, 30, 34, 36, 39, 42 or 43.
    int IsSelectableTechnique() const;

    /// Reads the six ints and the expanded categories from the profile.
    static void LoadSettings();
    /// Writes them back.
    static void SaveSettings();

    static int GetShowOnStartup() { return s_bShowOnStartup; }
    static int GetShowOnNewDocument() { return s_bShowOnNewDocument; }
    static int GetAlwaysShowParams() { return s_bAlwaysShowParams; }
    static int GetRunNow() { return s_bRunNow; }

    int m_iTechnique = 0;
    int m_iPolarographic = 0;
    int m_iStripping = 0;
    int m_bUseAsDefault = 0; ///< "Use current tech on startup"

    static int s_bAlwaysShowParams;
    static int s_iDefaultTechnique;
    static int s_bRunNow;
    static int s_bShowOnNewDocument;
    static int s_bShowOnStartup;
    static int s_bViewAsTree;
    static std::map<std::string, int> s_expanded; ///< category key -> expanded
};
