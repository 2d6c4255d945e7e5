#include "rundoc.h"

#include "app/CEcApp.h"
#include "datafile/techniquefamilies.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "engine/runobserver.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "params.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cstdio>

namespace ecctl {

namespace {

// Members that the run of a technique does not read though other runs do.
struct UnreadMember
{
    int technique;
    const char* member;
    const char* why;
};
constexpr UnreadMember kUnreadMembers[] = {
    { tech::LVDT, "m_fSampleInterval", "LVDT samples at its Period" },
};

// The refusal of the first name in named that the run of the record's technique does not use,
// empty when it uses them all: the technique, which --tech chooses; an electrode-2 option or the
// second current set on, which the run switches off; a member the run does not read.
std::string UnusedSetting(const CParam19F& record, const std::vector<std::string>& named, const std::string& abbr)
{
    const int t = record.m_iTechnique;
    for (const std::string& name : named) {
        std::string why;
        if (name == "m_iTechnique")
            why = "--tech chooses the technique";
        else if ((name == "m_bE2On" && record.m_bE2On && !tech::ReadsElectrode2On(t))
                 || (name == "m_bE2Scan" && record.m_bE2Scan && !tech::KeepsElectrode2(t))
                 || (name == "m_bE2DiffScan" && record.m_bE2DiffScan))
            why = abbr + " runs switch electrode 2 off and record one channel";
        else if (name == "m_bI2On" && record.m_bI2On && !tech::RecordsSecondCurrent(t))
            why = abbr + " runs record no second current";
        for (const UnreadMember& u : kUnreadMembers) {
            if (u.technique == t && name == u.member)
                why = u.why;
        }
        if (!why.empty())
            return "--set " + name + ": the run does not take this value (" + why + ")";
    }
    return {};
}

} // namespace

bool FindTechnique(const Args& args, CTechInfo& info)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--tech")
            return ParseTechniqueArgument(args[i + 1], info);
    }
    return false;
}

std::unique_ptr<CEcDoc> NewTechniqueDocument(const CTechInfo& info)
{
    // No start-up scan of the ports, and the document's opener does not open the settings
    // file's port on the way (it leaves a link that counts as up alone): only the commands that
    // talk to the instrument open the port they are given.
    CEcApp::DisableAutoscanForProcess();
    g_iLinkOk = 1;
    auto doc = std::make_unique<CEcDoc>();
    g_iLinkOk = 0;
    engine::SetDocumentTechnique(*doc, info.m_iTechnique, info.m_iPolarographic, info.m_iStripping);
    return doc;
}

bool ReadPort(const std::string& value, int& port)
{
    long n = 0;
    if (!ReadNumber(value, n) || n < 1 || n > 99)
        return false;
    port = static_cast<int>(n);
    return true;
}

void SaySavedFile(const SavedFile& saved)
{
    for (const std::string& reason : saved.reasons)
        SayNotWritten(reason);
    if (saved.file.empty())
        NotePointsOnlyInOutput();
    else if (saved.file != saved.asked)
        std::fprintf(stderr, "ecctl: the data were saved to %s\n", OneLine(saved.file).c_str());
}

void SayStoppedRunSaved(const CEcDoc& doc, const std::string& file)
{
    std::fprintf(stderr,
                 "ecctl: the run that %s stopped measured %d points; they were saved to %s\n",
                 SignalName(StopSignal()).c_str(),
                 doc.m_setup.m_iPointCount,
                 OneLine(file).c_str());
}

void SumRunNotices(const CRunEngine& engine, std::vector<RunNotice>& sum)
{
    for (const RunNotice& notice : engine.RunNotices()) {
        const auto known =
            std::find_if(sum.begin(), sum.end(), [&](const RunNotice& n) { return n.text == notice.text; });
        if (known == sum.end())
            sum.push_back(notice);
        else
            known->points += notice.points;
    }
}

nlohmann::json RunNoticesJson(const std::vector<RunNotice>& notices)
{
    nlohmann::json list = nlohmann::json::array();
    for (const RunNotice& notice : notices)
        list.push_back({ { "caption", "Status" }, { "text", notice.text }, { "points", notice.points } });
    return list;
}

SavedFile SaveRun(CEcDoc& doc, const std::string& path)
{
    const SavedFile saved = engine::SaveRunFile(doc, path);
    SaySavedFile(saved);
    return saved;
}

namespace {

// The reasons of the writes that failed, in one text.
std::string Reasons(const SavedFile& saved)
{
    if (saved.TookFreeName())
        return saved.sameNumberAs.empty() ? "another file had taken the name"
                                          : "it takes the number of its run's " + saved.sameNumberAs;
    std::string reason;
    for (const std::string& r : saved.reasons)
        reason += (reason.empty() ? "" : "; ") + r;
    return reason;
}

} // namespace

void NoteSavedRun(CEcDoc& doc, const SavedFile& saved, nlohmann::ordered_json& out)
{
    out["file"] = saved.file.empty() ? nlohmann::json() : nlohmann::json(saved.file);
    if (!saved.reasons.empty())
        out["reason"] = Reasons(saved);
    if (saved.file.empty())
        out["points"] = MeasuredPointsJson(doc);
}

