// ecctl secm stage and secm move: the run engine's positioner operations on the instrument of
// --port, outside a run. "stage" makes the pre-run check (stepper positions, the reset warning,
// with --closed-loop the closed-loop controller's initialisation on model 2220); "move" moves one
// axis by its stepper or its piezo. Both print the positions, the status words and the boxes; a
// failed check or move ends with status 1.
#include "commands.h"
#include "ecctl.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/portmap.h"
#include "platform/ui.h"
#include "rundoc.h"
#include "secm/positionerstate.h"

#include <nlohmann/json.hpp>

namespace {

using ecctl::kInstrumentFailed;

// Holds the parsed command line of either command. Port 0, axis 0 and speed 0 double as "not
// given", which works because ReadStageArgs refuses those values when they are typed.
struct StageArgs
{
    int port = 0;
    int model = 2220;
    bool closedLoop = false;
    // Counted from 1, as MoveStepper takes it; the piezo calls and the position arrays need axis -
    // 1.
    int axis = 0; ///< 1..3
    bool stepper = false;
    bool piezo = false;
    // Shared by --stepper and --piezo; the two flags above tell which of them supplied it.
    double distance = 0;
    float speed = 0; ///< 0: the engine's own
};

// The options both commands take; the move's own ones when `move`.
bool ReadStageArgs(const ecctl::Args& args, bool move, StageArgs& a, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // The move's options count as known only when `move` is set, so the stage command refuses
        // --axis and the like as unexpected.
        const bool valued = name == "--port" || name == "--model" || (move && (name == "--axis" || name == "--stepper"
                                                                               || name == "--piezo" || name == "--speed"));
        // Tested before the search for a value, so an unknown option in last place is reported as
        // unexpected and not as lacking a value.
        if (!valued && !(name == "--closed-loop")) {
            error = "unexpected argument '" + name + "'";
            return false;
        }
        if (name == "--closed-loop") {
            a.closedLoop = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        long number = 0;
        if (name == "--port") {
            if (!ecctl::ReadPort(value, a.port)) {
                error = "--port needs a port number 1..99";
                return false;
            }
        } else if (name == "--model") {
            if (!ecctl::ReadNumber(value, number) || (number != 2200 && number != 2210 && number != 2220)) {
                error = "--model needs 2200, 2210 or 2220";
                return false;
            }
            a.model = static_cast<int>(number);
        } else if (name == "--axis") {
            const std::string axes = "xyz";
            // The length test refuses input such as "xy", whose first letter alone would pass. For
            // "y" the position found is 1, which gives axis 2.
            if (value.size() != 1 || axes.find(value[0]) == std::string::npos) {
                error = "--axis needs x, y or z";
                return false;
            }
            a.axis = static_cast<int>(axes.find(value[0])) + 1;
        } else if (name == "--speed") {
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // refused too.
            if (!ecctl::ReadNumber(value, a.speed) || !(a.speed > 0 && a.speed <= 10000)) {
                error = "--speed needs um/s above 0 up to 10000";
                return false;
            }
        } else {
            double um = 0;
            if (!ecctl::ReadNumber(value, um) || !(um >= -100000 && um <= 100000)) {
                error = name + " needs a distance in um within +-100000";
                return false;
            }
            // Repeating the same option keeps the last distance. Giving both --stepper and --piezo
            // sets both flags, which the check after the loop refuses.
            a.distance = um;
            (name == "--stepper" ? a.stepper : a.piezo) = true;
        }
    }
    if (a.port == 0) {
        error = "--port N is needed";
        return false;
    }
    // Equal flags cover two mistakes at once: neither kind of move given, or both.
    if (move && (a.axis == 0 || a.stepper == a.piezo)) {
        error = "secm move needs --axis and one of --stepper UM or --piezo UM";
        return false;
    }
    if (move && a.speed != 0 && !a.stepper) {
        error = "--speed is for --stepper moves";
        return false;
    }
    return true;
}

nlohmann::ordered_json PositionsJson()
{
    // These are globals and not engine members, so the values are those at the moment of the call;
    // RunStage calls this after the operation to show where it ended.
    nlohmann::ordered_json out;
    out["g_dStepperPos"] = { ecctl::Float(g_dStepperPos[0]), ecctl::Float(g_dStepperPos[1]), ecctl::Float(g_dStepperPos[2]) };
    out["g_fPiezoPos"] = { ecctl::Float(g_fPiezoPos[0]), ecctl::Float(g_fPiezoPos[1]), ecctl::Float(g_fPiezoPos[2]) };
    out["g_bStepperReady"] = g_bStepperReady;
    return out;
}

// Runs an operation on an engine of the model against the port and prints what it left; a failure
// is said on stderr as what failed, with why.
int RunStage(const StageArgs& a,
             const std::string& what,
             const std::function<void(CRunEngine&, nlohmann::ordered_json&)>& operation)
{
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(a.port);
    g_iComPort = a.port;
    g_iBaud = 0;
    plat::ScriptedUi ui;
    // Installed before the port is opened, so that boxes from the opening are collected as well.
    // The object lives on this stack frame, so both returns below reset the pointer first.
    plat::SetUi(&ui);
    CComLink opener;
    opener.m_bShowErrors = 0;
    if (!opener.OpenPort()) {
        out["reason"] = ecctl::SayPortNotOpened();
        plat::SetUi(nullptr);
        ecctl::PrintOrdered(out);
        return kInstrumentFailed;
    }
    // Written for both values, so a setting left from earlier in the process can't carry over into
    // this operation.
    g_bClosedLoopPositioner = a.closedLoop ? 1 : 0;
    CRunEngine engine;
    engine.m_iModel = a.model;
    // The link keeps its own copy of the model, so the two have to be set together.
    engine.m_link.m_iModel = a.model;
    engine.m_fPositionerRange = static_cast<float>(positioner::kStepperTravelUm);
    engine.m_fPositionerSpeed = positioner::MaxSpeedForMotorType(g_iMotorType);
    // A piezo move leaves the stepper status as it is: good until an operation says otherwise.
    engine.m_params[kSlotLinkOk] = 1;
    engine.m_params[124] = 1;
    // Runs before the common keys are added, so what the operation reports is printed between the
    // device and the positions.
    operation(engine, out);
    const nlohmann::ordered_json positions = PositionsJson();
    for (const auto& [key, value] : positions.items())
        out[key] = value;
    out["linkOk"] = engine.m_params[kSlotLinkOk];
    out["stepperStatus"] = engine.m_params[124];
    nlohmann::json boxes = nlohmann::json::array();
    for (const auto& box : ui.Boxes())
        boxes.push_back({ { "caption", box.caption }, { "text", box.text } });
    out["boxes"] = boxes;
    plat::SetUi(nullptr);
    ecctl::PrintOrdered(out);
    // A box alone makes the command fail, even with both status words still 1; a warning therefore
    // ends with the failure status too.
    const bool failed = !engine.m_params[kSlotLinkOk] || !engine.m_params[124] || !ui.Boxes().empty();
    // With a box present the message names only the operation, and the ui is passed along for the
    // reason. Without one the status words decide, and a lost link is named ahead of a stepper
    // fault when both are 0.
    if (failed && !ui.Boxes().empty())
        ecctl::SayFailed(what + " failed", ui);
    else if (failed)
        ecctl::SayFailed(
            what
                + (engine.m_params[kSlotLinkOk] ? " failed: the stepper reported a fault" : " failed: the link failed"),
            ui);
    return failed ? kInstrumentFailed : 0;
}

} // namespace

