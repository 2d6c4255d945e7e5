// CRunEngine: the object one run (or one open-circuit reading) is built around. The run driver
// builds it on its stack, copies the document's setup values and the global settings into its
// members, calls Run and copies the results back. It holds its own serial link, live-plot state
// and gain/filter object, the 408 command parameter slots that the encoder sends, the run
// parameters and calibration in use, and the data buffers; every acquisition method is one of
// its member operations, spread over CRunEngine_<Topic>.cpp files here and in the acquisition
// folders.
#pragma once

#include "engine/CGainFilter.h"
#include "engine/RunNotice.h"
#include "engine/amperometry/timebase.h"
#include "engine/framelayouts.h"
#include "engine/galvanostatic/cpplan.h"
#include "graph/CGraphDraw.h"
#include "link/CComLink.h"
#include "platform/DrawContext.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Parameter slots with a meaning shared by every run-engine method.
enum RunSlot : int {
    kSlotLinkOk = 150,    ///< result of the last handshake of the encoder
    kSlotAborted = 151,   ///< user abort: every loop ends when it is 1
    kSlotOverflow1 = 152, ///< overflow seen on channel 1
    kSlotOverflow2 = 153, ///< overflow seen on channel 2
    kSlotAuxSignal = 154, ///< auxiliary-signal recording on
    kSlotInitPolarity = 155,
    kSlotRealOne = 156,  ///< the bit pattern of the real 1.0
    kSlotRowPanes = 157, ///< row panes of the live plot, 1..3
    kSlotStatusY1 = 158, ///< y of status line 1 (logical units, 0 at the bottom)
    kSlotStatusY2 = 159, ///< y of status line 2
    kSlotTopTextY = 160, ///< y of the top text line
    kSlotFineDac = 163,
    kSlotE2Dac = 164,
    kSlotOffsetDacHigh = 165,
    kSlotOffsetDacLow = 166,
    kSlotAuxDac = 167,
    kSlotIrLevel = 168,
    kSlotRotation = 169,
    kSlotSegmentCodeHigh = 175,
    kSlotSegmentCodeLow = 176,
    kSlotStepCodeLow = 181,
    kSlotStepCodeHigh = 182,
    kSlotRange1 = 187,
    kSlotRange2 = 188,
    kSlotRangeCopy1 = 189, ///< the current-range codes as the set-up left them
    kSlotRangeCopy2 = 190,
    kSlotTempFilter1 = 191, ///< temporary filter and gain codes (command 8), three slots
    kSlotTempFilter2 = 192,
    kSlotTempFilter3 = 193,
    kSlotSelector123 = 194,     ///< the selector codes of command 123, three slots
    kSlotTempFilterCopy1 = 197, ///< the temporary filter codes as the set-up left them, three slots
    kSlotSwitchBits = 200,
    kSlotE2Sign = 201,    ///< electrode 2's sign mode: 0 negative, 1 positive
    kSlotSelector1 = 203, ///< the selector codes of command 122, three slots
    kSlotSelector2 = 204,
    kSlotSelector3 = 205,
    kSlotSelectorCopy1 = 206, ///< the selector codes as the set-up left them, three slots
    kSlotFilter1 = 209,       ///< the three filter codes (command 6)
    kSlotFilter2 = 210,
    kSlotFilter3 = 211,
    kSlotGainStage1 = 212, ///< the two gain-stage words (command 126)
    kSlotGainStage2 = 213,
    kSlotSineWords = 217,   ///< the sine generator's seven words, 217..223 (command 98)
    kSlotInputRange1 = 226, ///< input ranges of channels 1 and 2 (command 9): 1 = 10 V, 0 = 3 V
    kSlotInputRange2 = 227,
    kSlotSpectrometer = 228, ///< the spectrometer line (command 141)
    kSlotFan = 229,          ///< the fan (command 145)
    kSlotTimerCounter = 235,
    kSlotTimerMode = 237,
    kSlotTimerMultiplier = 238,
    kSlotSwitch91 = 240, ///< the switch lines and channel switches, one slot per command
    kSlotSwitch94 = 241,
    kSlotSwitch92 = 242,
    kSlotSwitch93 = 243,
    kSlotSwitch95 = 244,
    kSlotDacRange = 245, ///< the fine DAC range (command 74)
    kSlotChannelSwitch86 = 246,
    kSlotChannelSwitch87 = 247,
    kSlotAverageSamples = 262,
    kSlotAverageExponent = 263,
    kSlotReadSamples = 264, ///< samples summed into one single reading (command 7)
    kSlotReadChannel = 265, ///< channel of the single reading: 1 current, 2 potential
    kSlotPoints = 266,      ///< points of the run
    kSlotStepPoints = 267,  ///< points of each potential step (the sweeps' first segment)
    kSlotReadMode = 269,
    kSlotStepSwap = 270, ///< two-channel potential steps: 1 in electrode-swap mode
    kSlotModeWord = 270, ///< the time base's mode word of the start block
    kSlotKeepCellOn = 272,
    kSlotTriggerWord = 273, ///< 2: the start command makes the instrument wait for the trigger
    kSlotResetMarks = 292,  ///< chronocoulometry: the integrator marks the reading it reset at
    kSlotSineOn = 292,      ///< the time base's sine (A.C. amperometry) on
    kSlotIrReadout = 296,   ///< current-interrupt iR word before each reading: 0 off, else its option + 1
    kSlotPointValues = 297, ///< potential steps: 2 with the auxiliary voltage beside the current
    kSlotSecondInput = 297, ///< the time base's second channel: 1 electrode 2's current, 2 the auxiliary voltage
    kSlotGainWord1 = 299,   ///< the accessory range's gain words (command 64)
    kSlotGainWord2 = 300,
    kSlotSegmentEnds = 366, ///< the point where each of the twelve segments ends, 366..377
    // Galvanostatic runs.
    kSlotHighHoldCount = 260, ///< chronopotentiometry: High E Hold Time in intervals
    kSlotLowHoldCount = 261,  ///< Low E Hold Time in intervals
    kSlotCathodicCount = 267, ///< Cathodic Time in intervals
    kSlotAnodicCount = 268,   ///< Anodic Time in intervals
    kSlotSwitchPriority = 270, ///< Current Switching Priority: 0 potential, 1 time
    kSlotCurrentRange1 = 292, ///< range code of the first (cathodic) current
    kSlotCurrentRange2 = 293, ///< range code of the second (negated anodic) current
    kSlotFourElectrodes = 294,
    kSlotLowLimitWord = 295,  ///< Low E Limit's summed-reading word, low and high 16 bits
    kSlotHighLimitWord = 297, ///< High E Limit's, 297 and 298
};

/// The places of a run's status texts. Line 1 and line 2 are drawn at x 100 and the y of slots
/// 158 and 159; the remaining time at x 7500 on the top line (slot 160); the pause note at
/// x 8000 on line 1; a second channel's readout at x 5100 on line 1 and its warnings at x 5100
/// on line 2; the impedance reference check one line above line 1.
class CParamBlock;

namespace engine {
class HeightServo;
} // namespace engine

/// Line1At8500, Line1At9000 and Line1At9300: overflow notes at the right of status line 1.
enum class RunStatusField {
    Top,
    Line1,
    Line2,
    Line1Right,
    Line2Channel2,
    Checking,
    Line1Channel2,
    Line1At8500,
    Line1At9000,
    Line1At9300
};

/// Where the engine's status texts go besides the run's device context: the document or the
/// main frame sets it to show them in its status pane. The text is the padded text as drawn.
using RunStatusSink = std::function<void(RunStatusField field, const std::string& text)>;

/// A value that a run's reader waited for, or why there is none. The value is 0 unless the
/// status is kOk. kStopped: the user stopped the run (the stop pair is sent, slot 151 is 1).
/// kTimedOut: a timed reader's own limit passed; the caller decides what a missing value means.
/// kLinkFailed: the link hung up, or the instrument stayed silent past the run's reply limit;
/// the run has failed (m_bLinkFailed, slots 150 = 0 and 151 = 1) and the caller ends its loop.
struct RunRead
{
    enum Status { kOk, kStopped, kTimedOut, kLinkFailed };
    float value = 0.0f;
    Status status = kOk;
    bool Ok() const { return status == kOk; }
};

/// How the instrument reports the points of a sweep: its read mode (slot 269), the replies that
/// make up one point and the conversions summed in each reply (0: a reply is one code).
struct SweepReadout
{
    int mode = 0;
    int replies = 1;
    float samples = 0;
    /// Modes 0 and 1: the instrument keeps the points and sends them once the sweep is over.
    bool afterSweep = false;
    /// Mode 14, automatic sensitivity: each point comes with the current range it was read in.
    bool rangePerPoint = false;
    /// The auxiliary voltage comes beside the current (the read modes of two channels).
    bool twoChannels = false;
    /// Points of the sweep (slot 266), never more than the buffers hold.
    int points = 0;
    /// No point because the last segment stops at Final E before the first one.
    bool finalEBeforeFirstPoint = false;
};

/// How the instrument reports the points of a potential-step run: its read mode (slot 269), the
/// channels and bytes of one reading, the conversions a summed reading holds (0: a code) and the
/// points of the run (slot 266, never more than the buffers hold).
struct StepReadout
{
    int mode = 0;
    int channels = 1;
    int bytes = 2;
    float samples = 0;
    int points = 0;
    /// Stop and Pause are polled between points; not at the two fastest rates of each family,
    /// whose points come faster than a poll takes.
    bool pollsBetweenPoints = true;
};

/// Where a sweep stands between two points. The direction is slot 155 (1 up, 0 down).
struct SweepPosition
{
    double e = 0;     ///< potential of the next point (V)
    double step = 0;  ///< potential step between points (V)
    int vertices = 0; ///< vertices passed: the segments finished
    /// The user reversed the sweep; the program's own potential follows once the points made
    /// before the turn are in, at the latest after countdown more points.
    bool reversePending = false;
    int countdown = 0;
};

/// How the cell is conditioned before the quiet time. Sweep (the sweep and A.C. techniques): only
/// when preconditioning or deposition has something to do, with the cell on for it and off after
/// it; then the cell on. Amperometric (the amperometric and pulse techniques): the cell on, then
/// the preconditioning (and deposition), the cell staying on.
enum class CellConditioning { Sweep, Amperometric };

/// Where a time-based acquisition stands (i-t, A.C. amperometry): the nominal time, the readings
/// that go into each stored point and the sums of the point being made. Zero Time starts it again
/// at 0; the count of readings and the bias of Zero Current run on.
struct TimeBaseState
{
    double t = 0;           ///< nominal time of the latest reading (s)
    double dt = 0;          ///< the time between readings: the interval the instrument was started with
    double axisEnd = 0;     ///< the end of the time axis shown now (s)
    double axisStart = 0;   ///< the end the axis started with, which Zero Time shows again
    int average = 1;        ///< readings per stored point; doubles at each compression
    int countdown = 1;      ///< readings still to go into the point being made
    double sum[2] = {};     ///< sums of those readings, channel 1 and 2
    long long readings = 0; ///< readings taken since the start command
    float bias = 0;         ///< the current's bias of Zero Current (V)
};

class CRunEngine
{
public:
    /// Side of a scanning-probe image: 512 x 512 values per channel, [row x 512 + column].
    static constexpr int kImageSide = 512;
    /// Points of a Z-probe control run: its displacements are kept in the upper half of y.
    static constexpr int kZProbePointLimit = 128000;
    /// Points the instrument can hold: the point budget of fast runs whose data it buffers.
    static constexpr int kBufferedPointLimit = 262120;

    /// Members at their defaults; the eight buffers allocated and zero-filled. A buffer that
    /// cannot be had leaves its pointer null (Run refuses a run without x or y).
    CRunEngine();
    ~CRunEngine();
    CRunEngine(const CRunEngine&) = delete;
    CRunEngine& operator=(const CRunEngine&) = delete;

    // ---- Object and buffers (CRunEngine_Object.cpp) --------------------------------------------
    /// Points that the x and y buffers really hold (the data length at construction; 0 when
    /// either is missing). m_iDataLength may be changed by a method, this may not.
    int BufferCapacity() const { return m_iBufferCapacity; }
    /// The point budget of a fast run whose points the instrument buffers: m_iBufferedPointLimit
    /// bounded by what the buffers hold; with two channels each gets half (channel 2 is stored
    /// in the upper half of y).
    int FastPointBudget(int channels) const;
    /// A planned point count (one channel) or per-channel count (two) bounded by the buffers.
    int BoundToBuffers(int points, int channels) const;
    /// Index in m_pY of channel 2's point n in a two-channel run: n + data length / 2.
    int Channel2Index(int n) const { return n + m_iBufferCapacity / 2; }

    // ---- Message pump and waits (CRunEngine_Waits.cpp) -----------------------------------------
    /// Dispatches every queued window message, then returns.
    void PumpMessages();
    /// PumpMessages, sleep ms, PumpMessages.
    void PumpAndSleep(int ms);
    /// PumpAndSleep for a settling wait of up to minutes: it ends as soon as Stop is pressed, and
    /// the caller's next stop test answers the Stop.
    void PumpAndSleepUntilStop(int ms);
    /// Sleeps the value truncated to whole milliseconds; no message pumping.
    void SleepMs(float ms);

    // ---- Status lines and abortable readers (CRunEngine_Readers.cpp) ---------------------------
    /// Draws a status text at its field's place on the run's device context (opaque, so that a
    /// string of blanks erases an older text), keeps it as the field's last text and hands it to
    /// the status sink.
    void ShowStatus(plat::DrawContext& dc, RunStatusField field, const std::string& text);
    /// Shows a notice as ShowStatus does and counts it under kind, once for each point it is
    /// shown for (the points stored so far tell them apart), so that what the status lines said
    /// while they were overwritten stays known after the run.
    void ShowNotice(plat::DrawContext& dc, RunStatusField field, const std::string& text, const std::string& kind);
    /// The notices of the run in the order they first came, each with its count of points.
    const std::vector<RunNotice>& RunNotices() const { return m_runNotices; }
    /// Draws a text at logical (x, y) of the whole window as the status lines are drawn, and records
    /// it as a status text (plat::ShownRecord).
    void DrawStatusText(plat::DrawContext& dc, int x, int y, const std::string& text);
    /// The last text shown in a field ("" before any).
    const std::string& StatusText(RunStatusField field) const;
    /// The status refresh of every poll: the remaining-time line, the reference-check lines, the
    /// view's pending plot-toggle and replot requests.
    void UpdateRunStatus(plat::DrawContext& dc);
    /// The readers every acquisition method reads the instrument's points through: 1 to 6 reply
    /// bytes, little-endian, summed byte by byte in single precision. While they wait they keep the
    /// window alive (status refresh, message drain and Stop test before each poll), and every
    /// read ends:
    /// - on Stop: ESC, 100 ms, ESC, 100 ms, slot 151 = 1, kStopped;
    /// - at once when the link hangs up (bytes received before the hang-up are still read):
    ///   kLinkFailed;
    /// - the untimed readers (...Abortable) sleep 1 ms between polls and wait for each byte at
    ///   most the run's reply limit (ExpectReplyWithin), counted from their entry or the byte
    ///   before; past it the instrument is taken as lost: the stop pair goes out and kLinkFailed
    ///   comes back;
    /// - the timed readers (...Timeout) spin and give up with kTimedOut when trunc(t + 200) ms
    ///   have passed since entry before a byte came: a missing value the caller decides on.
    /// A kLinkFailed run ends as a failed run: the dispatcher shows "Link failed." after the end
    /// of the run, and the points stored before stay with the run driver.
    RunRead ReadByteAbortable(plat::DrawContext& dc);
    RunRead ReadWordAbortable(plat::DrawContext& dc);
    RunRead ReadWordTimeout(plat::DrawContext& dc, float t);
    RunRead ReadWord24Abortable(plat::DrawContext& dc);
    RunRead ReadWord24Timeout(plat::DrawContext& dc, float t);
    RunRead ReadDwordAbortable(plat::DrawContext& dc);
    RunRead ReadDwordTimeout(plat::DrawContext& dc, float t);
    RunRead ReadWord40Abortable(plat::DrawContext& dc);
    RunRead ReadWord48Abortable(plat::DrawContext& dc);
    /// A reply of 1 to 6 bytes read as the set-up reads the instrument's answers (a table's
    /// amplitude code, the acknowledgement of a table): like ReadByteAbortable and its kin but
    /// without the status refresh, so that no remaining time is shown for it. It still drains
    /// the message queue and ends at Stop, at a hang-up and past the reply limit as they do.
    RunRead ReadFromLink(plat::DrawContext& dc, int bytes);
    /// The run's start tick, taken once the instrument has been started: the remaining time
    /// counts down from then on (before it, the expected duration is shown whole).
    void TakeRunStartTick();

