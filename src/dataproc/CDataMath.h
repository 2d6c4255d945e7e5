// CDataMath: the numerical core. Work buffers of the system data length with least-squares
// smoothing and derivatives, Fourier transform and filtering, integration, semi-integration,
// interpolation, arithmetic, peak searches, the straight-line fit and baseline polynomials.
#pragma once

namespace dataproc {
class WorkProgress;
}

/// A plain object built on the stack for one operation: the caller fills the buffers and the
/// settings, calls operations on half-open index ranges [start, end) of the buffers and reads
/// the results. Operations report no failure: a range below an operation's minimum, or outside
/// the buffers, leaves the data unchanged.
class CDataMath
{
public:
    static constexpr int kBaseDataLength = 131072; ///< smallest system data length
    static constexpr int kMaxPeaks = 30;           ///< entries of the peak table
    static constexpr int kMaxTimePeaks = 28;       ///< time peaks a search stores at most
    static constexpr int kMaxCoef = 31;            ///< polynomial coefficients, constant first
    static constexpr int kMaxHalfWindow = 24;      ///< least-squares windows of up to 49 points
    static constexpr int kWeightSide = 2 * kMaxHalfWindow + 1;
    static constexpr int kMatrixSide = kMaxCoef + 1; ///< matrices are used 1-based

    using Matrix = double[kMatrixSide][kMatrixSide];

    /// A straight line through (x0, y0) with the given slope: baselines and tangents.
    struct Line
    {
        double x0;
        double y0;
        double slope;
        double At(double x) const { return y0 + slope * (x - x0); }
    };

    /// Allocates the five buffers of nDataLength points (zeroed) and the weight table (all
    /// 1.0) and sets the defaults. When an allocation fails the object holds no buffer,
    /// IsAllocated() is 0 and every operation does nothing.
    explicit CDataMath(int nDataLength = kBaseDataLength);
    ~CDataMath();
    CDataMath(const CDataMath&) = delete;
    CDataMath& operator=(const CDataMath&) = delete;

    /// Nonzero when the buffers exist.
    int IsAllocated() const { return m_nDataLength > 0; }
    /// Points per buffer (0 when the allocation failed).
    int DataLength() const { return m_nDataLength; }

    // Least-squares smoothing and derivatives (CDataMath_Smoothing.cpp).
    void Smooth(int start, int end);
    void FourierSmooth(int start, int end);
    void Derivative(int start, int end);
    void SmoothTail(int start, int end);
    void SmoothEnds(int start, int end);
    /// Fills the weight table for (m_nWindow, m_iOrder) and writes the convolution of
    /// m_pY[start, end) into m_pWorkRe[start, end). Returns 0 (nothing written) for a range
    /// or settings it cannot serve.
    int ConvolveLeastSquares(int start, int end);
    /// Weights of a 2m + 1 point window, polynomial order n, derivative order s.
    void FillWeightTable(int m, int n, int s);
    static double GramWeight(int i, int t, int m, int n, int s);
    static double GramPoly(int i, int m, int k, int s);
    static double GenFact(int a, int b);

    // Fourier transform, spectrum, interpolation, band filter (CDataMath_Fourier.cpp).
    /// Transforms m_pWorkRe[0, N) + i m_pWorkIm[0, N) in place (the system's one FFT).
    /// Returns 0, touching nothing, unless N is a power of two of at least 2 within the buffers.
    int FFT(int N);
    /// The inverse transform as the core uses it: real parts divided by N, imaginary parts by
    /// -N, then the forward transform; m_pWorkRe[0, N) then holds the inverse's real parts
    /// (m_pWorkIm its imaginary parts negated). Returns 0 as FFT does.
    int InverseFFT(int N) { return InverseTransform(N, static_cast<float>(N)); }
    void FourierSpectrum(int start, int end);
    void InterpolateFT(int start, int end, int factor);
    void FilterHarmonicBand(int count, int n);
    /// Clears the line frequency (and the harmonics asked for) from points [first, end) of m_pY
    /// (CDataMath_Notch.cpp); fewer than 8 points are left as they are.
    void NotchLineFrequency(int first, int end);
    void FftSemiConvolve(int start, int end);

