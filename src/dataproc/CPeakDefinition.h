// CPeakDefinition: the exchange record of Graphics > Peak Definition. The command fills it
// from the document; Edit shows the potential or the time-based Peak Definition dialog and
// leaves the edited settings in it, the half widths in order and the threshold current taken
// from its index.
#pragma once

class CPeakDefinition
{
public:
    /// 1 after OK (the edited values in the record), 0 after Cancel (the record unchanged).
    int Edit();
    /// Whether the record's technique takes the time-based dialog.
    bool IsTimeBased() const;

    int m_bManualResults = 0; ///< passed through
    int m_bReportArea = 0;
    int m_bReportPosition = 0; ///< peak or wave potential; retention time
    int m_bReportHalf = 0;     ///< half peak potential; half peak width
    int m_bReportCurrent = 0;
    int m_iTechnique = 0;
    int m_iPeakShape = 0;    ///< 0 Gaussian, 1 Diffusive, 2 Sigmoidal
    int m_iPeakPlotType = 0; ///< passed through
    int m_iThresholdIdx = 0; ///< 0..27
    int m_iPolarity = 0;     ///< 0 Reduction, 1 Oxidation
    float m_fRange = 0.0f;   ///< search range (V), or the minimum half width (s) of time-based data
    float m_fMaxHalfWidth = 0.0f;
    float m_fThreshold = 0.0f; ///< A, from the index
    float m_fPhase = 0.0f;     ///< passed through
    float m_fIncrE = 0.0f;     ///< nonzero: triple pulse amperometry over a potential range
};
