// The process-wide settings and flags of the system, in one place. Settings of Setup > System,
// the Control menu, the Graphics commands and File > Text File Format persist in the settings
// file (CEcDoc_Settings.cpp writes them in its layout); flags live for the process only.
// Every subsystem that owns such a value keeps it here, in its own group below.
#pragma once

#include "doc/FontColor.h"

#include <string>

// ---- Setup > System --------------------------------------------------------------------------
extern int g_iComPort;          ///< serial port n of "COM%d" (1..9; a scan may find 10..12)
extern int g_iBaud;             ///< 0 standard (115200 baud), 1 fast (250000 baud)
extern int g_iLineFrequency;    ///< 60 or 50 (Hz)
extern int g_iDataLength;       ///< 0..7: arrays hold 131072 << this many points
extern int g_iPositiveLeft;     ///< 1 positive potentials to the left
extern int g_iPositiveUp;       ///< 1 positive currents up
extern int g_iCathodicPositive; ///< 1 cathodic current positive
extern int g_iOrientalWindows;  ///< 0 English, 1 oriental
extern int g_iSaveRetrieve;     ///< write the retrieve record during a run
extern int g_iAutoSave;         ///< save data automatically after a run
extern int g_iOverrideWarning;  ///< ask before present data are overwritten or closed unsaved
extern int g_iSaveTextToo;      ///< write a text file beside each automatically saved data file
extern int g_iCheckComIdle;     ///< check the port while idling

/// The system data length in force: the point count of the arrays of the document constructed
/// last (256000 before the first). Each document and container keeps its own length; use that
/// one to index its arrays.
extern int g_nSystemDataLength;

/// The data length that the data-length setting 0..7 gives (131072 << setting), or 0 outside.
int SystemDataLength(int setting);

// ---- Instrument identity -----------------------------------------------------------------------
extern int g_iInstrumentModelExt;    ///< model revision index 0..6 (profile "InstrumentModelExt")
extern std::string g_strProgramName; ///< the program's name, the settings file's base name

// ---- Run control and link --------------------------------------------------------------------
extern int g_iRunning;             ///< a run or simulation is in progress in some document
extern int g_iPaused;              ///< Pause / Resume state of the running experiment
extern int g_iLinkOk;              ///< the serial link is known good
extern int g_iSkipPortOpen;        ///< one-shot: the next OpenComPort does nothing (set per child frame)
extern int g_iTrigger;             ///< Run Status "External Trigger Run"
extern int g_iTriggerMode;         ///< 0 trigger before, 1 after the quiet time
extern int g_iSmoothAfterRun;      ///< Run Status "Smooth After Run"
extern int g_iCheckConnection;     ///< Run Status "Check Connection Before Run"
extern int g_iQuietCurrentDisplay; ///< Run Status quiet-time current display: 0 no, 1 numerical, 2 graphical
extern int g_iImpRefCal[4];        ///< impedance reference calibration values
extern int g_nLoopsPerMs;          ///< passes of SpinLoop per millisecond (measured once)

/// The busy loop that short waits count passes of: about n ms take n x g_nLoopsPerMs passes.
void SpinLoop(long passes);

// ---- Control menu ----------------------------------------------------------------------------
extern int g_iFourElectrode;          ///< Control > Cell "4 Electrodes"; every start begins at 0
extern int g_iPurgeBetweenRun;        ///< Control > Cell "Purge Between Run"
extern int g_iStirBetweenRun;         ///< Control > Cell "Stir Between Run"
extern int g_iStirPurgeTogether;      ///< Control > Cell "Stir and Purge Simultaneously"
extern int g_iStirActiveHigh;         ///< Control > Cell stir line level: 1 active high, 0 active low
extern int g_iCellOnBetweenRuns;      ///< Control > Cell "Cell On Between Runs"
extern int g_iReturnToInitE;          ///< Control > Cell "Return to Init E after Run"
extern int g_iRotateDeposition;       ///< Rotating Disk Electrode "Rotate during Deposition Time"
extern int g_iRotateQuiet;            ///< Rotating Disk Electrode "Rotate during Quiet Time"
extern int g_iOption18;               ///< Rotating Disk Electrode "Rotate during Run" (kept with the data)
extern int g_iRotateBetweenRun;       ///< Rotating Disk Electrode "Rotate between Run"
extern int g_iFanOnDuringRun;         ///< Control > Other "Fan On during Run"
extern int g_iFanOnBetweenRuns;       ///< Control > Other "Fan On between Runs"
extern int g_iStaticDischarge;        ///< Control > Other WE static discharge: 0 off at high sensitivity, 1 on
extern int g_iMuxChannel[64];         ///< multiplexer channel enables
extern std::string g_strFirmwareFile; ///< the firmware file of the last flash update

// ---- Graphics --------------------------------------------------------------------------------
extern int
    g_iGraphShow[10]; ///< printer baseline, header, axis, param, result; screen axis, baseline, header, param, result
