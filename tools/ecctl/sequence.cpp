// ecctl repetitive and ecctl multiplexer: Control > Repetitive Runs and Control > Multiplexer on a
// document made as ecctl run makes it, their dialogs filled from the options. The manual prompt
// between runs is answered at once ("&End Run" in the one before run K with --end-at K); the
// interval's countdown runs out on its clock and the trigger prompt waits for the instrument's
// trigger. The runs made, the files written, the prompts and the boxes shown are printed.
#include "commands.h"
#include "control/CMplexer.h"
#include "datafile/techniquefamilies.h"
#include "doc/CEcDoc.h"
#include "doc/docerrors.h"
#include "ecctl.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm1.h"
#include "engine/CMrunPrm3.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/portmap.h"
#include "rundoc.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ecctl::kRunFailed;
/// The prompts' field with the number of the next run (or channel).
constexpr int kIdNextRun = 302;

struct SequenceOptions
{
    int port = 0;
    bool haveBase = false;
    std::string base;
    int runs = 0;
    int interval = 0;
    int prompt = 0; ///< 0 none, 1 manual, 2 external trigger
    bool average = false;
    bool report = false;
    int endAt = 0;
    std::vector<int> channels;
};

bool ReadWhole(const std::string& text, int lo, int hi, int& out)
{
    long value = 0;
    if (!ecctl::ReadNumber(text, value) || value < lo || value > hi)
        return false;
    out = static_cast<int>(value);
    return true;
}

