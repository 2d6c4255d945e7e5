// ecctl link: runs one link-level action of the application against a mapped COM port and
// prints, as JSON, what it sent and read and the boxes it showed.
#include "commands.h"
#include "ecctl.h"
#include "engine/CRunEngine.h"
#include "link/CAutoScanProgress.h"
#include "link/CComLink.h"
#include "link/CInstCmd.h"
#include "link/comport.h"
#include "link/directcmd.h"
#include "link/framecodes.h"
#include "link/identity.h"
#include "link/portscan.h"
#include "params.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/portmap.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Exit status of an action the instrument did not complete.
using ecctl::kLinkFailed;

// RunLink parses the options into this struct, sets the port globals and a scripted UI, and hands
// over to RunAction, which picks the action by its first word. Actions open the port through
// OpenLink, do their work with an object of their own and add their results to one shared JSON
// object. Simple commands come from a table whose rows check the arguments first and return the
// operation to run later, so bad input is refused before the port is opened. Status 2 ends without
// JSON; the other statuses print it.
struct LinkOptions
{
    int port = 1;
    int model = 1960;
    // 0 or 1; RunLink copies it into g_iBaud.
    int fast = 0;
    // Passed on as m_bCurrentSteps; it also switches off the span check in PrepareStepFunctions.
    bool currentSteps = false;
    std::vector<std::string> words; // the action and its arguments
};

// A whole token as a number by the system's reading rules.
bool ParseFinite(const std::string& text, double& value)
{
    // Infinity and NaN are refused here because callers test ranges with v < lo || v > hi, and
    // both comparisons are false for NaN.
    return ecctl::ReadNumber(text, value) && std::isfinite(value);
}

// "a,b,c" as three numbers.
bool ParseTriple(const std::string& text, double (&values)[3])
{
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', from);
        // The first two fields must be followed by a comma and the third must not: "1,2" fails at
        // the second field, "1,2,3,4" at the third.
        if ((i < 2) != (comma != std::string::npos))
            return false;
        if (!ParseFinite(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), values[i]))
            return false;
        from = comma + 1;
    }
    return true;
}

// Reads the options around the action; an empty message means success.
std::string ParseLinkOptions(const std::vector<std::string>& args, LinkOptions& opt)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index past the value on success; a still refers to the option
        // itself, so the message names it.
        auto value = [&](int& out, int lo, int hi) -> std::string {
            if (i + 1 >= args.size() || !ecctl::ReadInteger(args[i + 1], lo, hi, out))
                return a + " needs an integer " + std::to_string(lo) + ".." + std::to_string(hi);
            ++i;
            return {};
        };
        std::string bad;
        // Words with a single dash are no options, so the negative number in "cellon -0.5" reaches
        // the action.
        if (a == "--port")
            bad = value(opt.port, 1, kScanPortCount);
        else if (a == "--model")
            bad = value(opt.model, 0, 99999);
        else if (a == "--fast")
            opt.fast = 1;
        else if (a == "--current")
            opt.currentSteps = true;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            bad = "unknown option " + a;
        else
            opt.words.push_back(a);
        if (!bad.empty())
            return bad;
    }
    // Success guarantees at least one word, which RunLink and RunAction rely on when they read
    // words[0].
    return opt.words.empty() ? "no action given" : std::string();
}

// Opens the port for an action; the failure box is the link's own.
bool OpenLink(nlohmann::ordered_json& out)
{
    // The actions go on to create their own link, command or engine objects, so they count on the
    // port staying open after this object is gone.
    CComLink opener;
    const int ok = opener.OpenPort();
    // RunLink reads this entry back to tell a port that did not open, already reported, from an
    // action that failed later.
    out["OpenPort"] = ok;
    // The box is the system's; the platform says why.
    if (!ok)
        out["reason"] = ecctl::SayPortNotOpened();
    return ok != 0;
}

// The immediate-command actions: the argument count, and a step that checks the arguments,
// fills the CInstCmd and gives the operation to run (or the bad-input message).
struct Prepared
{
    // Empty on success. When it is set, run holds no function and must not be called.
    std::string bad;
    std::function<void(CInstCmd& cmd)> run;
};

