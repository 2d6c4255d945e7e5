// The frames' menus, accelerator table and string table: menu 128 while no document is open,
// the document template's shared menu 738, the drop-down menus of the toolbars, and for every
// command its status-line prompt and tooltip.
#include "app/resources.h"
#include "doc/commandids.h"
#include "platform/cmdids.h"
#include "platform/cmdtables.h"
#include "platform/keys.h"

#include <utility>

namespace {

using plat::Item;
using plat::Popup;
using plat::Separator;

// Both frames' menus take their View popup from here, so a change shows with and without an open
// document. Each call returns a new value, which lets DocumentMenu put more entries in front of
// its own copy without touching the one in DefaultMenu. A popup nested in a popup means that code
// walking the menus has to recurse, as CollectCommands does.
plat::MenuItem ViewBarsPopup()
{
    // In captions "&" marks the letter that picks the entry from the keyboard, "&&" stands for a
    // literal ampersand, and a tab divides the name from the shortcut text. That text is display
    // only: the key itself is bound in RegisterAccelerators, so the two have to be changed
    // together.
    return Popup("&View",
                 {
                     Item(plat::kIdMainToolbar, "&Toolbar"),
                     Popup("Toolbar &Options", { Item(cmd::kCustomizeToolbars, "&Add or Remove Buttons...") }),
                     Item(plat::kIdStatusBar, "&Status Bar"),
                 });
}

// Ends the menu bar of both frames, built anew for each. The same ids are keys in kStrings, where
// each of these three commands has its prompt and tooltip; a command added here needs a row there
// to have them too.
plat::MenuItem HelpPopup()
{
    return Popup("&Help",
                 {
                     Item(plat::kCmdHelpFinder, "&Help Topics"),
                     Item(cmd::kOldHelp, "&Old Help"),
                     Separator(),
                     Item(plat::kCmdAppAbout, "&About QEL..."),
                 });
}

// With no document open the menu offers only what can be done without one: New, Open, printer
// setup, recent files and Exit, beside the shared View and Help popups. Close, Save and Print
// appear only in DocumentMenu. The id given here also names the accelerator table and a row of
// kStrings, so one number stands for the frame's menu, keys and text, each registered by its own
// call.
plat::Menu DefaultMenu()
{
    // The recent-file entry is a single item between two separators. CollectCommands skips its id,
    // so the toolbar dialog does not offer it as a button.
    return { cmd::kResMainFrame,
             {
                 Popup("&File",
                       {
                           Item(plat::kCmdFileNew, "&New\tCtrl+N"),
                           Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                           Separator(),
                           Item(plat::kCmdFilePrintSetup, "P&rint Setup..."),
                           Separator(),
                           Item(plat::kCmdFileMruFirst, "Recent File"),
                           Separator(),
                           Item(plat::kCmdAppExit, "E&xit"),
                       }),
                 ViewBarsPopup(),
                 HelpPopup(),
             } };
}

// Builds the menu bar for an open document: ten popups, from File to Help. RegisterMenuResources
// and LoadMenuResource both call it, so it has to stay free of side effects and give equal menus
// each time. The toolbar dialog lists its commands from this menu first, which makes the popup and
// item captions here the labels a user sees there; renaming an entry renames it in both places.
plat::Menu DocumentMenu()
{
    // The View popup is made ahead of the return statement because it cannot be written as one
    // list: entries have to be put before those that ViewBarsPopup supplies.
    plat::MenuItem view = ViewBarsPopup();
    // Inserting the whole list at the beginning keeps its order; inserting the items there one by
    // one would reverse it. The popup ends up with nine entries: five data and status commands, a
    // separator, then Toolbar, Toolbar Options and Status Bar.
    view.items.insert(view.items.begin(),
                      {
                          Item(cmd::kDataInformation, "Data &Information..."),
                          Item(cmd::kDataListing, "Data &Listing..."),
                          Item(cmd::kEquations, "&Equations"),
                          Item(cmd::kClock, "&Clock"),
                          Item(cmd::kProbeStatus, "SECM &Probe Status"),
                          Separator(),
                      });
    // The prepared View popup is moved into the eighth place and must not be used after that. In
    // the Control popup twenty commands take twenty different marked letters, which leaves J, L,
    // Q, W, Y and Z for an addition. On Windows two entries with the same letter only pass the
    // highlight between them when it is pressed, instead of running at once.
    return { cmd::kResDocument,
             {
                 Popup("&File",
                       {
                           Item(plat::kCmdFileNew, "&New\tCtrl+N"),
                           Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                           Item(plat::kCmdFileClose, "&Close\tCtrl+W"),
                           Item(plat::kCmdFileSave, "&Save\tCtrl+S"),
                           Item(plat::kCmdFileSaveAs, "Save &As..."),
                           Separator(),
                           Item(cmd::kRetrieve, "&Retrieve"),
                           Item(cmd::kImportTextFile, "&Import Text File..."),
                           Item(cmd::kListDataFile, "&List Data File..."),
                           Item(cmd::kConvertToText, "Con&vert to Text..."),
                           Item(cmd::kTextFileFormat, "&Text File Format..."),
                           Item(cmd::kFileDelete, "&Delete..."),
                           Separator(),
                           Item(plat::kCmdFilePrint, "&Print...\tCtrl+P"),
                           Item(plat::kCmdFilePrintPreview, "Print Pre&view"),
                           Item(plat::kCmdFilePrintSetup, "P&rint Setup..."),
                           Item(cmd::kPrintMultipleFiles, "Print &Multiple Files..."),
                           Separator(),
                           Item(cmd::kUpdateInstrumentProgram, "&Update Instrument Program..."),
                           Separator(),
                           Item(plat::kCmdFileMruFirst, "Recent File"),
                           Separator(),
                           Item(plat::kCmdAppExit, "E&xit"),
                       }),
                 Popup("&Setup",
                       {
                           Item(cmd::kTechnique, "&Technique..."),
                           Item(cmd::kParameters, "&Parameters..."),
                           Item(cmd::kSystem, "&System..."),
                           Item(cmd::kHardwareTest, "&Hardware Test"),
                       }),
                 Popup("&Control",
                       {
                           Item(cmd::kRunExperiment, "&Run Experiment"),
                           Item(cmd::kPauseResume, "&Pause / Resume"),
                           Item(cmd::kStopRun, "&Stop Run"),
                           Item(cmd::kReverseScan, "Re&verse Scan"),
                           Item(cmd::kZeroCurrent, "Zero &Current"),
                           Item(cmd::kZeroTime, "Zero &Time"),
                           Separator(),
                           Item(cmd::kRepetitiveRuns, "Repetitive R&uns..."),
                           Item(cmd::kMultiplexer, "Multiple&xer..."),
                           Item(cmd::kRunStatus, "Run St&atus..."),
                           Item(cmd::kMacroCommand, "&Macro Command..."),
                           Item(cmd::kOpenCircuitPotential, "&Open Circuit Potential"),
                           Separator(),
                           Item(cmd::kIrCompensation, "&iR Compensation..."),
                           Item(cmd::kFilterSetting, "&Filter Setting..."),
                           Item(cmd::kCell, "C&ell..."),
                           Item(cmd::kStepFunctions, "Step Fu&nctions..."),
                           Item(cmd::kPreconditioning, "Precon&ditioning..."),
                           Item(cmd::kRotatingDiskElectrode, "Rotating Dis&k Electrode..."),
                           Item(cmd::kStrippingMode, "Strippin&g Mode..."),
                           Item(cmd::kSecmProbe, "SECM Pro&be ..."),
                           Item(cmd::kOther, "Ot&her..."),
                       }),
                 Popup("&Graphics",
                       {
                           Item(cmd::kPresentDataPlot, "Present &Data Plot"),
                           Item(cmd::kOverlayPlots, "&Overlay Plots..."),
                           Item(cmd::kAddDataToOverlay, "&Add Data to Overlay..."),
                           Item(cmd::kReplotOverlay, "Replot Overla&y"),
                           Item(cmd::kManageOverlay, "Manage Overlay..."),
                           Item(cmd::kParallelPlots, "&Parallel Plots..."),
                           Item(cmd::kAddDataToParallel, "Add Data to Para&llel..."),
                           Item(cmd::kReplotParallel, "Replo&t Parallel"),
                           Item(cmd::kManageParallel, "Manage Parallel..."),
                           Separator(),
                           Item(cmd::kZoomIn, "&Zoom In"),
                           Item(cmd::kManualResults, "&Manual Results"),
                           Item(cmd::kPeakDefinition, "Pea&k Definition..."),
                           Separator(),
                           Item(cmd::kXYPlot, "&X-Y Plot..."),
                           Item(cmd::kPeakParameterPlot, "Peak Pa&rameter Plot"),
                           Item(cmd::kSemilogPlot, "S&emilog Plot"),
                           Item(cmd::kSpecialPlots, "&Special Plots..."),
                           Separator(),
                           Item(cmd::kGraphOptions, "&Graph Options..."),
                           Item(cmd::kColorAndLegend, "&Color and Legend..."),
                           Item(cmd::kFont, "&Font..."),
                           Item(cmd::kCopyToClipboard, "Copy to Clip&board"),
                       }),
                 Popup("&DataProc",
                       {
                           Item(cmd::kSmooth, "&Smooth..."),
                           Item(cmd::kDerivatives, "&Derivatives..."),
                           Item(cmd::kIntegration, "&Integration..."),
                           Item(cmd::kSemiinteg, "S&emiinteg and Semideriv..."),
                           Item(cmd::kInterpolation, "Inter&polation..."),
                           Separator(),
                           Item(cmd::kBaselineFitting, "Baseline &Fitting && Subtraction..."),
                           Item(cmd::kLinearBaseline, "Li&near Baseline Correction..."),
                           Item(cmd::kDataPointRemoving, "Data Point &Removing..."),
                           Item(cmd::kDataPointModifying, "Data Point &Modifying..."),
                           Item(cmd::kBackgroundSubtraction, "&Background Subtraction..."),
                           Item(cmd::kSignalAveraging, "Signal A&veraging..."),
                           Item(cmd::kMathOperation, "Mathematical &Operation..."),
                           Item(cmd::kFourierSpectrum, "&Fourier Spectrum..."),
                       }),
                 Popup("&Analysis",
                       {
                           Item(cmd::kCalibrationCurve, "&Calibration Curve..."),
                           Item(cmd::kStandardAddition, "&Standard Addition..."),
                           Item(cmd::kDataFileReport, "Data File &Report..."),
                           Item(cmd::kTimeDependence, "&Time Dependence..."),
                           Item(cmd::kSpecialAnalysis, "S&pecial Analysis..."),
                       }),
                 Popup("Si&m",
                       {
                           Item(cmd::kMechanism, "&Mechanism..."),
                           Item(cmd::kCvSimulate, "CV &Simulate"),
                           Item(cmd::kCvFitting, "CV &Fitting"),
                       }),
                 std::move(view),
                 Popup("&Window",
                       {
                           Item(plat::kCmdWindowNew, "&New Window"),
                           Item(cmd::kWindowManager, "&Windows..."),
                       }),
                 HelpPopup(),
             } };
}

// The drop-down menus of the equivalent-circuit toolbar and the main toolbar's quick-customise
// menu. Each is a menu resource whose first popup holds the entries.
// The data view's context menu: one sub-menu per state of the window, which the view adapts
// before it shows one.
plat::Menu ViewContextMenu()
{
    // Four of the six sub-menus end with this command; one constant keeps them on the same id.
    constexpr int kHelp = 33120;
    // The captions of the six popups name states of the window and are not menu-bar text. An id
    // can mean something different in each state: kRunExperiment starts a run in "before run" but
    // reads as skipping the quiet time in "during run", and kPresentDataPlot reads as finishing,
    // leaving parallel mode or plain exit. A handler receives just the id, so it has to judge by
    // the state of the window and not by the caption chosen.
    return { cmd::kResViewContextMenu,
             {
                 Popup("default",
                       {
                           Item(plat::kCmdFileNew, "&New...\tCtrl+N"),
                           Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                           Item(plat::kCmdFileSaveAs, "Save &As...\tCtrl+S"),
                           Separator(),
                           Item(cmd::kGraphOptions, "&Graph Options..."),
                           Item(kHelp, "&Help\tF1"),
                       }),
                 Popup("before run",
                       {
                           Item(plat::kCmdFileOpen, "&Open...\tCtrl+O"),
                           Item(cmd::kMacroCommand, "&Macro Command..."),
                           Separator(),
                           Item(cmd::kTechnique, "&Technique..."),
                           Item(cmd::kParameters, "&Parameters..."),
                           Item(cmd::kHardwareTest, "&Hardware Test"),
                           Separator(),
                           Item(cmd::kRunExperiment, "&Run Experiment"),
                       }),
                 Popup("during run",
                       {
                           Item(cmd::kRunExperiment, "Skip Quiet/Precond/Deposit Time"),
                           Item(cmd::kPauseResume, "Pause / Resume"),
                           Item(cmd::kStopRun, "Stop Run (use toolbar for real-time)"),
                           Item(kHelp, "&Help\tF1"),
                       }),
                 Popup("after run", { Item(cmd::kPresentDataPlot, "&Finish Experiment") }),
                 Popup("parallel",
                       {
                           Item(cmd::kGraphOptions, "&Graph Options..."),
                           Item(cmd::kManageParallel, "&Manage Data Series..."),
                           Item(cmd::kPresentDataPlot, "&Exit Parallel Mode"),
                           Separator(),
                           Item(kHelp, "&Help\tF1"),
                       }),
                 Popup("exit only", { Item(cmd::kPresentDataPlot, "&Exit"), Item(kHelp, "&Help\tF1") }),
             } };
}

// Registers three small menus, each under its own id and with a single popup. LoadMenuResource
// does not know these ids and returns false for them, so they can be reached only through the
// registration made here. The toolbar dialog does not scan them either, which keeps the circuit
// models and moves out of its command list.
void RegisterDropDownMenus()
{
    // The ids of the ten circuits come in three runs: 32964 to 32967, 32990 to 32991 and 33001 to
    // 33004. The place in the menu therefore cannot be had by one subtraction: the fifth entry is
    // 32990, which is 26 above the first and not 4. The marked keys run from 1 to 9 and go on with
    // A for the tenth.
    plat::RegisterMenu({ cmd::kResModelMenu,
                         { Popup("CircuitsModel",
                                 {
                                     Item(32964, "&1 R(C|(RW))"),
                                     Item(32965, "&2 R(C|R)"),
                                     Item(32966, "&3 R(C|R)O"),
                                     Item(32967, "&4 R(C|R)W"),
                                     Item(32990, "&5 C|(R(C|R))"),
                                     Item(32991, "&6 R(C|(R(C|R)))"),
                                     Item(33001, "&7 R(Q|(R(C|R)))"),
                                     Item(33002, "&8 R(Q|(R(Q|R)))"),
                                     Item(33003, "&9 R(C|R)(C|R)"),
                                     Item(33004, "&A C|(R(L|R))"),
                                 }) } });
    // These four ids are consecutive, in the order right, left, up, down, and the first circuit
    // model follows directly at 32964. A range test for moves has to stop at 32963.
    plat::RegisterMenu({ cmd::kResMoveMenu,
                         { Popup("Move",
                                 {
                                     Item(32960, "&Right"),
                                     Item(32961, "&Left"),
                                     Item(32962, "&Up"),
                                     Item(32963, "&Down"),
                                 }) } });
    // Sends the same command as the entry under View > Toolbar Options, so both ways lead to one
    // handler.
    plat::RegisterMenu(
        { cmd::kResCustomizeMenu, { Popup("Customize", { Item(cmd::kCustomizeToolbars, "&Customize...") }) } });
}

// Binds the keys of the main frame in one table. The table covers more than the menus show: the
// edit commands and the pane and window switches have keys here but no entry in either menu bar.
void RegisterAccelerators()
{
    using namespace plat;
    AcceleratorTable table;
    // The table goes under the frame's own id, the one DefaultMenu uses. DocumentMenu has a
    // different id and no table of its own here, although its shortcuts for Close, Save and Print
    // are bound in this one.
    table.id = cmd::kResMainFrame;
    // Each row is a virtual key, its modifier and the command sent. The pair of key and modifier
    // has to be unique, while a command may have several: copy answers to Ctrl+C and Ctrl+Insert,
    // undo to Ctrl+Z and Alt+Backspace. Letters are written in upper case because the virtual-key
    // code of a letter is its capital. VK_F1 + 5 is F6, as the function keys are numbered in
    // sequence; VK_NEXT and VK_PRIOR are Page Down and Page Up.
    table.keys = {
        { VK_F1, kModShift, kCmdContextHelp },
        { 'C', kModCtrl, kCmdEditCopy },
        { VK_INSERT, kModCtrl, kCmdEditCopy },
        { VK_DELETE, kModShift, kCmdEditCut },
        { 'X', kModCtrl, kCmdEditCut },
        { 'V', kModCtrl, kCmdEditPaste },
        { VK_INSERT, kModShift, kCmdEditPaste },
        { VK_BACK, kModAlt, kCmdEditUndo },
        { 'Z', kModCtrl, kCmdEditUndo },
        { 'N', kModCtrl, kCmdFileNew },
        { 'O', kModCtrl, kCmdFileOpen },
        { 'W', kModCtrl, kCmdFileClose },
        { 'P', kModCtrl, kCmdFilePrint },
        { 'S', kModCtrl, kCmdFileSave },
        { VK_F1, kModNone, kCmdHelp },
        { VK_F1 + 5, kModNone, kCmdNextPane },
        { VK_F1 + 5, kModShift, kCmdPrevPane },
        { VK_NEXT, kModCtrl, cmd::kNextWindow },
        { VK_PRIOR, kModCtrl, cmd::kPreviousWindow },
    };
    // This reaches the platform's function and does not recurse. Ordinary lookup stops at the
    // function being defined, which takes no arguments; the overload in plat is found through the
    // type of the argument, a plat::AcceleratorTable. Passing a bare braced list instead would not
    // compile, since it has no type to look through.
    RegisterAccelerators(std::move(table));
}

// Status-line prompt, then after "\n" the tooltip.
struct StringEntry
{
    // A command id as the menus and toolbars send it, or the id of a text that belongs to no
    // command, such as a toolbar's title.
    int id;
    // Points to a string literal, which lives as long as the program, so the table owns nothing
    // and needs no clean-up.
    const char* text;
};

// One row for each id, grouped like the menus. The first five rows are plain texts without "\n";
// the rows after them hold a prompt and a tooltip. The tooltip has a second use: the toolbar
// dialog shows it as the name of a command that is in neither menu bar, as with the circuit
// elements. The single channels follow a rule, 33043 plus the channel number, so channel 8 is
// 33051. Ids should not repeat, as each row is registered by itself and a second text would
// compete with the first.
constexpr StringEntry kStrings[] = {
    { cmd::kResMainFrame, "Qelion Analyst" },
    { cmd::kStrCustomize, "Customize..." },
    { cmd::kStrMainToolbar, "Main Toolbar" },
    { cmd::kStrCircuitToolbar, "Simulation Toolbar" },
    { cmd::kStrWindowsCommand, "&Windows..." },
    { cmd::kWindowManager, "Manage the open windows\nWindow List" },

    { cmd::kContextHelp, "Display help for right-click commands\nHelp" },
    { cmd::kAxisOptions, "Format the selected axis by double-clicking it\nAxis Options" },
    { cmd::kRescaleAxis, "Rescale the selected axis by left-clicking and dragging it\nRescale Axis" },
    { cmd::kInsertText, "Insert text annotation by double-clicking on the graph\nInsert Text" },
    { plat::kCmdFileNew, "Open a new data window\nNew" },
    { plat::kCmdFileOpen, "Open a data or text file\nOpen" },
    { plat::kCmdFileClose, "Close the active data window\nClose" },
    { plat::kCmdFileSave, "Save the present data\nSave" },
    { plat::kCmdFileSaveAs, "Save the present data in a file of a new name\nSave As" },
    { plat::kCmdFilePrintSetup, "Choose the printer and its page settings\nPrint Setup" },
    { plat::kCmdFilePrint, "Print the present plot\nPrint" },
    { plat::kCmdFilePrintPreview, "Show the printed page on screen\nPrint Preview" },
    { plat::kCmdAppExit, "Quit the program\nExit" },
    { plat::kCmdAppAbout, "Show the program's name and version\nAbout" },
    { plat::kCmdHelpFinder, "List the help topics\nHelp Topics" },
    { plat::kCmdContextHelp, "Help on a button, a menu item or a window\nHelp" },
    { plat::kCmdHelp, "Help on the window in front\nHelp" },
    { plat::kCmdWindowNew, "Open another window on the present data\nNew Window" },
    { plat::kIdMainToolbar, "Show or hide the toolbar\nToolbar" },
    { plat::kIdStatusBar, "Show or hide the status bar\nStatus Bar" },
    { cmd::kCustomizeToolbars, "Add or remove toolbar buttons\nAdd or Remove Buttons" },
    { cmd::kNextWindow, "Activate the next data window\nNext Window" },
    { cmd::kPreviousWindow, "Activate the previous data window\nPrevious Window" },
    { cmd::kOldHelp, "Use the older help file format\nOld Help" },

    { cmd::kRetrieve, "Retrieve last experimental data in disk\nRetrieve" },
    { cmd::kImportTextFile, "Read a text file of data as present data\nImport Text File" },
    { cmd::kListDataFile, "List the contents of a data file\nList Data File" },
    { cmd::kConvertToText, "Write data files as text files\nConvert to Text" },
    { cmd::kTextFileFormat, "Choose what text files of data hold\nText File Format" },
    { cmd::kFileDelete, "Delete data files\nDelete" },
    { cmd::kPrintMultipleFiles, "Print several data files\nPrint Multiple Files" },
    { cmd::kUpdateInstrumentProgram, "Update the program in the instrument\nUpdate Instrument Program" },

    { cmd::kTechnique, "Choose the technique\nTechnique" },
    { cmd::kParameters, "Set the parameters of the technique\nParameters" },
    { cmd::kSystem, "Set the system options\nSystem" },
    { cmd::kHardwareTest, "Test the instrument's hardware\nHardware Test" },

    { cmd::kRunExperiment, "Start the experiment\nRun Experiment" },
    { cmd::kPauseResume, "Pause or resume the running experiment\nPause / Resume" },
    { cmd::kStopRun, "Stop the running experiment\nStop Run" },
    { cmd::kReverseScan, "Reverse the scan direction\nReverse Scan" },
    { cmd::kZeroCurrent, "Take the present current as zero\nZero Current" },
    { cmd::kZeroTime, "Take the present time as zero\nZero Time" },
    { cmd::kRepetitiveRuns, "Repeat the experiment\nRepetitive Runs" },
    { cmd::kMultiplexer, "Run experiment with multiplexer\nMultiplexer" },
    { cmd::kRunStatus, "Set the conditions of the runs\nRun Status" },
    { cmd::kMacroCommand, "Edit and run a macro\nMacro Command" },
    { cmd::kOpenCircuitPotential, "Measure the open circuit potential\nOpen Circuit Potential" },
    { cmd::kIrCompensation, "Set and test iR compensation\niR Compensation" },
    { cmd::kFilterSetting, "Set potential and current filters\nFilter Setting" },
    { cmd::kCell, "Set purge, stir, cleaning, and other cell conditions\nCell" },
    { cmd::kStepFunctions, "Set and run step function generator\nStep Functions" },
    { cmd::kPreconditioning, "Set the preconditioning steps\nPreconditioning" },
    { cmd::kRotatingDiskElectrode, "Set the rotating disk electrode\nRotating Disk Electrode" },
    { cmd::kStrippingMode, "Set the stripping mode\nStripping Mode" },
    { cmd::kSecmProbe, "Control the SECM probe\nSECM Probe" },
    { cmd::kOther, "Set fan, static discharge and other controls\nOther" },

    { cmd::kPresentDataPlot, "Plot the present data\nPresent Data Plot" },
    { cmd::kOverlayPlots, "Plot data files over the present data\nOverlay Plots" },
    { cmd::kAddDataToOverlay, "Add data files to the overlay plot\nAdd Data to Overlay" },
    { cmd::kReplotOverlay, "Plot the overlay files again\nReplot Overlay" },
    { cmd::kManageOverlay, "Manage the overlay files\nManage Overlay" },
    { cmd::kParallelPlots, "Plot data files side by side\nParallel Plots" },
    { cmd::kAddDataToParallel, "Add data files to the parallel plot\nAdd Data to Parallel" },
    { cmd::kReplotParallel, "Plot the parallel files again\nReplot Parallel" },
    { cmd::kManageParallel, "Manage the parallel files\nManage Parallel" },
    { cmd::kZoomIn, "Zoom into a part of the plot\nZoom In" },
    { cmd::kManualResults, "Mark peaks and baselines by hand\nManual Results" },
    { cmd::kPeakDefinition, "Define how peaks are found and reported\nPeak Definition" },
    { cmd::kXYPlot, "Plot one data column against another\nX-Y Plot" },
    { cmd::kPeakParameterPlot, "Plot peak parameters of data files\nPeak Parameter Plot" },
    { cmd::kSemilogPlot, "Plot the data on a logarithmic scale\nSemilog Plot" },
    { cmd::kSpecialPlots, "Plot special forms of the data\nSpecial Plots" },
    { cmd::kGraphOptions, "Set graphics options\nGraph Option" },
    { cmd::kColorAndLegend, "Set the colours and the legend\nColor and Legend" },
    { cmd::kFont, "Set the fonts of the plot\nFont" },
    { cmd::kCopyToClipboard, "Copy the plot to the clipboard\nCopy to Clipboard" },

    { cmd::kSmooth, "Smooth the present data\nSmooth" },
    { cmd::kDerivatives, "Take derivatives of the present data\nDerivatives" },
    { cmd::kIntegration, "Integrate the present data\nIntegration" },
    { cmd::kSemiinteg, "Semi-integrate or semi-differentiate the present data\nSemiinteg and Semideriv" },
    { cmd::kInterpolation, "Add interpolated points\nInterpolation" },
    { cmd::kBaselineFitting, "Fit and subtract a baseline\nBaseline Fitting and Subtraction" },
    { cmd::kLinearBaseline, "Correct the data by a linear baseline\nLinear Baseline Correction" },
    { cmd::kDataPointRemoving, "Remove data points\nData Point Removing" },
    { cmd::kDataPointModifying, "Modify data points\nData Point Modifying" },
    { cmd::kBackgroundSubtraction, "Subtract the data of a background file\nBackground Subtraction" },
    { cmd::kSignalAveraging, "Average the data of several files\nSignal Averaging" },
    { cmd::kMathOperation, "Apply a mathematical operation to the data\nMathematical Operation" },
    { cmd::kFourierSpectrum, "Compute the Fourier spectrum of the data\nFourier Spectrum" },

    { cmd::kCalibrationCurve, "Make a Calibration Curve\nCalibration Curve" },
    { cmd::kStandardAddition, "Find Concentration by Standard Addtion\nStandard Addition" },
    { cmd::kDataFileReport, "Generate Report File\nData File Report" },
    { cmd::kTimeDependence, "Generate Concentration Time Dependence\nTime Dependence" },
    { cmd::kSpecialAnalysis, "Analyse Tafel data for corrosion\nSpecial Analysis" },

    { cmd::kMechanism, "Set simulation mechanism\nMechanism" },
    { cmd::kCvSimulate, "Do digital simulation\nCV Simulation" },
    { cmd::kCvFitting, "Do CV Fitting\nDo CV Fitting\nCV Fitting" },

    { cmd::kDataInformation, "Show information on the present data\nData Information" },
    { cmd::kDataListing, "List the present data\nData Listing" },
    { cmd::kEquations, "Show the equations of the technique\nEquations" },
    { cmd::kClock, "Show the date and time\nClock" },
    { cmd::kProbeStatus, "Show the SECM probe status\nSECM Probe Status" },

    { 33044, "Set to Channel 1\nCh 1" },
    { 33045, "Set to Channel 2\nCh 2" },
    { 33046, "Set to Channel 3\nCh 3" },
    { 33047, "Set to Channel 4\nCh 4" },
    { 33048, "Set to Channel 5\nCh 5" },
    { 33049, "Set to Channel 6\nCh 6" },
    { 33050, "Set to Channel 7\nCh 7" },
    { 33051, "Set to Channel 8\nCh 8" },
    { cmd::kAllChannels, "Set to All Channels\nAll Ch" },

    { cmd::kCircuitUndo, "Undo the last change of the circuit\nUndo" },
    { cmd::kCircuitRedo, "Redo the change undone last\nRedo" },
    { cmd::kCircuitModel, "Draw a model circuit\nModel Circuit" },
    { cmd::kCircuitMove, "Move the circuit\nMove" },
    { cmd::kCircuitClear, "Clear the circuit\nClear" },
    { cmd::kCircuitCut, "Cut the selected element or link\nCut" },
    { 32948, "Add a resistance\nResistance" },
    { 32949, "Add a capacitance\nCapacitance" },
    { 32950, "Add an inductance\nInductance" },
    { 32951, "Add a Warburg impedance\nWarburg Impedance" },
    { 32952, "Add a constant phase element\nConstant Phase Element" },
    { 32993, "Add a Cole-Cole element\nCole-Cole" },
    { 32994, "Add a Cole-Davidson element\nCole-Davidson" },
    { 33041, "Add a finite length diffusion element\nFinite Length Diffusion" },
    { 33040, "Add an open finite length diffusion element\nOpen Finite Length Diffusion" },
    { 33042, "Add a Gerischer impedance\nGerischer Impedance" },
    { cmd::kCircuitRead, "Read a circuit file\nRead .imp File" },
    { cmd::kCircuitSave, "Save the circuit in a file\nSave .imp File" },
    { cmd::kCircuitParam, "Set the element values\nParam" },
    { cmd::kCircuitSimulate, "Simulate the impedance of the circuit\nSimulate" },
    { cmd::kCircuitFitting, "Fit the circuit to the data\nFitting" },
    { cmd::kCircuitFittingStop, "Stop the fit\nFitting Stop" },
    { cmd::kCircuitExit, "Leave the circuit editor\nExit" },
    { cmd::kCircuitRearrange, "Rearrange the circuit\nReArrangement" },
    { cmd::kSwapToolbars, "Show the toolbar of the present mode\nToolbar" },
};

} // namespace

