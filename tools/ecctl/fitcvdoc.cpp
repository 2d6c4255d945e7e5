// ecctl fit cv-doc: Sim > CV Fitting on a document opened from a data file, with the fit run in
// the paint as the view runs it. The mechanism goes in through the Digital Simulation dialog as
// OK takes it (--mech), the CV Fitting Parameter dialog (or, on approach data, the approach
// curve dialog) is driven by --script, and the return prompt is answered with a click at once.
#include "commands.h"
#include "dialog.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DiscardingDC.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CPacFit.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimDlg.h"
#include "simjson.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using nlohmann::json;

// Keeps the last text drawn at each place of the canvas, in the canvas units the fit draws in
// (the text's own reference point): the panel and the plot's texts as the fit left them.
class TextKeepingDC : public plat::DiscardingDC
{
public:
    using DiscardingDC::DiscardingDC;
    std::map<std::pair<int, int>, std::string> texts; ///< by (-y, x): top to bottom, left to right

protected:
    void DoTextOut(plat::Point p, std::string_view text) override { texts[{ -p.y, p.x }] = std::string(text); }
};

// What the view records at the start of a fit: the plot box 2000..9500 over the drawn ranges.
void RecordPlotGeometry(CEcDoc& doc)
{
    const int n = std::clamp(doc.m_setup.m_iPointCount, 0, doc.GetDataLength());
    float xLow = 0.0f;
    float xHigh = 0.0f;
    float yLow = 0.0f;
    float yHigh = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = doc.m_pRawX[i];
        const float y = doc.m_pRawY[i];
        xLow = i ? std::min(xLow, x) : x;
        xHigh = i ? std::max(xHigh, x) : x;
        yLow = i ? std::min(yLow, y) : y;
        yHigh = i ? std::max(yHigh, y) : y;
    }
    if (xHigh <= xLow)
        xHigh = xLow + 1.0f;
    if (yHigh <= yLow)
        yHigh = yLow + 1.0f;
    doc.m_setup.m_fXMin = xLow;
    doc.m_setup.m_fXMax = xHigh;
    doc.m_setup.m_fYMin = yLow;
    doc.m_setup.m_fYMax = yHigh;
    doc.m_fCvFitRangeX[0] = xHigh;
    doc.m_fCvFitRangeX[1] = xLow;
    doc.m_fCvFitRangeY[0] = yLow;
    doc.m_fCvFitRangeY[1] = yHigh;
    doc.m_fCvFitScaleX = 7500.0f / (xLow - xHigh);
    doc.m_fCvFitScaleY = 7500.0f / (yHigh - yLow);
}

json FitResultsJson(const CEcDoc& doc)
{
    json reactions = json::array();
    for (int r = 1; r <= std::clamp(doc.m_iReactions, 0, CEcDoc::kMaxReactions); ++r) {
        reactions.push_back({ { "m_fCvFitK", ecctl::Float(doc.m_fCvFitK[r]) },
                              { "m_fCvFitE0", ecctl::Float(doc.m_fCvFitE0[r]) },
                              { "m_fCvFitAlpha", ecctl::Float(doc.m_fCvFitAlpha[r]) },
                              { "m_iReactionType", doc.m_iReactionType[r] } });
    }
    return { { "m_iCvFitResult", doc.m_iCvFitResult },
             { "m_fCvFitError", ecctl::Float(doc.m_fCvFitError) },
             { "m_fFitError", ecctl::Float(doc.m_data.m_fFitError) },
             { "m_fCvFitCdl", ecctl::Float(doc.m_fCvFitCdl) },
             { "m_fCvFitWindowE", { ecctl::Float(doc.m_fCvFitWindowE[0]), ecctl::Float(doc.m_fCvFitWindowE[1]) } },
             { "reactions", reactions },
             { "m_iSourceSimulation", doc.m_data.m_iSourceSimulation },
             { "m_iSourceFit", doc.m_data.m_iSourceFit },
             { "m_iSourceFitSetup", doc.m_setup.m_iSourceFit } };
}

} // namespace

