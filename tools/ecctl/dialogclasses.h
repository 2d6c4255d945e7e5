// The dialog classes "ecctl dialog --class NAME" opens besides the per-series technique dialogs:
// one row per class, sorted by name. A row builds the dialog as its caller does, with its
// defaults and then the --set members, and shows and prints it through ShowClassDialog.
#pragma once

#include "dialog.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ecctl {

/// What "ecctl dialog --class NAME" was given, for the class's row to use as its caller would.
struct ClassArgs
{
    std::vector<std::string> settings; ///< the --set lists ("member=value,...")
    std::vector<std::string> state;    ///< the --state lists ("global=value,...")
    std::string script;                ///< the --script for the class's own dialog
    std::string nested;                ///< the --nested script for the dialogs its buttons open
    std::string png;                   ///< --png: a picture of the class's dialog
    std::string file;                  ///< --sim: a file the class reads first
    int port = 0;                      ///< --port N: the serial port it talks on; 0 when none given
    int afterMs = -1;                  ///< --after MS SCRIPT: MS ms after the dialog opens ...
    std::string afterScript;           ///< ... this script acts on it (a Stop while it works)
    int ticks = 0;                     ///< --ticks T: the dialog's timers fire T times before the script
    std::vector<std::string> fileAnswers; ///< --file PATH: the answers of the file choosers, in order
};

struct DialogClass
{
    const char* name;
    /// Builds and shows the dialog; returns the exit status.
    int (*drive)(const ClassArgs& args, DialogPainter painter);
    /// For "ecctl dialogs": its template id, subsystem and caption; a row without a subsystem is
    /// not listed there.
    int templateId = 0;
    int subsystem = 0;
    const char* caption = "";
};

/// A dialog's members (or process-wide values) by name, in the dialog's order.
using MemberRef = std::variant<int*, float*, double*, std::string*>;
using Members = std::vector<std::pair<std::string, MemberRef>>;

/// Adds an array's elements as "name[k]".
template <class T>
void AddArray(Members& table, const std::string& name, T* first, int count)
{
    for (int k = 0; k < count; ++k)
        table.emplace_back(name + "[" + std::to_string(k) + "]", first + k);
}

/// Assigns value to the member called name; false with the reason in error, which starts with
/// "no member" when the table has no such name.
bool AssignMember(const Members& table, const std::string& name, const std::string& value, std::string& error);
/// Assigns the --state lists to the process-wide values of table; a row does it before it builds
/// its dialog, whose constructor reads them as it does in the program. False with the reason in
/// error, naming an unknown value as "no WHAT 'NAME'".
bool AssignState(const ClassArgs& a, const Members& table, const std::string& what, std::string& error);
/// Every member by name, floats as ecctl prints them.
nlohmann::json MembersJson(const Members& table);
/// The port of --port (1 without one) opened as the application holds it when a dialog that
/// talks to the instrument opens.
void OpenClassPort(const ClassArgs& a);

/// A class row's common work: --set assigns the members by name, doModal runs the dialog through
/// ShowClassDialog, and every member is printed after it. --port, --state and --after are
/// refused unless the class talks to an instrument.
int DriveMembers(const std::string& className,
                 const Members& members,
                 const ClassArgs& a,
                 DialogPainter painter,
                 const std::function<int()>& doModal,
                 bool talks = false);

// The rows of the dialogs nothing in the running application opens (dialogclasses_inactive.cpp).
int DriveAutoScan(const ClassArgs& a, DialogPainter painter);
int DriveBasecr23(const ClassArgs& a, DialogPainter painter);
int DriveBaseln23(const ClassArgs& a, DialogPainter painter);
int DriveBkgndSub(const ClassArgs& a, DialogPainter painter);
int DriveChan(const ClassArgs& a, DialogPainter painter);
int DriveCmdlgck2(const ClassArgs& a, DialogPainter painter);
int DriveFitC(const ClassArgs& a, DialogPainter painter);
int DriveFitL(const ClassArgs& a, DialogPainter painter);
int DriveFitO(const ClassArgs& a, DialogPainter painter);
int DriveFitQ(const ClassArgs& a, DialogPainter painter);
int DriveFitR(const ClassArgs& a, DialogPainter painter);
int DriveFitT(const ClassArgs& a, DialogPainter painter);
int DriveMathop23(const ClassArgs& a, DialogPainter painter);
int DriveModify23(const ClassArgs& a, DialogPainter painter);
int DriveModifySECM(const ClassArgs& a, DialogPainter painter);
int DriveMrun26(const ClassArgs& a, DialogPainter painter);
int DrivePac22(const ClassArgs& a, DialogPainter painter);
int DrivePac22B(const ClassArgs& a, DialogPainter painter);
int DriveSystem(const ClassArgs& a, DialogPainter painter);

/// The row of a hardware service, cell-control or run-status dialog (dialogclasses_hwtest.cpp);
/// null for none.
const DialogClass* FindServiceDialogClass(std::string_view name);

/// The calibration values and channel flags of --state set, before a service dialog is built;
/// false with the reason in error.
bool AssignServiceState(const ClassArgs& a, std::string& error);

/// Shows a service dialog as its caller would, its --state set already (AssignServiceState): the
/// port of --port opened when it talks, and its members with the calibration values and channel
/// flags printed after it (dialogclasses_hwtest.cpp).
int ShowServiceDialog(const char* name,
                      const ClassArgs& a,
                      DialogPainter painter,
                      plat::Dialog& dialog,
                      Members members,
                      bool talks = true);

/// The row of a per-series control-setting dialog (dialogclasses_settings.cpp); null for none.
const DialogClass* FindSettingsDialogClass(std::string_view name);

/// The positioner panels' rows (dialogclasses_positioner.cpp).
int DriveCloseLp(const ClassArgs& args, DialogPainter painter);
int DriveStepper2(const ClassArgs& args, DialogPainter painter);

/// The rows of the probe-control dialogs (dialogclasses_probe.cpp).
int DriveProbe57C(const ClassArgs& args, DialogPainter painter);
/// The rows of the motorised-stage dialogs (dialogclasses_zaber.cpp).
int DriveMptest22B(const ClassArgs& args, DialogPainter painter);
int DriveProbe22B(const ClassArgs& args, DialogPainter painter);
int DriveZaber(const ClassArgs& args, DialogPainter painter);

/// The inchworm probe control and the probe status windows (dialogclasses_inchworm.cpp).
int DriveProbe(const ClassArgs& args, DialogPainter painter);
int DriveXyz(const ClassArgs& args, DialogPainter painter);
int DriveXyz22B(const ClassArgs& args, DialogPainter painter);
/// The stepper stage's dialogs (dialogclasses_stage.cpp).
int DriveMotmacro(const ClassArgs& args, DialogPainter painter);
int DriveProbe22C(const ClassArgs& args, DialogPainter painter);
int DriveStepper(const ClassArgs& args, DialogPainter painter);

/// Every row, sorted by name.
std::span<const DialogClass> DialogClasses();

/// The row of the named class (exact name); null for none.
const DialogClass* FindDialogClass(std::string_view name);

} // namespace ecctl
