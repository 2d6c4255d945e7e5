// The axis-title table: which titles and units a plot gets, by technique, plot type and the
// data's channels. Rows are applied in order and a later row overrides an earlier one;
// CGraphDraw::SetAxisTitles walks them.
#pragma once

#include <cstdint>
#include <span>

/// Conditions on the data that a row may require or exclude.
enum : unsigned {
    kTitleVoltage = 1u << 0,     ///< m_bVoltageData
    kTitleQcmFreq = 1u << 1,     ///< m_bQcmFreqData
    kTitleQcmRes = 1u << 2,      ///< m_bQcmResData
    kTitleCurrentData = 1u << 3, ///< m_bCurrentData
    kTitleSecond = 1u << 4,      ///< m_bSecondChannel
    kTitleDensity = 1u << 5,     ///< m_bCurrentDensity
    kTitleNegCurrent = 1u << 6,  ///< m_bNegCurrent
    kTitlePlotType2 = 1u << 7,   ///< m_iPlotType2 is 1
};

/// What a row does besides setting its texts.
enum : unsigned {
    kTitleRefX = 1u << 0, ///< the X unit it sets is followed by the reference electrode
    kTitleRefY = 1u << 1, ///< likewise the Y unit
    kTitleStop = 1u << 2, ///< no later row of the table applies
};

struct CTitleRule
{
    std::uint64_t m_techniques; ///< bit t: technique t
    std::uint64_t m_plotTypes;  ///< bit d: plot type d; 0: any
    unsigned m_need;            ///< conditions that must hold
    unsigned m_without;         ///< conditions that must not hold
    const char* m_xTitle;       ///< nullptr: left as it is; "": none
    const char* m_xUnit;
    const char* m_yTitle;
    const char* m_yUnit;
    unsigned m_action = 0;
    int m_probeMode = -1; ///< m_iProbeMode the row needs, -1 any
    int m_ecnMode = -1;   ///< m_iEcnMode the row needs, -1 any
};

/// Rows of the extra panel of the technique two-panel layout.
std::span<const CTitleRule> PanelTitleRules();
/// Rows of every other plot, by technique.
std::span<const CTitleRule> PlotTitleRules();
/// Rows applied after PlotTitleRules even when one of its rows stopped it.
std::span<const CTitleRule> PlotTitleRulesAfter();
