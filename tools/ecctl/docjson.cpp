// Parameter blocks and documents as JSON.
#include "docjson.h"

#include "datafile/CExpData.h"
#include "datafile/CTechInfo.h"
#include "datafile/probeimage.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/FontColor.h"
#include "doc/SettingsFile.h"
#include "ecctl.h"
#include "params.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "technique/modeltechniques.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ecctl {

// Walks the field table of ParamBlockFields rather than naming members, so a field added to that
// table appears here without a change. Each field's kind selects the accessor that reads its
// values from the block.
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
                // Float rounds to nine significant digits and gives null for an infinite or NaN
                // value, which JSON cannot hold as a number.
                values.push_back(Float(f.Floats(block)[i]));
                break;
            case ParamKind::String:
                values.push_back(f.Strings(block)[i]);
                break;
            }
        }
        // A field of one value is written bare; a field of any other count stays a list.
        out[f.name] = f.count == 1 ? values[0] : values;
    }
    return out;
}

// m_iWindowLast is one past the last point shown: a window of 0 to 100 gives the points 0 and 99.
// A window of one point, such as 5 to 6, gives point 5 twice. An empty window, such as 0 to 0,
// makes last -1, below first, and gives an empty list.
nlohmann::json DisplayPointsJson(const CEcDoc& doc)
{
    const CParamBlock& d = doc.m_data;
    nlohmann::json points = nlohmann::json::array();
    const int first = d.m_iWindowFirst;
    const int last = d.m_iWindowLast - 1;
    for (const int i : { first, last }) {
        if (i >= 0 && i < doc.GetDataLength() && last >= first)
            points.push_back({ { "index", i }, { "x", Float(doc.m_pDispX[i]) }, { "y", Float(doc.m_pDispY[i]) } });
    }
    return points;
}

// Works on the container that a save would write, not on the document's own arrays. Without a
// container the result is an empty object. The main columns come first, then the extra points,
// then the image.
nlohmann::json MeasuredPointsJson(CEcDoc& doc)
{
    nlohmann::json out = nlohmann::json::object();
    const std::unique_ptr<CExpData> file = doc.MakeSaveContainer();
    if (!file)
        return out;
    const CExpData& d = *file;
    const long long length = d.DataLength();
    // The values of a column from element first + index x stride on, within the arrays.
    const auto values = [&](const CExpData::Column& c, long long first, long long count, long long stride) {
        nlohmann::json list = nlohmann::json::array();
        // The start is first + index x stride and the loop also ends at the array length, so a
        // count that is too large yields a shorter list instead of a read past the end. A count of
        // zero or less yields an empty list.
        for (long long i = 0, at = first + c.index * stride; i < count && at < length; ++i, ++at) {
            // Values of the w array are pushed as they are; those of x, y and z go through Float.
            if (c.array == 3)
                list.push_back(d.m_pW[at]);
            else
                list.push_back(Float((c.array == 0 ? d.m_pX : c.array == 1 ? d.m_pY : d.m_pZ)[at]));
        }
        return list;
    };
    const auto name = [](const CExpData::Column& c) {
        // Index 0 gets no number: array 1 gives "y" at index 0 and "y1" at index 1.
        return std::string(1, "xyzw"[c.array]) + (c.index ? std::to_string(c.index) : std::string());
    };
    // The count is held within the arrays because it serves both as the length of a column and as
    // the stride between columns.
    const long long n = std::clamp<long long>(d.m_iPointCount, 0, length);
    for (const CExpData::Column& c : d.FilledColumns())
        out[name(c)] = values(c, 0, n, n);
    if (d.HasExtraPoints()) {
        nlohmann::json extra = nlohmann::json::object();
        // The extra points follow the first n values of their array. The stride of 0 makes each of
        // them start at element n whatever the index of its column.
        for (const CExpData::Column& c : d.ExtraLayout())
            extra[name(c)] = values(c, n, d.m_iPointCount2, 0);
        out["extra"] = extra;
    }

    const int rows = d.m_iImageRows;
    const int cols = d.m_iImageCols;
    // Rows and columns are held to kSide because the pixels are stored in rows of that width; a
    // larger size would run into the next row or past the data.
    if (d.m_iTechnique == tech::SECM && rows > 0 && cols > 0 && rows <= probeimage::kSide
        && cols <= probeimage::kSide) {
        nlohmann::json image = nlohmann::json::array();
        const std::vector<float>* channels[2] = { &d.m_image1, &d.m_image2 };
        for (int k = 0; k < probeimage::Channels(d.m_iSecondChannel, d.m_iSecmMode); ++k) {
            // A channel with too few values is left out, so the list can be shorter than the
            // number of channels.
            if (channels[k]->size() < probeimage::kValues)
                continue;
            nlohmann::json channel = nlohmann::json::array();
            for (int r = 0; r < rows; ++r) {
                // Rows start kSide values apart even when the image has fewer columns, so the step
                // is kSide and not cols.
                const float* row = channels[k]->data() + static_cast<std::size_t>(r) * probeimage::kSide;
                nlohmann::json line = nlohmann::json::array();
                for (int c = 0; c < cols; ++c)
                    line.push_back(Float(row[c]));
                channel.push_back(line);
            }
            image.push_back(channel);
        }
        out["image"] = image;
    }
    return out;
}

