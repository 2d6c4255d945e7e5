// "Rotating Disk Electrode Control": the rotation rate and when the electrode turns.
#pragma once

#include "platform/Dialog.h"

// Holds the settings of the rotating electrode and edits them in one dialog. DoDataExchange ties
// each member to its control, so values set before the dialog opens are the ones it starts from.
class CRde : public plat::Dialog
{
public:
    static constexpr int kResource = 227;
    static constexpr int kIdSpeed = 451;
    static constexpr int kIdDeposition = 450;
    static constexpr int kIdQuiet = 452;
    static constexpr int kIdRun = 453;
    static constexpr int kIdBetween = 454;

    CRde()
        : Dialog(kResource, "Rotating Disk Electrode Control")
    {
        AddEdit(kIdSpeed, "Rotation &Speed (rpm)...");
        AddCheck(kIdDeposition, "Rotate during &Deposition Time");
        AddCheck(kIdQuiet, "Rotate during &Quiet Time");
        AddCheck(kIdRun, "Rotate during &Run");
        AddCheck(kIdBetween, "Rotate &between Run");
        AddOkCancel();
    }

    float m_fSpeed = 0; ///< rpm
    // Ticked in a fresh object; the other three phases start unticked.
    int m_bDeposition = 1;
    int m_bQuiet = 0;
    int m_bRun = 0;
    int m_bBetween = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        // The boxes are independent of the speed: 0 rpm with boxes ticked is accepted as well.
        dx.Float(kIdSpeed, m_fSpeed, 0.0f, 10000.0f);
        dx.Check(kIdDeposition, m_bDeposition);
        dx.Check(kIdQuiet, m_bQuiet);
        dx.Check(kIdRun, m_bRun);
        dx.Check(kIdBetween, m_bBetween);
    }
};
