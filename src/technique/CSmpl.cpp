/*
 * Lays out the sampling dialog, moves its values between controls and members, and fills the one
 * list whose entries are not fixed in the constructor. The list members hold positions, not the
 * captions shown, so the order of entries is part of what a record means.
 */
#include "technique/CSmpl.h"

#include "technique/techdialog.h"

#include <string>

using namespace techdlg;

CSmpl::CSmpl()
    : Dialog(IDD, "Sampling Scheme Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_AMPLITUDE, kAmplitude);
    AddEdit(IDC_FREQUENCY, "Signal Frequency (Hz)");
    AddEdit(IDC_PHASE, "Phase (degree)");
    AddEdit(IDC_SAMPLE_INTERVAL, "Sample Interval (sec)");
    AddEdit(IDC_POINTS, "Number of Points");
    AddCombo(IDC_SENSITIVITY, "Sensitivity (A/V)");
    // The four gain ids must be consecutive: k = 2 adds IDC_GAIN0 + 2, the control the exchange
    // reads as IDC_GAIN2.
    for (int k = 0; k < 4; ++k)
        AddCombo(IDC_GAIN0 + k, "Gain " + std::to_string(k)).Entries({ "1", "10" });
    // Positions and captions differ past the named inputs: the entry "5" is index 6 in m_iChannel.
    AddCombo(IDC_CHANNEL, "Channel")
        .Entries({ "Current", "Potentiai", "i1", "i2", "Eref", "Vext", "5", "6", "7", "8" });
    AddCheck(IDC_DUMMY_CELL, "Internal Dummy Cell");
    AddCheck(IDC_SIMULATION, "Simulation");
    AddOkCancel();
}

void CSmpl::DoDataExchange(plat::DataExchange& dx)
{
    dx.ListIndex(IDC_GAIN1, m_iGain[1]);
    dx.ListIndex(IDC_GAIN0, m_iGain[0]);
    dx.ListIndex(IDC_GAIN2, m_iGain[2]);
    dx.ListIndex(IDC_GAIN3, m_iGain[3]);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.Float(IDC_PHASE, m_fPhase, 0.f, 360.f);
    dx.Int(IDC_POINTS, m_iPoints, 16, kMaxWordCount);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.000001f, 1.f);
    dx.Float(IDC_FREQUENCY, m_fFrequency, 0.00001f, 2000000.f);
    dx.Check(IDC_SIMULATION, m_bSimulation);
    dx.ListIndex(IDC_CHANNEL, m_iChannel);
    dx.Check(IDC_DUMMY_CELL, m_bDummyCell);
    Exchange(dx, kInitEEdit, m_fInitE);
    dx.Float(IDC_AMPLITUDE, m_fAmplitude, 0.0001f, 1.f);
}

bool CSmpl::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY, TechList::SensitivityFrom1, m_iSensIndex);
    return true;
}
