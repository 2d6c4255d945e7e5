// CCvSim (dialog 190 "Cyclic Voltammetry Simulator Parameters"): the sweep of a simulation,
// opened by Exp Param of the Digital Simulation dialog.
#pragma once

#include "platform/Dialog.h"

class CCvSim : public plat::Dialog
{
public:
    CCvSim();

    int m_sweepSegments = 0;
    float m_highE = 0.0f;
    float m_initE = 0.0f;
    float m_lowE = 0.0f;
    float m_sampleInterval = 0.0f;
    float m_scanRate = 0.0f;
    int m_polarity = -1; ///< 0 negative, 1 positive

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
