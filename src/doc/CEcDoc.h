// The document: all state of one experiment window (the two parameter blocks, the data arrays,
// simulation settings, circuit tables, run and plot state) and nearly every menu command.
//
// The class is shared by every subsystem. Its methods are spread over CEcDoc_<Topic>.cpp files,
// each in its topic's folder (src/doc/CEcDoc_Defaults.cpp, src/link/CEcDoc_ComPort.cpp ...).
// Methods and members stand in one section per topic, and the command table has the same
// sections: a subsystem adds to its own sections only, so that parallel work merges cleanly.
// Keep this header light: forward declarations, no heavy includes.
#pragma once

#include "doc/CChannelStore.h"
#include "doc/CCircuitElement.h"
#include "doc/CCircuitLink.h"
#include "doc/CParamBlock.h"
#include "doc/CSimSettings.h"
#include "doc/cutread.h"
#include "doc/docerrors.h"
#include "doc/failedrun.h"
#include "doc/savedfile.h"
#include "platform/Document.h"
#include "platform/files.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCircuitEditor;
class CComLink;
class CRunEngine;
struct EnableRuleState;
class CExpData;
class CListData;
class CCvFitter;
class CSimDlg;
class CCvSimEngine;

class CParam19F;

namespace plot3d {
struct ZplotSource;
class ZplotVtkObjects;
} // namespace plot3d
namespace plat {
class BinaryReader;
class DrawContext;
} // namespace plat

class CEcDoc : public plat::Document
{
public:
    CEcDoc();
    ~CEcDoc() override;

    // ==== Construction and lifetime (src/doc/CEcDoc_Construction.cpp) ==========================

    /// The framework's creation function: a new document, or null when its data arrays could
    /// not be allocated (the user has been told).
    static CEcDoc* CreateObject();
    /// As CreateObject, but the document neither opens nor scans the serial port, nor takes the
    /// last run's record: a tool that only reads data files sends nothing to an instrument and
    /// finds the file it was given.
    static CEcDoc* CreateWithoutPort();
    /// From now on in this process no document opens or scans the serial port when it is
    /// constructed: the tools open it only for the commands that talk to the instrument
    /// (OpenStartPort, or a port of their own).
    static void LeavePortToCommands();
    /// The port step of construction: once per process the start-up port scan or the port of
    /// the settings, then the port again for this document (at once when it is open). Nothing
    /// once a stop signal came: a program that is ending talks to no instrument.
    void OpenStartPort();

    /// The new-document step; false while the mechanism or circuit editor is on, or when the
    /// data arrays are missing.
    bool OnNewDocument() override;

    /// Closes the document unless the user keeps unsaved data (ConfirmClose); not asked again
    /// when SaveModified has just had the answer. While its macro runs it stays open. While its
    /// CV fit runs (inside the view's paint) the fit is stopped and the document closes once the
    /// fit has ended (CloseAfterCvFit), without asking again.
    void OnCloseDocument() override;
    /// Closes the document whose close waited for its CV fit, once the fit has ended; the
    /// application's idle pass calls it. The document may be gone afterwards.
    void CloseAfterCvFit();

    /// What the framework asks every document before it closes any (a window, all of them at
    /// exit): ConfirmClose. A Cancel anywhere leaves every window open; so does a running macro,
    /// which is told to stop.
    bool SaveModified() override;

    /// Asks before closing unsaved data when the override warning is on. Returns 1 when the
    /// document may close, 0 when the user keeps it open.
    int ConfirmClose();

    /// Nonzero when the data arrays exist (they are missing only after a failed allocation).
    int HasDataArrays() const { return m_pRawX != nullptr; }

    /// True when the present data hold what File > Open reads back from a data file: a point, or
    /// a probe image. A run that stored neither (the square-wave generator, a run stopped before
    /// its first point) gives no data file.
    bool HoldsDataPoints() const;

    /// The point count of this document's data arrays, fixed at construction.
    int GetDataLength() const { return m_iDataLength; }

    /// The pointer over all of the program's windows, the document's views among them, shows the
    /// cursor (m_hCursorWait during a long step, then m_hCursorArrow again).
    void ShowViewsCursor(int cursor);

private:
    void FreeDataArrays();
    /// Construction: the impedance zero correction from "impzero.bin" in the current folder.
    void ReadZeroCorrection();
    /// True, with the macro told to stop, while this document's macro runs.
    bool RefuseCloseWhileMacroRuns();

    /// SaveModified had a Yes: the close that follows does not ask again.
    int m_iCloseConfirmed = 0;
    /// The document is to close once its CV fit has ended: the close was asked for (and
    /// confirmed) while the fit ran.
    int m_iCloseAfterFit = 0;

public:
    // ==== Technique defaults (src/doc/CEcDoc_Defaults.cpp) ======================================
    void SetDefaultParameters();
    void SetDefaultColors();
    void SetDefaultFonts();

    // ==== Parameter-block copies (src/doc/CEcDoc_Copies.cpp) ====================================
    void CopySetupToData();
    void CopyDataToSetup();

    // ==== Error and warning messages (src/doc/CEcDoc_Messages.cpp) ==============================
    void ShowError(unsigned code);
    /// The error box of code with detail on a line below its text (the file and the reason).
    void ShowError(unsigned code, const std::string& detail);
    void ShowWarning(int code);
    void ResetPlotMode();
    /// The text of a document error (codes 0..42), empty for other codes.
    static std::string ErrorText(unsigned code);
    /// The text of a document warning (codes 1..10), empty for other codes.
    static std::string WarningText(int code);
    static constexpr unsigned kErrorCount = 43;
    static constexpr int kWarningCount = 10;

    // ==== Approach curves of a scanning-probe tip (src/doc/CEcDoc_Approach.cpp) ==================
    /// The normalised tip-substrate distance (0..16) of a normalised tip current, by bisection on
    /// the analytical curve of a conductive (|current| > 1) or an insulating substrate.
    static float ApproachDistanceFromCurrent(float current);
    /// The roots of a / x + b e^(-c / x) = d (slots without a root hold 0, residuals 1e-38 unless
    /// a root was accepted by its residual). Returns 0 when |b - d| <= 1e-38; 1, 2 or 3 when a is
    /// 0 and b is 0, c is 0 or b d < 1e-38; 11, 12 or 13 for the closed forms of a, b or c 0; 20
    /// after the search of the general case.
    static int SolveApproachEquation(double a, double b, double c, double d, double roots[3], double residuals[3]);

    // ==== Settings file (src/doc/CEcDoc_Settings.cpp) ============================================
    void ReadSettingsFile();
    /// flag 1: create the file at a candidate path; flag 0: write the recorded settings file.
    /// Under the file's lock the file is read again, and each setting this document has not
    /// changed since it last read or wrote the file keeps the file's value, so that what another
    /// program wrote meanwhile stays. Returns 1 when the file was written (or is kept,
    /// KeepSettingsFile); 0 after reporting that it could not be.
    int WriteSettingsFile(int flag);
    /// From now on in this process documents read the settings file but never write it (keep), or
    /// write it again (!keep): a tool that was not asked to change the settings leaves them as
    /// they are.
    static void KeepSettingsFile(bool keep = true);

    // ==== Serial port (src/link/CEcDoc_ComPort.cpp) ===============================================
    /// Opens the port of g_iComPort; 0 while the link is good, and once after a new document
    /// window was made (g_iSkipPortOpen), without touching the port.
    int OpenComPort();
    /// OpenComPort for an explicit request (a change of port or speed, Set Com Port, the open
    /// after a port search): a new window's skip neither stops it nor is used up by it.
    int OpenComPortNow();
    /// Lists the ports of COM1..COM12 where the instrument answered a handshake.
    void ScanComPorts(std::vector<int>& ports);
    void AutoDetectComPort();
    void ConnectInstrument(int flag, int value);
    /// Command 108, 109 or 114 with its words from the serial-port members, or another code alone.
    /// m_iLinkResult: 1 when it went out and its reply came, else 0.
    void SendDirectCommand(unsigned code);
    /// SendDirectCommand, then error 12 when it failed and error 31 when the multiplexer
    /// (108, 109) answered 0. Returns 1 when neither was shown.
    int SendDirectCommandReported(unsigned code);
    void SendWord(int value);
    /// The folder of the running program.
    std::string GetProgramDir() const;
    /// 1 when the data hold no point and no image line.
    int IsDataEmpty() const;

    // ==== Macro language (src/macro/CEcDoc_Macro*.cpp) ============================================
    /// Control > Macro Command (32799): the macro editor on the stored text and folder; OK
    /// stores them and runs the macro when the dialog asked for it.
    void OnMacroCommand();
    /// The start-up macro named by the command line's "runmacro:" parameter: read, checked by
    /// all three checks and run. 0 when it could not be read or failed a check (shown).
    int RunMacroFile(const std::string& path);
    /// Runs g_strMacroText from its first line; returns when the macro ends.
    void RunMacro();
    /// Parses m_strMacroLine and executes it: 1 to go on, 0 to end the macro.
    int ExecuteMacroLine();
    /// Splits m_strMacroLine (cut at its comment) into m_strMacroCommand and m_strMacroParam;
    /// ParseMacroScanLine does the same for the m_strScan* members.
    void ParseMacroLine();
    void ParseMacroScanLine();
    /// The suffixes of the active loops, loop J first and the plain loop last ("_A2_3"): their
    /// pass numbers, plus the file-number offsets when withFileNo is set.
    std::string MacroLoopSuffix(int withFileNo) const;
    /// The number of the line being executed in the macro text, from 1.
    int MacroLineNumber() const;
    /// Beeps and shows "Error in line %i: %s\n" and the text in the "Macro Error" box, for the
    /// line being executed; the macro then ends.
    void ShowMacroLineError(const std::string& text) const;
    /// The run command of the line being executed has made its run pending: its line and loop
    /// passes are kept for the macro's end, should the run fail.
    void NoteMacroRunAsked();
    /// Run Experiment refused the run of the line being executed: it joins m_macroRefusedRuns, and
    /// the saves after it write nothing until a run starts.
    void NoteMacroRunRefused();
    /// After the pending run of a macro has ended: when it failed, it becomes the macro's failed
    /// run (m_macroFailedRun) with what it measured and the automatic file that took it; when it
    /// ended without failing and without a point (an abort level at its first reading, a
    /// technique that stores none), it joins m_macroEmptyRuns.
    void NoteMacroRunEnded();
    /// Whether a save of the macro at path writes nothing: the run before it failed before it
    /// measured a point, or Run Experiment refused it, and the data on display are another run's,
    /// or it ended without a point. Such a save is noted with that run.
    bool SkipSaveAfterFailedRun(const std::string& path);
    /// A parameter line (keyword) has set the setup block's field name ("m_fStepE[2]" for an
    /// array's entry): the run command says where its rules change that value.
    void NoteMacroValueTyped(const std::string& keyword, const std::string& name);
    /// The run command of the line being executed runs the value that keyword set in field name
    /// as used, where the macro set it as set: kept for the macro's output, once per run line,
    /// field and values.
    void
    NoteMacroValueAdjusted(const std::string& keyword, const std::string& name, bool integer, double set, double used);
    /// "the run of line 14 (pass 3 of the for loop)": the macro's failed run, "" when none failed.
    std::string MacroFailedRunPlace() const;
    /// "line 16 (pass 4 of the for loop)": the line being executed, the one that ended the macro.
    std::string MacroEndPlace() const;
    /// What the macro's failed run measured and which files hold it ("it measured 48 points:
    /// c.bin holds them", "it measured no point: c.bin was not written").
    std::string MacroFailedRunPoints() const;
    /// A refused run of the macro and the saves after it that wrote nothing: "the run of line 12
    /// (pass 2 of the for loop) was refused (Present data will be overridden!): cv_2.txt was not
    /// written".
    static std::string MacroRefusedRunText(const FailedRun& run);
    /// A run of the macro that ended without a point and the saves after it that wrote nothing:
    /// "the run of line 7 measured no point: m56.bin was not written".
    static std::string MacroEmptyRunText(const FailedRun& run);

