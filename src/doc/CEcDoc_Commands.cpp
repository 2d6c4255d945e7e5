// The document's command table: menu and toolbar commands with their update rules, one section
// per topic in the order of CEcDoc.h.
#include "app/commandids.h"
#include "doc/CEcDoc.h"
#include "platform/cmdids.h"

// Ties the numeric ids of menu and toolbar commands to the document's handlers. An OnCommand entry
// names the method that carries a command out, and an OnUpdateUI or OnUpdateUIRange entry names
// the method that sets the state of its menu item or button. The table is built on top of the base
// document's map, which goes in as the first argument. Most of the update entries lead to the one
// method OnUpdateCommandRule, so a command's enable rule is changed there and not here. A new
// command needs its OnCommand entry and, if its state is to follow the rules, an id inside one of
// the update entries.
const plat::CommandMap& CEcDoc::GetCommandMap() const
{
    // A function-local static is built on the first call and then shared by the documents, which
    // works because the entries hold member pointers and no object. Its contents must therefore
    // not depend on the state of one document. The update ranges leave gaps that matter when ids
    // are added: 32793, the run command, lies between the ranges ending at 32792 and starting at
    // 32794, and 33112 is in none of them. Id 32972 is kept out of the range 32970 to 32971
    // because OnUpdateMultiplexer serves it. The range 33044 to 33051 matches the eight commands
    // OnCh1 to OnCh8.
    static const plat::CommandMap map(plat::Document::GetCommandMap(),
                                      {
                                          // Setup menu and System setup
                                          plat::OnCommand(32789, &CEcDoc::OnTechnique),
                                          plat::OnCommand(32790, &CEcDoc::OnParameters),
                                          plat::OnCommand(32791, &CEcDoc::OnSystem),
                                          plat::OnCommand(32792, &CEcDoc::OnHardwareTest),
                                          // View menu and information dialogs
                                          plat::OnCommand(32837, &CEcDoc::OnDataInformation),
                                          plat::OnCommand(32838, &CEcDoc::OnDataListing),
                                          plat::OnCommand(32839, &CEcDoc::OnEquations),
                                          plat::OnCommand(32840, &CEcDoc::OnClock),
                                          plat::OnCommand(32924, &CEcDoc::OnProbeStatus),
                                          plat::OnCommand(plat::kIdMainToolbar, &CEcDoc::OnViewToolbar),
                                          plat::OnCommand(plat::kIdStatusBar, &CEcDoc::OnViewStatusBar),
                                          // Command enable rules (doc/enablerules.cpp) and the idle hook
                                          plat::OnUpdateUI(32807, &CEcDoc::OnUpdatePresentDataPlot),
                                          plat::OnUpdateUIRange(32789, 32792, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32794, 32801, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32803, 32810, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32812, 32821, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32823, 32844, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32846, 32848, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32924, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32929, 32935, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32968, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(32970, 32971, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32974, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32981, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32984, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(32987, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(33044, 33051, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUIRange(33114, 33115, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(33117, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(33119, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(33125, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57602, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57604, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57607, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57609, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57648, &CEcDoc::OnUpdateCommandRule),
                                          plat::OnUpdateUI(57665, &CEcDoc::OnUpdateCommandRule),
                                          // Data files, import, retrieve, file commands
                                          plat::OnCommand(plat::kCmdFileSave, &CEcDoc::OnFileSave),
                                          plat::OnCommand(plat::kCmdFileSaveAs, &CEcDoc::OnFileSave),
                                          plat::OnCommand(32971, &CEcDoc::OnImportTextFile),
                                          plat::OnCommand(32968, &CEcDoc::OnRetrieve),
                                          plat::OnCommand(33112, &CEcDoc::OnOpenItem),
                                          plat::OnCommand(32843, &CEcDoc::OnTextFileFormat),
                                          plat::OnCommand(32847, &CEcDoc::OnFileDelete),
                                          plat::OnCommand(32842, &CEcDoc::OnConvertToText),
                                          plat::OnCommand(32841, &CEcDoc::OnListDataFile),
                                          plat::OnCommand(32970, &CEcDoc::OnUpdateInstrumentProgram),
                                          plat::OnCommand(32848, &CEcDoc::OnPrintMultipleFiles),
                                          // Runs and run commands
                                          plat::OnCommand(32793, &CEcDoc::OnRunExperiment),
                                          plat::OnCommand(32794, &CEcDoc::OnPauseResume),
                                          plat::OnCommand(32795, &CEcDoc::OnStopRun),
                                          plat::OnCommand(32796, &CEcDoc::OnReverseScan),
                                          plat::OnCommand(32981, &CEcDoc::OnZeroCurrent),
                                          plat::OnCommand(32984, &CEcDoc::OnZeroTime),
                                          plat::OnCommand(32797, &CEcDoc::OnRepetitiveRuns),
                                          plat::OnCommand(32798, &CEcDoc::OnRunStatus),
                                          plat::OnCommand(32972, &CEcDoc::OnMultiplexer),
                                          plat::OnUpdateUI(32972, &CEcDoc::OnUpdateMultiplexer),
                                          // Graphics
                                          plat::OnCommand(cmd::kGraphOptions, &CEcDoc::OnGraphOptions),
                                          plat::OnCommand(cmd::kColorAndLegend, &CEcDoc::OnGraphicsColor),
                                          plat::OnCommand(cmd::kFont, &CEcDoc::OnGraphicsFont),
                                          plat::OnCommand(cmd::kZoomIn, &CEcDoc::OnZoomIn),
                                          plat::OnCommand(cmd::kManualResults, &CEcDoc::OnManualResults),
                                          plat::OnCommand(cmd::kPeakDefinition, &CEcDoc::OnPeakDefinition),
                                          // Data processing and analysis
                                          plat::OnCommand(cmd::kSmooth, &CEcDoc::OnSmooth),
                                          plat::OnCommand(cmd::kDerivatives, &CEcDoc::OnDerivatives),
                                          plat::OnCommand(cmd::kIntegration, &CEcDoc::OnIntegration),
                                          plat::OnCommand(cmd::kSemiinteg, &CEcDoc::OnSemiinteg),
                                          plat::OnCommand(cmd::kInterpolation, &CEcDoc::OnInterpolation),
                                          plat::OnCommand(cmd::kLinearBaseline, &CEcDoc::OnLinearBaseline),
                                          plat::OnCommand(cmd::kDataPointRemoving, &CEcDoc::OnDataPointRemoving),
                                          plat::OnCommand(cmd::kDataPointModifying, &CEcDoc::OnDataPointModifying),
                                          plat::OnCommand(cmd::kBackgroundSubtraction,
                                                          &CEcDoc::OnBackgroundSubtraction),
                                          plat::OnCommand(cmd::kSignalAveraging, &CEcDoc::OnSignalAveraging),
                                          plat::OnCommand(cmd::kMathOperation, &CEcDoc::OnMathOperation),
                                          plat::OnCommand(cmd::kFourierSpectrum, &CEcDoc::OnFourierSpectrum),
                                          plat::OnCommand(cmd::kBaselineFitting, &CEcDoc::OnBaselineFitting),
                                          plat::OnCommand(cmd::kSpecialAnalysis, &CEcDoc::OnSpecialAnalysis),
                                          plat::OnCommand(33044, &CEcDoc::OnCh1),
                                          plat::OnCommand(33045, &CEcDoc::OnCh2),
                                          plat::OnCommand(33046, &CEcDoc::OnCh3),
                                          plat::OnCommand(33047, &CEcDoc::OnCh4),
                                          plat::OnCommand(33048, &CEcDoc::OnCh5),
                                          plat::OnCommand(33049, &CEcDoc::OnCh6),
                                          plat::OnCommand(33050, &CEcDoc::OnCh7),
                                          plat::OnCommand(33051, &CEcDoc::OnCh8),
                                          plat::OnCommand(cmd::kAllChannels, &CEcDoc::OnAllCh),
                                          plat::OnCommand(cmd::kCalibrationCurve, &CEcDoc::OnCalibrationCurve),
                                          plat::OnCommand(cmd::kStandardAddition, &CEcDoc::OnStandardAddition),
                                          plat::OnCommand(cmd::kDataFileReport, &CEcDoc::OnDataFileReport),
                                          plat::OnCommand(cmd::kTimeDependence, &CEcDoc::OnTimeDependence),
                                          // Control menu
                                          plat::OnCommand(32803, &CEcDoc::OnCell),
                                          plat::OnCommand(32844, &CEcDoc::OnStepFunctions),
                                          plat::OnCommand(32800, &CEcDoc::OnOpenCircuitPotential),
                                          plat::OnCommand(32804, &CEcDoc::OnPreconditioning),
                                          plat::OnCommand(32805, &CEcDoc::OnRotatingDiskElectrode),
                                          plat::OnCommand(32987, &CEcDoc::OnOther),
                                          plat::OnCommand(cmd::kFilterSetting, &CEcDoc::OnFilterSetting),
                                          plat::OnCommand(cmd::kIrCompensation, &CEcDoc::OnIrCompensation),
                                          plat::OnCommand(32806, &CEcDoc::OnStrippingMode),
                                          // Macro language
                                          plat::OnCommand(32799, &CEcDoc::OnMacroCommand),
                                          // Data listing
                                          // Voltammetric simulation and fitting
                                          plat::OnCommand(cmd::kMechanism, &CEcDoc::OnMechanism),
                                          // Circuit editor
                                          // Scanning probe and positioners
                                      });
    // The reference stays valid after the return because the map is static, so a caller may keep
    // it, and later calls give the same object without building the table again. Two things in the
    // table need care when it is edited. Id 32807 has an entry of its own with
    // OnUpdatePresentDataPlot and also falls inside the range 32803 to 32810 of
    // OnUpdateCommandRule, the single entry standing first. And Save and Save As share the handler
    // OnFileSave, so a change to that method affects both commands.
    return map;
}