    /// What every reply limit adds to what the instrument was told: a loaded host, the line and
    /// the instrument's own latency fit in it, and a lost link still ends the run within seconds.
    static constexpr int kReplyMarginMs = 3000;
    /// The reply limit in ms for an instrument told to stay silent for `seconds` (a point
    /// interval, a quiet time it keeps itself, the hold or the transfer a frame announced):
    /// the seconds rounded up to whole ms plus kReplyMarginMs. A value that is not a finite
    /// number above 0 counts as 0; the result is at most about 24 days.
    static std::int64_t ReplyLimitMs(double seconds);
    /// Sets the limit of the untimed readers to ReplyLimitMs(seconds) until it is set again. The
    /// dispatcher sets it from the run's expected duration before it calls the method; a method
    /// sets it from what it tells the instrument before its reads: the longest gap it allows
    /// before the next byte (for a sweep sent after the run: the sweep and its transfer for the
    /// first point, then the line time of a point; for points sent as they are made: the point
    /// interval). A healthy run never reaches it; a silent instrument ends the run.
    void ExpectReplyWithin(double seconds);
    /// The untimed readers' limit for each byte, in ms.
    std::int64_t ReplyLimit() const { return m_iReplyLimitMs; }
    /// Puts back a limit that ReplyLimit returned.
    void RestoreReplyLimit(std::int64_t ms) { m_iReplyLimitMs = ms; }

    // ---- Stop and pause (CRunEngine_Services.cpp) ----------------------------------------------
    /// Pumps messages; on Stop sends ESC, waits m_iEscWaitMs, ESC, waits 100 ms, sets slot 151
    /// and returns 1; under Pause returns PauseRun; else 0.
    int CheckStopPause(plat::DrawContext& dc);
    /// Holds the instrument (19) until Resume (17; the pause is added to m_dwStartTick), Stop (one
    /// ESC; returns 1) or, in cyclic voltammetry, Reverse (no byte; the sweep reverses).
    int PauseRun(plat::DrawContext& dc);

    // ---- Triggers, protection levels, open circuit (CRunEngine_Services.cpp) -------------------
    /// At the start of the quiet time with External Trigger Run: with the trigger after the
    /// quiet time only slot 273 = 2; before it, arms the trigger (101) and waits for the
    /// instrument's 0 byte, Run again (then 17 triggers it), Stop or a link that hangs up (the
    /// run fails as in the readers). A trigger has no time of its own: no reply limit applies.
    void WaitTriggerBeforeRun(plat::DrawContext& dc);
    /// Right after the start command, with the trigger after the quiet time: waits until the
    /// instrument has queued its first byte (left for the reader), Run again, Stop or a link that
    /// hangs up.
    void WaitTriggerAfterStart(plat::DrawContext& dc);
    /// The protection level of m_iAbortOptions for the latest value (the point at index
    /// m_iPointCount, not yet counted): on a hit the run stops as on Stop, the "Information" box
    /// tells why (not under a macro), and 1 comes back.
    int CheckAbortLevel(float value);
    /// One averaged open-circuit potential (V) on an engine built for it: the switch lines, the
    /// stored calibration when none is loaded yet, 0.1 s of samples. 0 when the instrument does
    /// not answer or its reading does not come.
    float MeasureOpenCircuit();
    /// The open-circuit reading itself: command 48 (single readings), command 7 with 0.1 s of
    /// samples of the potential input (channel 1 with the amplifier booster, accessory 3), the sum
    /// as volts by the potential rule of channel 1 (offset member, positive calibrated gain). The
    /// run's Init E at open circuit takes it from here too, so that it has the sign of every
    /// other potential reading. kTimedOut when the sum did not come.
    RunRead ReadOpenCircuitPotential();
    /// Reads the A/D calibration stored in the instrument (through the hardware-test object) and
    /// installs the 10 V offsets and gains of both channels; slot 150 gets its link result.
    void LoadAdcCalibration();

    // ---- Run dispatcher (CRunEngine_Dispatch.cpp, _Start.cpp, _EndOfRun.cpp) -------------------
    /// The one entry point of a run, called by the run driver with the view's device context:
    /// set-up and parameter checks, start potentials, the technique's acquisition method, the
    /// end of the run. 1 when the method was called (also when the user stopped it), for the
    /// sampling-scheme preview and for a displacement-transducer run that kept its link; 0 when
    /// the run was refused (its box has been shown) or failed because the link was lost ("Link
    /// failed." shown after the end of the run; the points stored before the loss stay in the
    /// buffers, m_iPointCount of them).
    int Run(plat::DrawContext& dc);
    /// The window and the initial polarity of the technique from the potentials entered.
    void NormalisePotentialWindow();
    /// m_fExpectedDuration by technique; run error 36, 37 or 44 of the scanning-probe and
    /// surface-interrogation techniques comes back as their code (0 otherwise).
    int EstimateDuration();
    /// Sweeps above 5000 V/s: Init, High and Low E on the 10 mV grid toward zero.
    void SnapFastSweepPotentials();
    /// The technique's window and current checks; switches to the wide DAC range where the
    /// window needs it. The run error code of the first check that fails, 0 when all pass.
    int CheckTechniqueLimits();
    /// The increments, intervals, periods and rates that the technique's method divides by or
    /// doubles: the text of the first that is not a finite number above 0, empty when all are.
    std::string CheckDivisors() const;
    /// Integrated pulsed amperometric detection: the text refusing scans whose integration
    /// window could overflow the instrument's 32-bit sum (more than 65537 full-scale samples),
    /// with the longest Scan Time allowed; empty when the window fits or for other techniques.
    std::string CheckIntegrationWindow() const;
    /// The start potentials of the technique split between the fine and the offset DAC
    /// (m_fFineE, m_fOffsetE); may choose the DAC step again.
    void SplitStartPotential();
    /// The words of the two potential steps of chronoamperometry and chronocoulometry (slots
    /// 155, 175, 176) and their plot ranges.
    void PrepareStepWords();
    /// The acquisition method of the technique (its mode and the auxiliary-signal option
    /// decide between variants); nothing for a technique without one.
    void CallAcquisitionMethod(plat::DrawContext& dc);
    /// The instrument brought to its resting state after the method returned.
    void EndOfRun(plat::DrawContext& dc);

    // ---- Retrieve record (CRunEngine_Retrieve.cpp) ---------------------------------------------
    /// Starts recording when the global option asks for it: the record is created (or
    /// truncated) and its header written with the run's date and time and the values it was
    /// given, so that a run refused from here on leaves a record of its header alone. A record
    /// that cannot be created or written (a pipe or a device in its place is refused at once) is
    /// no record: m_bRetrieveOpen tells whether the run records, RetrieveRecordNotice says why.
    void OpenRetrieveRecord();
    /// Appends the 4 bytes at value (a 32-bit integer or real) while the run records. The first
    /// value writes the header again with the results the run hands back as it measures them (the
    /// steps' sample interval, the normalised window); a write that fails (a full disk) ends the
    /// recording, which RetrieveRecordNotice then says. The record reaches the disk at least every
    /// 100 ms and at each message pump, so that a crash loses at most the last moment of the run.
    void AppendRetrieveRecord(const void* value);
    /// Appends impedance point k (x[k], Z' at y[k], Z'' at y[half + k]) once its values are final:
    /// the smoothing of the newest values revises the point stored before, so each point goes in
    /// when the next one has been smoothed, and the last one when the record closes.
    void AppendSmoothedPoint(int k, int half);
    /// Appends impedance point k as it stands, or held back as AppendSmoothedPoint does while the
    /// run smooths its points (m_bSmoothImpedancePoints).
    void AppendImpedancePoint(int k, int half);
    /// Writes what is buffered to the disk.
    void FlushRetrieveRecord();
    /// Appends the point still held back, flushes and closes the record when the run recorded.
    void CloseRetrieveRecord();
    /// What went wrong with the run's retrieve record, once the record is closed: that it could
    /// not be written at all ("The retrieve record PATH could not be written (is a pipe): the run
    /// has none."), or that a write failed part way (a full disk), so that File > Retrieve gives
    /// fewer points than the run measured ("The retrieve record PATH is incomplete (No space left
    /// on device): it holds the run's first N points."). Empty when nothing went wrong.
    const std::string& RetrieveRecordNotice() const { return m_strRetrieveNotice; }

    // ---- Acquisition methods ---------------------------------------------------------------------
    // One per technique family, called by CallAcquisitionMethod with the view's device context
    // after the common set-up; the dispatcher ignores their results and runs the end of the run
    // afterwards. Each method has its own file (engine/voltammetry/, engine/galvanostatic/,
    // engine/impedance/, engine/scanprobe/). A method reads its set-up from the members and slots,
    // stores its points through m_pX/m_pY (m_iPointCount), appends them with
    // AppendRetrieveRecord, and returns when its points are in, on Stop or on slot 151.
    int RunCv(plat::DrawContext& dc);
    int RunCvSecondChannel(plat::DrawContext& dc);
    int RunScv(plat::DrawContext& dc);
    int RunTafel(plat::DrawContext& dc);
    int RunCa(plat::DrawContext& dc);
    int RunCaSecondChannel(plat::DrawContext& dc);
    int RunCc(plat::DrawContext& dc);
    int RunDpv(plat::DrawContext& dc);
    int RunSwv(plat::DrawContext& dc);
    /// The two-channel forms of the pulse, staircase and square-wave runs (a second working
    /// electrode at its own potential or following the first); the dispatcher clears the
    /// electrode-2 options before its switch, so no run chooses them.
    int RunDpvSecondChannel(plat::DrawContext& dc);
    int RunScvSecondChannel(plat::DrawContext& dc);
    int RunSwvSecondChannel(plat::DrawContext& dc);
    int RunAcv(plat::DrawContext& dc);
    int RunIt(plat::DrawContext& dc);
    int RunItSecondChannel(plat::DrawContext& dc);
    int RunBe(plat::DrawContext& dc);
    int RunHmv(plat::DrawContext& dc);
    int RunImpFt(plat::DrawContext& dc);
    int RunImpSingleFrequency(plat::DrawContext& dc);
    int RunImpSingleFrequencyVariant(plat::DrawContext& dc);
    int RunImpGalvanostatic(plat::DrawContext& dc);
    int RunCp(plat::DrawContext& dc);
    int RunCpSecondChannel(plat::DrawContext& dc);
    int RunPsa(plat::DrawContext& dc);
    int RunImpt(plat::DrawContext& dc);
    int RunDpa(plat::DrawContext& dc);
    int RunDpaSecondChannel(plat::DrawContext& dc);
    int RunTpa(plat::DrawContext& dc);
    int RunTpaSecondChannel(plat::DrawContext& dc);
    int RunDdpa(plat::DrawContext& dc);
    int RunCpcr(plat::DrawContext& dc);
    int RunDnpv(plat::DrawContext& dc);
    int RunSecm(plat::DrawContext& dc);
    int RunSecmConstantCurrent(plat::DrawContext& dc);
    int RunSecmImpedance(plat::DrawContext& dc);
    int RunSecmConstantImpedance(plat::DrawContext& dc);
    int RunPac(plat::DrawContext& dc);
    int RunPsc(plat::DrawContext& dc);
    int RunPscConstantCurrent(plat::DrawContext& dc);
    int RunPscImpedance(plat::DrawContext& dc);
    int RunPscConstantImpedance(plat::DrawContext& dc);
    int RunOcpt(plat::DrawContext& dc);
    int RunSsf(plat::DrawContext& dc);
    int RunSsfAuxSignal(plat::DrawContext& dc);
    int RunStep(plat::DrawContext& dc);
    int RunSstep(plat::DrawContext& dc);
    int RunIstep(plat::DrawContext& dc);
    int RunIpad(plat::DrawContext& dc);
    int RunSpc(plat::DrawContext& dc);
    int RunSwg(plat::DrawContext& dc);
    int RunEcn(plat::DrawContext& dc);
    int RunEcnCurrentAndPotential(plat::DrawContext& dc);
    int RunSmpl(plat::DrawContext& dc);
    int RunSisecm(plat::DrawContext& dc);
    int RunFtacv(plat::DrawContext& dc);
    int RunZccc(plat::DrawContext& dc);
    int RunActb(plat::DrawContext& dc);
    int RunGitt(plat::DrawContext& dc);
    int RunPitt(plat::DrawContext& dc);
    /// The sampling-scheme preview instead of a run (38 with the preview option).
    int PreviewSampleScheme(plat::DrawContext& dc);
    /// The plainer preview of the sampling scheme, which no run uses: N points of the ideal sine
    /// at the entered Sample Interval, stored and plotted.
    void PlotSampleSine(plat::DrawContext& dc);
    /// The displacement-transducer run (40): no link check or set-up command before it, no end
    /// of run after it. 0, after "Link failed.", when the link failed; else 1.
    int RunLvdt(plat::DrawContext& dc);
    /// The high-frequency impedance reference before an impedance run above 10 kHz.
    void CalibrateImpedanceReference(plat::DrawContext& dc);

