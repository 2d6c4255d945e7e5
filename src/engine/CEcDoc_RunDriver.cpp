// The run driver of the document: called by the view's paint for a pending run, it turns the
// setup block and the settings into one run of a CRunEngine and the engine's results back into
// the present data (copied back, smoothed, titled "Run Unsaved", saved at once when asked for).
#include "control/gainfiltersetup.h"
#include "datafile/filelists.h"
#include "datafile/probeimage.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/programversion.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "engine/runobserver.h"
#include "engine/runsetupfields.h"
#include "graph/CGraphDraw.h"
#include "link/CInstCmd.h"
#include "link/comport.h"
#include "platform/View.h"
#include "platform/basepath.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The float32 value of 0.001 widened: the 1 mV grid of potentials taken from the open circuit.
constexpr double kMillivolt = 0.0010000000474974513;

// Half away from zero on the 1 mV grid.
float RoundToMillivolt(float e)
{
    const double n = e / kMillivolt;
    const double whole = n >= 0.0 ? std::trunc(n + 0.5) : std::trunc(n - 0.5);
    return static_cast<float>(whole * kMillivolt);
}

// The automatic data-file name: run date and time, then part, then the technique abbreviation,
// in the folder of the system's own files.
std::string AutoSaveName(const CParamBlock& s, const std::string& part)
{
    const std::string base = plat::BasePath();
    const std::size_t slash = base.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : base.substr(0, slash);
    return plat::Format("%s/%d%.2d%.2d_%.2d%.2d%.2d%s_%s.bin",
                        folder.c_str(),
                        s.m_iRunYear,
                        s.m_iRunMonth,
                        s.m_iRunDay,
                        s.m_iRunHour,
                        s.m_iRunMinute,
                        s.m_iRunSecond,
                        part.c_str(),
                        s.m_strTechAbbr.c_str());
}

// Whether a window shows the document.
bool ShownInAWindow(const CEcDoc& doc)
{
    for (const plat::View* view : doc.GetViews()) {
        if (view->GetHost())
            return true;
    }
    return false;
}

// Whether an SECM image run measured any pixel (an unmeasured pixel holds 0).
bool ImageMeasured(const CRunEngine& e)
{
    if (e.m_iTechnique != tech::SECM || !e.m_pImage1 || !e.m_pImage2)
        return false;
    const auto any = [](const float* image) {
        return std::any_of(image, image + probeimage::kValues, [](float v) { return v != 0.0f; });
    };
    return any(e.m_pImage1) || any(e.m_pImage2);
}

// The image of an SECM run, however far it got, with its raster: the document's image of the
// data on display.
void TakeRunImage(const CRunEngine& e, CParamBlock& s, std::vector<float>& image1, std::vector<float>& image2)
{
    probeimage::RasterSize(e.m_fXDistance, e.m_fYDistance, e.m_fIncrDist, s.m_iImageCols, s.m_iImageRows);
    if (!e.m_pImage1 || !e.m_pImage2) {
        image1.clear();
        image2.clear();
        return;
    }
    image1.assign(e.m_pImage1, e.m_pImage1 + probeimage::kValues);
    if (probeimage::Channels(e.m_bDualChannel, e.m_iSecmSignal) > 1)
        image2.assign(e.m_pImage2, e.m_pImage2 + probeimage::kValues);
    else
        image2.clear();
}

} // namespace

