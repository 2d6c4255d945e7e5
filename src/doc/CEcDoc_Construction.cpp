// Construction and destruction of the document, and the new-document and close hooks.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"
#include "link/CComLink.h"
#include "platform/View.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/cv/CCvFitter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Steps that the first document takes for the whole process.
int s_iPortOpened = 0;
int s_iLoopSpeedMeasured = 0;
// Set while CreateWithoutPort constructs: the port is left as it is and no record is retrieved.
int s_iLeavePortClosed = 0;
// Set by the tools for the whole process: construction leaves the port as it is.
int s_iPortLeftToCommands = 0;

// Counts the passes of a loop polling the tick counter over 100 ms (at most 10,000,000), then
// times an empty loop of ten times that count: the passes per millisecond of the short busy
// waits.
void MeasureLoopSpeed()
{
    const std::uint32_t start = plat::TickCount();
    long passes = 0;
    while (plat::TickCount() - start < 100 && passes < 10000000)
        ++passes;
    const std::int64_t t0 = plat::MonotonicMs();
    SpinLoop(passes * 10);
    const std::int64_t elapsed = plat::MonotonicMs() - t0;
    // A loop too fast to time keeps the value in force.
    if (elapsed > 0)
        g_nLoopsPerMs = static_cast<int>(passes * 10 / elapsed);
}

void SetSimulationDefaults(CSimSettings& sim)
{
    sim.m_temperature = 25.0f;
    sim.m_resistance = 0.0f;
    sim.m_capacitance = 1.0f;
    for (int r = 0; r < CSimSettings::kEquationSlots; ++r) {
        sim.m_k[r] = 0.0f;
        sim.m_e0OrKb[r] = 0.0f;
        sim.m_alpha[r] = 0.5f;
    }
    // Species 1 (slot 1: slot 0 stays empty) starts at 1 mM, the others at none.
    for (int s = 0; s < CSimSettings::kSpeciesSlots; ++s) {
        sim.m_conc[s] = s == 1 ? 0.001f : 0.0f;
        sim.m_diffusion[s] = 1e-5f;
    }
}

} // namespace

