// CSimCvFit_K: the answers of the CV Fitting Parameter step of a fit: the fit window, the stop
// error, the point skip, the capacitance and per reaction the start values with their Fix boxes.
// The fitting workspace fills it, the step changes it, the workspace reads it back.
#pragma once

struct CSimCvFit_K
{
    int m_system = 0;
    int m_equationCount = 1;
    int m_speciesCount = 2;
    int m_determinedCount = 0;
    int m_determined[14] = {};
    int m_isDetermined[15] = {};
    int m_skipSelection = 1; ///< 0-based entry of the skip list
    float m_tolerance = 1e-6f;
    float m_fitLow = 0.0f;
    float m_rangeMin = -10.0f;
    float m_fitHigh = 0.0f;
    float m_rangeMax = 10.0f;
    int m_dimensionless = 0;
    int m_fixCapacitance = 0;
    int m_fixK[15] = {};
    int m_fixE0OrKb[15] = {};
    int m_fixAlpha[15] = {};
    float m_capacitance = 1.0f;
    float m_k[15] = {};
    float m_e0OrKb[15] = {};
    float m_alpha[15] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    int m_skipChoices = 4; ///< entries of the skip list, 1..4
    int m_windowHeight = 420;
    char16_t m_speciesLetters[11] = { 0, u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J' };
    char16_t m_equationText[15][8] = {};
};