    // ==== Graphics (src/graph/CEcDoc_Graphics.cpp) ================================================
    /// Graphics > Graph Options (32819): the technique's Graph Options dialog on a CGraphOptions
    /// record; on OK the choices are stored, the settings file written and the display rebuilt.
    void OnGraphOptions();
    /// The tail of a changed plot type without a dialog (the view's double click beside the
    /// graph): data-block copies, the settings file, the rebuilt display and a repaint.
    void ApplyGraphOptions();
    /// Graphics > Color and Legend (32820) and Graphics > Font (32821).
    void OnGraphicsColor();
    void OnGraphicsFont();
    /// Shows or hides the three-dimensional impedance plot by the technique and plot type,
    /// building or releasing its source.
    void SyncZplotSource();
    /// The entries of the plot-type list that Graph Options shows for the technique of the setup
    /// block with its data's channels, where that list is one of fixed entries; 0 where none is.
    int ListedPlotTypes() const;

    /// Graphics > Zoom In (32813): arms or disarms the zoom box of the next drag; turned off
    /// while zoomed, the full range returns.
    void OnZoomIn();
    /// Graphics > Manual Results (32814): the data prepared for marking peaks by hand, and the
    /// mode switched.
    void OnManualResults();
    /// Graphics > Peak Definition (32815): the peak search settings and report options.
    void OnPeakDefinition();

    /// Zoom armed, Manual Results, or an X-Y, peak-parameter, semilog or special plot.
    int InSpecialPlotMode() const;
    /// A plot made in place of the present data (X-Y, peak parameters, semilog, calibration,
    /// standard addition, time dependence, corrosion ...) is shown: the display arrays hold it.
    bool ShowsDerivedPlot() const;

private:
    /// Step 10 of Graph Options and the redisplay of the settings commands: rebuilds the display
    /// unless keep; 0 when the document holds no raw points (nothing more is to be done).
    int RebuildDisplay(bool keep);
    /// The end of the Graphics commands: error 37 for an empty display window, else the marking
    /// modes end and every view repaints; with zplot the three-dimensional plot is synced too.
    void FinishGraphicsCommand(bool zplot);
    /// Rebuilds the display unless a special plot mode is on, then finishes the command.
    void Redisplay(bool zplot);
    /// Graph Options' data-block copies (user titles, header, note, reference electrode,
    /// freeze flags and ranges), the settings file and the titles of the graph.
    void StoreGraphOptions();

public:
    // ==== Overlay and parallel plots and their file lists (src/graph/CEcDoc_PlotLists.cpp) ========
    /// 0: the overlay file list, 1: the parallel file list, otherwise null.
    std::vector<std::string>* GetPlotFileList(int which);
    /// Graphics > Present Data Plot (32807): the plain plot of the present data.
    void OnPresentDataPlot();
    /// Graphics > Overlay Plots (32808) and Parallel Plots (32809): the chosen data files drawn
    /// in the graph of the present data or in panels beside it (an empty document takes the first
    /// as its present data); Add Data to Overlay (32812) and to Parallel (32810) add files to the
    /// list drawn last; Replot Overlay (33114) and Parallel (33115) draw the files of the last
    /// plot again (missing ones named and dropped); Manage Overlay (33117) and Parallel (33119)
    /// edit those files in the "Manage" dialog; Control > SECM Probe (32929) does nothing.
    void OnOverlayPlots();
    void OnParallelPlots();
    void OnAddDataToOverlay();
    void OnAddDataToParallel();
    void OnReplotOverlay();
    void OnReplotParallel();
    void OnManageOverlay();
    void OnManageParallel();
    void OnSecmProbeControl();
    /// The view, for each file it drew: m_strCurrentFile joins the overlay or parallel list
    /// unless it is there (the data then count as unsaved).
    void AddCurrentFileToOverlay();
    void AddCurrentFileToParallel();

private:
    void AddCurrentFileToList(int which);
    /// The common end: the plain plot of the present data prepared, then error 37 for an empty
    /// window or the layout (0 single, 1 overlay, 2 parallel) shown.
    void ShowFileList(int layout);
    /// The first listed file becomes the present data; 0 with fewer than two files listed or
    /// when it could not be opened.
    int LoadFirstListedFile();
    /// The file dialog of the overlay (which 0) or parallel (1) commands: a new list, or files
    /// added to the list drawn last.
    void ChooseListedFiles(int which, const char* title, bool newList);
    void ReplotFileList(int which);
    void ManageFileList(int which);

public:
    // ==== X-Y plots (src/graph/CEcDoc_XYPlot.cpp) ==================================================
    /// Graphics > X-Y Plot (32816): the X-Y Plot dialog on the document's X-Y settings; its plot
    /// buttons show the table's points alone, as an overlay or as parallel panels of X-Y files.
    void OnXYPlot();

    std::string m_strXYData; ///< the dialog's table text
    std::string m_strXYXTitle;
    std::string m_strXYXUnit;
    std::string m_strXYYTitle;
    std::string m_strXYYUnit;
    std::string m_strXYHeader;
    std::string m_strXYNote;
    std::string m_strXYFileName;  ///< the X-Y file read or saved last ("New" once plotted without one)
    std::string m_strXYSavedPath; ///< m_strOpenPath when the command started; the title after an X-Y paint

    // ==== Analysis plots (src/graph/CEcDoc_AnalysisPlots.cpp) =======================================
    /// Graphics > Peak Parameter Plot (32817): one point per chosen CV, LSV or SCV file, its peak
    /// (or limiting current) against its scan or rotation rate, by the kind of plot.
    void OnPeakParameterPlot();
    /// The next listed file's peak between e1 and e2 into m_fFoundPeakE and m_fFoundPeakI (0 when
    /// none), with the file's technique, scan rate and rotation rate. Returns 0 when the file
    /// could not be read or is not CV, LSV or SCV data, which leaves those fields as they were.
    int LoadPeakParams(float e1, float e2);
    /// Graphics > Semilog Plot (32818): the logarithmic analysis of a wave of the present data.
    void OnSemilogPlot();
    /// Graphics > Special Plots (32930): the window around the zero-current potential of linear
    /// sweep data, for the polarization-resistance fit.
    void OnSpecialPlots();

    float m_fPeakParamEFrom = 0.0f; ///< the peak potential window (V)
    float m_fPeakParamETo = 0.0f;
    int m_iPeakParamUseWindow = 0; ///< "Use current at two Es"
    int m_iPeakFileTechnique = 0;  ///< technique, scan rate (V/s) and rotation rate (rpm) of the file read last
    float m_fPeakFileScanRate = 0.0f;
    float m_fPeakFileRotation = 0.0f;
    float m_fFoundPeakE = 0.0f; ///< the peak or wave found last (V, A; 0 A when none)
    float m_fFoundPeakI = 0.0f;
    float m_fSemilogEFrom = 0.0f;
    float m_fSemilogETo = 0.0f;
    float m_fPolarRCenterE = 0.0f; ///< the polarization-resistance window's centre and width (V)
    float m_fPolarRWindow = 0.03f;

    // ==== Three-dimensional plots (src/plot3d/CEcDoc_Zplot.cpp) ====================================
    void vtk_makeSource_Zplot();
    void ReleaseZplotSource();

    // ==== Display ranges, segment windows and smoothing (src/doc/CEcDoc_Ranges.cpp) ==============
    /// Plot ranges of the present data (m_setup) over the display window [first, end).
    void ComputeYRange(int first, int end);
    /// The same for the second data set (m_data).
    void ComputeOverlayYRange(int first, int end);
    /// m_setup's window for sweep segments first..last (from 1), with the channel displays.
    void SetSegmentWindow(int first, int last);
    void SetOverlaySegmentWindow(int first, int last);
    void SetStepWindow(int first, int last);
    /// Smooths the setup-side y values into the display (and into the data, when kept). 1 when
    /// smoothed; 0 when stopped, or when memory was short ("Not enough memory for data." shown).
    int SmoothData();

    // ==== Presentation of data (src/doc/CEcDoc_Present*.cpp) =====================================
    /// Builds the display arrays, the data block's window and the plot layout from the setup
    /// block and the raw arrays; may be called any number of times.
    void PrepareDisplayData();
    /// A CV fit is on the display: asked for, running, or its result shown with the present
    /// data. The fit draws its curves, window marks and labels at potentials. A page of Print
    /// Multiple Files shows a file, which has no fit of the present data's.
    bool CvFitShown() const;
    /// The result of a finished CV fit is shown with the present data: its fitted curve, window
    /// labels and constants (not on a page of Print Multiple Files).
    bool CvFitResultShown() const;
    /// "CV Time Display" holds for the present data: it is on, and no CV fit is shown (a fit
    /// keeps the potential axis it draws against).
    bool CvTimeDisplayed() const;
    /// Presents the data again when a CV fit coming on or leaving the display turns their x
    /// axis between potential and time; true when it did (the views are then to repaint).
    bool FollowCvFitAxis();
    /// Other data replace the present data: a CV fit result, which belongs to the data it was
    /// fitted to, leaves with them (the callers present the new data afterwards).
    void DropCvFitResult();
    /// The source flags of measured points in the setup block: an experiment, on the internal
    /// dummy cell when dummy is set, neither simulated nor fitted.
    void SetMeasuredSource(bool dummy);
    int m_iCvTimeShown = 0;     ///< the display arrays hold the CV or LSV data against time
    float m_fCvTimeStep = 0.0f; ///< seconds per point of that time axis
    int m_iCvTimeColumn = 0;    ///< the first point of the second column, whose time starts again
    /// The array that holds the potentials of the display points first .. end - 1: the raw x
    /// where "CV Time Display" has put the time of those points of a sweep in the display x,
    /// else the display x.
    const float* DisplayPotentials(int first, int end) const;
    /// The time of display point `point` on the time axis, counted from 1 in each column.
    float CvTimeOf(int point) const;
    /// Column 1 of data of block b with n points is in the arrays: the second channel, the
    /// auxiliary voltage or the microbalance frequency, and room for it.
    bool HasColumn1(const CParamBlock& b, int n) const;
    /// "CV Time Display" on the display x of the data of block b (n points, with column 1 or
    /// not): a sweep's x become the time of its points, and so do column 1's; the time step and
    /// the shown flag are kept for DisplayPotentials. The present data's presentation and,
    /// before their own presentation, a file that Print Multiple Files prints and an overlay or
    /// parallel file take the same step.
    void ShowCvTimeAxis(const CParamBlock& b, int n, bool column1);
    /// The presentation of a second data file that a loader has put into the data block and the
    /// display arrays (src/doc/CEcDoc_SecondFile.cpp). It works on them in place, so it runs
    /// exactly once per load; the present data are left to the setup block and the raw arrays.
    void PrepareOverlayData();
    /// The Cottrell (chronoamperometry) or Anson (chronocoulometry) plot of a second file's
    /// step data, in place on what PrepareOverlayData left of another plot type: the plot the
    /// step fits are made on, with the step of the present data's presentation.
    void PrepareOverlayStepPlot();
    /// The setup words of the data a page shows: the present data's setup block or, while Print
    /// Multiple Files prints a file, that file's fields as read, which hold for it what the setup
    /// block holds for a file opened alone. The result blocks and the parameter lines read them.
    const CParamBlock& ShownSetup() const;
    /// The raw y array of the data a page shows and the points it holds: the present data's, or
    /// the printed file's as read, before its presentation changed the display arrays.
    const float* ShownRawY() const;
    const float* ShownRawX() const;
    int ShownRawLength() const;
    /// The block whose display ranges the single graph and the upper panel of a page take and
    /// write: the setup block or, while Print Multiple Files prints a file, the data block,
    /// which holds that file's ranges and range locks, so the present data's stay as they were.
    CParamBlock& ShownRanges();
    /// The path of the data a page shows: the file last opened, or the file being printed.
    const std::string& ShownPath() const;
    /// The inserted texts of the data a page shows: the document's, or those the printed file
    /// carries.
    struct InsertedTexts
    {
        int count = 0;
        const int* group = nullptr;
        const int* attr = nullptr;
        const float* x = nullptr;
        const float* y = nullptr;
        const std::string* text = nullptr;
    };
    InsertedTexts ShownInsertedTexts() const;
    /// The Graph Options plot choices of the data a page shows: the document's, or those a load
    /// of the printed file takes (TakeDataPlotChoices), its own plot type.
    int ShownPlotType() const;
    int ShownPlotType2() const;

