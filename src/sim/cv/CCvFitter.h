// The CV-fitting workspace that every document embeds.
// Holds the least the document needs until the simulation subsystem lands.
#pragma once

#include <string>

class CCvFitter
{
public:
    CCvFitter() = default;
    ~CCvFitter() = default;

    /// Shortens the exponent of a formatted number in place: a "+" right after "e" and zeros
    /// right after "e" or "e-" go, and an "e", "-" or "+" left at the end ("2e-005" becomes
    /// "2e-5", "1.5e+003" "1.5e3"). Returns the new length.
    static std::size_t CompactExponent(std::string& text);

    int m_iStop = 0; ///< the fit's stop request
};
