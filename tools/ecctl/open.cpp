// ecctl open: opens a file into a new document as File > Open does (data files of every
// version, the system's own and older text formats, the foreign "*.DY20" format) and prints the
// document's title, saved flag, data block, point counts, display window and the boxes shown.
#include "commands.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <vector>

int ecctl::RunOpen(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ecctl::FailUsage("open");
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(args[0], ui, error);
    nlohmann::json out;
    if (doc) {
        out = ecctl::DocumentJson(*doc);
        out["boxes"] = ecctl::BoxesJson(ui);
        doc.reset();
    }
    plat::SetUi(nullptr);
    if (out.is_null())
        return ecctl::Fail(error);
    ecctl::Print(out);
    return 0;
}
