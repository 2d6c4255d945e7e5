// The simulation settings record of the voltammetric simulator, kept by the document for the
// present parameters and for the data on display.
// Holds the least the document needs until the simulation subsystem lands.
#pragma once

struct CSimSettings
{
    int m_iOption[7] = {};        ///< mode flags; the last is the species count
    float m_fTemperature = 25.0f; ///< degrees C
    float m_fValue2 = 0.0f;
    float m_fArea = 1.0f;          ///< cm2
    float m_fReaction[14][3] = {}; ///< rate constant, formal potential, transfer coefficient
    float m_fSpecies[10][2] = {};  ///< concentration, diffusion coefficient
    float m_fLast = 0.0f;          ///< 1e38 in the data's copy
    float m_fValue0 = 0.0f;        ///< the value a data file keeps after the species table
    char16_t m_szSpeciesLetters[10] = {};
    char16_t m_szEquations[14][8] = {};
};
