// ecctl retrieve: reads a retrieve record into a new document as File > Retrieve does (--multi:
// in the multi-electrode layout) and prints the document as ecctl open does. The record is read
// in a home folder of its own, so that the record of the home in use stays untouched.
// ecctl retrieve --channels: the per-channel records of the home in use into the channel sets,
// printed set by set; --store C then stores set C as the present data with its automatic save.
#include "commands.h"
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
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

namespace {

nlohmann::json DataPointJson(const std::vector<float>& x, const std::vector<float>& y, int i)
{
    if (i < 0 || i >= static_cast<int>(x.size()) || i >= static_cast<int>(y.size()))
        return nullptr;
    return { x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)] };
}

int RetrieveChannels(const std::vector<std::string>& args)
{
    int store = -1;
    bool storing = false;
    if (args.size() == 3 && args[1] == "--store") {
        storing = true;
        if (!ecctl::ParseInt(args[2], store))
            return ecctl::Fail("--store takes a channel index 0..7, not '" + args[2] + "'");
    } else if (args.size() != 1) {
        return ecctl::FailUsage("retrieve");
    }
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
    if (!doc) {
        plat::SetUi(nullptr);
        return ecctl::Fail("the document could not be created: not enough memory for data");
    }
    ui.Reset();
    doc->RetrieveChannelFiles();
    nlohmann::ordered_json out;
    nlohmann::json channels = nlohmann::json::array();
    for (int c = 0; c < 8; ++c) {
        const CChannelStore& ch = doc->m_channelStore[c];
        const int points = ch.m_iCount1 + ch.m_iCount2;
        channels.push_back({ { "channel", c + 1 },
                             { "m_iTechnique", ch.m_iTechnique },
                             { "m_strTitle", ch.m_strTitle },
                             { "m_iCount1", ch.m_iCount1 },
                             { "m_iCount2", ch.m_iCount2 },
                             { "P14", ch.m_fParam[7] },
                             { "P15", ch.m_fHoldInterval },
                             { "first", DataPointJson(ch.m_fX, ch.m_fY, 0) },
                             { "last", DataPointJson(ch.m_fX, ch.m_fY, points - 1) } });
    }
    out["channels"] = channels;
    out["m_iDataMeasured"] = doc->m_iDataMeasured;
    if (storing) {
        const int before = g_iChannel;
        doc->StoreChannelAndAutoSave(store);
        std::error_code ec;
        out["store"] = { { "path", doc->m_strAutoSavePath },
                         { "written", std::filesystem::exists(doc->m_strAutoSavePath, ec) },
                         { "g_iChannel before", before },
                         { "g_iChannel after", g_iChannel } };
    }
    out["boxes"] = ecctl::BoxesJson(ui);
    doc.reset();
    plat::SetUi(nullptr);
    ecctl::Print(out);
    return 0;
}

} // namespace

int ecctl::RunRetrieve(const std::vector<std::string>& args)
{
    if (!args.empty() && args[0] == "--channels")
        return RetrieveChannels(args);
    const bool multi = args.size() == 2 && args[1] == "--multi";
    if (args.size() != 1 && !multi)
        return ecctl::FailUsage("retrieve");
    if (const int refused = ecctl::RefuseNoFile(args[0], retrieve::kRecordFile))
        return refused;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[0], ec))
        return ecctl::Fail("'" + args[0] + "' is no file");
    // A file that does not begin with the record's mark is refused from its first word, before a
    // copy of it is made.
    {
        plat::BinaryReader head;
        std::int32_t mark = 0;
        if (head.OpenFileLazily(args[0], retrieve::kRecordFile.maxBytes)
            && (!head.ReadI32(mark) || mark != retrieve::kRecordMark))
            return ecctl::Fail("'" + args[0] + "' was not retrieved: it is not a retrieve record");
    }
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
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
    nlohmann::json out;
    std::string error = "the document could not be created: not enough memory for data";
    if (doc) {
        // The record of a scanning-probe run reads back under a model that runs it (--model 2220).
        doc->m_setup.m_iInstrumentModel = ecctl::ReadingModel();
        ui.Reset();
        if (multi) {
            doc->RetrieveMultiElectrode();
        } else {
            doc->OnRetrieve();
        }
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
