// "Stripping Control": the stripping variant of the technique with its deposition and quiet
// conditions. The per-series variants share it with their own template, bounds and boxes.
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
        : CStrip(kResource, true, 10.0f, 10.0f)
    {
        m_seriesOrder = false;
    }

    int m_bEnabled = 0;
    int m_bPurge = 0; ///< where the dialog has the box
    int m_bStir = 0;
    int m_iDepositionChoice = 0; ///< 0 initial E, 1 deposition E, -1 neither
    int m_iQuietChoice = 0;      ///< 0 initial E, 1 quiet E, -1 neither
    float m_fDepositionE = 0;    ///< V
    float m_fDepositionTime = 0; ///< s
    float m_fQuietE = 0;         ///< V

protected:
    /// A series' variant: its template, whether it has the purge and stir boxes, and the bounds
    /// of the two potentials either side of 0 V. The variants exchange the boxes first, then the
    /// deposition potential and time, the two choices and the quiet potential.
    CStrip(int resource, bool purgeAndStir, float depositionLimit, float quietLimit)
        : Dialog(resource, "Stripping Control")
        , m_purgeAndStir(purgeAndStir)
        , m_depositionLimit(depositionLimit)
        , m_quietLimit(quietLimit)
    {
        AddCheck(kIdEnabled, "Stripping &Mode Enabled");
        if (purgeAndStir) {
            AddCheck(kIdPurge, "&Purge During Depostion");
            AddCheck(kIdStir, "&Stir During Deposition");
        }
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

    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        // An index of -1 checks neither button of its pair.
        CheckRadio(kIdDepositionInitE, kIdDepositionInitE + 1, kIdDepositionInitE + m_iDepositionChoice);
        CheckRadio(kIdQuietInitE, kIdQuietInitE + 1, kIdQuietInitE + m_iQuietChoice);
        return true;
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        if (m_seriesOrder) {
            if (m_purgeAndStir) {
                dx.Check(kIdPurge, m_bPurge);
                dx.Check(kIdStir, m_bStir);
            }
            dx.Check(kIdEnabled, m_bEnabled);
            dx.Float(kIdDepositionE, m_fDepositionE, -m_depositionLimit, m_depositionLimit);
            dx.Float(kIdDepositionTime, m_fDepositionTime, 0.0f, 100000.0f);
            dx.Radio(kIdDepositionInitE, m_iDepositionChoice);
            dx.Radio(kIdQuietInitE, m_iQuietChoice);
            dx.Float(kIdQuietE, m_fQuietE, -m_quietLimit, m_quietLimit);
            return;
        }
        dx.Check(kIdEnabled, m_bEnabled);
        if (m_purgeAndStir) {
            dx.Check(kIdPurge, m_bPurge);
            dx.Check(kIdStir, m_bStir);
        }
        dx.Radio(kIdDepositionInitE, m_iDepositionChoice);
        dx.Radio(kIdQuietInitE, m_iQuietChoice);
        dx.Float(kIdDepositionE, m_fDepositionE, -m_depositionLimit, m_depositionLimit);
        dx.Float(kIdDepositionTime, m_fDepositionTime, 0.0f, 100000.0f);
        dx.Float(kIdQuietE, m_fQuietE, -m_quietLimit, m_quietLimit);
    }

private:
    bool m_seriesOrder = true;
    bool m_purgeAndStir;
    float m_depositionLimit;
    float m_quietLimit;
};
