// The process-wide settings and flags with their values before the settings file is read.
#include "doc/Globals.h"

// Gives each setting and flag its storage and start value, and adds two helpers: one turns the
// data-length setting into a point count, the other passes time in a counted loop. Variables
// listed in the layout table of SettingsFile.cpp are overwritten there through their addresses
// when a file is read. The others keep these values until some code assigns them.
int g_iComPort = 1;
int g_iBaud = 0;
int g_iLineFrequency = 60;
int g_iDataLength = 0;
int g_iPositiveLeft = 1;
int g_iPositiveUp = 1;
int g_iCathodicPositive = 1;
int g_iOrientalWindows = 0;
int g_iSaveRetrieve = 0;
int g_iAutoSave = 0;
int g_iOverrideWarning = 1;
int g_iSaveTextToo = 0;
int g_iCheckComIdle = 0;
// Not one of the lengths the setting can give: SystemDataLength(0) is 131072 and
// SystemDataLength(1) is 262144.
int g_nSystemDataLength = 256000;

int SystemDataLength(int setting)
{
    // The check keeps the shift within an int: 3 gives 1048576 and 7 gives 16777216. A caller has
    // to test for 0 before it sizes an array with the result.
    if (setting < 0 || setting > 7)
        return 0;
    return 131072 << setting;
}

int g_iInstrumentModelExt = 4;
std::string g_strProgramName;

int g_iRunning = 0;
int g_iPaused = 0;
int g_iLinkOk = 0;
int g_iSkipPortOpen = 0;
int g_iTrigger = 0;
int g_iTriggerMode = 1;
int g_iSmoothAfterRun = 0;
int g_iCheckConnection = 0;
int g_iQuietCurrentDisplay = 0;
int g_iImpRefCal[4] = {};
int g_nLoopsPerMs = 1000;

// With the start value of g_nLoopsPerMs, a wait of 5 ms is 5000 passes. Zero or negative passes
// return at once.
void SpinLoop(long passes)
{
    // The counter is volatile so that the compiler has to carry out each store; otherwise it could
    // drop the loop and the wait with it.
    volatile long counter = 0;
    for (long i = 0; i < passes; ++i)
        counter = i;
    (void)counter;
}

// Read sets this back to 0 when it applies its rules, whatever the file held.
int g_iFourElectrode = 0;
int g_iPurgeBetweenRun = 0;
int g_iStirBetweenRun = 0;
int g_iStirPurgeTogether = 0;
int g_iStirActiveHigh = 1;
int g_iCellOnBetweenRuns = 0;
int g_iReturnToInitE = 1;
int g_iRotateDeposition = 1;
int g_iRotateQuiet = 0;
int g_iOption18 = 0;
int g_iRotateBetweenRun = 0;
int g_iFanOnDuringRun = 1;
int g_iFanOnBetweenRuns = 1;
int g_iStaticDischarge = 0;
// The layout table repeats the array sizes of this group and the next as plain counts (64 here),
// so a changed size has to be changed there too.
int g_iMuxChannel[64] = {};
std::string g_strFirmwareFile;

int g_iGraphShow[10] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
int g_iXGrid = 1;
int g_iYGrid = 1;
int g_iReportPeakArea = 1;
int g_iReportPeakPotential = 1;
int g_iReportHalfPeak = 0;
int g_iReportPeakCurrent = 1;
int g_iCursorLock = 0;
int g_iEvsReference = 0;
int g_iAxisLabelExpr[2] = {};
int g_iCurveStyle[10] = {};
int g_iCurveSize[10] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
int g_iGridStyle = 0;
int g_iAxisThickness = 1;
int g_iFontSize[7] = { 11, 16, 12, 8, 8, 12, 6 };
int g_iYTitleRotation = 1;
int g_iColorBar = 1;
float g_fXScale = 1.0f;
float g_fYScale = 1.0f;
ColorRef g_crBackground = RgbColor(255, 255, 255);
// Zero is black, the value of RgbColor(0, 0, 0).
ColorRef g_crCurve[10] = {};
ColorRef g_crElement[9] = {};
ColorRef g_crCustom[16] = {};
LogFont g_fontItem[8];
int g_iApplySegmentsToOverlay = 0;
int g_iCvTimeDisplay = 0;
std::string g_strText10;

int g_iTextMemo = 1;
int g_iTextParameters = 1;
int g_iTextResults = 1;
int g_iTextNumericData = 1;
int g_iTextSeparator = 0;
int g_iTextSigFigures = 4;
int g_iDataPointInterval = 1;
int g_iTextDigiSim = 0;
int g_iTextExcel3D = 0;
int g_iTextNanoscope = 0;
int g_iTextCpBattery = 0;
int g_iTextCompare = 0;
int g_iText3ColumnImp = 0;
int g_iTextSegmentSeparator = 0;
int g_iTextCvSegments = 0;
int g_iTextSegFrom = 1;
int g_iTextSegTo = 1;
int g_iTextCharge = 0;
int g_iTextChargeReset = 0;
int g_iTextTime = 0;
int g_iTextMottSchottky = 0;

std::string g_strDataFolder;
std::string g_strCurrentFile;

std::string g_strMacroText;
std::string g_strMacroFolder;
int g_iMacroRunning = 0;

int g_iTechDefaultWord = 0;
// The amperometric techniques' Scales during Run: three scales until the user picks another.
int g_iRecordChoice = 3;
int g_iOrigin = 0;
int g_iLastTechnique = 0;

int g_iAllChannels = 0;
int g_iChannel = 1;

int g_iEditorMode = 0;
int g_iCvFitBusy = 0;
std::string g_strFitWindowTitle;
int g_iMechanismRequest = 0;
// g_iCircuitBusy, g_iCircuitExitRequest and g_dPositionerScale name the circuit editor's and the
// positioners' own globals and are defined beside them.

int g_iViewCount = 0;
int g_iToolbarRefresh = 0;
int g_iCircuitToolbar = 0;
int g_iReturnToPresentPlot = 0;
std::string g_strProductTitle;

float g_fStdAddExtent = 0.0f;
float g_fSampleConc = 0.0f;
float g_fStdAddSlope = 0.0f;
float g_fStdAddIntercept = 0.0f;
float g_fStdAddCorrelation = 0.0f;
float g_fLastBaselineRanges[10] = {};

// Listed in the layout table only so that the value read is written back.
int g_iSpareWord = 0;
