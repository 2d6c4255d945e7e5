// "Preconditioning before Run": up to three potential steps applied to the working electrode
// before a run, with stirring and purging during them. The per-series variants share it with
// their own template, bound and boxes.
#pragma once

#include "platform/Dialog.h"

class CPreCond : public plat::Dialog
{
public:
    static constexpr int kResource = 224;
    static constexpr int kIdEnable = 450;
    static constexpr int kIdElectrode2 = 452;
    static constexpr int kIdStir = 453;
    static constexpr int kIdPurge = 454;
    static constexpr int kIdE[3] = { 485, 486, 488 };
    static constexpr int kIdT[3] = { 487, 351, 352 };

    CPreCond()
        : CPreCond(kResource, true, 10.0f)
    { }

    int m_bEnable = 0;
    float m_fE[3] = {}; ///< V
    float m_fT[3] = {}; ///< s
    int m_bElectrode2 = 0;
    int m_bStir = 0; ///< where the dialog has the box
    int m_bPurge = 0;
    int m_bElectrode2Available = 0;

protected:
    /// A series' variant: its template, whether it has the stir and purge boxes, the bound of
    /// the potentials either side of 0 V, and whether the three potentials are read before the
    /// three times (else step by step).
    CPreCond(int resource, bool stirAndPurge, float limit, bool potentialsFirst = false)
        : Dialog(resource, "Preconditioning before Run")
        , m_stirAndPurge(stirAndPurge)
        , m_limit(limit)
        , m_potentialsFirst(potentialsFirst)
    {
        AddCheck(kIdEnable, "&Enable Preconditioning");
        const char* groups[3] = { "First step", "Second step", "Third step" };
        for (int i = 0; i < 3; ++i) {
            BeginGroup(groups[i]);
            AddEdit(kIdE[i], "E (V)");
            AddEdit(kIdT[i], "Time (s)");
            EndGroup();
        }
        AddCheck(kIdElectrode2, "Electrode 2");
        if (stirAndPurge) {
            AddCheck(kIdStir, "Stir On");
            AddCheck(kIdPurge, "Purge On");
        }
        AddOkCancel();
    }

    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        Enable(kIdElectrode2, m_bElectrode2Available != 0);
        return true;
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        dx.Check(kIdEnable, m_bEnable);
        if (m_potentialsFirst) {
            for (int i = 0; i < 3; ++i)
                dx.Float(kIdE[i], m_fE[i], -m_limit, m_limit);
            for (int i = 0; i < 3; ++i)
                dx.Float(kIdT[i], m_fT[i], 0.0f, 6400.0f);
        } else {
            for (int i = 0; i < 3; ++i) {
                dx.Float(kIdE[i], m_fE[i], -m_limit, m_limit);
                dx.Float(kIdT[i], m_fT[i], 0.0f, 6400.0f);
            }
        }
        dx.Check(kIdElectrode2, m_bElectrode2);
        if (m_stirAndPurge) {
            dx.Check(kIdStir, m_bStir);
            dx.Check(kIdPurge, m_bPurge);
        }
    }

private:
    bool m_stirAndPurge;
    float m_limit;
    bool m_potentialsFirst;
};