int ecctl::SecmStage(const Args& args)
{
    StageArgs a;
    std::string error;
    if (!ReadStageArgs(args, false, a, error))
        return Fail(error);
    return RunStage(a, "the stage check", [&](CRunEngine& engine, nlohmann::ordered_json& out) {
        engine.CheckPositioners();
        // Read after CheckPositioners, so these show the state the check left; without
        // --closed-loop the keys are absent.
        if (a.closedLoop) {
            out["m_bClosedLoopPresent"] = engine.m_bClosedLoopPresent;
            out["m_bPiezoCalibrated"] = { engine.m_bPiezoCalibrated[0], engine.m_bPiezoCalibrated[1],
                                          engine.m_bPiezoCalibrated[2] };
            out["gainWords"] = { engine.m_params[281], engine.m_params[282], engine.m_params[283] };
        }
    });
}

int ecctl::SecmMove(const Args& args)
{
    StageArgs a;
    std::string error;
    if (!ReadStageArgs(args, true, a, error))
        return Fail(error);
    return RunStage(a, "the move", [&](CRunEngine& engine, nlohmann::ordered_json& out) {
        if (a.stepper) {
            // A move carried out, reporting its end position.
            engine.m_bStepperPrepareOnly = 0;
            // Speed 0 leaves the engine's own value in place.
            if (a.speed > 0)
                engine.m_fStepperSpeed = a.speed;
            engine.MoveStepper(a.axis, a.distance);
            out["words"] = { engine.m_params[301], engine.m_params[302], engine.m_params[303], engine.m_params[304],
                             engine.m_params[305] };
            out["frame"] = engine.FrameWords(133);
        } else {
            // A fresh engine has not been through the stage check, so it is made here before the
            // piezo moves. The move is attempted whatever the check finds, but a box from the
            // check still makes the command fail.
            if (a.closedLoop && a.model == 2220) {
                engine.m_bStepperInUse = 0;
                engine.CheckPositioners();
            }
            // Taken after the check above, so that a position changed by the check is not mistaken
            // for the move's effect.
            const float before = g_fPiezoPos[a.axis - 1];
            engine.MovePiezoBy(a.axis - 1, static_cast<float>(a.distance));
            out["words"] = { engine.m_params[170], engine.m_params[171], engine.m_params[172] };
            // The frame that went out: none on model 2200 or for a move refused.
            const bool sent = a.model != 2200 && (g_fPiezoPos[a.axis - 1] != before || a.distance == 0);
            if (sent && !a.closedLoop)
                out["frame"] = { 63 + a.axis - 1, 1, engine.m_params[170 + a.axis - 1] };
            else if (sent)
                out["frame"] = engine.FrameWords(90);
        }
    });
}
