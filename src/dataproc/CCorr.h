// CCorr (dialog 387 "Corrosion Rate Calculation"): the corrosion analysis of Tafel data. It
// proposes the equilibrium potential and the two Tafel potential ranges of a data segment,
// shifts the ranges until the two Tafel lines meet ("Fit"), and calculates the linear
// polarization resistance, the Tafel slopes, the corrosion current and three corrosion rates.
#pragma once

#include "platform/Dialog.h"

#include <vector>

class CCorr : public plat::Dialog
{
public:
    CCorr();

    /// The three rates of a corrosion current I (A) on area (cm2) of a metal of formula weight
    /// (g/mol), electrons per atom and density (g/cm3): mil per year, Angstrom per minute and
    /// grams per hour; all 0 when any of area, density, formula weight or electrons is 0.
    struct Rates
    {
        float milPerYear = 0.0f;
        float angsPerMin = 0.0f;
        float gramPerHour = 0.0f;
    };
    static Rates CorrosionRates(float current, float area, float formulaWeight, float electrons, float density);

    /// The point window [first, end) of segment 0 or 1 of a scan between two potentials with
    /// the sample interval, limited to count points; empty for a zero interval.
    static void SegmentWindow(
        int segment, float firstE, float secondE, float interval, int count, int& first, int& end);

    // Exchanged with the controls.
    float m_fPolResistance = 0.0f; ///< ohm
    float m_fEqPotential = 0.0f;   ///< V
    float m_fAnoTo = 0.0f;
    float m_fCatTo = 0.0f;
    float m_fAnoFrom = 0.0f;
    float m_fCatFrom = 0.0f;
    float m_fAnoSlope = 0.0f; ///< |d log10 i / dE|, 1/V
    float m_fCatSlope = 0.0f;
    float m_fCorrCurrent = 0.0f; ///< A
    int m_iSegment = -1;         ///< 0 or 1
    float m_fRateAngsMin = 0.0f;
    float m_fArea = 0.0f;          ///< cm2
    float m_fDensity = 0.0f;       ///< g/cm3
    float m_fFormulaWeight = 0.0f; ///< g/mol
    float m_fElectrons = 0.0f;
    float m_fRateMilYear = 0.0f;
    int m_iFixAnodic = 0;
    int m_iFixCathodic = 0;
    float m_fRangeWidth = 0.06f;   ///< V
    float m_fAnoIntercept = 0.0f;  ///< log10 i of the anodic line at the equilibrium potential
    float m_fCatIntercept = 0.0f;
    float m_fRateGramHr = 0.0f;

    // Working state.
    int m_iCatUnusable = 0;
    int m_iAnoUnusable = 0;
    int m_iSegFirst = 0; ///< point window of the chosen segment, end exclusive
    int m_iSegEnd = 0;
    int m_iPointCount = 0;
    int m_iSegmentCount = 1;
    int m_iFitFirst = 0; ///< inclusive index range of the last potential-range fit
    int m_iFitLast = 0;
    int m_iAnoFirst = 0;
    int m_iAnoLast = 0;
    int m_iCatFirst = 0;
    int m_iCatLast = 0;
    int m_iEqIndex = 0;
    float m_fFirstE = 0.0f; ///< the scan's two end potentials
    float m_fSecondE = 0.0f;
    float m_fUpperLimit = 0.0f;
    float m_fLowerLimit = 0.0f;
    float m_fSampleInterval = 0.001f;
    float m_fFitSlope = 0.0f;
    float m_fFitIntercept = 0.0f;
    float m_fFitCorrelation = 0.0f;
    float m_fAnoRawSlope = 0.0f; ///< signed slopes of log10 |i| against E
    float m_fCatRawSlope = 0.0f;
    std::vector<float> m_fX; ///< potentials of the data (m_iPointCount points)
    std::vector<float> m_fY; ///< currents

    /// Takes the data's first count points.
    void SetData(const float* x, const float* y, int count);

    // Buttons and the segment list.
    void OnCalculate();
    void OnFit();
    void OnDefaultSetting();
    void OnSelectSegment();

    void SetSegmentWindow();
    /// Proposes the equilibrium potential and the Tafel ranges; false (after the box) when the
    /// segment holds no points.
    bool SetDefaultRanges();
    void Calculate(int& ok);
    void FitIndexRange(int first, int last, int logarithmic);
    void FitPotentialRange(float upper, float lower, int logarithmic);
    /// Beeps and shows the analysis' error code 1..6 in a box titled "Error".
    void ShowCorrError(int code);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    void SetLimits();
    /// SetSegmentWindow, then false after the box when the window holds no point.
    bool TakeSegment();
    bool Falling() const;
    /// The inclusive index range of the segment's points from nearEnd to farEnd (in scan
    /// order); 0 for an end not found.
    void RangeIndices(float nearEnd, float farEnd, int& start, int& stop) const;
    /// The index of the smallest |current| of the segment as the equilibrium point.
    int SmallestCurrentIndex() const;
    bool HasZeroCrossing() const;
    /// Fits one Tafel range (the larger end as upper); returns the line's log10 i at potential e.
    float FitTafelRange(float a, float b, float e);
    void ShowValue(int id, const char* format, float value);
    void ClampRanges();
};