int ecctl::RunFitCvDoc(const Args& args)
{
    std::string file;
    std::string mech;
    std::string script;
    std::string out;
    std::string png;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--mech" && hasValue) {
            mech = args[++i];
        } else if (a == "--script" && hasValue) {
            script = args[++i];
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--png" && hasValue) {
            png = args[++i];
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return Fail("unexpected argument '" + a + "'");
        }
    }
    if (file.empty())
        return FailUsage(args[0] == "fit" ? "pac" : "fit");
    for (const std::string* output : { &out, &png })
        if (const int refused = RefuseOutputOverInput(*output, { file, mech }))
            return refused;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    json mechJson;
    if (!mech.empty() && !ReadJsonFile(mech, mechJson, error)) {
        plat::SetUi(nullptr);
        return Fail(error);
    }
    // Probe approach data (pac fit) come from instruments of their own: the file is read without
    // the model's technique check.
    const bool approach = args[0] == "fit";
    std::unique_ptr<CEcDoc> doc = OpenDocument(file, ui, error, approach ? 0 : -1);
    if (!doc) {
        plat::SetUi(nullptr);
        return Fail(error);
    }
    const json opened = TakeOpeningBoxes(ui);

    // The dialogs of the command: the mechanism from --mech, the fit's parameters by the script.
    json dialogs = json::array();
    ui.OnDialog([&](plat::Dialog& dialog) {
        if (auto* sim = dynamic_cast<CSimDlg*>(&dialog)) {
            if (!mech.empty()
                && (!SimFromJson(mechJson, *sim, error) || !CheckSimValues(*sim, simbounds::Use::Fit, mech, error)))
                return plat::kIdCancel;
            return plat::kIdOk;
        }
        if (dynamic_cast<CSimCvFit_K*>(&dialog) || dynamic_cast<CPacFit*>(&dialog)) {
            json shown;
            bool pngFailed = false;
            const int code = RunScriptedDialog(dialog, script, "", nullptr, ui, shown, pngFailed);
            shown["result"] = code == plat::kIdOk ? "ok" : "cancel";
            dialogs.push_back(shown);
            return code;
        }
        return plat::kIdCancel;
    });

    // The view's part: the paint that runs the pending fit, and the click that ends its prompt.
    TextKeepingDC dc(640, 480);
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, 480);
    dc.SetViewportExt(512, -480);
    CEcDoc* d = doc.get();
    plat::SetPumpHook([d, &dc] {
        if (d->m_iCvFitPending && !d->m_iCvFitStop) {
            d->m_iCvFitPending = 0;
            RecordPlotGeometry(*d);
            d->RunCvFitting(dc);
        } else if (d->m_iCvFitRunning) {
            d->m_pCvFitter->m_leftButtonDown = 1;
        }
    });
    doc->OnCvFitting();
    plat::SetPumpHook({});
    ui.OnDialog({});
    if (!error.empty()) {
        plat::SetUi(nullptr);
        return Fail(error);
    }

    json texts = json::array();
    for (const auto& [at, text] : dc.texts)
        texts.push_back({ { "x", at.second }, { "y", -at.first }, { "text", text } });
    json result = { { "dialogs", dialogs },
                    { "boxes", BoxesJson(opened, ui) },
                    { "texts", texts },
                    { "fit", FitResultsJson(*doc) },
                    { "present", DocumentJson(*doc) } };
    // A fit refused for a fitted curve that is no finite number somewhere writes nothing.
    if (doc->m_pCvFitter->m_notFinite) {
        plat::SetUi(nullptr);
        result["written"] = nullptr;
        Print(result);
        SayFailed("the fit gave no result", ui);
        return 1;
    }
    const std::string failed = SaveAndDraw(*doc, out, png, result);
    plat::SetUi(nullptr);
    return PrintSaved(failed, result);
}
