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
