// ecctl engine-send: one run-engine command frame, built from given parameter slots and sent
// through the engine's encoder to a mapped COM port. ecctl convert: the run engine's
// conversions of one value into the instrument's words.
#include "commands.h"
#include "ecctl.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/sinegenerator.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Exit status when the instrument did not take the frame.
using ecctl::kLinkFailed;

// Gives a 32-bit word whole and as its two halves, in an object of its own that RunConvert merges
// into its output with update(), so "code", "low" and "high" follow the keys already there.
nlohmann::ordered_json Split(engine::Word32 w)
{
    nlohmann::ordered_json j;
    j["code"] = w.value;
    j["low"] = w.Low();
    j["high"] = w.High();
    return j;
}

} // namespace

// Works out one instrument word from args[0] (which word) and args[1] (the value), with "--name
// number" pairs after them. The output object is printed at the very end, so a refusal on the way
// leaves stdout empty and returns 2.
int ecctl::RunConvert(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return ecctl::FailUsage("convert");
    const std::string& word = args[0];
    // The words are worked out in single precision: a number beyond its range is refused.
    double value = 0;
    if (!ecctl::ReadNumber(args[1], value) || !plat::FitsFloat(value))
        return ecctl::Fail("not a number of magnitude up to 3.4e38: '" + args[1] + "'");

    // Options, with a fresh run engine's values as defaults.
    std::map<std::string, double> opt = { { "--step", 1e-4 },
                                          { "--dac-cal", 1.0 },
                                          { "--conversion-time", 2e-6 },
                                          { "--accessory", 0 },
                                          { "--amplitude", 0.025 } };
    // Options come in pairs, hence the step of two. They are read before the word is looked at, so
    // an option that the chosen word does not use is accepted and ignored, and an option given
    // twice keeps its last value.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        // find() is used because opt[...] would insert an unknown name instead of refusing it. The
        // lookups by opt["--..."] further down name keys of the initial table, so they insert
        // nothing.
        const auto it = opt.find(args[i]);
        if (it == opt.end())
            return ecctl::Fail("unknown option '" + args[i] + "'");
        // The bounds test must come first: a name at the end of the line has no args[i + 1] to
        // read. The number is stored straight into the table entry, over its default.
        if (i + 1 >= args.size() || !ecctl::ReadNumber(args[i + 1], it->second) || !plat::FitsFloat(it->second))
            return ecctl::Fail(args[i] + " needs a number of magnitude up to 3.4e38");
    }
    const auto x = static_cast<float>(value);
    const auto step = static_cast<float>(opt["--step"]);
    const auto dacCal = static_cast<float>(opt["--dac-cal"]);
    // The calibration multiplies the nominal factor, so the default --dac-cal of 1 leaves that
    // factor as it is, rounded to single precision.
    const auto dacScale = static_cast<float>(dacCal * engine::kDacScaleFactor);

    nlohmann::ordered_json out;
    // Echoes the double that was read, not the rounded x: 0.1 prints as 0.1, where the float would
    // print as 0.100000001. The words below are computed from x, except for "range".
    out["value"] = ecctl::Float(value);
    if (word == "fine") {
        out["step"] = ecctl::Float(opt["--step"]);
        out["word"] = engine::FineDacWord(x, step);
    } else if (word == "offset") {
        out["dac_scale"] = ecctl::Float(dacScale);
        out.update(Split(engine::OffsetDacCode(x, dacScale)));
    } else if (word == "e2") {
        out["word"] = engine::E2DacWord(x, dacScale);
    } else if (word == "aux") {
        out["word"] = engine::AuxDacWord(x, dacScale);
    } else if (word == "ir") {
        out["word"] = engine::IrLevelWord(x);
    } else if (word == "rotation") {
        // Takes the bare calibration dacCal, unlike the offset, e2, aux and scaled-step words,
        // which take dacScale.
        out["word"] = engine::RotationWord(x, dacCal);
    } else if (word == "step") {
        out["step"] = ecctl::Float(opt["--step"]);
        out.update(Split(engine::StepCode(x, step)));
    } else if (word == "scaled-step") {
        out["dac_scale"] = ecctl::Float(dacScale);
        out.update(Split(engine::ScaledStepCode(x, dacScale)));
    } else if (word == "timer") {
        const engine::TimerWords t = engine::SamplingTimer(x);
        out["counter"] = t.counter;
        out["mode"] = t.mode;
        // The key is present either way; null says that this timer setting has no multiplier, so a
        // reader need not test for a missing key.
        out["multiplier"] = t.hasMultiplier ? nlohmann::ordered_json(t.multiplier) : nlohmann::ordered_json(nullptr);
    } else if (word == "averaging") {
        const engine::Averaging a = engine::AveragingPow2(x, static_cast<float>(opt["--conversion-time"]));
        out["samples"] = a.samples;
        out["exponent"] = a.exponent;
    } else if (word == "sine") {
        const engine::SineWords w = engine::SineGenerator(x, static_cast<float>(opt["--amplitude"]));
        out["amplitude"] = ecctl::Float(opt["--amplitude"]);
        out["217"] = w.clockDivider;
        out["218"] = w.secondDividerOn;
        out["219"] = w.frequencyLow;
        out["220"] = w.frequencyHigh;
        out["221"] = w.amplitudeCode;
        out["222"] = w.amplitudeRange;
        out["223"] = w.secondDivider;
        out["produced"] = ecctl::Float(w.produced);
    } else if (word == "range") {
        const int code = plat::ToIntChecked(value, -1);
        // The comparison with the original double catches a fraction: 2.5 equals no int, so it is
        // refused whatever the conversion returned. The accessory number is checked the same way.
        if (code != value)
            return ecctl::Fail("a range code is a whole number");
        const int accessory = plat::ToIntChecked(opt["--accessory"], -1);
        if (accessory != opt["--accessory"])
            return ecctl::Fail("--accessory needs a whole number");
        out["amps_per_volt"] = ecctl::Float(engine::NominalRangeScale(code, accessory));
    } else {
        return ecctl::Fail("unknown word '" + word + "'");
    }
    ecctl::Print(out);
    return 0;
}

