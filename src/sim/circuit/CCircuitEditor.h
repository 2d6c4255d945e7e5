// The equivalent-circuit editor that every document embeds: the element and wire tables with
// their undo history, the impedance of each element and of the wired network between the two
// terminals, the simulated spectrum and its exchange arrays, the drawing of the circuit, the ten
// model circuits with their closed forms, circuit files and the fit of element values to a
// measured spectrum.
#pragma once

#include "platform/DrawContext.h"
#include "sim/circuit/CCircuitElement.h"
#include "sim/circuit/CCircuitLink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class BinaryReader;
} // namespace plat

/// A circuit fit is in progress.
extern int g_fitRunning;
/// 1 while no fit runs or a stop was asked; a running fit goes on while it is 0.
extern int g_fitIdle;

class CCircuitEditor
{
public:
    static constexpr int kElements = 21;   ///< element records 0..20; 1 and 2 are the terminals
    static constexpr int kLinks = 41;      ///< link records 0..40
    static constexpr int kUndoLevels = 51; ///< level 0 the newest
    static constexpr int kMaxPoints = 2600;
    static constexpr int kDataSize = 2 * kMaxPoints; ///< present curve, then the fitted one
    static constexpr int kMaxEntries = CCircuitElement::kSlots - 1;

    CCircuitEditor();
    ~CCircuitEditor();
    CCircuitEditor(const CCircuitEditor&) = delete;
    CCircuitEditor& operator=(const CCircuitEditor&) = delete;

    // ---- Records and history (CCircuitEditor.cpp) ----------------------------------------------
    /// Empties the circuit: the two terminals alone, no wires, no model.
    void ClearCircuit();
    /// Removes each list entry that repeats the entry in the next slot.
    void DropDuplicateConnections();
    /// Fills all undo levels with empty circuits.
    void ResetUndo();
    /// Pushes the circuit as the newest undo snapshot (never a circuit of the terminals alone).
    void SaveUndo();

    // ---- Element impedances (CCircuitEditor_Impedance.cpp) ------------------------------------
    /// Stores the impedance of element index at angular frequency omega (rad/s) in its zRe and
    /// zIm; an element of no known type is left as it is.
    void ElementImpedance(int index, float omega, float sqrtOmega);
    /// tanh(x + jy) and coth(x + jy).
    static void ComplexTanh(double x, double y, double& re, double& im);
    static void ComplexCoth(double x, double y, double& re, double& im);
    /// Parameter count and fit bounds of the element's type.
    void SetDefaultBounds(int index);

    // ---- Network reduction (CCircuitEditor_Reduction.cpp) --------------------------------------
    /// Impedance of the circuit at the points m_windowStart .. m_windowEnd - 1 into m_calcZre and
    /// m_calcZim.
    void ComputeImpedances();
    /// Impedance between the terminals from the element impedances into m_zRe, m_zIm: (0, 0)
    /// for a short, (1e37, 1e37) for an open circuit or a network the rules cannot reduce.
    void ReduceNetwork();

    // ---- Model circuits (CCircuitEditor_ModelCircuits.cpp, CCircuitEditor_ModelImpedances.cpp) -
    /// Replaces the circuit by model m_action - 50 (1..10) and sets m_model.
    void PlaceModel();
    void BuildModel1();
    void BuildModel2();
    void BuildModel3();
    void BuildModel4();
    void BuildModel5();
    void BuildModel6();
    void BuildModel7();
    void BuildModel8();
    void BuildModel9();
    void BuildModel10();
    /// The closed form of m_model (1 or 3..10) over the fit window into m_calcZre, m_calcZim.
    void ModelImpedances();
    /// (a + jb) in parallel with (c + jd); (1e20, -1e20) when their sum vanishes.
    static void ParallelImpedance(double& re, double& im, double a, double b, double c, double d);
    /// Rs + (R parallel C) at the points 0 .. m_dataCount - 1.
    void Model2Impedances(float rs, float r, float c);
    /// Model 2's fit from every pair of points; returns and stores the fit error.
    float FitModel2();

    // ---- Element defaults and wire routes (CCircuitEditor_Editing.cpp) -----------------------
    /// The defaults of an element type (name, parameter count, values, free count, fixed flags,
    /// and the bounds and start value of a fixed parameter) into record m_elementCount.
    void InitElement(int type);
    void InitResistor();
    void InitCapacitor();
    void InitInductor();
    void InitWarburg();
    void InitConstantPhase();
    void InitOpenDiffusion();
    /// The route of wire n from its two ends: a stub out of each end and one of four shapes
    /// that avoids the elements in between.
    void RouteLink(int n);

