// The simulation settings of the voltammetric simulator: the mechanism's species and equation
// tables, the constants of every equation and species and the options of a run. The document
// keeps one for the present parameters and the numeric part of one for the data on display; the
// settings and data files store them field by field. The potentials, scan rate, sample interval
// and electrode area of a simulation are those of the document's setup block, not kept here.
#pragma once

struct CSimSettings
{
    static constexpr int kSpeciesSlots = 10;  ///< species 1..9, slot 0 empty
    static constexpr int kEquationSlots = 14; ///< equations 1..13, slot 0 empty
    static constexpr int kEquationChars = 8;  ///< 7 kept characters and a terminator

    // The seven option words, in the order the settings and data files keep them. The data's
    // copy keeps the fit flag in the first.
    int m_showProfile = 0;
    int m_startAtEquilibrium = 0;
    int m_dimensionlessCurrent = 0;
    int m_presetIndex = 0; ///< Mechanism Select entry, 0 "User Input"
    int m_system = 0;      ///< 0 diffusive, 1 surface
    int m_speciesCount = 0;
    int m_equationCount = 0;

    float m_temperature = 25.0f;         ///< degrees C
    float m_resistance = 0.0f;           ///< ohm, uncompensated
    float m_capacitance = 1.0f;          ///< uF, double layer
    float m_k[kEquationSlots] = {};      ///< ko of an electron transfer, kf of a chemical step
    float m_e0OrKb[kEquationSlots] = {}; ///< Eo (V) of an electron transfer, kb of a chemical step
    float m_alpha[kEquationSlots] = {
        0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f
    };
    float m_conc[kSpeciesSlots] = {}; ///< M (diffusive) or mol/cm2 (surface)
    float m_diffusion[kSpeciesSlots] = { 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f };
    float m_eqConc[kSpeciesSlots] = {}; ///< concentrations at equilibrium at Init E
    float m_fLast = 0.0f;               ///< 1e38 in the data's copy

    /// Species letters in the order of their first appearance, slots 1..9.
    char16_t m_speciesLetters[kSpeciesSlots] = {};
    /// The compressed text of equation r in row r - 1 (A+e=B), rows 0..12; the tables stop at
    /// the first empty row. The files keep the rows in this order, equation 1 first.
    char16_t m_equationText[kEquationSlots][kEquationChars] = {};
};
