// The document's run sequences: Control > Repetitive Runs and Control > Multiplexer run the
// present experiment again and again through Run Experiment, save each run under a base name
// (B1.bin, B2.bin ... or B + channel + ".bin") and prompt between the runs; the repetitive runs
// also average the runs into B0.bin and write the result report.
#include "control/CMplexer.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm1.h"
#include "engine/CMrunPrm2.h"
#include "engine/CMrunPrm3.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "engine/runreport.h"
#include "link/CComLink.h"
#include "link/directcmd.h"
#include "link/framecodes.h"
#include "platform/CmdUI.h"
#include "platform/asciicase.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kEscape = 27;
/// The pause before each channel of a multiplexer run, for the relays to settle.
constexpr int kChannelSettleMs = 500;

std::string RunFilePath(const std::string& base, int number, const char* extension)
{
    return base + std::to_string(number) + extension;
}

/// Whether the run that ended a sequence, when the driver took its points, left them unsaved: a
/// stopped run, or any run of a sequence without a base name. A failed run the sequence saves.
bool BrokenRunUnsaved(const CEcDoc& doc, int saving, bool taken)
{
    return taken && (!saving || !doc.m_iRunFailed);
}

/// The trigger prompt before run next of total: the instrument's trigger armed, then the wait.
/// OK when the trigger came or the user resumed; anything else ends the sequence.
int WaitForTrigger(int model, const std::string& base, int next, int total)
{
    CMrunPrm3 prompt;
    prompt.m_iModel = model;
    prompt.m_strBaseName = base;
    prompt.m_iNextRun = next;
    prompt.m_iTotalRuns = total;
    prompt.SendCommand(frame::ArmTrigger);
    return prompt.DoModal();
}

} // namespace

int CEcDoc::RunInSequence()
{
    m_iRunFailed = 0;
    m_iRunStopped = 0;
    OnRunExperiment();
    // A run that Run Experiment refused measured nothing: the sequence must not save the data on
    // display as if they were this run.
    if (!m_iRunning) {
        m_iRunFailed = 1;
        return 0;
    }
    engine::CompletePendingRun(*this);
    return m_iRunFailed || m_iRunStopped ? 0 : 1;
}

int CEcDoc::ConfirmSequenceFiles(const std::string& base, const std::vector<int>& numbers, const std::string& report)
{
    m_arrSequenceReplaceable.clear();
    if (base.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        const plat::Answer answer =
            plat::ShowMessage("No file base name is given. Data will not be saved. Do you still want to continue?",
                              "Warning",
                              plat::MsgButtons::YesNo,
                              plat::MsgIcon::Warning);
        return answer == plat::Answer::Yes ? 0 : -1;
    }
    // Every file the sequence would replace counts: the data files, their text files and the
    // report. These are the files a Yes lets it replace; any other name is created only where
    // nothing stands when the file is written (SequencePlacement).
    std::vector<std::string> existing;
    const auto count = [&existing](const std::string& path) {
        if (plat::IsRegularFile(path))
            existing.push_back(path);
    };
    for (const int n : numbers) {
        count(RunFilePath(base, n, ".bin"));
        if (g_iSaveTextToo)
            count(RunFilePath(base, n, ".txt"));
    }
    if (!report.empty())
        count(report);
    if (!existing.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        const plat::Answer answer = plat::ShowMessage(std::to_string(existing.size())
                                                          + " files will be overridden. Do you still want to continue?",
                                                      "Warning",
                                                      plat::MsgButtons::YesNo,
                                                      plat::MsgIcon::Warning);
        if (answer != plat::Answer::Yes)
            return -1;
    }
    m_arrSequenceReplaceable = std::move(existing);
    return 1;
}

plat::Placement CEcDoc::SequencePlacement(const std::string& path) const
{
    const auto& agreed = m_arrSequenceReplaceable;
    return std::find(agreed.begin(), agreed.end(), path) != agreed.end() ? plat::Placement::Replace
                                                                         : plat::Placement::NewName;
}