    // ==== Setup menu and System setup (src/doc/CEcDoc_SystemSetup.cpp) ===========================
    /// Setup > System (32791): the "System Setup" dialog on copies of the global settings; on OK
    /// the port reopens when it changed and the settings file is written.
    void OnSystem();

    // ==== View menu and information dialogs (src/doc/CEcDoc_ViewMenu.cpp) ========================
    /// View > Data Information (32837): the "Data Information" dialog of the present data.
    void OnDataInformation();
    /// View > Data Listing (32838): ListData(0).
    void OnDataListing();
    /// View > Equations (32839): the help topic of the setup technique's equations.
    void OnEquations();
    /// View > Clock (32840).
    void OnClock();
    /// View > SECM Probe Status (32924), Toolbar (59392) and Status Bar (59393): toggles.
    void OnProbeStatus();
    void OnViewToolbar();
    void OnViewStatusBar();
    /// The help context of the equations of a technique.
    static unsigned long EquationsHelpContext(int technique);

    // ==== Command enable rules and idle hook (src/doc/CEcDoc_EnableRules.cpp, CEcDoc_Idle.cpp) ====
    /// What the enable rules read of this document and of the process (doc/enablerules.h).
    EnableRuleState GetEnableRuleState() const;
    /// The update handler of every command with a rule: the rule's enable and check, and its
    /// side effects. A rule that enables leaves the decision to the routing (a command nobody
    /// handles stays disabled).
    void OnUpdateCommandRule(plat::CmdUI* pCmdUI);
    /// Graphics > Present Data Plot, the idle hook: the technique copy, the return from the
    /// circuit editor, status pane 1, the pending document title and the product title; then
    /// the item's enable rule.
    /// Pane 1 of the status bar: the technique with the electrodes and, when the System setup
    /// checks the port while idling, the port's state (reopened first when checkPort is set).
    void ShowTechniqueStatus(int checkPort);
    void OnUpdatePresentDataPlot(plat::CmdUI* pCmdUI);
    /// 1 while this document or any document runs.
    int IsRunInProgress() const;
    int CanReverseScan() const;
    int IsZeroAllowed() const;
    /// The view's context menu: the rule of Zero Current.
    int CanZeroCurrent() const { return IsZeroAllowed(); }
    /// Clears the rotating-disk-electrode settings unless the instrument model in use keeps them.
    void CheckRotatingDiskModel();

    // ==== Automatic baseline-fit ranges (src/doc/CEcDoc_BaselineRanges.cpp) ======================
    /// Proposes up to five foot-to-foot ranges; 1 when the search succeeded, 0 when it found
    /// nothing usable (m_fBaselineRange is then unchanged).
    int FindBaselineFitRanges();

    // ==== Data files, import, retrieve, file commands (src/doc/CEcDoc_OpenSave.cpp, ==============
    // ==== CEcDoc_Import.cpp, CEcDoc_Retrieve.cpp) ==================================================
    /// The framework's open hook: ".txt", ".csv" and ".DY20" files are imported, every other file
    /// is read as a data file. True when the file's data were taken (m_iFileTaken); false while a
    /// run or an editor mode is on, for a file larger than its format can hold (refused with a
    /// box before it is read) and for one whose read failed or held nothing to show, so that the
    /// framework abandons the new document.
    bool OnOpenDocument(const std::string& path) override;
    /// The kind of file that OnOpenDocument reads at path: a text file of data or a data file.
    static const plat::FileKind& OpenedFileKind(const std::string& path);
    /// The present data are still those of the document's file: its title is the file's name.
    /// A run, a simulation, a fit taken as data or a processing result retitles the document
    /// ("Sim Unsaved" ...), and the file then opens in a new document.
    bool ShowsFile() const override;
    /// Loads the data file named by g_strCurrentFile into the data block and the data-side
    /// arrays, then makes it the present data. 1 when it did; 0 when the file could not be read
    /// (its box has been shown), held no point or nothing to display, or the user kept the
    /// present data.
    int LoadDataFile();
    /// Saves the setup block and the setup-side arrays by m_iSaveMode (0 the Save As dialog, 1 a
    /// run's save and 2 the macro language's, both to m_strAutoSavePath). Returns 1 when a file
    /// was written; only then are the data marked saved. With Placement::NewName (the automatic
    /// name) modes 1 and 2 replace no file: they take the first free numbered name of
    /// m_strAutoSavePath, which then names it.
    int SaveDataFile(plat::Placement placement = plat::Placement::Replace);
    /// The container SaveDataFile writes: the setup block and the document's tables, on the
    /// setup-side arrays themselves (no copy of them), so it must not outlive the document. Null
    /// when the document has no data arrays.
    std::unique_ptr<CExpData> MakeSaveContainer();
    /// Why a data file of the present data would not reopen with their x values: the data came
    /// from a text file (m_strXFromText), the data file of their technique keeps no x values but
    /// rebuilds them from the parameters, and those rebuilt differ from the ones the data hold
    /// ("a data file of Amperometric i-t Curve keeps no x values but rebuilds them from the
    /// parameters, which put point 1 at x = 0.01 where the data from it.txt have x = 0.11"). Empty
    /// when it would, or the data are of another origin.
    std::string DataFileXLost();
    /// Why a data file of the present data would lose a curve they hold: chronoamperometry and
    /// chronocoulometry store no value of a point with electrode 1 off, while the second channel
    /// (or the resonator's resistance) is shown; nor does one of differential pulse amperometry,
    /// while electrode 2's current is ("a data file of Chronoamperometry stores no
    /// values of a point with electrode 1 off: the auxiliary input's voltage would be lost").
    /// Empty when nothing is lost. DataFileXLost says it too, first.
    std::string DataFileCurveLost() const;
    /// Before a data file of the present data is written to file: 1 when it reopens with their x
    /// values, when the save under way has taken the rebuilt ones (m_iRebuiltXTaken), or when the
    /// user takes them in the box "Confirm Data File" (Yes); 0 after No, with why in
    /// m_strXRefused: nothing is to be written.
    int TakeDataFileX(const std::string& file);
    /// File > Save and File > Save As (57603, 57604).
    void OnFileSave();
    /// File > Import Text File (32971).
    void OnImportTextFile();
    /// A container filled by a text importer becomes the present data; 1 when it did, 0 when it
    /// leaves nothing to display.
    int ImportToDocument(CExpData& data);
    /// Writes the text file of a filled container at path, replacing an earlier file there only
    /// once the text is whole. 1 when written; 0 after the box that says why not (without it
    /// when boxes is false: plat::LastFileError() says why). besideDataFile: a data file holds
    /// the container's texts, which the notice of what the text file left out then says. With
    /// Placement::NewName the file takes the first free numbered name of path; written receives
    /// the file written.
    int ContainerToText(CExpData& data,
                        const std::string& path,
                        bool besideDataFile = false,
                        plat::Placement placement = plat::Placement::Replace,
                        std::string* written = nullptr,
                        bool boxes = true);
    /// File > Retrieve (32968): the last run's retrieve record becomes the present data.
    void OnRetrieve();
    /// Reads one 4-byte word of the retrieve record into dest; returns the bytes read (4, fewer
    /// at the end of the record, where the rest of dest stays as it was).
    int ReadRecordWord(void* dest);
    /// The per-channel retrieve records "<base path>_1.tmp" .. "_8.tmp" of a multi-channel
    /// instrument into the channel sets (those that exist and open), then Channel > Ch 1
    /// (src/doc/CEcDoc_ChannelRetrieve.cpp). Nothing of the running system writes such records.
    void RetrieveChannelFiles();
    /// One channel record from the open work file into channel set c (0..7); the set changes
    /// only when the record's technique may be chosen (else error 30). Closes the file.
    void ReadChannelRecord(int c);
    /// File > Retrieve for an instrument of up to eight working electrodes: the record at the
    /// retrieve path in the multi-electrode layout into the setup block, the present arrays and
    /// the electrode arrays. A record without points leaves the present data as they were.
    void RetrieveMultiElectrode();
    /// Channel set c (0..7) becomes the present data and, with auto-save on, is saved under the
    /// automatic name with "_CH<c + 1>"; the Channel menu's channel stays.
    void StoreChannelAndAutoSave(int c);
    /// The opening of both retrieve readers: nothing while a run or an editor mode is on or
    /// the present technique is the square-wave generator; error 29 without a record; the
    /// record open in the work file with its mark read, true when the mark is 105.
    bool OpenRetrieveRecord();
    /// Beeps and asks text in an OK/Cancel box titled "Warning"; 1 on OK.
    int ConfirmOverride(const std::string& text);
    /// Command 33112 (the second Open item): does nothing.
    void OnOpenItem();

    // ==== File commands and file lists (src/datafile/CEcDoc_FileCommands.cpp) ====================
    /// File > Text File Format (32843): the settings of every text file of data.
    void OnTextFileFormat();
    /// The multi-file dialog with m_strFileFilter, m_strFileDlgTitle and the pattern in
    /// m_strFileDefExt, in g_strDataFolder. 1 when files were chosen (m_strFileList,
    /// m_strFileListShown, m_iFileCount and the data folder set); 0 on Cancel, nothing changed.
    /// With override the dialog also shows an "Override" box in that state, and leaves the
    /// box's state there when files were chosen.
    int ChooseDataFiles(int* override = nullptr);
    /// Takes the first entry off m_strFileList into m_strCurrentFile (a bare name in
    /// m_strFileListDir, the folder of the last entry that named one).
    void TakeNextFileName();
    /// g_strDataFolder := the folder of m_strFileListShown's first entry, when it names one.
    void RememberDataFolder();
    /// File > Delete (32847): deletes the chosen files after a question; files that could not
    /// be deleted are reported together at the end.
    void OnFileDelete();
    /// File > Convert to Text (32842): a text file beside each chosen data file.
    void OnConvertToText();
    /// The next entry of the list as a text file of the same name with ".txt"; a file that
    /// cannot be opened is skipped without a message.
    void ConvertNextFile();
    /// The data file at dataPath read and written as the text file textPath, as Convert to Text
    /// does. 1 when written; 0 when the file could not be opened (no message), read or written.
    int ConvertFileToText(const std::string& dataPath, const std::string& textPath);
    /// File > List Data File (32841): the Data List of a chosen data file.
    void OnListDataFile();
    /// File > Update Instrument Program (32970): the flash update dialog with the last
    /// firmware file.
    void OnUpdateInstrumentProgram();
    /// Setup > Technique, as the application runs it at start-up and after File > New.
    void ShowTechniqueDialog();