// The options of both commands; multiplexer says which. An empty string when they are sound.
std::string ParseSequenceOptions(const ecctl::Args& rest, bool multiplexer, SequenceOptions& opt)
{
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (!multiplexer && a == "--average") {
            opt.average = true;
            continue;
        }
        if (!multiplexer && a == "--report") {
            opt.report = true;
            continue;
        }
        if (i + 1 >= rest.size())
            return a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument '" + a + "'";
        const std::string& value = rest[++i];
        if (a == "--port") {
            if (!ecctl::ReadPort(value, opt.port))
                return "--port needs a port number 1..99";
        } else if (a == "--base") {
            opt.base = value;
            opt.haveBase = true;
        } else if (a == "--prompt") {
            const char* const modes[] = { "none", "manual", "trigger" };
            const auto* mode = std::find(std::begin(modes), std::end(modes), value);
            if (mode == std::end(modes))
                return "--prompt needs none, manual or trigger";
            opt.prompt = static_cast<int>(mode - std::begin(modes));
        } else if (a == "--end-at") {
            if (!ReadWhole(value, 1, 999999, opt.endAt))
                return "--end-at needs a run number";
        } else if (!multiplexer && a == "--runs") {
            if (!ReadWhole(value, 1, 999999, opt.runs))
                return "--runs needs a number of runs 1..999999";
        } else if (!multiplexer && a == "--interval") {
            if (!ReadWhole(value, 0, 86400, opt.interval))
                return "--interval needs whole seconds";
        } else if (multiplexer && a == "--channels") {
            std::string item;
            for (std::size_t at = 0; at <= value.size(); ++at) {
                if (at < value.size() && value[at] != ',') {
                    item += value[at];
                    continue;
                }
                int channel = 0;
                if (!ReadWhole(item, 1, CMplexer::kChannels, channel))
                    return "--channels needs channel numbers 1..64 separated by commas";
                opt.channels.push_back(channel);
                item.clear();
            }
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (opt.port == 0)
        return "--port N is needed";
    if (!opt.haveBase)
        return "--base PATH is needed";
    if (!multiplexer && opt.runs == 0)
        return "--runs K is needed";
    if (multiplexer && opt.channels.empty())
        return "--channels is needed";
    // The channels run in increasing order.
    std::sort(opt.channels.begin(), opt.channels.end());
    opt.channels.erase(std::unique(opt.channels.begin(), opt.channels.end()), opt.channels.end());
    if (opt.endAt && opt.prompt == 0 && (multiplexer || opt.interval == 0))
        return "--end-at needs a prompt before the runs";
    return {};
}

// A text as a dialog script writes it: in double quotes.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string PromptChoice(int prompt)
{
    const char* const labels[] = { "None", "Manual", "External Trigger" };
    return std::string("check ") + labels[prompt];
}

int RunSequence(const ecctl::Args& args, bool multiplexer)
{
    const char* command = multiplexer ? "multiplexer" : "repetitive";
    CTechInfo info;
    const bool known = ecctl::FindTechnique(args, info);
    CParam19F record;
    ecctl::Args rest;
    std::string error;
    if (!ecctl::RecordFromArgs(args, record, rest, error))
        return ecctl::Fail(error);
    SequenceOptions opt;
    if (const std::string bad = ParseSequenceOptions(rest, multiplexer, opt); !bad.empty())
        return ecctl::Fail(bad + " (usage: " + ecctl::Usage(command) + ")");
    if (!known)
        return ecctl::Fail("unknown technique keyword");

    ecctl::RunDocument run;
    if (const std::string refusal = run.Make(args, info, opt.port); !refusal.empty())
        return ecctl::Fail(refusal);
    CEcDoc& doc = run.Doc();
    run.StopRunsOnSignals();
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(opt.port);
    out["m_strTechAbbr"] = doc.m_setup.m_strTechAbbr;
    if (!run.OpenPort(out)) {
        ecctl::Print(out);
        return kRunFailed;
    }

    // The settings dialog filled from the options and closed by its run button.
    std::string script;
    if (multiplexer) {
        for (int c = 1; c <= CMplexer::kChannels; ++c) {
            const bool on = std::find(opt.channels.begin(), opt.channels.end(), c) != opt.channels.end();
            script += (on ? "check " : "uncheck ") + std::to_string(c) + "; ";
        }
        script += PromptChoice(opt.prompt) + "; set Base Filename=" + Quoted(opt.base) + "; click Run Multiplexer";
    } else {
        script = "set Number of Runs=" + std::to_string(opt.runs) + "; set Time Interval Between Runs (sec)="
            + std::to_string(opt.interval) + "; " + PromptChoice(opt.prompt) + "; "
            + (opt.average ? "check" : "uncheck") + " Data Averaging When Done; " + (opt.report ? "check" : "uncheck")
            + " Enable; set Base Filename=" + Quoted(opt.base) + "; click Repetitive Run";
    }
    const int settingsDialog = multiplexer ? CMplexer::kResource : CMrun::kResource;
    nlohmann::json prompts = nlohmann::json::array();
    run.Ui().OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        if (d.ResourceId() == settingsDialog) {
            if (!driver.Run(script))
                error = driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        }
        // A prompt between runs.
        const int next = std::atoi(driver.Text(kIdNextRun).c_str());
        int result = 0;
        std::string answer;
        if (next == opt.endAt) {
            result = driver.Cancel();
            answer = "&End Run";
        } else if (d.ResourceId() == CMrunPrm3::kResource || d.ResourceId() == CMrunPrm1::kResource) {
            // The wait for the trigger, or the interval counted down on the prompt's clock, which a
            // signal ends as "&End Run" does.
            while (driver.IsOpen() && ecctl::StopSignal() == 0)
                driver.RunTimers(1000);
            if (driver.IsOpen()) {
                result = driver.Cancel();
                answer = "&End Run";
            } else if (d.ResourceId() == CMrunPrm1::kResource) {
                result = driver.Result();
                answer = "interval";
            } else {
                result = driver.Result();
                answer = result == plat::kIdOk ? "trigger" : "link lost";
            }
        } else {
            answer = d.Find(plat::kIdOk) ? d.Find(plat::kIdOk)->label : "OK";
            result = driver.Ok();
        }
        prompts.push_back({ { "caption", d.Caption() }, { "next", next }, { "answer", answer } });
        return result;
    });

    const int takenBefore = doc.m_iRunsTaken;
    const ecctl::UnsavedPoints unsaved(doc);
    if (multiplexer)
        doc.OnMultiplexer();
    else
        doc.OnRepetitiveRuns();
    if (!error.empty())
        return ecctl::Fail(error);

    const nlohmann::json messages = run.Messages();
    // A failed run, an instrument that did not answer its channel or trigger, or a file that
    // could not be written (one whose name another file had taken kept both, and is said).
    bool failed = doc.m_iRunFailed != 0 || AnyNotWrittenWhereAsked(doc.m_savedElsewhere);
    std::string instrumentFailure;
    bool notWritten = false;
    for (const auto& m : messages) {
        const std::string text = m.value("text", "");
        if (text == CEcDoc::ErrorText(kDocErrLinkFailed) || text == CEcDoc::ErrorText(kDocErrNoMultiplexer))
            instrumentFailure = text;
        notWritten = notWritten || text == CEcDoc::ErrorText(kDocErrCannotWrite);
    }
    failed = failed || !instrumentFailure.empty() || notWritten;
    // Runs that stored no point wrote no data file: said, and for a technique that measures, the
    // sequence did not do its work.
    const int technique = doc.m_setup.m_iTechnique;
    const bool empty = doc.m_iRunsTaken != takenBefore && !doc.HoldsDataPoints() && !doc.m_iRunFailed;
    if (empty)
        std::fprintf(stderr,
                     "ecctl: the %s runs %s: no data file was written for them\n",
                     doc.m_setup.m_strTechAbbr.c_str(),
                     tech::StoresNoData(technique) ? "store no data point" : "measured no point");
    failed = failed || (empty && !tech::StoresNoData(technique));
    // Why a run failed or the instrument did not answer; a data file that went elsewhere is said
    // below, a signal at the end.
    // The box at the sequence's end names that run and what came of it; the box before says why.
    if (ecctl::StopSignal() == 0 && doc.m_iRunFailed && doc.m_iFailedRunNumber)
        run.SayRunFailed(doc.m_sequenceFailedRun.name, 1);
    else if (ecctl::StopSignal() == 0 && !instrumentFailure.empty())
        std::fprintf(stderr, "ecctl: the run failed: %s\n", ecctl::OneLine(instrumentFailure).c_str());
    else if (ecctl::StopSignal() == 0 && doc.m_iRunFailed)
        run.SayRunFailed();
    if (notWritten && !AnyNotWrittenWhereAsked(doc.m_savedElsewhere))
        std::fprintf(stderr,
                     "ecctl: a file of the sequence was not written: %s\n",
                     CEcDoc::ErrorText(kDocErrCannotWrite).c_str());
    // The run that failed and ended the sequence, when a file where asked took the points it
    // measured (a file elsewhere is said with the others below).
    const auto& elsewhere = doc.m_savedElsewhere;
    if (!doc.m_strFailedRunFile.empty() && std::none_of(elsewhere.begin(), elsewhere.end(), [&](const SavedFile& f) {
            return f.file == doc.m_strFailedRunFile;
        }))
        std::fprintf(stderr,
                     "ecctl: the run that failed measured %d points; they were saved to %s\n",
                     doc.m_setup.m_iPointCount,
                     ecctl::OneLine(doc.m_strFailedRunFile).c_str());
    out["messages"] = messages;
    out["prompts"] = prompts;
    out["runs"] = doc.m_iRunsTaken - takenBefore;
    out["files"] = doc.m_arrSequenceFilesWritten;
    // A file that could not be written where asked: where it went, or its points.
    if (!doc.m_savedElsewhere.empty())
        out["redirected"] = unsaved.SayAndList();
    out["m_iRunFailed"] = doc.m_iRunFailed;
    out["m_iFailedRunNumber"] = doc.m_iFailedRunNumber;
    out["m_iRunStopped"] = doc.m_iRunStopped;
    out["m_nRepetitiveRuns"] = doc.m_nRepetitiveRuns;
    out["m_strTitle"] = doc.m_strTitle;
    ecctl::Print(out);
    return failed || doc.m_iRunStopped ? kRunFailed : 0;
}

} // namespace

int ecctl::RunRepetitive(const Args& args)
{
    return RunSequence(args, false);
}

int ecctl::RunMultiplexer(const Args& args)
{
    return RunSequence(args, true);
}
