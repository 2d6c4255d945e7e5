// The Peak Parameters Plot dialog (see CIpV.h).
#include "dataproc/CIpV.h"

#include "datafile/filelists.h"
#include "platform/ui.h"

namespace {

// The names returned by the file dialog have to fit its buffer of 2048 characters.
constexpr std::size_t kNameBuffer = 2048;

} // namespace

CIpV::CIpV()
    : Dialog(160, "Peak Parameters Plot")
{
    // Checks and edits have ids of their own, while each set of radio buttons is addressed by its
    // first id plus an index, which is the value kept in m_iPlotType or m_iTarget.
    AddCheck(kIdLinearFit, "&Linear Curve Fitting");
    BeginGroup("Peak Potential Window");
    AddEdit(kIdEFrom, "Ep F&rom (V) ......");
    AddEdit(kIdETo, "Ep &To (V) .........");
    EndGroup();
    AddRadios(kIdPlotFirst,
              { "ip vs S&can Rate",
                "ip vs &Sqrt (Scan Rate)",
                "&Ep vs log (Scan Rate)",
                "Le&vich Plot (i-sqrt(rpm)",
                "&Koutecky-Levich Plot" });
    AddCheck(kIdUseWindow, "Use current at two Es");
    BeginGroup("Enter known parameters, select a parameter to report");
    // The buttons pick the quantity to report, in the order of the known quantities below.
    AddRadios(kIdTargetFirst, { "Concentration", "Diameter", "Viscosity", "Electron No.", "Diffusion Coef." });
    AddEdit(kIdConc, "Concentration (mol/L) .................");
    AddEdit(kIdDiameter, "Electrode Diameter (mm) ............");
    AddEdit(kIdViscosity, "Kinetic Viscosity (cm^2/s) ............");
    AddEdit(kIdElectrons, "Electron Transfer No. ..................");
    AddEdit(kIdDiffusion, "Diffusion Coefficient (cm^2/s) ......");
    EndGroup();
    AddCheck(kIdZeroIntercept, "Intercept = 0");
    AddCheck(kIdReport, "Report Parameter");
    AddButton(kIdSelectFiles, "Select &Files");
    AddOkCancel();
    OnClicked(kIdSelectFiles, &CIpV::OnSelectFiles);
}

bool CIpV::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The plot buttons hold ids 201 to 205 and the report buttons 206 to 210, so the end of each
    // range must stay at +4 for the two choices to remain independent. A plot type of 3 checks
    // 204, the Levich plot.
    CheckRadio(kIdPlotFirst, kIdPlotFirst + 4, kIdPlotFirst + m_iPlotType);
    CheckRadio(kIdTargetFirst, kIdTargetFirst + 4, kIdTargetFirst + m_iTarget);
    return true;
}

void CIpV::DoDataExchange(plat::DataExchange& dx)
{
    // One routine serves both directions, between members and controls. The limits on the numbers
    // are in the units of the labels, such as 1 to 20 mm for the diameter.
    dx.Check(kIdLinearFit, m_iLinearFit);
    dx.Float(kIdEFrom, m_fEFrom, -10.0f, 10.0f);
    dx.Float(kIdETo, m_fETo, -10.0f, 10.0f);
    dx.Radio(kIdPlotFirst, m_iPlotType);
    dx.Check(kIdUseWindow, m_iUseWindow);
    dx.Float(kIdConc, m_fConc, 1e-9f, 5.0f);
    dx.Float(kIdDiameter, m_fDiameter, 1.0f, 20.0f);
    dx.Float(kIdViscosity, m_fViscosity, 0.001f, 0.1f);
    dx.Float(kIdElectrons, m_fElectrons, 0.5f, 6.0f);
    dx.Float(kIdDiffusion, m_fDiffusion, 1e-10f, 1e-4f);
    dx.Check(kIdZeroIntercept, m_iZeroIntercept);
    dx.Check(kIdReport, m_iReport);
    dx.Radio(kIdTargetFirst, m_iTarget);
}

void CIpV::OnSelectFiles()
{
    // Brings the entries into the members first, because the window test below and the caller
    // after EndDialog both read them. If the exchange fails, the dialog stays open and no files
    // are asked for.
    if (!UpdateData(true))
        return;
    // Only exactly equal limits are refused. Both start at 0, so a window has to be set before
    // files can be chosen.
    if (m_fEFrom == m_fETo) {
        plat::ShowMessage("Plot will not work if the potential window is zero.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        return;
    }
    plat::FileDialogRequest request;
    request.title = "Peak Parameter vs Scan Rate Plot";
    request.filter = "Data Files (*.bin) |*.bin||";
    request.fileName = "*.bin";
    request.initialFolder = m_strDataFolder;
    request.multiSelect = true;
    request.overwritePrompt = false;
    // Repeats until a selection fits or the user cancels. Cancelling returns to this dialog with
    // the file list, the count and m_iFilesChosen as they were.
    for (;;) {
        const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
        if (!chosen.ok || chosen.paths.empty())
            return;
        // The length is tested before anything is stored, so a refused selection leaves the
        // earlier list intact. A length of exactly 2048 still passes.
        if (filelists::ChooserBufferLength(chosen.paths) > kNameBuffer) {
            plat::ShowAppMessage("Buffer overflow - directory/file name(s) too long or too many files selected.");
            continue;
        }
        m_strFileList = filelists::JoinFileList(chosen.paths);
        m_iFileCount = static_cast<int>(chosen.paths.size());
        // Tells the caller that this OK came with a new file list. EndDialog is called directly
        // because OnOK would clear the flag again.
        m_iFilesChosen = 1;
        EndDialog(plat::kIdOk);
        return;
    }
}

void CIpV::OnOK()
{
    // The plain OK button closes without a new selection. Only the flag is cleared; m_strFileList
    // and m_iFileCount keep their values.
    m_iFilesChosen = 0;
    Dialog::OnOK();
}