void CEcDoc::RunExperiment(plat::DrawContext& dc)
{
    // No zoom; a port whose link hung up (the instrument unplugged or restarted) opened again,
    // once and silently: the handshake says "Link failed." when nothing answers; the ports
    // scanned for the instrument when the start-up scan has not run, silently; the accessory
    // asked again below; the run-control flags and the last run's reverse mark cleared; the
    // document is running.
    m_iZoomed = 0;
    (void)ReopenHungUpPort();
    ConnectInstrument(0, 0);
    m_iAccessoryCode = 0;
    ClearRunControlFlags();
    m_setup.m_iOption59 = 0;
    m_iRunning = 1;
    g_iRunning = 1;
    m_iRunFailed = 0;

    // The per-run increments of the macro language.
    CParamBlock& s = m_setup;
    s.m_fInitE += m_fRunIncrInitE;
    s.m_fProbeE += m_fRunIncrInitE + m_fRunIncrProbeE;
    s.m_fFinalE += m_fRunIncrFinalE;
    s.m_fHighE += m_fRunIncrHighE;
    s.m_fLowE += m_fRunIncrLowE;
    s.m_fParam1 += m_fRunIncrElectrode[0];
    s.m_fSubstrateE += m_fRunIncrSubstrateE;
    for (int k = 0; k < 7; ++k)
        s.m_fStepE[1 + k] += m_fRunIncrElectrode[k];

    // Potentials taken from the open circuit, the scan rate within the instrument's reach, and the
    // accessory asked for, except where the technique has no use for it.
    TakeOpenCircuitPotentials();
    ClampScanRate();
    if (s.m_iTechnique != tech::SMPL && s.m_iTechnique != tech::LVDT && s.m_iTechnique != tech::ZCCC)
        CheckAccessory();

    // The engine from the setup block and iR compensation; an impedance run carries its reference
    // over while the amplitude stays. The engine lives on the heap: it is large, buffers aside.
    auto engine = std::make_unique<CRunEngine>();
    CopySetupToEngine(*engine);
    PrepareIrCompensation(*engine);
    if (tech::IsImpedance(s.m_iTechnique)) {
        if (m_iImpCarryOver && m_fImpRefAmplitude != s.m_fAmplitude)
            m_iImpCarryOver = 0;
        engine->m_bImpReference = m_iImpCarryOver;
        engine->m_fImpRefAmp = m_fImpRefLevel;
        std::copy(m_iImpSensitivity + 2, m_iImpSensitivity + 11, engine->m_iImpAutoSens + 2);
    }
    // Patterned conditioning reads its pattern from image channel 1.
    if (s.m_iTechnique == tech::SPC && engine->m_pImage1) {
        const std::size_t n = std::min<std::size_t>(m_secmImage.size(), std::size_t{ CRunEngine::kImageSide } * CRunEngine::kImageSide);
        std::copy_n(m_secmImage.begin(), n, engine->m_pImage1);
    }

    // A refused run, or one that failed before it measured, leaves the present data, title and
    // saved state alone. A run that failed after it had measured (a lost link) is a failed run all
    // the same, but its points (or an image's pixels) become the present data as after any run,
    // so that nothing measured is lost; its box has said why it ended. So is a run stopped for the
    // program's end (StopRunAsFailed), which marked itself failed while it ran.
    // The box of a lost link waits until the points are the present data and in their file (the
    // automatic save): after the run without a window, at the application's next idle pass with
    // one, once the view shows them, and at a sequence's end.
    engine->m_bDeferLinkFailedBox = 1;
    const int ok = engine->Run(dc) && !m_iRunFailed;
    m_iPendingRunError = engine->m_iDeferredRunError;
    // A retrieve record that could not be written, or that a full disk cut short, is said as the
    // run's data file is: in the log and on a tool's stderr now, in the application's box once the
    // view shows the points.
    engine->CloseRetrieveRecord();
    SayFileNotice(engine->RetrieveRecordNotice());
    // The observer finds a failed run marked.
    if (!ok)
        m_iRunFailed = 1;
    engine::NotifyRunObserver(*engine);
    ClearRunControlFlags();
    m_iRunning = 0;
    g_iRunning = 0;
    if (!ok) {
        m_iPlotLayout = 0;
        if (engine->m_iPointCount > 0 || engine->m_iPointCount2 > 0 || ImageMeasured(*engine))
            TakeRunResults(*engine);
        if (!m_iRepetitiveRun && !ShownInAWindow(*this))
            ShowPendingRunError();
        return;
    }
    TakeRunResults(*engine);
}