    // ---- Circuit files (CCircuitEditor_Files.cpp) --------------------------------------------
    /// The circuit-file dialog; 1 with the chosen path in m_filePath, 0 when cancelled.
    int ChooseFile(int open);
    /// Writes the circuit to m_filePath (replacing the file whole); 0 after a box when it
    /// could not be written.
    int WriteImpFile();
    /// Reads the circuit file m_filePath; false after a box, the circuit unchanged, when it is
    /// missing or is not a whole circuit file.
    bool ReadImpFile();

    // ---- Circuit fitting (CCircuitEditor_Fitting.cpp, _FitSearch.cpp, _StartValues.cpp) ------
    /// The Fitting command's intake of the document's spectrum: n points, frequencies in freq
    /// (Hz), Z' in z[0..n-1] and Z'' in z[n..2n-1]; lowHz and highHz the document's impedance
    /// range. 0 after "No data Available." (nothing touched) unless n is 2..2599.
    int TakeFitData(int n, const float* freq, const float* z, float lowHz, float highHz);
    /// The fit action: the data-set arrays into the working arrays, the fit, the fitted curve
    /// into the data-set arrays. 0 after "No data Available." when the data cannot be taken.
    int PerformFit(plat::DrawContext& dc);
    /// The fit window from m_freqLow .. m_freqHigh over the data frequencies.
    void SetFitWindow();
    /// Sum over the window of the squared distance of computed and measured impedance, each
    /// over the measured magnitude squared; 1e30 for an empty window, a point of weight 0 or a
    /// value that is not a finite number.
    float FitError();
    /// The whole fit of the free element values; progress is drawn on dc.
    void Fit(plat::DrawContext& dc);
    void CoordinateSearch(int stage, plat::DrawContext& dc);
    void SimplexSearch(int stage, plat::DrawContext& dc);
    void BuildSimplex(int stage);
    /// Writes values into the free parameters (out-of-bounds values moved inside); with adjust
    /// the start-value estimate follows and the free values are copied back into values.
    void ApplyVertex(int adjust, float* values);
    void SortVertices();
    /// One simplex move; returns the vertex replaced, n + 1 after a shrink, 100 on a stop.
    int SimplexStep(int n, const int* order);
    /// Start values read from the measured spectrum: series capacitors, inductors and
    /// resistors, RC semicircles and diffusion tails.
    void EstimateStartValues();
    /// Radius of the circle through three points; 1e20 when they lie on a line.
    static double CircleRadius(double x1, double y1, double x2, double y2, double x3, double y3);
    /// A resistor and a capacitor or inductor in parallel, neither used yet; both 0 for none.
    void FindParallelPair(int& resistor, int& partner, const std::uint8_t* used);

    // ---- Impedance simulation (CCircuitEditor_Simulation.cpp) ----------------------------------
    /// The spectrum over the frequency range into m_calcZre and m_calcZim; 1 done, 0 refused
    /// with its box.
    int Simulate(plat::DrawContext& dc);
    /// m_omega and m_sqrtOmega for m_pointCount points, the highest frequency first.
    void BuildFrequencyList();
    /// The measured spectrum of the data-set arrays into the working arrays; 0 when it has
    /// fewer than 2 or more than 2599 points.
    int TakeMeasuredData();
    /// Kind 1: the computed spectrum as the present curve; kind 2: as the fitted curve.
    void StoreResult(int kind);

    // ---- Drawing (CCircuitEditor_Drawing.cpp) --------------------------------------------------
    /// Maps the 10000 x 10000 canvas onto m_viewRect and selects the label font.
    void PrepareCanvas(plat::DrawContext& dc);
    /// Terminals, symbols, labels, short-circuit marks and the model title.
    void DrawElements(plat::DrawContext& dc);
    void DrawLabel(plat::DrawContext& dc, int index);
    /// The symbol of element index at (x, y), drawn (draw nonzero) or erased.
    void DrawElementAt(int index, int x, int y, int draw, plat::DrawContext& dc);
    void DrawLinks(plat::DrawContext& dc);
    /// Draws wire a; route points off the grid are moved onto it in the record.
    void DrawLink(int a, plat::DrawContext& dc);
    /// Recomputes m_shorted.
    void FindShorted();
    /// "0", "Great" or the "%10.4g" text without leading blanks, in m_text.
    const char* FormatValue(float v);
    /// Removes "+" and leading zeros of an exponent in place; returns the length (1 for an
    /// empty text and 2 for one character: widths).
    static int CompactNumber(char* text);
    /// The refusal beep, with a pause while a rearrangement mode is set.
    void Refuse();
    void CreateFont();
    /// Drops wires that name an element beyond m_elementCount, repeat another wire, or (at the
    /// end of the table) join ends whose lists do not know each other.
    void PruneLinks();

