// The document's numbered error and warning boxes, and the return to the present-data plot.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/ui.h"

#include <iterator>

namespace {

// The position in the table is the error code, counted from zero: code 0 is the division text and
// code 42 the last. A new text belongs at the end, since one put in between shifts every code
// after it. The two texts that begin with a colon are the tails of sentences that ShowError starts
// with a file name.
const char* const kErrorTexts[] = {
    "Cannot divide by zero.",
    "Cannot open com port.\n\nMake sure the instrument is connected and powered on.",
    "Cannot open com1. It may be in use.",
    "Cannot open the specified com port. It may be in use.",
    "Cannot copy to the clipboard.",
    "Too many data points for interpolation.",
    "Not a binary file.",
    "Not the same type of experiment.",
    "Different data length.",
    "Different X data array.",
    ": different type of experiment.",
    ": different data length.",
    "Link failed.",
    "No more than 1/2 data points can be removed at a time.",
    "Plot will not work if all the X points are equal.",
    "Plot will not work if all the Y points are equal.",
    "Plot will not work if the potential window is zero.",
    "At least three CV or LSV data files are needed to make a plot.",
    "At least three CV or LSV peaks are needed to make a plot.",
    "Sygmoidal wave is not found in the given potential window.",
    ("Zero correction file does not exist.\nPlease run impendance with three cell leads shorted.\nSave the data as "
     "impzero.bin in the QEL directory.\nQuit and restart the program again."),
    "SetupComm function failed. The system may still work.",
    "SetCommState function failed. The system may still work.",
    "Invalid potential window.",
    "At least three points are needed in the given potential window.",
    "Potential at zero current not found.",
    "Connect the instrument before simulation.",
    "User defined mechanism is not valid for this instrument model.",
    "Only one layer of For...Next loop is allowed.\nMacro command is terminated.",
    "No experimental data retrieved.",
    "Invalid technique for this model.",
    "No multiplexer found.",
    "Can not open file for write.",
    "Connect the instrument before fitting.",
    "No data available for this channel.",
    "Channel number is not assigned. Please assign channel number.",
    "This channel is running. Please change to an unused channel number.",
    "No data available.",
    "Can not fit fitted data.",
    "Can not fit non-Z direction data.",
    "Can not run CP with internal dummy cell. Please use external dummy cell.",
    "When CP for Battery Test is selected, the Data Point Interval can not be greater than 1.",
    "Improper Instrument model.",
};

// Warning codes count from one, so code 4 reads entry 3, the 115V text of the Y piezo, and code 10
// the current limit.
const char* const kWarningTexts[] = {
    "X piezo voltage is greater than 115V for 10 minutes. Please move X piezo to lower position.",
    "X piezo voltage is greater than 75V for 20 minutes. Please move X piezo to lower position.",
    "X piezo voltage is greater than 45V for 40 minutes. Please move X piezo to lower position.",
    "Y piezo voltage is greater than 115V for 10 minutes. Please move Y piezo to lower position.",
    "Y piezo voltage is greater than 75V for 20 minutes. Please move Y piezo to lower position.",
    "Y piezo voltage is greater than 45V for 40 minutes. Please move Y piezo to lower position.",
    "Z piezo voltage is greater than 115V for 10 minutes. Please move Z piezo to lower position.",
    "Z piezo voltage is greater than 75V for 20 minutes. Please move Z piezo to lower position.",
    "Z piezo voltage is greater than 45V for 40 minutes. Please move Z piezo to lower position.",
    "Current can not exceed 0.25A without Amp Booster.",
};

// The lookups below check a code against these constants and not against the tables, so a table
// shorter than its constant would be read past its end. The check catches a missing or extra text,
// but not two texts in the wrong order.
static_assert(std::size(kErrorTexts) == CEcDoc::kErrorCount);
static_assert(std::size(kWarningTexts) == CEcDoc::kWarningCount);

// The serial-port codes stay silent while the application starts, so that the first document
// constructed without an instrument reports nothing.
bool IsPortError(unsigned code)
{
    return code == kDocErrOpenComPort || code == kDocErrCom1InUse || code == kDocErrSetupComm
        || code == kDocErrCommState;
}

} // namespace

// The code is unsigned, so a negative number passed in becomes a very large one and gets the empty
// text like any other code beyond the table.
std::string CEcDoc::ErrorText(unsigned code)
{
    return code < kErrorCount ? kErrorTexts[code] : "";
}

std::string CEcDoc::WarningText(int code)
{
    // Zero is no warning: without the lower bound it would read the entry before the table.
    return code >= 1 && code <= kWarningCount ? kWarningTexts[code - 1] : "";
}

void CEcDoc::ShowError(unsigned code)
{
    ShowError(code, std::string());
}

// The silent cases return before the beep, and the message is dropped, not kept for later.
// ShowTechniqueStatus clears m_iShowErrors while it reopens the port at idle, so an error raised
// here during that check makes no box.
void CEcDoc::ShowError(unsigned code, const std::string& detail)
{
    if (!m_iShowErrors)
        return;
    if (IsPortError(code) && !CEcApp::IsApplicationInitialised())
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    std::string text = ErrorText(code);
    // With m_strCurrentFile holding "a.bin", the box reads "a.bin: different data length."
    if (code == kDocErrFileOtherExperiment || code == kDocErrFileDataLength)
        text = m_strCurrentFile + text;
    if (!detail.empty())
        text += "\n" + detail;
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CEcDoc::ShowWarning(int code)
{
    // A running macro silences warnings only; ShowError has no such test and still opens its box.
    if (g_iMacroRunning)
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(WarningText(code), "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Only flags change here and nothing is redrawn: the load and the import call UpdateAllViews once
// PresentNewData has succeeded. The plot type is left alone, because TakeDataPlotChoices has
// already set it from the file by then.
void CEcDoc::ResetPlotMode()
{
    m_iZoomed = 0;
    m_iBaselineMode = 0;
    m_iModifyMode = 0;
    m_iManualResultsMode = 0;
    m_iManualResultsShown = 0;
    // The one flag that is set: the present data plot replaces every special plot cleared around
    // it. GetEnableRuleState passes it to the command rules, together with the layout and the
    // manual results mode.
    m_iPresentDataPlot = 1;
    m_iXYPlotMode = 0;
    m_iCalibPlot = 0;
    m_iStdAddPlot = 0;
    m_iTimeDepPlot = 0;
    m_iPeakParamPlot = 0;
    m_iSemilogPlot = 0;
    m_iSpecialPlot = 0;
    m_iSpecialAnalysisPlot = 0;
    m_iCorrosionPlot = 0;
    m_iPlotLayout = 0;
}
