// The graph's font description and colour value as the settings file and the graph code keep them.
#pragma once

#include <cstdint>
#include <string>

/// A colour as red, green and blue bytes, red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef RgbColor(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

/// A logical font: height in logical units (negative: character height), weight 400 normal,
/// 700 bold, pitch and family as the system codes them (0x22 variable Swiss ...).
struct LogFont
{
    int m_iHeight = 0;
    int m_iWidth = 0;
    int m_iEscapement = 0;
    int m_iOrientation = 0;
    int m_iWeight = 0;
    int m_iItalic = 0;
    int m_iUnderline = 0;
    int m_iStrikeOut = 0;
    int m_iCharSet = 0;
    int m_iOutPrecision = 0;
    int m_iClipPrecision = 0;
    int m_iQuality = 0;
    int m_iPitchAndFamily = 0;
    std::string m_strFaceName;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};