    // ---- Mouse and keys from the view (CCircuitEditor_Mouse.cpp) -------------------------------
    /// Acts on the button-down point the view stored just before; nonzero when the view must
    /// repaint.
    std::uint8_t OnLButtonDown();
    /// What lies under a client point: 101 the left terminal, 2 the right terminal, i element i,
    /// i + 100 the right end of element i, 0 nothing.
    int HitTest(plat::Point client) const;

    // The view's mouse messages (client pixels); the editor's next paint acts on the flags and
    // clears them.
    int m_bLButtonDown = 0;
    plat::Point m_ptLButtonDown;
    int m_bLButtonUp = 0;
    plat::Point m_ptLButtonUp;
    int m_bLButtonDblClk = 0;
    plat::Point m_ptLButtonDblClk;
    int m_bMouseMoved = 0;    ///< the next paint redraws the hover marks
    plat::Point m_ptMouse;    ///< the last mouse point
    int m_iEndMark[2] = {};     ///< elements whose right ends the paint highlights
    int m_iElementMark[2] = {}; ///< elements the paint highlights
    int m_iWireStart[2] = {};   ///< a wire is being drawn from an element end while either is set
    int m_bWireBend = 0;        ///< a wire bend is being placed
    int m_iBendCount = 0;

    // ---- State -------------------------------------------------------------------------------
    int m_printing = 0;
    int m_dataCount = 0;
    std::vector<float> m_dataFreq; ///< Hz; entries 0..2599 the present curve, 2600.. the fitted one
    std::vector<float> m_dataZre;
    std::vector<float> m_dataZim;
    int m_pointCount = 0;
    int m_resultKind = 0; ///< 1 a simulated, 2 a fitted curve waits for the document
    int m_action = 0;
    std::string m_fileTitle;
    std::string m_filePath;
    int m_fileChosen = 0;
    plat::Rect m_viewRect{ 0, 0, 1, 1 }; ///< view window, device units
    float m_aspect = 1.0f;               ///< view width / height
    float m_unitsPerPixelX = 1.0f;
    float m_unitsPerPixelY = 1.0f;
    plat::FontDesc m_font;
    int m_charWidth = 0;
    int m_lineHeight = 0;
    char m_text[70] = {};
    int m_showFitResult = 0;
    int m_lastKey = 0;
    std::uint8_t m_dragging = 0;
    int m_redrawLinkSegment = 0;
    int m_redrawAfterEdit = 0;
    int m_redrawPending = 0;
    int m_editPending = 0;

    std::vector<CCircuitElement> m_elements; ///< kElements records
    int m_moveDirection = 0;
    int m_elementCount = 2; ///< highest element index in use
    int m_selectedElement = 0;
    int m_dragElement = 0;
    std::vector<CCircuitLink> m_links; ///< kLinks records
    int m_linkCount = 0;
    int m_selectedPoint = 0;
    int m_selectedLink = 0;
    int m_shorted[kElements] = {};

    int m_undoLevel = 0;
    int m_undoModel[kUndoLevels] = {};
    int m_undoElementCount[kUndoLevels] = {};
    int m_undoLinkCount[kUndoLevels] = {};
    std::string m_undoPath[kUndoLevels];
    std::vector<CCircuitElement> m_undoElements; ///< level x kElements records
    std::vector<CCircuitLink> m_undoLinks;       ///< level x kLinks records

    int m_rangeSet = 0; ///< the range was set in the Param dialog
    float m_freqLow = 0.01f;
    float m_freqHigh = 1000.0f;
    int m_pointsPerDecade = 12;
    float m_zRe = 0; ///< impedance of the whole circuit at the frequency last computed
    float m_zIm = 0;

    std::vector<float> m_omega; ///< rad/s, the highest frequency first
    std::vector<float> m_sqrtOmega;
    std::vector<float> m_measZre;
    std::vector<float> m_measZim;
    std::vector<float> m_calcZre;
    std::vector<float> m_calcZim;
    std::vector<float> m_weight;
    int m_fitStartTick = 0;
    int m_fitTime = 0;
    float m_startValues[kElements][5] = {};
    float m_fitTolerance = 1e-6f;
    float m_fitError = 1e20f;
    int m_statusY = 9500; ///< logical y of the status line and the model title
    int m_windowStart = 0;
    int m_windowEnd = 0; ///< exclusive
    int m_windowCount = 0;
    int m_model = 0; ///< model circuit shown, 1..10; 0 a drawn circuit
    std::string m_modelTitles[11];
    int m_rearrangeMode = 0;

