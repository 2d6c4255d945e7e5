// The technique descriptor: names a technique identifier with its polarographic and stripping
// flags, and parses the technique keywords of the macro language. Built on the stack for one
// conversion.
#pragma once

#include <string>

class CTechInfo
{
public:
    CTechInfo() = default;
    ~CTechInfo() = default;

    /// Sets m_strAbbrev and m_strName from m_iTechnique and the two flags; an identifier
    /// outside 0..46 leaves both strings as they were.
    void LoadNames();

    /// Reads the keyword in m_strAbbrev (letter case ignored) into m_iTechnique and the flags.
    /// Returns 1 for a known keyword; 0 otherwise, with both flags cleared and the identifier kept.
    int ParseKeyword();

    int m_iPolarographic = 0;
    int m_iStripping = 0;
    int m_iTechnique = 0;
    std::string m_strAbbrev; ///< abbreviation; also the keyword ParseKeyword reads
    std::string m_strName;   ///< full name
};

/// Gives block (a parameter block or data container) the abbreviation and full name of its
/// technique identifier and flags; both come out empty for an identifier outside 0..46.
template <typename Block>
void SetTechniqueNames(Block& block)
{
    CTechInfo info;
    info.m_iTechnique = block.m_iTechnique;
    info.m_iPolarographic = block.m_iPolarographic;
    info.m_iStripping = block.m_iStripping;
    info.LoadNames();
    block.m_strTechAbbr = info.m_strAbbrev;
    block.m_strTechName = info.m_strName;
}
