// ecctl secm zaber: one instruction to the motorised stages through the instrument of --port, as
// the probe-control dialogs send it (the stage layer, with its pauses and reply time-outs);
// prints the six bytes sent, the frame's words, the six bytes received and, for replies that
// carry one, the position in microsteps and micrometres. A link or stage that failed ends with 1.
#include "commands.h"
#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "rundoc.h"

#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

int ecctl::SecmZaber(const Args& args)
{
    int port = 0;
    bool microsteps = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port") {
            if (i + 1 >= args.size() || !ReadPort(args[i + 1], port))
                return Fail("--port needs a port number 1..99");
            ++i;
        } else if (args[i] == "--microsteps") {
            microsteps = true;
        } else if (args[i].size() > 2 && args[i].rfind("--", 0) == 0) {
            return Fail("unexpected argument '" + args[i] + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (port == 0 || positional.size() != 3)
        return Fail("secm zaber needs --port N DEVICE COMMAND VALUE");
    int device = -1;
    int command = -1;
    float value = 0; // the layer takes the value in single precision
    if (!ParseInt(positional[0], device) || device < 0 || device > 3)
        return Fail("DEVICE needs 0 (all), 1, 2 or 3");
    if (!ParseInt(positional[1], command) || !CZaberLayer::IsKnown(command))
        return Fail("COMMAND needs one of 0 1 2 20 21 22 23 36 40 41 42 43 45 48 50 51 52 53 60");
    if (!ReadNumber(positional[2], value))
        return Fail("VALUE needs a number of magnitude up to 3.4e38");

    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    g_iComPort = port;
    g_iBaud = 0;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CComLink opener;
    opener.m_bShowErrors = 0;
    if (!opener.OpenPort()) {
        out["reason"] = ecctl::SayPortNotOpened();
        plat::SetUi(nullptr);
        PrintOrdered(out);
        return 1;
    }
    CPositionerCmd cmd;
    cmd.m_nModel = 2200;
    CZaberLayer layer(cmd, [](int code) {
        const char* text = CProbe22B::StageErrorText(code);
        (void)plat::ShowMessage(text ? text : "", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    });
    layer.m_bMicrosteps = microsteps ? 1 : 0;
    layer.SendZaber(device, command, value);

    out["sent"] = { layer.m_nDevice,  layer.m_nCommand, layer.m_nData[0],
                    layer.m_nData[1], layer.m_nData[2], layer.m_nData[3] };
    out["words"] = layer.FrameWords(CZaberLayer::kRelay);
    const bool replied = layer.m_bLinkOk && layer.m_bPosValid && command != CZaberLayer::kReset;
    out["received"] =
        replied ? std::vector<int>(std::begin(layer.m_nReply), std::end(layer.m_nReply)) : std::vector<int>{};
    if (replied && CZaberLayer::RepliesPosition(command)) {
        out["microsteps"] = layer.ReplyData();
        out["position_um"] = Float(layer.m_fZaberPos);
    }
    out["linkOk"] = layer.m_bLinkOk;
    out["posValid"] = layer.m_bPosValid;
    nlohmann::json boxes = nlohmann::json::array();
    for (const auto& box : ui.Boxes())
        boxes.push_back({ { "caption", box.caption }, { "text", box.text } });
    out["boxes"] = boxes;
    plat::SetUi(nullptr);
    PrintOrdered(out);
    if (ui.Boxes().empty())
        return 0;
    SayFailed("the stage instruction failed", ui);
    return 1;
}
