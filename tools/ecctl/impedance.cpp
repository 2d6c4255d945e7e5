// ecctl imp-plan and imp-range: an impedance sweep's frequency plan, and one decision of its
// current-range search.
#include "commands.h"
#include "ecctl.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/rangesearch.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// "N" for every decade, or twelve values "N0,...,N11".
bool ReadPoints(const std::string& text, int (&points)[12])
{
    // Values are collected here first and copied out only once the count is right, so a refused
    // text leaves the caller's points as they were.
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int v = 0;
        // One item that is not an integer within 0..100 refuses the whole list.
        if (!ecctl::ReadInteger(item, 0, 100, v))
            return false;
        values.push_back(v);
    }
    if (values.size() == 1)
        values.assign(12, values[0]);
    // An empty text gives no values and ends here, as do lists such as "1,2,3" or one of thirteen
    // items.
    if (values.size() != 12)
        return false;
    for (int k = 0; k < 12; ++k)
        points[k] = values[k];
    return true;
}

// Writes the fields shared by both roads first, then those of the road the row takes, so a reader
// must look at "road" before expecting keys such as "bin" or "periods".
nlohmann::ordered_json RowJson(const engine::imp::PlanRow& r)
{
    nlohmann::ordered_json row;
    row["decade"] = r.decade;
    row["index"] = r.index;
    row["grid_hz"] = ecctl::Float(r.grid);
    row["frequency_hz"] = ecctl::Float(r.frequency);
    row["road"] = r.sampled ? "sampled" : "correlation";
    row["n"] = r.samples;
    row["word271"] = r.sums;
    row["filters"] = { r.filter1, r.filter2 };
    if (r.sampled) {
        row["interval_s"] = ecctl::Float(r.interval);
        // The divisor is reported for decade 0 alone; sampled rows of other decades have no such
        // key.
        if (r.decade == 0)
            row["divisor"] = ecctl::Float(r.divisor);
        row["bin"] = r.bin;
        row["mirrored"] = r.mirrored;
    } else {
        const engine::imp::CorrelationWords& c = r.correlation;
        row["interval_s"] = ecctl::Float(c.interval);
        row["table_offset"] = c.tableOffset;
        row["periods"] = c.periods;
        row["conversions"] = c.count;
        row["word236"] = c.word236;
        // The conversion count is split into two 16-bit halves, low half first: 70000 gives
        // word262 = 4464 and word263 = 1, since 65536 + 4464 = 70000.
        row["word262"] = c.count & 0xFFFF;
        row["word263"] = c.count >> 16;
        row["word235"] = c.timer.counter;
        row["word237"] = c.timer.mode;
        // The key is present either way, with null when the timer has no multiplier. Both branches
        // are wrapped as JSON so that the conditional has one type.
        row["word238"] =
            c.timer.hasMultiplier ? nlohmann::ordered_json(c.timer.multiplier) : nlohmann::ordered_json(nullptr);
        row["wait_ms"] = c.waitMs;
    }
    return row;
}

} // namespace

