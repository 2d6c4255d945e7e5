// The equivalent-circuit editor that every document embeds: the element and wire tables with
// their undo history, the impedance of each element and of the wired network between the two
// terminals, the simulated spectrum and its exchange arrays, the drawing of the circuit, the ten
// model circuits with their closed forms, circuit files and the fit of element values to a
// measured spectrum.
#pragma once

#include "doc/CCircuitElement.h"
#include "doc/CCircuitLink.h"
#include "platform/DrawContext.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <utility>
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
    /// The largest circuit file: its tag, two counts and the full link and element tables (some
    /// 12 KB); 1 MB leaves room for what an older writer put after them.
    static constexpr plat::FileKind kImpFile{ "circuit file", std::uint64_t(1) << 20 };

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
    /// The range the fit searches value `param` of an element of `type` in; false for none.
    static bool FitRange(int type, int param, float& lower, float& upper);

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
    /// range. Copies at most 2600 points and keeps the count n, which the fit then refuses
    /// unless it is 2..2599; 0 after "No data Available." only without arrays.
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
    /// Removes "+" and leading zeros of an exponent in place.
    static void CompactNumber(char* text);
    /// The refusal beep, with a pause while a rearrangement mode is set.
    void Refuse();
    void CreateFont();
    /// Drops wires that name an element beyond m_elementCount, repeat another wire, or (at the
    /// end of the table) join ends whose lists do not know each other.
    void PruneLinks();

    // ---- Actions and moves (CCircuitEditor_Actions.cpp) ----------------------------------------
    /// The view's paint: 0 when the paint only arms a requested fit, else the circuit is drawn,
    /// the pending action performed and 1 returned.
    int OnDraw(plat::DrawContext& dc);
    /// Performs the deferred mouse edit, the last key and m_action.
    void DoAction(plat::DrawContext& dc);
    /// Moves the whole circuit one step in m_moveDirection; refused when an element would leave
    /// x 1000..8500, y 1000..9500.
    void MoveCircuit();
    /// At least one element and two wires, both terminals wired.
    bool IsComplete() const;
    /// The canvas filled with the background, then elements and wires.
    void RepaintCanvas(plat::DrawContext& dc);
    /// A placement action (6..10, 31..35) is pending.
    bool PlacementPending() const;

    // ---- Undo, redo and rearrange (CCircuitEditor_Rearrange.cpp) -----------------------------
    /// Steps the history back (undo 1) or forward (0) and restores that snapshot.
    void UndoRedo(int undo);
    /// Saves the present layout (0, only when none is saved) or restores the saved one (1).
    void SaveLayout(int restore);
    /// The rearrangement of m_rearrangeMode: 0 the saved layout, 1 the grid, 2 the grid mirrored.
    void Rearrange();

    // ---- Mouse editing (CCircuitEditor_Mouse.cpp) --------------------------------------------
    /// A client point in logical canvas units.
    plat::Point ToLogical(plat::Point client) const;
    /// What lies under a client point: 101 the left terminal, 2 the right terminal, k the left
    /// end of element k, k + 100 its right end, 0 nothing.
    int HitTest(plat::Point client) const;
    /// Acts on m_downPoint: places the pending element, grabs an element, starts a wire or
    /// selects a wire segment; true when the view must repaint.
    bool OnLButtonDown();
    /// The paint after a mouse move: the pending symbol, the dragged element, hover marks, the
    /// rubber band of a wire, the dragged wire segment.
    void TrackMouse(plat::DrawContext& dc);
    /// The paint after a release: completes a move, a drop onto wires, a wire or a segment drag.
    void OnLButtonUp(plat::DrawContext& dc);
    /// Deletes the selected element or wire (Cut, Delete key); a beep when nothing is selected.
    void DeleteSelection();
    /// Appends an element of the pending type; 0 when none is pending or 17 elements exist.
    int AddElement();
    /// Whether element k may stand at p, pushing p off an element it overlaps.
    int CheckPlacement(CCircuitLink::Point& p, int k);
    /// Adds a wire from end a to end b (the caller lists the ends); 0 after a refusal.
    int AddLink(int a, int b, plat::DrawContext& dc);
    /// Adjusts wire n after element k moved from (oldX, oldY): 0 nothing to do, 1 adjusted,
    /// -1 routed anew.
    int RerouteLink(int n, int k, int oldX, int oldY);
    void DeleteElement(int k);
    void DeleteLink(int n);
    /// The element whose grab box holds (X, Y), recording the grab; 0 none.
    int ElementAt(int X, int Y);
    /// The right end (right) or left end (left) near (X, Y); the caller zeroes both first.
    void FindLinkEnd(int X, int Y, int& right, int& left) const;
    /// Wire x 100 + segment under (X, Y); 0 none.
    int LinkSegmentAt(int X, int Y) const;
    /// The wires under a dropped element at (X, Y) into m_crossedLinks; false when more than
    /// nine lie there.
    bool FindCrossedLinks(int X, int Y);
    /// Puts the unwired element k in series into the wires of m_crossedLinks; false, nothing
    /// changed, when a list or the wire table cannot take the new entries.
    bool InsertIntoLinks(int k, plat::DrawContext& dc);
    /// Removes the bends a segment drag left close together.
    void SimplifyLink(int n);
    void DrawEndMarker(int x, int y, int r, plat::DrawContext& dc);
    /// Wire n routed through the rearrangement's wire lanes.
    void LaneRoute(int n);
    /// Moves route points of wire n off the elements in their way: -1 when the route has 2
    /// points or fewer or a slanted segment, else the number of elements met.
    int ClearRoute(int n);
    /// A message drawn on the canvas at (x, y) and kept in m_canvasMessage.
    void CanvasMessage(plat::DrawContext& dc, int x, int y, const char* text);
    /// Appends entry to the connection list of end (the left list of -end when end < 0, else
    /// the right list); false when the list is full.
    bool AppendConnection(int end, int entry);
    /// Room for `more` entries in the list of end.
    bool HasRoom(int end, int more) const;
    /// Clears m_layoutSaved and saves the present layout.
    void SaveNewLayout();

    // ---- Element value dialogs (CSimElementDlg.cpp) ------------------------------------------
    /// The value dialog of the element under m_dblClickPoint; OK writes it back.
    void EditElement(plat::DrawContext& dc);

    // The view's mouse: client points, stored before it asks for the paint that acts on them.
    plat::Point m_downPoint;
    plat::Point m_upPoint;
    plat::Point m_movePoint;
    plat::Point m_dblClickPoint;
    CCircuitLink::Point m_mousePos;   ///< logical pointer at the last mouse-move paint
    CCircuitLink::Point m_rubberEnd;  ///< logical end of the rubber band drawn last
    CCircuitLink::Point m_dragOldPos; ///< where the dragged element was drawn before
    CCircuitLink::Point m_dragNewPos; ///< and last
    CCircuitLink::Point m_dragOffset; ///< element position minus pointer while dragging or placing
    int m_hoverRightEnd = 0; ///< element whose right end (1 the left terminal) is under the pointer
    int m_hoverLeftEnd = 0;  ///< element whose left end (2 the right terminal) is under the pointer
    int m_wireFromRight = 0; ///< a wire starts at this element's right end
    int m_wireFromLeft = 0;
    int m_wireToRight = 0; ///< the wire being drawn would end at this element's right end
    int m_wireToLeft = 0;
    int m_linkResult = 0;
    int m_segmentDrag = 0; ///< 1 selected, 2 dragged, 3 stopped off the canvas
    int m_segmentAxis = 0; ///< 1 a horizontal segment moved, 2 a vertical one
    int m_crossedLinks[10] = {}; ///< [0] the count, then signed wire indices
    int m_editedElement = 0;
    /// The last message drawn on the canvas ("Repeat link!"); it lasts until the next repaint.
    std::string m_canvasMessage;
    /// A simulation asks the document to leave the editor and show its spectrum.
    int m_exitRequest = 0;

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
    int m_fitTimeShown = -1; ///< the fit time (ms) the status line shows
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

    // Saved layout and the rearrangement grid.
    CCircuitLink::Point m_savedPositions[kElements] = {};
    int m_savedLinkCount = 0;
    std::vector<CCircuitLink> m_savedLinks; ///< kLinks records
    std::uint8_t m_layoutSaved = 0;
    int m_bridge = 0;                 ///< the circuit holds a bridge pattern
    int m_column[kElements] = {};     ///< per element, 1-based
    int m_row[kElements] = {};
    int m_columnCount = 0;            ///< C: the right terminal's column
    int m_rowCount = 0;               ///< R: the most elements in one column
    int m_lanes[10] = {};             ///< wire-lane x, lane c between columns c and c + 1
    int m_columnStep = 2500;
    int m_rowStep = 1200;
    int m_rowGap = 0;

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

    // Rewiring variants of the triangle-to-star step with a fourth end d, which the reduction
    // does not use (CCircuitEditor_Rewiring.cpp): the triangle of a, |b| and -c becomes a star
    // whose node joins a's right end, -c's left end and end b. 1 when done; 0 (m_failed set) when
    // the triangle's impedances sum to zero. The Reversed forms take b as a left end.
    int RewireStarWithFourth(int a, int b, int c, int d);
    int RewireStarReversed(int a, int b, int c, int d);
    int RewireStarReversedLeft(int a, int b, int c, int d);
    /// The reduction's work copy of element k, for its callers and tests: impedance, left and
    /// right lists of ends (+j the right end of j, -j its left end); the element count grows to k.
    void SetReductionElement(int k, float re, float im, const std::vector<int>& left, const std::vector<int>& right);
    /// End t's list in the work copy (t = -k: element k's left list, +k its right list).
    std::vector<int> ReductionList(int t) const;
    /// Element k's impedance in the work copy, (re, im).
    std::pair<float, float> ReductionImpedance(int k) const;

