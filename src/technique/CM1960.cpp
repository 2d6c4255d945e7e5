#include "technique/CM1960.h"

#include "app/CProfileSection.h"

int CM1960::s_bAlwaysShowParams = 0;
int CM1960::s_iDefaultTechnique = 0;
int CM1960::s_bRunNow = 0;
int CM1960::s_bShowOnNewDocument = 0;
int CM1960::s_bShowOnStartup = 0;
int CM1960::s_bViewAsTree = 0;
std::map<std::string, int> CM1960::s_expanded;

namespace {

const CProfileSection& Section()
{
    static const CProfileSection section("CM1960");
    return section;
}

} // namespace

CM1960::CM1960() = default;

CM1960::~CM1960()
{
    if (m_bUseAsDefault && IsSelectableTechnique())
        s_iDefaultTechnique = m_iTechnique;
}

int CM1960::IsSelectableTechnique() const
{
    if (m_iTechnique < 0 || m_iTechnique > 46)
        return 0;
    switch (m_iTechnique) {
    case 23:
    case 24:
    case 25:
    case 30:
    case 34:
    case 36:
    case 39:
    case 42:
    case 43:
        return 0;
    default:
        return 1;
    }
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
    s.WriteInt("AlwaysShowParams", s_bAlwaysShowParams);
    s.WriteInt("DefaultTechnique", s_iDefaultTechnique);
    s.WriteInt("RunNow", s_bRunNow);
    s.WriteInt("ShowOnNewDocument", s_bShowOnNewDocument);
    s.WriteInt("ShowOnStartup", s_bShowOnStartup);
    s.WriteInt("ViewAsTree", s_bViewAsTree);
    std::string categories;
    for (const auto& [key, expanded] : s_expanded) {
        s.WriteInt("ExpandCategory" + key, expanded);
        categories += key + "|";
    }
    s.WriteString("Categories", categories);
}
