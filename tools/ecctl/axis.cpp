// ecctl axis: what the graph engine's scale chooses for a range: the rounded ends, step,
// major and minor ticks, factor or SI prefix, decimals, the numbers and the completed title.
#include "commands.h"
#include "ecctl.h"
#include "graph/CGraphDraw.h"

#include <string>
#include <vector>

namespace {

// Reads a whole number within low..high, both included. It is read as a long and copied only after
// the range test, so value is unchanged when the text is refused.
bool ReadCountIn(const std::string& text, int& value, int low, int high)
{
    long v = 0;
    if (!ecctl::ReadNumber(text, v) || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Fills one axis of a fresh graph object from the options, lets it compute the scale, and prints
// that scale with its labels and title.
int ecctl::RunAxis(const std::vector<std::string>& args)
{
    CGraphDraw graph;
    bool yAxis = false;
    bool eng = false;
    bool haveMin = false;
    bool haveMax = false;
    float min = 0.0f;
    float max = 0.0f;
    int majors = 0;
    int minors = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage message.
        const bool hasValue = i + 1 < args.size();
        if (a == "--y") {
            yAxis = true;
        } else if (a == "--eng") {
            eng = true;
        } else if (a == "--min" && hasValue) {
            // The next argument is taken as the value whatever it starts with, so "--min -5" reads
            // as minus five.
            if (!ecctl::ReadNumber(args[++i], min))
                return ecctl::Fail("--min needs a number");
            haveMin = true;
        } else if (a == "--max" && hasValue) {
            if (!ecctl::ReadNumber(args[++i], max))
                return ecctl::Fail("--max needs a number");
            haveMax = true;
        } else if (a == "--technique" && hasValue) {
            if (!ReadCountIn(args[++i], graph.m_iTechnique, 0, 46))
                return ecctl::Fail("--technique needs a technique number 0..46");
        } else if (a == "--majors" && hasValue) {
            if (!ReadCountIn(args[++i], majors, 0, 20))
                return ecctl::Fail("--majors needs a count 0..20");
        } else if (a == "--minors" && hasValue) {
            if (!ReadCountIn(args[++i], minors, 0, 20))
                return ecctl::Fail("--minors needs a count 0..20");
        } else {
            return ecctl::FailUsage("axis");
        }
    }
    // Both ends are required. Separate flags record them because 0 is a valid end and can't mark a
    // missing one.
    if (!haveMin || !haveMax)
        return ecctl::FailUsage("axis");

    // Only the chosen axis is filled; the other keeps the graph's defaults. Majors and minors are
    // passed as 0 when their options are absent.
    if (yAxis) {
        graph.m_fYMin = min;
        graph.m_fYMax = max;
        graph.m_iYMajors = majors;
        graph.m_iYMinors = minors;
        graph.m_iYEngUnits = eng ? 1 : 0;
    } else {
        graph.m_fXMin = min;
        graph.m_fXMax = max;
        graph.m_iXMajors = majors;
        graph.m_iXMinors = minors;
        graph.m_iXEngUnits = eng ? 1 : 0;
    }
    // Titles are set first because CompleteTitle below works on the title and unit members. Labels
    // and title both use the one scale computed here, so they agree on factor and prefix.
    graph.SetAxisTitles();
    const CAxisScale scale = graph.ComputeAxisScale(yAxis);
    const std::vector<CAxisLabel> labels = graph.AxisLabels(scale, yAxis);

    nlohmann::ordered_json out;
    out["axis"] = yAxis ? "Y" : "X";
    // The ends are printed from the scale, not from the arguments, so the output shows the range
    // the scale worked with.
    out[yAxis ? "m_fYMin" : "m_fXMin"] = ecctl::Float(scale.m_fDataMin);
    out[yAxis ? "m_fYMax" : "m_fXMax"] = ecctl::Float(scale.m_fDataMax);
    out["low"] = ecctl::Float(scale.m_fLow);
    out["high"] = ecctl::Float(scale.m_fHigh);
    out["majorStep"] = ecctl::Float(scale.m_fMajorStep);
    out["majors"] = scale.m_iMajors;
    out["ticksPerMajor"] = scale.m_iTicksPerMajor;
    out["ticks"] = scale.m_iTicks;
    out["m_fTickStep"] = ecctl::Float(scale.m_fStep);
    out["factor"] = ecctl::Float(scale.m_fFactor);
    // The prefix appears only when the scale itself reports engineering units.
    if (scale.m_iEngUnits != 0)
        out["m_strPrefix"] = scale.m_strPrefix;
    out["decimals"] = scale.m_iDecimals;
    nlohmann::ordered_json drawn = nlohmann::ordered_json::array();
    nlohmann::ordered_json hidden = nlohmann::ordered_json::array();
    // Splits the labels by whether they are drawn, keeping their order along each list. The hidden
    // list is left out of the output when empty, while "labels" is printed even then.
    for (const CAxisLabel& label : labels)
        (label.m_bDrawn ? drawn : hidden).push_back(label.m_strText);
    out["labels"] = drawn;
    if (!hidden.empty())
        out["hiddenLabels"] = hidden;
    out["title"] = yAxis ? graph.CompleteTitle(graph.m_strYTitle, graph.m_strYUnit, scale)
                         : graph.CompleteTitle(graph.m_strXTitle, graph.m_strXUnit, scale);
    out["fallback"] = scale.m_bFallback;
    ecctl::Print(out);
    return 0;
}
