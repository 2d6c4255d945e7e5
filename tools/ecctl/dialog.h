// What ecctl dialog and ecrender dialog share: a technique's parameter dialog driven by a script,
// drawn first by a painter when one is given.
#pragma once

#include "commands.h"

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {
class Dialog;
class DialogDriver;
class ScriptedUi;
} // namespace plat

namespace ecctl {

/// Opens the dialog as the front end shows it (initialised, its controls set) and writes its
/// picture to path. False, after saying why on stderr, when the picture cannot be written (the
/// command then exits 1).
using DialogPainter = bool (*)(plat::Dialog& dialog, const std::string& path);

/// ecctl dialog's work: the parameter dialog (or, with --selector, the technique selector; with
/// --graphics a Graphics command's dialog) opened, driven by the script and printed.
/// "--png OUT.png" is drawn by painter; without one it is refused as bad input.
int DriveDialog(const Args& args, DialogPainter painter);

/// dialog --graphics: the dialog of a Graphics command (Graph Options, Axis Options, Insert
/// Text, Color and Legend, Font) on a document opened from a file; prints the outcome, the
/// document fields and settings that changed and whether the settings file was written.
int DriveGraphicsDialog(const Args& args, DialogPainter painter);

/// Every control's value by its driver name: edits and read-outs their text, boxes and
/// buttons their check, lists the entry shown, colour swatches their colour as "#RRGGBB".
nlohmann::json ControlsJson(plat::DialogDriver& driver);

/// The fixed texts the dialog shows, in its order: notes, column heads and group boxes.
nlohmann::json TextsJson(const plat::Dialog& dialog);

/// Every tree's items by the tree's driver name: each item's text, "selected" on the selected
/// one, and for an item with children whether it is "expanded" and its "items".
nlohmann::json TreesJson(plat::DialogDriver& driver);

/// The rows each list or tree shows at once without scrolling, by its driver name, for those the
/// dialog sizes to their rows (a tree in a list's place, the list's).
nlohmann::json ShownRowsJson(plat::DialogDriver& driver);

/// Runs an opened dialog from a script as a ScriptedUi's dialog handler does: drawn first by
/// painter when png is given, the script's picks queued in ui; the controls, the fixed texts,
/// the entries of the lists, the trees' items, the rows shown, a script error and a refused field go into out.
/// Returns the end code (Cancel when the script left it open); pngFailed tells that the picture
/// could not be written.
int RunScriptedDialog(plat::Dialog& dialog,
                      const std::string& script,
                      const std::string& png,
                      DialogPainter painter,
                      plat::ScriptedUi& ui,
                      nlohmann::json& out,
                      bool& pngFailed,
                      const std::function<void(plat::DialogDriver&)>& opened = {});

/// dialog --class CLASS: a per-series technique dialog with its constructor values and the
/// --set members, driven by the script; prints its controls, members and boxes.
int DriveVariantDialog(const Args& args, DialogPainter painter);

/// What every dialog --class prints: the dialog that doModal opens driven by the script (drawn
/// first by painter when png is given) and a dialog a button opens driven by nestedScript, every
/// control's state, the result, the members that members reads after it and the boxes shown. Returns the exit status.
/// With afterMs >= 0 the afterScript acts on the open dialog afterMs ms after it opened, at the
/// first message drain from then on (a Stop while a button's work waits). The dialog's running
/// timers fire ticks times before the script. Each of fileAnswers answers one file chooser the
/// dialog opens, in order (with none left a chooser is cancelled).
int ShowClassDialog(const std::string& className,
                    const std::string& script,
                    const std::string& nestedScript,
                    const std::string& png,
                    DialogPainter painter,
                    const std::function<int()>& doModal,
                    const std::function<nlohmann::json()>& members,
                    int afterMs = -1,
                    const std::string& afterScript = {},
                    int ticks = 0,
                    const std::vector<std::string>& fileAnswers = {});

/// dialog --control COMMAND --port N: a Control-menu command on a document made for the port,
/// its dialog driven by the script and its prompts ended at once or left to run; prints the
/// settings stored, the prompts and the boxes.
int DriveControlDialog(const Args& args, DialogPainter painter);

/// dialog --record CLASS --tech KEYWORD: a series-variant record's EditParameters with the
/// dialog it opens driven by the script; prints the dialog, the result, the record and boxes.
int DriveRecordDialog(const Args& args, DialogPainter painter);

} // namespace ecctl
