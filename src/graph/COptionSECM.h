// COptionSECM (dialog 326): Graph Options of scanning electrochemical microscope images: the
// plot and data shown, the Z (colour) axis, the overlay delay and the options of the
// interactive three-dimensional graphics.
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptionSECM : public CGraphOptionsDialog
{
public:
    COptionSECM();

    int m_iPlotType = 0;
    int m_iSecmDataSel = 0;
    int m_iSecmZData = 0; ///< 0 current, 1 distance
    int m_bZFreeze = 0;
    float m_fZFreezeFrom = 0.0f;
    float m_fZFreezeTo = 0.0f;
    int m_bZInvert = 0;
    float m_fOverlayDelay = 0.0f;
    int m_b3dColor = 0;
    int m_b3dYScale = 0;
    int m_b3dGridlines = 0;
    int m_b3dTriangulate = 0;
    int m_b3dSmoothing = 0;
    int m_b3dGlasses = 0;
    float m_f3dZScale = 1.0f;
    int m_i3dAxes = -1;
    // Handed in.
    int m_iProbeMode = 0;
    int m_bSecondChannel = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