SavedFile CEcDoc::SaveSequenceRun(const std::string& base, int number)
{
    const std::string path = RunFilePath(base, number, ".bin");
    // A run that stored no point gives no file, which would not open again.
    if (!HoldsDataPoints()) {
        plat::Log(plat::LogLevel::Warning, "%s was not written: the run stored no data point", path.c_str());
        SavedFile none;
        none.asked = path;
        return none;
    }
    m_iSaveMode = 1;
    const SavedFile saved =
        engine::SaveDataWhereItCan(*this, path, filelists::FileNameOf(path), SequencePlacement(path));
    NoteSavedFile(saved);
    if (!saved.file.empty())
        m_arrSequenceFilesWritten.push_back(saved.file);
    if (g_iSaveTextToo) {
        CopySetupToData();
        // The text goes beside the data file, also where that went instead or under the free
        // name it took; there it replaces no file either.
        const std::string asked = RunFilePath(base, number, ".txt");
        std::string text = asked;
        plat::Placement placement = SequencePlacement(asked);
        const bool followsData = !saved.file.empty() && saved.file != path;
        if (followsData) {
            text = filelists::TextFilePathOf(saved.file);
            placement = plat::Placement::NewName;
        }
        // The text file is the last one saved: the sequence's title names it at the end, and
        // so does the text's own file line. A text that took a numbered name is written again
        // under it, so that its file line names it.
        m_strTitle = text;
        m_strTextFilePath = text;
        const bool besideData = !saved.file.empty();
        int written = ListData(1, placement, besideData);
        if (written && m_strTextFilePath != text) {
            text = m_strTextFilePath;
            m_strTitle = text;
            written = ListData(1, plat::Placement::Replace, besideData);
        }
        m_strAutoSavePath = text;
        m_iTitlePending = 1;
        if (written)
            m_arrSequenceFilesWritten.push_back(text);
        // A text whose own name was taken while its data file took theirs is said as well.
        if (written && !followsData && text != asked) {
            SavedFile taken;
            taken.asked = asked;
            taken.file = text;
            NoteSavedFile(taken);
        }
    }
    return saved;
}

std::optional<SavedFile>
CEcDoc::SaveFailedRun(int saving, int takenBefore, const std::string& base, int number, const std::string& name)
{
    // A failed run whose points the driver took (a link lost half-way) is saved under its name as
    // any run of the sequence, so that its points outlive the document; the run's box has said
    // why it ended, and the box at the sequence's end says which run it was, what it measured
    // and where that went. A stopped run stays the present data only.
    if (!m_iRunFailed)
        return std::nullopt;
    m_iFailedRunNumber = number;
    FailedRun& run = m_sequenceFailedRun;
    run = {};
    run.name = name;
    run.measured = m_iRunsTaken != takenBefore;
    run.points = run.measured ? m_setup.m_iPointCount : 0;
    if (!saving)
        return std::nullopt;
    if (!run.measured) {
        run.notWritten.push_back(RunFilePath(base, number, ".bin"));
        if (g_iSaveTextToo)
            run.notWritten.push_back(RunFilePath(base, number, ".txt"));
        return std::nullopt;
    }
    const std::size_t written = m_arrSequenceFilesWritten.size();
    SavedFile saved = SaveSequenceRun(base, number);
    m_strFailedRunFile = saved.file;
    run.files.assign(m_arrSequenceFilesWritten.begin() + static_cast<std::ptrdiff_t>(written),
                     m_arrSequenceFilesWritten.end());
    return saved;
}

std::string CEcDoc::SequenceFailedRunText() const
{
    const FailedRun& run = m_sequenceFailedRun;
    if (run.name.empty())
        return {};
    std::string name = run.name;
    std::string points = FailedRunPoints(run);
    name[0] = plat::AsciiUpper(name[0]);
    points[0] = plat::AsciiUpper(points[0]);
    return name + " failed. " + points + ".";
}

