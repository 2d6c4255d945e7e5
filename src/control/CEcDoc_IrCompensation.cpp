// Control > iR Compensation: the document's iR settings and test results, edited and tested in
// CIRComp2, with the accessory found on the instrument and the current range the setup runs at.
#include "control/CIRComp2.h"
#include "control/gainfiltersetup.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "link/CComLink.h"
#include "link/CInstCmd.h"
#include "platform/ui.h"

#include <cmath>
#include <limits>

void CEcDoc::OnIrCompensation()
{
    if (m_iRunning || g_iEditorMode)
        return;
    ClampScanRate();
    CParamBlock& s = m_setup;
    CInstCmd cmd;
    cmd.m_iModel = s.m_iInstrumentModel;
    m_iAccessoryCode = 0;
    m_pComLink->m_iModel = s.m_iInstrumentModel;
    g_iLinkOk = m_pComLink->Handshake();
    if (!g_iLinkOk) {
        plat::ShowMessage("Link Failed.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }
    // The accessory decides the range rule: low-current modules and the booster.
    int accessory = 0;
    switch (cmd.ReadHardwareCode()) {
    case 3:
        accessory = 1;
        break;
    case 4:
        accessory = 2;
        break;
    case 5:
        accessory = 3;
        break;
    default:
        break;
    }
    m_iAccessoryCode = accessory;
    const int range = control::SetupCurrentRange(s, accessory);
    if (m_iIrCompWords[3] && m_iIrCompTestRange != range) {
        m_iIrCompWords[0] = 0;
        m_iIrCompWords[1] = 0;
    }
    m_iIrCompTestRange = range;

    CIRComp2 dialog;
    dialog.m_iModel = s.m_iInstrumentModel;
    dialog.m_iAccessoryMode = accessory;
    dialog.m_hArrowCursor = m_hCursorArrow;
    dialog.m_hWaitCursor = m_hCursorWait;
    dialog.m_iTechnique = s.m_iTechnique;
    dialog.m_iTestRange = range;
    dialog.m_iCompMode = m_iIrCompMode[0];
    dialog.m_iSingleChannel = s.m_iE2On || s.m_iI2On || s.m_iE2OnAux || s.m_iSecondChannel ? 0 : 1;
    dialog.m_iCellRc = m_iIrCompWord;
    dialog.m_fScanRate = s.m_fScanRate;
    dialog.m_fSampleInterval = s.m_fSampleInterval2;
    dialog.m_wCompRange = m_iIrCompLevel;
    dialog.m_iTestDone = m_iIrCompWords[0];
    dialog.m_iCompNextRun = m_iIrCompWords[1];
    dialog.m_iEnableMode = m_iIrCompWords[2];
    dialog.m_iAutomatic = m_iIrCompWords[3];
    dialog.m_fTestE = m_fIrCompTestE;
    dialog.m_fStepAmplitude = m_fIrComp[0];
    dialog.m_fCompLevel = m_fIrComp[1];
    dialog.m_fOvershoot = m_fIrComp[2];
    dialog.m_fManualResistance = m_fIrCompManual;
    dialog.m_fMeasuredR = m_fIrCompFound;
    dialog.m_fRcConstant = m_fIrCompRc;
    dialog.m_fLevelReached = m_fIrCompLevelReached;
    dialog.m_fCompR = m_fIrCompShare;
    dialog.m_fUncompR = s.m_fParam58;
    dialog.m_iKnockDrop = m_iDropCount > 0 ? 1 : 0;
    dialog.m_iFourElectrodes = g_iFourElectrode;
    if (dialog.DoModal() == plat::kIdCancel)
        return;
    m_iIrCompWords[0] = dialog.m_iTestDone;
    m_iIrCompWords[1] = dialog.m_iCompNextRun;
    m_iIrCompWords[2] = dialog.m_iEnableMode;
    m_iIrCompWords[3] = dialog.m_iAutomatic;
    m_fIrCompTestE = dialog.m_fTestE;
    m_iIrCompMode[0] = dialog.m_iCompMode;
    m_iIrCompWord = dialog.m_iCellRc;
    m_fIrComp[0] = dialog.m_fStepAmplitude;
    m_fIrComp[1] = dialog.m_fCompLevel;
    m_fIrComp[2] = dialog.m_fOvershoot;
    m_fIrCompManual = dialog.m_fManualResistance;
    m_fIrCompFound = dialog.m_fMeasuredR;
    m_fIrCompRc = dialog.m_fRcConstant;
    m_fIrCompLevelReached = dialog.m_fLevelReached;
    m_fIrCompShare = dialog.m_fCompR;
    s.m_fParam56 = dialog.m_fCompR;
    s.m_fParam58 = dialog.m_fUncompR;
    m_iIrCompLevel = dialog.m_wCompRange;

    // Manual and current-interruption modes: the manual resistance cannot exceed the
    // current-sensing resistance of the range.
    if (!m_iIrCompWords[3]) {
        // 10^r ohm (ten times that with the booster), exact so that the resistance itself stays.
        // A range without a scale has an infinite current-sensing resistance: nothing to lower.
        const float scale = CIRComp2::RangeScaleOf(range, accessory);
        const float rf = scale != 0.0f ? static_cast<float>(std::pow(10.0, range) * (accessory == 3 ? 10.0 : 1.0))
                                       : std::numeric_limits<float>::infinity();
        if (m_fIrCompManual > rf) {
            plat::ShowMessage(
                "Manual compensation resistance can not be greater than the current sensing resistance. It is "
                "adjusted.",
                "Warning!");
            m_fIrCompManual = rf;
        }
        m_iIrCompLevel = m_fIrCompManual > rf / 10.0f ? 1 : 0;
    }
}
