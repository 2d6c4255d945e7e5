// The record's exchange with the sweep voltammetry dialogs: cyclic and linear sweep, staircase
// and Tafel.
#include "platform/numtext.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CParam19F.h"
#include "technique/CScv20C.h"
#include "technique/CTafel19C.h"
#include "technique/ParamEditors.h"

namespace {

// Whole numbers kept in reals show truncated toward zero.
int Whole(float value)
{
    return plat::ToIntChecked(value);
}

// Above about ten points per second (five for the second-electrode LSV) automatic sensitivity
// cannot follow the current.
void ClearAutoSensAtHighRate(CParam19F& p, double pointsPerSecond)
{
    if (static_cast<double>(p.m_fScanRate) / p.m_fSampleInterval > pointsPerSecond)
        p.m_bAutoSens = 0;
}

/// Builds the dialog, lets in fill it, runs it and lets back read it after OK. 1 on OK.
template <class D, class In, class Back>
int Run(In in, Back back)
{
    D dialog;
    in(dialog);
    if (dialog.DoModal() != plat::kIdOk)
        return 0;
    back(dialog);
    return 1;
}

template <class D>
void CvIn(const CParam19F& p, D& d)
{
    d.m_fInitE = p.m_fInitE;
    d.m_fHighE = p.m_fHighE;
    d.m_fLowE = p.m_fLowE;
    d.m_fFinalE = p.m_fFinalE;
    d.m_fScanRate = p.m_fScanRate;
    d.m_iSegments = Whole(p.m_fSegments);
    d.m_fSampleInterval = p.m_fSampleInterval;
    d.m_fQuietTime = p.m_fQuietTime;
    d.m_iSensIndex = p.m_iSensIndex;
    d.m_iPolarity = Whole(p.m_fInitPolarity);
    d.m_bAutoSens = p.m_bAutoSens;
    d.m_bFinalEOn = p.m_bFinalEOn;
    d.m_bAuxRecording = p.m_bAuxRecording;
}

template <class D>
void CvBack(CParam19F& p, const D& d)
{
    p.m_fInitE = d.m_fInitE;
    p.m_fHighE = d.m_fHighE;
    p.m_fLowE = d.m_fLowE;
    p.m_fFinalE = d.m_fFinalE;
    p.m_fScanRate = d.m_fScanRate;
    p.m_fSegments = static_cast<float>(d.m_iSegments);
    p.m_fSampleInterval = d.m_fSampleInterval;
    p.m_fQuietTime = d.m_fQuietTime;
    p.m_iSensIndex = d.m_iSensIndex;
    p.m_fInitPolarity = static_cast<float>(d.m_iPolarity);
    p.m_bAutoSens = d.m_bAutoSens;
    p.m_bFinalEOn = d.m_bFinalEOn;
    p.m_bAuxRecording = d.m_bAuxRecording;
    p.m_fCycles = p.m_fSegments;
    ClearAutoSensAtHighRate(p, 10.001);
}

template <class D>
void LsvIn(const CParam19F& p, D& d)
{
    d.m_fInitE = p.m_fInitE;
    d.m_fFinalE = p.m_fFinalE;
    d.m_fScanRate = p.m_fScanRate;
    d.m_fSampleInterval = p.m_fSampleInterval;
    d.m_fQuietTime = p.m_fQuietTime;
    d.m_iSensIndex = p.m_iSensIndex;
    d.m_bAutoSens = p.m_bAutoSens;
    d.m_bAuxRecording = p.m_bAuxRecording;
    d.m_bOcpCenter = p.m_bOcpCenter;
}

template <class D>
void LsvBack(CParam19F& p, const D& d)
{
    p.m_fInitE = d.m_fInitE;
    p.m_fFinalE = d.m_fFinalE;
    p.m_fScanRate = d.m_fScanRate;
    p.m_fSampleInterval = d.m_fSampleInterval;
    p.m_fQuietTime = d.m_fQuietTime;
    p.m_iSensIndex = d.m_iSensIndex;
    p.m_bAutoSens = d.m_bAutoSens;
    p.m_bAuxRecording = d.m_bAuxRecording;
    p.m_bOcpCenter = d.m_bOcpCenter;
}

// Electrode 2 of the second-electrode CV and LSV dialogs: its mode flags, potential, offset,
// sensitivity and the swap option.
template <class D>
void Electrode2In(const CParam19F& p, D& d)
{
    d.m_bE2Constant = p.m_bE2On;
    d.m_bE2Scan = p.m_bE2Scan;
    d.m_bE2DiffScan = p.m_bE2DiffScan;
    d.m_fE2Potential = p.m_afStepE[1];
    d.m_fDiffE = p.m_fDiffE;
    d.m_iSensIndex2 = p.m_iSensIndex2;
    d.m_bSwapElectrodes = p.m_bSwapElectrodes;
}

template <class D>
void Electrode2Back(CParam19F& p, const D& d)
{
    p.m_bE2On = d.m_bE2Constant;
    p.m_bE2Scan = d.m_bE2Scan;
    p.m_bE2DiffScan = d.m_bE2DiffScan;
    p.m_afStepE[1] = d.m_fE2Potential;
    p.m_fDiffE = d.m_fDiffE;
    p.m_iSensIndex2 = d.m_iSensIndex2;
    p.m_bSwapElectrodes = d.m_bSwapElectrodes;
    if (p.m_fScanRate > 25.f)
        p.m_bSwapElectrodes = 0;
}

template <class D>
void ScvIn(const CParam19F& p, D& d)
{
    d.m_fInitE = p.m_fInitE;
    d.m_fFinalE = p.m_fFinalE;
    d.m_fIncrE = p.m_fIncrE;
    d.m_iSegments = Whole(p.m_fSegments);
    d.m_fSampleWidth = p.m_fSampleWidth;
    d.m_fPeriod = p.m_fPeriod;
    d.m_fQuietTime = p.m_fQuietTime;
    d.m_iSensIndex = p.m_iSensIndex;
}

template <class D>
void ScvBack(CParam19F& p, const D& d)
{
    p.m_fInitE = d.m_fInitE;
    p.m_fFinalE = d.m_fFinalE;
    p.m_fIncrE = d.m_fIncrE;
    p.m_fSegments = static_cast<float>(d.m_iSegments);
    p.m_fSampleWidth = d.m_fSampleWidth;
    p.m_fPeriod = d.m_fPeriod;
    p.m_fQuietTime = d.m_fQuietTime;
    p.m_iSensIndex = d.m_iSensIndex;
    p.m_fCycles = p.m_fSegments;
}

} // namespace