    // ==== Second data files: overlay loads, Print Multiple Files (src/doc/CEcDoc_SecondFileLoad.cpp)
    /// Loads the next file of the file list as a second data file into the data block and the
    /// display arrays and presents it. 1 when it was loaded, 0 when it cannot be opened (no
    /// message) or read (the container has reported why). The caller restores the present
    /// data's presentation after its last call (CopySetupToData).
    int LoadOverlayFile();
    /// File > Print Multiple Files (32848): prints each chosen data file in turn through the
    /// view's File > Print.
    void OnPrintMultipleFiles();

private:
    /// A text writer filled with a read container for the text file at path: its strings,
    /// parameters (peak shape and definition included) and arrays, with the model in use and,
    /// where the document shows the file's technique, the document's plot choice.
    std::unique_ptr<CListData> NewContainerListing(CExpData& data, const std::string& path);
    /// File > Print through the main window to the active view (to this document's view when
    /// there is no main window).
    void SendPrintCommand();
    /// A container for reading a file into this document (the model in use, the data folder and
    /// the cursors set), or null when its arrays could not be allocated.
    std::unique_ptr<CExpData> NewReadContainer();
    /// The plot choices and recorded-channel words of loaded or imported data go to the setup
    /// block (m_iPlotType, m_iPlotType2 and the words the presentation reads from it).
    void TakeDataPlotChoices();
    /// Loaded or imported data become the present data: the plot returns to them, the data block
    /// is copied to the setup block and presented. 1 when the display window holds points; 0
    /// after document error 37.
    int PresentNewData();
    /// The setup block as it stood before the file being read now, to which PresentNewData holds
    /// the parameters of the file that their dialog refuses; nullptr when no file is being read.
    const CParamBlock* m_pSetupBeforeFile = nullptr;
    /// Keeps the setup block as it stands for the reading of a file, while it lives.
    struct SetupBeforeFile
    {
// The pointer is cleared by the destructor before the block goes; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        explicit SetupBeforeFile(CEcDoc& doc)
            : m_doc(doc)
            , m_block(doc.m_setup)
        {
            doc.m_pSetupBeforeFile = &m_block;
        }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
        ~SetupBeforeFile()
        {
            m_doc.m_pSetupBeforeFile = nullptr;
        }
        SetupBeforeFile(const SetupBeforeFile&) = delete;
        SetupBeforeFile& operator=(const SetupBeforeFile&) = delete;
        CEcDoc& m_doc;
        CParamBlock m_block;
    };

public:
    // ==== Runs and run commands (src/engine/CEcDoc_*.cpp) ========================================
    /// Control > Run Experiment (32793): refuses CP with the internal dummy cell, asks before
    /// unsaved data are overwritten, marks the document running and repaints; the view's next
    /// paint runs the experiment. During a run it only ends the present timed wait.
    void OnRunExperiment();
    /// Control > Pause / Resume (32794), Stop Run (32795), Reverse Scan (32796), Zero Current
    /// (32981), Zero Time (32984): requests that the running method reads.
    void OnPauseResume();
    void OnStopRun();
    /// Stop Run for a program that is being ended (a tool given an interrupt): the running
    /// experiment stops as at Stop Run and counts as failed, so that the points it measured are
    /// kept as a failed run's; a macro ends before its next line.
    void StopRunAsFailed();
    /// The box of the run error that a run left for after its points were taken and saved
    /// (m_iPendingRunError: a lost link), once; nothing when none is pending.
    void ShowPendingRunError();
    /// The box of what went wrong with the retrieve records of the runs since the last one, and
    /// of what text files left out (m_recordNotices), once; nothing when none is pending. The
    /// application shows it when idle.
    void ShowPendingRecordNotices();
    void OnReverseScan();
    void OnZeroCurrent();
    void OnZeroTime();
    /// The run driver, called by the view's paint for a pending run with its device context:
    /// the whole run on the setup block; on success the results become the present data
    /// ("Run Unsaved", saved at once when Auto data save is on); on failure m_iRunFailed is set
    /// and the data stay as they were. Clears m_iRunning at the end.
    void RunExperiment(plat::DrawContext& dc);
    /// Control > Repetitive Runs (32797): the "Repetitive Runs" settings and, when asked, the
    /// sequence: the present experiment run m_nRepetitiveRuns times, each run saved as B1.bin ..,
    /// with its prompts, the average B0.bin and the report B + "Rep.txt". A run that fails ends
    /// the sequence, saved under its name when it measured.
    void OnRepetitiveRuns();
    /// Control > Multiplexer (32972): the "Multiplexer" settings and, when asked, one run on each
    /// selected channel (command 109), saved as B + channel + ".bin".
    void OnMultiplexer();
    /// Control > Multiplexer is unavailable while this document runs.
    void OnUpdateMultiplexer(plat::CmdUI* pCmdUI);
    /// Keeps a sequence's or macro's file in m_savedElsewhere when it did not go where asked: it
    /// went elsewhere or nowhere, or another file had taken its name and it took a free one.
    void NoteSavedFile(const SavedFile& saved);
    /// Control > Run Status (32798): the "Run Status" settings; OK sets purge and stirring as they
    /// are to be between runs, "&Run" starts a run.
    void OnRunStatus();

private:
    /// One run of a sequence: Run Experiment, then the queue drained until the view's paint has
    /// run it. 1 when it ran and neither failed nor was stopped; a run that Run Experiment
    /// refused counts as failed.
    int RunInSequence();
    /// The base-name questions of a sequence over the files B + number + ".bin" (and ".txt" with
    /// "Save Text File As Well") and its report file, when it writes one: -1 when the user ends
    /// the command, 0 to run without saving (no name), 1 to save.
    int ConfirmSequenceFiles(const std::string& base, const std::vector<int>& numbers, const std::string& report);
    /// How the running sequence writes the file at path: over what stands there when the user
    /// agreed to replace it (m_arrSequenceReplaceable), else under the first free numbered name
    /// of path, taken when it is written, so that a file put there since the question stays.
    plat::Placement SequencePlacement(const std::string& path) const;
    /// Saves the present run as B + number + ".bin" (and ".txt" with "Save Text File As Well");
    /// a file that cannot be written there goes to the runs folder, else to the temporary folder,
    /// its text beside it. Returns where the data file went; a run that stored no point
    /// (HoldsDataPoints) writes nothing and gives no file, which the log says.
    SavedFile SaveSequenceRun(const std::string& base, int number);
    /// After a run of a sequence that did not complete: a failed one's number is kept in
    /// m_iFailedRunNumber, and the run with its name ("run 3 of 5") in m_sequenceFailedRun; when
    /// it failed after the driver had taken its points (m_iRunsTaken moved on from takenBefore)
    /// and the sequence saves, saves it as SaveSequenceRun does and returns where it went (also
    /// in m_strFailedRunFile); else nothing.
    std::optional<SavedFile>
    SaveFailedRun(int saving, int takenBefore, const std::string& base, int number, const std::string& name);
    /// The box at a sequence's end: which run failed, what it measured and which files hold it,
    /// then the files that did not go where asked (engine::ShowSavedElsewhere); none when there
    /// is nothing to say.
    void ShowSequenceEnd();
    /// The end of a sequence: the present data on display, titled by the last save path, or
    /// "Run Unsaved" and marked unsaved when they are not in a file.
    void ShowSequenceResult(bool unsaved);

    /// Run driver steps: the open-circuit reading and the potentials taken from it; the
    /// accessory found on the instrument with its sensitivity and current rules; the setup
    /// block and the settings into the engine; iR compensation for the run; the results back.
    void TakeOpenCircuitPotentials();
    void CheckAccessory();
    void CopySetupToEngine(CRunEngine& engine) const;
    void PrepareIrCompensation(CRunEngine& engine);
    /// Test-based iR compensation applies at the current range of its test only: when the gain
    /// stages choose another range for the setup block, the test and "iR Comp for Next Run" are
    /// cleared and 0 is returned.
    int KeepIrTestForRange();
    void TakeRunResults(CRunEngine& engine);

public:
    /// The name a run's data are saved under: the run's date, time and technique abbreviation,
    /// in the folder of the system's own files; with a channel number, "_CH<number>" after the
    /// time.
    std::string AutoSavePath() const;
    std::string AutoSavePath(int channel) const;
    /// Saves the present data (save mode 1) under the automatic name in m_strAutoSavePath, or when
    /// something stands there under its first free numbered name, which m_strAutoSavePath then
    /// holds; never over a file. A folder that cannot take it gives way to the runs folder, then
    /// to the temporary folder (engine::WriteWhereItCan), and one "Warning" box names the file,
    /// why it could not be written and where the data went (an "Error" box when nowhere).
    /// Present data that hold no point (HoldsDataPoints) write no file, which the log says.
    /// 1 when a file was written.
    int AutoSaveData();

public:
    // ==== Technique selection and parameters (src/technique/CEcDoc_*.cpp) ========================
    /// Setup > Technique (32789): the selector; a changed choice resets the defaults. Ends with
    /// Setup > Parameters.
    void OnTechnique();
    /// Setup > Parameters (32790): the technique's dialog on a CParam19F, the current limit and
    /// the run prompt.
    void OnParameters();
    /// CV and LSV: the setup scan rate within 1e-6 .. 10000 V/s.
    void ClampScanRate();
    /// The setup block, document members and settings into a parameter record, and back.
    void CopyToParamRecord(CParam19F& record) const;
    void CopyFromParamRecord(const CParam19F& record);
    /// Holds the setup block's parameters that a file brought (fileName) to the bounds of the
    /// technique dialog's fields, as the dialog would check them when typed: a refused value
    /// becomes the one the setup block held before the file (before), where the field takes it,
    /// else the nearest bound, and goes where the dialog's OK puts it. Says the values held in one
    /// box naming each field, the file, the value and the value now used. The display values the
    /// file brought into the setup block meet the display dialogs' fields in the same box, after
    /// the parameters, so that their bounds are the held ones:
    /// - the axes' division counts beyond Axis Options' lists: Auto;
    /// - graph switches beyond 0 and 1: on; titles, units, reference electrode and inserted texts
    ///   longer than their fields: their first characters; an inserted text's angle beyond 0..360: 0;
    /// - an electrode area or freeze end that is no number: 1 cm2, 0; a reversed freeze range: turned;
    /// - the segments shown before the first: 1, and in a sweep beyond the data's: the last,
    ///   reversed: turned; shown to a segment count that was held: to the held count; a sweep or
    ///   pulse technique's channel beyond its list: channel 1;
    /// - a plot type beyond a fixed list of Graph Options: the first;
    /// - a peak shape, search range or half peak width beyond Peak Definition's fields: the value
    ///   before, else the nearest bound.
    /// A value no dialog shows that is no number takes the value before, else 0, unsaid. The data
    /// block is the caller's: it copies the setup block there where both hold the file.
    /// 1 when every value was taken.
    int HoldSetupToDialogBounds(const std::string& fileName, const CParamBlock& before);
    /// Setup > Hardware Test (32792): finds the instrument when the link is down, then runs the
    /// self test; m_iLinkResult says whether the link held to its end.
    void OnHardwareTest();

