// What ecctl run, repetitive and multiplexer share: a document made as the application makes it
// for runs on the port of --port, with the technique of --tech and its defaults and the --set
// values as Setup > Parameters takes them; the boxes shown since.
#pragma once

#include "commands.h"
#include "datafile/CTechInfo.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "engine/RunNotice.h"
#include "engine/runobserver.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl {

/// The technique named after --tech, with its polarographic or stripping form.
bool FindTechnique(const Args& args, CTechInfo& info);

/// A new document as the application makes one (the settings file read), set to the technique
/// of info with its defaults: the document that Setup > Parameters, a run and a macro start from.
std::unique_ptr<CEcDoc> NewTechniqueDocument(const CTechInfo& info);

/// "--port N" as a port number 1..99 into port; false when the value is not one.
bool ReadPort(const std::string& value, int& port);

/// Says on stderr each write of saved that failed, with the system's reason, and where the data
/// went instead; when no file took them, NotePointsOnlyInOutput.
void SaySavedFile(const SavedFile& saved);

/// Says on stderr that the run a signal stopped was saved to file, with the points it measured.
void SayStoppedRunSaved(const CEcDoc& doc, const std::string& file);

/// Adds the notices that the run showed on its status lines to sum, once per kind with the points
/// counted over the runs.
void SumRunNotices(const CRunEngine& engine, std::vector<RunNotice>& sum);

/// The notices as the output lists them: {"caption": "Status", "text", "points"} each.
nlohmann::json RunNoticesJson(const std::vector<RunNotice>& notices);

/// Saves the run's data at path (without one under the run's automatic name, never over a
/// file), else in the runs folder, else in the temporary folder, as engine::SaveRunFile does,
/// and says so on stderr as SaySavedFile does.
SavedFile SaveRun(CEcDoc& doc, const std::string& path);

/// Notes a save in the output: "file" (null when none was written), "reason" when a write
/// failed and, when no file holds them, every point measured as "points".
void NoteSavedRun(CEcDoc& doc, const SavedFile& saved, nlohmann::ordered_json& out);

/// The points of the data that no file took during a sequence or a macro, taken from the
/// document while it still holds them, by the path asked for.
class UnsavedPoints
{
public:
    explicit UnsavedPoints(CEcDoc& doc);
    ~UnsavedPoints();
    UnsavedPoints(const UnsavedPoints&) = delete;
    UnsavedPoints& operator=(const UnsavedPoints&) = delete;

    /// The document's files that did not go where asked, each said on stderr as SaySavedFile
    /// does, or, when another file had taken the name, with the free name the data took; in the
    /// output one entry each: "asked", "file" (null when none was written), "reason" and, when no
    /// file holds them, "points".
    nlohmann::json SayAndList() const;

private:
    CEcDoc& m_doc;
    std::vector<std::pair<std::string, nlohmann::json>> m_points;
};

class RunDocument
{
public:
    /// Installs its ScriptedUi for as long as it lives.
    RunDocument();
    ~RunDocument();
    RunDocument(const RunDocument&) = delete;
    RunDocument& operator=(const RunDocument&) = delete;

    /// Makes the document for port with the technique and the --set values of args, for the
    /// instrument model given (0: the document's own). Returns "" when it is ready, else the
    /// message of bad input (a value the run does not use, a value the dialog refuses).
    std::string Make(const Args& args, const CTechInfo& info, int port, int model = 0);
    /// Opens the port; false (with the reason in the output) when it does not open.
    bool OpenPort(nlohmann::ordered_json& out);

    /// From now on SIGINT, SIGTERM and SIGHUP stop the document's runs (StopOnSignals).
    void StopRunsOnSignals() { m_stopOnSignals = std::make_unique<StopOnSignals>(*m_doc); }

    /// The boxes shown since the document was made, with the values the normalisation replaced
    /// after the boxes it showed itself, and after those the notices its runs showed on their
    /// status lines ("Overflow!"), once per kind with the count of points: {"caption": "Status",
    /// "text", "points"}.
    nlohmann::json Messages() const;
    /// Says on stderr that a run failed, with the text of the last box it showed, the one that
    /// says why: "ecctl: the run failed: TEXT" (SayFailed); which run a sequence's was
    /// ("run 3 of 5") in place of "the run". The last endBoxes boxes (a sequence's end box) say
    /// what came of it, not why.
    void SayRunFailed(const std::string& which = "the run", std::size_t endBoxes = 0) const;

    /// Hands the engine of every run the document makes to observer as well (the run observer
    /// is the document's for as long as it lives).
    void ObserveRuns(engine::RunObserver observer) { m_observer = std::move(observer); }

    CEcDoc& Doc() { return *m_doc; }
    plat::ScriptedUi& Ui() { return m_ui; }

private:
    plat::ScriptedUi m_ui;
    std::unique_ptr<CEcDoc> m_doc;
    std::size_t m_boxesBefore = 0;
    std::size_t m_boxesOfRun = 0;
    nlohmann::json m_replaced = nlohmann::json::array();
    std::vector<RunNotice> m_notices;
    engine::RunObserver m_observer;
    std::unique_ptr<StopOnSignals> m_stopOnSignals;
};

} // namespace ecctl