namespace techedit {

int EditCCv2200d(CParam19F& p)
{
    ClearAutoSensAtHighRate(p, 10.001);
    return Run<CCv2200d>([&](CCv2200d& d) { CvIn(p, d); }, [&](const CCv2200d& d) { CvBack(p, d); });
}

int EditCCv2202D(CParam19F& p)
{
    ClearAutoSensAtHighRate(p, 10.001);
    return Run<CCv2202D>(
        [&](CCv2202D& d) {
            CvIn(p, d);
            Electrode2In(p, d);
        },
        [&](const CCv2202D& d) {
            CvBack(p, d);
            Electrode2Back(p, d);
        });
}

int EditCLsv19C(CParam19F& p)
{
    ClearAutoSensAtHighRate(p, 10.001);
    return Run<CLsv19C>([&](CLsv19C& d) { LsvIn(p, d); },
                        [&](const CLsv19C& d) {
                            LsvBack(p, d);
                            ClearAutoSensAtHighRate(p, 10.001);
                        });
}

int EditCLsv2202C(CParam19F& p)
{
    // The second-electrode LSV takes the automatic-sensitivity check as the user left it.
    ClearAutoSensAtHighRate(p, 5.001);
    return Run<CLsv2202C>(
        [&](CLsv2202C& d) {
            LsvIn(p, d);
            Electrode2In(p, d);
        },
        [&](const CLsv2202C& d) {
            LsvBack(p, d);
            Electrode2Back(p, d);
        });
}

int EditCScv19C(CParam19F& p)
{
    return Run<CScv19C>([&](CScv19C& d) { ScvIn(p, d); }, [&](const CScv19C& d) { ScvBack(p, d); });
}

int EditCScv20C(CParam19F& p)
{
    return Run<CScv20C>(
        [&](CScv20C& d) {
            ScvIn(p, d);
            d.m_bE2On = p.m_bE2On;
            d.m_bE2Scan = p.m_bE2Scan;
            d.m_fE2Potential = p.m_afStepE[1];
            d.m_iSensIndex2 = p.m_iSensIndex2;
        },
        [&](const CScv20C& d) {
            ScvBack(p, d);
            p.m_bE2On = d.m_bE2On;
            p.m_bE2Scan = d.m_bE2Scan;
            p.m_afStepE[1] = d.m_fE2Potential;
            p.m_iSensIndex2 = d.m_iSensIndex2;
        });
}

int EditCTafel19C(CParam19F& p)
{
    return Run<CTafel19C>(
        [&](CTafel19C& d) {
            d.m_fInitE = p.m_fInitE;
            d.m_fFinalE = p.m_fFinalE;
            d.m_iSegments = Whole(p.m_fSegments);
            d.m_fHoldTime = p.m_fHoldTime;
            d.m_fScanRate = p.m_fScanRate;
            d.m_fQuietTime = p.m_fQuietTime;
            d.m_bAutoSens = p.m_bAutoSens;
            d.m_iSensIndex = p.m_iSensIndex;
        },
        [&](const CTafel19C& d) {
            p.m_fInitE = d.m_fInitE;
            p.m_fFinalE = d.m_fFinalE;
            p.m_fSegments = static_cast<float>(d.m_iSegments);
            p.m_fHoldTime = d.m_fHoldTime;
            p.m_fScanRate = d.m_fScanRate;
            p.m_fQuietTime = d.m_fQuietTime;
            p.m_bAutoSens = d.m_bAutoSens;
            p.m_iSensIndex = d.m_iSensIndex;
            p.m_fCycles = p.m_fSegments;
        });
}

} // namespace techedit