    // ---- Acquisition phases (CRunEngine_Phases.cpp) --------------------------------------------
    // Every acquisition method takes the same steps in the same order: its instrument settings
    // into the members and slots, the live plot's axes, the cell's preparation, the start; then
    // for each point one reading by its read mode, the point converted, stored, recorded and
    // plotted, and the next potential. The steps that are the same for every method are here;
    // a family's own steps beside its methods (the sweeps' below). A method reads as these calls
    // and what is its own.
    /// The cell before the start command: the drop knocks, the conditioning (preconditioning and,
    /// when the method has it, the stripping deposition), the cell on, the quiet time, then the
    /// rotator as the run wants it. The sweep variant runs the conditioning with the cell on and
    /// leaves it off after it; the amperometric one holds the cell on from the conditioning into
    /// the run. false when a phase was stopped or the link no longer answers: the method returns
    /// at once, nothing started. PrepareCell is ConditionCell then RestCell, for the methods that
    /// set up their instrument between the two; RestCell without `setRotation` leaves the rotator
    /// as it is, for the methods whose start has no rotation step.
    bool PrepareCell(plat::DrawContext& dc,
                     bool withDeposition,
                     CellConditioning conditioning = CellConditioning::Sweep);
    bool ConditionCell(plat::DrawContext& dc,
                       bool withDeposition,
                       CellConditioning conditioning = CellConditioning::Sweep);
    bool RestCell(plat::DrawContext& dc, bool switchCellOn = true, bool setRotation = true);
    /// The drop knocks Run Status asks for, 600 ms apart and 100 ms after the last; Stop ends
    /// the series.
    void KnockDrops();
    /// The current-interrupt iR readout of a time-based run sampled every `interval` seconds:
    /// with current-interrupt compensation slot 296 becomes its option + 1; an interval of
    /// 0.01999 s or less is too short for it: the "Info" box says so and the run goes on
    /// without it (slot 296 = 0).
    void SetUpIrReadout(float interval);
    /// One reading of `bytes` reply bytes (2 a code, 3, 4 or 5 a sum of conversions) through the
    /// run's reader of that width.
    RunRead ReadReading(plat::DrawContext& dc, int bytes);
    /// Control > Other "Spectrometer Control": the spectrometer learns that the run starts (slot
    /// 228 = 1, command 141, 1 ms).
    void RaiseSpectrometerLine();
    /// The method's start command, the trigger wait after it and the start tick; the point count
    /// and the charge begin at 0.
    void StartAcquisition(plat::DrawContext& dc, unsigned startCode);
    /// The current-interrupt iR word that precedes a reading while slot 296 asks for it, shown on
    /// status line 2. false when the read ended without it (Stop, time-out, link lost).
    bool ReadIrReadout(plat::DrawContext& dc);
    /// A channel-1 reading (one code, or the sum of `samples` conversions) as the current by the
    /// one rule. A converter voltage beyond the overflow level writes "Overflow!" on status line
    /// 2 and beeps once a run (slot 152); the point counts all the same.
    float CurrentFromReading(plat::DrawContext& dc, float reading, float samples);
    /// The overflow check on a channel's converter volts (both channels against channel 1's
    /// level): `text` on status line 2 (channel 2's at x 5100) and a beep once a run and channel
    /// (slots 152, 153).
    void CheckOverflow(plat::DrawContext& dc, float volts, int channel, const char* text);
    /// The same check with the reported flag in `slot` and the text at `field`.
    void CheckOverflowAt(plat::DrawContext& dc, float volts, int slot, RunStatusField field, const char* text);
    /// Point k (x, y) into the buffers and the retrieve record; the live plot's y range widened
    /// to y when it does not fit.
    void StorePoint(plat::DrawContext& dc, int k, float x, float y);
    /// Point k on the live plot, folded into the y range by whole spans.
    void PlotStoredPoint(plat::DrawContext& dc, int k);
    /// The end of point k: the protection level tested on its value y (a hit has stopped the run:
    /// false), then the point counted and the live plot redrawn when a repaint asked for it.
    bool KeepPoint(plat::DrawContext& dc, int k, float y);
    /// ESC, firstWaitMs, ESC, 100 ms: the instrument ends what it runs.
    void SendEscapePair(int firstWaitMs);
    /// A run of `curves` curves of `points` points each: false, after the "Error" box, when they
    /// do not fit the data length; the run is refused (RefuseRun) and the method returns before
    /// its start command.
    bool PointsFitDataLength(int points, int curves);
    /// The two panes of a two-channel run side by side over x from xMin to xMax: channel 1's
    /// current on the left; on the right channel 2's current or, with secondSignal, the auxiliary
    /// voltage from 10 uV. Their ranges are kept in m_fLeftRange and m_fRightRange; the viewport
    /// is the whole window again afterwards.
    void DrawTwoPanes(plat::DrawContext& dc, float xMin, float xMax, bool secondSignal);
    /// The present pane's titles and axes over range (x min, x max, y min, y max), kept in kept
    /// as the axes drew it.
    void DrawPaneWithin(plat::DrawContext& dc, const float (&range)[4], float (&kept)[4]);

    // ---- Sweep phases (voltammetry/CRunEngine_Sweep.cpp) ---------------------------------------
    /// The sweep's instrument settings into the members and slots (the potential window and
    /// interval actually run, the read mode and its counts, the point budget; with two channels
    /// the current and the auxiliary voltage, each point a pair and the budget halved), the
    /// sampling timer, and for fast sweeps the instrument's clock (command 14, whose one-byte
    /// answer is awaited). Tells the user when the current-interrupt readout cannot be had.
    SweepReadout SetUpSweep(int channels = 1);
    /// Slot 298; in electrode-swap mode electrode 2 takes the working electrode's part, with the
    /// second channel's range and selectors, and the current scale is the sensitivity.
    void SetUpElectrodeSwap();
    /// The live plot's axes: x over the potentials the sweep passes, y within the full scale.
    void DrawSweepAxes(plat::DrawContext& dc);
    /// From the automatic-sensitivity filters to the start: the filters, the spectrometer line,
    /// the start command and its trigger; from then on Reverse Scan is accepted.
    void StartSweep(plat::DrawContext& dc, const SweepReadout& readout);
    /// The first point's potential: Init E, moved on by one interval (half an interval in whole
    /// millivolts while the sweep streams) when the interval exceeds a millivolt.
    SweepPosition FirstSweepPosition(const SweepReadout& readout) const;
    /// Before point k: true when the sweep is over. A sweep sent after its run ends
    /// with its last point. A streaming sweep ends on Stop (m_fSegments then counts the segments
    /// begun) and when its segments or points are done (the ESC pair); a reverse request goes to
    /// the instrument at once and into `at` once the points before the turn are in.
    bool SweepEndsBeforePoint(plat::DrawContext& dc, const SweepReadout& readout, SweepPosition& at, int k);
    /// The method's result once its sweep is over: 1, or a refused run (RefuseRun, run error 55)
    /// when the sweep had no point to measure: its first segment, from Init E to the vertex in
    /// the initial direction, lies outside the window (Init E beyond a window centred on the
    /// open-circuit potential). The instrument has heard the start and the ESC pair all the same.
    int EndOfSweep(const SweepReadout& readout);
    /// One point's reading by the read mode into `reading`: a code, the mean of the codes or of
    /// the conversion sums, or (automatic sensitivity) the last code with its range in slot 187.
    /// false when a read ended without its value.
    bool ReadSweepPoint(plat::DrawContext& dc, const SweepReadout& readout, float& reading);
    /// The next point's potential, reflected at the vertices (each turns slot 155).
    void NextSweepPotential(SweepPosition& at);

    // ---- Sine tables (voltammetry/CRunEngine_Acv.cpp) ------------------------------------------
    /// The sine table the instrument plays for the amplitude code of slot 214: command 67 asks for
    /// the code of the table it holds; when that differs, or the table is not the one last sent
    /// for this technique and period (g_heldSineTable), "Transmitting..." is shown and command 23
    /// sends `words` fine-DAC words of peak x sin(2 pi k / period) at address 0, then `tailWords`
    /// words 0x8000 at tailAddress, each block acknowledged by one byte. The reply and the
    /// acknowledgements are read with ReadFromLink. false when the link failed or the run was
    /// stopped on the way. "Transmitting..." and the blanks that wipe it
    /// (after the upload when `wipeAfterUpload`) stand on the line below status line 1.
    bool LoadSineTable(
        plat::DrawContext& dc, int period, int words, float peak, int tailAddress, int tailWords, bool wipeAfterUpload);

    // ---- Sampling modes of steps and sweep segments (voltammetry/CRunEngine_SamplingMode.cpp) --
    /// The read mode (slot 269), averaging word or sample count (262, 263), divisor (415) and
    /// sampling timer of a step: its interval is the sweep-step functions' Step S.I. (m_fRunTime)
    /// for technique 27, else m_fSampleInterval. Without auxiliary recording the link-time
    /// constants (416..419) are set again for the port speed. Mode 1: faster than words can be
    /// streamed, kept by the instrument; 2: an averaged word; 3, 4, 5: a 24-, 32- or 40-bit sum
    /// (the sweep-step functions never take 5: their sums stop at 65535 conversions); 14 with
    /// auxiliary recording: two 32-bit sums.
    void SelectStepSamplingMode();
    /// The same for a sweep segment at v V/s: the timer of one DAC step, millivolts per point
    /// (267, from the working m_fSampleInterval), DAC steps per millivolt (270); mode 1 above the
    /// link's streaming rate (417), 2 above 0.2001 V/s, else 4 with the samples per millivolt in
    /// 415 and a tenth of them in 262; 14 with auxiliary recording.
    void SelectSweepSamplingMode(float v);

    /// The fine and offset DAC of a sequence run (multi-potential steps, sweep-step functions):
    /// the window over -10 V and 10 V, Init E and `count` potentials; the 0.2 mV fine-DAC step
    /// above 6.552 V, one offset (m_fOffsetE) that brings the window within the fine DAC's reach,
    /// m_fFineE = Init E less it, both sent. false, after run error 18, above 13.104 V.
    bool SetSequencePotentials(const float* potentials, int count);
    /// Runs the dispatcher refuses before anything is sent, their box shown: a technique with no
    /// acquisition method (31), auxiliary recording with multi-potential steps. 0 when refused.
    int AcceptsRun();

    // ---- Potential-step phases (voltammetry/CRunEngine_Step.cpp) -------------------------------
    /// The step run's instrument settings into the members and slots (the interval, pulse width
    /// and steps actually run, the point budget, the read mode and its counts, the point counts of
    /// the start command) and the sampling timer, for one channel or two (the current and the
    /// auxiliary voltage). Chronocoulometry has interval rules of its own.
    StepReadout SetUpSteps(int channels);
    /// Electrode-swap mode of the two-channel run (slot 270): the steps go out through electrode
    /// 2's converter while the working electrode holds E2, the current scales exchanged.
    void SetUpStepElectrodeSwap();
    /// The live plot's axes as the dispatcher set their ranges: time against current or charge.
    void DrawStepAxes(plat::DrawContext& dc);
    /// The two panes of a two-channel run, the current on the left and the auxiliary voltage on
    /// the right over the run's time; their ranges kept in m_fLeftRange and m_fRightRange.
    void DrawStepPanes(plat::DrawContext& dc);
    /// One point's readings into readings[0] (and readings[1] with two channels), the iR word
    /// first where the mode carries it. false when a read ended without its value.
    bool ReadStepPoint(plat::DrawContext& dc, const StepReadout& readout, float* readings);
    /// Point k of a one-channel step run (x, y) stored, recorded and plotted, its status line
    /// shown; false when the run ends with it (a protection level, or Stop between points).
    bool KeepStepPoint(
        plat::DrawContext& dc, const StepReadout& readout, int k, float x, float y, const std::string& status);
    /// Point k of a two-channel run: x, the current and the auxiliary voltage into the buffers
    /// (channel 2 in the upper half) and the retrieve record, each plotted in its pane.
    void StoreStepPoints(plat::DrawContext& dc, int k, float x, float y1, float y2);
    /// After a two-channel run: channel 2's points moved behind channel 1's, the time axis
    /// repeated for them.
    void PackSecondChannel();

    // ---- Time-based phases (amperometry/CRunEngine_TimeBase.cpp) -------------------------------
    // The loops that read the cell once per interval for a run time: amperometric i-t with one
    // or two channels and A.C. amperometry, and the pulse amperometries after them.
    /// The working interval (m_fSampleInterval), points, read mode and samples of the plan into the
    /// members and slots 266, 269, 262, 263 and 415, and the sampling timer; channels 1 or 2, the
    /// i-t grid of intervals or the interval as entered.
    engine::TimeBasePlan SetUpTimeBase(int channels, bool itGrid);
    /// The time axis's first end: the run time, or 500 intervals when that is shorter (and the
    /// instrument does not stream single words, or the display is the two-channel panes).
    double FirstTimeAxisEnd(const engine::TimeBasePlan& plan, bool twoPanes) const;
    /// The live plot's axes from 0 to axisEnd: one channel in the rows of slot 157 (row 1 within
    /// ten times the Sensitivity, row 2 within it, row 3 within a tenth; one row is the whole
    /// graph within the full scale); two channels in a left and a right graph within the full
    /// scales of slots 413 and 414 (the auxiliary voltage titled as a voltage), or with two or three
    /// scales in two columns of rows, the right one by the second Sensitivity. The whole window is
    /// mapped again afterwards. The x axis starts at axisBegin (a potential axis).
    void DrawTimeBaseAxes(plat::DrawContext& dc, double axisEnd, int channels, double axisBegin = 0);
    /// Sets the time axis of every graph and row to 0 .. axisEnd and redraws them with the points
    /// stored.
    void ShowTimeAxis(plat::DrawContext& dc, double axisEnd);
    /// After a reading at s.t: once t has passed the axis's end, the axis doubles, and where the
    /// doubled axis reaches beyond the run time and half an interval it ends at the run time and
    /// ten intervals (of `interval`: i-t counts with the instrument's, A.C. amperometry with the
    /// working one); the graphs are redrawn.
    void ExtendTimeAxis(plat::DrawContext& dc, TimeBaseState& s, double interval);
    /// One value of a reading by its reply: a word, or a sum of 24, 32 or 40 bits. false when the
    /// read ended without it (Stop, a link lost).
    bool ReadTimeBaseValue(plat::DrawContext& dc, engine::TimeBaseReply reply, float& value);
    /// The buffers full: every second point is kept, x[k] = x[2k + 1] and the values of each of the
    /// `parts` parts of y (channel 2 from half the length, four parts from each quarter) the same
    /// (averagePairs: the mean of the pair). Returns the points now stored, the capacity / 2; the
    /// caller doubles the readings per point and the working interval.
    int CompressPoints(int parts, bool averagePairs);
    /// Zero Current: byte 2, the instrument's FE FE awaited (the readings before it dropped), then
    /// the bias moved by the latest converter voltage a1 (a tenth of it for each gain stage on,
    /// slots 192 and 193), held within +-9.99 V, goes to the auxiliary DAC as a bare word. false
    /// when the answer did not come (Stop, a link lost).
    bool ZeroCurrent(plat::DrawContext& dc, float a1, float& bias);
    /// Reads bytes until two in a row are `marker`, each as the readers above read it, and all of
    /// them within the reply limit: past it the link has failed (kLinkFailed). The replies the
    /// instrument owes at once (an acknowledgement, the answer to a query or a control byte, a
    /// transfer after a run) are read through the run's readers so, never through the link's own
    /// reads: they end on Stop, on a hang-up and on silence.
    RunRead ReadUntilMarkerPair(plat::DrawContext& dc, int marker);
    // ---- Galvanostatic control (galvanostatic/CRunEngine_Cp.cpp) --------------------------------
    /// The range of an applied current into slot 187 (left as it was when no range takes the
    /// current) and the current scaled into it (0 then).
    float SelectCurrentRange(float current);
    /// Slots 175, 176, 292 and 293: the control words and range codes of the cathodic current and
    /// of minus the anodic current, in one range. false, after the "Warning" box, when a current
    /// cannot be applied (no range takes it, or its word lies outside the DAC): the run is then
    /// refused (RefuseRun).
    bool SetUpCurrentWords();
    /// Slots 295..298: the summed-reading words of Low and High E Limit at gain K and N samples.
    void SetLimitWords(float gain, float samples);

