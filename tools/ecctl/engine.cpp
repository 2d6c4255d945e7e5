// ecctl convert: the run engine's conversions of one value into the instrument's words.
#include "ecctl.h"
#include "engine/conversions.h"
#include "platform/numtext.h"

#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kConvertUsage =
    "convert WORD VALUE [--step V] [--dac-cal F] [--conversion-time S] [--accessory N]: WORD is fine, offset, e2, "
    "aux, ir, rotation, step, scaled-step, timer, averaging or range";

// A whole token as a decimal number by the system's reading rules.
bool ParseNumber(const std::string& text, double& value)
{
    const char* end = nullptr;
    value = plat::ParseDouble(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

nlohmann::ordered_json Split(engine::Word32 w)
{
    nlohmann::ordered_json j;
    j["code"] = w.value;
    j["low"] = w.Low();
    j["high"] = w.High();
    return j;
}

int RunConvert(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return ecctl::Fail(std::string("usage: ecctl ") + kConvertUsage);
    const std::string& word = args[0];
    double value = 0;
    if (!ParseNumber(args[1], value))
        return ecctl::Fail("not a number: '" + args[1] + "'");

    // Options, with a fresh run engine's values as defaults.
    std::map<std::string, double> opt = {
        { "--step", 1e-4 }, { "--dac-cal", 1.0 }, { "--conversion-time", 2e-6 }, { "--accessory", 0 }
    };
    for (std::size_t i = 2; i < args.size(); i += 2) {
        const auto it = opt.find(args[i]);
        if (it == opt.end())
            return ecctl::Fail("unknown option '" + args[i] + "'");
        if (i + 1 >= args.size() || !ParseNumber(args[i + 1], it->second))
            return ecctl::Fail(args[i] + " needs a number");
    }
    const auto x = static_cast<float>(value);
    const auto step = static_cast<float>(opt["--step"]);
    const auto dacCal = static_cast<float>(opt["--dac-cal"]);
    const auto dacScale = static_cast<float>(dacCal * engine::kDacScaleFactor);

    nlohmann::ordered_json out;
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
        out["multiplier"] = t.hasMultiplier ? nlohmann::ordered_json(t.multiplier) : nlohmann::ordered_json(nullptr);
    } else if (word == "averaging") {
        const engine::Averaging a = engine::AveragingPow2(x, static_cast<float>(opt["--conversion-time"]));
        out["samples"] = a.samples;
        out["exponent"] = a.exponent;
    } else if (word == "range") {
        const int code = plat::ToIntChecked(value, -1);
        if (code != value)
            return ecctl::Fail("a range code is a whole number");
        out["amps_per_volt"] = ecctl::Float(engine::NominalRangeScale(code, plat::ToIntChecked(opt["--accessory"])));
    } else {
        return ecctl::Fail("unknown word '" + word + "'");
    }
    ecctl::Print(out);
    return 0;
}

ecctl::Registrar regConvert("convert", RunConvert, kConvertUsage);

} // namespace
