// CGraphOptions: the exchange record of Graphics > Graph Options and of the view's double click
// beside the graph. The caller fills the fields the operation reads; EditOptions opens the one
// of seven Graph Options dialogs that fits the technique and the extra data, and
// CountPlotTypes gives the last plot type the double click steps to.
#pragma once

#include <string>

class CGraphOptions
{
public:
    // What screen and printer show.
    int m_bPrnAxis = 0;
    int m_bPrnBaseline = 0;
    int m_bPrnHeader = 0;
    int m_bPrnParam = 0;
    int m_bPrnResult = 0;
    int m_bScrAxis = 0;
    int m_bScrBaseline = 0;
    int m_bScrHeader = 0;
    int m_bScrParam = 0;
    int m_bScrResult = 0;
    // Frozen, gridded, reversed axes and the user's titles.
    int m_bXFreeze = 0;
    int m_bYFreeze = 0;
    int m_bYFreezeRun = 0; ///< keep the frozen Y range also while a run plots
    int m_bZFreeze = 0;    ///< the colour range of scanning-probe images
    int m_bXGrid = 0;
    int m_bYGrid = 0;
    int m_bXInvert = 0;
    int m_bYInvert = 0;
    int m_bZInvert = 0;
    int m_bXTitle = 0;
    int m_bYTitle = 0;
    int m_bEvsRef = 0;
    // The extra data the present data carry (handed in only).
    int m_bCurrentData = 0;
    int m_bSecondChannel = 0;
    int m_bVoltageData = 0;
    int m_bQcmFreqData = 0;
    int m_bQcmResData = 0;
    int m_bCurrentDensity = 0;
    int m_bCursorLock = 0; ///< cursor readouts: 1 lock to data points, 0 free
    int m_bCvTimeDisplay = 0;
    int m_bApplyToOverlay = 0;
    int m_iTechnique = 0; ///< technique of the present data (handed in only)
    int m_iPlotType = 0;  ///< index into the technique's plot list
    int m_iPlotType2 = 0; ///< Data 2 choice of dialog 175, -1 none
    int m_iProbeMode = 0; ///< scanning-probe mode: 0..2 amperometric, 3 impedance, 4 height and current
    int m_iSecmZData = 0; ///< image Z data: 0 current, 1 distance
    int m_iSecmDataSel = 0;
    int m_iDataSel = 0; ///< the Data choice of the families that keep it apart from the plot type
    int m_iEcnMode = 0; ///< noise mode: 0 current, 1 potential, 2 both
    int m_iSegFirst = 1;
    int m_iSegLast = 1;
    int m_iRunCount = 0;
    int m_iPlotTypeMax = 0; ///< CountPlotTypes' result
    float m_fSegCount = 0.0f;
    float m_fPhase = 0.0f;
    float m_fSunIntensity = 0.0f;
    float m_fElectrodeArea = 0.0f;
    float m_fXFreezeFrom = 0.0f;
    float m_fXFreezeTo = 0.0f;
    float m_fYFreezeFrom = 0.0f;
    float m_fYFreezeTo = 0.0f;
    float m_fZFreezeFrom = 0.0f;
    float m_fZFreezeTo = 0.0f;
    float m_fXScale = 1.0f; ///< share 0.1..1 of the width the graph takes
    float m_fYScale = 1.0f;
    float m_fOverlayDelay = 0.0f;
    std::string m_szHeader;
    std::string m_szNote;
    std::string m_szXTitle;
    std::string m_szXUnit;
    std::string m_szYTitle;
    std::string m_szYUnit;
    std::string m_szRefElectrode;
    // Interactive 3D Options of the scanning-probe dialog.
    int m_b3dColor = 0;
    int m_b3dGridlines = 0;
    int m_b3dTriangulate = 0;
    int m_b3dYScale = 0;
    int m_b3dSmoothing = 0;
    int m_b3dGlasses = 0;
    float m_f3dZScale = 1.0f;
    int m_i3dAxes = -1;
    // Three-dimensional impedance plot.
    int m_iVtkZplotType = 0; ///< 0 Nyquist axes, 1 Bode axes
    int m_bVtkProjectionsOnly = 0;

    /// Opens the dialog of the technique and its extra data on copies of the fields. Returns
    /// 1 after OK with the choices copied back and put in order, 0 after Cancel (the record
    /// keeps its values, but a sun intensity of 0 has become 1).
    int EditOptions();

    /// m_iPlotTypeMax := the last plot type of the technique and its extra data (0 when it
    /// offers one plot only).
    void CountPlotTypes();

    /// Whether the Data choice of dialog 175 is m_iDataSel (a second channel chosen apart
    /// from the plot type) rather than m_iPlotType.
    bool DataChoiceIsDataSel() const;
};
