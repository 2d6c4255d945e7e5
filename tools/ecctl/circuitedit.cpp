// ecctl circuit edit: the circuit editor of an impedance document worked through the view's
// mouse and key road and the circuit toolbar's commands, as a user does it. Points are canvas
// units of the editor (0..10000, y upward). After each statement: the circuit's tables, the
// message the canvas shows, the boxes and dialogs, and at the end the present data.
#include "circuitedit.h"

#include "app/resources.h"
#include "circuitjson.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/CmdUI.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/cmdtables.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"
#include "view/CEcView.h"

#include <map>
#include <sstream>

namespace {

using nlohmann::json;

// Toolbar commands by name; "tool NAME" picks an element to place.
const std::map<std::string, int> kTools = {
    { "resistor", 32948 }, { "capacitor", 32949 },   { "inductor", 32950 }, { "warburg", 32951 },
    { "cpe", 32952 },      { "colecole", 32993 },    { "coledavidson", 32994 }, { "ofd", 33040 },
    { "fd", 33041 },       { "gerischer", 33042 },
};
// Verbs that stand alone, mapped to their command IDs. The parser tries this table last, after its
// own verbs. Of these entries read and save need a file name after them; text after one of the
// others makes the statement unreadable, so "undo 2" is refused.
const std::map<std::string, int> kEditorCommands = {
    { "undo", cmd::kCircuitUndo },     { "redo", cmd::kCircuitRedo },       { "rearrange", cmd::kCircuitRearrange },
    { "clear", cmd::kCircuitClear },   { "cut", cmd::kCircuitCut },         { "param", cmd::kCircuitParam },
    { "simulate", cmd::kCircuitSimulate }, { "fit", cmd::kCircuitFitting }, { "stop", cmd::kCircuitFittingStop },
    { "exit", cmd::kCircuitExit },     { "read", cmd::kCircuitRead },       { "save", cmd::kCircuitSave },
    { "movecircuit", cmd::kCircuitMove },
};
const std::map<std::string, int> kShifts = { { "right", 32960 }, { "left", 32961 }, { "up", 32962 }, { "down", 32963 } };
// Indexed by the model number less one: "model 5" sends 32990. The IDs are not consecutive, so
// they cannot be computed from the number.
constexpr int kModels[] = { 32964, 32965, 32966, 32967, 32990, 32991, 33001, 33002, 33003, 33004 };
// Indexed by the digit itself, and the IDs do not rise with it: "arrange 0" sends 33087 and
// "arrange 1" sends 33083. Sorting this list would change what the script's digits mean.
constexpr int kArrangeModes[] = { 33087, 33083, 33084 };

// Tells a statement meant for a dialog from one meant for the canvas. Both sides use click, so its
// argument decides: "click 5000,5000" reads as a point and is a mouse click, while "click Browse"
// does not and goes to the dialog. A mistyped point is therefore taken for a control's label.
bool IsDialogVerb(const std::string& verb, const std::string& rest)
{
    plat::Point p;
    if (verb == "click")
        return !ecctl::ReadPoint(rest, p);
    return verb == "set" || verb == "check" || verb == "uncheck" || verb == "select" || verb == "unselect"
        || verb == "ok" || verb == "cancel";
}

// One parsed statement of the script. Which fields are filled depends on the verb; the others keep
// their defaults, and a value of 0 later means that there is no command to send.
struct Event
{
    std::string text;
    std::string verb;
    plat::Point at;   ///< canvas units
    int value = 0;    ///< key, command
    std::string file; ///< read, save
    std::string dialog; ///< statements for the dialog the event opens
};

json Tables(const CCircuitEditor& ed)
{
    json elements = json::array();
    // The listing starts at record 3, and "k" keeps the record's own number so that the links'
    // from and to can be matched with it. A count of 2 or less gives an empty list.
    for (int k = 3; k <= ed.m_elementCount; ++k) {
        const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(k)];
        json values = json::array();
        // The count is clamped before it bounds the loop: a paramCount of 7 lists five values, a
        // negative one lists none.
        for (int j = 0; j < std::clamp(e.paramCount, 0, 5); ++j)
            values.push_back(ecctl::Float(e.value[j]));
        json fixed = json::array();
        for (int j = 0; j < std::clamp(e.paramCount, 0, 5); ++j)
            fixed.push_back(e.fixed[j]);
        // The left and right lists are read from index 1. With leftCount 2 the entries left[1] and
        // left[2] are printed; with 0 the array is empty.
        elements.push_back(
            { { "k", k },
              { "name", e.NameText() },
              { "type", e.type },
              { "at", { e.x, e.y } },
              { "value", values },
              { "fixed", fixed },
              { "freeCount", e.freeCount },
              { "left", std::vector<int>(e.left + 1, e.left + 1 + std::clamp(e.leftCount, 0, 19)) },
              { "right", std::vector<int>(e.right + 1, e.right + 1 + std::clamp(e.rightCount, 0, 19)) } });
    }
    json links = json::array();
    for (int n = 1; n <= ed.m_linkCount; ++n) {
        const CCircuitLink& l = ed.m_links[static_cast<std::size_t>(n)];
        json route = json::array();
        // The bound is inclusive, and the end point is kept apart at kEnd and added after the
        // loop. A pointCount of 2 prints points 0, 1 and 2 and then the end, four pairs in all; a
        // count of 0 still prints the start and the end.
        for (int i = 0; i <= std::clamp(l.pointCount, 0, 19); ++i)
            route.push_back({ l.points[i].x, l.points[i].y });
        route.push_back({ l.points[CCircuitLink::kEnd].x, l.points[CCircuitLink::kEnd].y });
        links.push_back({ { "n", n }, { "from", l.from }, { "to", l.to }, { "route", route } });
    }
    return { { "m_elementCount", ed.m_elementCount },
             { "m_linkCount", ed.m_linkCount },
             { "m_model", ed.m_model },
             { "elements", elements },
             { "links", links } };
}