UnsavedPoints::UnsavedPoints(CEcDoc& doc)
    : m_doc(doc)
{
    m_doc.m_onDataNotSaved = [this](const SavedFile& saved) {
        m_points.emplace_back(saved.asked, MeasuredPointsJson(m_doc));
    };
}

UnsavedPoints::~UnsavedPoints()
{
    m_doc.m_onDataNotSaved = nullptr;
}

nlohmann::json UnsavedPoints::SayAndList() const
{
    nlohmann::json list = nlohmann::json::array();
    std::vector<bool> used(m_points.size(), false);
    for (const SavedFile& saved : m_doc.m_savedElsewhere) {
        if (saved.TookFreeName())
            std::fprintf(stderr,
                         "ecctl: %s %s: the data were saved to %s\n",
                         OneLine(saved.asked).c_str(),
                         OneLine(saved.WhyElsewhere()).c_str(),
                         OneLine(saved.file).c_str());
        else
            SaySavedFile(saved);
        nlohmann::json entry = { { "asked", saved.asked },
                                 { "file", saved.file.empty() ? nlohmann::json() : nlohmann::json(saved.file) },
                                 { "reason", Reasons(saved) } };
        if (saved.file.empty()) {
            // The first points not yet listed that were taken for this path (a macro may ask
            // for one path twice).
            entry["points"] = nlohmann::json::object();
            for (std::size_t k = 0; k < m_points.size(); ++k) {
                if (!used[k] && m_points[k].first == saved.asked) {
                    used[k] = true;
                    entry["points"] = m_points[k].second;
                    break;
                }
            }
        }
        list.push_back(entry);
    }
    return list;
}

RunDocument::RunDocument()
{
    plat::SetUi(&m_ui);
    // The notices of every run the document makes, summed by kind.
    engine::SetRunObserver([this](const CRunEngine& e) {
        SumRunNotices(e, m_notices);
        if (m_observer)
            m_observer(e);
    });
}

RunDocument::~RunDocument()
{
    m_stopOnSignals.reset();
    engine::SetRunObserver(nullptr);
    m_doc.reset();
    plat::SetUi(nullptr);
}

std::string RunDocument::Make(const Args& args, const CTechInfo& info, int port, int model)
{
    m_doc = NewTechniqueDocument(info);
    m_boxesBefore = m_ui.Boxes().size();
    g_iComPort = port;
    if (model)
        m_doc->m_setup.m_iInstrumentModel = model;
    CParam19F edited;
    m_doc->CopyToParamRecord(edited);
    Args rest;
    std::string error;
    if (!RecordFromArgs(args, edited, rest, error))
        return error;
    const std::vector<std::string> named = SetMemberNames(args);
    if (const std::string unused = UnusedSetting(edited, named, m_doc->m_setup.m_strTechAbbr); !unused.empty())
        return unused;
    // The values as Setup > Parameters takes them: the dialog's bounds, then the normalisation.
    const CParam19F asSet = edited;
    std::string refusal;
    if (!NormaliseAsDialog(edited, m_ui, refusal, SetValueTexts(args)))
        return refusal;
    m_doc->CopyFromParamRecord(edited);
    m_boxesOfRun = m_ui.Boxes().size();
    m_replaced = ReplacedValues(asSet, edited, named);

    // A value set has to reach the parameters the run reads: read back from the document, each
    // member named is what the normalisation left. One that the document does not keep (the
    // technique, which --tech chooses; a member of the record alone) is refused.
    CParam19F taken;
    m_doc->CopyToParamRecord(taken);
    if (const nlohmann::json lost = ReplacedValues(edited, taken, named); !lost.empty())
        return "--set " + lost[0]["name"].get<std::string>() + ": the run does not take this value (the document "
                                                               "does not keep it)";
    return {};
}

bool RunDocument::OpenPort(nlohmann::ordered_json& out)
{
    CComLink opener;
    if (opener.OpenPort())
        return true;
    out["messages"] = Messages();
    out["reason"] = ecctl::SayPortNotOpened();
    return false;
}

nlohmann::json RunDocument::Messages() const
{
    // Between the boxes of the set-up and those from Run Experiment on: the values replaced,
    // then what the runs' status lines said while they measured.
    nlohmann::json atRun = m_replaced;
    for (const nlohmann::json& notice : RunNoticesJson(m_notices))
        atRun.push_back(notice);
    nlohmann::json all = nlohmann::json::array();
    for (std::size_t i = m_boxesBefore; i < m_ui.Boxes().size(); ++i) {
        if (i == m_boxesOfRun)
            all.insert(all.end(), atRun.begin(), atRun.end());
        all.push_back({ { "caption", m_ui.Boxes()[i].caption }, { "text", m_ui.Boxes()[i].text } });
    }
    if (m_ui.Boxes().size() <= m_boxesOfRun)
        all.insert(all.end(), atRun.begin(), atRun.end());
    return all;
}

void RunDocument::SayRunFailed(const std::string& which, std::size_t endBoxes) const
{
    const std::size_t shown = m_ui.Boxes().size();
    SayFailed(which + " failed", m_ui, m_boxesOfRun, shown - std::min(endBoxes, shown));
}

} // namespace ecctl
