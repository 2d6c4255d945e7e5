// ecctl rules STATE.json: every command's enable and check state by the document's rule table, for
// the document state the file gives. Keys are the members the rules read; what the file leaves
// out keeps the value of a new document (model 1960, present-data plot shown, nothing running).
//
//   { "m_setup": { "m_iTechnique": 0, "m_iPointCount": 500, "m_fScanRate": 0.6 },
//     "m_data": { "m_iPointCount": 500 },
//     "m_iRunning": 1, "m_iPlotLayout": 0, "m_arrOverlayFiles": [ "a.bin" ],
//     "g_iAllChannels": 0, "g_iChannel": 3 }
#include "commands.h"
#include "doc/CParamBlock.h"
#include "doc/enablerules.h"
#include "ecctl.h"

#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

using ecctl::ReadFloat;
using ecctl::ReadInt;

// One block's fields by member name; false with the reason for an unknown or ill-typed field.
bool ReadBlock(const json& in, CParamBlock& block, ParamPresence other, std::string& error)
{
    if (!in.is_object()) {
        error = "a parameter block must be an object";
        return false;
    }
    // Fields go into the block as they are met, so a false return can leave earlier ones already
    // changed. The caller must then drop the block, as RunRules does by ending with the error.
    for (const auto& [name, value] : in.items()) {
        const ParamField* field = FindParamField(name);
        // The caller passes the presence that belongs to the opposite block: DataOnly for m_setup,
        // SetupOnly for m_data. Such a field is handled like a misspelt name and gets the same
        // message.
        if (field && field->presence == other)
            field = nullptr;
        if (!field) {
            error = "no block member '" + name + "'";
            return false;
        }
        // A field with a count of 1 takes a bare value, not a list of one. A longer field needs a
        // list of exactly its count: for a count of 3, [1, 2] is refused before an element is
        // stored.
        const bool list = field->count > 1;
        if (list && (!value.is_array() || value.size() != static_cast<std::size_t>(field->count))) {
            error = name + " needs " + std::to_string(field->count) + " values";
            return false;
        }
        for (int k = 0; k < field->count; ++k) {
            const json& v = list ? value[static_cast<std::size_t>(k)] : value;
            // Starting from false means that a kind without a case below ends as a wrong value
            // instead of passing unread.
            bool ok = false;
            switch (field->kind) {
            case ParamKind::Int:
                ok = ReadInt(v, field->Ints(block)[k]);
                break;
            case ParamKind::Float:
                ok = ReadFloat(v, field->Floats(block)[k]);
                break;
            case ParamKind::String:
                // The type is tested first because get<std::string>() throws on a value that is
                // not a string.
                ok = v.is_string();
                if (ok)
                    field->Strings(block)[k] = v.get<std::string>();
                break;
            }
            if (!ok) {
                error = "wrong value for " + name;
                return false;
            }
        }
    }
    return true;
}

// RunRules has already pointed s.setup and s.data at these same two blocks, so what is read into
// them here is what the rules see through s.
bool ReadState(const json& in, CParamBlock& setup, CParamBlock& data, EnableRuleState& s, std::string& error)
{
    if (!in.is_object()) {
        error = "the state must be a JSON object";
        return false;
    }
    struct IntKey
    {
        const char* name;
        int* value;
    };
    // Each row ties a key to the address of its member in s, so reading a value stores it
    // directly. A further integer key needs only a row here.
    const IntKey ints[] = {
        { "m_iRunning", &s.running },
        { "m_iPlotLayout", &s.plotLayout },
        { "m_iPresentDataPlot", &s.presentDataPlot },
        { "m_iZoomMode", &s.zoomMode },
        { "m_iManualResultsMode", &s.manualResultsMode },
        { "m_iPlotType", &s.plotType },
        { "m_iSimPending", &s.simPending },
        { "m_iCircuitEditorOn", &s.circuitEditorOn },
        { "m_iProbeStatusShown", &s.probeStatusShown },
        { "g_iRunning", &s.anyRunning },
        { "g_iEditorMode", &s.editorMode },
        { "g_iAllChannels", &s.allChannels },
        { "g_iChannel", &s.channel },
        { "g_iPaused", &s.paused },
        { "g_iCvFitBusy", &s.cvFitBusy },
        { "g_iSaveRetrieve", &s.saveRetrieve },
    };
    for (const auto& [name, value] : in.items()) {
        if (name == "m_setup") {
            if (!ReadBlock(value, setup, ParamPresence::DataOnly, error))
                return false;
            continue;
        }
        if (name == "m_data") {
            if (!ReadBlock(value, data, ParamPresence::SetupOnly, error))
                return false;
            continue;
        }
        // Only the length of the list reaches the state: [ "a.bin" ] gives 1 and an empty list
        // gives 0. The entries themselves are not looked at.
        if (name == "m_arrOverlayFiles" || name == "m_arrParallelFiles") {
            if (!value.is_array()) {
                error = name + " must be a list of file names";
                return false;
            }
            (name == "m_arrOverlayFiles" ? s.overlayFiles : s.parallelFiles) = static_cast<int>(value.size());
            continue;
        }
        bool known = false;
        for (const IntKey& k : ints) {
            if (name != k.name)
                continue;
            known = true;
            if (!ReadInt(value, *k.value)) {
                error = name + " needs an integer";
                return false;
            }
        }
        // An unknown key ends the reading, since skipping it would leave a default in place and
        // the printed rules would answer for a different state.
        if (!known) {
            error = "unknown key '" + name + "'";
            return false;
        }
    }
    return true;
}

// The effects are a bit mask, and several can be set at once. The texts come out in the order of
// these tests, not in an order the rule chose.
json EffectNames(unsigned effects)
{
    json names = json::array();
    if (effects & kRuleClearZoomMode)
        names.push_back("m_iZoomMode := 0");
    if (effects & kRuleClearManualResults)
        names.push_back("m_iManualResultsMode := 0");
    if (effects & kRuleIrCompensationOff)
        names.push_back("iR compensation off");
    if (effects & kRuleReenterCircuitEditor)
        names.push_back("Sim > Mechanism");
    return names;
}

} // namespace

int ecctl::RunRules(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ecctl::FailUsage("rules");
    json in;
    std::string error;
    if (!ecctl::ReadJsonFile(args[0], in, error))
        return ecctl::Fail(error);

    // A new document's values, then the file's.
    CParamBlock setup;
    CParamBlock data;
    // This has to come before ReadState, so that an m_iInstrumentModel in the file's m_setup
    // replaces it.
    setup.m_iInstrumentModel = 1960;
    EnableRuleState s;
    // The state holds pointers, not copies, so both blocks must live until the last rule has been
    // evaluated.
    s.setup = &setup;
    s.data = &data;
    s.overlayFiles = 0;
    s.parallelFiles = 0;
    if (!ReadState(in, setup, data, s, error))
        return ecctl::Fail(error);

    json rules = json::array();
    for (const EnableRule& rule : EnableRules()) {
        // The rule's own id is passed along, which lets one function serve several rules.
        const RuleResult r = rule.evaluate(rule.id, s);
        // A null "checked" means the rule gives no check state, which differs from false, an item
        // that is unchecked.
        json j = { { "id", rule.id },
                   { "item", rule.item },
                   { "enabled", r.enabled },
                   { "checked", r.check ? json(*r.check) : json(nullptr) } };
        // The key appears only when a rule reports effects. They are listed as text, and this loop
        // does not carry them out.
        if (r.effects)
            j["effects"] = EffectNames(r.effects);
        rules.push_back(j);
    }
    ecctl::Print({ { "rules", rules } });
    return 0;
}