void CEcDoc::TakeOpenCircuitPotentials()
{
    const bool any =
        m_iOcpInitE || m_iOcpInitEPlusOffset || m_iOcpFinalEPlusOffset || m_iOcpHighE || m_iOcpLowE || m_iOcpFinalE;
    if (!any)
        return;
    ShowViewsCursor(m_hCursorWait);
    // With the window centred on the open circuit the run measures it itself; the potentials
    // here are offsets from it.
    float value = 0.0f;
    if (!m_setup.m_iInitEMode) {
        CRunEngine reader;
        reader.m_hArrowCursor = m_hCursorArrow;
        reader.m_hWaitCursor = m_hCursorWait;
        if (m_setup.m_iInstrumentModel)
            reader.m_iModel = m_setup.m_iInstrumentModel;
        reader.m_iLineFrequency = g_iLineFrequency;
        reader.m_bCenterOnOcp = m_setup.m_iInitEMode;
        value = reader.MeasureOpenCircuit();
    }
    CParamBlock& s = m_setup;
    if (m_iOcpInitE || m_iOcpInitEPlusOffset || m_iOcpFinalEPlusOffset) {
        s.m_fInitE = value;
        if (m_iOcpFinalEPlusOffset)
            s.m_fFinalE = s.m_fInitE + m_fOcpFinalEOffset;
        if (m_iOcpInitEPlusOffset)
            s.m_fInitE = s.m_fInitE + m_fOcpInitEOffset;
        s.m_fInitE = RoundToMillivolt(s.m_fInitE);
    }
    if (m_iOcpHighE)
        s.m_fHighE = RoundToMillivolt(value);
    if (m_iOcpLowE)
        s.m_fLowE = RoundToMillivolt(value);
    if (m_iOcpFinalE)
        s.m_fFinalE = RoundToMillivolt(value);
    ShowViewsCursor(m_hCursorArrow);
}

void CEcDoc::CheckAccessory()
{
    CParamBlock& s = m_setup;
    CInstCmd cmd;
    if (s.m_iInstrumentModel)
        cmd.m_iModel = s.m_iInstrumentModel;
    const int code = cmd.ReadHardwareCode();
    const int index = s.m_iSensitivity;
    const int lowestIndex = s.m_iTechnique == tech::CC ? 15 : 11;
    switch (code) {
    case 1:
    case 2:
        if (index > lowestIndex)
            plat::Ui().Beep(plat::BeepKind::Default);
        break;
    case 3:
        if (index > 7)
            m_iAccessoryCode = 1;
        break;
    case 4:
        if (index > 6)
            m_iAccessoryCode = 2;
        if (s.m_iTechnique == tech::IMP)
            m_iAccessoryCode = 22;
        break;
    case 5:
        m_iAccessoryCode = 3;
        if (s.m_iTechnique == tech::CC && index > 11) {
            plat::Ui().Beep(plat::BeepKind::Default);
            plat::ShowMessage("True integrator can not be used when Amp Booster is connected.\nSensitivity scale is "
                              "change to 1e-5A/V.",
                              "Warning",
                              plat::MsgButtons::Ok,
                              plat::MsgIcon::Information);
            s.m_iSensitivity = 4;
            s.m_fSensitivity = 1e-5f;
        }
        break;
    case 6:
        m_iAccessoryCode = 4;
        if (index < 2) {
            plat::Ui().Beep(plat::BeepKind::Default);
            plat::ShowMessage("L/L Interfac Adapter exists. Lowest sensitivity is 1e-3 A/V.\nSensitivity scale will be "
                              "altered automatically.",
                              "Warning",
                              plat::MsgButtons::Ok,
                              plat::MsgIcon::Information);
        }
        break;
    case 12:
        m_iAccessoryCode = 10;
        break;
    default:
        break;
    }
    // Currents above 0.25 A only with the booster, for the galvanostatic techniques.
    const auto outside = [](float i) { return i < -0.25f || i > 0.25f; };
    if (tech::IsOneOf(s.m_iTechnique, { tech::CP, tech::ISTEP, tech::CPCR, tech::GITT, tech::PSA })
        && (outside(s.m_fCathodicCurrent) || outside(s.m_fAnodicCurrent)) && m_iAccessoryCode != 3) {
        plat::ShowMessage(
            "Amp booster is required for current greater than 0.25 A.\nCurrent level will be altered automatically.",
            "Warning",
            plat::MsgButtons::Ok,
            plat::MsgIcon::Information);
        s.m_fCathodicCurrent = std::clamp(s.m_fCathodicCurrent, -0.25f, 0.25f);
        s.m_fAnodicCurrent = std::clamp(s.m_fAnodicCurrent, -0.25f, 0.25f);
    }
}

