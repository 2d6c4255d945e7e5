// ecctl list: the listing of a data file as View > Data Listing gives it once File > Open has
// opened the file (as the text file of the present data, or with --dialog the Data List dialog's
// text), or of a fixture of the listing object's members. The file's bytes or the dialog's text
// go to stdout; with --out the file is written there and
// the result is printed as JSON. A file that is missing, no data file, or cut short before its
// points (whose parameters would be the reader's defaults) exits 2 with the reason; a file cut
// inside its points lists the points it holds, says it is cut and exits 1. ecctl listfmt: the
// listing's number formats.
#include "commands.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "listing/CListData.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct ListOptions
{
    std::string file;
    std::string fixture;
    std::string out;
    std::vector<std::pair<std::string, int>> text;
    bool dialog = false;
};

// "Name=Value,..." of the Text File Format settings; false with the reason in error.
bool ReadTextSettings(const std::string& list, ListOptions& options, std::string& error)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const std::size_t eq = item.find('=');
        int value = 0;
        const std::string name = item.substr(0, eq);
        const auto& settings = CListData::TextSettings();
        const bool known = std::any_of(
            settings.begin(), settings.end(), [&](const CListData::TextSetting& s) { return name == s.name; });
        if (eq == std::string::npos || !known || !ecctl::ParseInt(item.substr(eq + 1), value)) {
            error = "list: bad text setting '" + item
                + "' (NAME=INTEGER, NAME one of g_iTextMemo, g_iTextParameters, "
                  "g_iTextResults, g_iTextNumericData, g_iTextSeparator, g_iTextSigFigures, g_iDataPointInterval, "
                  "g_iTextCharge, g_iTextChargeReset, g_iTextTime, g_iTextSegmentSeparator, g_iTextSegFrom, "
                  "g_iTextSegTo ...)";
            return false;
        }
        options.text.emplace_back(name, value);
    }
    return true;
}

bool ReadFloats(const nlohmann::json& value, std::vector<float>& out)
{
    if (!value.is_array())
        return false;
    for (const auto& v : value) {
        float f = 0.0f;
        if (!ecctl::ReadFloat(v, f))
            return false;
        out.push_back(f);
    }
    return true;
}

// A listing object filled from a fixture of members by name; null with the reason in error. The
// scanning-probe image channels (m_pfImage0, m_pfImage1: rows of 512 values) go into images,
// which the listing points at.
std::unique_ptr<CListData> ReadFixture(const std::string& path, std::vector<float> (&images)[2], std::string& error)
{
    nlohmann::json j;
    if (!ecctl::ReadJsonFile(path, j, error))
        return nullptr;
    if (!j.is_object()) {
        error = "list: '" + path + "' is no JSON object";
        return nullptr;
    }
    std::vector<float> arrays[3];
    const char* const kArrays[3] = { "m_pfX", "m_pfY", "m_piI" };
    for (int a = 0; a < 3; ++a) {
        if (j.contains(kArrays[a]) && !ReadFloats(j[kArrays[a]], arrays[a])) {
            error = std::string("list: ") + kArrays[a] + " must be a list of numbers of magnitude up to 3.4e38";
            return nullptr;
        }
    }
    const char* const kImages[2] = { "m_pfImage0", "m_pfImage1" };
    for (int c = 0; c < 2; ++c) {
        if (j.contains(kImages[c])
            && (!ReadFloats(j[kImages[c]], images[c]) || images[c].size() % CListData::kImageRow != 0)) {
            error = std::string("list: ") + kImages[c] + " must be a list of numbers of magnitude up to 3.4e38, rows of 512";
            return nullptr;
        }
    }
    const std::size_t length = std::max({ arrays[0].size(), arrays[1].size(), arrays[2].size(), std::size_t(1) });
    auto list = std::make_unique<CListData>(static_cast<int>(length));
    for (const auto& [name, value] : j.items()) {
        if (name == "m_pfX" || name == "m_pfY" || name == "m_piI" || name == kImages[0] || name == kImages[1])
            continue;
        if (name == "m_szFitEquation") {
            if (!value.is_array() || value.size() > CListData::kFitEquations) {
                error = "list: m_szFitEquation must be a list of at most 14 texts";
                return nullptr;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::u16string text = value[i].is_string() ? plat::Utf8ToUtf16(value[i].get<std::string>()) : u"";
                for (std::size_t c = 0; c < 7 && c < text.size(); ++c)
                    list->m_szFitEquation[i][c] = text[c];
            }
            continue;
        }
        const CListData::Field* field = CListData::FindField(name);
        const bool many = field && field->count > 1;
        if (!field || (many && (!value.is_array() || value.size() > static_cast<std::size_t>(field->count)))) {
            error = "list: unknown member or wrong value '" + name + "'";
            return nullptr;
        }
        const auto values = many ? value : nlohmann::json::array({ value });
        for (std::size_t k = 0; k < values.size(); ++k) {
            const nlohmann::json& v = values[k];
            void* address = field->address(*list);
            bool ok = true;
            switch (field->kind) {
            case CListData::FieldKind::Int:
                ok = ecctl::ReadInt(v, static_cast<int*>(address)[k]);
                break;
            case CListData::FieldKind::Float:
                ok = ecctl::ReadFloat(v, static_cast<float*>(address)[k]);
                break;
            case CListData::FieldKind::String:
                ok = v.is_string();
                if (ok)
                    *static_cast<std::string*>(address) = v.get<std::string>();
                break;
            }
            if (!ok) {
                error = "list: wrong value of '" + name + "'";
                return nullptr;
            }
        }
    }
    list->SetX(arrays[0].data(), arrays[0].size());
    list->SetY(arrays[1].data(), arrays[1].size());
    list->SetThird(arrays[2].data(), arrays[2].size());
    const auto rows = [&](int c) { return static_cast<int>(images[c].size() / CListData::kImageRow); };
    list->SetImage(images[0].empty() ? nullptr : images[0].data(),
                   rows(0),
                   images[1].empty() ? nullptr : images[1].data(),
                   rows(1));
    return list;
}