    // Integration, semi-integration and arithmetic (CDataMath_Integration.cpp).
    void Integrate(int start, int end);
    void SemiConvolve(int start, int end);
    void SemiIntegrate(int start, int end);
    void MathOperation(int operation);

    // Peak searches (CDataMath_Peaks.cpp).
    void FindPeaks(int start, int end);
    void FindTimePeaks(int start, int end);
    /// Foot of a peak on the first derivative in m_pWorkRe, walking from `from` down to
    /// `limit` (inclusive) / up to `limit` (exclusive).
    int FindFootLeft(int from, int limit, int rising) const;
    int FindFootRight(int from, int limit, int rising) const;
    /// Measure one candidate between the feet; results in the scratch fields below.
    void MeasurePeak(int left, int right, const Line& base);
    void MeasureDiffusivePeak(int left, int right, const Line& base);
    void MeasureWave(int left, int right, const Line& lower, const Line& upper);

    // Straight line and baseline polynomials (CDataMath_Fits.cpp).
    void LinearFit(int start, int end);
    void FitOrthogonalPolynomial(int count, int order);
    void FitBestSubsetPolynomial();
    void EvaluatePolynomial(const double* coefficients);
    /// The polynomial of the given order through order + 1 points x[0..order], y[0..order].
    void SolvePolynomial(int order, const double* x, const double* y, double* coefficients);
    float RelativeDeviation(const double* coefficients) const;
    static void InvertMatrix(int n, Matrix& a, Matrix& c);
    static void GaussJordan(int n, Matrix& a);
    /// r = a v over indices 1..n.
    static void MultiplyMatrixVector(int n, const Matrix& a, const double* v, double* r);

    // Buffers of DataLength() points each, written and read directly by the callers.
    float* m_pX = nullptr;
    float* m_pY = nullptr;
    float* m_pWorkRe = nullptr;
    float* m_pWorkIm = nullptr;
    float* m_pSpare = nullptr;
    /// Least-squares weights: row t + 24 for evaluation at offset t, column i + 24 for the
    /// point at offset i.
    float* m_pWeights = nullptr;

    // Settings.
    int m_iPolarityConvention = 1;
    int m_iTechnique = 0;
    int m_nCount = 0;
    int m_nFitPoints = 0;
    int m_iOrder = 0;
    int m_nWindow = 5;
    int m_iSmoothMethod = 0;
    int m_nSmoothPoints = 7;
    int m_nDerivPoints = 7;
    int m_iDerivOrder = 1;
    int m_iSemiMode = 0;
    int m_iSpectrumX = 0;
    int m_iSpectrumLog = 0;
    int m_iSpectrumY = 0;
    int m_iPeakShape = 0;
    int m_iTimePeakPolarity = 1;
    int m_iLineFrequency = 60;
    float m_fNotchHalfWidth = 10.0f;
    int m_bSecondHarmonic = 0; ///< the notch clears twice the line frequency too
    int m_bThirdHarmonic = 0;  ///< and three times it
    int m_bNotchApplied = 0;   ///< set by the notch
    float m_fScanDirection = 0.0f;
    float m_fScanRate = 0.1f;
    float m_fSampleInterval = 0.001f;
    float m_fStepPeriod = 0.1f;
    float m_fSensitivity = 1e-6f;
    float m_fPeakThreshold = 1e-9f;
    float m_fPeakWidth = 0.5f;
    float m_fMaxPeakWidth = 100.0f;
    float m_fOperand = 0.0f;
    float m_fCutoff = 30.0f;

    /// Told how far the long operations (smoothing, derivatives, semi-integration and
    /// semi-differentiation, the Fourier spectrum and interpolation) have come and asked whether
    /// to go on; null runs them to the end.
    dataproc::WorkProgress* m_pProgress = nullptr;
    /// Set by such an operation when its progress ended it early: it left m_pY as it was.
    int m_iStopped = 0;

    // Results: straight line.
    float m_fSlope = 0.0f;
    float m_fIntercept = 0.0f;
    float m_fCorrelation = 0.0f;