json EditorState(const CCircuitEditor& ed, const CEcDoc& doc)
{
    // The two pairs give the right side first and the left side second.
    return { { "m_action", ed.m_action },
             { "m_selectedElement", ed.m_selectedElement },
             { "m_selectedLink", ed.m_selectedLink },
             { "m_undoLevel", ed.m_undoLevel },
             { "m_rearrangeMode", ed.m_rearrangeMode },
             { "m_hoverEnds", { ed.m_hoverRightEnd, ed.m_hoverLeftEnd } },
             { "m_wireFrom", { ed.m_wireFromRight, ed.m_wireFromLeft } },
             { "m_iCircuitEditorOn", doc.m_iCircuitEditorOn } };
}

json Present(CEcDoc& doc)
{
    const int n = doc.m_setup.m_iPointCount;
    json out = { { "title", doc.GetTitle() },
                 { "technique", doc.m_setup.m_iTechnique },
                 { "points", n },
                 { "m_iCircuitEditorOn", doc.m_iCircuitEditorOn },
                 { "m_iSourceSimulation", doc.m_setup.m_iSourceSimulation },
                 { "m_iSourceFit", doc.m_setup.m_iSourceFit } };
    // Without points or arrays "first" and "last" are left out instead of being printed as zeros,
    // so a reader of the output must allow for their absence.
    if (n > 0 && doc.HasDataArrays()) {
        // The Y array holds the n real parts followed by the n imaginary parts. With 50 points,
        // point 0 takes zRe from index 0 and zIm from index 50. With a single point "first" and
        // "last" are equal.
        auto point = [&doc, n](int i) {
            return json{ { "f", ecctl::Float(doc.m_pRawX[i]) },
                         { "zRe", ecctl::Float(doc.m_pRawY[i]) },
                         { "zIm", ecctl::Float(doc.m_pRawY[n + i]) } };
        };
        out["first"] = point(0);
        out["last"] = point(n - 1);
    }
    return out;
}

} // namespace

