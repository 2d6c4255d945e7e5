// ecctl mouse: a data file opened as a document, its view painted on a window of its own, and a
// script of mouse and key events replayed on the view at canvas points of the plot panel. After
// each event: the readout, the displayed ranges, the plot type and modes, the marks, the menu
// offered, the dialogs opened and the boxes shown. A paint the view asks for happens before the
// next event, as the window's own would.
#include "mousescript.h"

#include "app/resources.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/Dialog.h"
#include "platform/RecordingDC.h"
#include "platform/View.h"
#include "platform/asciicase.h"
#include "platform/cmdtables.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <optional>
#include <sstream>

namespace {

nlohmann::json CanvasPointJson(plat::Point p)
{
    return nlohmann::json::array({ p.x, p.y });
}

// Lists one level only: a popup inside the menu appears as an entry with its id and text, without
// its own items. Separators become "-".
nlohmann::json MenuJson(const plat::MenuItem& menu)
{
    nlohmann::json items = nlohmann::json::array();
    for (const plat::MenuItem& item : menu.items) {
        if (item.kind == plat::MenuItem::Kind::Separator) {
            items.push_back("-");
            continue;
        }
        nlohmann::json entry = { { "id", item.id }, { "text", item.caption } };
        // Zero means no bitmap, so the key is written only when there is one; the check bitmap
        // below follows the same rule.
        if (item.bitmap)
            entry["bitmap"] = item.bitmap;
        if (item.checkBitmap)
            entry["checkBitmap"] = item.checkBitmap;
        items.push_back(entry);
    }
    return items;
}

// What the view shows and keeps after an event.
nlohmann::json ViewState(const CEcView& view, const CEcDoc& doc)
{
    nlohmann::json marks = {
        { "m_iMarkCount", view.m_iMarkCount },     { "m_bDragging", view.m_bDragging },
        { "m_ptMark0From", CanvasPointJson(view.m_ptMark0From) }, { "m_ptMark1From", CanvasPointJson(view.m_ptMark1From) },
        { "m_ptLast", CanvasPointJson(view.m_ptLast) },  { "m_bCrossDrawn", view.m_bCrossDrawn },
        { "m_iPickedIndex", view.m_iPickedIndex },
    };
    // The same keys are written for the start and after each event, so two states can be compared
    // key by key.
    return {
        { "readout", view.m_strReadout },
        { "ranges",
          { { "m_fXMin", ecctl::Float(view.m_fXMin) },
            { "m_fXMax", ecctl::Float(view.m_fXMax) },
            { "m_fYMin", ecctl::Float(view.m_fYMin) },
            { "m_fYMax", ecctl::Float(view.m_fYMax) } } },
        { "m_iPlotType", doc.m_iPlotType },
        { "m_iDataSel", doc.m_setup.m_iDataChannel },
        { "m_iZoomed", doc.m_iZoomed },
        { "m_iZoomMode", doc.m_iZoomMode },
        { "m_iManualResultsMode", doc.m_iManualResultsMode },
        { "m_bOverXAxis", view.m_bOverXAxis },
        { "m_bOverYAxis", view.m_bOverYAxis },
        { "m_bInPlotBox", view.m_bInPlotBox },
        { "cursor", view.GetCursor() },
        { "marks", marks },
    };
}

} // namespace

// Serves drawing the view does outside a paint. With a canvas it lands on the picture; without one
// each call gets a fresh recording context of the window's size, owned by the caller.
std::unique_ptr<plat::DrawContext> ecctl::MouseScriptHost::GetClientDC()
{
    if (m_canvas)
        return m_canvas->ClientDC();
    return std::make_unique<plat::RecordingDC>(m_width, m_height);
}

// Splits at the first comma, so "120,45" gives x 120 and y 45. On failure p may already hold a new
// x, so the caller must not use it.
bool ecctl::ReadPoint(const std::string& text, plat::Point& p)
{
    const auto comma = text.find(',');
    return comma != std::string::npos && ecctl::ParseInt(text.substr(0, comma), p.x)
        && ecctl::ParseInt(text.substr(comma + 1), p.y);
}

