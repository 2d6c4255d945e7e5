/*
 * Runs the simulation window and carries settings between it and the smaller dialogs opened by its
 * buttons. The constructor lays out the controls and binds them to handlers, and OnInitDialog then
 * fills the lists and supplies a usable starting state. A handler that edits settings copies them
 * into a local dialog, runs it modally and copies them back only after OK. Kinetics, Conc and
 * Equilibrium parse the editor's text first, because the equation texts, species letters and
 * counts they hand on come from that parse.
 */
#include "sim/cv/CSimDlg.h"

#include "sim/cv/CCvSim.h"
#include "sim/cv/CSimK.h"
#include "sim/cv/CSimRowDialogs.h"
#include "sim/cv/CSimVar.h"
#include "sim/cv/simbounds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kIdMechanism = 349;
constexpr int kIdPreset = 377;
constexpr int kIdSystem = 441;
constexpr int kIdDimensionless = 438;
constexpr int kIdEquilibriumCheck = 386;
constexpr int kIdProfile = 385;
constexpr int kIdConcRange = 350;
constexpr int kIdDistRange = 353;
constexpr int kIdDelay = 354;
constexpr int kIdRead = 380;
constexpr int kIdSave = 381;
constexpr int kIdExpParam = 379;
constexpr int kIdKinetics = 383;
constexpr int kIdConc = 382;
constexpr int kIdEquilibrium = 439;
constexpr int kIdVariables = 442;
constexpr int kIdSimulate = 361;
constexpr int kWorkBlockWords = 2000;

// Both lengths are deduced as the same N, so arrays of different sizes do not compile instead of
// being cut or overrun.
template <class T, std::size_t N>
void CopyArray(const T (&from)[N], T (&to)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Walks the rows as one run of N * M elements, which works because a built-in two-dimensional
// array is contiguous.
template <class T, std::size_t N, std::size_t M>
void CopyArray(const T (&from)[N][M], T (&to)[N][M])
{
    std::copy(&from[0][0], &from[0][0] + N * M, &to[0][0]);
}

} // namespace

CSimDlg::CSimDlg()
    : Dialog(239, "Digital Simulation")
    , m_workBlock(kWorkBlockWords, 0)
{
    // The caller overwrites most of these.
    m_workingMechanism = PresetText(1);
    // Has to agree with the text set above, since OnInitDialog selects this entry and for index 1
    // loads that preset's text again.
    m_presetIndex = 1;
    m_system = 0;
    m_speciesCount = 2;
    m_equationCount = 1;
    m_capacitance = 0.0f;
    std::fill(std::begin(m_diffusion), std::end(m_diffusion), 1e-5f);

    AddEdit(kIdMechanism, "Mechanism &Edit").MultiLine();
    AddList(kIdPreset, "Mec&hanism Select");
    AddCombo(kIdSystem, "S&ystem under study");
    AddCheck(kIdDimensionless, "Dime&nsionless current");
    AddCheck(kIdEquilibriumCheck, "&Initial concentration at the equilibrium");
    AddCheck(kIdProfile, "&Display concentration profile during run");
    AddEdit(kIdConcRange, simbounds::kConcRange.label);
    AddEdit(kIdDistRange, simbounds::kDistRange.label);
    AddEdit(kIdDelay, simbounds::kDelay.label);
    AddButton(kIdRead, "&Read");
    AddButton(kIdSave, "&Save");
    AddButton(kIdExpParam, "Exp &Param");
    AddButton(kIdKinetics, "&Kinetics");
    AddButton(kIdConc, "&Conc");
    AddButton(kIdEquilibrium, "E&quilibrium");
    AddButton(kIdVariables, "&Variables");
    AddButton(kIdSimulate, "Si&mulate").Disabled();
    AddOkCancel();

    OnClicked(kIdConc, &CSimDlg::OnConc);
    OnClicked(kIdEquilibrium, &CSimDlg::OnEquilibrium);
    OnClicked(kIdKinetics, &CSimDlg::OnKinetics);
    OnClicked(kIdExpParam, &CSimDlg::OnExpParam);
    OnClicked(kIdRead, &CSimDlg::OnRead);
    OnClicked(kIdSave, &CSimDlg::OnSave);
    OnClicked(kIdVariables, &CSimDlg::OnVariables);
    OnSelChange(kIdPreset, &CSimDlg::OnSelectMechanism);
    OnSelChange(kIdSystem, &CSimDlg::OnSystemChange);
    On(plat::Notify::EditChange, kIdMechanism, &CSimDlg::OnEditorChange);
    OnClicked(kIdEquilibriumCheck, &CSimDlg::OnEquilibriumCheck);
}