// One row of the table. RunImmediate compares argCount before it calls prepare, so prepare may
// index that many arguments without checking again.
struct ImmediateAction
{
    const char* name;
    std::size_t argCount;
    std::function<Prepared(const std::vector<std::string>& args, const LinkOptions& opt, CInstCmd& cmd)> prepare;
};

Prepared Bad(std::string message)
{
    return { std::move(message), nullptr };
}

// Binds the operation but not the object; the caller passes the CInstCmd that prepare filled.
Prepared Run(void (CInstCmd::*op)())
{
    return { {}, [op](CInstCmd& cmd) { (cmd.*op)(); } };
}

Prepared OnOff(const std::string& arg, void (CInstCmd::*on)(), void (CInstCmd::*off)())
{
    if (arg != "on" && arg != "off")
        return Bad("expected on or off, not " + arg);
    return Run(arg == "on" ? on : off);
}

// Checks everything before it writes to cmd. The first time is the duration and may be 0, while
// the other two must be at least 4e-6 s.
Prepared PrepareStepFunctions(const std::vector<std::string>& args, const LinkOptions& opt, CInstCmd& cmd)
{
    double e[3];
    double t[3];
    int cycles = 0;
    if (!ParseTriple(args[0], e) || !ParseTriple(args[1], t))
        return Bad("stepfn needs E1,E2,E3 T1,T2,T3 CYCLES");
    if (!ecctl::ReadInteger(args[2], 1, 2147483647, cycles))
        return Bad("the number of steps must be an integer 1..2147483647");
    for (const double v : e) {
        if (v < -10 || v > 10)
            return Bad("step levels must lie in -10..10");
    }
    if (t[0] < 0 || t[0] > 100000)
        return Bad("the duration must lie in 0..100000 s");
    if (std::min(t[1], t[2]) < 4e-6 || std::max(t[1], t[2]) > 100000)
        return Bad("step times must lie in 4e-006..100000 s");
    // Each level may lie in range while the span is too wide: 7,-7,0 spans 14 and is refused,
    // 7,-5,2 spans 12 and passes. Current steps skip this test.
    if (!opt.currentSteps && std::max({ e[0], e[1], e[2] }) - std::min({ e[0], e[1], e[2] }) > 13.0)
        return Bad("Potential window should be less than 13.1 V.");
    for (int i = 0; i < 3; ++i) {
        cmd.m_fStepE[i] = static_cast<float>(e[i]);
        cmd.m_fStepT[i] = static_cast<float>(t[i]);
    }
    cmd.m_fCycles = static_cast<float>(cycles);
    cmd.m_bCurrentSteps = opt.currentSteps ? 1 : 0;
    return Run(&CInstCmd::RunStepFunctions);
}

const std::vector<ImmediateAction>& ImmediateActions()
{
    using Args = const std::vector<std::string>&;
    // Built on the first call and kept, so references to its rows stay valid after the return.
    static const std::vector<ImmediateAction> table = {
        { "cellon",
          1,
          [](Args args, const LinkOptions&, CInstCmd& cmd) {
              double e = 0;
              if (!ParseFinite(args[0], e) || e < -10 || e > 10)
                  return Bad("cellon needs a potential in -10..10 V");
              cmd.m_fCellOnE = static_cast<float>(e);
              return Run(&CInstCmd::CellOnAtPotential);
          } },
        { "celloff", 0, [](Args, const LinkOptions&, CInstCmd&) { return Run(&CInstCmd::CellOff); } },
        { "purge",
          1,
          [](Args args, const LinkOptions&, CInstCmd&) {
              return OnOff(args[0], &CInstCmd::PurgeOn, &CInstCmd::PurgeOff);
          } },
        { "stir",
          1,
          [](Args args, const LinkOptions&, CInstCmd&) { return OnOff(args[0], &CInstCmd::StirOn, &CInstCmd::StirOff); } },
        { "rotate",
          1,
          [](Args args, const LinkOptions&, CInstCmd& cmd) {
              double rpm = 0;
              if (!ParseFinite(args[0], rpm) || rpm < 0 || rpm > 10000)
                  return Bad("rotate needs a rate in 0..10000 rpm");
              cmd.m_fRotationRate = static_cast<float>(rpm);
              // A rate of 0 is accepted and means stop: "rotate 0" runs StopRotation, "rotate
              // 1500" runs StartRotation.
              return Run(rpm > 0 ? &CInstCmd::StartRotation : &CInstCmd::StopRotation);
          } },
        { "knock", 0, [](Args, const LinkOptions&, CInstCmd&) { return Run(&CInstCmd::KnockDrop); } },
        { "stepfn", 3, PrepareStepFunctions },
        { "stepstop", 0, [](Args, const LinkOptions&, CInstCmd&) { return Run(&CInstCmd::StopStepFunctions); } },
    };
    return table;
}