std::string ReadBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// A private folder in the temporary folder for a listing printed on stdout.
std::string ListingFolder()
{
    std::string pattern = engine::TempFolder() + "/ecctl-list-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// What reading a data file as the listing reads it finds: whether it can be listed (with the
// reason when not), and whether it ends before all of its values.
struct FileState
{
    bool readable = false;
    bool cut = false;
    int points = 0;
    std::string reason;
};

FileState ProbeDataFile(const std::string& path, int dataLength)
{
    FileState state;
    plat::ScriptedUi quiet;
    plat::SetUi(&quiet);
    CExpData data(dataLength);
    data.m_strPathName = path;
    data.m_iLoad = 1;
    if (!data.m_file.OpenFileLazily(path, CExpData::kDataFile.maxBytes)) {
        state.reason = "cannot read '" + path + "': " + plat::LastFileError();
    } else if (!data.Serialize()) {
        state.reason = "'" + path + "' is no data file";
        for (const auto& box : quiet.Boxes())
            if (box.caption == "Error")
                state.reason += ": " + ecctl::OneLine(box.text);
    } else if (data.m_file.Short() && data.m_iPointCount <= 0) {
        // Cut before its points: what the reader did not find it left at its defaults.
        state.reason = "'" + path + "' is cut short before its data points";
    } else {
        state.readable = true;
        state.cut = data.m_file.Short();
        state.points = data.m_iPointCount;
    }
    plat::SetUi(nullptr);
    return state;
}

// Says on stderr why the listing was not written at target: the system's reason when the last
// file operation that failed was the target's ("ecctl: cannot write /dev/full: No space left on
// device"), else the boxes that the listing showed.
void SayNotListed(const std::string& target, const plat::ScriptedUi& ui)
{
    const std::string& failure = plat::LastFileError();
    if (failure.find(' ' + target + ": ") != std::string::npos) {
        ecctl::SayNotWritten(failure);
        return;
    }
    for (const auto& box : ui.Boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), ecctl::OneLine(box.text).c_str());
    if (ui.Boxes().empty())
        std::fprintf(stderr, "ecctl: '%s' was not written\n", ecctl::Printable(target).c_str());
}

} // namespace