void CEcDoc::CopySetupToEngine(CRunEngine& e) const
{
    const CParamBlock& s = m_setup;
    // Identity.
    e.m_hArrowCursor = m_hCursorArrow;
    e.m_hWaitCursor = m_hCursorWait;
    if (s.m_iInstrumentModel)
        e.m_iModel = s.m_iInstrumentModel;
    e.m_iAccessoryCode = m_iAccessoryCode;
    e.m_iLineFrequency = g_iLineFrequency;
    // The setup values; the dispatcher decides what a run keeps of the second-electrode options.
    engine::CopyBlockToEngine(s, e);
    e.m_iImpAutoSens[0] = m_iImpSensitivity[0];
    e.m_iImpAutoSens[1] = m_iImpSensitivity[1];
    e.m_iImpAutoSens[11] = m_iImpSensitivity[11];
    e.m_params[kSlotAuxSignal] = s.m_iAux;
    // The amperometric techniques' Scales during Run, a program-wide setting.
    e.m_params[kSlotRowPanes] = g_iRecordChoice;
    // The sampling scheme's first three gains are its temporary filter words as well.
    e.m_params[kSlotTempFilter1] = s.m_iSensitivity3;
    e.m_params[kSlotTempFilter2] = s.m_iSensitivity4;
    e.m_params[kSlotTempFilter3] = s.m_iSensitivity5;
    e.m_bPurgeDuringDeposition = m_iPurgeOnDeposition;
    e.m_bStirDuringDeposition = m_iStirOnDeposition;
    e.m_bPurgeDuringPrecond = m_iPurgeOnPrecondition;
    e.m_bStirDuringPrecond = m_iStirOnPrecondition;
    // Rotating disk.
    e.m_bRotateDuringDeposition = g_iRotateDeposition;
    e.m_bRotateDuringQuiet = g_iRotateQuiet;
    e.m_bRotateDuringRun = g_iOption18;
    e.m_bRotateBetweenRuns = g_iRotateBetweenRun;
    // Run Status, cell and rotating-disk settings.
    e.m_iAbortOptions = m_iAbortMode;
    e.m_fAbortLevel[0] = m_fAbortCurrentAbove;
    e.m_fAbortLevel[1] = m_fAbortCurrentBelow;
    e.m_fAbortLevel[2] = m_fAbortCharge;
    e.m_fAbortLevel[3] = m_fAbortChange;
    e.m_fAbortLevel[4] = m_fAbortChangeWindow;
    e.m_iQuietAbortMode = m_iQuietAbortMode;
    e.m_fQuietAbortLevel = m_fQuietAbortLevel;
    e.m_iCurrentBiasMode = m_iCurrentBiasMode;
    e.m_bDropKnock = m_iDropCount;
    e.m_bSecondCellOn = m_bSecondCellOn;
    e.m_fSecondCellE = m_fSecondCellE;
    e.m_bCheckConnection = g_iCheckConnection;
    e.m_bPurgeBetweenRuns = g_iPurgeBetweenRun;
    e.m_bStirBetweenRuns = g_iStirBetweenRun;
    e.m_bExternalTrigger = g_iTrigger;
    e.m_iQuietCurrentDisplay = g_iQuietCurrentDisplay;
    e.m_bKeepCellOn = g_iCellOnBetweenRuns;
    e.m_bReturnToInitE = g_iReturnToInitE;
    e.m_bStabCapOn = m_iStabilizingCapacitor;
    e.m_bInternalDummyCell = m_iDummyCell;
    e.m_bFourElectrodes = g_iFourElectrode;
    e.m_bStirActiveHigh = g_iStirActiveHigh;
    // Conventions and the graph settings of the live plot.
    e.m_bCathodicPositive = g_iCathodicPositive;
    e.m_iXAxisConvention = g_iPositiveLeft;
    e.m_iYAxisConvention = g_iPositiveUp;
    // The graph options' X and Y reverse: the live plot turns its axes as the data view does.
    e.m_iXAxisOption = m_iXInvert;
    e.m_iYAxisOption = m_iYInvert;
    e.m_iPlotOption1 = g_iXGrid;
    e.m_iPlotOption2 = g_iYGrid;
    e.m_logFont[0] = GraphFontDesc(viewfields::AxisLabelFont());
    e.m_logFont[1] = GraphFontDesc(viewfields::AxisTitleFont());
    e.m_logFont[2] = GraphFontDesc(viewfields::GraphTextFont());
    e.m_iPlotWords[0] = g_iCurveSize[0];
    e.m_iPlotWords[1] = g_iCurveStyle[0];
    e.m_iPlotWords[2] = g_iGridStyle;
    e.m_iPlotWords[3] = g_iAxisThickness;
    e.m_iPlotWords[4] = g_iYTitleRotation;
    e.m_crPlot[0] = g_crCurve[0];
    e.m_crPlot[1] = g_crBackground;
    e.m_crPlot[2] = viewfields::GridColor();
    e.m_crPlot[3] = viewfields::AxisColor();
    e.m_crPlot[4] = viewfields::AxisLabelColor();
    e.m_crPlot[5] = viewfields::AxisTitleColor();
    e.m_crCurve2 = g_crCurve[1];
    e.m_crCurve3 = g_crCurve[2];
    e.m_iPlotStyle = g_iColorBar;
    e.m_iPacOption = m_iPacOption;
    // The scanning-probe values the block does not share with the engine: the probe pulses, the
    // tilt ratios, the stepper's speed back after an image's first line and the return to the
    // origin.
    e.m_fProbePulseE[0] = s.m_fProbePulseE;
    e.m_fProbePulseE[1] = s.m_fProbePulseE2;
    e.m_fProbePulseE[2] = s.m_fProbePulseT;
    e.m_fProbePulseE[3] = s.m_fProbePulseT2;
    e.m_scan.tiltX = m_fProbeScanParam[0];
    e.m_scan.tiltY = m_fProbeScanParam[1];
    e.m_scan.reverseSpeed = s.m_iHeader53;
    e.m_scan.returnToOrigin = g_iOrigin;
    e.m_bSmplPreview = m_iSmplOption;
    // The macro's eief: the run measures the open-circuit potential itself and starts from it.
    e.m_bInitEFromOcp = m_iOcpFinalEFromInitE;
    e.m_bReturnToOrigin = g_iOrigin;
    e.m_bSubstrateOn = s.m_iE2On;
}