    // Circuit files and the fit.
    std::uint8_t m_oldRecord[216] = {}; ///< one element record of the older file layout
    static constexpr int kMaxFitParams = 100;
    float m_fitBestError = 1e20f;       ///< lowest stage error of this fit
    int m_fitParamCount = 0;            ///< free parameters
    int m_fitStages = 0;                ///< stages the last fit ran
    float m_fitBest[kMaxFitParams] = {}; ///< free values of the best simplex vertex
    std::vector<float> m_fitMatrix;     ///< simplex vertices: row r (0..n) vertex r
    float m_vertexError[kMaxFitParams + 1] = {};
    int m_vertexOrder[kMaxFitParams + 1] = {}; ///< from the largest error to the smallest
    int m_worstVertex = 0;
    int m_nextWorstVertex = 0;
    int m_bestVertex = 0;

private:
    // The reduction's work copy of one element: its impedance and its two lists.
    struct EndList
    {
        int count;
        int slot[CCircuitElement::kSlots];
    };
    struct NodeRecord
    {
        float re;
        float im;
        EndList left;
        EndList right;
    };

    // List operations on m_nodeLists; an end T is +k (right end of k) or -k (left end).
    EndList* NodeList(int t);
    bool Removed(int k) const;
    void PruneNodeLists();
    void RemoveLeftConnection(int k, int t);
    void RemoveRightConnection(int k, int t);
    void RemoveConnection(int end, int t);
    void ReplaceConnection(int t, int oldEnd, int newEnd);
    bool HasConnection(int t, int r);
    void Append(int end, int r);
    void DisconnectElement(int k);
    void JoinLeftNode(int t, int k);
    void JoinRightNode(int t, int k);
    void JoinEnds(const int* ends, int n);
    void CombineParallel(int k, int f);
    bool DeltaToWye(int a, int b, int c);
    void RewireStar(int a, int b, int c);

    // The rules of one scan; true when the network changed.
    bool ReduceElement(int d);
    void ShortElement(int d);
    void AbsorbSeries(int d, int e, EndList& dList, const EndList& eList, int oldRef, int newRef);
    bool ReduceParallel(int d);
    void MoveNodeOnto(int t, int target);
    void CompleteNodes();
    bool FindTriangles();

    void DrawSymbol(plat::DrawContext& dc, int type, int x, int y);

    // Element end t's wire end: an element's right end 400 units right of its position.
    CCircuitLink::Point WireEnd(int t) const;
    bool RouteCollides(const CCircuitLink& link, int shape, int from, int to) const;

    // Circuit files.
    bool ReadOldElements(plat::BinaryReader& in, int n, CCircuitElement* elements);

    // The fit. Its evaluations recompute the impedances only when the element values differ
    // from those of the last evaluation (a simplex often repeats a vertex).
    void FitCompute();
    float FitEvaluate();
    float m_evaluatedValues[kElements][5] = {};
    bool m_evaluated = false; ///< m_calcZre and m_calcZim hold the impedances of those values
    bool m_errorKnown = false;
    float m_evaluatedError = 0.0f;
    float* Vertex(int r) { return &m_fitMatrix[static_cast<std::size_t>(r) * kMaxFitParams]; }
    bool Unconnected(int k) const;
    /// Freezes element k at its start values (the whole fit) or at its present values (a stage).
    void FreezeElement(int k);
    void HoldElement(int k);
    void CollectFreeParameters();
    void DrawFitError(plat::DrawContext& dc, float error, const char* format);
    void DrawFitTime(plat::DrawContext& dc);
    void DrawValueLabels(plat::DrawContext& dc);
    int m_fitElement[kMaxFitParams] = {}; ///< element and slot of each free parameter
    int m_fitSlot[kMaxFitParams] = {};
    std::vector<double> m_estimateIm; ///< the estimator's copy of the measured Z

    NodeRecord m_nodeLists[kElements] = {};
    int m_nodeCount = 0;     ///< elements of the reduction in progress
    bool m_overflow = false; ///< a work list would have outgrown its slots
    bool m_failed = false;   ///< a transform met a zero sum
};
