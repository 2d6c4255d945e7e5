// ecctl circuit: reads a circuit from a circuit file or its text form and prints its tables, its
// impedance at one frequency or its simulated spectrum (ecrender circuit draws it); places a
// model circuit or converts a circuit text, and writes the circuit file.
#include "circuitedit.h"
#include "circuitjson.h"
#include "commands.h"
#include "ecctl.h"
#include "params.h"
#include "platform/RecordingDC.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json TablesJson(const CCircuitEditor& ed)
{
    // Both tables are numbered from 1, so slot 0 is left out and entry 0 of each list is slot 1.
    json elements = json::array();
    for (int k = 1; k <= ed.m_elementCount; ++k)
        elements.push_back(ecctl::ElementJson(ed.m_elements[static_cast<std::size_t>(k)]));
    json links = json::array();
    for (int k = 1; k <= ed.m_linkCount; ++k)
        links.push_back(ecctl::LinkJson(ed.m_links[static_cast<std::size_t>(k)]));
    return { { "m_model", ed.m_model },
             { "m_elementCount", ed.m_elementCount },
             { "m_linkCount", ed.m_linkCount },
             { "m_elements", elements },
             { "m_links", links } };
}

// The value after option args[i], moving i on; false when it is missing.
bool OptionValue(const std::vector<std::string>& args, std::size_t& i, std::string& value)
{
    // On success i rests on the value, so the caller's own step leads to the next option. On
    // failure i and value are unchanged.
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

// Computes each element at the one frequency first and then reduces the network to a single
// impedance, so the order of the two steps must stay.
int Impedance(const std::vector<std::string>& args, CCircuitEditor& ed)
{
    float hz = 0;
    std::string value;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // Writing the test as !(hz >= 0) also refuses NaN, which hz < 0 would let through.
        if (args[i] != "--freq" || !OptionValue(args, i, value) || !ecctl::ReadNumber(value, hz) || !(hz >= 0))
            return ecctl::Fail("circuit impedance needs --freq HZ, a frequency of 0 or above");
    }
    // The value is still empty when no option was given at all, as the loop then never ran.
    if (value.empty())
        return ecctl::Fail("circuit impedance needs --freq HZ, a frequency of 0 or above");
    // Angular frequency is two pi times the frequency: 50 Hz gives about 314.16.
    const float omega = hz * 6.2831855f;
    json elements = json::array();
    // The loop starts at 3, so elements 1 and 2 get no impedance here and do not appear in the
    // list. Each result is read from the element right after it is computed.
    for (int k = 3; k <= ed.m_elementCount; ++k) {
        ed.ElementImpedance(k, omega, std::sqrt(omega));
        const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(k)];
        elements.push_back(
            { { "name", e.NameText() }, { "zRe", ecctl::Float(e.zRe) }, { "zIm", ecctl::Float(e.zIm) } });
    }
    ed.ReduceNetwork();
    ecctl::Print({ { "frequency", ecctl::Float(hz) },
                   { "omega", ecctl::Float(omega) },
                   { "m_zRe", ecctl::Float(ed.m_zRe) },
                   { "m_zIm", ecctl::Float(ed.m_zIm) },
                   { "elements", elements } });
    return 0;
}

// Options overwrite the sweep settings in the editor; a setting without an option keeps the value
// the editor already has.
int Simulate(const std::vector<std::string>& args, CCircuitEditor& ed)
{
    std::string out;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string option = args[i];
        std::string value;
        if (!OptionValue(args, i, value))
            return ecctl::Fail("circuit simulate: " + option + " needs a value");
        // An option that matches none of the names leaves this false, so it is reported as bad
        // together with its value. An empty --out is refused in the same way.
        bool ok = false;
        if (option == "--low")
            ok = ecctl::ReadNumber(value, ed.m_freqLow);
        else if (option == "--high")
            ok = ecctl::ReadNumber(value, ed.m_freqHigh);
        else if (option == "--ppd")
            ok = ecctl::ParseInt(value, ed.m_pointsPerDecade);
        else if (option == "--out")
            ok = !(out = value).empty();
        if (!ok)
            return ecctl::Fail("circuit simulate: bad option '" + option + " " + value + "'");
    }
    // Checked before the simulation, so that a wrong output path is reported without computing
    // anything.
    if (const int refused = ecctl::RefuseOutputOverInput(out, { args[1] }))
        return refused;
    // Simulate needs something to draw on; what it draws here is not used afterwards.
    plat::RecordingDC dc;
    const int done = ed.Simulate(dc);
    json result = { { "result", done },
                    { "m_freqLow", ecctl::Float(ed.m_freqLow) },
                    { "m_freqHigh", ecctl::Float(ed.m_freqHigh) },
                    { "m_pointsPerDecade", ed.m_pointsPerDecade },
                    { "m_pointCount", ed.m_pointCount } };
    if (done) {
        // Must come before the points are read: the first and last point and the CSV are taken
        // from the m_data arrays, not from the sweep itself.
        ed.StoreResult(1);
        auto point = [&ed](int i) {
            const auto p = static_cast<std::size_t>(i);
            return json{ { "f", ecctl::Float(ed.m_dataFreq[p]) },
                         { "zRe", ecctl::Float(ed.m_dataZre[p]) },
                         { "zIm", ecctl::Float(ed.m_dataZim[p]) } };
        };
        result["first"] = point(0);
        // The data arrays are numbered from 0, unlike the element and link tables.
        result["last"] = point(ed.m_dataCount - 1);
    }
    result["messages"] = ecctl::BoxesJson(plat::DefaultScriptedUi());
    ecctl::Print(result);
    // The JSON has been printed by now, with its result and messages, so a failed run still tells
    // what happened; the exit status is 1 and no CSV is written.
    if (!done) {
        ecctl::SayFailed("no spectrum was computed", plat::DefaultScriptedUi());
        return 1;
    }
    if (!out.empty()) {
        std::string csv = "f,Z',Z''\n";
        // Nine significant digits are enough to get the same float back. Three such numbers with
        // commas and the line end take fewer than 50 characters.
        char line[96];
        for (std::size_t i = 0; i < static_cast<std::size_t>(ed.m_dataCount); ++i) {
            plat::FormatTo(line,
                           sizeof line,
                           "%.9g,%.9g,%.9g\n",
                           static_cast<double>(ed.m_dataFreq[i]),
                           static_cast<double>(ed.m_dataZre[i]),
                           static_cast<double>(ed.m_dataZim[i]));
            csv += line;
        }
        // The text is built in full first and handed over in one call.
        if (!plat::WriteFileAtomic(out, csv.data(), csv.size()))
            return ecctl::Fail(plat::LastFileError());
    }
    return 0;
}

