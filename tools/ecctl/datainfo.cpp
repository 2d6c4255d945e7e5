// ecctl datainfo: opens a data file as File > Open does and prints what View > Data Information
// shows for it, field by field as the dialog's labels name them.
#include "app/CDataInfo.h"
#include "commands.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The fields in the dialog's order, by their labels.
constexpr const char* kFields[] = { "Filename", "Source",   "Model",     "Serial #", "Date",
                                    "Time",     "ROM Vers", "Prog Vers", "Header",   "Note" };

} // namespace

int ecctl::RunDataInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ecctl::FailUsage("datainfo");
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(args[0], ui, error);
    for (const auto& box : ui.Boxes()) {
        if (error.empty() && box.caption == "Error")
            error = "'" + args[0] + "' was not read: " + box.text;
    }
    nlohmann::json out;
    if (doc && error.empty()) {
        ui.OnDialog([&out](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            for (const char* field : kFields)
                out[field] = driver.Text(field);
            nlohmann::json done = nlohmann::json::array();
            const auto entries = driver.Entries("Data Proc Performed");
            for (const int i : driver.Selected("Data Proc Performed"))
                done.push_back(entries[static_cast<std::size_t>(i)]);
            out["Data Proc Performed"] = done;
            return driver.Ok();
        });
        doc->OnDataInformation();
    }
    if (!out.is_null())
        out["boxes"] = ecctl::BoxesJson(ui);
    doc.reset();
    plat::SetUi(nullptr);
    if (out.is_null())
        return ecctl::Fail(error.empty() ? "the data information was not shown" : error);
    ecctl::Print(out);
    return 0;
}