int RunImmediate(const ImmediateAction& action, const LinkOptions& opt, nlohmann::ordered_json& out)
{
    // Drops the action's own name, so args[0] is its first argument.
    const std::vector<std::string> args(opt.words.begin() + 1, opt.words.end());
    if (args.size() != action.argCount)
        return ecctl::FailUsage("link");
    CInstCmd cmd;
    cmd.m_iModel = opt.model;
    cmd.m_bStirActiveHigh = 1; // the Cell setting's default, "Active High"
    // Comes before OpenLink so that a bad argument is reported without touching the port.
    const Prepared prepared = action.prepare(args, opt, cmd);
    if (!prepared.bad.empty())
        return ecctl::Fail(prepared.bad);
    if (!OpenLink(out))
        return kLinkFailed;
    prepared.run(cmd);
    out["m_bLinkOk"] = cmd.m_bLinkOk;
    // The operations return nothing, so this member is what tells success from failure.
    return cmd.m_bLinkOk ? 0 : kLinkFailed;
}

int RunAction(const LinkOptions& opt, nlohmann::ordered_json& out)
{
    // A branch needs both the name and the argument count to match. "handshake x" therefore falls
    // through them all, is not in the table either, and ends at the usage message.
    const std::string& action = opt.words[0];
    const std::size_t extra = opt.words.size() - 1;
    auto noArgs = [&] { return extra == 0; };

    if (action == "handshake" && noArgs()) {
        if (!OpenLink(out))
            return kLinkFailed;
        CComLink link;
        link.m_iModel = opt.model;
        const int ok = link.Handshake();
        out["Handshake"] = ok;
        return ok ? 0 : kLinkFailed;
    }
    if (action == "scan" && noArgs()) {
        std::vector<int> found;
        CAutoScanProgress progress;
        ScanComPorts(opt.model, found, progress);
        bool announce = false;
        const int chosen = ChooseScannedPort(found, opt.port, announce);
        if (announce)
            AnnounceDetectedPort(chosen);
        // Has to be set before OpenLink below, which takes no port argument. The "port" entry
        // keeps the requested number, while "device" is overwritten with the chosen port's.
        g_iComPort = chosen;
        out["found"] = found;
        out["progress"] = progress.GetPos(CAutoScanProgress::kIdProgress);
        out["g_iComPort"] = chosen;
        out["device"] = plat::ComPortDevice(chosen);
        // Returns without an OpenPort entry, which keeps RunLink from adding a second failure
        // message.
        if (found.empty()) {
            std::fprintf(stderr, "ecctl: link scan: no instrument answered on any port\n");
            return kLinkFailed;
        }
        return OpenLink(out) ? 0 : kLinkFailed;
    }
    if (action == "identity" && noArgs()) {
        if (!OpenLink(out))
            return kLinkFailed;
        CComLink link;
        link.m_iModel = opt.model;
        InstrumentIdentity id;
        const int ok = QueryIdentity(link, id);
        out["QueryIdentity"] = ok;
        if (ok) {
            out["g_sInstrumentId"] = id.text;
            out["g_iFirmwareWord"] = id.firmwareWord;
        }
        return ok ? 0 : kLinkFailed;
    }
    if (action == "hwcode" && noArgs()) {
        if (!OpenLink(out))
            return kLinkFailed;
        CInstCmd cmd;
        cmd.m_iModel = opt.model;
        const int code = cmd.ReadHardwareCode();
        out["ReadHardwareCode"] = code;
        out["m_bLinkOk"] = cmd.m_bLinkOk;
        // Code 0 is a failure and code 1 succeeds without an accessory entry; from 2 up the
        // accessory is code - 2, so 5 gives 3.
        if (code >= 2)
            out["accessory"] = code - 2;
        return code ? 0 : kLinkFailed;
    }
    if (action == "mux" && extra == 1) {
        int channel = 0;
        if (!ecctl::ReadInteger(opt.words[1], 1, 64, channel))
            return ecctl::Fail("mux needs a channel 1..64");
        if (!OpenLink(out))
            return kLinkFailed;
        CComLink link;
        link.m_iModel = opt.model;
        // Channels count from 1 on the command line and from 0 here: 1 becomes 0 and 64 becomes
        // 63.
        const int word = MuxChannelWord(channel - 1);
        int reply = 0;
        const int ok = SendDirectFrame(link, frame::SelectMuxChannel, word, 0, reply);
        out["m_iMuxChannelWord"] = word;
        out["m_iLinkResult"] = ok;
        if (ok)
            out["m_iMuxReply"] = reply;
        // A frame that went through but brought back a zero reply still counts as failed.
        return ok && reply ? 0 : kLinkFailed;
    }
    if (action == "ocp" && noArgs()) {
        // The open-circuit potential as Control > Open Circuit Potential measures it: a run
        // engine built for the one reading.
        if (!OpenLink(out))
            return kLinkFailed;
        CRunEngine engine;
        engine.m_iModel = opt.model;
        const float e = engine.MeasureOpenCircuit();
        out["MeasureOpenCircuit"] = ecctl::Float(e);
        out["m_bLinkOk"] = engine.m_params[kSlotLinkOk];
        out["m_iAccessoryCode"] = engine.m_iAccessoryCode;
        out["m_fAdcOffset1"] = ecctl::Float(engine.m_fAdcOffset1);
        out["m_fAdcGain1"] = ecctl::Float(engine.m_fAdcGain1);
        // Success is taken from the link slot and not from the potential, which is printed either
        // way.
        return engine.m_params[kSlotLinkOk] ? 0 : kLinkFailed;
    }
    for (const ImmediateAction& a : ImmediateActions()) {
        if (action == a.name)
            return RunImmediate(a, opt, out);
    }
    return ecctl::FailUsage("link");
}

} // namespace