    // ---- Run errors (CRunEngine_Errors.cpp) ----------------------------------------------------
    /// Beep and the "Error" box with the text of run error code (empty outside the table).
    static void ShowRunError(int code);
    /// A method refuses the run in its set-up, before it starts it (or, a sweep planned without a
    /// point, once it has ended it), once a box has said why (its own, or one that a step of its
    /// set-up showed): the run then fails (m_bMethodRefused)
    /// instead of ending with no data as if it had run, and the present data stay. A set-up step
    /// that Stop or a lost link ended is no refusal: the run ends as those end it. Returns 0, the
    /// method's result.
    int RefuseRun();
    /// ShowRunError(code), then RefuseRun().
    int RefuseRun(int code);
    /// A run error ends the method after it has started: the box of code (none for 0, when the
    /// positioner operation that failed has shown its own), and the run fails (m_bRunErrorEnded)
    /// instead of ending as if it had run; the points or pixels measured so far are kept.
    void EndOnRunError(int code);
    /// The method ends because the positioners are no longer ready mid-run: the run fails when a
    /// positioner operation's box said why (the motor controller, a position it had not); a Stop
    /// heard during a positioner read ends it as Stop does.
    void EndOnPositionerFailure();
    /// Beep and the "Info" box of positioner notice 1..3.
    void ShowPositionerMessage(int code);

    // ---- Positioners (scanprobe/CRunEngine_Positioners.cpp, _ClosedLoop.cpp) -------------------
    // The stepper motors and the piezo stages of the scanning-probe methods; axis 0 X, 1 Y, 2 Z
    // (the steppers' axis word 1..3). They return nothing: they leave slot 150 (link), slot 124
    // (stepper status) and g_bStepperReady, and show their own boxes. Every reply they wait for
    // ends: at once when the link hangs up, on Stop (slot 151 = 1, no box), after the limit
    // (kPositionerReplyMs, a move's travel time + kStepperMoveMarginMs), then run error 1 (the
    // piezo controller) or 35 (the motor controller).
    static constexpr int kPositionerReplyMs = 2000;
    static constexpr int kStepperMoveMarginMs = 10000;
    /// Relative piezo move of an axis (um); open loop the DAC word goes out as command 63..65
    /// with one word, closed loop as the controller's hold. false when the move was refused (its
    /// run error shown) or the piezo is not in use.
    bool MovePiezoBy(int axis, float distance);
    /// Reads stepper axis 1..3 into g_dStepperPos and slots 122-123.
    void ReadStepperPosition(int axis);
    /// Relative stepper move of axis 1..3 at m_fStepperSpeed with the mode flags; only the words
    /// 301-305 while m_bStepperPrepareOnly is set.
    void MoveStepper(int axis, double distance);
    void MoveStepperTo(int axis, double target);
    void MoveStepperBy(int axis, double distance);
    /// Slot 305 from the direction, bit 2, report and bit 8 flags.
    void BuildStepperModeWord();
    /// One stepper step inside a running streaming command.
    void SendStepperStep(float distance);
    /// The pre-run check of the steppers (the reset warning) and, on model 2220 with the
    /// closed-loop flag, the controller's initialisation.
    void CheckPositioners();
    /// 2, 3 or 4 bytes, least significant first, kept in m_iRawBytes; the unsigned value. A read
    /// that ended without its bytes leaves m_iPositionerReadEnd non-zero and gives 0.
    float ReadRawWord();
    float ReadRaw24();
    float ReadRaw32();
    /// The closed-loop controller: presence, an axis's calibration record and position, the slew
    /// set-up, the ramped move, and the slew pair of a pixel time (kept as the inline Z pair;
    /// returns the rate word rate x 256 + settle).
    void CheckClosedLoopController();
    void ReadPiezoCalibration(int axis);
    void ReadPiezoPosition(int axis);
    void SetupPiezoSlew();
    void RampPiezo(int axis, int steps, float distance);
    int SlewPairForTime(float seconds);
    /// The Z move inside a running streaming command: byte 2, the sensor count and the inline slew.
    void SendInlineZMove();
    /// Sensor count of an axis's position (closed loop).
    float SensorCountAt(int axis, float position) const;

    // ---- Height servo (scanprobe/CRunEngine_HeightServo.cpp) -----------------------------------
    /// Command 7 with `seconds` of samples of the probe current: the signed current as the
    /// instrument gives it, -scale x volts, without the current polarity option.
    RunRead ReadAveragedCurrent(float seconds);
    /// Command 89: the Z feedback stream, `samples` (at most 65535) summed into each reading
    /// (slot 264); returns the count sent, the divisor of the stream's readings.
    int StartZFeedback(int samples);
    /// In-stream Z stepper frame for dz (um, positive toward the substrate); the Z stepper
    /// position follows. The instrument answers a reading and one byte more.
    void SendZStepperFrame(float dz);
    /// In-stream Z piezo frame to z (um): the DAC word, or under the closed-loop controller the
    /// sensor count with the slew word of slewSeconds. The Z piezo position becomes z.
    void SendZPiezoFrame(float z, float slewSeconds);
    /// The reading a frame is answered with, as the current's magnitude.
    RunRead ReadZFeedbackCurrent(plat::DrawContext& dc, int samples);
    /// ESC: the stream ends.
    void EndZFeedback();
    /// Models 2210 and 2220 under the closed-loop controller: false after run error 50 when it is
    /// missing, false without a box when an axis is not calibrated.
    bool ClosedLoopReady();
    /// The link, the stepper status and the stepper ready flag all set.
    bool PositionersReady() const;
    /// A servoed line's motor on its axis into slot 274 (piezo while the line fits), both
    /// positioners in use, the pre-run check, the closed-loop controller and the stepper's
    /// travel (run error 34); false: the run ends here, nothing switched on.
    bool PrepareServoLine(int axis, float travel, bool& piezo);
    /// The fly-back of a servoed image on the piezo: the long axis ramped back over the line's
    /// distance at the fly-back slew (settle 4, rate 2), its position the line's start, and the
    /// slew of the line's steps (64, 6) set again.
    void RampPiezoLineBack(int longAxis, float longDistance);
    /// The step of a height axis (um): the approach curve's withdraw distance, 50 when it is 0.
    float HeightAxisStep() const;
    /// The Z piezo to 40 um and the Z stepper withdrawn by stepperBack (um); false when a move
    /// failed or was stopped.
    bool PrepositionZ(float stepperBack);
    /// The current at a line's height after the fly-back: one-line-cycle readings until two agree
    /// within 0.01 %, at most 50 of them or 5 s. false on Stop or a reading that did not come.
    bool SettleLineCurrent(plat::DrawContext& dc);
    /// The probe scan curve's wait for a stable current in place of the quiet time: readings until
    /// one lies within 0.01 % of the one before, at most a minute (then a note and the last
    /// reading); i the last |i|. false on Stop or a reading that did not come.
    bool WaitForStableCurrent(plat::DrawContext& dc, float& i);
    /// Z-probe control (scanprobe/CRunEngine_Zccc.cpp): the current and the displacement panes
    /// over the time axis 0 .. axisEnd with the ranges kept in m_fLeftRange and m_fRightRange;
    /// point k (t, |i|, displacement z) stored, recorded (unless record is false) and plotted,
    /// the time axis doubled when t passes it (false when the lower half of the buffers is full).
    void DrawZProbePanes(plat::DrawContext& dc, float axisEnd);
    bool KeepZProbePoint(plat::DrawContext& dc, int k, float t, float i, float z, float& axisEnd, bool record = true);
    /// Point k of the Z-probe run (t, |i|, displacement) into the retrieve record.
    void RecordZProbePoint(int k);

    // ---- Patterned conditioning and the raster it shares (scanprobe/CRunEngine_Spc.cpp) --------
    /// Motor Selection for a raster of |x| by |y| um into slot 274: 1 piezo, 0 stepper (Auto and
    /// Piezo take the stepper when the raster exceeds the piezo ranges, Piezo after a warning).
    int ChooseImagingMotor(float xDistance, float yDistance);
    /// A signed distance from the piezo's present position leaves its range (a zero distance
    /// counts as not fitting); the stepper then moves by the overshoot and the piezo back by it
    /// (the piezo first with piezoFirst), nothing for a zero distance.
    bool PiezoNeedsRecentring(int axis, float distance) const;
    void RecentrePiezo(int axis, float distance, bool piezoFirst = false);
    /// The X and Y steppers stay within 0 .. the travel limit over the raster.
    bool StepperRasterFits(float xDistance, float yDistance) const;
    /// The timer words of pulse 0 or 1 (slots 306.., 318.., 330..) for a hold of at least 0.1 ms.
    void SetPulseTimer(int pulse, float hold);
    /// The pattern's image frame over the raster, with the image state the redraw reads.
    void BeginPatternDisplay(plat::DrawContext& dc);
    /// The pattern selects pulse 2 at a pixel (0.5 or more).
    bool PatternSelectsPulse2(int column, int row) const;
    /// One pixel of the pattern as the run shows it: 1 for pulse 2, 0 for pulse 1.
    void DrawPatternPixel(plat::DrawContext& dc, int column, int row);
    /// Return to Origin after Run: the positioners go back to where the raster started.
    int m_bReturnToOrigin = 0;
    // ---- Constant-current imaging and probe scan curve (scanprobe/CRunEngine_ConstantCurrent.cpp)
    /// The samples of three line cycles: the approach's and the pixels' settling readings.
    int ThreeCycleSamples() const;
    /// The Z axis's slew pair (settle time in ms, rate code).
    void SetZSlewPair(int settle, int rate);
    /// Return to Origin of the impedance images: the X and Y steppers moved back (mode bits 2,
    /// 4 and 8, at three times the scan speed, capped), then on models 2210 and 2220 the X and Y
    /// piezos ramped back under the slow slew pair.
    void ReturnStepperAndPiezoToStart();
    /// A piezo axis ramped to target under the slow slew pair (4, 2), then (unless restoreSlew is
    /// false) the normal pair (64, 6).
    void RampPiezoTo(int axis, float target, bool restoreSlew = true);
    /// "E On" of the scanning-probe dialogs: the substrate is read beside the probe.
    int m_bSubstrateOn = 0;

    // ---- Constant-impedance imaging and probe scan curve (scanprobe/CRunEngine_ConstantImpedance.cpp,
    // _PscConstantImpedance.cpp)
    /// The current range, gain stages and A/V scale a run keeps at its start for its DC readings.
    struct KeptRange
    {
        int range = 0;
        int stages[3] = {};
        float scale = 0;
    };
    KeptRange KeepCurrentRange() const;
    /// The set impedance (ohm), the servo's set point and the measurement's range.
    float m_fSetImpedance = 0;
    /// One measurement at the range the set impedance suggests, in the band of the present
    /// frequency set up before: |Z| and the phase, Z' and Z'' into m_probeImp.
    void MeasureSetpointImpedance(plat::DrawContext& dc);
    /// Stop, a lost link or a failed handshake ended the last measurement.
    bool SetpointImpedanceStopped() const;
    /// The bands of the frequency once per run (the generator above 100 kHz, a played table of n
    /// points below), each with its first measurement; false when the run is to end.
    bool SetUpSetpointBands(plat::DrawContext& dc);
    /// The played table of n points at the frequency (its start word `timing`), the table read
    /// mode; false when the table was not acknowledged (the link has failed).
    bool LoadSetpointSineTable(plat::DrawContext& dc, int n, int timing);
    /// Drop knocks, conditioning, the cell on with its quiet time, the bands, the Z
    /// pre-positioning and the approach; false when the run is to end.
    bool StartSetpointServo(plat::DrawContext& dc, engine::HeightServo& servo, float& zDistance);
    /// Z stepper steps by the law until |Z| is within the band; zDistance their sum. false when
    /// the run is to end (run error 34 after ESC, Stop, the link).
    bool ApproachSetpointImpedance(plat::DrawContext& dc, engine::HeightServo& servo, float& zDistance);
    /// The Z piezo servo of one point, steps held within limit and added to zDistance (and the
    /// lowest piezo height kept in lineMinimum); after 100 steps the point keeps its height. false
    /// when the run is to end (a refused step, Stop, the link).
    bool ServoSetpointImpedance(
        plat::DrawContext& dc, engine::HeightServo& servo, float limit, float& zDistance, float* lineMinimum);
    /// The DC probe current over 0.1 s at the kept range, 25 ms after it is set; with sineOff the
    /// sine's amplitude is 0 while it is read (command 83 around the reading).
    bool ReadSetpointCurrent(const KeptRange& kept, bool sineOff, float& i);

    // ---- Real-time run plot (CRunEngine_LivePlot.cpp) ------------------------------------------
    /// Panes of the live plot on the view's client W x H: the left and right graph, full-width
    /// rows 1..3 (row 1 the lowest; slot 157 rows) and the rows of the left and right column.
    /// Each moves the viewport, stores its size in the graph, sets the axis directions and the
    /// pane's kept ranges (the row panes only the y range). Row 1 does nothing with one row.
    void SelectLeftPane(plat::DrawContext& dc);
    void SelectRightPane(plat::DrawContext& dc);
    void SelectRowPane1(plat::DrawContext& dc);
    void SelectRowPane2(plat::DrawContext& dc);
    void SelectRowPane3(plat::DrawContext& dc);
    void SelectLeftRowPane1(plat::DrawContext& dc);
    void SelectLeftRowPane2(plat::DrawContext& dc);
    void SelectLeftRowPane3(plat::DrawContext& dc);
    void SelectRightRowPane1(plat::DrawContext& dc);
    void SelectRightRowPane2(plat::DrawContext& dc);
    void SelectRightRowPane3(plat::DrawContext& dc);
    /// The common step of the row panes: origin (bottom-left) and extent in pixels, y range of
    /// row index 0..5 (0..2 full-width or left rows 1..3, 3..5 right rows 1..3; any other index
    /// keeps the y range).
    void SetRowPaneViewport(plat::DrawContext& dc, int originX, int originY, int extentX, int extentY, int row);
    /// Axis directions by technique: a potential x axis follows "Potential Axis" and the X
    /// reverse option, a current y axis "Current Axis" and the Y reverse option.
    int IsXAxisReversed() const;
    int IsYAxisReversed() const;
    /// Pen and marker of the second (open circles) and third curve (filled circles).
    void SelectCurve2Pen(plat::DrawContext& dc);
    void SelectCurve3Pen(plat::DrawContext& dc);
    /// v brought into the graph's y range by whole spans. A value that is not finite, or a range
    /// that is not a finite non-empty span, leaves v as it is (the graph skips it then).
    float WrapY(float v) const;
    /// Full redraw of all points so far after a repaint or a rescale; clears the replot request.
    void Replot(plat::DrawContext& dc);
    /// Redraw of points first .. end - 1 (sweep-step functions).
    void ReplotWrapped(plat::DrawContext& dc, int first, int end);
    /// Least-squares smoothing (5 points) of m_pY[first, end) in place.
    void SmoothPoints(int first, int end);