// The counts and the window come from m_data, the block of the present data, and not from m_setup.
// They are repeated beside the block so that a reader finds them without searching it.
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
    out["display"] = DisplayPointsJson(doc);
    // An image: the pixels it holds (0 marks one not measured), per channel.
    if (d.m_iImageRows > 0 && d.m_iImageCols > 0) {
        nlohmann::json pixels = nlohmann::json::array();
        // An empty image adds no entry, so a document with one filled channel gives a list of one
        // count.
        for (const std::vector<float>* image : { &doc.m_secmImage, &doc.m_secmImage2 })
            if (!image->empty())
                pixels.push_back(std::count_if(image->begin(), image->end(), [](float v) { return v != 0.0f; }));
        out["image pixels"] = pixels;
    }
    out["m_data"] = BlockJson(d, ParamPresence::SetupOnly);
    return out;
}

std::unique_ptr<CEcDoc> OpenDocument(
    const std::string& path, plat::ScriptedUi& ui, std::string& error, int instrumentModel, bool withPort)
{
    std::unique_ptr<CEcDoc> doc(withPort ? CEcDoc::CreateObject() : CEcDoc::CreateWithoutPort());
    if (!doc) {
        error = "the document could not be created: not enough memory for data";
        return nullptr;
    }
    if (withPort)
        doc->OpenStartPort();
    // The model must be set before the file is opened, because it decides which techniques are
    // accepted. 0 is a real choice and is kept; only a negative number falls back to ReadingModel.
    doc->m_setup.m_iInstrumentModel = instrumentModel >= 0 ? instrumentModel : ReadingModel();
    // On failure the half-used document is destroyed here, and error already holds the reason.
    if (!OpenIntoDocument(*doc, path, ui, error))
        return nullptr;
    return doc;
}

namespace {

// The technique of a file as a document of no instrument model reads it (none refused), shown
// nothing; -1 when it holds none.
int TechniqueOfFile(const std::string& path)
{
    // The present host is remembered and put back before the function returns, since quiet is a
    // local object and must not stay installed after it.
    plat::UiHost& before = plat::Ui();
    plat::ScriptedUi quiet;
    plat::SetUi(&quiet);
    int technique = -1;
    // The probe lives only within this if, so it is destroyed while quiet is still the host.
    if (std::unique_ptr<CEcDoc> probe(CEcDoc::CreateWithoutPort()); probe) {
        probe->m_setup.m_iInstrumentModel = 0;
        // Both tests are needed: the hook can report success although the file's data were not
        // taken.
        if (probe->OnOpenDocument(path) && probe->m_iFileTaken)
            technique = probe->m_data.m_iTechnique;
    }
    plat::SetUi(&before);
    return technique;
}

} // namespace

