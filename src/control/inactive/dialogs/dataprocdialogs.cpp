/*
 * Builds the data-processing dialogs and moves their entries between controls and public members,
 * which the caller sets beforehand and reads afterwards. The dialogs with a data set share
 * CDataSetDialog: a constructor declares the group through AddDataSet, OnInitDialog fills its
 * lists, and each DoDataExchange override ends with ExchangeDataSet. The technique and segment
 * count must be set before the dialog opens, because the segment list is built from them once.
 */
#include "control/inactive/dialogs/dataprocdialogs.h"

#include "datafile/techniqueids.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kOverridePresent = "&Override Present Data";

} // namespace

CDataSetDialog::CDataSetDialog(int resourceId, const char* caption)
    : Dialog(resourceId, caption)
{ }

void CDataSetDialog::AddDataSet()
{
    BeginGroup("Data Set");
    AddCombo(kIdChannel, "Channel");
    AddCombo(kIdSegment, "Data Segment");
    EndGroup();
}

void CDataSetDialog::ExchangeDataSet(plat::DataExchange& dx)
{
    // Both members are positions in their lists, counted from 0: channel "3" is stored as 2.
    dx.ListIndex(kIdChannel, m_iChannel);
    dx.ListIndex(kIdSegment, m_iSegment);
}

bool CDataSetDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    AddStrings(kIdChannel, { "1", "2", "3", "4", "5", "6", "7", "8" });
    switch (m_iTechnique) {
    case tech::CV:
        // The list holds ten segments at most; the dialog keeps the lowered count.
        m_nSegments = std::min(m_nSegments, kMaxCvSegments);
        // A count of 14 is lowered to 10 and lists "1" to "10"; a count of 0 lists nothing.
        for (int k = 1; k <= m_nSegments; ++k)
            AddString(kIdSegment, std::to_string(k));
        break;
    case tech::SWV:
        AddStrings(kIdSegment, { "Difference", "Forward", "Reverse" });
        break;
    case tech::DPA:
        AddStrings(kIdSegment, { "Forward", "Reverse" });
        break;
    case tech::SSF:
        AddStrings(kIdSegment,
                   { "Segment 1:  Sweep", "Segment 2:  Step", "Segment 3:  Sweep", "Segment 4:  Step",
                     "Segment 5:  Sweep", "Segment 6:  Step", "Segment 7:  Sweep", "Segment 8:  Step",
                     "Segment 9:  Sweep", "Segment 10: Step", "Segment 11: Sweep", "Segment 12: Step" });
        break;
    // Any other technique adds no segment entries.
    default:
        break;
    }
    // Selection comes after filling, since an entry must exist before it can be selected.
    SetCurSel(kIdChannel, m_iChannel);
    SetCurSel(kIdSegment, m_iSegment);
    return true;
}

CBasecr23::CBasecr23()
    : CDataSetDialog(IDD, "Baseline Fitting & Subtraction")
{
    BeginGroup("Baseline Fitting Algorithm and Orders");
    AddRadios(kIdAlgorithm, { "Orthogonal L.S.", "Least Square" });
    AddEdit(kIdOrder, "Baseline Fitting Orders:");
    EndGroup();
    // Takes the ids in pairs, From at the even index and To at the odd one: k = 2 adds boxes 353
    // and 354.
    for (int k = 0; k < 10; k += 2) {
        AddEdit(kIdFeet[k], "From");
        AddEdit(kIdFeet[k + 1], "To");
    }
    BeginGroup("Save to Override Original Data");
    AddRadios(kIdSaveAction, { "No Action", "Difference", "Baseline" });
    EndGroup();
    AddDataSet();
    AddButton(kIdViewBaseline, "View Baseline");
    AddButton(kIdViewDifference, "View Difference");
    AddOkCancel();
    // The view buttons close through OK's checks: a refused entry keeps the dialog open.
    OnClicked(kIdViewBaseline, [this] {
        // Set before OnOK so that the caller, once the dialog has closed, can tell this button
        // from a plain OK.
        m_bViewBaseline = 1;
        OnOK();
    });
    OnClicked(kIdViewDifference, [this] {
        m_bViewDifference = 1;
        OnOK();
    });
}