    // ==== Data processing and analysis (src/dataproc/CEcDoc_*.cpp) ===============================
    // The DataProc commands work on the present data (setup block, raw arrays) and show their
    // result in the display arrays; with their Override on, the result becomes the present data.
    // Each leaves m_iDataProcNoResult saying to its caller whether it made its result.
    /// DataProc > Smooth (32823), Derivatives (32824), Integration (32825), Semiinteg and
    /// Semideriv (32826), Interpolation (32827), Mathematical Operation (32833), Fourier Spectrum
    /// (32834) (src/dataproc/CEcDoc_Transforms.cpp).
    void OnSmooth();
    void OnDerivatives();
    void OnIntegration();
    void OnSemiinteg();
    void OnInterpolation();
    void OnMathOperation();
    void OnFourierSpectrum();
    /// DataProc > Signal Averaging (32832) and Background Subtraction (32831): other data files
    /// of the same experiment averaged with or subtracted from the present data
    /// (src/dataproc/CEcDoc_OtherFiles.cpp).
    void OnSignalAveraging();
    void OnBackgroundSubtraction();
    /// DataProc > Baseline Fitting & Subtraction (32974) and Linear Baseline Correction (32828)
    /// (src/dataproc/CEcDoc_Baseline.cpp).
    void OnBaselineFitting();
    void OnLinearBaseline();
    /// DataProc > Data Point Removing (32829) and Data Point Modifying (32830)
    /// (src/dataproc/CEcDoc_PointEditing.cpp).
    void OnDataPointRemoving();
    void OnDataPointModifying();
    /// Analysis > Special Analysis (32935): the corrosion analysis of Tafel data in the
    /// "Corrosion Rate Calculation" dialog; on OK the results, the Tafel fit ranges and the
    /// chosen segment as the display window, drawn by the view (src/dataproc/CEcDoc_Corrosion.cpp).
    void OnSpecialAnalysis();
    /// Channel > Ch 1 .. Ch 8 (33044..33051) and All Ch (33125), also the macro commands ch1 ..
    /// ch8 and chall: channel n's stored data become the present data, or the view shows all
    /// channels (src/dataproc/CEcDoc_Channels.cpp).
    void OnCh1();
    void OnCh2();
    void OnCh3();
    void OnCh4();
    void OnCh5();
    void OnCh6();
    void OnCh7();
    void OnCh8();
    void OnAllCh();
    /// Copies the stored parameters of channel index + 1 (index 0..7) into the setup block.
    void LoadChannelParameters(int index);
    /// Holds the parameters channel n (1 .. 8) just gave the setup block to the technique
    /// dialog's bounds, naming the channel's record file, when a record filled the channel's set;
    /// the channel's sensitivity is kept as it is.
    void HoldChannelSetupToDialogBounds(int n, const CParamBlock& before);
    /// The simulation settings edited in the "Digital Simulation" dialog (the view's paint calls
    /// it when Sim > Mechanism asked for it, the CV fit before a fit; dc is not used); OK stores
    /// them and, when the mechanism passes every check, its species and reaction tables
    /// (src/dataproc/CEcDoc_SimulationParameters.cpp).
    void EditSimulationParameters(plat::DrawContext& dc);
    /// Analysis > Calibration Curve (32931) and Standard Addition (32932): their dialogs with the
    /// values remembered from the last use, and on Plot the points as an X-Y plot with the line
    /// and its results (src/dataproc/CEcDoc_Analysis.cpp).
    void OnCalibrationCurve();
    void OnStandardAddition();
    /// Analysis > Data File Report (32933) and Time Dependence (32934): reports over many data
    /// files; Time Dependence also plots its points and combines numbered files.
    void OnDataFileReport();
    void OnTimeDependence();

private:
    /// A run is active or an editor mode is on: the DataProc commands do nothing.
    bool DataProcBlocked() const;
    /// The first step of a DataProc command: it has no result yet (m_iDataProcNoResult, which the
    /// command clears where it makes one). False while the command may not run (DataProcBlocked).
    bool StartDataProc();
    /// The last step of a DataProc command: error 37 for an empty display window, else every
    /// view repaints.
    void FinishDataProc();
    /// A DataProc result became the present data: the document takes the step's title and
    /// holds unsaved data.
    void TakeDataProcResult(const char* title);
    /// The display prepared for the baseline commands: the first chosen sweep segment alone.
    /// False after error 37 (nothing to show).
    bool PrepareBaselineDisplay();
    /// Ch n: channel n's stored data and parameters become the present data.
    void SelectChannel(int n);
    /// The first count state words of a channel set into the present state array.
    void CopyChannelStates(const CChannelStore& c, int count);

public:
    // ==== Control menu (src/control/CEcDoc_*.cpp) ================================================
    /// Control > Cell (32803): the cell conditions on copies; OK stores them, sets stirring and
    /// purging as they are to be between runs and writes the settings file.
    void OnCell();
    /// Control > Step Functions (32844): the step-function waveform, which "&Run" starts at once.
    void OnStepFunctions();
    /// Control > Open Circuit Potential (32800): measures it and shows it.
    void OnOpenCircuitPotential();
    /// Control > Preconditioning (32804), Rotating Disk Electrode (32805), Other (32987) and
    /// Stripping Mode (32806): their settings on copies, stored on OK.
    void OnPreconditioning();
    void OnRotatingDiskElectrode();
    void OnOther();
    void OnFilterSetting();
    void OnIrCompensation();
    void OnStrippingMode();
    /// A model without stripping mode: the stripping mode and the four rotation options off.
    void CheckStrippingModel();

    // ==== Data listing (src/listing/CEcDoc_*.cpp) ================================================
    /// The present data listed: mode 0 in the Data List dialog, mode 1 as the text file
    /// m_strTextFilePath, replaced whole, or with Placement::NewName under the first numbered
    /// name of it that nothing stands at, which m_strTextFilePath then holds. 0 when the text
    /// file could not be written (its box has been shown). besideDataFile: a data file was just
    /// written or read with these data, which the notice of what the text file left out says.
    int ListData(int mode, plat::Placement placement = plat::Placement::Replace, bool besideDataFile = false);

private:
    /// The document's part of every listing: the instrument model in use, the iR compensation
    /// mode, the system setup's current polarity, the peak report options and the reference
    /// electrode.
    void FillListing(CListData& list) const;

public:
    // ==== Voltammetric simulation and fitting (src/sim/cv/CEcDoc_*.cpp) ==========================
    /// Sim > CV Simulate (32836): checks the mechanism, solves the equilibrium at Init E and asks
    /// the views' next paint for the simulation (m_iCvSimPending).
    void OnCvSimulate();
    /// The pending CV simulation on the paint's device context; a finished one becomes the
    /// present data "Sim Unsaved" and gives 1. A run the engine refused (its box shown) keeps the
    /// present data and gives 0. Clears m_iCvSimPending and m_iRunning.
    int RunCvSimulation(plat::DrawContext& dc);
    /// A finished simulation's points and values as the present data.
    void TakeSimulationResults(const CCvSimEngine& engine);
    /// The Digital Simulation dialog's values from the document's settings and setup block
    /// (src/dataproc/CEcDoc_SimulationParameters.cpp).
    void FillSimulationDialog(CSimDlg& dlg) const;
    /// Sim > CV Fitting (32998): asks the views' next paint for a CV fit of the present data
    /// (m_iCvFitPending) and returns when it has ended; probe approach data are fitted at once.
    void OnCvFitting();
    /// The pending CV fit on the paint's device context: the present data go into the fitting
    /// workspace, the mechanism is edited, the fit runs and a fit taken becomes the second data
    /// block with its constants.
    void RunCvFitting(plat::DrawContext& dc);
    /// The present voltammogram into the fitting workspace: its points (CCvFitter::TakeData)
    /// and its sweep (Init, High and Low E, polarity, segments, scan rate and the potential
    /// increment of the data). 0 when the workspace refused the points (with its box). The CV
    /// Fitting command and the headless fit take the data through this one routine.
    int TakeCvFitData(CCvFitter& w) const;
    /// The potential step between the points of the present voltammogram: a simulation keeps it
    /// in m_fIncrE, a measured sweep is sampled at its sample interval.
    float DataPotentialIncrement() const;
    /// Probe approach curves: the tip current over an insulator at the distance L (tip radii)
    /// for the RG ratio, with a = 2.08 / RG^0.358; and over a conductor. Both normalised by the
    /// current far from the substrate.
    static float ApproachCurveInsulator(float L, float rg, float a);
    static float ApproachCurveConductor(float L, float rg);
    // The probe approach parameters (CPacFit); the dimensionless current is the simulation
    // settings' m_dimensionlessCurrent.
    float m_fPacTipRadius = 5.0f;   ///< um
    float m_fPacRgRatio = 5.0f;     ///< glass radius / electrode radius
    float m_fPacInfCurrent = 1e-9f; ///< A, far from the substrate
    int m_iPacSubstrate = 0;        ///< 0 insulator, 1 conductor

private:
    /// CPacFit on the document's approach parameters: 1 after OK (taken back), 0 after Cancel.
    int EditApproachParameters();
    /// The theoretical approach curve as the present data (CV Simulate on techniques 24, 25).
    void SimulateApproachCurve();
    /// A measured or simulated approach curve shifted onto the theory (CV Fitting).
    void FitApproachCurve();
    /// The present-data bookkeeping of an approach curve of n points in the raw arrays.
    void PresentApproachCurve(int n, int fit);

public:
    // ==== Circuit editor (src/sim/circuit/CEcDoc_*.cpp) ==========================================
    /// After every paint of the circuit editor: the time stamps, the element and link tables and
    /// a simulated spectrum (present data) or fitted curve (second data block).
    void TakeCircuitResult();
    /// The one road of the circuit commands: stores the editor's action code and asks the views
    /// to repaint; refused with a beep during a fit (but Fitting Stop) and, for the actions that
    /// need one, without a complete circuit.
    void SetCircuitAction(int code);
    /// The circuit-file dialog (open 1, save 0); OK retitles the document with the file name.
    void ChooseCircuitFile(int open);
    /// The editor's paint (called by the view): draws the circuit and performs its pending
    /// action; a finished simulation leaves the editor.
    void DrawCircuitEditor(plat::DrawContext& dc, int printing);
    /// The equivalent-circuit toolbar's commands and their enable rules.
    void OnCircuitCommand(int id);
    void OnUpdateCircuitCommand(plat::CmdUI* pCmdUI);
    /// Exit (32959): impedance data leave the circuit editor.
    void OnCircuitExit();
    /// Param (32955): the simulation's frequency range in CSIPar.
    void OnCircuitParam();
    /// Fitting (32957): the data into the editor, then the fit at the next paints.
    void OnCircuitFitting();

    // ==== Scanning probe and positioners (src/secm/CEcDoc_*.cpp) =================================
    // The probe settings file and the stepper position check (src/control/inactive/probe/).
    /// Reads secm.cfg (the fixed path, else the program folder's) into the positioner state.
    void ReadProbeSettings();
    /// Writes the positioner state: create nonzero to the fixed path (else the folder's), 0 over
    /// the file last read. 1 when the file was written whole; 0 when it was not (no file read
    /// to write over, or a write that failed), plat::LastFileError() saying why.
    int WriteProbeSettings(int create);
    /// Reads X, Y, Z with 134, stores their words and positions and sends 137 when one moved by
    /// more than 0.1 um from its stored words.
    void CheckStepperPositions();
    /// The four bytes of a 134 reply into m_iStepperReply; their 32-bit value, -1 when they did
    /// not come within the link's reply bound.
    float ReadStepperReply();
    /// The position (um) of a stepper's low and high position words.
    static float StepperWordsToPosition(int low, int high);
    /// Whether a stepper moved between two positions: their difference, rounded to single
    /// precision, is above 0.1 um.
    static bool StepperMoved(float oldPos, float newPos);

    // ==== Data view (src/view/CEcDoc_*.cpp) ======================================================
    /// Graphics > Copy to Clipboard (32822): the next graph paint copies the view; during a run
    /// or in an editor the main window's client area is copied at once.
    void OnCopyToClipboard();
    /// Sim > Mechanism: the circuit-editor mode of impedance data.
    void OnMechanism();

protected:
    /// The document's command table (src/doc/CEcDoc_Commands.cpp), one section per topic.
    const plat::CommandMap& GetCommandMap() const override;

public:
    // ---- Owned parts, constructed first and destroyed last -----------------------------------
    std::unique_ptr<CCircuitEditor> m_pCircuitEditor;
    std::unique_ptr<CCvFitter> m_pCvFitter;

    // Cursors: the standard arrow, wait, cross, up-arrow, north-south and west-east cursors.
    int m_hCursorArrow = 0;
    int m_hCursorWait = 0;
    int m_hCursorCross = 0;
    int m_hCursorUpArrow = 0;
    int m_hCursorSizeNS = 0;
    int m_hCursorSizeWE = 0;

    std::unique_ptr<CComLink> m_pComLink; ///< the document's serial-link object

    // ---- Parameter blocks and simulation settings ----------------------------------------------
    CSimSettings m_simSetup;     ///< simulation settings of the present parameters
    std::string m_strSimEditor1; ///< the mechanism editor's two strings
    std::string m_strSimEditor2;
    CParamBlock m_setup;        ///< what the dialogs edit and a run uses and updates
    CParamBlock m_data;         ///< the parameters of the data on display
    CSimSettings m_simData;     ///< the numeric part of the simulation settings of the data
    std::string m_strMechanism; ///< the simulation's mechanism text

    // ---- Data arrays (allocated once at construction; m_iDataLength points each) ---------------
    int m_iDataLength = 0;
    float* m_pRawX = nullptr; ///< setup side: what a run produces, processing and saving read
    float* m_pRawY = nullptr;
    float* m_pRaw3 = nullptr;  ///< third channel a run records (resonator resistance)
    float* m_pDispX = nullptr; ///< data side: what a load fills and the view draws
    float* m_pDispY = nullptr;
    float* m_pDisp3 = nullptr;    ///< work array of the view and the second-file window
    int* m_pPointState = nullptr; ///< per-point state of charge-discharge data