int ecctl::RunImpPlan(const Args& args)
{
    engine::imp::PlanInput in;
    bool high = false;
    bool low = false;
    // Arguments are taken as name and value pairs, so a name at the end without a value is refused
    // before the name itself is looked at. A repeated option overwrites the earlier value.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return Fail(name + " needs a value");
        const std::string& value = args[i + 1];
        if (name == "--high") {
            // The negated comparison also refuses a NaN, which a plain test for zero or less would
            // let through.
            if (!ReadNumber(value, in.high) || !(in.high > 0))
                return Fail("--high needs a frequency above 0");
            high = true;
        } else if (name == "--low") {
            if (!ReadNumber(value, in.low) || !(in.low > 0))
                return Fail("--low needs a frequency above 0");
            low = true;
        } else if (name == "--points") {
            if (!ReadPoints(value, in.points))
                return Fail("--points needs N or twelve values N0,...,N11 within 0..100");
        } else if (name == "--amplitude") {
            // Zero is refused and 0.7 itself is accepted; a NaN fails the range test too.
            if (!ReadNumber(value, in.amplitude) || !(in.amplitude > 0 && in.amplitude <= 0.7f))
                return Fail("--amplitude needs a value within (0, 0.7] V");
        } else if (name == "--line") {
            if (value != "50" && value != "60")
                return Fail("--line is 50 or 60");
            in.lineFrequency = value == "50" ? 50 : 60;
        } else {
            return FailUsage("imp-plan");
        }
    }
    // Both ends of the sweep must be given. Points, amplitude and line frequency may be left out
    // and then keep what PlanInput starts with.
    if (!high || !low)
        return FailUsage("imp-plan");
    // Equal limits pass, so a sweep may be asked for at a single frequency.
    if (!(in.low <= in.high))
        return Fail("--low must not exceed --high");

    // The plan is built from the input only after the checks above; the rows, uploads and duration
    // printed below are all read from this one object.
    const engine::imp::ImpedancePlan plan(in);
    nlohmann::ordered_json out;
    out["rows"] = nlohmann::ordered_json::array();
    for (const engine::imp::PlanRow& r : plan.Rows())
        out["rows"].push_back(RowJson(r));
    out["uploads"] = nlohmann::ordered_json::array();
    for (const engine::imp::PlanUpload& u : plan.Uploads()) {
        nlohmann::ordered_json up;
        // A negative afterDecade marks an upload that belongs to no decade and is printed as
        // "start"; otherwise the decade number is printed.
        up["after_decade"] =
            u.afterDecade < 0 ? nlohmann::ordered_json("start") : nlohmann::ordered_json(u.afterDecade);
        up["length"] = u.length;
        up["offset"] = u.offset;
        out["uploads"].push_back(up);
    }
    out["points"] = plan.Rows().size();
    out["expected_duration_s"] = Float(plan.ExpectedDuration());
    Print(out);
    return 0;
}

// Makes a single range decision from a state and two readings given on the command line. The
// decade comes first without a name, and the options follow in pairs.
int ecctl::RunImpRange(const Args& args)
{
    if (args.empty())
        return FailUsage("imp-range");
    engine::imp::RangeState s;
    if (!ReadInteger(args[0], 0, 11, s.decade))
        return Fail("DECADE is 0..11");
    float high = 0;
    float low = 0;
    // Zero is an accepted value for the range and both readings, so flags record that each option
    // was given instead of testing the values.
    bool haveRange = false;
    bool haveHigh = false;
    bool haveLow = false;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return Fail(name + " needs a value");
        const std::string& value = args[i + 1];
        if (name == "--range") {
            if (!ReadInteger(value, 0, 12, s.range))
                return Fail("--range is 0..12");
            haveRange = true;
        } else if (name == "--high") {
            if (!ReadNumber(value, high))
                return Fail("--high needs a number");
            haveHigh = true;
        } else if (name == "--low") {
            if (!ReadNumber(value, low))
                return Fail("--low needs a number");
            haveLow = true;
        } else if (name == "--fixed") {
            // This option is not required. A value above 0 counts as a fixed range when the stage
            // is chosen below.
            if (!ReadInteger(value, 0, 13, s.fixed))
                return Fail("--fixed is 0..13");
        } else {
            return FailUsage("imp-range");
        }
    }
    if (!haveRange || !haveHigh || !haveLow)
        return FailUsage("imp-range");
    // A fixed range in decades 0..2 goes straight to the measurement: its check decides.
    const engine::imp::RangeStage stage =
        s.decade <= 2 && s.fixed > 0 ? engine::imp::RangeStage::Check : engine::imp::RangeStage::Trial;
    // The stage depends on decade and fixed range together: decade 2 with --fixed 5 is a check,
    // while decade 3 with --fixed 5, or decade 2 with --fixed 0, is a trial.
    const engine::imp::RangeDecision d = engine::imp::DecideRange(s, stage, high, low);
    nlohmann::ordered_json out;
    out["decade"] = s.decade;
    out["stage"] = stage == engine::imp::RangeStage::Check ? "check" : "trial";
    out["range"] = s.range;
    out["fixed"] = s.fixed;
    out["high_v"] = Float(high);
    out["low_v"] = Float(low);
    out["action"] = engine::imp::RangeActionName(d.action);
    // The "next" fields come from the state the decision returns, while "range" and "fixed" above
    // come from s, so the two can be compared to see what the decision changed.
    out["next_range"] = d.next.range;
    out["next_fixed"] = d.next.fixed;
    out["range_reduced"] = d.next.rangeReduced;
    out["adjustments"] = d.next.adjustments;
    out["raise_next_point"] = d.raiseNextPoint;
    out["open_cell"] = d.openCell;
    Print(out);
    // Whatever action was decided, the command succeeds; callers must read "action" rather than
    // the exit code.
    return 0;
}