int ecctl::RunLink(const std::vector<std::string>& args)
{
    LinkOptions opt;
    if (const std::string bad = ParseLinkOptions(args, opt); !bad.empty())
        return ecctl::Fail(bad);
    // These globals must be set before RunAction, since OpenLink is given no port or speed.
    g_iComPort = opt.port;
    g_iBaud = opt.fast;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    nlohmann::ordered_json out;
    out["action"] = opt.words[0];
    out["port"] = opt.port;
    out["device"] = plat::ComPortDevice(opt.port);
    const std::int64_t start = plat::MonotonicMs();
    const int status = RunAction(opt, out);
    // Cleared before any return because ui is a local object; its boxes are still read directly
    // below.
    plat::SetUi(nullptr);
    // Bad input or usage, already explained by Fail or FailUsage, so no JSON follows.
    if (status == 2)
        return status;
    // A port that did not open, or a scan that found nothing, is said already.
    if (status != 0 && out.value("OpenPort", 0) != 0)
        ecctl::SayFailed("link " + opt.words[0] + ": the instrument did not complete the action", ui);
    out["g_iLinkOk"] = g_iLinkOk;
    // Counted from before RunAction, so it includes opening the port.
    out["ms"] = plat::MonotonicMs() - start;
    out["boxes"] = ecctl::BoxesJson(ui);
    ecctl::Print(out);
    return status;
}