void CEcDoc::ShowSequenceEnd()
{
    const std::string failed = SequenceFailedRunText();
    if (!failed.empty())
        plat::Log(plat::LogLevel::Error, "%s", failed.c_str());
    engine::ShowSavedElsewhere(m_savedElsewhere, failed);
}

void CEcDoc::ShowPendingRunError()
{
    if (const int code = std::exchange(m_iPendingRunError, 0))
        CRunEngine::ShowRunError(code);
}

void CEcDoc::ShowPendingRecordNotices()
{
    std::string text;
    for (const std::string& notice : std::exchange(m_recordNotices, {}))
        text += (text.empty() ? "" : "\n\n") + notice;
    if (!text.empty())
        plat::ShowMessage(text, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CEcDoc::NoteSavedFile(const SavedFile& saved)
{
    if (!saved.WrittenWhereAsked() || saved.TookFreeName())
        m_savedElsewhere.push_back(saved);
}

void CEcDoc::ShowSequenceResult(bool unsaved)
{
    CopySetupToData();
    m_readCut = CutRead();
    ResetPlotMode();
    PrepareDisplayData();
    m_strTitle = unsaved ? std::string("Run Unsaved") : m_strAutoSavePath;
    m_iTitlePending = 1;
    if (unsaved)
        m_iDataSaved = 0;
    UpdateAllViews(nullptr);
}

void CEcDoc::OnRepetitiveRuns()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CMrun dialog;
    dialog.m_bAverage = m_bRunAverage;
    dialog.m_strBaseName = m_strRunBaseName;
    dialog.m_nRuns = m_nRepetitiveRuns;
    dialog.m_iPromptMode = m_iRunPromptMode;
    dialog.m_bReport = m_bRunReport;
    dialog.m_iDataType = g_iReportDataType;
    dialog.m_iPeakShape = g_iReportPeakShape;
    dialog.m_nInterval = m_nRunInterval;
    dialog.m_strFolder = g_strDataFolder;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    m_bRunAverage = dialog.m_bAverage;
    m_strRunBaseName = dialog.m_strBaseName;
    m_nRepetitiveRuns = dialog.m_nRuns;
    m_iRunPromptMode = dialog.m_iPromptMode;
    m_bRunReport = dialog.m_bReport;
    g_iReportDataType = dialog.m_iDataType;
    g_iReportPeakShape = dialog.m_iPeakShape;
    m_nRunInterval = dialog.m_nInterval;
    g_strDataFolder = dialog.m_strFolder;
    if (!dialog.m_bStart)
        return;

    // The files of the sequence: B0.bin (the average) and B1.bin .. BN.bin.
    const int runs = m_nRepetitiveRuns;
    const std::string base = filelists::TypedBaseName(m_strRunBaseName);
    std::vector<int> numbers(static_cast<std::size_t>(std::max(runs, 0)) + 1);
    for (std::size_t n = 0; n < numbers.size(); ++n)
        numbers[n] = static_cast<int>(n);
    const int saving = ConfirmSequenceFiles(base, numbers, m_bRunReport ? runreport::ReportPath(base) : std::string());
    if (saving < 0)
        return;
    plat::Log(plat::LogLevel::Info, "repetitive runs: %d runs, base name \"%s\"", runs, base.c_str());

    m_iRepetitiveRun = 1;
    m_arrSequenceFilesWritten.clear();
    m_strFailedRunFile.clear();
    m_iFailedRunNumber = 0;
    m_sequenceFailedRun = {};
    m_savedElsewhere.clear();
    std::vector<float> sum(saving && m_bRunAverage ? static_cast<std::size_t>(m_iDataLength) : 0, 0.0f);
    // The file of each run saved, for the report: "" for a run that no file took.
    std::vector<std::string> runFiles;
    bool lastUnsaved = false;
    int ran = 0;
    bool broken = false;
    int takenBefore = m_iRunsTaken;
    for (int r = 0; r < runs; ++r) {
        if (m_iRunPromptMode == 2) {
            const int answer = WaitForTrigger(m_setup.m_iInstrumentModel, base, r + 1, runs);
            if (answer != plat::kIdOk) {
                m_pComLink->WriteByte(kEscape);
                if (answer == CMrunPrm3::kLinkLost)
                    ShowError(kDocErrLinkFailed);
                break;
            }
        }
        takenBefore = m_iRunsTaken;
        if (!RunInSequence()) {
            broken = true;
            const std::string name = "run " + std::to_string(r + 1) + " of " + std::to_string(runs);
            if (const auto saved = SaveFailedRun(saving, takenBefore, base, r + 1, name)) {
                runFiles.push_back(saved->file);
                lastUnsaved = saved->file.empty();
            }
            // The run's box comes at the sequence's end, once its points are in their file and on
            // display.
            break;
        }
        ++ran;
        const bool last = r + 1 == runs;
        if (saving) {
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += m_pRawY[i];
            const SavedFile saved = SaveSequenceRun(base, r + 1);
            runFiles.push_back(saved.file);
            lastUnsaved = saved.file.empty();
        }
        if (m_iRunPromptMode == 0 && m_nRunInterval > 0 && !last) {
            CMrunPrm1 prompt;
            prompt.m_strBaseName = base;
            prompt.m_iNextRun = r + 2;
            prompt.m_iInterval = m_nRunInterval;
            prompt.m_iRemaining = m_nRunInterval;
            prompt.m_iTotalRuns = runs;
            if (prompt.DoModal() == plat::kIdCancel)
                break;
        }
        if (m_iRunPromptMode == 1 && !last) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_iNextRun = r + 2;
            prompt.m_iTotalRuns = runs;
            if (prompt.DoModal() == plat::kIdCancel)
                break;
        }
        if (last && !sum.empty()) {
            for (std::size_t i = 0; i < sum.size(); ++i)
                m_pRawY[i] = sum[i] / static_cast<float>(runs);
            lastUnsaved = SaveSequenceRun(base, 0).file.empty();
        }
    }

    // A run that failed or was stopped after it had measured leaves its points as the present
    // data: a failed one saved as above, a stopped one unsaved, as are runs without a base name.
    const bool brokenRunTaken = broken && m_iRunsTaken != takenBefore;
    if (!broken || brokenRunTaken)
        ShowSequenceResult(BrokenRunUnsaved(*this, saving, brokenRunTaken) || (!saving && ran > 0) || lastUnsaved);
    // The report holds the runs saved, up to the first that no file took; a sequence ended before
    // its first run writes an empty one.
    if (saving && m_bRunReport) {
        const std::string report = runreport::ReportPath(base);
        runreport::Settings settings;
        settings.dataType = g_iReportDataType;
        settings.peakShape = g_iReportPeakShape;
        settings.polarity = g_iCathodicPositive;
        settings.peakOption = m_setup.m_iHeader58;
        settings.peakWidth = m_setup.m_fPeakWidth;
        settings.peakParam2 = m_setup.m_fPeakParam2;
        settings.peakParam3 = m_setup.m_fPeakParam3;
        // A report that cannot be written where asked goes where the runs go instead.
        bool first = true;
        const SavedFile written =
            engine::WriteWhereItCan(report,
                                    filelists::FileNameOf(report),
                                    SequencePlacement(report),
                                    [&](const std::string& path, plat::Placement placement) {
                                        std::string file;
                                        const bool done =
                                            runreport::WriteReport(path, runFiles, settings, placement, &file) >= 0;
                                        if (!done && first)
                                            plat::ShowMessage("Can not open file for write.", "Error");
                                        first = false;
                                        return done ? file : std::string();
                                    });
        NoteSavedFile(written);
        if (!written.file.empty())
            m_arrSequenceFilesWritten.push_back(written.file);
        m_strAutoSavePath = written.file.empty() ? report : written.file;
    }
    m_iPlotLayout = 0;
    m_iRepetitiveRun = 0;
    ShowPendingRunError();
    ShowSequenceEnd();
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CEcDoc::OnUpdateMultiplexer(plat::CmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_iRunning);
}

