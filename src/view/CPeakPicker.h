// CPeakPicker: the calculator behind the view's manual results and baseline corrections. It
// takes the points marked on the graph, finds the data points nearest them and fits a line,
// finds a peak above a marked baseline or the half-wave point between two plateau lines, or
// subtracts a marked baseline. It works on its own copy of the display window, indexed like the
// document's display arrays; the caller decides what is written back.
#pragma once

class CPeakPicker
{
public:
    CPeakPicker();
    ~CPeakPicker();
    CPeakPicker(const CPeakPicker&) = delete;
    CPeakPicker& operator=(const CPeakPicker&) = delete;

    /// Copies the window [first, end) of x and y into the buffers at the same indices and sets
    /// m_iFirst and m_iEnd. False (nothing taken) when the buffers cannot be had.
    bool TakeWindow(const float* x, const float* y, int first, int end);

    /// Finds the marks' indices and runs the fit, peak or wave search for the technique and the
    /// peak shape: 1 when computed, 0 when the marks hold too few points (after the message or
    /// the beep).
    int Evaluate();
    /// Baseline subtractions on the y buffer: the slope of the line through marks 1 and 2, or
    /// the level of mark 1.
    void SubtractSlopedBaseline();
    void SubtractLevel();
    /// The index in [from, to) whose x is nearest x (the first of equals; from for an empty range).
    int NearestIndex(float x, int from, int to) const;
    /// Least-squares line over [from, to); zeros with fewer than 3 points or one x for all.
    void FitLine(int from, int to);
    void FindGaussianPeak();
    void FindDiffusivePeak();
    void FindSigmoidalWave();

    int m_bCathodicPositive = 1; ///< 1: cathodic currents positive
    int m_iTechnique = 0;
    int m_iSegPoints = 0; ///< points per step of chronoamperometry and chronocoulometry
    int m_iFirst = 0;
    int m_iEnd = 0;
    int m_iPeakShape = 0; ///< 0 Gaussian, 1 Diffusive, 2 Sigmoidal
    int m_iStep = 0;      ///< the step fitted for chronoamperometry and chronocoulometry: 1 or 2
    int m_iPeakPolarity = 0;
    int m_bPeakDown = 0; ///< peaks point towards negative y
    int m_iPeak = 0;     ///< the peak, or the half-wave point
    int m_iHalfLeft = 0;
    int m_iHalfRight = 0;
    int m_iMark1 = 0;
    int m_iMark2 = 0;
    int m_iMark3 = 0;
    int m_iMark4 = 0;
    float m_fDirection = 0.0f; ///< scan direction: 1 towards positive x
    float m_fIncrE = 0.0f;
    float m_fSlope = 0.0f;
    float m_fIntercept = 0.0f;
    float m_fCorrelation = 0.0f;
    float m_fHeight = 0.0f; ///< above the baseline (signed), or the wave's height
    float m_fArea = 0.0f;   ///< signed like the peak
    float m_fWaveBase = 0.0f;
    float m_fMarkX[4] = {}; ///< the four marked points: 1 and 2 the first line, 3 and 4 the second
    float m_fMarkY[4] = {};
    float* m_pX = nullptr;
    float* m_pY = nullptr;

private:
    /// The height of point i above the baseline through marks 1 and 2.
    float Height(int i) const;
    /// Orders marks a and b (1-based) by index, their points with them.
    void OrderMarks(int& ia, int& ib, int a, int b);
    int FitOrRefuse(int minimum, const char* message);
    int m_iLength = 0; ///< floats in each buffer
};