    // ---- Live plot rescaling (CRunEngine_Rescale.cpp) ------------------------------------------
    /// Channel-1 / channel-2 full scale: when the value does not fit, the full scale becomes the
    /// 1-2-5 ceiling of its magnitude, the graph is redrawn and every point replotted. Nothing
    /// under "Y Freeze during Run"; nothing for a value that is not finite.
    void AutoScaleY(plat::DrawContext& dc, float x);
    void AutoScaleY2(plat::DrawContext& dc, float x);
    /// Widens the y range in steps of 0.1 (log |Z|, Tafel) or of 5 (phase) until x fits.
    void ExtendYByTenths(plat::DrawContext& dc, float x);
    void ExtendYByFives(plat::DrawContext& dc, float x);
    /// The square Nyquist range from the impedance extremes so far.
    void AutoScaleYPair(plat::DrawContext& dc, float re, float mim);
    /// 1-2-5 rescale of pane 1 (left, channel 1) or 2 (right, channel 2) over points first ..
    /// end - 1.
    void RescalePaneAndReplot(plat::DrawContext& dc, float x, int first, int end, int pane);

    // ---- Cell preparation (CRunEngine_CellPrep.cpp) --------------------------------------------
    /// The phases before the start command, in this order. Each shows its progress on the status
    /// lines, ends its present wait on Run again and returns 1 at once on Stop (slot 151 = 1) or
    /// when the link hangs up (the run fails as in the readers), else 0 (done, skipped or not
    /// enabled).
    /// Up to three potential steps at range code 1, then the technique's start potentials.
    int Precondition(plat::DrawContext& dc);
    /// Stripping deposition with purge, stir and rotation; the current is read and its charge
    /// kept in m_fCharge.
    int Deposit(plat::DrawContext& dc);
    /// Rest before the run (trigger wait first), the current shown as a number or a live graph,
    /// ended early by a current level; the current bias taken at its end when asked for. The
    /// graph stores its points from index 0 up to the buffers' end.
    int QuietTime(plat::DrawContext& dc);
    /// One current reading of the cell (command 7, slot 264 samples of channel 1) by the reading
    /// rule; kTimedOut when the reply did not come.
    RunRead ReadCellCurrent();

    // ---- Live-plot operations of the impedance, electrolysis and probe methods -----------------
    void PlotImpedancePoint(plat::DrawContext& dc, float frequency, float re, float im);
    void PlotImpedanceTracePoint(plat::DrawContext& dc, float x, float re, float im);
    /// The two panes of an impedance curve over x0..x1: log |Z| (0..2) and the phase (-5..45),
    /// their ranges kept for the points; the next point is the first.
    void DrawImpedanceTracePanes(plat::DrawContext& dc, float x0, float x1);
    void PlotProbeScanImpedancePoint(plat::DrawContext& dc, float x, float re, float im);
    void ToggleImpedancePlot(plat::DrawContext& dc);
    void ToggleElectrolysisPlot(plat::DrawContext& dc);
    void RedrawSecmImage(plat::DrawContext& dc);
    void RedrawSecmImageDual(plat::DrawContext& dc);

    // ---- Scanning-probe image display (scanprobe/CRunEngine_SecmImage.cpp) ---------------------
    /// One pixel of channel 1 (x index, y index, value): the colour range widened by the probe
    /// mode's rule (then only the replot request is set), else its status line and its cell.
    void PlotSecmPixel(plat::DrawContext& dc, int x, int y, float value);
    /// One pixel of both channels: probe value vp on the left pane, substrate value vs on the right.
    void PlotSecmPixelDual(plat::DrawContext& dc, int x, int y, float vp, float vs);

    // ---- Impedance probe modes (scanprobe/CRunEngine_ImpedanceProbe.cpp) ----------------------
    /// A measuring frequency (x 0.9999) at or below `lowestHz` lies under every band: the run is
    /// refused (RefuseRun) after a message box and true comes back, before anything is switched
    /// on.
    bool RefusesProbeFrequency(float lowestHz);
    /// Command 43 with slots 267 = `length` and 268 = `offset` (slots 214 and 298 as the caller
    /// set them), `length` + 2 words of one sine period at the run's amplitude on the DAC step
    /// (low byte first, one write), then the acknowledgement byte within the table's line time
    /// and 2 s. false when it did not come: the link counts as failed and the run ends with run
    /// error 1.
    bool UploadProbeSineTable(plat::DrawContext& dc, int length, int offset);
    /// The measuring state of an impedance probe run: the band (1..3), the range index carried
    /// from point to point, the range changes of the run (raises stop after five), the potential
    /// channel's gain, whether it is the probe scan curve (its bands and limits differ), and the
    /// last measurement's Z' and Z''.
    struct ProbeImpedanceState
    {
        int band = 0;
        int range = 4;
        int changes = 0;
        float gain = 1;
        bool curve = false;
        float re = 0;
        float im = 0;
    };
    ProbeImpedanceState m_probeImp;
    /// A played table of `points` at `offset` (its start word into slot 298), played one point
    /// every `rate` ticks of 50 MHz (slot 291) with the table word of `perPoint` ticks a point
    /// (slot 267); then the sample clock, the sampling timer and the spectrum line of the
    /// frequency, within 1 .. 1022. false when the table's acknowledgement did not come.
    bool PlayProbeTable(plat::DrawContext& dc, int points, int offset, int startWord, int rate, int perPoint);
    /// The input ranges, the first range index (4, or the manual sensitivity + 1), the DC offset
    /// at 0, then the band of the measuring frequency set up once for the run (band 3, and band 2
    /// of the curve, upload a played table). false when the table's acknowledgement did not come.
    bool PrepareProbeImpedanceBand(plat::DrawContext& dc);
    /// One measurement, the start measurement or a point's, with its range search: Z' and Z''
    /// into m_probeImp. false when the run is to end (Stop, the link).
    bool MeasureProbeImpedance(plat::DrawContext& dc, bool start);
    /// The end of an impedance probe run's measurements: the sine generator's words 0, 0, 1,
    /// 5368, 0, 0, 0 (command 98).
    void EndProbeImpedance();
    /// The end of an impedance probe scan curve: ESC, the sine ended, the scan axis's stepper
    /// read back, a beep, the cell off and the slew set up again; then the second curve of the
    /// points copied after the first over the same positions. Returns 1.
    int EndImpedanceScanCurve(int axis, bool piezo, int points);

    // ---- Scanning-probe scan mechanics (scanprobe/CRunEngine_Secm.cpp) -------------------------
    // The steps every scanning-probe loop shares, in the order RunSecm takes them. Each returns
    // false where the run ends.
    /// Motor choice and tilt check of an image: the positioner word (slot 274), the tilt flag,
    /// the in-use flags; the boxes of a changed choice.
    void ChooseImageMotor();
    /// The pre-run check, the closed-loop controller, the stepper travel (run error 34) and the
    /// piezo re-centring by the steppers; the start positions kept. false: the run ends here.
    /// CheckImagePositioners makes the first two, PlaceImagePositioners the others.
    bool PrepareImagePositioners();
    bool CheckImagePositioners();
    bool PlaceImagePositioners();
    /// The raster of an image: its long axis, the points on X and Y and the steps signed by the
    /// distances.
    void SetRasterGeometry();
    /// Counts the pixel at the raster position (m_scan.column, m_scan.row) as measured.
    void NotePixelMeasured();
    /// The steppers' and the piezos' present positions kept as the raster's start.
    void KeepRasterStart();
    /// The same for a probe scan curve of `travel` um along `axis` (0 X, 1 Y, 2 Z), after the
    /// motor choice of the line (slot 274, the in-use flags, the box of a changed choice).
    bool PrepareCurvePositioners(int axis, float travel);
    /// Ranges, filters, selectors and potentials of the probe mode, the preconditioning, the
    /// read mode (slot 269). false when the preconditioning was stopped.
    bool SetUpProbeCell(plat::DrawContext& dc);
    /// The image frame: the display mapped, slots 276 and 277, the plot state's extents, the
    /// colour range (potentiometry: E0 measured), one frame or the two panes' frames.
    /// PrepareImageFrame does all but the colour range and the frames.
    void SetUpImageFrame(plat::DrawContext& dc);
    void PrepareImageFrame(plat::DrawContext& dc);
    /// The quiet time with the reference current i0 (amperometry) or the potential shown
    /// (potentiometry). false when the run is to end (Stop during it).
    bool ProbeQuietTime(plat::DrawContext& dc);
    /// The run's filters, the "i0" line and the frames again with the reference colour range.
    void ShowProbeReference(plat::DrawContext& dc);
    /// The colour range from the reference: 0.9 .. 1.1 x |i0|, or E0 +/- 10 mV (the saved range).
    void SetReferenceColourRange();
    /// Z start code and Z step of the tilt correction (slots 183-186) over `points` points of
    /// `delta` um.
    void SetTiltWords(float delta, int points);
    /// The long-axis motion words of a line: the prepared stepper move, or (models 2210 and 2220)
    /// the piezo start code and 16.16 step of the line's axis (slots 173, 174, 181, 182), which
    /// SetPiezoLineWords fills (two's complement for a negative distance).
    void SetLineStartWords(int axis, float distance);
    void SetPiezoLineWords(int axis, float distance);
    /// The piezo line words of a line measured point by point, with (closed loop) the rate word
    /// (slot 291) of the increment time, which the acquisitions then carry.
    void SetPiezoRampWords(int axis, float distance);
    /// The sampling timer, conversions per pixel (slots 262, 415) and, with rateWord, the rate
    /// word (291).
    void SetPixelSamples(bool rateWord = true);
    /// The probe pulses before each sample (slots 270, 175, 176 and the timer groups); the
    /// stepper's stepping move of one increment along axis in the direction of distance.
    void SetProbePulses(int axis, float distance);
    /// The pulse words alone: false (slot 270 = 0) when the pulses are off or have no duration.
    bool SetProbePulseWords();
    /// The fly-back of the long axis to the line's start and, after later passes, the step of
    /// the short axis.
    void FlyBack(bool firstPass);
    /// The end of a scanning-probe run: ESC when aborted, the cell off, the return to the start
    /// when asked, the slew set-up.
    void EndScan();
    /// Back to the start positions (the stepper, or the piezo ramps; Z first when it is above).
    void ReturnToOrigin();
    /// A sum of `samples` conversions of channel 1 (probe) or 2 (substrate) as a current (A),
    /// or as the probe potential (V).
    float ProbeCurrentFromSum(float sum, float samples, int channel) const;
    float ProbePotentialFromSum(float sum, float samples) const;
    /// One single reading of the probe (command 7, slot 264 conversions): selector 1 the probe
    /// current, 3 or 6 the probe and the substrate current; the latest currents, the signs of i0
    /// and i02 and their negative flags follow it. false when the read ended (Stop, the link).
    bool ReadProbeCurrents(plat::DrawContext& dc, int selector, float& i, float& i2);
    /// The probe potential's converter reading (selector 2): the opposite sign of the stored
    /// potentials, as the quiet times show it.
    bool ReadProbeConverter(plat::DrawContext& dc, float& v);
    /// The quiet times' poll: 1 on Stop, 2 when Run again ends the wait (cleared), else 0.
    int PollQuietTime();
    /// Ranges, filters, selectors and potentials of the probe: amperometry at the run's words,
    /// potentiometry at range 1 with the potentials at 0 (the selectors at 0 when selectorsOff).
    void ApplyProbeCell(bool potentiometry, bool selectorsOff);
    /// The image's frame, or the two panes' frames, at the channels' colour ranges.
    void DrawImageFrames(plat::DrawContext& dc);

    // ---- Probe approach curve (scanprobe/CRunEngine_Pac.cpp) -----------------------------------
    /// The adaptive approach after the motor choice and the positioner check: set-up, withdrawal,
    /// quiet time with i0, then one Z step per reading until i/i0 reaches its target.
    void RunApproachLoop(plat::DrawContext& dc);
    /// The in-stream stepper frame of one approach step of `distance` um.
    void SendApproachStep(float distance);
    /// Conversions per approach reading (slot 262): whole line cycles of the increment time, one
    /// cycle's worth for the fast stepper approach.
    int ApproachSamples() const;

    /// The state of a scanning-probe run. Slot words 440..442 are kept here as i0, i0Signed and
    /// i02Signed.
    struct ScanState
    {
        int longAxis = 0;        ///< 0 X, 1 Y (the probe scan curve: its scan axis, 2 Z)
        int nX = 0;              ///< points per line in X and in Y (slots 276, 277)
        int nY = 0;
        int column = 0;          ///< raster progress: the X and Y index of the next pixel
        int row = 0;
        int lines = 0;           ///< lines (columns when Y is long) completed
        /// Pixels measured, counted line by line along the long axis as the retrieve record
        /// reads them back: the first pixels of the raster in that order hold measured values.
        int pixels = 0;
        float stepX = 0;         ///< the increment with the sign of the X and Y distance
        float stepY = 0;
        float tiltX = 0;         ///< tilt ratios (um of Z per um)
        float tiltY = 0;
        float tiltDX = 0;        ///< Z over the X and the Y distance
        float tiltDY = 0;
        int returnToOrigin = 0;
        int reverseSpeed = 0;    ///< "Imaging Rev Scan Speed": 0 "3x" .. 3 "0.5X"
        double startStepper[3] = {}; ///< positions at the start (um)
        float startPiezo[3] = {};
        float i0 = 0;            ///< |i0| (A)
        float i0Signed = 0;
        float i02Signed = 0;
        float i02 = 0;           ///< the substrate reference |i02| (A)
        float signI0 = 1;        ///< +1 or -1
        float signI02 = 1;
        int i0Negative = 0;
        int i02Negative = 0;
        float e0 = 0;            ///< potentiometry: the probe potential before the quiet time (V)
        float heightStep = 1;    ///< the colour step of a height image (um)
        float savedLow = 0;      ///< the single-channel colour range the redraw starts from
        float savedHigh = 0;
        float low1 = 0;          ///< channel 1 and channel 2 colour ranges
        float high1 = 0;
        float low2 = 0;
        float high2 = 0;
        int rangeChanged = 0;
    };
    ScanState m_scan;

