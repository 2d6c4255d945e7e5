// ecctl dialog: opens a technique's parameter dialog as Setup > Parameters does (the record of a
// new document with the technique's defaults, and the --set values copied in), drives it with a
// script through the headless driver and prints the outcome: the controls' values and the record
// after OK, or the message and the field that kept the dialog open. "ecrender dialog ... --png" draws the opened
// dialog as well, through the Qt front end.
#include "dialog.h"

#include "commands.h"
#include "doc/CProfileSection.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "technique/CM1960.h"

namespace {

// Runs the script on the opened dialog and puts what it left into out: a script error, the
// controls, the fixed texts and, where the dialog has them, its trees and the rows its lists show.
void RunScript(plat::DialogDriver& driver, const std::string& script, nlohmann::json& out)
{
    if (!driver.Run(script))
        out["scriptError"] = driver.Error();
    out["controls"] = ecctl::ControlsJson(driver);
    out["texts"] = ecctl::TextsJson(driver.GetDialog());
    if (const nlohmann::json trees = ecctl::TreesJson(driver); !trees.empty())
        out["trees"] = trees;
    if (const nlohmann::json rows = ecctl::ShownRowsJson(driver); !rows.empty())
        out["shownRows"] = rows;
}

// The technique selector on the profile of the home folder: its settings read as at start-up,
// the dialog drawn first when png is given, driven by the script and, after OK, the settings
// written as at exit.
int RunSelector(int technique, const std::string& script, const std::string& png, ecctl::DialogPainter painter)
{
    CM1960::LoadSettings();
    nlohmann::json out = nlohmann::json::object();
    plat::ScriptedUi ui;
    bool pngFailed = false;
    ui.OnDialog([&](plat::Dialog& dialog) {
        if (!png.empty())
            pngFailed = !painter(dialog, png);
        plat::DialogDriver driver(dialog);
        if (png.empty())
            driver.Open();
        RunScript(driver, script, out);
        return driver.Ended() ? driver.Result() : plat::kIdCancel;
    });
    plat::SetUi(&ui);
    int result = 0;
    {
        CM1960 selector;
        selector.m_iTechnique = technique;
        result = selector.DoModal();
        out["m_iTechnique"] = selector.m_iTechnique;
        out["m_bPolarographic"] = selector.m_bPolarographic;
    }
    plat::SetUi(nullptr);
    if (pngFailed)
        return ecctl::kRunFailed; // the painter has said why
    out["result"] = result == plat::kIdOk ? "ok" : "cancel";
    out["boxes"] = ecctl::BoxesJson(ui);
    if (result == plat::kIdOk)
        CM1960::SaveSettings();
    nlohmann::json section = nlohmann::json::object();
    for (const auto& [key, value] : plat::ProfileSectionEntries(CProfileSection::ProfileFile(), "CM1960"))
        section[key] = value;
    out["profile"] = section;
    ecctl::Print(out);
    return 0;
}

} // namespace

nlohmann::json ecctl::ControlsJson(plat::DialogDriver& driver)
{
    nlohmann::json out = nlohmann::json::object();
    const auto& controls = driver.GetDialog().Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::Control& c = controls[i];
        const std::string name = driver.Describe(static_cast<int>(i));
        switch (c.kind) {
        case plat::ControlKind::Edit:
            out[name] = c.text;
            break;
        case plat::ControlKind::Static:
            if (c.fillColor >= 0) {
                const auto rgb = static_cast<std::uint32_t>(c.fillColor);
                out[name] = plat::Format("#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
            } else {
                out[name] = c.text;
            }
            break;
        case plat::ControlKind::Check:
        case plat::ControlKind::Radio:
            out[name] = c.check;
            break;
        case plat::ControlKind::Combo:
        case plat::ControlKind::List:
        case plat::ControlKind::Tree:
            out[name] = driver.SelectedText(c.id);
            break;
        default:
            break;
        }
    }
    return out;
}

nlohmann::json ecctl::TreesJson(plat::DialogDriver& driver)
{
    const plat::Dialog& dialog = driver.GetDialog();
    nlohmann::json out = nlohmann::json::object();
    const auto& controls = dialog.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::Control& c = controls[i];
        if (c.kind != plat::ControlKind::Tree)
            continue;
        std::function<nlohmann::json(int)> under = [&](int parent) {
            nlohmann::json items = nlohmann::json::array();
            for (const int item : dialog.GetTreeChildren(c.id, parent)) {
                nlohmann::json one = { { "text", dialog.GetTreeItemText(c.id, item) } };
                if (item == c.selectedItem)
                    one["selected"] = true;
                if (!dialog.GetTreeChildren(c.id, item).empty()) {
                    one["expanded"] = dialog.IsTreeItemExpanded(c.id, item);
                    one["items"] = under(item);
                }
                items.push_back(one);
            }
            return items;
        };
        out[driver.Describe(static_cast<int>(i))] = under(0);
    }
    return out;
}