// Removes spaces and tabs at both ends only; for "  key Up " a is 2 and b is 7, and the 6
// characters of "key Up" remain.
std::string ecctl::TrimBlanks(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    const auto b = s.find_last_not_of(" \t");
    // A blank or empty string has no first character to keep, and substr would throw on npos, so
    // it is answered separately.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Tries the named keys in any letter case, then a single letter or digit, then "vk" with a number.
// Returns 0 for a name it cannot read, which the script parser takes as an error.
int ecctl::KeyOf(const std::string& name)
{
    const std::string lower = plat::AsciiLowered(name);
    const std::pair<const char*, int> named[] = {
        { "esc", plat::VK_ESCAPE },   { "up", plat::VK_UP },         { "down", plat::VK_DOWN },
        { "left", plat::VK_LEFT },    { "right", plat::VK_RIGHT },   { "insert", plat::VK_INSERT },
        { "delete", plat::VK_DELETE }, { "/", plat::VK_OEM_2 },       { "\\", plat::VK_OEM_5 },
    };
    for (const auto& [text, vk] : named)
        if (lower == text)
            return vk;
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so "a" and
    // "A" both give 65.
    if (name.size() == 1 && plat::IsAsciiAlnum(name[0]))
        return plat::AsciiUpper(name[0]);
    int vk = 0;
    // Reaches keys without a name here, such as "vk112" for code 112. The prefix must be in lower
    // case, and 0 is refused because it is the failure value.
    if (name.rfind("vk", 0) == 0 && ecctl::ParseInt(name.substr(2), vk) && vk > 0 && vk < 256)
        return vk;
    return 0;
}

// Works in stages: read the arguments, parse the whole script, open the document, paint once,
// replay the events, then print one JSON object. A null canvasFactory means no picture: drawing
// goes to recording contexts and --png is refused.
int ecctl::DriveMouse(const Args& args, const MouseCanvasFactory& canvasFactory)
{
    std::string file;
    std::string script;
    std::string png;
    int width = 1200;
    int height = 800;
    bool lock = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--cursor-lock") {
            lock = true;
        } else if (a == "--script" || a == "--png" || a == "--width" || a == "--height") {
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with "--".
            if (i + 1 >= args.size())
                return ecctl::Fail(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--script") {
                script = v;
            } else if (a == "--png") {
                png = v;
            } else {
                int value = 0;
                if (!ecctl::ParseInt(v, value) || value < 10 || value > 20000)
                    return ecctl::Fail(a + " needs a whole number of pixels, 10 to 20000");
                (a == "--width" ? width : height) = value;
            }
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            // Catches an unknown option as well as a second file name.
            return ecctl::FailUsage("mouse");
        } else {
            file = a;
        }
    }
    if (file.empty())
        return ecctl::FailUsage("mouse");
    // Checked before the document is opened, and relied on at the end, where the canvas is used
    // without another test whenever png is set.
    if (!png.empty() && !canvasFactory)
        return ecctl::Fail("--png draws through the Qt front end: ecrender mouse ... --png " + png);
    if (const int refused = ecctl::RefuseOutputOverInput(png, { file }))
        return refused;

    // The script is read whole before anything runs: a bad statement runs nothing.
    struct Event
    {
        std::string text;
        std::string verb;
        plat::Point at;
        // Depends on the verb: the wheel distance, the key code or the command ID. For "menu" it
        // is the command to choose, and 0 means the menu is only opened.
        int value = 0;
    };
    std::vector<Event> events;
    std::stringstream statements(script);
    // Every semicolon ends a statement, so none can be part of one. Empty statements are skipped,
    // which allows a trailing semicolon.
    for (std::string statement; std::getline(statements, statement, ';');) {
        statement = ecctl::TrimBlanks(statement);
        if (statement.empty())
            continue;
        Event e;
        e.text = statement;
        // Only a space ends the verb; with a tab there instead, the verb would match none of those
        // below.
        const auto space = statement.find(' ');
        e.verb = statement.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : ecctl::TrimBlanks(statement.substr(space + 1));
        bool ok = false;
        if (e.verb == "dblclick" || e.verb == "press" || e.verb == "move" || e.verb == "release") {
            ok = ecctl::ReadPoint(rest, e.at);
        } else if (e.verb == "menu") {
            // "menu X,Y" opens the context menu there; "menu X,Y ID" then chooses command ID.
            const auto gap = rest.find(' ');
            // For "menu 10,20 300" the rest is "10,20 300": the first space ends the point and 300
            // becomes the value. The point must therefore be written without a space inside it.
            ok = ecctl::ReadPoint(rest.substr(0, gap), e.at)
                && (gap == std::string::npos || ecctl::ParseInt(ecctl::TrimBlanks(rest.substr(gap + 1)), e.value));
        } else if (e.verb == "wheel") {
            // The limits are those of a signed 16-bit number, the size of the wheel distance in a
            // Windows mouse message.
            ok = ecctl::ParseInt(rest, e.value) && e.value >= -32768 && e.value <= 32767;
        } else if (e.verb == "key") {
            e.value = ecctl::KeyOf(rest);
            ok = e.value != 0;
        } else if (e.verb == "command") {
            ok = ecctl::ParseInt(rest, e.value) && e.value > 0;
        }
        // An unknown verb ends here too, since ok is set only by the branches above.
        if (!ok)
            return ecctl::Fail("mouse: cannot read '" + statement
                               + "' (dblclick X,Y; press X,Y; move X,Y; release X,Y; wheel D; key NAME; menu X,Y [ID]; "
                                 "command ID)");
        events.push_back(e);
    }

    // The view's context menu is a resource of the application.
    RegisterFrameResources();
    // Installed before the document is opened so that boxes shown during opening are captured as
    // well.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(file, ui, error);
    if (!doc) {
        // ui is a local object, so the global pointer to it has to be cleared on this early return
        // as it is at the normal end.
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    const nlohmann::json opened = ecctl::TakeOpeningBoxes(ui);
    std::vector<std::string> dialogs;
    // Every dialog an event opens is noted by caption and answered with Cancel, so the replay
    // never waits for input.
    ui.OnDialog([&dialogs](plat::Dialog& dialog) {
        dialogs.push_back(dialog.Caption());
        return plat::kIdCancel;
    });
    // Set before the first paint so that the whole replay runs under it. Without the option the
    // global keeps the value it has.
    if (lock)
        g_iCursorLock = 1;

    // Declared before the host, which holds only a plain pointer to it, so the canvas outlives its
    // user.
    std::unique_ptr<MouseCanvas> canvas = canvasFactory ? canvasFactory(width, height) : nullptr;
    MouseScriptHost host(canvas.get(), width, height);
    CEcView view;
    // The document, the size and the host must all be in place before the first paint, which draws
    // from them.
    view.ConnectDocument(doc.get());
    view.SetClientSize(width, height);
    view.SetHost(&host);
    const auto paint = [&] {
        // A first paint may only take note of the technique or of new data and ask for another.
        for (int pass = 0; pass < 3 && (pass == 0 || view.IsInvalid()); ++pass) {
            std::unique_ptr<plat::DrawContext> dc =
                canvas ? canvas->PaintDC() : std::make_unique<plat::RecordingDC>(width, height);
            view.Draw(*dc);
        }
    };
    paint();
    const nlohmann::json start = ViewState(view, *doc);

    nlohmann::json steps = nlohmann::json::array();
    // The button state lasts from one event to the next: a move after a press is sent with the
    // left button held, as a drag, and a move after the release is sent without it. A double click
    // passes its own flag and leaves this state alone.
    unsigned buttons = 0;
    for (const Event& e : events) {
        // Remembers how many boxes there were, so the step can report only those added by its own
        // event. The dialogs and the menu are cleared below for the same reason.
        const std::size_t boxesBefore = ui.Boxes().size();
        dialogs.clear();
        host.m_menu.reset();
        // Converted when the event is due rather than during parsing, so the view's state after
        // the earlier events and repaints applies.
        const plat::Point client = view.PlotToClient(e.at);
        nlohmann::json step = { { "event", e.text } };
        if (e.verb == "dblclick") {
            view.DispatchMouse(plat::MouseMsg::LButtonDblClk, plat::MK_LBUTTON, client);
        } else if (e.verb == "press") {
            buttons = plat::MK_LBUTTON;
            view.DispatchMouse(plat::MouseMsg::LButtonDown, buttons, client);
        } else if (e.verb == "move") {
            view.DispatchMouse(plat::MouseMsg::MouseMove, buttons, client);
        } else if (e.verb == "release") {
            buttons = 0;
            view.DispatchMouse(plat::MouseMsg::LButtonUp, buttons, client);
        } else if (e.verb == "menu") {
            // The menu is asked for as a user does it, by pressing and releasing the right button
            // at the point.
            view.DispatchMouse(plat::MouseMsg::RButtonDown, plat::MK_RBUTTON, client);
            view.DispatchMouse(plat::MouseMsg::RButtonUp, 0, client);
            // The command is routed only if the view offered a menu for this click. Its ID is not
            // compared with the entries of that menu.
            if (host.m_menu && e.value)
                plat::RouteCommand({ &view, doc.get() }, e.value);
        } else if (e.verb == "wheel") {
            view.DispatchMouse(plat::MouseMsg::MouseWheel, buttons, client, e.value);
        } else if (e.verb == "key") {
            // A key is a full stroke, down and then up, with no modifier held.
            view.DispatchKey(true, e.value, plat::kModNone);
            view.DispatchKey(false, e.value, plat::kModNone);
        } else if (e.verb == "command") {
            plat::RouteCommand({ &view, doc.get() }, e.value);
        }
        // Only events with a point report one. "canvas" is the client point converted back, so it
        // shows where on the plot the event landed after the round trip through client pixels.
        if (e.verb != "wheel" && e.verb != "key" && e.verb != "command") {
            step["client"] = CanvasPointJson(client);
            step["canvas"] = CanvasPointJson(view.ClientToPlot(client));
        }
        // Read before painting, because afterwards the view may no longer be invalid and the step
        // could not tell that a repaint took place.
        const bool repaint = view.IsInvalid();
        if (repaint)
            paint();
        step["repainted"] = repaint;
        // Taken after the repaint, so the state is the one the next event starts from.
        step.update(ViewState(view, *doc));
        // Null when the event offered no menu, which differs from an empty array for a menu
        // without items.
        step["menu"] = host.m_menu ? MenuJson(*host.m_menu) : nlohmann::json();
        step["dialogs"] = dialogs;
        nlohmann::json boxes = nlohmann::json::array();
        // Starts at the earlier count: with 2 boxes before the event and 3 now, only index 2 is
        // listed. Boxes shown during the repaint are included.
        for (std::size_t i = boxesBefore; i < ui.Boxes().size(); ++i)
            boxes.push_back({ { "caption", ui.Boxes()[i].caption }, { "text", ui.Boxes()[i].text } });
        step["boxes"] = boxes;
        steps.push_back(step);
    }
    // The view lets go of the host and the document, and the global pointer to ui is cleared,
    // before these local objects are destroyed.
    view.SetHost(nullptr);
    view.ConnectDocument(nullptr);
    plat::SetUi(nullptr);
    // Saved before anything is printed, so a failed picture gives the failure status and no JSON.
    if (!png.empty() && !canvas->Save(png))
        return ecctl::kRunFailed; // the canvas has said why

    // "plotBox" holds both x edges and then both y edges, not two corner points. "boxes" here are
    // those from opening the file; the ones an event caused are in its step.
    nlohmann::json out = {
        { "plotBox", { view.m_iPlotX1, view.m_iPlotX2, view.m_iPlotY1, view.m_iPlotY2 } },
        { "client", { width, height } },
        { "boxes", opened },
        { "start", start },
        { "steps", steps },
    };
    ecctl::Print(out);
    return 0;
}
