// Shared state and rules of the document's presentation step (CEcDoc::PrepareDisplayData): one
// Presentation per call, handed to the step of the technique's family. Only the
// CEcDoc_Present*.cpp files include this header.
#pragma once

#include "doc/CEcDoc.h"

class CDataMath;

namespace present {

/// Constants of the presentation in single precision.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kFloorTafel = 1e-15f; ///< |i| before log10 in the Tafel plot
constexpr float kFloor = 1e-20f;      ///< magnitudes before log10, zero components and divisors
constexpr float kQuotientOfZero = 1e20f;
constexpr float kDtDeOfZero = 1e12f;

/// The microbalance mass factor M = -1 / K with K = 2 f0 f0 / 181093 (Hz per gram), in grams per
/// hertz.
float MassFactor(float f0);

/// Selects the presentation of a second data file: see Presentation.
struct SecondFile
{ };

/// The arrays and counts of one call. Raw arrays are the setup side's, display arrays the data
/// side's; n is the point count of the setup block (at most the data length).
///
/// For a second data file the step works in place: the loaded file is in the data block and
/// the display arrays, so "setup" names the data block, the raw arrays are the display arrays,
/// there is no third array and no point state, and n is the data block's point count. Every
/// shared rule reads a point before it writes it, so that it works on either source.
struct Presentation
{
    explicit Presentation(CEcDoc& document);
    Presentation(CEcDoc& document, SecondFile);

    CEcDoc& doc;
    CParamBlock& setup;
    CParamBlock& data;
    const float* rx;
    const float* ry;
    const float* r3;
    const int* state;
    float* x;
    float* y;
    int n;
    int len;    ///< points of each array
    float mass; ///< the mass factor M of the setup block's f0
    bool secondFile = false;
    /// The second file's techniques with rule O take no other current density.
    bool noDensity = false;
    /// m_fSegments above it means a chronoamperometric step with a reverse step.
    float reverseThreshold = 1.1f;

    int PlotType() const { return data.m_iPlotData; }
    int Channel() const { return data.m_iDataChannel; }
    bool Density() const { return !noDensity && data.m_iCurrentDensity != 0; }
    float Area() const { return data.m_fElectrodeArea; }

    /// Columns 0 .. columns-1 of n points lie inside the arrays.
    bool Fits(long long columns) const { return columns * n <= len; }
    /// Indices first .. end-1 lie inside the arrays.
    bool FitsRange(long long first, long long end) const { return first >= 0 && end <= len; }

    void Window(int first, int end)
    {
        data.m_iWindowFirst = first;
        data.m_iWindowLast = end;
    }
    int WindowFirst() const { return data.m_iWindowFirst; }
    int WindowLast() const { return data.m_iWindowLast; }

    /// Rule W: channel choice 1 shows [n, 2n), 2 shows [0, 2n).
    void ChannelWindow();
    /// Rule D from raw over the window: display y := raw y / area.
    void DivideFromRaw();
    void DivideFromRaw(int first, int end);
    /// Rule D in place over the window: display y := display y / area.
    void DivideInPlace();
    void DivideInPlace(int first, int end);
    /// Rule M: display y of column 1 := raw y of column 1 x M.
    void MassColumn1();
    /// The microbalance resistance (column `column` of the third array) as display y of column 0.
    void Resistance(int column);
    /// Frequency (raw y column 1) above, resistance (column `column` of the third array) below.
    void FrequencyAndResistance(int column);
    /// Rule P: window [0, n) and the two-panel layout.
    void TwoPanel();
    /// Rule Q: display y := running charge of raw y sampled every m_fSampleInterval.
    void RunningCharge();
    /// Rule C2: display x and y := raw x and y over [first, end).
    void CopyRaw(int first, int end);
    /// Rule V for plot types 1 and 2 on the first count points of raw y (count <= 0: the whole
    /// data length).
    void DerivativeSet(int count);
    /// The document's views show the wait cursor (on) or the arrow again (off) around a spectrum.
    void WaitCursor(bool on) const;
};

// Technique steps by family; each ends the call.
void PresentVoltammetry(Presentation& p);
void PresentAmperometry(Presentation& p);
void PresentGalvanostatic(Presentation& p);
void PresentImpedance(Presentation& p);
void PresentOther(Presentation& p);

/// The derived quantity of an A.C. voltammetry channel from its in-phase (w) and quadrature (v)
/// currents: plot types 1 to 4.
struct AcDerived
{
    int plot;
    float phase;     ///< degrees
    float amplitude; ///< V
    float frequency; ///< Hz

    bool Defined() const { return plot >= 1 && plot <= 4; }
    float operator()(float w, float v) const;
};

/// Sweep-step functions without a second channel: the window of the plot type (a single
/// segment, or the sweeps, steps or all segments packed); then the display-half step.
void PresentSweepStepSegments(Presentation& p);
void PresentSweepStepHalf(Presentation& p);

/// The point loop of the single-frequency impedance plots: maxPlot is the last plot type
/// defined, scaleBelow the plot types below which a current density scales w and v, zeroZ
/// replaces |Z| <= 0 and zeroPart a zero part before log10.
void PresentSingleFrequency(Presentation& p, int maxPlot, int scaleBelow, float zeroZ, float zeroPart);

/// The impedance plot types of impedance against time (17), against potential (28) and of the
/// A.C. probe scan curve (25, mode 3): their step is shared.
void PresentImpedanceAgainstTime(Presentation& p, bool againstPotential);
void PresentProbeScanImpedance(Presentation& p);

} // namespace present
