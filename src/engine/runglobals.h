// Process-wide values that the run engine reads and whose owners keep them here: the
// calibration stored in the instrument (loaded by the hardware test and the open-circuit
// reading), the Control > Other spectrometer switch and the run-control flags that menu commands
// and the view raise while a method runs. The positioner state (the closed-loop flag, the stepper
// motor type) is secm/positionerstate.h.
// The running, pause, trigger and macro flags with the other globals (doc/Globals.h: g_iRunning,
// g_iPaused, g_iTrigger, g_iTriggerMode, g_iMacroRunning).
#pragma once

#include "link/instrumentcalibration.h"

#include <string>

// ---- Calibration stored in the instrument: g_calibration (link/instrumentcalibration.h) --------
/// The one-point impedance reference of the impedance-time, impedance-potential and probe runs:
/// the frequency (Hz) and amplitude (V) it was measured at, its phase (degrees) and magnitude
/// (kOhm); 0 until the first is measured, kept until the program ends.
extern float g_fImpRefFrequency;
extern float g_fImpRefAmplitude;
extern float g_fImpRefPhase;
extern float g_fImpRefMagnitude;

/// The sine table the A.C. voltammetries last sent to the instrument's table address 0: their
/// technique, the sine's period in table words and the amplitude code it went with. The
/// instrument names only the code of what it holds (command 67), and tables of another length
/// or technique can carry the same code. technique -1: not known (at start, and from the moment
/// any other table goes to the instrument).
struct HeldSineTable
{
    int technique = -1;
    int period = 0;
    int code = 0;
    bool operator==(const HeldSineTable&) const = default;
};
extern HeldSineTable g_heldSineTable;

// ---- Control menu ----------------------------------------------------------------------------
/// Control > Other "Spectrometer Control": while it is 1 the run knocks no drop.
extern int g_bSpectrometerControl;

// ---- Run control (UI thread only; set by menu commands and the view, read at each pump) -------
extern int g_iStopRun;           ///< Stop Run was chosen
extern int g_iReverseScan;       ///< Reverse Scan was chosen (honoured while g_iScanStarted is 1)
extern int g_iScanStarted;       ///< a sweep method has begun its scan
extern int g_iSkipWait;          ///< Run Experiment chosen during a run: the present timed wait ends
extern int g_iZeroCurrent;       ///< amperometric i-t: zero the current now
extern int g_iZeroTime;          ///< amperometric i-t: zero the time now
extern int g_iReplotRequest;     ///< the view was painted during a run: the method redraws its plot
extern int g_bPlotToggleRequest; ///< double-click in the view: running displays switch presentation
/// Graph Options "Y Freeze during Run": the live full-scale rescales do nothing. Not stored.
extern int g_iYFreezeRun;

// ---- Repetitive runs (not stored) -------------------------------------------------------------
/// The result report's data: 0 as measured, 1 semi-derivative, 2 derivative.
extern int g_iReportDataType;
/// The result report's peak shape: 0 by technique, 1 Gaussian, 2 diffusive, 3 sigmoidal.
extern int g_iReportPeakShape;

// ---- Instrument identity and run settings of the dispatcher ---------------------------------------
/// The identity has been read since the program started (the macro language clears it to have
/// it read again).
extern int g_bIdentityRead;
/// The instrument's identity text (command 62) and its firmware word, as the last run read them.
extern std::string g_sInstrumentId;
extern int g_iFirmwareWord;
/// A scanning-probe run has been started (set by the technique switch).
extern int g_iProbeRunning;
/// Control > Cell "2A Amplifier Pwr Dissipation Reduction": while it is 1 the end of a run with
/// the amplifier booster leaves the booster's power as it is. Not stored.
extern int g_iAmpPowerReduction;

/// Clears the run-control block: skip wait, scan started, stop, pause, reverse, zero current and
/// zero time. The run driver does it before and after every run.
void ClearRunControlFlags();
