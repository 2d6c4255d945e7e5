// The CV-fitting workspace that every document embeds.
// Holds the least the document needs until the simulation subsystem lands.
#pragma once

class CCvFitter
{
public:
    CCvFitter() = default;
    ~CCvFitter() = default;

    int m_iStop = 0; ///< the fit's stop request
};
