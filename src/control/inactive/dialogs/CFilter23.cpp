/*
 * Lets the user pick one of two cut-off frequencies or leave the choice to the technique and its
 * time scale. The click handlers and the opening of the dialog all end in ApplyRule, which
 * overwrites m_nRadio while automatic is on and then redraws the buttons from it.
 */
#include "control/inactive/dialogs/CFilter23.h"

CFilter23::CFilter23()
    : Dialog(kResource, "Filter Setting")
{
    BeginGroup("Cutoff Frequency Setting");
    AddCheck(kIdAutomatic, "Automatic Setting");
    AddRadios(kId1600Hz, { "1600 Hz", "16 Hz" });
    EndGroup();
    AddOkCancel();
    OnClicked(kIdAutomatic, [this] {
        m_bAutomatic = m_bAutomatic ? 0 : 1;
        ApplyRule();
    });
    OnClicked(kId1600Hz, [this] { OnRadio(0); });
    OnClicked(kId1600Hz + 1, [this] { OnRadio(1); });
}

void CFilter23::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdAutomatic, m_bAutomatic);
    dx.Radio(kId1600Hz, m_nRadio);
}

bool CFilter23::OnInitDialog()
{
    Dialog::OnInitDialog();
    ApplyRule();
    return true;
}

void CFilter23::ApplyRule()
{
    if (m_bAutomatic) {
        // The limits lie just past 0.1 and 0.01, so those values, inexact in single precision,
        // still count as slow: technique 0 at 0.1 V/s gets 16 Hz.
        bool slow = false;
        if (m_nTechnique == 0 || m_nTechnique == 1)
            slow = m_fScanRate <= 0.10001f;
        else if (m_nTechnique == 11)
            slow = m_fSampleInterval >= 0.009999f;
        m_nRadio = slow ? 1 : 0;
    }
    if (m_nRadio == 0 || m_nRadio == 1)
        CheckRadio(kId1600Hz, kId1600Hz + 1, kId1600Hz + m_nRadio);
    else
        CheckRadio(kId1600Hz, kId1600Hz + 1, 0);
}

void CFilter23::OnRadio(int index)
{
    // While automatic, the rule's button stays checked.
    if (!m_bAutomatic)
        m_nRadio = index;
    ApplyRule();
}