// The path's ending picks the reader. The comparison is case-sensitive and needs at least one
// character before the ending, so "a.imp" goes to the .imp reader while "a.IMP" is read as circuit
// text. A failure of the .imp reader is explained from the boxes of the default host, so a caller
// with its own host installed must take it off first.
bool ecctl::LoadCircuit(const std::string& path, CCircuitEditor& editor, std::string& error)
{
    const bool imp = path.size() > 4 && path.compare(path.size() - 4, 4, ".imp") == 0;
    if (error = NoFileText(path, imp ? CCircuitEditor::kImpFile : circuitnet::kCircuitText); !error.empty())
        return false;
    if (!imp)
        return circuitnet::ReadCircuitFile(path, editor, error);
    // The host may already hold boxes from earlier work. Their count is kept so that only a box
    // added by this read is quoted as the reason.
    const std::size_t shown = plat::DefaultScriptedUi().Boxes().size();
    // ReadImpFile takes no path and reports only success or failure, so the name goes in through
    // the member. It stays set when the read fails.
    editor.m_filePath = path;
    if (editor.ReadImpFile())
        return true;
    const auto& boxes = plat::DefaultScriptedUi().Boxes();
    error = path + ": " + (boxes.size() > shown ? OneLine(boxes.back().text) : "not read");
    return false;
}