    // Impedance zero correction from "impzero.bin" (108 values each).
    static constexpr int kZeroPoints = 108;
    float m_pZeroA[kZeroPoints] = {};
    float m_pZeroB[kZeroPoints] = {};
    float m_pZeroRe[kZeroPoints] = {};
    float m_pZeroIm[kZeroPoints] = {};
    int m_iZeroAvailable = 0; ///< the two zero-correction-available flags
    int m_iZeroAvailable2 = 0;

    // ---- Inserted texts of the graph (Graphics > Insert Text) ---------------------------------
    static constexpr int kMaxInsText = 50;
    int m_iInsTextCount = 0;
    int m_iInsTextGroup[kMaxInsText] = {};
    int m_iInsTextAttr[kMaxInsText] = {};
    float m_fInsTextX[kMaxInsText] = {};
    float m_fInsTextY[kMaxInsText] = {};
    std::string m_strInsText[kMaxInsText];

    // ---- Circuit tables (element records 0..20, link records 0..40) ------------------------------
    int m_iElementCount = 2;
    int m_iLinkCount = 0;
    CCircuitElement m_elements[21];
    CCircuitLink m_links[41];

    // ---- Run and plot state ----------------------------------------------------------------------
    int m_iShowErrors = 1; ///< 0 silences every error box of the document
    int m_iRunning = 0;    ///< an experiment is running in this document
    int m_iDataSaved = 1;  ///< the present data are saved
    int m_iFileTaken = 0;  ///< the last open or retrieve took the file's data as the present data
    int m_bMacroTest = 0;
    int m_iMacroFileRunning = 0; ///< a start-up macro file runs
    int m_iShowToolbar = 1;
    int m_iShowStatusBar = 1;
    int m_iXYPlotMode = 0;
    int m_iPlotLayout = 0; ///< 0 single, 1 overlay, 2 parallel, 3 two-panel, 4 all channels
    int m_iXInvert = 0;
    int m_iYInvert = 0;
    int m_iZoomed = 0;
    int m_iZoomMode = 0;
    int m_iBaselineMode = 0;
    int m_iModifyMode = 0;
    int m_iManualResultsMode = 0;
    int m_iManualResultsShown = 0;
    int m_iPresentDataPlot = 1;
    int m_iCalibPlot = 0;    ///< show-concentration flag: the analysis plot's axes include 0
    int m_iCalibResults = 0; ///< the X-Y plot shows a calibration's line and results
    int m_iStdAddPlot = 0;
    int m_iTimeDepPlot = 0;
    int m_iPeakParamPlot = 0;
    int m_iSemilogPlot = 0;
    int m_iSpecialPlot = 0;
    int m_iSpecialAnalysisPlot = 0;
    int m_iPlotType = 0;    ///< Graph Options plot-type index
    int m_iDisplayHalf = 0; ///< Graph Options display half
    int m_iPlotType2 = 0;
    int m_iPlotWord = 0; ///< the word after m_iPlotType2
    int m_iSegmentSelect = 0;
    // Scanning-probe image data (the image plot's settings): grid density 0..3, colour-bar
    // scheme 0..5, the interactive graphics' Color option.
    int m_iImageGridDensity = 0;
    int m_iImageColorBar = 0;
    int m_bImageColor = 0;
    int m_iCurveInterval[10] = {};

    // Run options that the technique defaults reset.
    int m_iMacroInitE[4] = {}; ///< the four initial-potential flags of the macro language
    int m_iMacroInitEWord[2] = {};
    int m_iPacOption = 0;
    int m_iStabAuto = 1;
    int m_iStabilizingCapacitor = 0;
    int m_iIrCompMode[2] = {}; ///< two iR-compensation words
    int m_iRunDriverWord = 0;
    int m_iImpCarryOver = 0; ///< an impedance run hands its values to the next one
    int m_iIrCompWord = 6;   ///< iR compensation: cell RC index of current interruption
    int m_iIrCompWord2 = 0;
    int m_iSimWord = 0;
    float m_fSimDefault[2] = { 5.0f, 1e-9f };
    int m_iImpSensitivity[12] = {}; ///< manual sensitivity of the impedance ranges
    int m_iSmplOption = 0;
    int m_iDummyCell = 0; ///< Control > Cell "Test with Internal Dummy Cell"

    // Settings of the Control, DataProc and Graphics commands with their construction defaults.
    // Names by position where the owning command has not named them yet.
    // Control > Cell: the immediate actions' times, the cell-on potential and the drop collection.
    int m_iStirTime = 50;   ///< s
    int m_iPurgeTime = 240; ///< s
    int m_iCellOnTime = 10; ///< s
    int m_iDropsToCollect = 10;
    float m_fDropInterval = 1.0f; ///< s
    float m_fCellOnE = 0.0f;      ///< V
    int m_iPurgeOnDeposition = 1;
    int m_iStirOnDeposition = 1;
    int m_iPurgeOnPrecondition = 0; ///< Control > Preconditioning "Purge On"
    int m_iStirOnPrecondition = 0;  ///< Control > Preconditioning "Stir On"
    int m_iStabFlag = 1;            ///< macro commands stabcon, stabcoff
    // Control > Step Functions: the waveform, kept by the document only.
    int m_bGalvanostatAvailable = 1;
    float m_fStepStartE = 0.0f;   ///< V
    float m_fStepDuration = 0.0f; ///< s
    float m_fStepLevel1 = 0.0f;   ///< V, or A in galvanostatic mode
    float m_fStepLevel2 = 0.0f;
    float m_fStepTime1 = 0.1f; ///< s
    float m_fStepTime2 = 0.1f; ///< s
    float m_fStepCount = 2.0f; ///< number of steps, kept as a float
    int m_bStepGalvanostatic = 0;
    float m_fAbortCurrentAbove = 2.0f;
    float m_fAbortCharge = 100000.0f;
    float m_fAbortChangeWindow = 10.0f;
    /// The automatic word of iR compensation (m_iIrCompWords[3]) under the name of its copy in the
    /// data block: "ircompoff" and the dialog's Auto set it, "ircompon", Manu and CI clear it, a
    /// data file carries it and opening one brings it back.
    int& m_iIrCompOff = m_iIrCompWords[3];
    float m_fIrComp[3] = { 0.05f, 100.0f, 2.0f };
    int m_nRepetitiveRuns = 1;      ///< Control > Repetitive Runs "&Number of Runs"
    int m_iMuxImmediateChannel = 1; ///< Control > Multiplexer's immediate channel (1..64)
    int m_iBaselineOrder = 6;
    int m_iProcKeep[8] = { 1 }; ///< DataProc Override flags (ProcKeep); entry 0 read by the smoothing
    int m_iPlotFlag[5] = { 1, 1, 1, 1, 4 };
    float m_fPlotValue[8] = { 0.001f, 4.0f, 0.01f, 1.0f, 5e-6f, 0.03f, 0.06f, 200.0f };
    float m_fRunDriverValue = 10.0f;
    float m_fSimValue[2] = { 1.0f, 1.0f };

    // ---- Three-dimensional impedance plot: 21 words, cleared at construction -------------------
    int m_iVtkPlotOn = 0;
    int m_iZplotSourceMade = 0;
    int m_iZplotState[19] = {};
    std::shared_ptr<plot3d::ZplotSource> m_pZplotSource;  ///< the plot's points and titles
    std::shared_ptr<plot3d::ZplotVtkObjects> m_pZplotVtk; ///< the VTK objects made of them
    int m_iCircuitEditorOn = 0;

    // ---- Strings and files -----------------------------------------------------------------------
    std::string m_strTitle;       ///< "Empty", "Run Unsaved" ...
    std::string m_strFilePath;    ///< the present data's file
    std::string m_strCurrentFile; ///< the file a multi-file command works on
    std::string m_strAutoSavePath;
    int m_iSaveMode = 0; ///< 0 dialog, 1 after a run, 2 by the macro language
    std::vector<std::string> m_arrOverlayFiles;
    std::vector<std::string> m_arrParallelFiles;

    // Settings-file paths: the program folder's file and the alternative tried first.
    std::string m_strCfgPath;
    std::string m_strCfgPathAlt;
    std::string m_strSecmCfgPath;    ///< the probe settings file in the program's folder
    std::string m_strSecmCfgPathAlt; ///< the fixed probe settings file, tried first
    int m_iStepperQueryAxis = 1;     ///< the axis of the last stepper position query
    int m_iStepperReply[4] = {};     ///< the four bytes of its reply
    int m_iStepperQueries = 0;       ///< the position queries the last check sent
    int m_iStepperMoved = 0;         ///< the last check found a position moved and sent 137
    int m_iStepperNoPosition = 0;    ///< the axis that answered "no position" or "busy" in the last check, or 0
    std::string m_strCfgFound;       ///< the settings file found by the last read or write
    /// The settings as this document last read or wrote them, in the file's pieces
    /// (settingsfile::Pieces): a write keeps the file's value of each one it has not changed since.
    std::vector<std::string> m_settingsSeen;

    // Members of the other topics, each in its own section (same order as the methods above).

    // ---- Serial port ------------------------------------------------------------------------------
    int m_iLinkResult = 0;     ///< result of the last port open, direct command or self test
    int m_bPortOpen = 0;       ///< result of the document's last port open
    int m_iMuxChannelWord = 0; ///< the word of command 109
    int m_iMuxReply = 0;       ///< the reply byte of 108 or 109
    int m_iSwitch108 = 0;      ///< its low byte is the word of command 108 (the one-cell word)
    int m_iOutputSelector = 0; ///< the two words of command 114
    int m_iOutputValue = 0;

    // ---- Display ranges, segment windows and smoothing ------------------------------------------
    int m_iSmoothMode = 0;         ///< 0 least squares, 1 Fourier
    int m_iSmoothPoints = 7;       ///< least-squares window
    float m_fSmoothCutoff = 30.0f; ///< Fourier cut-off
    float m_fZeroCurrentE = 0.0f;  ///< potential at zero current of the zero-current window
    int m_iPeakParamKind = 1;      ///< kind of the peak-parameter plot (0..4)

    // ---- Graphics ---------------------------------------------------------------------------------
    int m_bZInvert = 0;            ///< the colour (Z) axis of scanning-probe images is reversed
    int m_iPeakPlotType = 0;       ///< plot type on which the peaks were defined
    int m_iRunCount = 0;           ///< count word of the data; above 1 charge-discharge data carry a current
    float m_fSunIntensity = 1.0f;  ///< light intensity in suns for the solar-cell plot
    float m_fOverlayDelay = 0.0f;  ///< scanning-probe overlay delay (ms)
    int m_iVtkZplotType = 0;       ///< three-dimensional impedance plot wanted: 0 Nyquist, 1 Bode axes
    int m_iVtkZplotTypeBuilt = 0;  ///< the kind its source was built for
    int m_bVtkProjectionsOnly = 0; ///< the three-dimensional impedance plot shows projections only

    // ---- Presentation of data -------------------------------------------------------------------

    // ---- Setup menu and System setup ------------------------------------------------------------
    int m_iHasGalvanostat = 1; ///< the instrument has a galvanostat (given to the hardware test)

    // ---- View menu and information dialogs ------------------------------------------------------

    // ---- Command enable rules and idle hook -----------------------------------------------------
    int m_iSimPending = 0;                  ///< a CV simulation waits for the view's paint (set by Sim)
    int m_iProbeStatusShown = 0;            ///< View > SECM Probe Status is checked
    int m_iIrCompWords[4] = { 0, 0, 0, 1 }; ///< iR compensation: test done, next run, always, automatic
    int m_iFrameTitleSet = 0;               ///< the main window shows the product title of this document

    // ---- Automatic baseline-fit ranges ----------------------------------------------------------
    float m_fBaselineRange[10] = {}; ///< five (From, To) pairs of the baseline-fit dialog

