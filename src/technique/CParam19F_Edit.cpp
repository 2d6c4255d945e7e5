// Setup > Parameters on the record: the dialog of the technique, the sensitivity values and the
// normalisation.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"

namespace {

using techedit::Editor;

/// The dialogs of a technique: the single-electrode and second-electrode variants (the same
/// for techniques with one dialog); for the scanning-probe techniques the model 2200 family
/// and the model 2210/2220 family.
struct DialogRow
{
    int technique;
    Editor single;
    Editor second;
};

// Searched by technique, so the order of rows carries no meaning. Where both columns name one
// editor, the choice between them has no effect. A technique without a row makes OpensDialog false
// and EditParameters return 0.
const DialogRow kDialogs[] = {
    { tech::CV, techedit::EditCCv2200d, techedit::EditCCv2202D },
    { tech::LSV, techedit::EditCLsv19C, techedit::EditCLsv2202C },
    { tech::SCV, techedit::EditCScv19C, techedit::EditCScv20C },
    { tech::TAFEL, techedit::EditCTafel19C, techedit::EditCTafel19C },
    { tech::IT, techedit::EditCIt19F, techedit::EditCIt20F },
    { tech::DPA, techedit::EditCDpa19C, techedit::EditCDpa22C },
    { tech::TPA, techedit::EditCTpa19C, techedit::EditCTpa2202B },
    { tech::DDPA, techedit::EditCDdpa19C, techedit::EditCDdpa19C },
    { tech::IPAD, techedit::EditCIpad19C, techedit::EditCIpad19C },
    { tech::SMPL, techedit::EditCSmpl, techedit::EditCSmpl },
    { tech::CA, techedit::EditCCa19F, techedit::EditCCa20F },
    { tech::CC, techedit::EditCCc19C, techedit::EditCCc19C },
    { tech::SSF, techedit::EditCSsf, techedit::EditCSsf },
    { tech::STEP, techedit::EditCStep19E, techedit::EditCStep19E },
    { tech::DPV, techedit::EditCDpv19C, techedit::EditCDpv20C },
    { tech::NPV, techedit::EditCNpv19C, techedit::EditCNpv20C },
    { tech::SWV, techedit::EditCSwv19C, techedit::EditCSwv20C },
    { tech::DNPV, techedit::EditCDnpv19C, techedit::EditCDnpv19C },
    { tech::BE, techedit::EditCBe19C, techedit::EditCBe19C },
    { tech::CP, techedit::EditCCp22C, techedit::EditCCp22C },
    { tech::PSA, techedit::EditCPsa19B, techedit::EditCPsa19B },
    { tech::CPCR, techedit::EditCCpcr22C, techedit::EditCCpcr22C },
    { tech::OCPT, techedit::EditCOcpt19D, techedit::EditCOcpt19D },
    { tech::ISTEP, techedit::EditCCpcs22C, techedit::EditCCpcs22C },
    { tech::ECN, techedit::EditCEcn19C, techedit::EditCEcn19C },
    { tech::LVDT, techedit::EditCLvdt, techedit::EditCLvdt },
    { tech::GITT, techedit::EditCGitt, techedit::EditCGitt },
    { tech::PITT, techedit::EditCPitt, techedit::EditCPitt },
    { tech::ACV, techedit::EditCAcv19C, techedit::EditCAcv19C },
    { tech::SHACV, techedit::EditCShacv19C, techedit::EditCShacv19C },
    { tech::HMV, techedit::EditCHmv19C, techedit::EditCHmv19C },
    { tech::IMP, techedit::EditCImp19F, techedit::EditCImp19F },
    { tech::IMPT, techedit::EditCImpt19C, techedit::EditCImpt19C },
    { tech::IMPE, techedit::EditCImpe19C, techedit::EditCImpe19C },
    { tech::FTACV, techedit::EditCFtAcv, techedit::EditCFtAcv },
    { tech::ACTB, techedit::EditCActb, techedit::EditCActb },
    { tech::SECM, techedit::EditCSecm22C, techedit::EditCSecm57C },
    { tech::PAC, techedit::EditCPac22C, techedit::EditCPac57C },
    { tech::PSC, techedit::EditCPxc22C, techedit::EditCPxc57C },
    { tech::SPC, techedit::EditCSpc22C, techedit::EditCSpc22C },
    { tech::SISECM, techedit::EditCSisecm, techedit::EditCSisecm },
    { tech::ZCCC, techedit::EditCZccc22C, techedit::EditCZccc22C },
};

// These identifiers are turned away before the table is searched. EditParameters shows a message
// for them yet still goes on to normalise the record and return 1, unlike a technique that merely
// lacks a row.
bool HasNoDialog(int technique)
{
    return technique < 0 || technique >= tech::Count || technique == tech::QCM || technique == tech::SSTEP
        || technique == tech::SWG || technique == tech::SONIC || technique == tech::GCD;
}

// For these three the column follows the instrument model instead of m_bSecondElectrode. The test
// must stay the same in EditorOf, OpensDialog and EditParameters, or they would disagree about
// which dialog a record gets.
bool HasProbeDialogs(int technique)
{
    return technique == tech::SECM || technique == tech::PAC || technique == tech::PSC;
}

// The pointer leads into the static table, so it stays valid and is not to be freed; nullptr means
// no row.
const DialogRow* FindDialogs(int technique)
{
    for (const DialogRow& row : kDialogs) {
        if (row.technique == technique)
            return &row;
    }
    return nullptr;
}

} // namespace

