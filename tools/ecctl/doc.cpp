// ecctl doc new: constructs a document in the home folder as the application does (reading the
// settings file, or writing it when absent), optionally resets it to a technique's defaults at a
// line frequency, and prints its parameter blocks.
#include "commands.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "platform/ui.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the options first, then builds a document, overrides its technique and the global line
// frequency where asked, and lets SetDefaultParameters fill the rest from them. The blocks are
// turned into JSON while the document is alive, and printed only after it is gone.
int RunDocNew(const std::vector<std::string>& args)
{
    // -1 and 0 stand for "not given": technique 0 is a valid choice, so it cannot serve as the
    // marker.
    int technique = -1;
    int line = 0;
    std::string dump = "both";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that comes last has no value and falls through to the unknown-argument
        // message: "doc new --tech" reports '--tech'.
        const bool hasValue = i + 1 < args.size();
        if (a == "--tech" && hasValue) {
            if (!ecctl::ParseInt(args[++i], technique) || technique < 0 || technique >= tech::Count)
                return ecctl::Fail("--tech needs a technique identifier 0..46");
        } else if (a == "--line" && hasValue) {
            if (!ecctl::ParseInt(args[++i], line) || (line != 50 && line != 60))
                return ecctl::Fail("--line needs 50 or 60");
        } else if (a == "--dump" && hasValue) {
            dump = args[++i];
            if (dump != "setup" && dump != "data" && dump != "both")
                return ecctl::Fail("--dump needs setup, data or both");
        } else {
            return ecctl::Fail("doc new: unknown argument '" + a + "'");
        }
    }

    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateObject());
    if (!doc)
        return ecctl::Fail("the document could not be created: not enough memory for data");

    // The line frequency applies to this document only; the settings file keeps its own.
    const int storedLine = g_iLineFrequency;
    // SetDefaultParameters takes no arguments, so the frequency has to be in the global before it
    // runs.
    if (line)
        g_iLineFrequency = line;
    if (technique >= 0) {
        CTechInfo info;
        info.m_iTechnique = technique;
        info.LoadNames();
        doc->m_setup.m_iTechnique = technique;
        doc->m_setup.m_iPolarographic = 0;
        doc->m_setup.m_iStripping = 0;
        doc->m_setup.m_strTechAbbr = info.m_strAbbrev;
        doc->m_setup.m_strTechName = info.m_strName;
    }
    // With --line alone the technique set by the construction stays. With neither option the
    // document is printed as constructed.
    if (technique >= 0 || line)
        doc->SetDefaultParameters();

    nlohmann::json out = nlohmann::json::object();
    // "both" passes this test and the next one. Each block leaves out the fields that belong to
    // the other instance only.
    if (dump != "data")
        out["m_setup"] = ecctl::BlockJson(doc->m_setup, ParamPresence::DataOnly);
    if (dump != "setup")
        out["m_data"] = ecctl::BlockJson(doc->m_data, ParamPresence::SetupOnly);
    out["m_iDataLength"] = doc->GetDataLength();
    g_iLineFrequency = storedLine;
    doc.reset();

    // The boxes go to stderr so that standard output holds nothing but the JSON.
    for (const auto& box : plat::DefaultScriptedUi().Boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), ecctl::OneLine(box.text).c_str());
    ecctl::Print(out);
    return 0;
}

} // namespace

int ecctl::RunDoc(const std::vector<std::string>& args)
{
    if (args.empty() || args[0] != "new")
        return ecctl::FailUsage("doc");
    return RunDocNew(std::vector<std::string>(args.begin() + 1, args.end()));
}