CSimDlg::~CSimDlg() = default;

bool CSimDlg::OnInitDialog()
{
    // Entries are added in index order, so a list position is also the preset index that SetCurSel
    // takes below.
    for (int k = 0; k < kPresetCount; ++k)
        AddString(kIdPreset, PresetName(k));
    AddStrings(kIdSystem, { "Diffusive", "Surface" });
    Dialog::OnInitDialog();
    SetCurSel(kIdPreset, m_presetIndex);
    SetCurSel(kIdSystem, m_system);
    // The E preset shows its own text whatever the stored one.
    if (m_presetIndex == 1) {
        m_workingMechanism = PresetText(1);
        SetText(kIdMechanism, m_workingMechanism);
    }
    // A total of 0 would make the equilibrium code stop with error 16, so species 1 then gets
    // 0.001. The sum runs over every slot from 1, not just the species in use.
    double total = 0.0;
    for (int s = 1; s < kSpeciesSlots; ++s)
        total += m_conc[s];
    if (total == 0.0)
        m_conc[1] = 0.001f;
    return true;
}

void CSimDlg::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdDimensionless, m_dimensionlessCurrent);
    dx.Check(kIdEquilibriumCheck, m_startAtEquilibrium);
    dx.Check(kIdProfile, m_showProfile);
    // The exchange fills m_mechanism only; the parser reads m_workingMechanism, which is a
    // separate copy.
    dx.Text(kIdMechanism, m_mechanism);
    dx.Field(kIdConcRange, m_concRange, simbounds::kConcRange.bounds);
    dx.Field(kIdDistRange, m_distRange, simbounds::kDistRange.bounds);
    dx.Field(kIdDelay, m_delayUs, simbounds::kDelay.bounds);
}

void CSimDlg::OnSystemChange()
{
    // The list position is the stored value: 0 is Diffusive and 1 is Surface, and OnConc chooses
    // its dialog by it.
    m_system = GetCurSel(kIdSystem);
}

void CSimDlg::OnEditorChange()
{
    // Text edited by hand no longer matches a preset, so the selection falls back to entry 0. Once
    // it is 0, further edits leave the list alone.
    if (m_presetIndex != 0) {
        m_presetIndex = 0;
        SetCurSel(kIdPreset, 0);
    }
}

void CSimDlg::OnEquilibriumCheck()
{
    m_startAtEquilibrium = m_startAtEquilibrium ? 0 : 1;
}

void CSimDlg::OnExpParam()
{
    CCvSim dlg;
    dlg.m_initE = m_initE;
    dlg.m_highE = m_highE;
    dlg.m_lowE = m_lowE;
    dlg.m_scanRate = m_scanRate;
    dlg.m_sweepSegments = static_cast<int>(m_sweepSegments);
    dlg.m_sampleInterval = m_sampleInterval;
    // The polarity is held as a float here and as 0 or 1 in the dialog, so a nonzero value becomes
    // 1.
    dlg.m_polarity = m_scanPolarity != 0.0f ? 1 : 0;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    m_initE = dlg.m_initE;
    m_highE = dlg.m_highE;
    m_lowE = dlg.m_lowE;
    m_scanRate = dlg.m_scanRate;
    m_sweepSegments = static_cast<float>(dlg.m_sweepSegments);
    m_sampleInterval = dlg.m_sampleInterval;
    m_scanPolarity = static_cast<float>(dlg.m_polarity);
    m_segments = m_sweepSegments;

    // The window and the first sweep follow from where Init E lies.
    if (m_lowE > m_highE)
        std::swap(m_lowE, m_highE);
    // The swap has to come first. With Low 0.4, High -0.2 and Init 0.1 it gives a window of -0.2
    // to 0.4, whereas without it both limits would collapse onto 0.1. From here on the window is
    // only widened to take in Init E.
    if (m_highE < m_initE) {
        m_highE = m_initE;
        m_scanPolarity = 0.0f;
    }
    if (m_lowE > m_initE) {
        m_lowE = m_initE;
        m_scanPolarity = 1.0f;
    }
    // A sweep that starts at one end of the window can only move towards the other end, whatever
    // polarity was chosen. If all three potentials are equal, neither test applies and the
    // polarity stays.
    if (m_initE == m_lowE && m_initE != m_highE)
        m_scanPolarity = 1.0f;
    if (m_initE == m_highE && m_initE != m_lowE)
        m_scanPolarity = 0.0f;
    if (m_scanRate < 0.0f)
        m_scanRate = -m_scanRate;
    if (m_scanRate == 0.0f)
        m_scanRate = 0.1f;
}

