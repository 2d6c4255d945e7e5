// The simulation settings of cyclic and linear sweep voltammetry edited in the "Digital
// Simulation" dialog: every value is taken back on OK, the species and reaction tables only
// when the mechanism passes every check, so that they always belong to a valid mechanism.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <iterator>

namespace {

// The limit a sweep from initE heads for first: the high one when it starts positive, unless it
// starts there, and the low one otherwise.
float LinearSweepEnd(float initE, float highE, float lowE, float polarity)
{
    if (polarity != 0.0f)
        return highE > initE ? highE : lowE;
    return lowE < initE ? lowE : highE;
}

} // namespace

void CEcDoc::FillSimulationDialog(CSimDlg& dlg) const
{
    static_cast<CSimSettings&>(dlg) = m_simSetup;
    dlg.m_technique = m_setup.m_iTechnique;
    dlg.m_mechanism = m_strMechanism;
    dlg.m_initE = m_setup.m_fInitE;
    dlg.m_finalE = m_setup.m_fFinalE;
    dlg.m_highE = m_setup.m_fHighE;
    dlg.m_lowE = m_setup.m_fLowE;
    dlg.m_scanPolarity = m_setup.m_fInitPN;
    dlg.m_segments = m_setup.m_fSegments;
    dlg.m_sweepSegments = m_setup.m_fSegments2;
    dlg.m_scanRate = m_setup.m_fScanRate;
    dlg.m_sampleInterval = m_setup.m_fSampleInterval;
    dlg.m_quietTime = m_setup.m_fQuietTime;
    dlg.m_sensitivity = m_setup.m_fSensitivity;
    dlg.m_sensitivityIndex = m_setup.m_iSensitivity;
    dlg.m_area = m_setup.m_fElectrodeArea;
    dlg.m_concRange = m_fSimValue[0];
    dlg.m_distRange = m_fSimValue[1];
    // The delay is kept as a float and edited as a whole number of microseconds.
    dlg.m_delayUs = static_cast<int>(std::clamp(m_fSimDelay, 0.0f, 2e9f));
}

void CEcDoc::EditSimulationParameters(plat::DrawContext&)
{
    if (m_iRunning)
        return;
    CSimDlg dlg;
    if (m_setup.m_iTechnique == tech::IMP)
        return;
    CSimSettings& sim = m_simSetup;
    FillSimulationDialog(dlg);
    if (dlg.DoModal() != plat::kIdOk)
        return;

    sim.m_showProfile = dlg.m_showProfile;
    sim.m_startAtEquilibrium = dlg.m_startAtEquilibrium;
    sim.m_dimensionlessCurrent = dlg.m_dimensionlessCurrent;
    sim.m_presetIndex = dlg.m_presetIndex;
    sim.m_system = dlg.m_system;
    m_strMechanism = dlg.m_mechanism;
    m_setup.m_fInitE = dlg.m_initE;
    m_setup.m_fHighE = dlg.m_highE;
    m_setup.m_fLowE = dlg.m_lowE;
    m_setup.m_fInitPN = dlg.m_scanPolarity;
    // A linear sweep's window is Init E to Final E, as its parameters dialog sets High E and
    // Low E from them: Final E is where the simulated sweep goes.
    if (m_setup.m_iTechnique == tech::LSV)
        m_setup.m_fFinalE = LinearSweepEnd(dlg.m_initE, dlg.m_highE, dlg.m_lowE, dlg.m_scanPolarity);
    m_setup.m_fSegments = dlg.m_segments;
    m_setup.m_fSegments2 = dlg.m_sweepSegments;
    m_setup.m_fScanRate = dlg.m_scanRate;
    m_setup.m_fSampleInterval = dlg.m_sampleInterval;
    sim.m_temperature = dlg.m_temperature;
    m_setup.m_fElectrodeArea = dlg.m_area;
    sim.m_resistance = dlg.m_resistance;
    sim.m_capacitance = dlg.m_capacitance;
    m_fSimValue[0] = dlg.m_concRange;
    m_fSimValue[1] = dlg.m_distRange;
    m_fSimDelay = static_cast<float>(dlg.m_delayUs);
    std::copy(std::begin(dlg.m_k), std::end(dlg.m_k), sim.m_k);
    std::copy(std::begin(dlg.m_e0OrKb), std::end(dlg.m_e0OrKb), sim.m_e0OrKb);
    std::copy(std::begin(dlg.m_alpha), std::end(dlg.m_alpha), sim.m_alpha);
    std::copy(std::begin(dlg.m_conc), std::end(dlg.m_conc), sim.m_conc);
    std::copy(std::begin(dlg.m_diffusion), std::end(dlg.m_diffusion), sim.m_diffusion);

    // The tables follow only a mechanism that passes every check.
    dlg.m_workingMechanism = dlg.m_mechanism;
    if (!dlg.ParseMechanism())
        return;
    dlg.BuildReactionTable();
    dlg.ComputeDependentConstants();
    if (!dlg.CheckKinetics() || !dlg.SolveEquilibrium())
        return;
    sim.m_speciesCount = dlg.m_speciesCount;
    sim.m_equationCount = dlg.m_equationCount;
    std::copy(std::begin(dlg.m_speciesLetters), std::end(dlg.m_speciesLetters), sim.m_speciesLetters);
    std::copy(&dlg.m_equationText[0][0],
              &dlg.m_equationText[0][0] + CSimSettings::kEquationSlots * CSimSettings::kEquationChars,
              &sim.m_equationText[0][0]);
}