// Makes the choice EditParameters makes, but without a message and without opening anything.
// HoldToDialogBounds tests the result for null before it runs the editor.
techedit::Editor techedit::EditorOf(const CParam19F& record)
{
    if (!record.OpensDialog())
        return nullptr;
    // Not null here: OpensDialog has already found this row.
    const DialogRow* row = FindDialogs(record.m_iTechnique);
    // SECM on model 2210 takes the second column even when m_bSecondElectrode is 0, while CV takes
    // it only when that flag is set.
    const bool second = HasProbeDialogs(record.m_iTechnique) ? record.m_iModel != 2200 : record.m_bSecondElectrode != 0;
    return second ? row->second : row->single;
}

bool CParam19F::OpensDialog() const
{
    if (HasNoDialog(m_iTechnique))
        return false;
    // Other models belong to neither column. Without this check EditorOf would give them the
    // second one, since it only compares with 2200.
    if (HasProbeDialogs(m_iTechnique) && m_iModel != 2200 && m_iModel != 2210 && m_iModel != 2220)
        return false;
    return FindDialogs(m_iTechnique) != nullptr;
}

void CParam19F::TakeSegmentsAsCycles()
{
    using namespace tech;
    if (IsOneOf(m_iTechnique, { CV, SCV, TAFEL, CA, CC, DPA, DDPA, TPA, CP, GITT, PITT }))
        m_fCycles = m_fSegments;
}

// Picks the editor, runs it on the record, then derives the sensitivities from their indexes and
// normalises. Cancel and a technique without a row return before those last steps, so neither
// changes a value here.
int CParam19F::EditParameters()
{
    bool open = true;
    Editor editor = nullptr;
    if (HasNoDialog(m_iTechnique)) {
        (void)plat::ShowAppMessage(plat::Format("Invalid technique ID = %d.\n\nPlease report this error to the "
                                                "EcStudio developers.",
                                                m_iTechnique));
        open = false;
    } else if (HasProbeDialogs(m_iTechnique) && m_iModel != 2200 && m_iModel != 2210 && m_iModel != 2220) {
        // A model outside both scanning-probe families has no dialog; the values are taken.
        open = false;
    } else if (const DialogRow* row = FindDialogs(m_iTechnique)) {
        const bool second = HasProbeDialogs(m_iTechnique) ? m_iModel != 2200 : m_bSecondElectrode != 0;
        editor = second ? row->second : row->single;
    } else {
        // The technique's dialog is not part of this build: nothing is edited or changed.
        return 0;
    }

    // The order of the test matters: editor is still null when open is false, and the short
    // circuit keeps it from being called.
    if (open && editor(*this) == 0)
        return 0;

    float value = 0;
    // The index decides and the value follows: index 5 gives 1e-6, but for SMPL, whose list starts
    // a decade higher, index 6 does. An index outside the list returns false and m_fSens stays as
    // it was.
    if (m_iTechnique == tech::SMPL ? SamplingSensitivityOfIndex(m_iSensIndex, value)
                                   : SensitivityOfIndex(m_iSensIndex, true, value))
        m_fSens = value;
    // Channel 2 has no charge ranges, so an index of 12 is refused here and m_fSens2 is kept.
    if (SensitivityOfIndex(m_iSensIndex2, false, value))
        m_fSens2 = value;
    // Comes last so that the rules work on the sensitivities just set, not on those from before
    // the dialog.
    ValidateAndAdjust();
    return 1;
}