private:
    int RewireReversed(int a, int b, int c, int d, bool leftOfFourth);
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
    /// Fitting Stop was asked (g_fitIdle), or a stop signal came, which ends the fit as Fitting
    /// Stop does.
    bool FitStopAsked();
    float m_evaluatedValues[kElements][5] = {};
    bool m_evaluated = false; ///< m_calcZre and m_calcZim hold the impedances of those values
    bool m_errorKnown = false;
    float m_evaluatedError = 0.0f;
    float* Vertex(int r) { return &m_fitMatrix[static_cast<std::size_t>(r) * kMaxFitParams]; }
    bool Unconnected(int k) const;
    /// Freezes element k's parameters at their present values, which become its start values
    /// (the whole fit; HoldElement does the same for all five slots in a stage).
    void FreezeElement(int k);
    void HoldElement(int k);
    void CollectFreeParameters();
    /// Draws a status text (the fit's error and time, the rearrange mode) and records it
    /// (plat::ShownRecord).
    void DrawStatus(plat::DrawContext& dc, int x, int y, const std::string& text);
    void DrawFitError(plat::DrawContext& dc, float error, const char* format);
    void DrawFitTime(plat::DrawContext& dc);
    /// The searches' progress (the error and the value labels) is drawn at most once per
    /// millisecond of the clock: a progress drawn within the same millisecond is kept and drawn
    /// when the next one is due or when the search ends, whichever comes first.
    void DrawFitProgress(plat::DrawContext& dc, plat::COLORREF color, float error, const char* format, bool labels);
    void FlushFitProgress(plat::DrawContext& dc);
    struct FitProgress
    {
        bool error = false; ///< an error text is waiting
        bool labels = false;
        plat::COLORREF color = 0;
        float value = 0.0f;
        const char* format = nullptr;
    };
    FitProgress m_fitProgress;
    std::uint32_t m_fitProgressTick = 0;
    bool m_fitProgressDrawn = false; ///< something was drawn at m_fitProgressTick
    void DrawValueLabels(plat::DrawContext& dc);
    int m_fitElement[kMaxFitParams] = {}; ///< element and slot of each free parameter
    int m_fitSlot[kMaxFitParams] = {};
    std::vector<double> m_estimateIm; ///< the estimator's copy of the measured Z
    /// The estimator is called for every trial of a fit with the same spectrum and circuit:
    /// what it read and the values it wrote, in order, are kept, and a call that reads the same
    /// plays the writes again.
    struct EstimateWrite
    {
        int element;
        int field; ///< 0 value, 1 lower, 2 upper
        int slot;
        float value;
    };
    /// What the estimate reads of one element.
    struct EstimateElement
    {
        std::int32_t type = 0;
        std::int32_t paramCount = 0;
        std::uint8_t fixed[5] = {};
        std::int32_t leftCount = 0;
        std::int32_t left[CCircuitElement::kSlots] = {};
        std::int32_t rightCount = 0;
        std::int32_t right[CCircuitElement::kSlots] = {};
        int shorted = 0;
        float start[5] = {};
        float exponent = 0.0f; ///< a constant phase element's exponent, else 0
    };
    /// True when the estimate's input is the one kept; else keeps it and returns false.
    bool EstimateInputKept();
    void EstimateFromSpectrum();
    /// Writes and keeps one value of the estimate.
    void EstimatePut(const EstimateWrite& w);
    int m_estimatePoints = -1;
    int m_estimateElements = -1;
    /// Set while a simplex search runs its trials: nothing but element values changes between
    /// them, so only the constant-phase exponents are compared against what was kept.
    bool m_estimateValuesOnly = false;
    std::vector<float> m_estimateSpectrum; ///< omega, its root, Z', Z'' as last read
    EstimateElement m_estimateCircuit[kElements];
    std::vector<EstimateWrite> m_estimateWrites;

    NodeRecord m_nodeLists[kElements] = {};
    int m_nodeCount = 0;     ///< elements of the reduction in progress
    bool m_overflow = false; ///< a work list would have outgrown its slots
    bool m_failed = false;   ///< a transform met a zero sum
};