    // ---- Data files, import, retrieve, file commands --------------------------------------------
    std::string m_strOpenPath; ///< the file last opened into this document
    /// The file that the present data are a cut read of (path empty when they are not): a load or
    /// import of a file with more points than the data length sets it; new data of another origin
    /// (a run, a retrieve, a simulation, a channel, an empty document) clear it. No save writes
    /// the data over that file (MakeSaveContainer hands it on to the writer).
    CutRead m_readCut;
    /// The text file whose x values the present data hold, which a data file may not give back
    /// (DataFileXLost); empty for data of another origin. An import sets it; new data of another
    /// origin (a load, a run, a retrieve, a simulation, a channel, an empty document) clear it.
    std::string m_strXFromText;
    /// Set by the caller for a save whose data file is to be written with the x values it
    /// rebuilds, which the user has taken (ecctl save --take-rebuilt-x, a macro's save asked
    /// once for every folder it tries): TakeDataFileX then asks nothing.
    int m_iRebuiltXTaken = 0;
    /// Why the last TakeDataFileX refused its data file ("'F.bin' was not written: ..."); empty
    /// when it did not.
    std::string m_strXRefused;
    std::string m_strTextFilePath; ///< the text file ListData(1) writes
    // The multi-file dialog and its list (ChooseDataFiles, TakeNextFileName).
    std::string m_strFileFilter;                     ///< the dialog's filter, set by the calling command
    std::string m_strFileDlgTitle;                   ///< the dialog's title, set by the calling command
    std::string m_strFileDefExt;                     ///< the dialog's initial pattern ("*.bin")
    int m_iFileCount = 0;                            ///< files chosen
    std::string m_strFileListShown;                  ///< the list as chosen (kept for messages)
    std::string m_strFileList;                       ///< working copy of the list, taken entry by entry
    std::string m_strFileListDir;                    ///< folder of the list's bare names
    std::unique_ptr<plat::BinaryReader> m_pWorkFile; ///< the retrieve record being read

    // ---- Second data files --------------------------------------------------------------------
    int m_iPrintingMultiple = 0; ///< Print Multiple Files prints: pages name the printed file
    std::string m_strPrintTitle; ///< the printed file's name without folder and extension
    int m_iPrintAccepted = 1;    ///< 0 after the view refused a printout (portrait page)
    // The file Print Multiple Files prints, as read (ShownSetup): set while its page is printed.
    const CParamBlock* m_pPrintedFields = nullptr;
    const CExpData* m_pPrintedFile = nullptr;

    // ---- Runs and run commands ------------------------------------------------------------------
    int m_iRunStarted = 0;      ///< the pending run has been started by a paint
    int m_iRunFailed = 0;       ///< the last run was refused or failed (its data were not taken)
    int m_iRunStopped = 0;      ///< Stop Run was chosen during the last run
    int m_iRepetitiveRun = 0;   ///< a repetitive or multiplexer sequence runs: no display after each run
    int m_iRunsTaken = 0;       ///< runs whose results the driver has taken into the setup block
    int m_iPendingRunError = 0; ///< the run error of a sequence's run not yet said (its points go first)
    /// The text of the box with which the last Run Experiment refused to start a run (the dummy
    /// cell's error, the override warning answered Cancel); "" when it started one.
    std::string m_strRunRefusal;
    /// What went wrong with the retrieve records of the runs (not written, cut short), and the user
    /// texts that text files of data left out, not yet in a box.
    std::vector<std::string> m_recordNotices;
    /// Says a notice of a file written: in the log and on a tool's stderr now, in the
    /// application's box once nothing runs (m_recordNotices); the same notice once.
    void SayFileNotice(const std::string& notice);
    std::vector<std::string> m_arrSequenceFilesWritten; ///< the files the last sequence wrote, in order
    /// The files that stood at the running sequence's names when the user agreed to replace them.
    std::vector<std::string> m_arrSequenceReplaceable;
    std::string m_strFailedRunFile; ///< the file that took the run that failed and ended the last sequence
    int m_iFailedRunNumber = 0;     ///< that run's number (a multiplexer's: its channel); 0 when none failed
    FailedRun m_sequenceFailedRun;  ///< that run, named as the sequence counts it; no name when none failed
    /// "Run 3 of 5 failed. It measured 15 points: B3.bin holds them.": the run that failed and
    /// ended the last sequence, "" when none did.
    std::string SequenceFailedRunText() const;
    /// The files of the last sequence or macro that could not be written where asked: where each
    /// went instead (the free name beside it when another file had taken the name), or that none
    /// could take it.
    std::vector<SavedFile> m_savedElsewhere;
    /// Called while the document still holds data that no file could take (a tool prints them).
    std::function<void(const SavedFile&)> m_onDataNotSaved;
    // Potentials taken from the open-circuit potential measured before the run (macro commands
    // eio, eioei, eioef, eho, elo, efo), with the offsets of the two offset forms (V).
    int m_iOcpInitE = 0;
    int m_iOcpInitEPlusOffset = 0;
    int m_iOcpFinalEPlusOffset = 0;
    int m_iOcpHighE = 0;
    int m_iOcpLowE = 0;
    int m_iOcpFinalE = 0;
    int m_iOcpFinalEFromInitE = 0; ///< macro eief: the run itself takes Init E from the open circuit
    float m_fOcpInitEOffset = 0.0f;
    float m_fOcpFinalEOffset = 0.0f;
    // Increments (V) that every run adds to its potentials before it starts (macro eiincr ...).
    float m_fRunIncrInitE = 0.0f;
    float m_fRunIncrFinalE = 0.0f;
    float m_fRunIncrHighE = 0.0f;
    float m_fRunIncrLowE = 0.0f;
    float m_fRunIncrProbeE = 0.0f;
    float m_fRunIncrSubstrateE = 0.0f;
    float m_fRunIncrElectrode[7] = {}; ///< electrodes 2..8 (step potentials E2..E8)
    // iR compensation of the next run (m_iIrCompWords: test done, compensate next run, "Always",
    // automatic; m_iIrCompMode[0]: 0 automatic, 1 manual, 2 current interruption; m_iIrCompWord:
    // the cell RC index of current interruption).
    int m_iIrCompLevel = 0;             ///< the word of command 46
    int m_iIrCompTestRange = 0;         ///< the current range at which the iR test was made
    float m_fIrCompFound = 0.0f;        ///< resistance found by the iR test (ohm)
    float m_fIrCompShare = 0.0f;        ///< the part of it to compensate (ohm)
    float m_fIrCompManual = 0.0f;       ///< the manual resistance (ohm)
    float m_fIrCompTestE = 0.0f;        ///< potential held during the iR test (V)
    float m_fIrCompRc = 0.0f;           ///< cell time constant found by the iR test (microseconds)
    float m_fIrCompLevelReached = 0.0f; ///< compensation level the iR test reached (%)
    // The impedance reference of the last impedance run (valid: m_iImpCarryOver).
    float m_fImpRefLevel = 0.0f;
    float m_fImpRefAmplitude = 0.0f;
    // Control > Repetitive Runs and Multiplexer (the prompt mode and base name are shared).
    int m_nRunInterval = 0;   ///< seconds between runs
    int m_iRunPromptMode = 0; ///< before each run: 0 none, 1 manual, 2 external trigger
    int m_bRunAverage = 0;    ///< "&Data Averaging When Done"
    int m_bRunReport = 0;     ///< "Result Report File" enabled
    std::string m_strRunBaseName;
    int m_iMuxCommon = 0; ///< counter and reference: 0 individual, 1 common
    // Control > Run Status, beside the abort levels above and the process-wide settings.
    int m_iAbortMode = 0; ///< 0 no, 1 current overflow, 2 current >, 3 current <, 4 charge >, 5 10 s change <
    float m_fAbortCurrentBelow = 0.0f; ///< A
    float m_fAbortChange = 0.0f;       ///< relative change within 10 s
    int m_iQuietAbortMode = 0;         ///< 0 no, 1 current >, 2 current <
    float m_fQuietAbortLevel = 0.0f;   ///< A
    int m_iCurrentBiasMode = 0;        ///< 0 no, 1 before run, 2 after quiet time, 3 manual
    float m_fManualBias = 0.0f;        ///< A; no run receives it
    int m_iDropCount = 0;              ///< mercury drops knocked before a run (0..20)
    int m_bSecondCellOn = 0;           ///< electrode 2 on at m_fSecondCellE
    float m_fSecondCellE = 0.0f;       ///< V

    // ---- Technique selection and parameters -----------------------------------------------------
    int m_iAccessoryCode = 0;        ///< accessory code last found; 3 is the amplifier booster
    int m_iHasSecondChannel = 0;     ///< the instrument has a second working electrode
    int m_iTitlePending = 0;         ///< m_strTitle still has to be shown in the frame
    int m_iImpZeroLoaded = 0;        ///< carried to and from the parameter record
    float m_fProbeScanParam[2] = {}; ///< scanning-probe tilt ratios X and Y

    // ---- Data processing and analysis -----------------------------------------------------------
    int m_iDataOpRunning = 0; ///< a long numerical operation runs on the data (dataoperation.h)
    int m_iDataOpStop = 0;    ///< Stop Run was chosen while it ran
    /// The display arrays show a transform that did not override the present data, in the order
    /// of the graph engine's processing flags (derivative orders 1..5, integral, semi-integral,
    /// semi-derivative), so that the axis titles and the results follow what is shown. Cleared
    /// when the display arrays are made again from the present data.
    int m_iShownProc[8] = {};
    /// Transform i of m_iShownProc is shown over the data a paint draws: the present data's,
    /// never a file that Print Multiple Files prints, which is shown as it was read.
    bool TransformShown(int i) const
    {
        return !m_iPrintingMultiple && i >= 0 && i < 8 && m_iShownProc[i];
    }
    /// An interpolation shown without overriding the data writes its own sample interval into
    /// the data block; the block's own is kept here (m_iOwnIntervalKept) and given back the next
    /// time the display arrays are made from the present data. Copying one block into the other
    /// makes the block whole again and forgets it.
    int m_iOwnIntervalKept = 0;
    float m_fOwnInterval = 0.0f;
    /// The entries of m_iProcKeep: each transform's "Override Present Data".
    enum ProcKeep : int {
        kKeepSmooth,
        kKeepDerivative,
        kKeepIntegration,
        kKeepSemi,
        kKeepInterpolation,
        kKeepAveraging,
        kKeepMathOp,
        kKeepSpectrum,
    };
    // The settings the DataProc dialogs open with, kept from one use to the next.
    int m_iDerivOrder = 1;
    int m_iDerivPoints = 7;
    int m_iSemiMode = 0;     ///< 0 semi-derivative, 1 semi-integral
    int m_iInterpFactor = 2; ///< points per present point
    int m_iMathOperation = 0;
    int m_iMathArray = 1; ///< 0 X, 1 Y, 2 Y2
    float m_fMathOperand = 1.0f;
    int m_iSpectrumX = 0;         ///< 0 component number, 1 1/s, 2 1/V
    int m_iSpectrumLog = 0;       ///< 1: logarithmic y scale
    int m_iSpectrumY = 0;         ///< 0 magnitude, 1 real, 2 imaginary
    int m_iBaselineAction = 0;    ///< 0 No Action, 1 Difference, 2 Baseline
    int m_iBaselineAlgorithm = 0; ///< 0 orthogonal least squares, 1 least squares
    int m_iRemoveOverride = 0;
    int m_iBackgroundOverride = 0;
    /// Whether the last Signal Averaging or Background Subtraction fell short, its boxes having
    /// said why: 0 it did not; 1 a chosen file could not be read or used (the last such in
    /// m_strCurrentFile); 2 averaging passed over every chosen file.
    int m_iOtherFilesFailed = 0;
    /// 1 when the last DataProc command ended without its result: cancelled, or stopped where its
    /// box said why (a division by 0, too many points to interpolate ...), the present data as
    /// they were; 0 when it made its result, warnings and an empty display window included.
    int m_iDataProcNoResult = 0;
    int m_iFourierNew = 0;  ///< Fourier Spectrum has just made a spectrum (the view's one paint)
    int m_iFourierKeep = 0; ///< the spectrum replaced the present data ("Override Present Data")
    // Linear Baseline Correction and Data Point Modifying: "Override Present Data" of their
    // dialogs, which the view reads when it applies the baseline or the moved point, and the
    // segment or data set being modified (for impedance data 1 is the imaginary part).
    int m_iBaselineOverride = 0;
    int m_iModifyOverride = 0;
    int m_iModifyPart = 0;
    // Analysis > Special Analysis: the corrosion settings kept between uses (the results and
    // the Tafel fit ranges are the view's m_fCorr* and m_iCorr* members).
    int m_iCorrSegment = 0;            ///< 0 first, 1 second segment of the scan
    float m_fCorrDensity = 0.0f;       ///< g/cm3
    float m_fCorrFormulaWeight = 0.0f; ///< g/mol
    float m_fCorrElectrons = 0.0f;
    int m_iCorrFixAnodic = 0;
    int m_iCorrFixCathodic = 0;
    float m_fCorrEqPotential = 0.0f; ///< V
    float m_fCorrAnoFromE = 0.0f;    ///< the two Tafel potential ranges (V)
    float m_fCorrAnoToE = 0.0f;
    float m_fCorrCatFromE = 0.0f;
    float m_fCorrCatToE = 0.0f;
    float m_fCorrRangeWidth = 0.06f; ///< V
    float m_fCorrAnoRawSlope = 0.0f; ///< signed d log10 |i| / dE of the two Tafel fits
    float m_fCorrCatRawSlope = 0.0f;
    /// Channel > Ch n: the data and parameters of up to eight channels of a multi-channel
    /// instrument (entry n - 1).
    CChannelStore m_channelStore[8];
    int m_iChannelValue[4] = {}; ///< the four document words a channel carries
    int m_iChannelFlag[2] = {};  ///< cleared by every channel selection
    /// Electrodes 2..8 of a multi-electrode retrieve (entry k for electrode k + 2; allocated
    /// by the first such retrieve).
    std::vector<float> m_arrElectrode[7];
    int m_iDataMeasured = 0;  ///< a run finished or a per-channel retrieve read data
    float m_fSimDelay = 0.0f; ///< the simulation's pause after every step (us, a whole number)