// Checks the options, parses the whole script, sets up the document and view, then plays the
// events and prints one JSON result. Once the local ui is installed, every return has to call
// SetUi(nullptr) first, or the process would keep a pointer to a destroyed object.
int ecctl::DriveCircuitEdit(const Args& args, const MouseCanvasFactory& canvasFactory)
{
    std::string data;
    std::string circuit;
    std::string script;
    std::string out;
    std::string png;
    int width = 1000;
    int height = 1000;
    // The loop starts at 1 because the first argument is the subcommand's own word. Each option
    // takes a value, so a name standing last is a usage error.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            return ecctl::FailUsage("circuit");
        const std::string& v = args[++i];
        if (a == "--data")
            data = v;
        else if (a == "--circuit")
            circuit = v;
        else if (a == "--script")
            script = v;
        else if (a == "--out")
            out = v;
        else if (a == "--png")
            png = v;
        else if (a == "--width" || a == "--height") {
            if (!ecctl::ReadInteger(v, 10, 20000, a == "--width" ? width : height))
                return ecctl::Fail(a + " takes a whole number of pixels from 10 to 20000");
        } else
            return ecctl::FailUsage("circuit");
    }
    // Refused before any work is done: without a factory there is no canvas to save at the end.
    if (!png.empty() && !canvasFactory)
        return ecctl::Fail("--png draws through the Qt front end: ecrender circuit edit ... --png " + png);
    // An output that names one of the inputs is turned down before anything is opened, as writing
    // it would replace the user's file.
    for (const std::string* output : { &out, &png })
        if (const int refused = ecctl::RefuseOutputOverInput(*output, { data, circuit }))
            return refused;

    // The script is read whole first: a statement it cannot read runs nothing.
    std::vector<Event> events;
    std::stringstream statements(script);
    // Statements are split at every semicolon, with no quoting, so a file name or label cannot
    // contain one. Blank statements are skipped, which lets a script end in ";".
    for (std::string statement; std::getline(statements, statement, ';');) {
        statement = ecctl::TrimBlanks(statement);
        if (statement.empty())
            continue;
        // Without a space find gives npos, and substr(0, npos) is the whole statement: "undo"
        // becomes the verb with an empty rest.
        const auto space = statement.find(' ');
        const std::string verb = statement.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : ecctl::TrimBlanks(statement.substr(space + 1));
        // This test must come before the mouse branches, where "click Browse" would fail as an
        // unreadable point. A dialog statement makes no event of its own but joins the one before
        // it, so a script cannot begin with one.
        if (IsDialogVerb(verb, rest)) {
            if (events.empty())
                return ecctl::Fail("circuit edit: '" + statement + "' has no dialog to go to");
            // The semicolon lost in the split is put back, because the driver gets the statements
            // as one script. "param; select A; ok" leaves the param event with "select A;ok;".
            events.back().dialog += statement + ";";
            continue;
        }
        Event e;
        e.text = statement;
        e.verb = verb;
        bool ok = false;
        if (verb == "click" || verb == "press" || verb == "move" || verb == "release" || verb == "dblclick") {
            ok = ecctl::ReadPoint(rest, e.at);
        } else if (verb == "key") {
            e.value = ecctl::KeyOf(rest);
            ok = e.value != 0;
        } else if (verb == "command") {
            ok = ecctl::ParseInt(rest, e.value) && e.value > 0;
        } else if (verb == "tool") {
            const auto t = kTools.find(rest);
            ok = t != kTools.end();
            e.value = ok ? t->second : 0;
        } else if (verb == "shift") {
            const auto t = kShifts.find(rest);
            ok = t != kShifts.end();
            e.value = ok ? t->second : 0;
        } else if (verb == "model") {
            int m = 0;
            ok = ecctl::ReadInteger(rest, 1, 10, m);
            e.value = ok ? kModels[m - 1] : 0;
        } else if (verb == "arrange") {
            int m = 0;
            ok = ecctl::ReadInteger(rest, 0, 2, m);
            e.value = ok ? kArrangeModes[m] : 0;
        } else if (const auto c = kEditorCommands.find(verb); c != kEditorCommands.end()) {
            e.value = c->second;
            // The name is stored and tested in one step: read and save fail without one, and the
            // remaining verbs fail if anything follows them.
            ok = (verb == "read" || verb == "save") ? !(e.file = rest).empty() : rest.empty();
        }
        if (!ok)
            return ecctl::Fail("circuit edit: cannot read '" + statement
                               + "' (click|press|move|release|dblclick X,Y; key NAME; tool NAME; shift DIR; model N; "
                                 "arrange 0|1|2; undo; redo; rearrange; movecircuit; clear; cut; param; simulate; fit; "
                                 "stop; exit; read FILE; save FILE; command ID; then set/check/uncheck/select/click "
                                 "LABEL, ok, cancel for a dialog)");
        events.push_back(e);
    }

    RegisterFrameResources();
    plat::ScriptedUi ui;
    // Installed before the document is opened or created, so that boxes shown on the way are
    // recorded for the result.
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc;
    std::string error;
    if (!data.empty()) {
        doc = ecctl::OpenDocument(data, ui, error);
    } else {
        // Without --data an empty impedance document is built. The names are looked up from the
        // technique number, so that the number, abbreviation and name stored in the setup agree.
        doc.reset(CEcDoc::CreateObject());
        if (doc) {
            CTechInfo info;
            info.m_iTechnique = tech::IMP;
            info.LoadNames();
            doc->m_setup.m_iTechnique = tech::IMP;
            doc->m_setup.m_strTechAbbr = info.m_strAbbrev;
            doc->m_setup.m_strTechName = info.m_strName;
            doc->SetDefaultParameters();
        } else {
            error = "the document could not be created: not enough memory for data";
        }
    }
    if (!doc) {
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    if (doc->m_setup.m_iTechnique != tech::IMP) {
        plat::SetUi(nullptr);
        return ecctl::Fail("'" + data + "' holds no A.C. impedance data: the circuit editor takes only those");
    }
    CCircuitEditor& ed = *doc->m_pCircuitEditor;
    if (!circuit.empty()) {
        // The reader's boxes go to the process's own host, where LoadCircuit reads them.
        plat::SetUi(nullptr);
        const bool loaded = ecctl::LoadCircuit(circuit, ed, error);
        // The script's host goes back before the outcome is tested, so the failure branch has to
        // take it off once more.
        plat::SetUi(&ui);
        if (!loaded) {
            plat::SetUi(nullptr);
            return ecctl::Fail(error);
        }
        // As Read .imp File leaves it.
        ed.m_layoutSaved = 0;
        ed.SaveLayout(0);
        ed.m_model = 0;
        ed.SaveUndo();
    }
    const json opened = ecctl::TakeOpeningBoxes(ui);

    // Sim > Mechanism; the main frame's part of it (editor mode, the circuit toolbar) by hand.
    doc->OnMechanism();
    g_iEditorMode = 1;
    g_iCircuitToolbar = 1;

    std::unique_ptr<MouseCanvas> canvas = canvasFactory ? canvasFactory(width, height) : nullptr;
    MouseScriptHost host(canvas.get(), width, height);
    CEcView view;
    view.ConnectDocument(doc.get());
    view.SetClientSize(width, height);
    view.SetHost(&host);
    // State queries and commands go through this same list, the view before the document.
    std::vector<plat::CmdTarget*> route{ &view, doc.get() };
    int paints = 0;
    // Makes one paint, on the canvas if there is one and otherwise into a recording context. The
    // counter lets a step tell whether it caused a repaint.
    const auto draw = [&] {
        std::unique_ptr<plat::DrawContext> dc =
            canvas ? canvas->PaintDC() : std::make_unique<plat::RecordingDC>(width, height);
        view.Draw(*dc);
        ++paints;
    };
    const auto paint = [&] {
        // The paints a view asks for; the toolbar's idle update of Fitting starts an armed fit.
        for (int pass = 0; pass < 8; ++pass) {
            // The view is tested twice because the update of Fitting may itself ask for a paint.
            // If nothing is pending after it, the loop ends. The limit of eight passes keeps a
            // view that invalidates itself on each draw from holding the script forever.
            if (!view.IsInvalid())
                plat::RouteUpdate(route, cmd::kCircuitFitting);
            if (!view.IsInvalid())
                break;
            draw();
        }
    };
    // The first paint is made unasked, then the requested ones follow. The start tables are taken
    // afterwards, so a change made while painting is not charged to the first step.
    draw();
    paint();
    const json start = Tables(ed);

    // The dialogs a statement opens take the statements after it.
    const Event* current = nullptr;
    json dialogs = json::array();
    ui.OnDialog([&](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        json d = { { "caption", dialog.Caption() } };
        // Each dialog gets the event's statements from the beginning, so a second dialog opened by
        // the same event runs the same ones again.
        const std::string statements = current ? current->dialog : std::string();
        if (!statements.empty() && !driver.Run(statements))
            d["error"] = driver.Error();
        // A dialog that the statements leave open, or that has none, is cancelled so that the
        // command waiting on it can return. A failed statement is noted in "error" and the script
        // goes on.
        if (!driver.Ended()) {
            d["stayedOpen"] = true;
            driver.Cancel();
        }
        d["result"] = dialog.Result() == plat::kIdOk ? "ok" : "cancel";
        dialogs.push_back(d);
        return dialog.Result();
    });

    // Scales canvas units to pixels and turns y over, since pixels count downward. In a window of
    // 1000 by 500, the point 2500,7500 becomes x 2500*1000/10000 = 250 and y 2500*500/10000 = 125.
    // The products are taken in 64 bits and the division cuts off fractions.
    const auto client = [width, height](plat::Point at) {
        return plat::Point{ static_cast<int>(static_cast<long long>(at.x) * width / 10000),
                            static_cast<int>(static_cast<long long>(10000 - at.y) * height / 10000) };
    };
    json steps = json::array();
    // The button state lasts from one statement to the next, so the moves between a press and a
    // release arrive as a drag.
    unsigned buttons = 0;
    for (const Event& e : events) {
        // The dialog callback finds its statements through this pointer. The vector is complete by
        // now, so no push_back can move the event under it.
        current = &e;
        dialogs = json::array();
        const std::size_t boxesBefore = ui.Boxes().size();
        const std::size_t beepsBefore = ui.Beeps().size();
        const int paintsBefore = paints;
        json step = { { "event", e.text } };
        const plat::Point at = client(e.at);
        // The pointer comes to the point first, as a hand brings it there.
        auto moveTo = [&] {
            view.DispatchMouse(plat::MouseMsg::MouseMove, buttons, at);
            paint();
        };
        // Asks for the command's state first, as a toolbar does, and sends nothing when it is
        // disabled. Steps that send no command have no "enabled" key.
        auto command = [&](int id) {
            const plat::CommandState state = plat::RouteUpdate(route, id);
            step["enabled"] = state.enabled;
            if (state.enabled)
                plat::RouteCommand(route, id);
        };
        if (e.verb == "move") {
            moveTo();
        } else if (e.verb == "press" || e.verb == "click") {
            // The move comes before the button is set, so the view sees the pointer arrive with
            // the button still as it was.
            moveTo();
            buttons = plat::MK_LBUTTON;
            view.DispatchMouse(plat::MouseMsg::LButtonDown, buttons, at);
            paint();
        }
        // A separate test and not an else, because click runs both halves: the press above, then
        // this release at the same point.
        if (e.verb == "release" || e.verb == "click") {
            moveTo();
            // Cleared before the message is sent, as a button-up message carries the state after
            // the release.
            buttons = 0;
            view.DispatchMouse(plat::MouseMsg::LButtonUp, buttons, at);
        } else if (e.verb == "dblclick") {
            // Sends the double-click message alone, without the clicks that a mouse would produce
            // around it, and leaves the kept button state untouched.
            moveTo();
            view.DispatchMouse(plat::MouseMsg::LButtonDblClk, plat::MK_LBUTTON, at);
        } else if (e.verb == "key") {
            view.DispatchKey(true, e.value, plat::kModNone);
            view.DispatchKey(false, e.value, plat::kModNone);
        } else if (e.verb == "read" || e.verb == "save") {
            // The answer is queued before the command runs, since the file dialog asks for it
            // during the call.
            ui.AnswerFile({ true, { e.file } });
            command(e.value);
        } else if (e.value && e.verb != "key") {
            // Press and move reach this test too, after their work in the first chain, but their
            // value is 0 and nothing is sent.
            command(e.value);
        }
        paint();
        step["repainted"] = paints > paintsBefore;
        step["message"] = ed.m_canvasMessage;
        // Beeps and boxes pile up in the host over the whole script, so a step reports the growth
        // since its start.
        step["beeps"] = ui.Beeps().size() - beepsBefore;
        json boxes = json::array();
        for (std::size_t i = boxesBefore; i < ui.Boxes().size(); ++i)
            boxes.push_back({ { "caption", ui.Boxes()[i].caption }, { "text", ui.Boxes()[i].text } });
        step["boxes"] = boxes;
        step["dialogs"] = dialogs;
        step["editor"] = EditorState(ed, *doc);
        step["tables"] = Tables(ed);
        steps.push_back(step);
    }
    current = nullptr;
    // The view lets go of the host and the document while both still exist.
    view.SetHost(nullptr);
    view.ConnectDocument(nullptr);

    json result = { { "client", { width, height } },
                    { "boxes", opened },
                    { "start", start },
                    { "steps", steps },
                    { "present", Present(*doc) } };
    // The file is written from the editor's state after the last step. If that fails, the error is
    // reported and the JSON result is not printed.
    if (!out.empty()) {
        ed.m_filePath = out;
        if (!ed.WriteImpFile()) {
            plat::SetUi(nullptr);
            return ecctl::Fail("cannot write '" + out + "': " + plat::LastFileError());
        }
        result["out"] = out;
    }
    plat::SetUi(nullptr);
    if (!png.empty() && !canvas->Save(png))
        return ecctl::kRunFailed; // the canvas has said why
    ecctl::Print(result);
    return 0;
}