void CEcDoc::PrepareIrCompensation(CRunEngine& e)
{
    // m_iIrCompWords: test done, compensate next run, enable mode ("Always"), automatic.
    // m_iIrCompMode[0]: 0 automatic, 1 manual, 2 current interruption; m_iIrCompWord: cell RC.
    e.m_iIrCompMode = 0;
    e.m_iIrCompOption = m_iIrCompWord;
    e.m_iIrCompOn = 0;
    e.m_fIrCompOhm = 0;
    // An automatic result measured at another current range does not apply.
    KeepIrTestForRange();
    if (m_iIrCompWords[1]) {
        const int mode = m_iIrCompMode[0];
        e.m_iIrCompMode = mode;
        if (mode == 2) {
            // The instrument corrects the potential itself.
        } else if (m_iIrCompWords[3]) {
            e.m_iIrCompOn = m_iIrCompLevel;
            e.m_fIrCompOhm = m_fIrCompShare;
            m_setup.m_fParam58 = std::max(m_fIrCompFound - m_fIrCompShare, 0.0f);
        } else {
            e.m_iIrCompOn = m_iIrCompLevel;
            e.m_fIrCompOhm = m_fIrCompManual;
            m_setup.m_fParam58 = 0;
        }
    }
    m_setup.m_fParam57 = e.m_fIrCompOhm;
}