void CSimDlg::OnKinetics()
{
    if (!ParseEditor())
        return;
    // ComputeDependentConstants reads the reaction table, so the table is built first; the dialog
    // then gets a current Determined list.
    BuildReactionTable();
    ComputeDependentConstants();
    CSimK dlg;
    dlg.m_determinedCount = m_determinedCount;
    CopyArray(m_determined, dlg.m_determined);
    CopyArray(m_equationText, dlg.m_equationText);
    for (int r = 1; r < kEquationSlots; ++r) {
        dlg.m_k[r] = m_k[r];
        dlg.m_e0OrKb[r] = m_e0OrKb[r];
        dlg.m_alpha[r] = m_alpha[r];
    }
    // After OK the CheckKinetics call recalculates the Determined constants from the new free
    // ones. Its result is dropped, so a reported error does not undo the values just stored.
    if (dlg.DoModal() == plat::kIdOk) {
        for (int r = 1; r < kEquationSlots; ++r) {
            m_k[r] = dlg.m_k[r];
            m_e0OrKb[r] = dlg.m_e0OrKb[r];
            m_alpha[r] = dlg.m_alpha[r];
        }
        (void)CheckKinetics();
    }
    GotoControl(kIdMechanism);
}

void CSimDlg::OnConc()
{
    if (!ParseEditor())
        return;
    // Only the diffusive system exchanges diffusion coefficients; the other branch leaves
    // m_diffusion as it was.
    if (m_system == 0) {
        CSimC0 dlg;
        dlg.m_speciesCount = m_speciesCount;
        CopyArray(m_speciesLetters, dlg.m_speciesLetters);
        CopyArray(m_equationText, dlg.m_equationText);
        CopyArray(m_conc, dlg.m_value);
        CopyArray(m_diffusion, dlg.m_diffusion);
        if (dlg.DoModal() == plat::kIdOk) {
            CopyArray(dlg.m_value, m_conc);
            CopyArray(dlg.m_diffusion, m_diffusion);
        }
    } else {
        CSimC1 dlg;
        dlg.m_speciesCount = m_speciesCount;
        CopyArray(m_speciesLetters, dlg.m_speciesLetters);
        CopyArray(m_equationText, dlg.m_equationText);
        CopyArray(m_conc, dlg.m_value);
        if (dlg.DoModal() == plat::kIdOk)
            CopyArray(dlg.m_value, m_conc);
    }
}

void CSimDlg::OnEquilibrium()
{
    // The order matters and the chain stops at the first failure: the parse supplies the
    // equations, CheckKinetics the valid constants, and SolveEquilibrium the m_eqConc shown below.
    // Nothing is copied back from this dialog.
    if (!ParseEditor() || !CheckKinetics() || !SolveEquilibrium())
        return;
    CSimEq dlg;
    dlg.m_speciesCount = m_speciesCount;
    CopyArray(m_speciesLetters, dlg.m_speciesLetters);
    CopyArray(m_equationText, dlg.m_equationText);
    CopyArray(m_eqConc, dlg.m_value);
    (void)dlg.DoModal();
    GotoControl(kIdMechanism);
}

void CSimDlg::OnVariables()
{
    CSimVar dlg;
    dlg.m_temperature = m_temperature;
    dlg.m_area = m_area;
    dlg.m_capacitance = m_capacitance;
    dlg.m_resistance = m_resistance;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    // A new temperature reaches m_T only at the next ComputeDependentConstants or
    // ComputeEquilibrium, which convert it to kelvin.
    m_temperature = dlg.m_temperature;
    m_area = dlg.m_area;
    m_capacitance = dlg.m_capacitance;
    m_resistance = dlg.m_resistance;
}