// Checks the path, runs the open hook and, on failure, builds one line of explanation from the
// first box shown. A technique refused under the current model is read a second time by
// TechniqueOfFile, so that the message can name a model that reads it.
bool OpenIntoDocument(CEcDoc& doc, const std::string& path, plat::ScriptedUi& ui, std::string& error)
{
    // Earlier boxes are dropped so that the first box, used below as the reason, comes from this
    // opening.
    ui.Reset();
    // The assignment also clears an old message: after a successful opening error is empty.
    if (error = NoFileText(path, CEcDoc::OpenedFileKind(path)); !error.empty())
        return false;
    // A file whose data were not taken makes no document, in the application as here, so that
    // nothing is printed or saved from what the file did not hold.
    const bool shown = doc.OnOpenDocument(path);
    if (!shown || !doc.m_iFileTaken) {
        // The first box is taken as the cause. If nothing was shown, a general text stands in for
        // it.
        std::string why = ui.Boxes().empty() ? std::string("it holds no data points") : ui.Boxes().front().text;
        // The file is named already: the line of the box that names it is left out.
        if (const std::string named = "\n" + path; why.size() > named.size() && why.ends_with(named))
            why.resize(why.size() - named.size());
        error = "'" + path + "' was not opened: " + OneLine(why);
        // A technique the model in use does not offer: the model that reads it is named.
        const int model = doc.m_setup.m_iInstrumentModel;
        // The raw text is compared, not the one in error, which OneLine has already changed.
        if (why == CExpData::FileErrorText(CExpData::kFileErrInvalidTechnique)) {
            const int technique = TechniqueOfFile(path);
            // -1 means that the second reading failed too; then the message stays without a
            // suggestion.
            if (technique >= 0 && !modeltech::ReadsTechnique(model, technique)) {
                CTechInfo info;
                info.m_iTechnique = technique;
                info.LoadNames();
                error += " (" + info.m_strName + " under model " + std::to_string(model) + "; --model "
                    + std::to_string(modeltech::ModelReadingTechnique(technique)) + " reads it)";
            }
        }
        return false;
    }
    return true;
}

// The boxes are copied before the reset, which would otherwise lose them.
nlohmann::json TakeOpeningBoxes(plat::ScriptedUi& ui)
{
    nlohmann::json opened = BoxesJson(ui);
    ui.Reset();
    return opened;
}

// Appends to a copy, so opened stays as it was and can be combined again later. The order is that
// in which the boxes were shown.
nlohmann::json BoxesJson(const nlohmann::json& opened, const plat::ScriptedUi& ui)
{
    nlohmann::json all = opened;
    for (const auto& box : BoxesJson(ui))
        all.push_back(box);
    return all;
}

void SayBoxes(const plat::ScriptedUi& ui)
{
    for (const auto& box : ui.Boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), OneLine(box.text).c_str());
}

} // namespace ecctl

// item.values is untyped, and item.kind alone says what it points to, so each cast must match its
// kind. The two text kinds return early as one string; the others are collected as a list.
nlohmann::json ecctl::SettingsItemJson(const settingsfile::Item& item, bool wholeFonts)
{
    using settingsfile::ItemKind;
    if (item.kind == ItemKind::String)
        return *static_cast<const std::string*>(item.values);
    // The count of this kind is in bytes, two for each unit: 64 bytes are 32 units. The text ends
    // at the first zero unit, or fills the whole field when there is none.
    if (item.kind == ItemKind::Utf16) {
        const auto* units = static_cast<const char16_t*>(item.values);
        std::u16string text(units, static_cast<std::size_t>(item.count / 2));
        return plat::Utf16ToUtf8(text.substr(0, text.find(u'\0')));
    }
    nlohmann::json values = nlohmann::json::array();
    for (int i = 0; i < item.count; ++i) {
        switch (item.kind) {
        case ItemKind::Int:
            values.push_back(static_cast<const int*>(item.values)[i]);
            break;
        case ItemKind::Float:
            values.push_back(ecctl::Float(static_cast<const float*>(item.values)[i]));
            break;
        case ItemKind::Color:
            values.push_back(static_cast<const ColorRef*>(item.values)[i]);
            break;
        case ItemKind::Font: {
            const LogFont& f = static_cast<const LogFont*>(item.values)[i];
            values.push_back({ { "m_iHeight", f.m_iHeight },
                               { "m_iWidth", f.m_iWidth },
                               { "m_iEscapement", f.m_iEscapement },
                               { "m_iOrientation", f.m_iOrientation },
                               { "m_iWeight", f.m_iWeight },
                               { "m_strFaceName", f.m_strFaceName } });
            if (wholeFonts)
                values.back()["m_iItalic"] = f.m_iItalic;
            break;
        }
        default:
            break;
        }
    }
    // As in BlockJson, a single value is written without a list around it.
    return item.count == 1 ? values[0] : values;
}