int CEcDoc::KeepIrTestForRange()
{
    // Automatic mode: a test made at another current range is dropped with its results.
    if (!m_iIrCompWords[3] || control::SetupCurrentRange(m_setup, m_iAccessoryCode) == m_iIrCompTestRange)
        return 1;
    m_iIrCompWords[0] = 0;
    m_iIrCompWords[1] = 0;
    m_iIrCompWord2 = 0;
    m_iIrCompLevel = 0;
    m_fIrCompShare = 0;
    m_setup.m_fParam56 = 0;
    m_setup.m_fParam57 = 0;
    m_setup.m_fParam58 = 0;
    return 0;
}

void CEcDoc::TakeRunResults(CRunEngine& e)
{
    CParamBlock& s = m_setup;
    ++m_iRunsTaken;
    // The setup side holds the run's data now, whose x values are no text's.
    m_strXFromText.clear();
    // The run's time, the instrument and the engine's final values.
    engine::StampRunTime(s);
    s.m_iModel = s.m_iInstrumentModel;
    s.m_iModelRevision = g_iInstrumentModelExt;
    s.m_iHeader82 = g_iFirmwareWord;
    s.m_iHeader83 = kProgramVersion;
    s.m_iFourElectrode = g_iFourElectrode;
    SetMeasuredSource(m_iDummyCell != 0);
    DropCvFitResult();
    s.m_iOption72 = 1;
    engine::ClearProcessingFlags(s);
    // The alternate storage of multi-potential-step data.
    if (g_iDataPointInterval == 8613)
        s.m_iProcRemoving = 1;
    s.m_iSecondChannel = e.m_bDualChannel;
    s.m_iAux = e.m_params[kSlotAuxSignal];
    s.m_iOption56 = e.m_iPlotMode;
    s.m_iOption59 = e.m_bScanReversed;
    s.m_iPointCount = e.m_iPointCount;
    s.m_iPointCount2 = e.m_iPointCount2;
    s.m_iSegmentPoints = e.m_iSmplCount;
    if (s.m_iTechnique == tech::SECM)
        TakeRunImage(e, s, m_secmImage, m_secmImage2);
    else
        s.m_iImageRows = s.m_iImageCols = 0;
    s.m_fCenterE = e.m_fOcpMeasured;
    s.m_strText9 = g_sInstrumentId;
    engine::CopyEngineToBlock(e, s, true);
    s.m_fParam56 = e.m_fIrCompOhm;
    s.m_fParam36 = e.m_fBeWork;
    s.m_fDepositionCharge = e.m_fCharge2;
    std::copy(e.m_params + kSlotSegmentEnds, e.m_params + kSlotSegmentEnds + 12, s.m_iSegEnd);
    s.m_iSegKept = e.m_iKeptSegments;
    if (tech::IsImpedance(s.m_iTechnique)) {
        m_iImpCarryOver = 1;
        m_fImpRefLevel = e.m_fImpRefAmp;
        m_fImpRefAmplitude = s.m_fAmplitude;
    }

    // The display selectors of the new data.
    switch (s.m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::TAFEL:
        m_iSegmentSelect = 1;
        s.m_iSegmentFrom = 1;
        s.m_iSegmentTo = static_cast<int>(s.m_fSegments);
        break;
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
        break;
    case tech::TPA:
        m_iPlotType = s.m_fIncrE == 0.0f ? 0 : 1;
        s.m_iPlotData = m_iPlotType;
        break;
    case tech::SSF:
        // The second electrode in current mode (option word 33) picks the first plot type.
        m_iPlotType = s.m_iI2On ? 0 : 14;
        s.m_iPlotData = m_iPlotType;
        break;
    default:
        if (s.m_iTechnique == tech::DDPA)
            s.m_iSecondChannel = 1;
        m_iPlotType = 0;
        s.m_iPlotData = 0;
        m_iImageGridDensity = m_iImageColorBar = m_bImageColor = 0;
        m_iSegmentSelect = 0;
        break;
    }
    m_iDisplayHalf = 0;
    m_iPlotType2 = 0;
    m_iPlotWord = 0;
    s.m_iWindowFirst = 0;
    s.m_iWindowLast = s.m_iPointCount;

    // The whole arrays, not only the points measured.
    const int length = std::min(m_iDataLength, e.BufferCapacity());
    if (HasDataArrays() && length > 0) {
        std::copy(e.m_pX, e.m_pX + length, m_pRawX);
        std::copy(e.m_pY, e.m_pY + length, m_pRawY);
    }

    // Smoothing recorded in the processing history: the raw data are replaced for this call.
    const int t = s.m_iTechnique;
    if (t != tech::BE && t != tech::IMP && t != tech::SECM && t != tech::SPC && g_iSmoothAfterRun) {
        const int keep = m_iProcKeep[0];
        m_iProcKeep[0] = 1;
        SmoothData();
        m_iProcKeep[0] = keep;
    }

    // Test-based iR compensation applies to one run only.
    if (!m_iIrCompWords[2])
        m_iIrCompWords[1] = 0;
    m_iZoomed = 0;
    m_iZoomMode = 0;
    m_iBaselineMode = 0;
    s.m_iProcFourier = 0;

    // The new data on display, unless a sequence does it once at its end.
    if (!m_iRepetitiveRun) {
        CopySetupToData();
        m_readCut = CutRead();
        m_strTitle = "Run Unsaved";
        m_iTitlePending = 1;
        m_iDataSaved = 0;
        // New present data end a special plot (peak parameters, X-Y, semilog ...), as a file does.
        ResetPlotMode();
        PrepareDisplayData();
        plat::Ui().Beep(plat::BeepKind::Default);
    }

    // The automatic name beside the system's files, always; the file only when asked, under the
    // next free numbered name when a file (of a run in the same second) has that name already.
    m_iDataMeasured = 1;
    m_strAutoSavePath = AutoSavePath();
    if (g_iAutoSave)
        AutoSaveData();
}

