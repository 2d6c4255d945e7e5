// ecctl retrieve: reads a retrieve record into a new document as File > Retrieve does and prints
// the document as ecctl open does. The record is read in a home folder of its own, so that the
// record of the home in use stays untouched.
#include "commands.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/basepath.h"
#include "platform/ui.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

int ecctl::RunRetrieve(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ecctl::FailUsage("retrieve");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[0], ec))
        return ecctl::Fail("'" + args[0] + "' is no file");
    std::string folder = (std::filesystem::temp_directory_path(ec) / "ecctl-retrieve-XXXXXX").string();
    if (ec || !mkdtemp(folder.data()))
        return ecctl::Fail("no temporary folder for the record");
    setenv("ECSTUDIO_HOME", folder.c_str(), 1);
    const std::string record = plat::BasePath() + ".tmp";
    if (!std::filesystem::copy_file(args[0], record, ec)) {
        std::filesystem::remove_all(folder, ec);
        return ecctl::Fail("'" + args[0] + "' could not be copied: " + ec.message());
    }

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateObject());
    nlohmann::json out;
    std::string error = "the document could not be created: not enough memory for data";
    if (doc) {
        ui.Reset();
        doc->OnRetrieve();
        if (doc->m_iFileTaken) {
            out = ecctl::DocumentJson(*doc);
            out["boxes"] = ecctl::BoxesJson(ui);
        } else {
            error = "'" + args[0] + "' was not retrieved: "
                + (ui.Boxes().empty() ? std::string("it is not a retrieve record") : ecctl::OneLine(ui.Boxes().front().text));
        }
        doc.reset();
    }
    plat::SetUi(nullptr);
    std::filesystem::remove_all(folder, ec);
    if (out.is_null())
        return ecctl::Fail(error);
    ecctl::Print(out);
    return 0;
}
