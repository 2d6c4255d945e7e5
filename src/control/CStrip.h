// "Stripping Control": the stripping variant of the technique with its deposition and quiet
// conditions.
#pragma once

#include "platform/Dialog.h"

class CStrip : public plat::Dialog
{
public:
    static constexpr int kResource = 249;
    static constexpr int kIdEnabled = 344;
    static constexpr int kIdPurge = 322;
    static constexpr int kIdStir = 329;
    static constexpr int kIdDepositionInitE = 201; ///< then 202 "&Deposition E"
    static constexpr int kIdQuietInitE = 203;      ///< then 204 "&Quiet E"
    static constexpr int kIdDepositionE = 341;
    static constexpr int kIdDepositionTime = 342;
    static constexpr int kIdQuietE = 1191;

    CStrip()
        : Dialog(kResource, "Stripping Control")
    {
        AddCheck(kIdEnabled, "Stripping &Mode Enabled");
        AddCheck(kIdPurge, "&Purge During Depostion");
        AddCheck(kIdStir, "&Stir During Deposition");
        BeginGroup("Deposition Potential");
        AddRadios(kIdDepositionInitE, { "&Initial E", "&Deposition E" });
        EndGroup();
        BeginGroup("Quiet Potential");
        AddRadios(kIdQuietInitE, { "&Initial E", "&Quiet E" });
        EndGroup();
        AddEdit(kIdDepositionE, "Deposition &E (V).....................");
        AddEdit(kIdDepositionTime, "Deposition &Time (sec).........");
        AddEdit(kIdQuietE, "Quiet E (V) ...............................");
        AddOkCancel();
    }

    int m_bEnabled = 0;
    int m_bPurge = 0;
    int m_bStir = 0;
    int m_iDepositionChoice = 0; ///< 0 initial E, 1 deposition E
    int m_iQuietChoice = 0;      ///< 0 initial E, 1 quiet E
    float m_fDepositionE = 0;    ///< V
    float m_fDepositionTime = 0; ///< s
    float m_fQuietE = 0;         ///< V

protected:
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        CheckRadio(kIdDepositionInitE, kIdDepositionInitE + 1, kIdDepositionInitE + m_iDepositionChoice);
        CheckRadio(kIdQuietInitE, kIdQuietInitE + 1, kIdQuietInitE + m_iQuietChoice);
        return true;
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        dx.Check(kIdEnabled, m_bEnabled);
        dx.Check(kIdPurge, m_bPurge);
        dx.Check(kIdStir, m_bStir);
        dx.Radio(kIdDepositionInitE, m_iDepositionChoice);
        dx.Radio(kIdQuietInitE, m_iQuietChoice);
        dx.Float(kIdDepositionE, m_fDepositionE, -10.0f, 10.0f);
        dx.Float(kIdDepositionTime, m_fDepositionTime, 0.0f, 100000.0f);
        dx.Float(kIdQuietE, m_fQuietE, -10.0f, 10.0f);
    }
};