    // ---- Impedance measurement (impedance/CRunEngine_ImpPrimitives.cpp, _ImpServices.cpp) ------
    // The per-frequency building blocks of every impedance method. Slot 266 is N, the samples of
    // a record (or of a signal period on the correlation road), slot 269 the acquisition mode,
    // slot 271 the conversions summed per sample plus 2 (sampled) or the periods measured
    // (correlation). Currents are in A, potentials in V, phases in degrees.
    /// Decades 0..3: m_fFrequency rounded to the record's frequency grid.
    void QuantizeFrequency();
    /// m_fClockDivisor and m_fDivisorMatch for a record of N samples at f.
    void FindSampleClockDivisor(float f);
    /// The sine generator for m_fFrequency (sent with command 98), the divisor, the run's sample
    /// interval, the sampling timer and m_iComp.
    void SetUpImpedanceSine();
    /// Acquisition mode 13: slots 292 and 271 from the decade's Avrg/Cycles time.
    void SetImpedanceAveraging();
    /// Command 99 and its two records of N 24-bit samples into the FFT work arrays: the current
    /// (A) at 0..N-1, the potential (V, divided by the potential gain) at N..2N-1; the current
    /// channel's extremes and mean. Each sample ends its wait at Stop, when the link hangs up or
    /// when the record's time and the reply margin have passed; the samples read are kept.
    void AcquireImpedanceWaveforms(plat::DrawContext& dc, float gain);
    /// m_fZRatio (|E| / |I|, |I| no smaller than engine::imp::kLeastCurrent) and m_fZPhase (phase
    /// of E minus phase of I) at bin m_iComp; m_bZAnswered: the current's record held power there.
    void ComputeImpedanceByFft();
    /// m_fPeakRe, m_fPeakIm from the strongest of bins m_iComp - 1 .. m_iComp + 1; kept as they
    /// were when two share the largest power.
    void PickFftPeak();
    /// Periods that fill whole mains periods; m_fFrequency moves so that they do.
    int FitCyclesToLineFrequency(float f);
    /// Command 53: the quarter-period sums of both channels (x conversions per sample) as the
    /// correlation results, and the current channel's extremes.
    void ReadCorrelation(plat::DrawContext& dc, float x);
    /// Command 59: the same for channel 1 alone; with `reference` command 58, whose sums are of
    /// slot 262's count and carry no extremes.
    void ReadSingleChannelCorrelation(plat::DrawContext& dc, float x, bool reference = false);
    /// The galvanostatic mode's name of the command-59 reading, over `cycles` periods.
    void MeasureQuadrature(plat::DrawContext& dc, float cycles) { ReadSingleChannelCorrelation(dc, cycles); }
    /// The forward FFT of the first n values of the work arrays, in place (ComplexFft is the same
    /// transform by its other name).
    void Fft(int n);
    void ComplexFft(int n) { Fft(n); }
    /// The potential DAC range of a sine's peak amplitude (command 74) and its step; slot 150.
    int SelectDacRange(float peak);
    /// Slot 298 from the amplitude step in slot 162: the long (4000 apart) or short set of tables.
    void SetTableStartLong();
    void SetTableStartShort();
    /// The same two by the names the galvanostatic mode uses.
    void SelectLongSineTable() { SetTableStartLong(); }
    void SelectShortSineTable() { SetTableStartShort(); }
    /// m_iRefRange from the Amplitude.
    void SelectReferenceRanges();
    /// Cancels the DC level of the current channel with the auxiliary DAC (m_bias, the
    /// bias), switching gain stages off or the range down while the level is out of limit.
    void CompensateDcOffset();
    /// The potential channel's gain for the Amplitude at f (command 123); returns 1, 10 or 100.
    float SelectGainForAmplitude(float f, int multiSine);
    /// The current converter's filter for f at a range code (command 117) and its settling wait.
    void SetFilterForFrequency(float f, int rangeCode);
    static int OffsetFilterCode(int code, int rangeCode);
    /// Range code and gain stages of sensitivity index 0..12 at f into slots 187, 191..193 and
    /// 200 and the current scale; the accessory commands of accessory codes 22 and 3.
    void SelectImpedanceGainStages(int index, float f);
    void SelectMultiSineGainStages(int index, float f);
    /// The stages, the switch word (command 120), the filter for f, 10 ms.
    void ApplyImpedanceRange(int index, float f);
    /// The multi-sine stages, the switch word, 20 ms (ApplyFtRange is its other name).
    void ApplyMultiSineRange(int index, float f);
    void ApplyFtRange(int index, float f) { ApplyMultiSineRange(index, f); }
    /// A sine table of `length` words of one period at `offset` of the instrument's table memory
    /// (command 23, the table, its acknowledgement awaited within the table's line time and the
    /// reply margin). false when the acknowledgement did not come (Stop, a hang-up, silence).
    /// `guard` words beyond the period go out with it (the header counts them).
    bool UploadSineTable(plat::DrawContext& dc, int length, int offset, int guard = 2);
    /// `count` table words at `offset` under a header of `header` words (command 23; with
    /// `played` command 43, a table the instrument plays through the sampled records), in one
    /// write, then the acknowledgement as for WriteTableAwaitAck. The A.C. voltammetries' table
    /// is no longer known held from then on (g_heldSineTable).
    bool SendTableWords(plat::DrawContext& dc,
                        int header,
                        int offset,
                        const std::uint16_t* words,
                        int count,
                        bool played = false,
                        std::int64_t ackLimitMs = -1);
    /// `count` table words, low byte first, in one write straight after their command, then the
    /// instrument's acknowledgement byte (ReadFromLink), awaited within the table's line time and
    /// the reply margin, or `ackLimitMs` instead of the margin when it is 0 or more. false when it
    /// did not come (Stop, a hang-up, silence: the link then counts as failed).
    bool WriteTableAwaitAck(plat::DrawContext& dc, const std::uint16_t* words, int count, std::int64_t ackLimitMs = -1);
    /// Slot 214 = `code` and command 67: true when the instrument holds tables of that amplitude
    /// code (its reply read with ReadFromLink). `answered` false when the reply did not come
    /// (Stop, a hang-up, silence).
    bool HoldsTables(plat::DrawContext& dc, std::int32_t code, bool& answered);
    /// The galvanostatic sweep's 23 sine tables, sent unless the instrument holds them.
    bool LoadGalvanostaticTables(plat::DrawContext& dc);
    /// The current-range code into slot 187 and command 0, the cell opened around the change
    /// unless it is off.
    void ResendCurrentRange(int code);
    /// The multi-sine sweep's tables for the peak A, sent unless the instrument holds them.
    bool LoadMultiSineTables(plat::DrawContext& dc, float peak);
    /// One record of command 56: 512 pairs of current and potential sums of `divisor`
    /// conversions into m_pFftRe (current at 0.., potential at 1024..) and the current's extremes
    /// into m_fSignalHigh/Low. false on Stop, a hang-up or silence.
    bool ReadMultiSineRecord(plat::DrawContext& dc, float divisor, float gain);
    /// The multi-sine sweep's correlation decades below 1 Hz; false when the run is to end.
    bool RunImpFtSlowDecades(plat::DrawContext& dc, int& range);
    /// Slot 214 from the Amplitude, the amplitude code of the tables the instrument holds
    /// (command 67); with `upload` the sweep's long table when the codes differ. false when a
    /// reply did not come.
    bool CheckSineTables(plat::DrawContext& dc, bool upload);
    /// The stored reference table (command 112 at 128): read into m_fImpDecadeFactor and
    /// m_fImpDecadeWork when its amplitude is within 10 % of the run's. true when the calibration
    /// ends here (the table read, or the link failed or the run was stopped), false when the
    /// table is to be measured.
    bool ReadStoredReference(plat::DrawContext& dc);
    /// The reference table and its amplitude into the instrument's memory (command 111 and its
    /// byte handshake); a wrong or missing reply shows its "Error n." box.
    void WriteStoredReference();
    /// The Bode panes of an impedance sweep from lowHz to highHz: log |Z| 0 .. 2 on the left,
    /// the phase -5 .. 45 on the right; under the reference check the plot frame first.
    void DrawImpedanceSweepAxes(plat::DrawContext& dc, float lowHz, float highHz, bool checking);
    /// The newest stored point (m_iPointCount) smoothed into its neighbours; m_fImpMagnitude and
    /// m_fImpPhase (degrees, positive for a capacitive point). ComputeImpedanceMagnitudePhase is
    /// its name in the galvanostatic mode.
    void SmoothImpedancePoints();
    void ComputeImpedanceMagnitudePhase() { SmoothImpedancePoints(); }
    /// |Z| and the phase (degrees, before the 180 of the converter) of a sampled point from the
    /// records just acquired and count - 1 more at `gain`: the means of the FFT's ratio and
    /// phase. false when an acquisition ended the run (Stop, the link).
    bool AveragedImpedance(plat::DrawContext& dc, float gain, int count, float& z, float& theta);
    /// The same above 1 MHz, where the record is undersampled: the magnitudes of both peaks
    /// summed over the acquisitions (each after SetImpedanceAveraging), the phase of the last;
    /// `mirrored` when the signal's bin was folded.
    bool FoldedImpedance(
        plat::DrawContext& dc, float gain, int count, float f, float si, bool mirrored, float& z, float& theta);
    /// Counts an impedance point stored: whether its current carried an a.c. part.
    void CountAcPoint(bool answered);
    /// After the method: a run whose impedance points all carried no a.c. current says so once,
    /// on the status line (counted as a notice) and in the log, and fails; true when it did.
    bool FailWithoutAcResponse(plat::DrawContext& dc);

    // ---- Command frames (CRunEngine_Encoder.cpp) -----------------------------------------------
    /// The handshake (retried 10 times 200 ms apart, pumping messages), then the frame of the
    /// code. Slot 150 gets the outcome: 1 sent, 0 not sent. A command that could not go out
    /// fails the run as a lost link (m_bLinkFailed) and holds back every later one
    /// (m_bCommandsHeld): they do nothing, slot 150 = 0.
    void SendCommand(unsigned code);
    /// The frame SendCommand writes after the handshake: code word, count word, parameter words.
    std::vector<std::uint16_t> FrameWords(unsigned code) const;
    /// One 16-bit word, low byte first, in one 2-byte write on the port; no retry.
    void WriteWord(int value);
    /// One bare byte (a control byte of a run) through the link's write with its retry.
    void WriteRawByte(int value);
    /// Switch lines and channel switches: the slot, the code, 3 ms.
    void SetSwitch91(int value);
    void SetSwitch92(int value);
    void SetSwitch93(int value);
    void SetSwitch94(int value);
    void SetSwitch95(int value);
    void SetChannelSwitch86(int value);
    void SetChannelSwitch87(int value);
    /// Fine DAC range (code 74), 5 ms; then the fine DAC step of the range (0 wide .. 5 finest;
    /// any other index keeps the step).
    void SetDacRange(int range);
    /// Input ranges of channels 1 and 2 (1 = 10 V, 0 = 3 V; code 9), 10 ms; then the full scale,
    /// offset and gain of each channel from the calibration.
    void SetInputRanges(int range1, int range2);

    // ---- Setting commands (CRunEngine_Settings.cpp) --------------------------------------------
    void SetPotentials(float fineE, float offsetE);
    void SetFinePotential(float e);
    void SetOffsetPotential(float e);
    void SetE2Negative(float x);
    void SetE2Positive(float x);
    void SetAuxDac(float x);
    void SetIrCompLevel(float x);
    void SetFilters(int a, int b, int c);
    void SetFilterPair(int a, int c);
    void SetFilter1(int a);
    void SetFilter2(int b);
    void SetFilter3(int c);
    void SetGainStages(int a, int b);
    void SetCurrentRange(int code);
    void SetRange2(int code);
    void SetSelector123(int a, int b, int c);
    /// Sends the three temporary filter codes; the slots keep their previous values.
    void SetTemporaryFilters(int a, int b, int c);
    void SetSelector122(int a, int b, int c);
    void SetSwitchBits(int a, int b, int c, int d);
    /// Command 63 and its one reply byte within 50 ms: the byte, or 65535 when none came.
    int ReadHardwareCode();
    void AccessoryRangeOn();
    void AccessoryRangeOff();
    void SendChannelSelector(int a);
    /// Purge and stir lines: a command only when the line changes.
    void PurgeOn();
    void PurgeOff();
    void StirOn();
    void StirOff();
    void StartRotation();
    /// Nothing unless the rotator is turning.
    void StopRotation();
    /// Nothing under Control > Other "Spectrometer Control".
    void KnockDrop();
    void CellOn();
    void CellOff();

    // ---- Conversions (CRunEngine_Conversions.cpp) ----------------------------------------------
    /// The fine DAC word of E with the present fine DAC step.
    int PotentialToDac(float e) const;
    void SetStepCode32(float x);
    void SetSegmentCode32(float x);
    void SetScaledStepCode32(float x);
    void SetE2Word(float x);
    void SetAuxDacWord(float x);
    /// Slot 168 := the iR-compensation level word of x (sent by code 57).
    void StoreIrCompLevel(float x);
    /// x > 0 raised to the next whole multiple 1 to 10 of the power of ten below it (2.3 gives
    /// 3, 0.042 gives 0.05, 7 stays 7).
    static float RoundUpNice(float x);
    /// The calibrated A/V scale of a current-range code; the uncalibrated one is kept in
    /// m_fNominalScale.
    float SensitivityFromCode(int code);
    /// Slots 235, 237 and 238 for an interval of t seconds.
    void SetSamplingTimer(float t);
    /// Slots 262 and 263: the power of two of conversions that fits into t seconds.
    void SetAveragingPow2(float t);
    /// Slots 217 to 223: the sine generator programmed for m_fFrequency and m_fAmplitude (nothing
    /// is sent). Returns the frequency it produces, which callers measure at.
    float SetSineGenerator();
    /// A reading (one sample, or the sum of `samples` 16-bit samples) of a channel as the
    /// converter's volts after the channel's offset: (R / N - 32768) x FS / 32768 - offset.
    float ReadingToVolts(float raw, float samples, int channel) const;
    /// The one rule for currents: converter volts / the channel's gain member, times minus the
    /// channel's A/V scale, negated once more with anodic currents positive.
    float ReadingToCurrent(float raw, float samples, int channel) const;
    /// A potential reading: converter volts / the positive calibrated gain of the channel's
    /// input range.
    float ReadingToPotential(float raw, float samples, int channel) const;

    // ---- Window, link and embedded objects -----------------------------------------------------
    int m_hArrowCursor = 0; ///< the document's normal cursor (0: none)
    int m_hWaitCursor = 0;  ///< the document's wait cursor
    CComLink m_link;
    CGraphDraw m_graph;
    CGainFilter m_gainFilter;
    plat::FontDesc m_font;               ///< status-line font, made by the dispatcher
    std::FILE* m_retrieveFile = nullptr; ///< the retrieve record while the run records