extern int g_iXGrid;
extern int g_iYGrid;
extern int g_iReportPeakArea;      ///< Peak Definition "Peak area"
extern int g_iReportPeakPotential; ///< "Peak or wave potential"
extern int g_iReportHalfPeak;      ///< "Half peak potential"
extern int g_iReportPeakCurrent;   ///< "Peak or wave current"
extern int g_iCursorLock;          ///< 1 lock to data points, 0 free
extern int g_iEvsReference;        ///< Graph Options "E vs Reference Electrode"
extern int g_iAxisLabelExpr[2];    ///< x, y: 0 scientific, 1 engineering
extern int g_iCurveStyle[10];      ///< Color and Legend curve styles ("Solid Line" ...)
extern int g_iCurveSize[10];       ///< 1..32
extern int g_iGridStyle;           ///< 0 "Point" .. 5 "Solid Line"
extern int g_iAxisThickness;       ///< 1..10
extern int g_iFontSize[7];
extern int g_iYTitleRotation; ///< y-axis title rotation on the printer
extern int g_iColorBar;       ///< image colour bar, 0 multi-colour .. 5 mono-blue
extern float g_fXScale;
extern float g_fYScale;
extern ColorRef g_crBackground;
extern ColorRef g_crCurve[10];
extern ColorRef g_crElement[9];
extern ColorRef g_crCustom[16];
extern LogFont
    g_fontItem[8]; ///< 0 axis label, 1 axis title, 2 header, 3 parameter, 4 results, 6 numerical, 7 image plot
extern int g_iApplySegmentsToOverlay; ///< Graph Options "Apply to Overlay"
extern int g_iCvTimeDisplay;          ///< Graph Options "CV Time Display"
extern std::string g_strText10;       ///< reference electrode name of the setup side

// ---- File > Text File Format -----------------------------------------------------------------
extern int g_iTextMemo;
extern int g_iTextParameters;
extern int g_iTextResults;
extern int g_iTextNumericData;
extern int g_iTextSeparator; ///< 0 comma, 1 TAB, 2 space, 3 linefeed
extern int g_iTextSigFigures;
extern int g_iDataPointInterval;
extern int g_iTextDigiSim;
extern int g_iTextExcel3D;
extern int g_iTextNanoscope;
extern int g_iTextCpBattery;
extern int g_iTextCompare;
extern int g_iText3ColumnImp;
extern int g_iTextSegmentSeparator;
extern int g_iTextCvSegments;
extern int g_iTextSegFrom;
extern int g_iTextSegTo;
extern int g_iTextCharge;
extern int g_iTextChargeReset;
extern int g_iTextTime;
extern int g_iTextMottSchottky;

// ---- Files and folders -----------------------------------------------------------------------
extern std::string g_strDataFolder;  ///< the folder every data-file dialog opens in
extern std::string g_strCurrentFile; ///< the path the open hook hands to the loader

// ---- Macro language --------------------------------------------------------------------------
extern std::string g_strMacroText;   ///< the text the macro command edits and runs
extern std::string g_strMacroFolder; ///< the macro dialog's folder, kept from one opening to the next
extern int g_iMacroRunning;        ///< a macro runs (silences document warnings)

// ---- Technique and parameter records -------------------------------------------------------------
extern int g_iTechDefaultWord; ///< a word the technique defaults set per technique
extern int g_iRecordChoice;    ///< Scales during Run of the amperometric techniques, 1..3
extern int g_iOrigin;          ///< scanning-probe origin option
extern int g_iLastTechnique;   ///< copy of the setup technique, renewed by the idle hook

// ---- Multi-channel display -------------------------------------------------------------------
extern int g_iAllChannels;
extern int g_iChannel;

// ---- Simulation and circuit editor -----------------------------------------------------------
extern int g_iEditorMode; ///< the mechanism or circuit editor is on
extern int g_iCvFitBusy;  ///< running CV-fitting passes
extern std::string g_strFitWindowTitle;
extern int g_iMechanismRequest; ///< the view's next paint opens the mechanism dialog
/// The circuit editor's busy flag: a circuit fit is in progress (the fit's g_fitRunning).
extern int& g_iCircuitBusy;
/// The circuit editor's exit request: 1 ends the fit in progress (the fit's g_fitIdle).
extern int& g_iCircuitExitRequest;

// ---- Positioners ------------------------------------------------------------------------------
/// The length (nm) of one period of the stepper controller's position word (the positioners'
/// g_dStepperPeriodNm); document construction sets it from the motor type.
extern double& g_dPositionerScale;

// ---- Frames and views ------------------------------------------------------------------------
extern int g_iViewCount;      ///< data views alive
extern int g_iToolbarRefresh; ///< a view asks the main frame to show its toolbar again
extern int g_iCircuitToolbar; ///< the equivalent-circuit toolbar replaces the main toolbar

// The idle hook's process-wide state.
extern int g_iReturnToPresentPlot;    ///< return to the present-data plot (the editor was left)
extern std::string g_strProductTitle; ///< the product title written last to the main window
// The client size g_iClientWidth, g_iClientHeight is the child frame's (platform/ChildFrame.h).

// ---- Data processing and analysis ------------------------------------------------------------
extern float g_fStdAddExtent;           ///< set by Analysis > Standard Addition
extern float g_fSampleConc;         ///< sample concentration of the last calibration or standard addition
extern float g_fStdAddSlope;        ///< the line of the last standard addition
extern float g_fStdAddIntercept;
extern float g_fStdAddCorrelation;
extern float g_fLastBaselineRanges[10]; ///< the automatic baseline-fit ranges of the last search

// ---- Settings-file words without another reader ------------------------------------------------
extern int g_iSpareWord; ///< a word of the settings file that nothing else uses; kept as read
