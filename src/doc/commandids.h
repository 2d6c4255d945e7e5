// The system's command ids (menus, toolbars, accelerators) and the resource ids of the frames'
// menus, toolbars and strings. The platform's own ids (File > New 57600 ...) are in
// platform/cmdids.h.
#pragma once

namespace cmd {

// ---- Resources -------------------------------------------------------------------------------
constexpr int kResMainFrame = 128;       ///< the frame's menu, accelerators and title
constexpr int kResDocument = 738;        ///< the document template's shared menu
constexpr int kResMainToolbar = 358;     ///< main toolbar
// The toolbar resource and the toolbar's window share the number 412, so changing it moves both
// the resource lookup and any lookup of the control by id.
constexpr int kResCircuitToolbar = 412;  ///< equivalent-circuit toolbar (also its control id)
constexpr int kResWindowImages = 791;    ///< image of the Windows... command
constexpr int kResMoveMenu = 414;        ///< drop-down of the circuit toolbar's Move button
constexpr int kResModelMenu = 415;       ///< drop-down of the circuit toolbar's Model Circuit button
constexpr int kResCustomizeMenu = 785;   ///< the quick-customise menu of the main toolbar
// The value falls numerically among the command ids, but menu resources and commands are looked up
// separately. A caller that loads this menu has to cope with getting none.
constexpr int kResRearrangeMenu = 33005; ///< named by the ReArrangement button; no such menu exists
constexpr int kResViewContextMenu = 861; ///< the data view's context menu (six sub-menus)

constexpr int kStrCustomize = 212;      ///< "Customize..."
constexpr int kStrMainToolbar = 213;    ///< "Main Toolbar"
constexpr int kStrCircuitToolbar = 214; ///< "Simulation Toolbar"
constexpr int kStrWindowsCommand = 215; ///< "&Windows..."

// ---- Frame commands --------------------------------------------------------------------------
constexpr int kWindowManager = 216;
// This id and the next lie above 57600, where the platform's own ids begin, so a new neighbour
// must also be checked against platform/cmdids.h.
constexpr int kEnterEditor = 60002;
constexpr int kLeaveCircuitEditor = 60003;
constexpr int kSwapToolbars = 32992;
constexpr int kCustomizeToolbars = 33000;
constexpr int kNextWindow = 33038;
constexpr int kPreviousWindow = 33039;

// ---- File ------------------------------------------------------------------------------------
constexpr int kRetrieve = 32968;
// The number must equal the one that the menus, toolbars and accelerators send; changing it here
// alone disconnects the command. Groups follow the menus, not the numbers, so a new id must be
// checked against the whole list.
constexpr int kUpdateInstrumentProgram = 32970;
constexpr int kImportTextFile = 32971;
constexpr int kListDataFile = 32841;
constexpr int kConvertToText = 32842;
constexpr int kTextFileFormat = 32843;
constexpr int kFileDelete = 32847;
constexpr int kPrintMultipleFiles = 32848;

// ---- Setup -----------------------------------------------------------------------------------
constexpr int kTechnique = 32789;
// Ids from 32768 up need an unsigned 16-bit reading: taken as a signed short, 32790 becomes -32746
// and matches nothing here.
constexpr int kParameters = 32790;
constexpr int kSystem = 32791;
constexpr int kHardwareTest = 32792;

// ---- Control ---------------------------------------------------------------------------------
constexpr int kRunExperiment = 32793;
constexpr int kPauseResume = 32794;
constexpr int kStopRun = 32795;
constexpr int kReverseScan = 32796;
constexpr int kRepetitiveRuns = 32797;
constexpr int kRunStatus = 32798;
constexpr int kMacroCommand = 32799;
constexpr int kOpenCircuitPotential = 32800;
constexpr int kIrCompensation = 32801;
constexpr int kCell = 32803;
constexpr int kPreconditioning = 32804;
constexpr int kRotatingDiskElectrode = 32805;
constexpr int kStrippingMode = 32806;
// The numbering leaves the Control run here. A range test from kRunExperiment to kOther would also
// take in other menus' commands, such as kSmooth at 32823.
constexpr int kStepFunctions = 32844;
constexpr int kFilterSetting = 32846;
constexpr int kSecmProbe = 32929;
constexpr int kMultiplexer = 32972;
constexpr int kZeroCurrent = 32981;
constexpr int kZeroTime = 32984;
constexpr int kOther = 32987;

// ---- Graphics --------------------------------------------------------------------------------
constexpr int kPresentDataPlot = 32807;
constexpr int kOverlayPlots = 32808;
constexpr int kParallelPlots = 32809;
// Here the parallel command has the lower number, unlike the overlay and parallel pair above, so
// one cannot be derived from the other by a fixed step.
constexpr int kAddDataToParallel = 32810;
constexpr int kAddDataToOverlay = 32812;
constexpr int kZoomIn = 32813;
constexpr int kManualResults = 32814;
constexpr int kPeakDefinition = 32815;
constexpr int kXYPlot = 32816;
constexpr int kPeakParameterPlot = 32817;
constexpr int kSemilogPlot = 32818;
constexpr int kGraphOptions = 32819;
constexpr int kColorAndLegend = 32820;
constexpr int kFont = 32821;
constexpr int kCopyToClipboard = 32822;
constexpr int kSpecialPlots = 32930;
constexpr int kReplotOverlay = 33114;
constexpr int kReplotParallel = 33115;
constexpr int kManageOverlay = 33117;
// The managing pair is two apart (33117 and 33119) while the replot pair is one apart, so each id
// has to be named.
constexpr int kManageParallel = 33119;

// ---- DataProc --------------------------------------------------------------------------------
constexpr int kSmooth = 32823;
constexpr int kDerivatives = 32824;
constexpr int kIntegration = 32825;
constexpr int kSemiinteg = 32826;
constexpr int kInterpolation = 32827;
constexpr int kLinearBaseline = 32828;
constexpr int kDataPointRemoving = 32829;
constexpr int kDataPointModifying = 32830;
constexpr int kBackgroundSubtraction = 32831;
constexpr int kSignalAveraging = 32832;
constexpr int kMathOperation = 32833;
constexpr int kFourierSpectrum = 32834;
// This lies outside the run from kSmooth to kFourierSpectrum (32823 to 32834), so a test of that
// range misses it.
constexpr int kBaselineFitting = 32974;

// ---- Analysis --------------------------------------------------------------------------------
constexpr int kCalibrationCurve = 32931;
constexpr int kStandardAddition = 32932;
constexpr int kDataFileReport = 32933;
constexpr int kTimeDependence = 32934;
constexpr int kSpecialAnalysis = 32935;

// ---- Sim -------------------------------------------------------------------------------------
constexpr int kMechanism = 32835;
constexpr int kCvSimulate = 32836;
constexpr int kCvFitting = 32998;

// ---- View ------------------------------------------------------------------------------------
constexpr int kDataInformation = 32837;
constexpr int kDataListing = 32838;
constexpr int kEquations = 32839;
constexpr int kClock = 32840;
constexpr int kProbeStatus = 32924;

// ---- Channel (the multi-channel commands) ------------------------------------------------------
constexpr int kChannel1 = 33044;
// Just the ends of the run are named. With both ends it spans eight ids, so id - kChannel1 + 1
// gives the channel: 33048 gives 5. The ids between must stay free of other commands.
constexpr int kChannel8 = 33051;
// This stands outside the channel run and needs its own test; the channel arithmetic would turn it
// into 82.
constexpr int kAllChannels = 33125;

// ---- Data view's context menu -----------------------------------------------------------------
constexpr int kContextHelp = 33120;
constexpr int kAxisOptions = 33121;
constexpr int kRescaleAxis = 33122;
constexpr int kInsertText = 33123;
// This ends the context menu's run from 33120; the next number, 33125, is already kAllChannels.
constexpr int kExitCursorLock = 33124;

// ---- Help ------------------------------------------------------------------------------------
constexpr int kOldHelp = 32999;

// ---- Equivalent-circuit editor ---------------------------------------------------------------
constexpr int kCircuitUndo = 32942;
constexpr int kCircuitRedo = 32943;
constexpr int kCircuitModel = 32944;
constexpr int kCircuitMove = 32945;
constexpr int kCircuitClear = 32946;
constexpr int kCircuitCut = 32947;
constexpr int kCircuitRead = 32953;
constexpr int kCircuitSave = 32954;
constexpr int kCircuitParam = 32955;
constexpr int kCircuitSimulate = 32956;
constexpr int kCircuitFitting = 32957;
constexpr int kCircuitFittingStop = 32958;
constexpr int kCircuitExit = 32959;
// A range test from kCircuitUndo to kCircuitExit (32942 to 32959) does not reach this editor
// command, so it must be handled by name.
constexpr int kCircuitRearrange = 33128;

} // namespace cmd