    // ---- Options (integers, mostly flags) ------------------------------------------------------
    int m_iPolarographic = 0;
    int m_bCathodicPositive = 0;
    int m_iXAxisConvention = 0;
    int m_iYAxisConvention = 0;
    int m_iXAxisOption = 0;
    int m_iYAxisOption = 0;
    int m_iPlotOption1 = 0;
    int m_iPlotOption2 = 0;
    int m_iPlotMode = 0;
    int m_iCpOption1 = 1;
    int m_iImpPlotOption = 1;
    int m_iBeOption = 0;
    int m_bStripping = 0;
    int m_bDepositAtDepositionE = 0;
    int m_bQuietAtQuietE = 0;
    int m_bPrecondition = 0;
    int m_bPurgeDuringDeposition = 1;
    int m_bStirDuringDeposition = 1;
    int m_bPurgeDuringPrecond = 0;
    int m_bStirDuringPrecond = 0;
    int m_bKeepCellOn = 0;
    int m_bReturnToInitE = 1;
    int m_bRotateDuringDeposition = 1;
    int m_bRotateDuringQuiet = 0;
    int m_bRotateDuringRun = 0;
    int m_bRotateBetweenRuns = 0;
    int m_bPurgeBetweenRuns = 0;
    int m_bStirBetweenRuns = 0;
    int m_bStirActiveHigh = 0;
    int m_bStabCapOn = 0;
    int m_bStabCapForced = 0;
    int m_bCheckConnection = 1;
    int m_bScanReversed = 0;
    int m_bFullCycle = 0;
    int m_bFinalEOn = 0;
    int m_bSecondCellOn = 0;
    int m_bChannel2Enabled = 0;
    int m_bCenterOnOcp = 0;
    int m_bInitEFromOcp = 0;
    int m_bRetrieveOpen = 0;
    /// The link failed during the run (hung up, or the instrument fell silent past the reply
    /// limit). Once set it stays set: the run ends as a failed run whatever follows, a Stop
    /// included.
    int m_bLinkFailed = 0;
    /// Set by a sequence's run driver: a link lost during the method is not said at the run's end
    /// but left in m_iDeferredRunError, so that the driver saves the points measured before the
    /// box stands.
    int m_bDeferLinkFailedBox = 0;
    int m_iDeferredRunError = 0;
    /// The method refused the run in its set-up (RefuseRun): the run fails.
    int m_bMethodRefused = 0;
    /// A run error box ended the method after its start (EndOnRunError): the run fails, with what
    /// it measured kept.
    int m_bRunErrorEnded = 0;
    int m_iAcPoints = 0;         ///< impedance points stored in this run
    int m_iAcPointsAnswered = 0; ///< of them, those whose current carried an a.c. part
    /// Commands are held back after one could not go out (SendCommand does nothing then) until
    /// the end of the run finds the instrument answering again.
    int m_bCommandsHeld = 0;
    int m_bSmplPreview = 0;
    int m_bPurgeOn = 1;
    int m_bStirOn = 1;
    int m_iAutoSens = 0;
    int m_bImpWorkFlag = 0;
    int m_iPulseAmpOption = 0;
    int m_iDdpaOption = 0;
    int m_bDualChannel = 0;
    int m_bFourElectrodes = 0;
    int m_iPlotToggle = 0;
    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_bE2Scan = 0;
    int m_bE2DiffScan = 0;
    int m_bProbeEOn = 0;
    int m_bExternalTrigger = 0;
    int m_iSecmWorkA[3] = {}; ///< working flags of the scanning-probe methods
    int m_iProbeSel1 = 0;
    int m_iProbeSel2 = 0;
    int m_iSecmWorkB[2] = {}; ///< working flags of the scanning-probe methods
    int m_bSwapElectrodes = 0;
    int m_iPacOption = 0;
    int m_bReferenceCheck = 1;
    int m_iImpFlags[2] = { 1, 1 }; ///< two flags of the impedance loops
    int m_bRefSinglePoint = 0;
    int m_bImpReference = 0; ///< the document knows the impedance tables loaded at this Amplitude
    int m_bRefMeasuring = 0;
    int m_bRunStarting = 0;
    int m_iImpStateA = 0;
    int m_iImpStateB = 0;
    int m_iPositionerWords[5] = { 1, 1, 1, 1, 1 }; ///< five integers of the scanning-probe methods
    int m_bTiltAdjust = 0;
    wchar_t m_szStatus[320] = {};
    /// Receives every status text as well; empty: the texts are only drawn and kept.
    RunStatusSink m_statusSink;
    /// The live graph's probe selector: the graph's title rules do not take it, so the live plot
    /// keeps it here.
    int m_iGraphProbeSel = 0;

