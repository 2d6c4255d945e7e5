// A dialog declared the way the system's dialogs are, for the tests of the headless driver and
// of the Qt renderer: a bounded real edit, a bounded whole-number edit, a check box, a radio
// group with an edit in a group box, a drop-down list, a multiple-selection list and a button
// whose handler disables an edit and shows a box; and a countdown driven by a window timer.
#pragma once

#include "platform/Dialog.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ectest {

class SampleDialog : public plat::Dialog
{
public:
    enum {
        IDD = 820,
        IDC_SEGMENTS = 128,
        IDC_HIGH_E = 149,
        IDC_AUTO_SENS = 523,
        IDC_E2_OFF = 201,
        IDC_E2_CONSTANT = 202,
        IDC_E2_SCAN = 203,
        IDC_E2_POTENTIAL = 522,
        IDC_POLARITY = 436,
        IDC_PROC = 283,
        IDC_LOCK = 1373,
    };

    SampleDialog()
        : Dialog(IDD, "Sample Parameters")
    {
        AddEdit(IDC_HIGH_E, "&High E (V) .....................");
        AddEdit(IDC_SEGMENTS, "S&weep Segments ..........");
        AddCheck(IDC_AUTO_SENS, "&Auto Sens if Scan Rate <= 0.01 V/s");
        BeginGroup("Electrode 2");
        AddRadios(IDC_E2_OFF, { "Off", "Constant E", "Scan" });
        AddEdit(IDC_E2_POTENTIAL, "Potential (V) ...........");
        EndGroup();
        AddCombo(IDC_POLARITY, "Initial Scan &Polarity........");
        AddMultiList(IDC_PROC, "Data Proc Performed:");
        AddButton(IDC_LOCK, "&Lock High E");
        AddOkCancel();

        OnClicked(IDC_LOCK, &SampleDialog::OnLock);
    }

    float m_fHighE = 0;
    int m_iSegments = 0;
    int m_iAutoSens = 0;
    int m_iE2Mode = -1;
    float m_fE2Potential = 0;
    int m_iPolarity = -1;
    std::vector<int> m_procSelected;

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        dx.Float(IDC_HIGH_E, m_fHighE, -10.f, 10.f);
        dx.Int(IDC_SEGMENTS, m_iSegments, 1, 1000000);
        dx.Check(IDC_AUTO_SENS, m_iAutoSens);
        dx.Radio(IDC_E2_OFF, m_iE2Mode);
        dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
        dx.ListIndex(IDC_POLARITY, m_iPolarity);
        dx.Selection(IDC_PROC, m_procSelected);
    }

    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        AddStrings(IDC_POLARITY, { "Negative", "Positive" });
        SetCurSel(IDC_POLARITY, m_iPolarity);
        AddStrings(IDC_PROC, { "Smoothing", "Integration", "Baseline Correction" });
        for (const int i : m_procSelected)
            SetSel(IDC_PROC, i, true);
        return true;
    }

private:
    void OnLock()
    {
        Enable(IDC_HIGH_E, false);
        plat::ShowMessage("High E is locked.", "Inform");
    }
};

/// The values the tests copy in, as a caller would.
inline void FillSample(SampleDialog& d)
{
    d.m_fHighE = 0.5f;
    d.m_iSegments = 2;
    d.m_iAutoSens = 1;
    d.m_iE2Mode = 1;
    d.m_fE2Potential = -0.000001f;
    d.m_iPolarity = 1;
    d.m_procSelected = { 0, 2 };
}

/// The members after the changes both driver tests make: High E 10, segments 1000000, Auto
/// Sens cleared, "Scan", "Negative", and "Integration" and "Baseline Correction" selected.
inline void ExpectSampleChanged(const SampleDialog& d)
{
    EXPECT_FLOAT_EQ(d.m_fHighE, 10.f);
    EXPECT_EQ(d.m_iSegments, 1000000);
    EXPECT_EQ(d.m_iAutoSens, 0);
    EXPECT_EQ(d.m_iE2Mode, 2);
    EXPECT_EQ(d.m_iPolarity, 0);
    EXPECT_EQ(d.m_procSelected, (std::vector<int>{ 1, 2 }));
}

/// Ends itself with OK at the third tick of its timer 2, showing the ticks counted.
class CountdownDialog : public plat::Dialog
{
public:
    explicit CountdownDialog(int periodMs)
        : Dialog(132, "Cell On Prompt")
        , m_periodMs(periodMs)
    {
        AddStatic(300, "Ticks:");
        AddOkCancel(false);
    }
    int m_iTicks = 0;

protected:
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        SetTimer(2, m_periodMs);
        SetText(300, std::to_string(m_iTicks));
        return true;
    }
    void OnTimer(int id) override
    {
        if (id != 2)
            return;
        SetText(300, std::to_string(++m_iTicks));
        if (m_iTicks == 3)
            EndDialog(plat::kIdOk);
    }

private:
    int m_periodMs;
};

} // namespace ectest