    // Results: the peak table of the last search.
    int m_iPeakDirection = 0; ///< 0 peaks point up, 1 down
    int m_nPeaks = 0;
    float m_fPeakX[kMaxPeaks] = {};
    float m_fPeakHeight[kMaxPeaks] = {};
    float m_fHalfX[kMaxPeaks] = {};
    float m_fHalfWidth[kMaxPeaks] = {};
    float m_fPeakArea[kMaxPeaks] = {};
    float m_fBaseX1[kMaxPeaks] = {};
    float m_fBaseY1[kMaxPeaks] = {};
    float m_fBaseX2[kMaxPeaks] = {};
    float m_fBaseY2[kMaxPeaks] = {};
    float m_fTopX[kMaxPeaks] = {};
    float m_fTopY[kMaxPeaks] = {};
    float m_fFootX[kMaxPeaks] = {};
    float m_fFootY[kMaxPeaks] = {};
    float m_fLine2X1[kMaxPeaks] = {};
    float m_fLine2Y1[kMaxPeaks] = {};
    float m_fLine2X2[kMaxPeaks] = {};
    float m_fLine2Y2[kMaxPeaks] = {};
    int m_iWaveLeft[kMaxPeaks] = {};
    int m_iWaveRight[kMaxPeaks] = {};

    // Results: polynomial coefficients, constant term first.
    double m_dCoef[kMaxCoef] = {};

    // Scratch results of the Measure operations.
    int m_iPeakIndex = 0; ///< peak point (half-wave point of a wave)
    int m_iHalfLeft = 0;  ///< left half-height point (quarter point of a wave)
    int m_iHalfRight = 0; ///< right half-height point
    float m_fHeight = 0.0f;
    float m_fArea = 0.0f;
    float m_fLowerTangent = 0.0f; ///< a wave's lower tangent at the half-wave point

private:
    /// Zeroes the bins of frequency +- the notch half-width of a spectrum of size points and
    /// their mirrors; 0 when the band starts at or above the last bin below half the rate.
    int ClearNotchBand(int size, float timeStep, float frequency);
    /// Nonzero when [start, end) lies within the buffers.
    int ValidRange(int start, int end) const;
    /// Half width of the least-squares window for n points and the window setting.
    static int HalfWindow(int n, int window, int order);
    /// The convolution for rows of the weight table already filled: the leading m points,
    /// the trailing m points and/or the centre.
    void ConvolveEnds(int start, int end, int m, bool head, bool tail);
    /// False when the progress stopped it (m_iStopped set).
    bool ConvolveCentre(int start, int end, int m);
    /// Removes the line through the end means a and b of m_pY[start, end) into
    /// m_pWorkRe[0, n), zeroes m_pWorkIm and pads both to N, the smallest power of two of at
    /// least minPadded points. Returns N, or 0 when it does not fit the buffers.
    int DetrendForTransform(int start, int end, float& a, float& b, long long minPadded);
    /// Conjugates and scales by 1 / scale the first len bins, transforms forward again, as the
    /// stage [from, from + share) of the operation's progress.
    int InverseTransform(int len, float scale, double from = 0.0, double share = 1.0);
    /// The FFT of the work buffers as the stage [from, from + share) of the operation's
    /// progress. 0 when refused, or stopped by the progress (m_iStopped then set).
    int StagedFFT(int N, double from, double share);

    /// Peak direction for the table value d; returns true for peaks pointing down.
    bool PeaksPointDown(int d);
    /// Fills table entry m_nPeaks from the last measure.
    void StorePeak(int shape, int left, int right);
    bool XDecreasesAt(int k, int start, int end) const;
    /// The foot finders' walk from `from` to `last` inclusive in steps of +1 or -1.
    int WalkToFoot(int from, int last, int step, int rising) const;
    /// SmoothTail and SmoothEnds: the end windows' values replace the last (and the first)
    /// half-window points.
    void SmoothEndPoints(int start, int end, bool head);

    int m_nDataLength = 0;
    bool m_bSearchDown = false; ///< direction of the running peak search
};
