// CCvSimEngine's inputs: the simulation settings of a mechanism object and the program's plot
// and axis settings.
#include "doc/Globals.h"
#include "sim/cv/CCvSimEngine.h"
#include "sim/cv/CSimDlg.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

// Copies the inputs of a run into the engine's own members: TakeSettings from the mechanism
// object, TakeGraphSettings from the program's globals. A later change to either source reaches
// these members only through another call. Both have to come before PrepareDrawing, which passes
// the axis options, colours and fonts on to the drawing base.
void CCvSimEngine::TakeSettings(const CSimDlg& s)
{
    m_showProfile = s.m_showProfile;
    m_dimensionless = s.m_dimensionlessCurrent;
    m_system = s.m_system;
    m_speciesCount = s.m_speciesCount;
    m_equationCount = s.m_equationCount;
    m_technique = s.m_technique;
    m_initE = s.m_initE;
    m_finalE = s.m_finalE;
    m_highE = s.m_highE;
    m_lowE = s.m_lowE;
    m_segments = s.m_segments;
    m_sweepSegments = s.m_sweepSegments;
    m_scanPolarity = s.m_scanPolarity;
    m_scanRate = s.m_scanRate;
    m_sampleInterval = s.m_sampleInterval;
    m_concRange = s.m_concRange;
    m_distRange = s.m_distRange;
    // A negative delay becomes zero, which DrawPoint treats as full speed.
    m_delayUs = std::max(s.m_delayUs, 0);
    m_tempC = s.m_temperature;
    m_area = s.m_area;
    m_capacitance = s.m_capacitance;
    for (int r = 0; r < kEquationSlots; ++r) {
        m_k[r] = s.m_k[r];
        m_e0OrKb[r] = s.m_e0OrKb[r];
        m_alpha[r] = s.m_alpha[r];
    }
    // The run starts from the equilibrium at Init E when asked, else from the concentrations given.
    for (int i = 0; i < kSlots; ++i) {
        m_diffusion[i] = s.m_diffusion[i];
        // m_eqConc has to be worked out before this call, as nothing is solved here.
        m_conc[i] = s.m_startAtEquilibrium ? s.m_eqConc[i] : s.m_conc[i];
        m_speciesLetters[i] = s.m_speciesLetters[i];
    }
    for (int r = 0; r < kEquationSlots; ++r)
        std::copy(std::begin(s.m_equationText[r]), std::end(s.m_equationText[r]), m_equationText[r]);
}

void CCvSimEngine::TakeGraphSettings()
{
    m_currentPolarity = g_iCathodicPositive;
    m_potentialAxisOption = g_iPositiveLeft;
    m_currentAxisOption = g_iPositiveUp;
    m_xGrid = g_iXGrid;
    m_yGrid = g_iYGrid;
    m_gridStyle = g_iGridStyle;
    // PrepareDrawing relies on this order: word 0 is the axis width, 1 the rotation of the y
    // title, 2 the colour bar.
    m_plotWords[0] = g_iAxisThickness;
    m_plotWords[1] = g_iYTitleRotation;
    m_plotWords[2] = g_iColorBar;
    // The whole source array is copied, so m_colors must be at least as long. Entry 0 colours the
    // current curve and entry n species n.
    std::copy(std::begin(g_crCurve), std::end(g_crCurve), m_colors);
    std::copy(std::begin(g_crElement), std::end(g_crElement), m_textColors);
    m_crBack = g_crBackground;
    m_fonts[0] = GraphFontDesc(viewfields::AxisLabelFont());
    m_fonts[1] = GraphFontDesc(viewfields::AxisTitleFont());
    m_fonts[2] = GraphFontDesc(viewfields::GraphTextFont());
}
