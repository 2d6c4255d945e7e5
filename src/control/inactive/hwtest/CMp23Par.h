// "Experimental Parameters for Multiplexer" (dialog 575): one group's potential, current range and
// on and scan flags of eight electrodes, edited on copies of the caller's arrays.
#pragma once

#include "platform/Dialog.h"

class CMp23Par : public plat::Dialog
{
public:
    static constexpr int kResource = 575;
    static constexpr int kElectrodes = 8;

    /// Controls of electrode e (0..7); electrode 1 has no "Scan".
    static constexpr int kPotentialIds[kElectrodes] = { 531, 522, 535, 532, 523, 536, 533, 529 };
    static constexpr int kSensIds[kElectrodes] = { 509, 510, 511, 512, 513, 514, 515, 516 };
    static constexpr int kOnIds[kElectrodes] = { 1012, 521, 524, 525, 526, 527, 528, 530 };
    static constexpr int kScanIds[kElectrodes] = { 0, 1199, 1200, 1201, 1202, 1203, 1204, 1205 };
    /// What the edits and lists take: the potential of electrode 1, of the others, and the
    /// sensitivity ("1.e-003" .. "1.e-009").
    static constexpr plat::FieldBounds kFirstPotential{ plat::FieldBounds::Kind::Real, -3.276, 3.276 };
    static constexpr plat::FieldBounds kPotential{ plat::FieldBounds::Kind::Real, -2, 2 };
    static constexpr plat::FieldBounds kSensitivity{ plat::FieldBounds::Kind::ListIndex, 0, 6 };

    CMp23Par();

    /// The caller's arrays, electrodes 1..8; written back on OK only.
    int m_nOn[kElectrodes] = {};
    int m_nScan[kElectrodes] = {};
    int m_nSensIndex[kElectrodes] = {};
    float m_fPotential[kElectrodes] = {};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    // Control values, exchanged with the controls.
    int m_bOnCtl[kElectrodes] = {};
    int m_bScanCtl[kElectrodes] = {};
    int m_nSensCtl[kElectrodes] = {};
    float m_fPotentialCtl[kElectrodes] = {};
};
