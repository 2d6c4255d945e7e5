// ecctl firmware: File > Update Instrument Program of a document run headless on the port of
// --port: the firmware dialog given the file, "&Update" pressed, then closed. Prints the boxes in order (the
// steps and the result), the blocks written and the line speed after it; after a failed update
// one handshake shows whether the instrument answers at that speed.
#include "commands.h"
#include "control/CDownld.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "rundoc.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

using ecctl::kRunFailed;

// The dialog's refusals of the file itself, before anything is sent: bad input.
bool IsFileRefusal(const std::string& text)
{
    static const char* const kRefusals[] = {
        "File must have a .hex extension.",
        "Can not find the specified download file.",
        "Can not open the specified download file.",
        "This is not a proper file.",
    };
    return std::any_of(
        std::begin(kRefusals), std::end(kRefusals), [&](const char* r) { return text.rfind(r, 0) == 0; });
}

} // namespace

int ecctl::RunFirmware(const Args& args)
{
    int port = 0;
    int model = 1960;
    bool fast = false;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--port" && i + 1 < args.size()) {
            if (!ReadPort(args[++i], port))
                return ecctl::Fail("--port needs a port number 1..99");
        } else if (a == "--model" && i + 1 < args.size()) {
            long m = 0;
            if (!ReadNumber(args[++i], m) || m < 0 || m > 99999)
                return ecctl::Fail("--model needs a model number");
            model = static_cast<int>(m);
        } else if (a == "--fast") {
            fast = true;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return ecctl::FailUsage("firmware");
        }
    }
    if (port == 0 || file.empty())
        return ecctl::FailUsage("firmware");
    // The loader's dialog reads no more than the longest image it takes and says when a file is
    // longer, in its own box; only a file that no read can take is refused here.
    if (const int refused = ecctl::RefuseNoFile(file, plat::FileKind{ "firmware file", plat::kAnySize }))
        return refused;
    if (!plat::FileExists(file) || !plat::IsRegularFile(file))
        return ecctl::Fail("'" + file + "' was not opened: no such file");
    // The file is checked as the dialog checks it before the port is opened, so that a file it
    // refuses is said in one line, whatever the port.
    {
        plat::ScriptedUi quiet;
        plat::SetUi(&quiet);
        CDownld check;
        check.m_strFileName = file;
        std::vector<std::uint8_t> image;
        const bool taken = check.ReadImage(image);
        plat::SetUi(nullptr);
        // The box's message, then the line and what is wrong there, which the box leaves to the log.
        if (!taken && !quiet.Boxes().empty())
            return ecctl::Fail("'" + file + "' was not sent: "
                               + ecctl::OneLine(quiet.Boxes().back().text
                                                + (check.m_strRefusal.empty() ? "" : " " + check.m_strRefusal)));
    }

    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    g_iComPort = port;
    g_iBaud = fast ? 1 : 0;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CComLink opener;
    opener.m_bShowErrors = 0;
    if (!opener.OpenPort())
        out["reason"] = ecctl::SayPortNotOpened();
    std::vector<int> blocks;
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        (void)driver.Click(CDownld::kIdUpdate);
        blocks = static_cast<CDownld&>(d).m_blocksWritten;
        return driver.Ok();
    });
    // File > Update Instrument Program of a document: the file, the model and the document's
    // cursors go to the dialog.
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
    if (!doc)
        return ecctl::Fail("cannot make a document");
    doc->m_setup.m_iInstrumentModel = model;
    // The document has read the settings file: the port and line speed are still ours.
    g_iComPort = port;
    g_iBaud = fast ? 1 : 0;
    g_strFirmwareFile = file;
    doc->OnUpdateInstrumentProgram();

    bool success = false;
    nlohmann::json boxes = nlohmann::json::array();
    for (const auto& box : ui.Boxes()) {
        boxes.push_back({ { "caption", box.caption }, { "text", box.text } });
        if (box.text == "Upload successful.")
            success = true;
        if (IsFileRefusal(box.text)) {
            plat::SetUi(nullptr);
            std::cerr << "ecctl: " << ecctl::OneLine("'" + file + "' was not sent: " + box.text) << "\n";
            return 2;
        }
    }
    out["boxes"] = boxes;
    out["blocks"] = blocks;
    out["result"] = success ? "ok" : "failed";
    out["baud"] = g_hComPort.Baud();
    if (!success && g_hComPort.IsOpen()) {
        CComLink link;
        link.m_iModel = model;
        out["handshakeAfter"] = link.Handshake();
    }
    plat::SetUi(nullptr);
    ecctl::Print(out);
    if (!success)
        ecctl::SayFailed("the update failed", ui);
    return success ? 0 : kRunFailed;
}