int CEcDoc::AutoSaveData()
{
    m_iSaveMode = 1;
    const std::string asked = m_strAutoSavePath;
    // A file without a point would not open again: none is written.
    if (!HoldsDataPoints()) {
        plat::Log(plat::LogLevel::Warning, "%s was not written: the run stored no data point", asked.c_str());
        return 0;
    }
    const int showErrors = m_iShowErrors;
    m_iShowErrors = 0;
    const SavedFile saved =
        engine::SaveDataWhereItCan(*this, asked, filelists::FileNameOf(asked), plat::Placement::NewName);
    m_iShowErrors = showErrors;
    if (saved.WrittenWhereAsked()) {
        plat::Log(plat::LogLevel::Info, "data saved to %s", saved.file.c_str());
        return 1;
    }
    // The file that could not be written, why, and where the data went instead.
    const std::string why = saved.reasons.empty() ? std::string() : saved.reasons.front();
    const std::size_t colon = why.rfind(": ");
    std::string text = "The data could not be saved to " + asked + ": "
        + (colon == std::string::npos ? why : why.substr(colon + 2)) + ".\n";
    text += saved.file.empty() ? std::string("No other folder could take them: the measured points were not saved.")
                               : "They were saved to " + saved.file + ".";
    if (saved.file.empty())
        plat::Log(plat::LogLevel::Error, "%s could not be written anywhere: its data were not saved", asked.c_str());
    else
        plat::Log(plat::LogLevel::Warning,
                  "%s could not be written (%s): saved to %s",
                  asked.c_str(),
                  why.c_str(),
                  saved.file.c_str());
    if (m_iShowErrors)
        plat::ShowMessage(text,
                          saved.file.empty() ? "Error" : "Warning",
                          plat::MsgButtons::Ok,
                          saved.file.empty() ? plat::MsgIcon::Error : plat::MsgIcon::Warning);
    return saved.file.empty() ? 0 : 1;
}

std::string CEcDoc::AutoSavePath() const
{
    return AutoSaveName(m_setup, "");
}

std::string CEcDoc::AutoSavePath(int channel) const
{
    return AutoSaveName(m_setup, plat::Format("_CH%d", channel));
}