    // ---- Technique, model, ranges and counts ---------------------------------------------------
    int m_iTechnique = 0;
    int m_iModel = 1960;
    int m_iXAxisKind = 0;
    int m_iSensIndex = 0;
    int m_iSensIndex2 = 0;
    int m_iEcnMode = 0;
    int m_iSignalOption = 1;
    int m_iFilter1 = 0;
    int m_iFilter2 = 0;
    int m_iFilterSel = 0;
    int m_iFilter3 = 0;
    int m_iFilter4 = 0;
    int m_iFilter5Sel = 0;
    int m_iFilter5 = 0;
    int m_iIrCompMode = 0;
    int m_iIrCompOption = 0;
    int m_iIrCompOn = 0;
    int m_bDropKnock = 1; ///< drops knocked before the run (0 to 20)
    int m_iPointCount = 0;
    int m_iPointCount2 = 0;
    int m_iDataLength = 0; ///< capacity the methods plan with; the global data length at first
    int m_iBufferedPointLimit = kBufferedPointLimit;
    int m_iSmplCount = 0;
    int m_iKeptSegments = 0; ///< sweep-step segments sent after the run, bit k for segment k
    int m_iCpPriority = 0;
    int m_iAccessoryCode = 0;
    int m_iLineFrequency = 60;
    int m_iQuietAbortMode = 0;
    int m_iCpState = 0;
    int m_iImpMode = 0;
    int m_iImpState = 0;
    int m_iImpPointsPerDecade[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iImpWords[5] = { 4, 4, 4, 9, 1 }; ///< working integers of the impedance loops
    int m_iIBias = 0;
    int m_iCurrentBiasMode = 0;
    int m_iClientWidth = 640;
    int m_iClientHeight = 480;
    int m_iAbortOptions = 0;
    int m_iQuietCurrentDisplay = 0;
    int m_iSensIndex2Saved = 0;
    int m_iSmplGain1 = 0;
    int m_iSmplGain2 = 0;
    int m_iSmplGain3 = 0;
    int m_iSmplGain4 = 0;
    int m_iSisecmStepMode = 0;
    int m_iImpAutoSens[12] = {};
    int m_iSecmScales[8] = { 64, 6, 64, 6, 64, 6, 64, 6 }; ///< (scale, exponent) of four probe plots
    int m_iPlotStyle = 0;
    int m_iPlotWords[8] = {}; ///< further global graph settings
    int m_iSecmScanAxis = 0;
    int m_iSecmSignal = 0;
    int m_iSecmOptionB = 0;
    int m_iSecmMode = 0;
    int m_iPositioner = 0;
    int m_iPositioner2 = 0;
    int m_iProbeOption = 0;
    int m_iCurrentLimitMode = 0;
    int m_iBoosterPower = 1;
    int m_iSecmWordsC[6] = { 0, 0, 0, 0, 0, 1 }; ///< integers and reals of the scanning-probe methods
    int m_iLoopCommand = 0;
    int m_iLoopArgument = 0;
    int m_iStoredDataSelector = 0;
    float m_fLoopWork[4] = {}; ///< reals of the closed-loop positioner methods
    // Positioners: the motors in use, the engine's copy of the piezo ranges, the stepper's speed
    // (um/s) and mode flags, the last raw bytes, the closed-loop controller's state.
    int m_bPiezoInUse = 1;
    int m_bStepperInUse = 1;
    float m_fPiezoRange[3] = { 10000, 10000, 10000 };
    float m_fStepperSpeed = 32;
    int m_bStepperDirection = 1;
    int m_bStepperBit2 = 1;
    int m_bStepperReport = 1;
    int m_bStepperBit8 = 1;
    int m_bStepperPrepareOnly = 1;
    int m_iRawBytes[4] = {};
    int m_iPositionerReadEnd = 0; ///< 0 read, 1 silence or a lost link, 2 Stop
    int m_bClosedLoopPresent = 0;
    int m_bPiezoCalibrated[3] = {};
    float m_fSensorMin[3] = {};
    float m_fSensorMax[3] = {};
    int m_iSlewSettle[3] = { 64, 64, 64 };
    int m_iSlewRate[3] = { 6, 6, 6 };
    int m_iInlineSlewSettle = 64;
    int m_iInlineSlewRate = 6;
    int m_iEscWaitMs = 100;
    std::uint32_t m_crCurve2 = 0;
    std::uint32_t m_crCurve3 = 0;
    std::uint32_t m_crPlot[9] = {}; ///< global colour words of the graph settings
    plat::FontDesc m_logFont[3];    ///< the three plot fonts; the third gives the status font

    // ---- Run parameters (reals) ----------------------------------------------------------------
    float m_fInitE = 0;
    float m_fE2 = 0;
    float m_fE2Diff = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fOcpMeasured = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPN = 0;
    float m_fSegments = 2;
    float m_fSegments2 = 2;
    float m_fSampleInterval = 0.001f;
    float m_fCpInterval = 0.001f;
    float m_fTimeInterval = 0.001f;
    float m_fSensitivity = 1e-6f;
    float m_fSensitivity2 = 1e-6f;
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_fPulseWidth2 = 0.25f;
    float m_fSampleWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fPhase = 0;
    float m_fImpWorkA = 0;
    float m_fEndCurrentRatio = 0;
    float m_fPreElectrolysisE = 0;
    float m_fHoldTime = 0;
    float m_fBeWork = 0;
    float m_fLowFreq = 1;
    float m_fHighFreq = 1e5f;
    float m_fImpSetupValue = 10;
    float m_fMeasTime = 1;
    float m_fImpCycles[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fDepositionE = 0;
    float m_fQuietE = 0;
    float m_fDepositionTime = 15;
    float m_fRotationRate = 0;
    float m_fCathodicCurrent = 0;
    float m_fAnodicCurrent = 0;
    float m_fPrecondE[3] = {};
    float m_fPrecondTime[3] = {};
    float m_fImpWorkB[2] = {};
    float m_fProbeE = 0;
    float m_fProbeEOn = 0;
    float m_fSubstrateE = 0;
    float m_fSubstrateE2 = 0;
    float m_fSecondCellE = 0;
    float m_fIncrDist = 0;
    float m_fIncrTime = 0;
    float m_fXDistance = 0;
    float m_fYDistance = 0;
    float m_fMaxIncr = 0.5f;
    float m_fProbeSetupA = 5;
    float m_fWithdrawDist = 50;
    float m_fProbeSetupB = 1e5f;
    float m_fCurrentMin = 0;
    float m_fCurrentMax = 0.01f;
    float m_fTotalPoints = 5;
    float m_fIrCompOhm = 0;
    float m_fImpRefAmp = 0;
    float m_fAbortLevel[5] = { 2, 0, 1e5f, 0, 10 };
    float m_fQuietAbortLevel = 0;
    float m_fYFactor1 = 1;
    float m_fYFactor2 = 1;
    float m_fCharge = 0;
    float m_fCharge2 = 0;

    // ---- Converter and DAC calibration (reals) -------------------------------------------------
    float m_fConversionTime = 2e-6f;
    float m_fAdcOffset1 = 0;
    float m_fAdcOffset2 = 0;
    float m_fAdcGain1 = 1;
    float m_fAdcGain2 = 1;
    float m_fDacScale = 1.02564f; ///< K: DAC calibration factor x 1.02564
    float m_fImpWorkC[10] = {};
    float m_fPositionerSpeed = 3000;
    float m_fPositionerRange = 50000;
    float m_fLeftRange[4] = {};  ///< x min, x max, y min, y max of the left (or only) graph
    float m_fRightRange[4] = {}; ///< the same of the right graph
    /// The pane selected now, whose kept span follows its axes as drawn: 1 the left graph, 2 the
    /// right one, 0 none (a row, or the whole window).
    int m_iSelectedPane = 0;
    int m_iSelectedRow = -1; ///< the row selected now (0..5), -1 for none
    /// The spans asked for when each pane's (0 left, 1 right) and row's (2..7, y only) axes were
    /// last drawn, and whether they were: a repaint draws again from the span asked, since drawing
    /// a drawn span can widen it a step (0..360 to 0..400).
    float m_fAskedSpan[8][4] = {};
    int m_bSpanAsked[8] = {};
    float m_fImpExtremes[8] = {};
    float m_fDacStep = 1e-4f; ///< volts per fine DAC step
    float m_fDacLimit = 0;    ///< largest fine-DAC potential: step x 32767
    float m_fWideRangeThreshold = 6.50001f;
    float m_fWideRangeLimit = 6.552f;
    float m_fAdcFullScale1 = 10;
    float m_fAdcFullScale2 = 10;
    float m_fOverflowLevel1 = 9.8f;
    float m_fOverflowLevel2 = 9.8f;
    float m_fWorkD[30] = {}; ///< reals of the scanning-probe and impedance methods

    // ---- Step and segment tables ---------------------------------------------------------------
    float m_fStepE[12] = {};
    float m_fStepTime[12] = {};
    float m_fSegInitE[12] = {};
    float m_fSegFinalE[12] = {};
    float m_fSegScanRate[12] = {};
    float m_fImpDecadeFactor[31] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fImpDecadeWork[31] = {};

    // ---- Data buffers (zero-filled at construction, freed at destruction) ----------------------
    float* m_pX = nullptr;      ///< x of each point, m_iBufferCapacity values
    float* m_pY = nullptr;      ///< y; channel 2 of a two-channel run from index capacity / 2
    float* m_pImage1 = nullptr; ///< scanning-probe image, channel 1, kImageSide^2 values
    float* m_pImage2 = nullptr; ///< channel 2
    float* m_pWork1 = nullptr;  ///< the impedance methods' FFT work arrays (real, imaginary parts)
    float* m_pWork2 = nullptr;
    float* m_pSmall1 = nullptr; ///< 12 values of the Fourier-transform impedance method
    float* m_pSmall2 = nullptr; ///< 12 values of the same method

    // ---- Impedance measurement state -----------------------------------------------------------
    int m_iImpDecade = 0;         ///< decade of the present measurement: 0 above 1 MHz .. 11
    float m_fClockDivisor = 0;    ///< the sample clock's divisor (50 MHz / d)
    float m_fDivisorMatch = 100;  ///< periods in the record over the nearest whole number
    int m_iComp = 0;              ///< the FFT bin of the measurement frequency
    float* m_pFftRe = nullptr;    ///< the FFT work arrays: m_pWork1 and m_pWork2
    float* m_pFftIm = nullptr;
    float m_fPeakRe = 0;
    float m_fPeakIm = 0;
    float m_fZRatio = 0;
    float m_fZPhase = 0;
    bool m_bZAnswered = false;    ///< the last FFT impedance's current carried an a.c. part
    float m_fCorrDc = 0;          ///< channel 1's mean (V)
    float m_fCorrInPhase1 = 0;    ///< channel 1 (current) in phase and quadrature (V)
    float m_fCorrQuad1 = 0;
    float m_fCorrInPhase2 = 0;    ///< channel 2 (potential)
    float m_fCorrQuad2 = 0;
    float m_fSignalHigh = 0;      ///< channel 1's extremes (V) and their span
    float m_fSignalLow = 0;
    float m_fSignalSpan = 0;
    int m_iFixedRange[12] = {};   ///< manual sensitivity of each decade: index + 1, 0 automatic
    int m_iRefRange[3] = {};      ///< the reference ranges of decades 0..2
    int m_bInternalDummyCell = 0; ///< Control > Cell "Test with Internal Dummy Cell"
    int m_bDcCompensation = 0;    ///< the DC level is compensated before each measurement
    int m_bBiasDone = 0;          ///< the first full compensation of the run is done
    int m_bRangeReduced = 0;      ///< the compensation or the range search lowered the range
    int m_bSmoothImpedancePoints = 0; ///< the point smoothing: switched on by the single-frequency
                                      ///< sweep (also measuring a reference) and never off
    int m_iMaxImpRange = 9;       ///< the most sensitive current-range code allowed
    float m_fImpMagnitude = 0;    ///< |Z| and phase of the newest point
    float m_fImpPhase = 0;
    /// The one-point reference in force (frequency Hz, amplitude V, phase degrees, magnitude
    /// kOhm); the reference table of the sweeps is m_fImpDecadeFactor (kOhm) and
    /// m_fImpDecadeWork (degrees), 31 entries from 3 MHz down.
    float m_fRefFrequency = 0;
    float m_fRefAmplitude = 0;
    float m_fRefPhase = 0;
    float m_fRefMagnitude = 0;

    // ---- Command parameter words ---------------------------------------------------------------
    /// Slot n is m_params[n]: a 32-bit word whose low 16 bits (or both halves) a frame sends.
    std::int32_t m_params[engine::kParamSlots] = {};

    // ---- State after the parameter words (slots 408 onward in the other methods' numbering) ----
    float m_fFineE = 0;                   ///< 408
    float m_fOffsetE = 0;                 ///< 409
    float m_fStartFineE = 0;              ///< 410
    float m_fStartOffsetE = 0;            ///< 411
    float m_bias = 0;             ///< 412
    float m_fYFullScale1 = -9;            ///< 413
    float m_fYFullScale2 = -9;            ///< 414
    float m_fSamplesPerPoint = 0;         ///< 415: converter samples summed into one reading
    float m_fTransferTime = 8.67e-5f;     ///< 416
    float m_fTransferFactor = 5.765f;     ///< 417
    float m_fTransferTime2 = 1.95e-4f;    ///< 418: the shortest streaming interval
    float m_fTransferRateLimit2 = 5765;   ///< 419
    float m_fWorkE[3] = {};               ///< 420..422
    float m_fCurrentScale = 0;            ///< 423: A/V of channel 1
    float m_fCurrentScale2 = 0;           ///< 424: A/V of channel 2
    float m_fNominalScale = 0;            ///< 425
    float m_fPlotSpan = 0;                ///< 426
    float m_fExpectedDuration = 100;      ///< 427
    float m_fWorkF = 0;                   ///< 428
    float m_fShownRemaining = 1e6f;       ///< 429
    float m_fWorkG = 32;                  ///< 430
    float m_fProbePulseE[4] = {};         ///< 431..434
    float m_fSiDelay = 0;                 ///< 435
    float m_fWorkH[24] = {};              ///< 436..459
    float m_fRowYMin[6] = {};             ///< 460..465
    float m_fRowYMax[6] = {};             ///< 466..471
    float m_fWorkI[10] = {};              ///< 472..481
    std::uint32_t m_dwStartTick = 0;      ///< 482
    int m_bStartTickTaken = 0;            ///< m_dwStartTick holds this run's start (TakeRunStartTick)
    std::uint32_t m_dwNowTick = 0;        ///< 483
    std::uint32_t m_dwBytesWritten = 0;   ///< 484: bytes of the raw port writes
    std::vector<std::uint8_t> m_txBuffer; ///< raw transmit buffer of table uploads

private:
    /// Dispatcher steps: start state, device mapping and status font; the link, identity,
    /// calibration and input ranges (0 when the link failed); the gains, filters, fan and
    /// stabilising capacitor; the continuation from the start potentials on (its result is
    /// Run's).
    void BeginRun(plat::DrawContext& dc);
    int AddressInstrument();
    void ReadIdentityOnce();
    void MeasureInitEAtOpenCircuit();
    void SetTransferConstants();
    void SetGainsAndFilters();
    int StartAndRunMethod(plat::DrawContext& dc);
    /// Centring the sweep window on the open-circuit potential (CV, LSV).
    void CenterOnOpenCircuit();
    /// The reference/counter connection check; 0 when the user cancels the run.
    int CheckConnection();
    void ApplyIrCompensation();
    /// The live plot's state, axes and background; the displacement transducer joins here.
    void SetUpLivePlot(plat::DrawContext& dc);
    /// The sampling scheme's previews: the live plot, time from 0 to xMax against -1 .. +1.
    void DrawSineAxes(plat::DrawContext& dc, float xMax);
    /// Chronopotentiometry: the plan into the members and slots; the set-up from the current words
    /// to the start command (false when the run ends before it); a status byte (false at the
    /// instrument's end byte, or when the read ended).
    void StoreCpPlan(const engine::CpPlan& plan);
    bool StartCp(plat::DrawContext& dc, const engine::CpPlan& plan, bool secondChannel);
    bool ReadCpStatus(plat::DrawContext& dc, bool extraByte, int& status);
    float m_fCpGain = 1; ///< K of the potential channel of a galvanostatic run
    /// Bulk electrolysis: one pass of the electrolysis loop (the pre-electrolysis or the
    /// electrolysis) with the read mode set; returns the points stored. The background current
    /// from the n points of the pre-electrolysis.
    int RunElectrolysisPass(plat::DrawContext& dc, bool pre);
    float ElectrolysisBackground(int n) const;
    /// A potential read against time (current ramp, stripping, titration): the readings averaged
    /// into each stored point, their number doubling with the working interval when the buffers
    /// are halved.
    /// The potentiostatic intermittent titration's steps and the state they share.
    class PittRun;
    struct PotentialTrace
    {
        int stored = 0;
        int perPoint = 1;
        int count = 0;
        double sum = 0;
    };
    /// One reading (t, e): the time axis doubled when t passes it, the reading plotted and added
    /// to the point being made, the point stored when complete, a pending repaint redrawn.
    void TracePotential(plat::DrawContext& dc, PotentialTrace& trace, float t, float e);
    /// The stored points on the final working interval's grid: x[k] = (k + 1) x interval.
    void PutOnIntervalGrid(int points);
    /// The link lost before the method could start its run: "Link failed." once.
    bool LinkLostBeforeStart();
    /// Positioners: a command with one word after a count of 1 (the piezo DACs), the
    /// closed-loop controller's command 90, its hold of an axis, one reply byte within limitMs
    /// (-1 when none came: m_iPositionerReadEnd says why), the end of a failed stepper read.
    void SendOneWordCommand(unsigned code, int word);
    void SendLoopCommand(int sub, int flag);
    void HoldPiezo(int axis);
    int ReadPositionerByte(std::int64_t limitMs);
    void StepperReadFailed();
    void StoreStepperPosition(int axis, double position);
    /// The closed-loop part of CheckPositioners: presence, calibrations, limits, the five-try
    /// check of each axis, the slew set-up.
    void InitialiseClosedLoop();

    /// The frame values that do not come from slots.
    engine::FrameValues FrameMemberValues() const;
    /// Stores the slot and sends the code, then the plain settling sleep.
    void SetSlotAndSend(int slot, int value, unsigned code, float sleepMs);

    /// The run's stop on the instrument: ESC, firstWaitMs, ESC, 100 ms, slot 151 = 1. Stop and
    /// the protection levels wait the ESC wait of the setup first, the readers 100 ms.
    void StopInstrument(int firstWaitMs);
    /// One poll of the readers: status refresh (unless refreshStatus is false), message drain,
    /// Stop test (the stop sequence then runs and -2 comes back), then the next byte or -1.
    int PollByte(plat::DrawContext& dc, bool refreshStatus = true);
    /// Reads `bytes` bytes, each with the poll step; timeoutMs < 0 waits for each byte up to the
    /// reply limit and sleeps 1 ms between polls.
    RunRead ReadBytesPolled(plat::DrawContext& dc, int bytes, long long timeoutMs, bool refreshStatus = true);
    /// The run fails as a lost link: m_bLinkFailed, slot 150 = 0, slot 151 = 1; an instrument
    /// that fell silent (silentMs >= 0) on a link that is still there gets the stop pair first.
    /// Returns the kLinkFailed read.
    RunRead FailLink(std::int64_t silentMs);

    /// Live plot: the axes of the present pane (titles, x axis, y axis); the axes after the
    /// background (the right graph of the two-graph displays).
    void DrawPaneAxes(plat::DrawContext& dc);
    void DrawPaneBackgroundAndAxes(plat::DrawContext& dc);
    /// The selected pane's kept span (or row's y span) as its axes were just drawn: drawing rounds
    /// a span outwards to whole ticks, and later points are placed from what is kept.
    void KeepDrawnSpan();
    /// Before the selected pane's or row's axes are drawn: a span equal to the one kept from its
    /// last drawing is drawn from the span asked for then; any other span is the one asked now.
    void TakeAskedSpan();
    /// Plots (x, v wrapped into the y range).
    void PlotWrapped(plat::DrawContext& dc, float x, float v);
    /// Plots (x, v) in the pane or row selected now as the next point of that pane's curve after
    /// previous (x, v; null for its first point): the graph draws one line through every pane,
    /// so the pen goes to the pane's last point first.
    void ContinueCurve(plat::DrawContext& dc, const float* previous, float x, float v);
    /// The left or right graph: the viewport of its origin x and the four kept ranges.
    void SelectGraphPane(plat::DrawContext& dc, int originX, const float (&range)[4]);
    /// The pane geometry of full-width, left-column (column 1) or right-column (2) row r.
    void SelectRow(plat::DrawContext& dc, int column, int row);
    /// Whole plot: viewport (0, H) / (W, -H) with W, H from the window, graph size, background.
    void BeginFullRedraw(plat::DrawContext& dc);
    /// The viewport on the whole window again (after a pane or a row), nothing drawn.
    void MapWholeWindow(plat::DrawContext& dc);
    /// Pulse amperometry (amperometry/CRunEngine_PulseAmp.cpp). The loops of differential, double
    /// differential and triple pulse amperometry, one or two channels.
    enum class PulseAmpLoop { Dpa, DpaTwoChannels, Ddpa, Tpa, TpaTwoChannels };
    /// The step programme of `steps` steps (slots 0..5 and 12..17) into the fine-DAC codes
    /// 175.., the timers 306.. (a whole step where `whole` has its bit, else a third of it) and
    /// the quiet-time potential quietE through the offset DAC that brings the run's window into
    /// the fine DAC's reach (slots 408, 409, commands 3 and 4). Returns the period.
    double SetUpPulseProgramme(int steps, float quietE, unsigned whole);
    /// The samples of a third of step k, at most 16776960, into slots `slot` (low 16 bits) and
    /// slot + 1 (high); returned as the divisor of its readings.
    float SetPulseSamples(int k, int slot);
    /// Axes, conditioning, start command and the loop to its end, then the channels moved
    /// behind each other; `samples` holds the divisor of each reading of a cycle.
    void RunPulseAmpLoop(plat::DrawContext& dc, PulseAmpLoop loop, unsigned code, const float* samples);
    /// The variants of the amperometric i-t loop: one channel, two channels (the second electrode
    /// or the auxiliary voltage), and A.C. amperometry.
    enum class ItLoop { OneChannel, TwoChannels, AcAmperometry };
    /// The i-t acquisition after the start command, until the run time (or the readings of the
    /// single-word modes), Stop, a protection level or a lost link; Zero Time starts it again.
    void AcquireIt(plat::DrawContext& dc, const engine::TimeBasePlan& plan, ItLoop loop);
    /// Replot of the common displays: default (one graph, or two when dual), two panes of y1
    /// and y2, rows of one value, rows of two columns.
    void ReplotDefault(plat::DrawContext& dc);
    void ReplotTwoPanes(plat::DrawContext& dc);
    void ReplotRows(plat::DrawContext& dc);
    void ReplotColumnRows(plat::DrawContext& dc);
    /// Points k < m_iPointCount that channel 2 (upper half) or the quarters leave room for.
    int PointsWithin(int parts) const;
    /// Redraw after a rescale: titles, background, both axes; the graph's ranges kept in the
    /// left (pane 1) or right (pane 2) range array.
    void RedrawRescaled(plat::DrawContext& dc, int pane);

    /// Cell preparation: the technique's start potentials in the sweep (0), step (1) or plain
    /// (2) form, with switch line 91 off around them when bracketed.
    void ApplyStartPotentials(int form, bool bracketed);
    /// The start potentials by technique (sweep for 0 and 1, step for 4, plain for the others).
    void ReturnToStartPotentials(bool bracketed);
    /// The iR-compensation line 2 of the preparation phases.
    void ShowIrCompensation(plat::DrawContext& dc);
    /// Slot 264: the samples of one line cycle.
    void SetLineCycleSamples();
    /// The timed loop of the phases: work(elapsed ms) runs once per tick and returns true to end
    /// the loop early. 1 on Stop, 0 otherwise (time up, Run again, or the work's end).
    template <class Work>
    int TimedLoop(float seconds, Work work);

    int m_iBufferCapacity = 0;
    std::int64_t m_iReplyLimitMs = ReplyLimitMs(100.0);
    /// Retrieve record: the values the run was given with its start date and time, kept until the
    /// first point has written the header again; bytes written since the last flush, and the time
    /// of that flush.
    std::unique_ptr<CParamBlock> m_retrieveBlock;
    int m_iRetrievePending = -1; ///< the impedance point held back until it is final, or -1
    int m_iRetrievePendingHalf = 0;
    /// The header block of the values in force, and its bytes.
    CParamBlock MakeRetrieveHeaderBlock() const;
    std::vector<std::uint8_t> MakeRetrieveHeader() const;
    /// Notes the first failed write of the record (err its errno) and ends the recording; the
    /// notice is made when the record is closed, from what it then holds.
    void RetrieveWriteFailed(int err);
    /// Appends the impedance point held back by AppendSmoothedPoint, if any.
    void AppendHeldPoint();
    /// Writes the header of the values in force over the record's first 169 words and goes back
    /// to its end; false when it cannot be written.
    bool WriteRetrieveHeader();
    bool m_bRetrieveDirty = false;
    std::int64_t m_retrieveFlushMs = 0;
    std::string m_strRetrieveNotice;
    int m_iRetrieveWriteError = 0; ///< errno of the first write that failed, 0 while none
    std::size_t m_retrieveHeaderBytes = 0;
    int m_iRetrieveWordsPerPoint = 1; ///< words of one point (pixel) of the record's form
    const char* m_retrieveUnit = "points";
    std::string m_strStatusText[10]; ///< last text of each RunStatusField
    std::vector<RunNotice> m_runNotices;
    std::vector<int> m_noticeLastPoint; ///< per notice, the point count when it was last counted
};
