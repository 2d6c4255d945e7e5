/*
 * Corrects record values in place and carries them between a record and its dialog, for records
 * with several electrodes or channels. The rules work through references, so a caller sees the
 * corrected numbers at once, and they report a change by a callback, a return value or not at all.
 * Nothing is remembered between calls, so the order in which a record applies the rules decides
 * the result.
 */
#include "technique/variants/records/ElectrodeRecord.h"

#include <cmath>

namespace records {

void ShowNotice(std::span<const NoticeText> texts, int code)
{
    const char* text = "";
    for (const NoticeText& t : texts) {
        if (t.code == code)
            text = t.text;
    }
    WarningBox(text);
}

void MapSensitivities(Scale scale, std::span<const int> index, std::span<float> value)
{
    for (std::size_t k = 0; k < index.size() && k < value.size(); ++k)
        ScaleValue(scale, Charge::None, index[k], value[k]);
}

namespace rules {

int ChannelCount(int& e1On, std::span<const int> on, std::span<const int> follow, int noneCode, const Warn& warn)
{
    int n = e1On != 0 ? 1 : 0;
    // An electrode that is both on and following counts once. Electrodes beyond the follow list
    // count by their on switch alone.
    for (std::size_t k = 0; k < on.size(); ++k)
        n += on[k] != 0 || (k < follow.size() && follow[k] != 0) ? 1 : 0;
    if (n == 0) {
        e1On = 1;
        warn(noneCode);
        n = 1;
    }
    return n;
}

void TpaIncrement(float& incrE)
{
    const float magnitude = Quantise(std::fabs(incrE), 0.001f, 0.1f);
    // The sign kept: a negative increment stays negative, 0 stays 0 rather than -0.
    incrE = incrE < 0 ? -magnitude : magnitude;
}

void PulseTimingBy(const PulseRule& rule, float& period, float& width, float& samplingWidth)
{
    // Width and period are settled first, since the later tests rely on them. Without stretching,
    // a period of 0.1 and a width of 0.08 give a width of 0.05, and a sampling width of 0.06 then
    // drops to 0.025.
    if (period < 2.0 * width) {
        if (rule.stretchPeriod)
            period = static_cast<float>(2.0 * width);
        else
            width = period / 2;
    }
    if (samplingWidth >= width)
        samplingWidth = width / 2;
    if (rule.margin > 0 && width - rule.margin < samplingWidth)
        samplingWidth = static_cast<float>(width - rule.margin);
    if (rule.periodSum && period < static_cast<double>(width) + samplingWidth + rule.periodMargin)
        period = static_cast<float>(static_cast<double>(width) + samplingWidth + rule.periodMargin);
}

bool IntervalPerChannel(float& interval, int n, double least)
{
    // Four channels at 0.003 leave 0.00075 each; with a least of 0.001 the interval becomes 0.004.
    if (interval / static_cast<double>(n) >= least)
        return false;
    interval = static_cast<float>(n * static_cast<double>(static_cast<float>(least)));
    return true;
}

} // namespace rules

namespace electrodes {

void ListByValueIn(float value, std::span<const int> values, int id, DialogPort& d)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (value == static_cast<float>(values[k])) {
            d.Set(id, static_cast<double>(k));
            return;
        }
    }
    // Anything else leaves the list as the dialog made it: no entry.
}

void ListByValueBack(float& value, std::span<const int> values, int id, DialogPort& d)
{
    const double index = d.Get(id);
    // The range test comes before the cast because a negative index would turn into a huge
    // unsigned one.
    if (index >= 0 && index < static_cast<double>(values.size()))
        value = static_cast<float>(values[static_cast<std::size_t>(index)]);
}

} // namespace electrodes

} // namespace records