namespace {

// Fills the engine's slots and frame members from the JSON object; an empty text on success.
std::string ApplySlots(const nlohmann::json& j, CRunEngine& e)
{
    // Needed before items(): on a JSON array that call yields the indices as keys, so [5, 6] would
    // silently fill slots 0 and 1.
    if (!j.is_object())
        return "the slots file must hold one JSON object";
    // Maps a member's exact name to the setter that narrows the number to the member's type. The
    // setters hold e by reference and live no longer than this call.
    const std::map<std::string, std::function<void(double)>> members = {
        { "m_fSegments", [&e](double v) { e.m_fSegments = static_cast<float>(v); } },
        { "m_fInitPN", [&e](double v) { e.m_fInitPN = static_cast<float>(v); } },
        { "m_iPolarographic", [&e](double v) { e.m_iPolarographic = plat::ToIntChecked(v); } },
        { "m_bStirActiveHigh", [&e](double v) { e.m_bStirActiveHigh = plat::ToIntChecked(v); } },
        { "m_iIrCompOn", [&e](double v) { e.m_iIrCompOn = plat::ToIntChecked(v); } },
        { "m_iPositioner2", [&e](double v) { e.m_iPositioner2 = plat::ToIntChecked(v); } },
        { "m_bTiltAdjust", [&e](double v) { e.m_bTiltAdjust = plat::ToIntChecked(v); } },
        { "m_iLoopCommand", [&e](double v) { e.m_iLoopCommand = plat::ToIntChecked(v); } },
        { "m_iLoopArgument", [&e](double v) { e.m_iLoopArgument = plat::ToIntChecked(v); } },
        { "m_iStoredDataSelector", [&e](double v) { e.m_iStoredDataSelector = plat::ToIntChecked(v); } },
        { "m_iBoosterPower", [&e](double v) { e.m_iBoosterPower = plat::ToIntChecked(v); } },
    };
    // Entries are applied as they are met, so a refusal can leave e partly filled. The caller must
    // then drop the engine, as RunEngineSend does by returning.
    for (const auto& [key, value] : j.items()) {
        if (!value.is_number())
            return "'" + key + "' is not a number";
        const double v = value.get<double>();
        if (const auto it = members.find(key); it != members.end()) {
            // Checked before it is narrowed to the member: a float's range, or an int's.
            const bool real = key.starts_with("m_f");
            if (real ? !plat::FitsFloat(v) : !(v > -2147483649.0 && v < 2147483648.0))
                return "'" + key + "' needs " + (real ? "a number of magnitude up to 3.4e38" : "a 32-bit integer");
            it->second(v);
            continue;
        }
        int slot = 0;
        // Reached for keys that are no member name. The range 0..kParamSlots - 1 is what keeps the
        // index into m_params within bounds.
        if (!ecctl::ReadInteger(key, 0, engine::kParamSlots - 1, slot))
            return "'" + key + "' is neither a slot 0.." + std::to_string(engine::kParamSlots - 1)
                + " nor a frame member";
        // A slot is a 32-bit word: values up to 2^32 - 1 are taken as unsigned.
        if (!(v >= -2147483648.0 && v <= 4294967295.0) || v != static_cast<double>(static_cast<long long>(v)))
            return "slot " + key + " needs a 32-bit integer";
        // Goes through long long because converting a negative double straight to an unsigned type
        // is undefined. The bits are kept: 4294967295 and -1 both store -1, and 2147483648 stores
        // -2147483648.
        e.m_params[slot] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<long long>(v)));
    }
    return {};
}

} // namespace

