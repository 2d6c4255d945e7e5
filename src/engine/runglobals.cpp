// Calibration values and run switches shared by the run engine and their owners.
#include "engine/runglobals.h"

#include "doc/Globals.h"

float g_fImpRefFrequency = 0.0f;
float g_fImpRefAmplitude = 0.0f;
float g_fImpRefPhase = 0.0f;
float g_fImpRefMagnitude = 0.0f;

// Starts with technique -1, so a comparison with a real technique's table fails until one has been
// recorded here.
HeldSineTable g_heldSineTable;

int g_bSpectrometerControl = 0;

int g_iStopRun = 0;
int g_iReverseScan = 0;
int g_iScanStarted = 0;
int g_iSkipWait = 0;
int g_iZeroCurrent = 0;
int g_iZeroTime = 0;
int g_iReplotRequest = 0;
int g_bPlotToggleRequest = 0;
int g_iYFreezeRun = 0;
int g_iReportDataType = 0;
int g_iReportPeakShape = 0;

int g_bIdentityRead = 0;
std::string g_sInstrumentId;
int g_iFirmwareWord = 0;
int g_iProbeRunning = 0;
// Starts at 1, so the booster's power is left alone unless the option is switched off.
int g_iAmpPowerReduction = 1;

// The replot and plot-toggle requests and the Y freeze are not part of the block and keep their
// values.
void ClearRunControlFlags()
{
    g_iSkipWait = 0;
    g_iScanStarted = 0;
    g_iStopRun = 0;
    g_iPaused = 0;
    g_iReverseScan = 0;
    g_iZeroCurrent = 0;
    g_iZeroTime = 0;
}