CEcDoc::CEcDoc()
    : m_pCircuitEditor(std::make_unique<CCircuitEditor>())
    , m_pCvFitter(std::make_unique<CCvFitter>())
    , m_pComLink(std::make_unique<CComLink>())
{
    // Settings-file paths: the program folder's file, and the alternative the system tries first.
    const std::string base = plat::BasePath();
    m_strCfgPath = base + ".cfg";
    m_strCfgPathAlt = "c:\\qel\\" + m_strCfgPath;
    // The probe settings file: first the fixed one in the settings folder, then the program's.
    m_strSecmCfgPath = GetProgramDir() + "/secm.cfg";
    m_strSecmCfgPathAlt = plat::HomeFolder() + "/secm.cfg";

    m_setup.m_iInstrumentModel = 1960;
    m_simSetup.m_showProfile = 1;
    m_simSetup.m_presetIndex = 1;
    m_simSetup.m_speciesCount = 2;
    m_simSetup.m_equationCount = 1;
    SetSimulationDefaults(m_simSetup);

    SetDefaultColors();
    SetDefaultFonts();
    g_strDataFolder.clear();
    g_strText10.clear();
    g_strFirmwareFile.clear();
    m_strMechanism.clear();
    g_strProgramName = base.substr(base.find_last_of('/') + 1);

    // Option words: all clear but these.
    CopyParamRange(m_setup, CParamBlock(), "m_iPolarographic", "m_iOption87");
    m_setup.m_iOption31 = 1;
    m_setup.m_iE1On = 1;
    m_setup.m_iOption71 = 1;
    m_setup.m_iOption72 = 1;
    m_setup.m_iOption81 = 1;
    m_setup.m_iOption86 = m_setup.m_iOption87 = 0;
    m_iShowErrors = 1;
    for (CParamBlock* block : { &m_setup, &m_data })
        block->m_iOption64 = block->m_iOption65 = block->m_iOption66 = 0;
    m_iInsTextCount = 0;

    SetSimulationDefaults(m_simData);
    m_simData.m_fLast = 1e38f;

    SetTechniqueNames(m_setup);

    g_iInstrumentModelExt = 6;
    for (CParamBlock* block : { &m_setup, &m_data }) {
        block->m_iModel = m_setup.m_iInstrumentModel;
        block->m_iModelRevision = g_iInstrumentModelExt;
        block->m_iFileVersion = 29;
        std::fill(std::begin(block->m_fPrecondE), std::end(block->m_fPrecondE), 0.0f);
        std::fill(std::begin(block->m_fPrecondT), std::end(block->m_fPrecondT), 0.0f);
        block->m_fPeakWidth = 0.5f;
        block->m_fPeakParam2 = 100.0f;
        block->m_fPeakParam3 = 1e-9f;
        block->m_iHeader58 = 1;
        block->m_iHeader59 = 18;
        block->m_fParam76 = 1.0f;
        block->m_fElectrodeArea = 1.0f;
        block->m_fParam78 = 0.0f;
        block->m_fXMin = -0.1f;
        block->m_fXMax = 0.1f;
        block->m_fYMin = -1e-6f;
        block->m_fYMax = 1e-6f;
        block->m_fY2Min = -1e-6f;
        block->m_fY2Max = 1e-6f;
        block->m_iImpPoints[0] = 12;
    }
    m_setup.m_fQcmF0 = 8000000.0f;
    m_setup.m_fQcmParam = 0.0f;

    SetDefaultParameters();

    for (CParamBlock* block : { &m_setup, &m_data }) {
        block->m_strHeader.clear();
        block->m_strNote.clear();
        block->m_strText5.clear();
        block->m_strText6.clear();
        block->m_strText7.clear();
        block->m_strText8.clear();
        block->m_strText9.clear();
    }

    // The stepper position word's period follows the motor type in force; another type leaves it.
    if (g_iMotorType >= 0 && g_iMotorType <= 2)
        g_dPositionerScale = positioner::PeriodNmForMotorType(g_iMotorType);

    // The settings file of an earlier session replaces the defaults; without one, a new file
    // keeps them. Something at the path that is no whole settings file is the reader's to report.
    if (plat::IsRegularFile(m_strCfgPathAlt) || plat::PathTaken(m_strCfgPath))
        ReadSettingsFile();
    else
        WriteSettingsFile(1);

    m_hCursorArrow = plat::kCursorArrow;
    m_hCursorWait = plat::kCursorWait;
    m_hCursorCross = plat::kCursorCross;
    m_hCursorUpArrow = plat::kCursorUpArrow;
    m_hCursorSizeNS = plat::kCursorSizeNS;
    m_hCursorSizeWE = plat::kCursorSizeWE;

    if (!s_iLeavePortClosed && !s_iPortLeftToCommands)
        OpenStartPort();

    // The length in force changes only with a valid setting, and each document keeps the
    // length it was constructed with.
    if (const int length = SystemDataLength(g_iDataLength))
        g_nSystemDataLength = length;
    m_iDataLength = g_nSystemDataLength;

    if (!s_iLoopSpeedMeasured) {
        s_iLoopSpeedMeasured = 1;
        MeasureLoopSpeed();
    }

    m_pRawX = NewDataArray<float>(m_iDataLength);
    m_pRawY = NewDataArray<float>(m_iDataLength);
    m_pRaw3 = NewDataArray<float>(m_iDataLength);
    m_pDispX = NewDataArray<float>(m_iDataLength);
    m_pDispY = NewDataArray<float>(m_iDataLength);
    m_pDisp3 = NewDataArray<float>(m_iDataLength);
    m_pPointState = NewDataArray<int>(m_iDataLength);
    if (!m_pRawX || !m_pRawY || !m_pRaw3 || !m_pDispX || !m_pDispY || !m_pDisp3 || !m_pPointState) {
        FreeDataArrays();
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Not enough memory for data.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    }

    ReadZeroCorrection();

    CopySetupToData();
    SetDefaultParameters();

    // With "Save retrieve data during run" on, the last run's record becomes the present data.
    if (g_iSaveRetrieve && HasDataArrays() && !s_iLeavePortClosed)
        OnRetrieve();

    m_iElementCount = 2;
    m_iLinkCount = 0;
    m_elements[1] = CCircuitElement();
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2] = CCircuitElement();
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
    for (int i = 3; i <= 20; ++i)
        m_elements[i] = CCircuitElement();
    for (CCircuitLink& link : m_links)
        link = CCircuitLink();
    m_iVtkPlotOn = 0;
    m_iZplotSourceMade = 0;
    std::fill(std::begin(m_iZplotState), std::end(m_iZplotState), 0);
    ShowViewsCursor(m_hCursorArrow);
}

CEcDoc::~CEcDoc()
{
    FreeDataArrays();
    WriteSettingsFile(0);
}

