// COptionCC (dialog 175): Graph Options of most techniques and of the pulse techniques with
// extra data. Its Data list offers the technique's plots for the extra data the present data
// carry; Data 2 and the 3D Options serve sweep-step functions with a voltage channel and the
// three-dimensional impedance plot.
#pragma once

#include "graph/CGraphOptionsDialog.h"

#include <vector>

class COptionCC : public CGraphOptionsDialog
{
public:
    COptionCC();

    int m_iPlotType2 = -1;
    int m_iVtkZplotType = 0; ///< 0 Nyquist, 1 Bode
    int m_bVtkProjectionsOnly = 0;
    /// The Data choice: the record's m_iDataSel or m_iPlotType (CGraphOptions::EditOptions).
    int m_iData = 0;
    // Handed in.
    int m_iTechnique = 0;
    int m_bSecondChannel = 0;
    int m_bVoltageData = 0;
    int m_bCurrentData = 0;
    int m_bQcmFreqData = 0;
    int m_bQcmResData = 0;
    int m_iProbeMode = 0;
    int m_iEcnMode = 0;
    int m_iRunCount = 0;

    /// The Data list for the handed-in technique and data (empty for techniques it does not
    /// serve); data2 receives the Data 2 list. resetAbove2 tells that a Data choice above 2
    /// names no entry and becomes 0.
    std::vector<const char*> DataEntries(std::vector<const char*>& data2, bool& resetAbove2) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnSelchangeData();
    /// Chronopotentiometry and charge-discharge with a second channel store 10 and 11 for
    /// their current plots (entries 6 and 7).
    bool CurrentPlotsRenumbered() const;
};