// Writes the editor's circuit to path as Save .imp File does; false with the reason in error.
bool WriteCircuit(CCircuitEditor& ed, const std::string& path, std::string& error)
{
    // WriteImpFile has no path argument, so the path is set on the editor beforehand.
    ed.m_filePath = path;
    if (ed.WriteImpFile())
        return true;
    error = path + ": " + plat::LastFileError();
    return false;
}

// circuit model N --out M.imp, circuit convert FILE.net --out FILE.imp
int WriteCircuit(const std::vector<std::string>& args, CCircuitEditor& ed)
{
    // Both forms have the same four arguments: the command, a model number or input file, "--out"
    // and the output path.
    if (args.size() != 4 || args[2] != "--out")
        return ecctl::FailUsage("circuit");
    std::string error;
    if (args[0] == "model") {
        int model = 0;
        if (!ecctl::ReadInteger(args[1], 1, 10, model))
            return ecctl::Fail("circuit model takes a model number from 1 to 10");
        // PlaceModel takes no argument; the model is passed through the action code, so model 3 is
        // 53. The action is set back to 0 afterwards so that it does not stay pending in the
        // editor.
        ed.m_action = 50 + model;
        ed.PlaceModel();
        ed.m_action = 0;
    } else if (const int refused = ecctl::RefuseNoFile(args[1], circuitnet::kCircuitText)) {
        // The branches of a conversion run in order: the input must exist, the output must not
        // replace it, and then the text is read. A model has no input file, so it skips all three.
        return refused;
    } else if (const int over = ecctl::RefuseOutputOverInput(args[3], { args[1] })) {
        return over;
    } else if (!circuitnet::ReadCircuitFile(args[1], ed, error)) {
        return ecctl::Fail(error);
    }
    if (!WriteCircuit(ed, args[3], error))
        return ecctl::Fail(error);
    json out = TablesJson(ed);
    // Clamping keeps the index within the titles 0 to 10, whatever model number the editor holds
    // after a conversion.
    out["title"] = ed.m_modelTitles[std::clamp(ed.m_model, 0, 10)];
    out["file"] = args[3];
    ecctl::Print(out);
    return 0;
}

} // namespace

int ecctl::RunCircuit(const std::vector<std::string>& args)
{
    // Editing has its own driver, which gets all the arguments, so it is handled before the checks
    // below.
    if (!args.empty() && args[0] == "edit")
        return ecctl::DriveCircuitEdit(args, nullptr);
    if (!args.empty() && (args[0] == "model" || args[0] == "convert")) {
        auto editor = std::make_unique<CCircuitEditor>();
        return WriteCircuit(args, *editor);
    }
    // With an action word the file is the second argument, otherwise the first. A circuit file
    // actually called "simulate" would be taken for the action, but "./simulate" would not.
    const bool action = !args.empty() && (args[0] == "impedance" || args[0] == "simulate");
    const std::size_t file = action ? 1 : 0;
    // Without an action exactly one argument is allowed; further arguments of an action are
    // checked by its own function.
    if (args.size() <= file || (!action && args.size() != 1))
        return ecctl::FailUsage("circuit");
    auto editor = std::make_unique<CCircuitEditor>();
    std::string error;
    // The circuit is loaded before the options are looked at, so an unreadable file is reported
    // ahead of a bad option.
    if (!ecctl::LoadCircuit(args[file], *editor, error))
        return ecctl::Fail(error);
    if (!action) {
        ecctl::Print(TablesJson(*editor));
        return 0;
    }
    if (args[0] == "impedance")
        return Impedance(args, *editor);
    return Simulate(args, *editor);
}