    // ---- Control menu ---------------------------------------------------------------------------

    // ---- Macro language ---------------------------------------------------------------------
    static constexpr int kMacroLoops = 11;        ///< loop slots: for, fora .. forj
    static constexpr int kMaxMacroCallDepth = 32; ///< deeper calls end the macro

    std::string m_strMacroLine;    ///< the line being executed
    std::string m_strMacroCommand; ///< its command word
    std::string m_strMacroParam;   ///< its parameter (filtered for the commands after the first)
    float m_fMacroValue = 0.0f;    ///< the filtered parameter read as a number
    std::string m_strScanLine;     ///< a line call and sub look at while they search the text
    std::string m_strScanCommand;
    std::string m_strScanParam;
    /// Per call depth: the text that level runs in (0 the main text, k a copy for the
    /// subroutine at depth k), and where its unexecuted rest starts.
    std::vector<std::string> m_strMacroText;
    std::vector<std::size_t> m_iMacroTextPos;
    std::size_t m_iMacroLinePos = 0; ///< where the line being executed starts in its text
    int m_iMacroCallDepth = 0;
    int m_bLoopActive[kMacroLoops] = {};   ///< the loop runs
    int m_bLoopStart[kMacroLoops] = {};    ///< one line: remember the text after this line
    int m_bLoopRewind[kMacroLoops] = {};   ///< one line: go back to the remembered text
    int m_iLoopCount[kMacroLoops] = {};    ///< passes still to run
    int m_iLoopPass[kMacroLoops] = {};     ///< the current pass, from 1
    int m_iFileNoOffset[kMacroLoops] = {}; ///< added to the pass in file-name suffixes
    int m_bMacroCallPending = 0;
    int m_bMacroReturnPending = 0;
    int m_bMacroStop = 0;           ///< Stop Run or a refused close: the macro ends before its next line
    int m_iMacroRunning = 0;        ///< this document's macro runs (its window does not close)
    int m_iMacroEnd = 0;            ///< how the last macro ended: 0 its text ran out, 1 a line, 2 a stop
    std::string m_strMacroFolder;   ///< folder of the files the save commands write ("" relative)
    std::string m_strMacroFileName; ///< the file the save commands build (the save gives it to m_strAutoSavePath)
    std::string m_strTextBuffer;    ///< the text of the last wbox line
    std::vector<std::string> m_arrMacroFilesWritten; ///< the files the save commands of the last macro wrote
    /// The running macro's saves may replace files: its check accepted existing files after a
    /// "fileoverride" line (the starter sets it), or such a line has run; cleared when the macro
    /// ends. Otherwise a save takes its file only where nothing stands when it writes, else the
    /// first free numbered name.
    int m_bMacroFileOverride = 0;
    /// What the macro's saves left out of their files (a header or note longer than a data file
    /// holds), each said once in a box when the macro ends.
    std::vector<std::string> m_arrMacroNotices;
    std::vector<std::string> m_arrMacroCutTexts; ///< the cut texts said so far: "header" or "note", '\n', the text
    /// Files the save commands must not write over: the macro's own file (the start-up macro's,
    /// the one the editor's text was read from or saved to) and a headless caller's data file; a
    /// save aimed at one shows its line's error and ends the macro there.
    std::vector<std::string> m_arrMacroInputs;
    std::string m_strMacroInputRefused; ///< the save of the last macro that was aimed at an input, "" none
    FailedRun m_macroRunAsked;          ///< the run the last run command made pending; line 0 when it has ended
    FailedRun m_macroFailedRun;         ///< the run of the last macro that failed; line 0 when none did
    /// The runs of the last macro that Run Experiment refused, in turn.
    std::vector<FailedRun> m_macroRefusedRuns;
    /// The last run command was refused and no run has started since: the saves write nothing.
    int m_bMacroRunRefused = 0;
    /// The runs of the last macro that ended without failing and without a point, in turn.
    std::vector<FailedRun> m_macroEmptyRuns;
    /// The last run ended without a point and no run has been asked for since: the saves write
    /// nothing.
    int m_bMacroRunEmpty = 0;
    /// The files the saves after the macro's last run wrote where asked, with the path each asked
    /// for: a later save of that run on the same name takes the number its first file took.
    std::vector<std::pair<std::string, std::string>> m_macroRunFiles;
    /// The fields of the setup block that the parameter lines set since the technique's defaults,
    /// with the keyword of the last line that set each: {keyword, "m_fStepE[2]"}.
    std::vector<std::pair<std::string, std::string>> m_macroTyped;
    /// A value the run command of a macro line ran other than the macro set it.
    struct MacroAdjustedValue
    {
        int line = 0;        ///< the run command's line
        std::string keyword; ///< the parameter line's keyword that set it ("si")
        std::string name;    ///< the block's member, "m_fStepE[2]" for an array's entry
        bool integer = false;
        double set = 0;  ///< as the macro set it
        double used = 0; ///< as the run took it
    };
    std::vector<MacroAdjustedValue> m_macroAdjusted; ///< the last macro's, in turn
    /// Called when the macro has ended, before the box at its end: a caller without a window keeps
    /// the points that no file holds, so that the box names the file that took them.
    std::function<void()> m_onMacroEnd;
    /// The sensitivity index that the parameter dialogs snap value to for this document's model
    /// and technique, plus 2: an impedance range's manual sensitivity entry.
    int GetMacroSensitivityIndex(float value) const;

    // ---- Data listing ---------------------------------------------------------------------------

    // ---- Voltammetric simulation and fitting ----------------------------------------------------
    int m_iCvSimPending = 0; ///< a CV simulation is pending or running
    int m_iCvSimStarted = 0; ///< the pending simulation has been started by a paint

    // ---- Circuit editor -------------------------------------------------------------------------

    // ---- Scanning probe and positioners ---------------------------------------------------------

    // ---- Data view ----------------------------------------------------------------------------------
    // State the view's paint reads whose owners have not landed yet (run commands, simulation
    // and fitting, DataProc and Analysis); each moves to its owner's section when it lands.
    int m_iCvFitPending = 0; ///< Sim > CV Fitting asked for a fit
    int m_iCvFitRunning = 0; ///< a CV fit runs inside the view's paint
    int m_iCvFitStop = 0;    ///< stop request of the running CV fit
    int m_iCvFitResult = 0;  ///< the present data carry the parameters of a CV fit
    float m_fCvFitError = 1e38f;
    int m_iCvFitHeader = 0;      ///< the header was shown when the fit started
    float m_fCvFitScaleX = 0.0f; ///< canvas units per x unit when the fit started
    float m_fCvFitScaleY = 0.0f;
    float m_fCvFitRangeX[2] = {};  ///< x upper and lower end when the fit started
    float m_fCvFitRangeY[2] = {};  ///< y lower and upper end the view drew when the fit started
    float m_fCvFitWindowE[2] = {}; ///< the two end potentials of the fit window
    int m_iCvFitClientW = 0;       ///< client size written by the single layout while it plots
    int m_iCvFitClientH = 0;
    int m_iSmplPoints = 4096; ///< sampling scheme (technique 38): samples per record
    // Corrosion analysis (Analysis > Special Analysis): the Tafel lines the view draws.
    int m_iCorrosionPlot = 0;
    int m_iCorrAnoFrom = 0;
    int m_iCorrAnoTo = 0;
    int m_iCorrCatFrom = 0;
    int m_iCorrCatTo = 0;
    int m_iCorrPoint = 0;
    float m_fCorrAnoIntercept = 0.0f;
    float m_fCorrCatIntercept = 0.0f;
    float m_fCorrAnoLineSlope = 0.0f;
    float m_fCorrCatLineSlope = 0.0f;
    // The corrosion analysis' results written beside the graph (0: not determined).
    float m_fCorrCatSlope = 0.0f; ///< 1/V
    float m_fCorrAnoSlope = 0.0f; ///< 1/V
    float m_fCorrLinPolR = 0.0f;  ///< ohm
    float m_fCorrCurrent = 0.0f;  ///< A
    float m_fCorrRateMilYear = 0.0f;
    float m_fCorrRateAngsMin = 0.0f;
    float m_fCorrRateGramHr = 0.0f;
    // The analysis plots' Linear Curve Fitting switches and the Peak Parameters Plot's report:
    // the line through the origin, the quantity solved for (0 concentration, 1 electrode area,
    // 2 kinematic viscosity, 3 electron number, 4 diffusion coefficient) and the known values.
    int m_iXYLinearFit = 0;
    int m_iPeakParamLinearFit = 1;
    int m_iSemilogLinearFit = 0;
    int m_iPeakParamZeroIntercept = 0;
    int m_iPeakParamSolve = 0;
    int m_iPeakParamTarget = 4;
    float m_fLevichConc = 0.001f;     ///< mol/L
    float m_fLevichDiameter = 4.0f;   ///< mm
    float m_fLevichViscosity = 0.01f; ///< cm^2/s
    float m_fLevichElectrons = 1.0f;
    float m_fLevichDiffusion = 5e-6f; ///< cm^2/s
    // The CV fit's parameters written beside the graph: the mechanism's reactions 1..m_iReactions
    // (type below 3 an electron transfer, else a chemical step), the values held during the fit
    // and the fitted values, drawn in the free or the held colour.
    static constexpr int kMaxReactions = 16;
    int m_iReactions = 0;
    int m_iReactionType[kMaxReactions + 1] = {};
    int m_iFixK[kMaxReactions + 1] = {};
    int m_iFixE0[kMaxReactions + 1] = {};
    int m_iFixAlpha[kMaxReactions + 1] = {};
    int m_iFixCdl = 0;
    int m_iHideCdl = 0;
    float m_fCvFitK[kMaxReactions + 1] = {};
    float m_fCvFitE0[kMaxReactions + 1] = {};
    float m_fCvFitAlpha[kMaxReactions + 1] = {};
    float m_fCvFitCdl = 0.0f; ///< uF
    unsigned m_crCvFitFree = 0x000000FF;
    unsigned m_crCvFitFixed = 0x00FF0000;
    // The scanning-probe image of the data on display: 512 x 512 values, element
    // [row x 512 + column]; empty while the data hold none. m_secmImage2 is its second channel
    // (the substrate current, Z'' or the constant-impedance current), empty when it has none.
    // m_iImageOption is the image plot's display word.
    std::vector<float> m_secmImage;
    std::vector<float> m_secmImage2;
    int m_iImageOption = 0;
};
