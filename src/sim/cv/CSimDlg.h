// CSimDlg (dialog 239 "Digital Simulation"): the simulation settings of a cyclic or linear
// sweep voltammogram and the mechanism object: the parser of the mechanism text, the species
// and reaction tables, the kinetics and concentration checks. This is the least the simulation
// parameter editing needs: the dialog's own controls and a plain mechanism check; the
// simulator's nested dialogs, the equilibrium solver and the dependent constants replace it.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CSimDlg : public plat::Dialog
{
public:
    CSimDlg();

    /// Nonzero when m_mechanism is a valid mechanism: fills the species letters, the equation
    /// texts and their counts and builds the reaction table; otherwise shows the edit error
    /// and returns 0.
    int ParseMechanism();
    /// The reaction table from the equation texts and the species letters.
    void BuildReactionTable();
    void ComputeDependentConstants();
    /// Nonzero when every rate constant is positive or zero and every potential within
    /// -10..10 V; otherwise shows the edit error and returns 0.
    int CheckKinetics();
    /// Nonzero when the initial concentrations add up to more than 0; otherwise shows the edit
    /// error and returns 0.
    int SolveEquilibrium();
    /// Beeps and shows edit error code 1..16 in a box titled "Edit Error".
    void ShowEditError(int code);

    int m_showProfile = 0;
    int m_startAtEquilibrium = 0;
    int m_dimensionlessCurrent = 0;
    int m_presetIndex = 1;
    int m_system = 0; ///< 0 diffusive, 1 surface
    int m_technique = 0;
    std::string m_mechanism;
    float m_initE = 0.1f;
    float m_highE = 0.1f;
    float m_lowE = -0.1f;
    float m_scanPolarity = 0.0f; ///< 0 negative first, 1 positive first
    float m_segments = 2.0f;
    float m_sweepSegments = 2.0f;
    float m_scanRate = 0.1f;
    float m_sampleInterval = 0.001f;
    float m_temperature = 25.0f; ///< C
    float m_area = 1.0f;         ///< cm2
    float m_resistance = 0.0f;
    float m_capacitance = 0.0f;
    float m_concRange = 1.0f;
    float m_distRange = 1.0f;
    int m_delayUs = 0;
    float m_k[14] = {};
    float m_e0OrKb[14] = {};
    float m_alpha[14] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    float m_conc[10] = {};
    float m_diffusion[10] = { 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f };
    int m_speciesCount = 2;
    int m_equationCount = 1;
    char16_t m_speciesLetters[10] = {};
    char16_t m_equationText[14][8] = {};
    /// Per equation r (rows 1..13): 0, first reactant, 99 / -99 for a reduction / oxidation or
    /// the second reactant, first product, second product (species numbers from 1).
    int m_reactionTable[14][5] = {};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    int SpeciesNumber(char16_t letter) const;
    int m_errorLine = 0;     ///< the line (or equation) an edit error box names
    std::string m_errorText; ///< the line as split from the text
    /// One compressed line; 0 after the edit error.
    int ParseEquation(const std::string& line, int lineNumber, int& electrons);
};