// Parses the line, fills a fresh engine, opens the port, builds the frame and sends it. Bad input
// returns 2 before the port is touched; after that the JSON is printed even when the link fails,
// and the status tells the two apart.
int ecctl::RunEngineSend(const std::vector<std::string>& args)
{
    int port = 1;
    int model = 1960;
    int fast = 0;
    // -1 means that no command code has been given yet; a real code is 0..65535, so the two cannot
    // be confused.
    int code = -1;
    std::string slotsFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--port") {
            // ++i runs only when a value follows, by the short circuit, and steps over that value
            // so the loop does not take it for the command code.
            if (!hasValue || !ecctl::ReadInteger(args[++i], 1, 99, port))
                return ecctl::Fail("--port needs an integer 1..99");
        } else if (a == "--model") {
            if (!hasValue || !ecctl::ReadInteger(args[++i], 0, 99999, model))
                return ecctl::Fail("--model needs an integer 0..99999");
        } else if (a == "--fast") {
            fast = 1;
        } else if (a == "--slots") {
            if (!hasValue)
                return ecctl::Fail("--slots needs a file");
            slotsFile = args[++i];
        } else if (code < 0 && ecctl::ReadInteger(a, 0, 65535, code)) {
            // The condition has already stored the code. As code is then no longer negative, a
            // second bare number, as in "5 6", falls through to the usage error.
            continue;
        } else {
            return ecctl::FailUsage("engine-send");
        }
    }
    if (code < 0)
        return ecctl::FailUsage("engine-send");

    CRunEngine e;
    if (!slotsFile.empty()) {
        nlohmann::json j;
        std::string error;
        if (!ecctl::ReadJsonFile(slotsFile, j, error))
            return ecctl::Fail(error);
        if (const std::string bad = ApplySlots(j, e); !bad.empty())
            return ecctl::Fail(bad);
    }

    g_iComPort = port;
    // Holds the flag 0 or 1 from --fast, not a rate in baud.
    g_iBaud = fast;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const int opened = e.m_link.OpenPort();
    // ui is a local object, so the global pointer to it is cleared as soon as the port has been
    // tried; left set, it would dangle after the return.
    plat::SetUi(nullptr);
    if (!opened)
        (void)ecctl::SayPortNotOpened();
    nlohmann::ordered_json out;
    out["code"] = code;
    out["port"] = port;
    out["OpenPort"] = opened;
    // Built before anything is sent, from the slots as the file left them, so the output can show
    // the words even when the port did not open.
    const std::vector<std::uint16_t> frame = e.FrameWords(static_cast<unsigned>(code));
    if (opened) {
        e.m_link.m_iModel = model;
        e.SendCommand(static_cast<unsigned>(code));
    }
    // Read after SendCommand, so it shows the slot as the exchange left it. The same slot decides
    // the exit status below.
    out["m_params[150]"] = e.m_params[kSlotLinkOk];
    if (frame.size() > 1)
        out["count"] = frame[1];
    // The words after the first two, the second of which is printed as "count": a frame of 5 gives
    // 3. The size test keeps begin() + 2 inside the vector; a shorter frame prints an empty list
    // and no "count".
    out["words"] =
        frame.size() > 1 ? std::vector<std::uint16_t>(frame.begin() + 2, frame.end()) : std::vector<std::uint16_t>();
    ecctl::Print(out);
    // Limited to an opened port because a failed opening has already been explained on stderr by
    // SayPortNotOpened.
    if (opened && !e.m_params[kSlotLinkOk])
        std::fprintf(stderr, "ecctl: command %d was not answered: the link failed\n", code);
    return e.m_params[kSlotLinkOk] ? 0 : kLinkFailed;
}
