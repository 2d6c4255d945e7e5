// ecctl messages: every document error and warning with its caption and text.
#include "commands.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"

#include <string>
#include <vector>

int ecctl::RunMessages(const std::vector<std::string>& args)
{
    if (!args.empty())
        return ecctl::Fail("messages takes no arguments");
    nlohmann::json errors = nlohmann::json::array();
    for (unsigned code = 0; code < CEcDoc::kErrorCount; ++code) {
        nlohmann::json entry = { { "code", code }, { "caption", "Error" }, { "text", CEcDoc::ErrorText(code) } };
        // These two texts follow the name of the file the command works on.
        if (code == 10 || code == 11)
            entry["prefix"] = "m_strCurrentFile";
        errors.push_back(entry);
    }
    nlohmann::json warnings = nlohmann::json::array();
    for (int code = 1; code <= CEcDoc::kWarningCount; ++code)
        warnings.push_back({ { "code", code }, { "caption", "Warning" }, { "text", CEcDoc::WarningText(code) } });
    ecctl::Print({ { "errors", errors }, { "warnings", warnings } });
    return 0;
}