int ecctl::RunList(const std::vector<std::string>& args)
{
    ListOptions options;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--fixture" && hasValue) {
            options.fixture = args[++i];
        } else if (a == "--out" && hasValue) {
            options.out = args[++i];
        } else if (a == "--text" && hasValue) {
            if (!ReadTextSettings(args[++i], options, error))
                return ecctl::Fail(error);
        } else if (a == "--dialog") {
            options.dialog = true;
        } else if (a.rfind("--", 0) == 0 || !options.file.empty()) {
            return ecctl::FailUsage("list");
        } else {
            options.file = a;
        }
    }
    if (options.file.empty() == options.fixture.empty() || (options.dialog && !options.out.empty()))
        return ecctl::FailUsage("list");
    if (const int refused = options.file.empty()
            ? ecctl::RefuseNoFile(options.fixture, ecctl::kJsonFile)
            : ecctl::RefuseNoFile(options.file, CEcDoc::OpenedFileKind(options.file)))
        return refused;
    if (const int refused = ecctl::RefuseOutputOverInput(options.out, { options.file, options.fixture }))
        return refused;

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string dialogText;
    bool shown = false;
    ui.OnDialog([&](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        dialogText = driver.Text(CListData::kIdText);
        shown = true;
        return driver.Ok();
    });
    const std::string folder = options.out.empty() && !options.dialog ? ListingFolder() : std::string();
    const std::string target = options.out.empty() ? folder + "/listing.txt" : options.out;
    int written = 0;
    bool cut = false;
    int cutPoints = 0;

    std::vector<float> images[2];
    if (!options.fixture.empty()) {
        std::unique_ptr<CListData> list = ReadFixture(options.fixture, images, error);
        if (!list) {
            plat::SetUi(nullptr);
            return ecctl::Fail(error);
        }
        for (const auto& [name, value] : options.text)
            for (const CListData::TextSetting& s : CListData::TextSettings())
                if (name == s.name)
                    (*list).*s.member = value;
        if (options.dialog) {
            list->m_bToDialog = 1;
            (void)list->DoModal();
            written = shown;
        } else {
            list->m_strTextPath = target;
            written = list->WriteTextFile();
        }
    } else {
        std::unique_ptr<CEcDoc> doc(CEcDoc::CreateWithoutPort());
        if (!doc) {
            plat::SetUi(nullptr);
            return ecctl::Fail("list: the document could not be created: not enough memory for data");
        }
        // A file that is no data file is bad input; one cut short is listed as far as it goes.
        const FileState state = ProbeDataFile(options.file, doc->GetDataLength());
        if (!state.readable) {
            plat::SetUi(nullptr);
            ::rmdir(folder.c_str());
            return ecctl::Fail("list: " + state.reason);
        }
        cut = state.cut;
        cutPoints = state.points;
        plat::SetUi(&ui);
        // The document opens the file as File > Open does, so that the listing is the one View >
        // Data Listing shows then: the file's peak shape, peak definition and segments decide
        // the results, not those of a new document.
        doc->m_setup.m_iInstrumentModel = ecctl::ReadingModel();
        if (!ecctl::OpenIntoDocument(*doc, options.file, ui, error)) {
            plat::SetUi(nullptr);
            ::rmdir(folder.c_str());
            return ecctl::Fail("list: " + error);
        }
        // After the document has read the settings file, which holds the settings in force.
        for (const auto& [name, value] : options.text)
            for (const CListData::TextSetting& s : CListData::TextSettings())
                if (name == s.name)
                    *s.setting = value;
        if (options.dialog) {
            doc->OnDataListing();
            written = shown;
        } else {
            // The listing is of the file read, which keeps what the text leaves out.
            doc->m_strTextFilePath = target;
            written = doc->ListData(1, plat::Placement::Replace, true);
        }
    }
    plat::SetUi(nullptr);

    const std::string cutNote = "ecctl: '" + options.file + "' is cut short: the listing holds the "
        + std::to_string(cutPoints) + " points it holds";
    if (!options.out.empty()) {
        if (!written)
            SayNotListed(options.out, ui);
        else if (cut)
            std::fprintf(stderr, "%s\n", ecctl::Printable(cutNote).c_str());
        ecctl::Print(
            { { "file", options.out }, { "written", written }, { "cut", cut }, { "boxes", BoxesJson(ui) } });
        return written && !cut ? 0 : 1;
    }
    // A cut file's warning box is said once, by the line below that counts the points listed.
    for (const auto& box : ui.Boxes())
        if (!cut || box.text != CExpData::kShortFileText)
            std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), ecctl::OneLine(box.text).c_str());
    if (!written && ui.Boxes().empty())
        std::fprintf(stderr, "ecctl: '%s' was not listed\n", ecctl::Printable(options.file).c_str());
    if (options.dialog) {
        std::fwrite(dialogText.data(), 1, dialogText.size(), stdout);
    } else {
        const std::string bytes = ReadBytes(target);
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        (void)plat::RemoveFile(target);
        ::rmdir(folder.c_str());
    }
    if (cut)
        std::fprintf(stderr, "%s\n", ecctl::Printable(cutNote).c_str());
    return written && !cut ? 0 : 1;
}

int ecctl::RunListFmt(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() > 3)
        return ecctl::FailUsage("listfmt");
    float value = 0.0f;
    if (!ecctl::ReadNumber(args[1], value))
        return ecctl::Fail("listfmt: '" + args[1] + "' is no number");
    int decimals = 0;
    if (args.size() == 3 && !ecctl::ParseInt(args[2], decimals))
        return ecctl::Fail("listfmt: '" + args[2] + "' is no integer");
    CListData list(1);
    const char* text = nullptr;
    if (args[0] == "number" && args.size() == 2)
        text = list.FormatNumber(value);
    else if (args[0] == "fixed" && args.size() == 3)
        text = list.FormatFixed(value, decimals);
    else if (args[0] == "exp" && args.size() == 3)
        text = list.FormatExp(value, decimals);
    else
        return ecctl::FailUsage("listfmt");
    ecctl::Print({ { "m_szNumber", text } });
    return 0;
}
