#include "engine/galvanostatic/currentcontrol.h"

#include <algorithm>
#include <cmath>

namespace engine {

CurrentRange SelectCurrentRange(float current, int accessoryCode)
{
    const double a = std::fabs(static_cast<double>(current));
    const double c = current;
    // Decades: range n takes up to 3.25 x 10^-n A at 10^n V per A.
    for (int code = 9; code >= 2; --code) {
        if (a <= 3.25 * std::pow(10.0, -code))
            return { code, static_cast<float>(c * std::pow(10.0, code)), true };
    }
    if (accessoryCode == kBoosterAccessory) {
        if (a <= 0.2)
            return { 1, static_cast<float>(c * 10.0), true };
        return { 0, static_cast<float>(c / 2.0), true };
    }
    if (a <= 0.325)
        return { 1, static_cast<float>(c * 10.1), true };
    return { 0, 0.0f, false };
}

double RangeVoltsPerAmp(int code, int accessoryCode)
{
    if (code >= 2)
        return std::pow(10.0, code);
    if (code == 1)
        return accessoryCode == kBoosterAccessory ? 10.0 : 10.1;
    return accessoryCode == kBoosterAccessory ? 0.5 : 0.0;
}

void ShareOneRange(float current1, CurrentRange& r1, float current2, CurrentRange& r2, int accessoryCode)
{
    const bool firstLarger = std::fabs(current1) > std::fabs(current2);
    const CurrentRange& larger = firstLarger ? r1 : r2;
    CurrentRange& smaller = firstLarger ? r2 : r1;
    const float smallCurrent = firstLarger ? current2 : current1;
    if (larger.code >= 2 && smaller.code >= 2) {
        const double factor = std::pow(10.0, larger.code - smaller.code);
        smaller.value = static_cast<float>(static_cast<double>(smaller.value) * factor);
    } else {
        smaller.value =
            static_cast<float>(static_cast<double>(smallCurrent) * RangeVoltsPerAmp(larger.code, accessoryCode));
    }
    smaller.code = larger.code;
}

namespace {

float LargerLimit(float highE, float lowE)
{
    return std::max(std::fabs(highE), std::fabs(lowE));
}

} // namespace

PotentialGain GainVariantA(float highE, float lowE, bool chooseGain)
{
    PotentialGain g;
    if (!chooseGain)
        return g;
    const float l = LargerLimit(highE, lowE);
    if (l >= 0.95f && l < 3.001f) {
        g.inputRange = 0;
    } else if (l >= 0.3001f && l < 0.95f) {
        g.stage[2] = 1;
        g.gain = 10;
    } else if (l >= 0.095f && l < 0.3001f) {
        g.inputRange = 0;
        g.stage[2] = 1;
        g.gain = 10;
    } else if (l < 0.095f) {
        g.stage[1] = 1;
        g.stage[2] = 1;
        g.gain = 100;
    }
    return g;
}

PotentialGain GainVariantB(float highE, float lowE, float t1, float t2)
{
    PotentialGain g;
    const float l = LargerLimit(highE, lowE);
    if (l < t2) {
        g.stage[1] = 1;
        g.stage[2] = 1;
        g.gain = 100;
    } else if (l < t1) {
        g.stage[2] = 1;
        g.gain = 10;
    }
    return g;
}

std::uint32_t LimitWord(float e, float k, float adcGain, float adcOffset, float fullScale, float samples)
{
    double w = (-static_cast<double>(e) * k) * adcGain + adcOffset;
    w = std::clamp(w, -9.999, 9.999);
    double u = w * 32768.0 / fullScale + 32768.0;
    u *= samples;
    // A reading is the sum of N samples of at most 65,535 each. A limit at the 3 V input's full
    // scale (3 V at gain 1, 0.3 V at gain 10) would lie one code above the largest sum and never
    // act: it is held at that sum, which a reading at full scale reaches.
    const double largest = std::clamp(65535.0 * samples, 0.0, 4294967295.0);
    u = std::clamp(u, 0.0, largest);
    return static_cast<std::uint32_t>(u);
}

} // namespace engine
