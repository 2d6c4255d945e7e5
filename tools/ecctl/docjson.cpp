// Parameter blocks and documents as JSON.
#include "docjson.h"

#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "platform/ui.h"

namespace ecctl {

nlohmann::json BlockJson(const CParamBlock& block, ParamPresence skip)
{
    nlohmann::json out = nlohmann::json::object();
    for (const ParamField& f : ParamBlockFields()) {
        if (f.presence == skip)
            continue;
        nlohmann::json values = nlohmann::json::array();
        for (int i = 0; i < f.count; ++i) {
            switch (f.kind) {
            case ParamKind::Int:
                values.push_back(f.Ints(block)[i]);
                break;
            case ParamKind::Float:
                values.push_back(Float(f.Floats(block)[i]));
                break;
            case ParamKind::String:
                values.push_back(f.Strings(block)[i]);
                break;
            }
        }
        out[f.name] = f.count == 1 ? values[0] : values;
    }
    return out;
}

nlohmann::json DocumentJson(const CEcDoc& doc)
{
    const CParamBlock& d = doc.m_data;
    nlohmann::json out = nlohmann::json::object();
    out["m_strTitle"] = doc.m_strTitle;
    out["m_iDataSaved"] = doc.m_iDataSaved;
    out["m_strFilePath"] = doc.m_strFilePath;
    out["m_iPointCount"] = d.m_iPointCount;
    out["m_iPointCount2"] = d.m_iPointCount2;
    out["m_iWindowFirst"] = d.m_iWindowFirst;
    out["m_iWindowLast"] = d.m_iWindowLast;
    nlohmann::json points = nlohmann::json::array();
    const int first = d.m_iWindowFirst;
    const int last = d.m_iWindowLast - 1;
    for (const int i : { first, last }) {
        if (i >= 0 && i < doc.GetDataLength() && last >= first)
            points.push_back({ { "index", i }, { "x", Float(doc.m_pDispX[i]) }, { "y", Float(doc.m_pDispY[i]) } });
    }
    out["display"] = points;
    out["m_data"] = BlockJson(d, ParamPresence::SetupOnly);
    return out;
}

std::unique_ptr<CEcDoc> OpenDocument(const std::string& path, plat::ScriptedUi& ui, std::string& error)
{
    std::unique_ptr<CEcDoc> doc(CEcDoc::CreateObject());
    if (!doc) {
        error = "the document could not be created: not enough memory for data";
        return nullptr;
    }
    ui.Reset();
    if (!doc->OnOpenDocument(path)) {
        error = "'" + path + "' was not opened" + (ui.Boxes().empty() ? "" : ": " + ui.Boxes().front().text);
        return nullptr;
    }
    return doc;
}

} // namespace ecctl
