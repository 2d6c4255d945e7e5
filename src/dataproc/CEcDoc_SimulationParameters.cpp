// The simulation settings of cyclic and linear sweep voltammetry edited in the "Digital
// Simulation" dialog: every value is taken back on OK, the species and reaction tables only
// when the mechanism passes every check, so that they always belong to a valid mechanism.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <cmath>

void CEcDoc::EditSimulationParameters(plat::DrawContext&)
{
    if (m_iRunning)
        return;
    CSimDlg dlg;
    if (m_setup.m_iTechnique == tech::IMP)
        return;
    CSimSettings& sim = m_simSetup;
    dlg.m_showProfile = sim.m_iOption[0];
    dlg.m_startAtEquilibrium = sim.m_iOption[1];
    dlg.m_dimensionlessCurrent = sim.m_iOption[2];
    dlg.m_presetIndex = sim.m_iOption[3];
    dlg.m_system = sim.m_iOption[4];
    dlg.m_speciesCount = sim.m_iOption[5];
    dlg.m_equationCount = sim.m_iOption[6];
    dlg.m_technique = m_setup.m_iTechnique;
    dlg.m_mechanism = m_strMechanism;
    dlg.m_initE = m_setup.m_fInitE;
    dlg.m_highE = m_setup.m_fHighE;
    dlg.m_lowE = m_setup.m_fLowE;
    dlg.m_scanPolarity = m_setup.m_fInitPN;
    dlg.m_segments = m_setup.m_fSegments;
    dlg.m_sweepSegments = m_setup.m_fSegments2;
    dlg.m_scanRate = m_setup.m_fScanRate;
    dlg.m_sampleInterval = m_setup.m_fSampleInterval;
    dlg.m_temperature = sim.m_fTemperature;
    dlg.m_area = m_setup.m_fElectrodeArea;
    dlg.m_resistance = sim.m_fValue2;
    dlg.m_capacitance = sim.m_fArea;
    dlg.m_concRange = m_fSimValue[0];
    dlg.m_distRange = m_fSimValue[1];
    // The delay is kept as a float and edited as a whole number of microseconds.
    dlg.m_delayUs = static_cast<int>(std::clamp(m_fSimDelay, 0.0f, 2e9f));
    for (int r = 0; r < 14; ++r) {
        dlg.m_k[r] = sim.m_fReaction[r][0];
        dlg.m_e0OrKb[r] = sim.m_fReaction[r][1];
        dlg.m_alpha[r] = sim.m_fReaction[r][2];
    }
    for (int s = 0; s < 10; ++s) {
        dlg.m_conc[s] = sim.m_fSpecies[s][0];
        dlg.m_diffusion[s] = sim.m_fSpecies[s][1];
    }
    std::copy(std::begin(sim.m_szSpeciesLetters), std::end(sim.m_szSpeciesLetters), dlg.m_speciesLetters);
    std::copy(&sim.m_szEquations[0][0], &sim.m_szEquations[0][0] + 14 * 8, &dlg.m_equationText[0][0]);
    if (dlg.DoModal() != plat::kIdOk)
        return;

    sim.m_iOption[0] = dlg.m_showProfile;
    sim.m_iOption[1] = dlg.m_startAtEquilibrium;
    sim.m_iOption[2] = dlg.m_dimensionlessCurrent;
    sim.m_iOption[3] = dlg.m_presetIndex;
    sim.m_iOption[4] = dlg.m_system;
    m_strMechanism = dlg.m_mechanism;
    m_setup.m_fInitE = dlg.m_initE;
    m_setup.m_fHighE = dlg.m_highE;
    m_setup.m_fLowE = dlg.m_lowE;
    m_setup.m_fInitPN = dlg.m_scanPolarity;
    m_setup.m_fSegments = dlg.m_segments;
    m_setup.m_fSegments2 = dlg.m_sweepSegments;
    m_setup.m_fScanRate = dlg.m_scanRate;
    m_setup.m_fSampleInterval = dlg.m_sampleInterval;
    sim.m_fTemperature = dlg.m_temperature;
    m_setup.m_fElectrodeArea = dlg.m_area;
    sim.m_fValue2 = dlg.m_resistance;
    sim.m_fArea = dlg.m_capacitance;
    m_fSimValue[0] = dlg.m_concRange;
    m_fSimValue[1] = dlg.m_distRange;
    m_fSimDelay = static_cast<float>(dlg.m_delayUs);
    for (int r = 0; r < 14; ++r) {
        sim.m_fReaction[r][0] = dlg.m_k[r];
        sim.m_fReaction[r][1] = dlg.m_e0OrKb[r];
        sim.m_fReaction[r][2] = dlg.m_alpha[r];
    }
    for (int s = 0; s < 10; ++s) {
        sim.m_fSpecies[s][0] = dlg.m_conc[s];
        sim.m_fSpecies[s][1] = dlg.m_diffusion[s];
    }

    // The tables follow only a mechanism that passes every check.
    if (!dlg.ParseMechanism())
        return;
    dlg.BuildReactionTable();
    dlg.ComputeDependentConstants();
    if (!dlg.CheckKinetics() || !dlg.SolveEquilibrium())
        return;
    sim.m_iOption[5] = dlg.m_speciesCount;
    sim.m_iOption[6] = dlg.m_equationCount;
    std::copy(std::begin(dlg.m_speciesLetters), std::end(dlg.m_speciesLetters), sim.m_szSpeciesLetters);
    std::copy(&dlg.m_equationText[0][0], &dlg.m_equationText[0][0] + 14 * 8, &sim.m_szEquations[0][0]);
}
