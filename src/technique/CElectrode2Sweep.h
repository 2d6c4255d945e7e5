// What the second-electrode CV and LSV dialogs share: the "Electrode 2" group with its
// four-button mode radio group ("Off", "Constant E", "Scan", "Diff Scan"), potential, offset
// and sensitivity, the swap check, the three mode flags and their handlers.
#pragma once

#include "platform/Dialog.h"

class CElectrode2Sweep : public plat::Dialog
{
public:
    float m_fE2Potential = 0;
    int m_iSensIndex2 = -1;
    float m_fDiffE = 0;
    int m_iE2Mode = -1; ///< radio position, derived from the flags below when the dialog opens
    int m_bSwapElectrodes = 0;

    /// Electrode-2 mode flags; at most one is 1 after any handler, all 0 for electrode 2 off.
    int m_bE2Constant = 0;
    int m_bE2Scan = 0;
    int m_bE2DiffScan = 0;

protected:
    CElectrode2Sweep(int resourceId, std::string caption);

    /// Declares the swap check and the "Electrode 2" group, and binds the radio handlers.
    void DeclareElectrode2();
    /// The second sensitivity, the differential potential (bounded by +-diffLimit V) and the
    /// radio group, which follow each other in both dialogs' exchange.
    void ExchangeElectrode2(plat::DataExchange& dx, float diffLimit);
    /// OnInitDialog's part: the second sensitivity list and the mode from the flags.
    void OpenElectrode2();

private:
    /// A click on a mode button: one flag set (none for Off), then shown.
    void SetElectrode2Mode(int mode);
    /// The mode's radio button checked and the two edits enabled for it; the flags untouched.
    void ShowElectrode2Mode(int mode);
};
