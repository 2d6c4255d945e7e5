/*
 * Builds the text export options dialog and ties its controls to plain integer members. The
 * constructor adds the controls, and DoDataExchange pairs them with members by identifier. The
 * segment range has a rule of its own: while segment selection is off, it is put back to the full
 * run, both when the dialog opens and when the box is cleared. The caller therefore has to set
 * m_fSegments and the options before the dialog starts.
 */
#include "datafile/CTextForm.h"

#include "doc/settingbounds.h"
#include "platform/numtext.h"

CTextForm::CTextForm()
    : Dialog(kResource, "Text File Format")
{
    AddCheck(kIdMemo, "&Memo");
    AddCheck(kIdParameters, "&Parameters");
    AddCheck(kIdResults, "&Results");
    AddCheck(kIdNumericData, "&Numeric Data");
    BeginGroup("X Y Separator");
    // Label order matters: the four buttons take identifiers 201 to 204 in turn, and the group is
    // exchanged as the single number m_iSeparator.
    AddRadios(kIdComma, { "&Comma", "&TAB", "&Space", "&Linefeed" });
    EndGroup();
    AddEdit(kIdSigFigures, "Number of Significant Figures ..........");
    AddEdit(kIdPointInterval, "Data Point Interval ...........................");
    AddEdit(kIdCompare, "Compare with previous point:");
    AddCheck(kIdDigiSim, "DigiSim Format for CV and LSV Data");
    AddCheck(kIdExcel3D, "Excel 3D Format for SECM Data");
    AddCheck(kIdNanoscope, "Nanoscope Header for SECM data");
    AddCheck(kIdCpBattery, "CP for Battery Test");
    AddCheck(kId3ColumnImp, "3 column impedance data");
    AddCheck(kIdSegmentSeparator, "Segment Separator");
    AddCheck(kIdCvSegments, "CV Selected Segments");
    AddEdit(kIdSegFrom, "From");
    AddEdit(kIdSegTo, "To");
    AddCheck(kIdCharge, "Charge");
    AddCheck(kIdChargeReset, "Charge Reset Every Segment");
    AddCheck(kIdTime, "Time");
    AddCheck(kIdMottSchottky, "Mott-Shottky");
    AddOkCancel();
    OnClicked(kIdCvSegments, &CTextForm::OnCvSelectedSegments);
}

// A control added in the constructor also needs its line here, or its member and what the user
// sees stay unconnected.
void CTextForm::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdMemo, m_iMemo);
    dx.Check(kIdNumericData, m_iNumericData);
    dx.Check(kIdParameters, m_iParameters);
    dx.Check(kIdResults, m_iResults);
    dx.Field(kIdSigFigures, m_iSigFigures, settingbounds::kSigFigures);
    dx.Check(kIdNanoscope, m_iNanoscope);
    dx.Check(kIdExcel3D, m_iExcel3D);
    dx.Field(kIdPointInterval, m_iPointInterval, settingbounds::kPointInterval);
    dx.Radio(kIdComma, m_iSeparator);
    dx.Check(kIdDigiSim, m_iDigiSim);
    dx.Check(kId3ColumnImp, m_i3ColumnImp);
    dx.Check(kIdCharge, m_iCharge);
    dx.Check(kIdSegmentSeparator, m_iSegmentSeparator);
    dx.Check(kIdTime, m_iTime);
    dx.Check(kIdCpBattery, m_iCpBattery);
    dx.Check(kIdChargeReset, m_iChargeReset);
    dx.Field(kIdCompare, m_iCompare, settingbounds::kCompare);
    dx.Field(kIdSegFrom, m_iSegFrom, settingbounds::kSegment);
    dx.Field(kIdSegTo, m_iSegTo, settingbounds::kSegment);
    dx.Check(kIdCvSegments, m_iCvSegments);
    dx.Check(kIdMottSchottky, m_iMottSchottky);
}

bool CTextForm::OnInitDialog()
{
    Dialog::OnInitDialog();
    // A stored range survives only if selection is already on.
    if (!m_iCvSegments) {
        ResetSegmentRange();
        UpdateData(false);
    }
    return true;
}

void CTextForm::ResetSegmentRange()
{
    m_iSegFrom = 1;
    // With m_fSegments at its default 2.0 the range becomes 1 to 2.
    m_iSegTo = plat::ToIntChecked(m_fSegments);
}

void CTextForm::OnCvSelectedSegments()
{
    // The click toggles the dialog's value, not the typed entries: the controls then show the
    // dialog's values again.
    m_iCvSegments = m_iCvSegments ? 0 : 1;
    // With five segments and a range of 2 to 3, clearing the box gives 1 to 5; ticking it leaves
    // the members' range alone.
    if (!m_iCvSegments)
        ResetSegmentRange();
    UpdateData(false);
}