void CBasecr23::DoDataExchange(plat::DataExchange& dx)
{
    // The order must lie in 1 to 9. The member starts at 0, outside that range, so a usable order
    // has to come from the caller or the user.
    dx.Int(kIdOrder, m_iOrder, 1, 9);
    // Even entries of m_fFeet are From and odd ones To, in the same sequence as kIdFeet; each is
    // limited to -10 to 10 on its own.
    for (int k = 0; k < 10; ++k)
        dx.Float(kIdFeet[k], m_fFeet[k], -10.f, 10.f);
    // Each radio group is named by its first id and stored as an index from 0, so "Baseline" is 2;
    // the initial -1 stands for no choice.
    dx.Radio(kIdSaveAction, m_iSaveAction);
    dx.Radio(kIdAlgorithm, m_iAlgorithm);
    ExchangeDataSet(dx);
}

CBaseln23::CBaseln23()
    : CBaseln23(IDD, "Baseline Correction")
{ }

// Shared with CModify23, which passes its own resource and caption and inherits the controls and
// the exchange unchanged.
CBaseln23::CBaseln23(int resourceId, const char* caption)
    : CDataSetDialog(resourceId, caption)
{
    AddCheck(kIdOverride, kOverridePresent);
    AddDataSet();
    AddOkCancel();
}

void CBaseln23::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdOverride, m_bOverride);
    ExchangeDataSet(dx);
}

CModify23::CModify23()
    : CBaseln23(IDD, "Data Point Modifying")
{ }

CModifySECM::CModifySECM()
    : Dialog(IDD, "SECM Data Point Modifying")
{
    AddEdit(kIdOriginal, "Original:");
    AddEdit(kIdNewValue, "Change to:");
    AddOkCancel();
}

void CModifySECM::DoDataExchange(plat::DataExchange& dx)
{
    // Neither value has limits here, unlike the feet in CBasecr23.
    dx.Float(kIdNewValue, m_fNewValue);
    dx.Float(kIdOriginal, m_fOriginal);
}

CMathop23::CMathop23()
    : Dialog(IDD, "Math Operation")
{
    AddRadios(kIdOperation,
              { "&Addition", "&Subtraction", "&Multiplication", "Di&vision", "&Exponential", "&Logarithm", "S&quare",
                "Square Roo&t", "&Reciprocal" });
    static constexpr const char* kArrays[10] = { "&X Data Array",  "&Y1 Data Array", "Y&2 Data Array", "Y&3 Data Array",
                                                 "Y&4 Data Array", "Y&5 Data Array", "Y&6 Data Array", "Y&7 Data Array",
                                                 "Y&8 Data Array", "All Y Data" };
    // The array ids are not consecutive (211 is followed by 1198), so the buttons are added one by
    // one from the table.
    for (int k = 0; k < 10; ++k) {
        auto radio = AddRadio(kIdArrays[k], kArrays[k]);
        // Starting a group at the first button keeps these ten choices separate from the nine
        // operation buttons above.
        if (k == 0)
            radio.StartGroup();
    }
    AddCheck(kIdOverride, kOverridePresent);
    AddEdit(kIdOperand, "&Operand for Add, Sub, Mul, Div:");
    AddOkCancel();
}

void CMathop23::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdOperation, m_iOperation);
    // The index follows kArrays: 0 is X, 1 to 8 are Y1 to Y8, and 9 is all Y data.
    dx.Radio(kIdArrays[0], m_iDataArray);
    dx.Check(kIdOverride, m_bOverride);
    // The operand is exchanged whatever operation is chosen, with no limits; it starts at 1.
    dx.Float(kIdOperand, m_fOperand);
}
