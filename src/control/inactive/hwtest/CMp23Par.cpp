/*
 * Edits the settings of eight electrodes on working copies, so that the caller's arrays change
 * only when the dialog really closes with OK. Opening copies the arrays into the control values
 * and fills the lists; the exchange moves those values to and from the controls; accepting copies
 * them back.
 */
#include "control/inactive/hwtest/CMp23Par.h"

#include <string>

CMp23Par::CMp23Par()
    : Dialog(kResource, "Experimental Parameters for Multiplexer")
{
    for (int e = 0; e < kElectrodes; ++e) {
        BeginGroup("Electrode " + std::to_string(e + 1));
        AddEdit(kPotentialIds[e], "Potential (V) ...........");
        AddCombo(kSensIds[e], "Sensitivity (A/V) .....");
        AddCheck(kOnIds[e], "On");
        // Electrode 1 gets no such box; its id in the table is 0, and the exchange starts at index
        // 1 to match.
        if (e > 0)
            AddCheck(kScanIds[e], "Scan");
        EndGroup();
    }
    AddOkCancel();
}

void CMp23Par::DoDataExchange(plat::DataExchange& dx)
{
    for (int e = 0; e < kElectrodes; ++e)
        dx.Check(kOnIds[e], m_bOnCtl[e]);
    for (int e = 1; e < kElectrodes; ++e)
        dx.Check(kScanIds[e], m_bScanCtl[e]);
    for (int e = 0; e < kElectrodes; ++e)
        dx.Field(kSensIds[e], m_nSensCtl[e], kSensitivity);
    // The first electrode takes up to 3.276 V either way, the others up to 2 V.
    for (int e = 0; e < kElectrodes; ++e)
        dx.Field(kPotentialIds[e], m_fPotentialCtl[e], e == 0 ? kFirstPotential : kPotential);
}

bool CMp23Par::OnInitDialog()
{
    // The copies are filled before the base class starts the dialog, so that the controls start
    // from the caller's values.
    for (int e = 0; e < kElectrodes; ++e) {
        m_bOnCtl[e] = m_nOn[e];
        m_bScanCtl[e] = m_nScan[e];
        m_nSensCtl[e] = m_nSensIndex[e];
        m_fPotentialCtl[e] = m_fPotential[e];
    }
    Dialog::OnInitDialog();
    for (int e = 0; e < kElectrodes; ++e) {
        AddStrings(kSensIds[e], { "1.e-003", "1.e-004", "1.e-005", "1.e-006", "1.e-007", "1.e-008", "1.e-009" });
        // The lists get their entries only here, so the selection is set once there is something
        // to select. Index 0 is 1.e-003 and index 6 is 1.e-009.
        SetCurSel(kSensIds[e], m_nSensIndex[e]);
    }
    return true;
}

void CMp23Par::OnOK()
{
    Dialog::OnOK();
    // A dialog that has not ended is still being edited, so the caller's arrays stay untouched.
    if (!IsEnded())
        return;
    for (int e = 0; e < kElectrodes; ++e) {
        m_nOn[e] = m_bOnCtl[e];
        m_nScan[e] = m_bScanCtl[e];
        m_nSensIndex[e] = m_nSensCtl[e];
        m_fPotential[e] = m_fPotentialCtl[e];
    }
}