// Registers six menus and the key table: the two menu bars, three drop-down menus and the context
// menu. It has to run before the toolbar dialog is built, because that dialog looks up both menu
// bars by id and passes over one it does not find; without them its command list would be empty.
void RegisterMenuResources()
{
    plat::RegisterMenu(DefaultMenu());
    plat::RegisterMenu(DocumentMenu());
    RegisterDropDownMenus();
    plat::RegisterMenu(ViewContextMenu());
    // Without an argument this is the function defined above, which fills the table and then hands
    // it to the platform's overload.
    RegisterAccelerators();
}

// Gives the caller a newly built menu of its own, which can be adapted without changing what was
// registered. It does not consult the registration and so works before RegisterMenuResources has
// run. Three ids are known; for another one, such as kResMoveMenu, it returns false and leaves
// menu as it was.
bool LoadMenuResource(int id, plat::Menu& menu)
{
    // Each branch calls the builder that RegisterMenuResources uses for the same id, so a loaded
    // menu starts out equal to the registered one. A new menu that is to be loaded by id needs a
    // branch here besides its registration.
    if (id == cmd::kResMainFrame)
        menu = DefaultMenu();
    else if (id == cmd::kResDocument)
        menu = DocumentMenu();
    else if (id == cmd::kResViewContextMenu)
        menu = ViewContextMenu();
    else
        return false;
    // Reached only after one of the three branches has assigned menu.
    return true;
}

// Hands the rows of kStrings to the platform one at a time, in table order. It depends on no menu
// or toolbar, so it can be called by itself when only the texts are wanted.
void RegisterStringResources()
{
    // The reference avoids copying a row, and the pointer passed on stays valid after the loop
    // because it leads to a literal.
    for (const StringEntry& s : kStrings)
        plat::RegisterString(s.id, s.text);
}

// The single entry point that sets up what the frames look up by id: texts, menus with their keys,
// and toolbars. Call it before a frame or the toolbar dialog asks for one of them.
void RegisterFrameResources()
{
    RegisterStringResources();
    RegisterMenuResources();
    // The toolbars come last, when the texts and drop-down menus that go with their buttons are
    // already registered.
    RegisterToolbarResources();
}
