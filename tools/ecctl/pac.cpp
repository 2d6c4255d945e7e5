// ecctl pac: probe approach curves. "pac --rg ..." runs Sim > CV Simulate on a new probe approach
// document with the approach curve dialog answered by the options and prints the theoretical
// curve; "pac fit FILE.bin --script ..." runs Sim > CV Fitting on the file's approach data with
// the dialog driven by the script (as fit cv-doc does).
#include "commands.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "sim/cv/CPacFit.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using nlohmann::json;

// The answers to the approach curve dialog with their defaults, and the optional output files. An
// empty out or png means the option was not given.
struct PacOptions
{
    // As typed: the dialog reads them.
    std::string rg = "5";
    std::string radius = "5";
    std::string io = "1e-9";
    int substrate = 0;
    int dimensionless = 1;
    std::string out;
    std::string png;
};

// Returns the reason for a refusal, or an empty string when all arguments were read into opt.
std::string ReadPacOptions(const ecctl::Args& args, PacOptions& opt)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options come in pairs, so a last argument without a value is refused here, even a known
        // name such as "--rg".
        if (i + 1 >= args.size())
            return "unexpected argument '" + a + "'";
        const std::string& v = args[++i];
        double number = 0.0;
        if (a == "--rg") {
            // The number is parsed only to check it; the text itself is kept, so the dialog does
            // its own reading and range checks.
            if (!ecctl::ReadNumber(v, number))
                return "--rg needs a number";
            opt.rg = v;
        } else if (a == "--radius") {
            if (!ecctl::ReadNumber(v, number))
                return "--radius needs a number (um)";
            opt.radius = v;
        } else if (a == "--io") {
            if (!ecctl::ReadNumber(v, number))
                return "--io needs a current (A)";
            opt.io = v;
        } else if (a == "--substrate") {
            if (!ecctl::ReadInteger(v, 0, 1, opt.substrate))
                return "--substrate needs 0 (insulator) or 1 (conductor)";
        } else if (a == "--dimensionless") {
            if (!ecctl::ReadInteger(v, 0, 1, opt.dimensionless))
                return "--dimensionless needs 0 or 1";
        } else if (a == "--out") {
            opt.out = v;
        } else if (a == "--png") {
            opt.png = v;
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    return {};
}

json CurveJson(const CEcDoc& doc)
{
    // The clamp keeps the loop inside the raw arrays whatever the document's point count says.
    const int n = std::clamp(doc.m_setup.m_iPointCount, 0, doc.GetDataLength());
    json x = json::array();
    json y = json::array();
    for (int i = 0; i < n; ++i) {
        x.push_back(ecctl::Float(doc.m_pRawX[i]));
        y.push_back(ecctl::Float(doc.m_pRawY[i]));
    }
    return { { "points", n }, { "x", x }, { "y", y } };
}

} // namespace

int ecctl::RunPac(const Args& args)
{
    // The arguments are passed on whole, with the word "fit" still in front.
    if (!args.empty() && args[0] == "fit")
        return RunFitCvDoc(args);
    PacOptions opt;
    if (const std::string why = ReadPacOptions(args, opt); !why.empty())
        return Fail("pac: " + why);

    plat::ScriptedUi ui;
    // The scripted UI is a local object installed globally, so each return from here on must first
    // set it back to null.
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateObject());
    if (!doc) {
        plat::SetUi(nullptr);
        return Fail("the document could not be created: not enough memory for data");
    }
    engine::SetDocumentTechnique(*doc, tech::PAC, 0, 0);
    ui.Reset();

    // The dialog takes the options as typed into it, with its range checks.
    json refused;
    // The handler runs inside OnCvSimulate and refers to opt, refused and ui by reference. A
    // dialog other than CPacFit is cancelled.
    ui.OnDialog([&](plat::Dialog& dialog) {
        auto* pac = dynamic_cast<CPacFit*>(&dialog);
        if (!pac)
            return plat::kIdCancel;
        plat::DialogDriver driver(dialog);
        driver.Open();
        driver.Set(CPacFit::kRgRatio, opt.rg);
        driver.Set(CPacFit::kTipRadius, opt.radius);
        driver.Set(CPacFit::kInfCurrent, opt.io);
        driver.Click(opt.substrate ? CPacFit::kConductor : CPacFit::kInsulator);
        // A click toggles the box, so it is made only when the present state differs from the one
        // asked for.
        if ((driver.CheckState(CPacFit::kDimensionless) == 1) != (opt.dimensionless == 1))
            driver.Click(CPacFit::kDimensionless);
        // A code of 0 means the dialog did not close. The text of its last message box is then
        // kept as the reason, and cancel is returned so that the simulation command can end.
        const int code = driver.Ok();
        if (!code && !ui.Boxes().empty())
            refused = ui.Boxes().back().text;
        return code ? code : plat::kIdCancel;
    });
    doc->OnCvSimulate();
    // Removes the handler once the command has run, before its captured locals go out of use.
    ui.OnDialog({});
    if (!refused.is_null()) {
        plat::SetUi(nullptr);
        return Fail("pac: " + OneLine(refused.get<std::string>()));
    }
    json result = { { "curve", CurveJson(*doc) },
                    { "m_iSourceSimulation", doc->m_data.m_iSourceSimulation },
                    { "boxes", BoxesJson(ui) } };
    // Saving and drawing run while the scripted UI is still installed; it is taken down only
    // before the result is printed.
    const std::string failed = SaveAndDraw(*doc, opt.out, opt.png, result);
    plat::SetUi(nullptr);
    return PrintSaved(failed, result);
}