void CEcDoc::OnMultiplexer()
{
    CMplexer dialog;
    std::copy(g_iMuxChannel, g_iMuxChannel + CMplexer::kChannels, dialog.m_iChannel);
    dialog.m_strBaseName = m_strRunBaseName;
    dialog.m_iPromptMode = m_iRunPromptMode;
    dialog.m_strFolder = g_strDataFolder;
    dialog.m_iModel = m_setup.m_iInstrumentModel;
    dialog.m_iImmediateChannel = m_iMuxImmediateChannel;
    dialog.m_iCommon = m_iMuxCommon;
    if (dialog.DoModal() != plat::kIdOk)
        return;
    std::copy(dialog.m_iChannel, dialog.m_iChannel + CMplexer::kChannels, g_iMuxChannel);
    m_strRunBaseName = dialog.m_strBaseName;
    m_iRunPromptMode = dialog.m_iPromptMode;
    g_strDataFolder = dialog.m_strFolder;
    m_iMuxImmediateChannel = dialog.m_iImmediateChannel;
    m_iMuxCommon = dialog.m_iCommon;
    if (!dialog.m_bRunRequested)
        return;

    const std::string base = filelists::TypedBaseName(m_strRunBaseName);
    std::vector<int> channels;
    for (int c = 0; c < CMplexer::kChannels; ++c) {
        if (g_iMuxChannel[c])
            channels.push_back(c + 1);
    }
    const int saving = ConfirmSequenceFiles(base, channels, {});
    if (saving < 0)
        return;
    plat::Log(plat::LogLevel::Info, "multiplexer runs: %zu channels, base name \"%s\"", channels.size(), base.c_str());

    m_iRepetitiveRun = 1;
    m_arrSequenceFilesWritten.clear();
    m_strFailedRunFile.clear();
    m_iFailedRunNumber = 0;
    m_sequenceFailedRun = {};
    m_savedElsewhere.clear();
    if (!channels.empty())
        m_nRepetitiveRuns = channels.back();
    const int total = m_nRepetitiveRuns;
    bool instrumentFailed = false;
    bool broken = false;
    bool lastUnsaved = false;
    int ran = 0;
    int takenBefore = m_iRunsTaken;
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int channel = channels[k];
        plat::SleepMs(kChannelSettleMs);
        if (m_iRunPromptMode == 1 && k > 0) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_iNextRun = channel;
            prompt.m_iTotalRuns = total;
            if (prompt.DoModal() == plat::kIdCancel)
                break;
        }
        if (m_iRunPromptMode == 2) {
            // "&End Run" ends the sequence and sends the instrument nothing.
            const int answer = WaitForTrigger(m_setup.m_iInstrumentModel, base, channel, total);
            if (answer != plat::kIdOk) {
                if (answer == CMrunPrm3::kLinkLost)
                    ShowError(kDocErrLinkFailed);
                break;
            }
        }
        m_iRunFailed = 0;
        m_iRunStopped = 0;
        m_iMuxChannelWord = MuxChannelWord(channel - 1);
        if (!SendDirectCommandReported(frame::SelectMuxChannel)) {
            instrumentFailed = true;
            break;
        }
        takenBefore = m_iRunsTaken;
        if (!RunInSequence()) {
            broken = true;
            const std::string name = "the run of channel " + std::to_string(channel);
            if (const auto saved = SaveFailedRun(saving, takenBefore, base, channel, name))
                lastUnsaved = saved->file.empty();
            break;
        }
        ++ran;
        if (saving)
            lastUnsaved = SaveSequenceRun(base, channel).file.empty();
    }

    if (!instrumentFailed)
        ShowSequenceResult(BrokenRunUnsaved(*this, saving, broken && m_iRunsTaken != takenBefore)
                           || (!saving && ran > 0) || lastUnsaved);
    m_iRepetitiveRun = 0;
    ShowPendingRunError();
    ShowSequenceEnd();
}
