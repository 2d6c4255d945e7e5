// ecctl hwtest: the hardware-test object on the instrument of --port, as Setup > Hardware Test
// (selftest, run by a document; --detailed: the panel's Self Test with its report layout), the
// ADC calibration button of Setup > System (calibrate) and the run engine's first read of the
// stored calibration (readcal) use it. Prints the report, the calibration in use afterwards, the
// boxes in order and the beeps; a self test that stopped before its results fails.
#include "commands.h"
#include "control/CSelftest.h"
#include "control/CTest19F.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/DialogDriver.h"
#include "platform/cursors.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "rundoc.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

namespace {

using ecctl::kInstrumentFailed;

nlohmann::ordered_json CalibrationJson(const InstrumentCalibration& c)
{
    auto pair = [](const float* v) { return nlohmann::json::array({ ecctl::Float(v[0]), ecctl::Float(v[1]) }); };
    auto list = [](const float* v, int n) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            a.push_back(ecctl::Float(v[i]));
        return a;
    };
    nlohmann::ordered_json out;
    out["m_fAdcOffset10V"] = pair(c.m_fAdcOffset10V);
    out["m_fAdcOffset3V"] = pair(c.m_fAdcOffset3V);
    out["m_fAdcGain10V"] = pair(c.m_fAdcGain10V);
    out["m_fAdcGain3V"] = pair(c.m_fAdcGain3V);
    out["m_fCurrentRange1Factor"] = ecctl::Float(c.m_fCurrentRange1Factor);
    out["m_fChargeFactor"] = ecctl::Float(c.m_fChargeFactor);
    out["m_fDacRangeFactor"] = list(c.m_fDacRangeFactor, 4);
    out["m_fResponseMagnitude"] = list(c.m_fResponseMagnitude, 12);
    out["m_fResponsePhase"] = list(c.m_fResponsePhase, 12);
    out["m_fDacOffsetFactor"] = ecctl::Float(c.m_fDacOffsetFactor);
    return out;
}

} // namespace

int ecctl::RunHwTest(const Args& args)
{
    int port = 0;
    int model = 1960;
    bool detailed = false;
    bool cancel = false;
    std::string action;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--port" && i + 1 < args.size()) {
            if (!ReadPort(args[++i], port))
                return Fail("--port needs a port number 1..99");
        } else if (a == "--model" && i + 1 < args.size()) {
            long m = 0;
            if (!ReadNumber(args[++i], m) || m < 0 || m > 99999)
                return Fail("--model needs a model number");
            model = static_cast<int>(m);
        } else if (a == "--detailed") {
            detailed = true;
        } else if (a == "--cancel") {
            cancel = true;
        } else if (action.empty() && (a == "selftest" || a == "calibrate" || a == "readcal")) {
            action = a;
        } else {
            return FailUsage("hwtest");
        }
    }
    if (port == 0 || action.empty() || (detailed && action != "selftest"))
        return FailUsage("hwtest");

    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    g_iComPort = port;
    g_iBaud = 0;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    if (cancel)
        ui.QueueAnswer(plat::Answer::Cancel);
    CComLink opener;
    opener.m_bShowErrors = 0;
    const bool portOpened = opener.OpenPort() != 0;
    if (!portOpened)
        out["reason"] = ecctl::SayPortNotOpened();

    CTest19F test;
    test.m_iInstrumentModel = model;
    std::string report;
    // The results dialog opens (its report and beeps) and is closed with OK.
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        report = d.GetText(CSelftest::kIdReport);
        return driver.Ok();
    });
    if (action == "selftest" && !detailed) {
        // Setup > Hardware Test of a document: its model, its galvanostat flag (on) and second
        // channel (none), its normal and wait cursors.
        std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
        if (!doc)
            return Fail("cannot make a document");
        doc->m_setup.m_iInstrumentModel = model;
        // The document has read the settings file: the port and line speed are still ours.
        g_iComPort = port;
        g_iBaud = 0;
        doc->OnHardwareTest();
        test.m_bLinkOk = doc->m_iLinkResult;
    } else if (action == "selftest") {
        // The panel's Self Test, with its detailed report, given the standard cursors.
        test.m_iGalvanostat = 1;
        test.m_iSecondChannel = 0;
        test.m_hArrowCursor = plat::kCursorArrow;
        test.m_hWaitCursor = plat::kCursorWait;
        test.UpdateModelCapabilities();
        test.m_iDetailedReport = 1;
        test.RunSelfTest();
    } else if (action == "calibrate") {
        test.UpdateModelCapabilities();
        test.CalibrateAdcOffsets();
    } else {
        test.ReadAdcCalibration();
    }

    if (action == "selftest")
        out["report"] = report;
    out["linkOk"] = test.m_bLinkOk;
    out["calibration"] = CalibrationJson(g_calibration);
    nlohmann::json boxes = nlohmann::json::array();
    bool linkFailed = false;
    for (const auto& box : ui.Boxes()) {
        boxes.push_back({ { "caption", box.caption }, { "text", box.text } });
        linkFailed = linkFailed || box.text == "Link failed.";
    }
    out["boxes"] = boxes;
    out["beeps"] = ui.Beeps().size();
    plat::SetUi(nullptr);
    PrintOrdered(out);
    // A self test that stopped before its results (a failed link, an accessory attached) shows
    // no report and has not passed: its last box says why, else the link failed without one.
    if (action == "selftest" && report.empty()) {
        const std::string why = ui.Boxes().empty() ? "the link failed" : OneLine(ui.Boxes().back().text);
        std::fprintf(stderr, "ecctl: the self test stopped before its results: %s\n", why.c_str());
        return kInstrumentFailed;
    }
    if (!linkFailed && test.m_bLinkOk)
        return 0;
    // A port that did not open is said already; a link lost without a box says so.
    if (portOpened) {
        const std::string what = action == "selftest" ? "the self test failed"
            : action == "calibrate"                   ? "the calibration failed"
                                                      : "the stored calibration was not read";
        SayFailed(what + (ui.Boxes().empty() ? ": the link failed" : ""), ui);
    }
    return kInstrumentFailed;
}
