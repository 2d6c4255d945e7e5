// ecctl present: loads a data file into a document, sets the plot choices of Graph Options,
// runs the presentation step and prints the display window, the plot layout, the plot ranges and
// the first and last display points. ecctl baseline-ranges: the automatic baseline-fit ranges
// of a data file.
#include "commands.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs a data file through a document and prints what the document computed. Both commands get
// their document from OpenWithData, which turns a refused or empty file into an error, and both
// copy the results into JSON before they release it. RunPresent reads its options first, writes
// the chosen ones into the setup block, prepares the display data, computes the Y range over the
// resulting window and then reads ranges and end points, so the order of these steps matters.
// Boxes gather in the shared default ScriptedUi and are said just before the JSON is printed.
std::unique_ptr<CEcDoc> OpenWithData(const std::string& path, std::string& error)
{
    auto doc = ecctl::OpenDocument(path, plat::DefaultScriptedUi(), error);
    // The open hook keeps a document whose file was refused; there is nothing to present then.
    if (doc && doc->m_data.m_iPointCount == 0) {
        const auto& shown = plat::DefaultScriptedUi().Boxes();
        error = "'" + path + "' holds no data" + (shown.empty() ? std::string() : ": " + shown.back().text);
        return nullptr;
    }
    return doc;
}

// The index is not checked here; RunPresent tests the window against the data length before it
// asks for a point.
json Point(const CEcDoc& doc, int i)
{
    return json{ { "index", i }, { "x", ecctl::Float(doc.m_pDispX[i]) }, { "y", ecctl::Float(doc.m_pDispY[i]) } };
}

} // namespace

int ecctl::RunPresent(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].rfind("--", 0) == 0)
        return ecctl::FailUsage("present");
    // -1 means not given, because 0 is a valid plot type and channel. For the area and the
    // segments 0 can play that part, since their options refuse it.
    int plot = -1;
    int channel = -1;
    float area = 0.0f;
    int from = 0;
    int to = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options come in pairs of name and value. A missing value is noticed before the name is
        // looked at, so the message has to cover both cases.
        if (i + 1 >= args.size())
            return ecctl::Fail("present: '" + a + "' needs a value or is unknown");
        const std::string& v = args[++i];
        if (a == "--plot") {
            if (!ecctl::ParseInt(v, plot) || plot < 0)
                return ecctl::Fail("--plot needs a plot type 0 or above");
        } else if (a == "--channel") {
            if (!ecctl::ParseInt(v, channel) || channel < 0)
                return ecctl::Fail("--channel needs a channel choice 0 or above");
        } else if (a == "--density") {
            const char* end = nullptr;
            const double value = plat::ParseDouble(v.c_str(), &end);
            // The whole text must be a number. Written as !(value > 0.0), the test also refuses
            // NaN, and the cap of 1e30 keeps the value below float's upper limit for the cast.
            if (end != v.c_str() + v.size() || !(value > 0.0) || value > 1e30)
                return ecctl::Fail("--density needs an electrode area above 0 (cm2)");
            area = static_cast<float>(value);
        } else if (a == "--segments") {
            const std::size_t colon = v.find(':');
            // For 2:5 the colon is at position 1, giving from 2 and to 5; 3:3 is accepted as a
            // single segment. The upper end is not compared with the segments in the file.
            if (colon == std::string::npos || !ecctl::ParseInt(std::string_view(v).substr(0, colon), from)
                || !ecctl::ParseInt(std::string_view(v).substr(colon + 1), to) || from < 1 || to < from)
                return ecctl::Fail("--segments needs FROM:TO with 1 <= FROM <= TO");
        } else {
            return ecctl::Fail("present: unknown argument '" + a + "'");
        }
    }

    std::string error;
    auto doc = OpenWithData(args[0], error);
    if (!doc)
        return ecctl::Fail(error);

    // The choices of Graph Options go into the setup block before the step, as the dialog does.
    CParamBlock& s = doc->m_setup;
    // The plot type is held both in the setup block and in the document, so both are set together.
    if (plot >= 0)
        s.m_iPlotData = doc->m_iPlotType = plot;
    if (channel >= 0)
        s.m_iDataChannel = channel;
    // Giving an area also turns current density on; without one, both settings stay as loaded.
    if (area > 0.0f) {
        s.m_iCurrentDensity = 1;
        s.m_fElectrodeArea = area;
    }
    if (from > 0) {
        s.m_iSegmentFrom = from;
        s.m_iSegmentTo = to;
    }
    doc->PrepareDisplayData();
    const int first = doc->m_data.m_iWindowFirst;
    const int last = doc->m_data.m_iWindowLast;
    doc->ComputeYRange(first, last);

    json out = json::object();
    out["m_iTechnique"] = doc->m_data.m_iTechnique;
    out["m_iPlotData"] = doc->m_data.m_iPlotData;
    out["m_iDataChannel"] = doc->m_data.m_iDataChannel;
    out["m_iPointCount"] = doc->m_data.m_iPointCount;
    out["m_iWindowFirst"] = first;
    out["m_iWindowLast"] = last;
    out["m_iPlotLayout"] = doc->m_iPlotLayout;
    out["m_fXMin"] = ecctl::Float(s.m_fXMin);
    out["m_fXMax"] = ecctl::Float(s.m_fXMax);
    out["m_fYMin"] = ecctl::Float(s.m_fYMin);
    out["m_fYMax"] = ecctl::Float(s.m_fYMax);
    // last is one past the final point: a window of 0 to 100 prints points 0 and 99. An empty
    // window, or one beyond the data length, gives null for both ends.
    const bool shown = first >= 0 && first < last && last <= doc->GetDataLength();
    out["first"] = shown ? Point(*doc, first) : json();
    out["last"] = shown ? Point(*doc, last - 1) : json();
    // s refers into the document, so out must be complete by here. Releasing the document first
    // lets SayBoxes include a box shown while it closes.
    doc.reset();
    ecctl::SayBoxes(plat::DefaultScriptedUi());
    ecctl::Print(out);
    return 0;
}

int ecctl::RunBaselineRanges(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ecctl::FailUsage("baseline-ranges");
    std::string error;
    auto doc = OpenWithData(args[0], error);
    if (!doc)
        return ecctl::Fail(error);
    json out = json::object();
    // The search runs before its ranges are read below. Its return value is printed as it is and
    // does not make the command fail.
    out["result"] = doc->FindBaselineFitRanges();
    json ranges = json::array();
    // Ten floats are printed as five pairs: k = 0 gives elements 0 and 1, k = 8 gives 8 and 9.
    for (int k = 0; k < 10; k += 2)
        ranges.push_back(
            json::array({ ecctl::Float(doc->m_fBaselineRange[k]), ecctl::Float(doc->m_fBaselineRange[k + 1]) }));
    out["m_fBaselineRange"] = ranges;
    doc.reset();
    ecctl::SayBoxes(plat::DefaultScriptedUi());
    ecctl::Print(out);
    return 0;
}