nlohmann::json ecctl::ShownRowsJson(plat::DialogDriver& driver)
{
    const plat::Dialog& dialog = driver.GetDialog();
    nlohmann::json out = nlohmann::json::object();
    const auto& controls = dialog.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::ControlKind kind = controls[i].kind;
        const int rows = dialog.ShownRows(controls[i].id);
        if (rows > 0
            && (kind == plat::ControlKind::List || kind == plat::ControlKind::MultiList
                || kind == plat::ControlKind::Tree))
            out[driver.Describe(static_cast<int>(i))] = rows;
    }
    return out;
}

nlohmann::json ecctl::TextsJson(const plat::Dialog& dialog)
{
    nlohmann::json out = nlohmann::json::array();
    for (const plat::Control& c : dialog.Controls()) {
        if ((c.kind == plat::ControlKind::Note || c.kind == plat::ControlKind::Group) && c.visible && !c.text.empty())
            out.push_back(c.text);
    }
    return out;
}

int ecctl::RunScriptedDialog(plat::Dialog& dialog,
                             const std::string& script,
                             const std::string& png,
                             DialogPainter painter,
                             plat::ScriptedUi& ui,
                             nlohmann::json& out,
                             bool& pngFailed,
                             const std::function<void(plat::DialogDriver&)>& opened)
{
    out["dialog"] = { { "caption", dialog.Caption() }, { "id", dialog.ResourceId() } };
    // The painter opens the dialog as the front end shows it; the script goes on headless.
    if (!png.empty())
        pngFailed = !painter(dialog, png);
    plat::DialogDriver driver(dialog);
    driver.SetPickHandler([&ui](const std::string& answer, std::string& error) { return ui.QueuePick(answer, error); });
    if (png.empty())
        driver.Open();
    if (opened)
        opened(driver);
    RunScript(driver, script, out);
    nlohmann::json lists = nlohmann::json::object();
    const auto& controls = dialog.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::ControlKind kind = controls[i].kind;
        if (kind == plat::ControlKind::Combo || kind == plat::ControlKind::List || kind == plat::ControlKind::MultiList)
            lists[driver.Describe(static_cast<int>(i))] = controls[i].entries;
    }
    out["lists"] = lists;
    if (driver.Ended())
        return driver.Result();
    // The dialog stays open: the last box says why, and the focus is on the field.
    out["open"] = true;
    if (!ui.Boxes().empty()) {
        out["failed"] = { { "message", ui.Boxes().back().text },
                          { "field", driver.Describe(dialog.IndexOf(dialog.FocusId())) } };
    }
    return plat::kIdCancel;
}

int ecctl::DriveDialog(const Args& args, DialogPainter painter)
{
    for (const std::string& a : args) {
        if (a == "--graphics")
            return DriveGraphicsDialog(args, painter);
        if (a == "--class")
            return DriveVariantDialog(args, painter);
        if (a == "--control")
            return DriveControlDialog(args, painter);
        if (a == "--record")
            return DriveRecordDialog(args, painter);
    }
    CParam19F record;
    std::vector<std::string> rest;
    std::string error;
    if (!ecctl::DocumentRecordFromArgs(args, record, rest, error))
        return ecctl::Fail(error);
    std::string script;
    std::string png;
    bool selector = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--selector")
            selector = true;
        else if (rest[i] == "--model" && i + 1 < rest.size()) {
            // The instrument model picks the scanning-probe dialogs' family.
            long model = 0;
            if (!plat::ParseWhole(rest[i + 1], model) || model < 0 || model > 99999)
                return ecctl::Fail("--model needs a model number, not '" + rest[i + 1] + "'");
            record.m_iModel = static_cast<int>(model);
            ++i;
        } else if ((rest[i] == "--script" || rest[i] == "--png") && i + 1 < rest.size())
            (rest[i] == "--script" ? script : png) = rest[i + 1], ++i;
        else
            return ecctl::Fail("unexpected argument '" + rest[i] + "'");
    }
    if (!png.empty() && !painter)
        return ecctl::Fail("--png draws through the Qt front end: ecrender dialog ... --png " + png);
    if (selector)
        return RunSelector(record.m_iTechnique, script, png, painter);

    nlohmann::json out = nlohmann::json::object();
    bool pngFailed = false;
    plat::ScriptedUi ui;
    ui.OnDialog([&](plat::Dialog& dialog) {
        return ecctl::RunScriptedDialog(dialog, script, png, painter, ui, out, pngFailed);
    });
    plat::SetUi(&ui);
    const int taken = record.EditParameters();
    plat::SetUi(nullptr);
    if (pngFailed)
        return ecctl::kRunFailed; // the painter has said why

    out["result"] = taken ? "ok" : "cancel";
    out["boxes"] = ecctl::BoxesJson(ui);
    if (taken)
        out["record"] = ecctl::RecordJson(record);
    ecctl::Print(out);
    return 0;
}

int ecctl::RunDialog(const Args& args)
{
    return DriveDialog(args, nullptr);
}