void CEcDoc::ReadZeroCorrection()
{
    // An impedance run with the cell leads shorted, saved as "impzero.bin" in the current
    // folder: its first 108 (Z', Z'') pairs are the zero correction. The flags say the file was
    // there, also when it could not be read.
    plat::BinaryReader zero;
    if (!zero.OpenFile("impzero.bin", CExpData::kDataFile.maxBytes))
        return;
    zero = plat::BinaryReader();
    if (const std::unique_ptr<CExpData> file = HasDataArrays() ? NewReadContainer() : nullptr) {
        file->m_strPathName = "impzero.bin";
        if (file->ReadFile() && file->m_iTechnique == tech::IMP) {
            const int n = std::max(file->m_iPointCount, 0);
            const int pairs = std::min(n, kZeroPoints);
            std::copy(file->m_pY, file->m_pY + pairs, m_pZeroRe);
            std::copy(file->m_pY + n, file->m_pY + n + pairs, m_pZeroIm);
        }
    }
    m_iZeroAvailable = 1;
    m_iZeroAvailable2 = 1;
}

void CEcDoc::FreeDataArrays()
{
    for (float** array : { &m_pRawX, &m_pRawY, &m_pRaw3, &m_pDispX, &m_pDispY, &m_pDisp3 })
        FreeDataArray(*array);
    FreeDataArray(m_pPointState);
}

void CEcDoc::ShowViewsCursor(int cursor)
{
    plat::ShowCursor(cursor);
}

CEcDoc* CEcDoc::CreateObject()
{
    auto* doc = new CEcDoc;
    if (doc->HasDataArrays())
        return doc;
    delete doc;
    return nullptr;
}

CEcDoc* CEcDoc::CreateWithoutPort()
{
    s_iLeavePortClosed = 1;
    CEcDoc* doc = CreateObject();
    s_iLeavePortClosed = 0;
    return doc;
}

void CEcDoc::LeavePortToCommands()
{
    s_iPortLeftToCommands = 1;
}

void CEcDoc::OpenStartPort()
{
    // A signal that came while a start-up box stood ends the program: it opens no port and
    // sends no handshake on its way out.
    if (plat::StopRequested())
        return;
    if (!s_iPortOpened) {
        s_iPortOpened = 1;
        if (CEcApp::AutoscanOnStartup())
            AutoDetectComPort();
        else
            OpenComPort();
    }
    OpenComPort();
}

bool CEcDoc::OnNewDocument()
{
    if (!plat::Document::OnNewDocument() || !HasDataArrays())
        return false;
    return !g_iEditorMode;
}

void CEcDoc::OnCloseDocument()
{
    // A data operation draining events below this call keeps its document.
    if (m_iDataOpRunning)
        return;
    const int confirmed = m_iCloseConfirmed || m_iCloseAfterFit;
    m_iCloseConfirmed = 0;
    if (RefuseCloseWhileMacroRuns() || (!confirmed && !ConfirmClose()))
        return;
    // The fit runs inside this document's paint, which the window cannot be taken from: the fit
    // is stopped (its return prompt answered), and the idle pass after it closes the document.
    if (m_iCvFitRunning || m_iCvFitPending) {
        m_iCloseAfterFit = 1;
        m_iCvFitStop = 1;
        if (m_pCvFitter) {
            m_pCvFitter->m_stopRequested = 1;
            m_pCvFitter->m_endRequested = 1;
        }
        if (plat::FrontEnd* frontEnd = plat::GetFrontEnd())
            frontEnd->RequestIdle();
        return;
    }
    plat::Document::OnCloseDocument();
}

void CEcDoc::CloseAfterCvFit()
{
    if (m_iCloseAfterFit && !m_iCvFitRunning && !m_iCvFitPending)
        OnCloseDocument();
}

bool CEcDoc::SaveModified()
{
    if (m_iDataOpRunning || RefuseCloseWhileMacroRuns())
        return false;
    // A close already confirmed waits for the CV fit to end: it is not asked again.
    m_iCloseConfirmed = m_iCloseAfterFit ? 1 : ConfirmClose();
    return m_iCloseConfirmed != 0;
}

bool CEcDoc::RefuseCloseWhileMacroRuns()
{
    // The macro runner works on this document between its lines: the document stays, and the
    // macro ends before its next line.
    if (!m_iMacroRunning)
        return false;
    m_bMacroStop = 1;
    return true;
}

int CEcDoc::ConfirmClose()
{
    // A program that a signal ends has saved the data first, or logged why it could not.
    if (!g_iOverrideWarning || m_iDataSaved || plat::StopSignal() != 0)
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    const plat::Answer answer = plat::ShowMessage("Present data has not been saved! Close without saving?!",
                                                  "Are you sure??",
                                                  plat::MsgButtons::YesNoCancel,
                                                  plat::MsgIcon::Error,
                                                  2);
    return answer == plat::Answer::Yes ? 1 : 0;
}
