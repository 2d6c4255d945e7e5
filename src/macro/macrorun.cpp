// The macro commands for techniques, runs, files and prompts: tech, run, folder, the save
// commands with their loop-numbered names, file, fileno .. filenoJ, fileoverride, note, header,
// rdvers, mbox, wbox, beep, delay and wait.
#include "datafile/CExpData.h"
#include "datafile/CTechInfo.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"
#include "engine/CDelayPrm.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "macro/macrocommands.h"
#include "macro/macrosyntax.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"
#include "technique/CM1960.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

using macro::Param;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int Technique(CEcDoc& doc)
{
    CTechInfo info;
    info.m_strAbbrev = doc.m_strMacroParam;
    info.ParseKeyword();
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = info.m_iTechnique;
    s.m_iPolarographic = info.m_iPolarographic;
    s.m_iStripping = info.m_iStripping;
    s.m_channels.m_iTechnique[std::clamp(g_iChannel, 1, 8) - 1] = info.m_iTechnique;
    if (!CM1960::IsSelectableTechnique(info.m_iTechnique)) {
        s.m_iTechnique = 0;
        doc.ShowError(kDocErrInvalidTechnique);
        return 0;
    }
    SetTechniqueNames(s);
    doc.SetDefaultParameters();
    doc.m_macroTyped.clear();
    doc.ShowTechniqueStatus(1);
    return 1;
}

// What the run command takes back from the normalised record: the intervals, widths, times,
// frequencies, currents and step tables the run is built from. Init E .. Final E and the initial
// direction go back only without the open-circuit options, which set them at the start of the
// run. Every other value stays as the macro set it, unless a box told the user of its correction.
constexpr const char* kTakenBack[] = {
    "m_fSampleInterval", "m_fPulseWidth", "m_fPulseWidth2", "m_fSampleWidth", "m_fIncrE",
    "m_fPeriod",         "m_fFrequency",  "m_fLowFreq",     "m_fHighFreq",    "m_fImpCarried2",
    "m_fImpCarried1",    "m_fRunTime",    "m_afImpCycles",  "m_fCurrent",     "m_fCurrent2",
    "m_afStepTime",      "m_afStepE",     "m_afStepE2",     "m_afStepTime2",  "m_afSweepRate",
};
constexpr const char* kPotentials[] = { "m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE" };
constexpr const char* kPolarity = "m_fInitPolarity";

// Copies one member of the record, every entry of an array.
void TakeField(const RecordField& f, CParam19F& from, CParam19F& to)
{
    if (f.kind == RecordFieldKind::Int)
        std::copy_n(f.Ints(from), f.count, f.Ints(to));
    else
        std::copy_n(f.Floats(from), f.count, f.Floats(to));
}

// A field of the setup block that a parameter line set, with its value.
struct TypedValue
{
    const std::string* keyword;
    std::string name;
    int* i = nullptr;
    float* f = nullptr;
    double value = 0;

    double Now() const { return i ? static_cast<double>(*i) : static_cast<double>(*f); }
};

// The fields the macro's parameter lines set, as they stand now.
std::vector<TypedValue> TypedValues(CEcDoc& doc)
{
    std::vector<TypedValue> values;
    for (const auto& [keyword, name] : doc.m_macroTyped) {
        std::string base = name;
        int index = -1;
        if (const std::size_t open = name.find('['); open != std::string::npos) {
            base = name.substr(0, open);
            index = plat::ParseInt(name.substr(open + 1));
        }
        const ParamField* f = FindParamField(base);
        if (!f || f->kind == ParamKind::String)
            continue;
        for (int k = index < 0 ? 0 : index; k < (index < 0 ? f->count : std::min(index + 1, f->count)); ++k) {
            TypedValue v{ &keyword, f->count == 1 ? base : base + "[" + std::to_string(k) + "]" };
            if (f->kind == ParamKind::Int)
                v.i = f->Ints(doc.m_setup) + k;
            else
                v.f = f->Floats(doc.m_setup) + k;
            v.value = v.Now();
            values.push_back(std::move(v));
        }
    }
    return values;
}

// Normalises the setup block for a run as Setup > Parameters' OK does, on a record that holds
// every value of the block, so that each rule sees the macro's values (its scan rate, its
// options, its cycles). The block then takes back the values the run command takes, and those
// whose correction a box told; a value a rule changed silently stays as the macro set it, unless
// with the values kept the instrument cannot run it (an electrode swap that an auxiliary signal
// hid from its scan-rate rule): that option is switched off with its box.
void NormaliseForRun(CEcDoc& doc)
{
    CParamBlock& s = doc.m_setup;
    const std::vector<TypedValue> typed = TypedValues(doc);
    CParam19F asSet;
    doc.CopyToParamRecord(asSet);
    CParam19F record = asSet;
    record.TakeSegmentsAsCycles();
    record.ValidateAndAdjust();

    CParam19F taken = asSet;
    std::vector<const char*> names(std::begin(kTakenBack), std::end(kTakenBack));
    if (!doc.m_iOcpInitEPlusOffset && !doc.m_iOcpFinalEPlusOffset && !s.m_iInitEMode) {
        names.insert(names.end(), std::begin(kPotentials), std::end(kPotentials));
        if (!doc.m_iOcpInitE)
            names.push_back(kPolarity);
    }
    for (const char* name : names) {
        if (const RecordField* f = FindRecordField(name))
            TakeField(*f, record, taken);
    }
    for (const RecordField& f : RecordFields()) {
        if (record.ToldCorrection(f.address(record)))
            TakeField(f, record, taken);
    }
    taken.HoldOptionsToInstrument();
    doc.CopyFromParamRecord(taken);

    // Each value typed that the run takes otherwise, for the macro's output: once per line that
    // typed it (si sets both sample intervals).
    std::vector<std::string> said;
    for (const TypedValue& v : typed) {
        const double now = v.Now();
        if (now == v.value || (std::isnan(now) && std::isnan(v.value))
            || std::find(said.begin(), said.end(), *v.keyword) != said.end())
            continue;
        said.push_back(*v.keyword);
        doc.NoteMacroValueAdjusted(*v.keyword, v.name, v.i != nullptr, v.value, now);
    }
}

int Run(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    NormaliseForRun(doc);
    if (doc.m_iRunFailed || doc.m_bMacroStop)
        return 0;
    // A run that Run Experiment refuses (the override warning cancelled, chronopotentiometry on
    // the dummy cell) starts nothing, and the macro goes on with its next line; the saves after
    // it write nothing, as the data on display are another run's.
    doc.OnRunExperiment();
    if (doc.m_iRunning)
        doc.NoteMacroRunAsked();
    else
        doc.NoteMacroRunRefused();
    return doc.m_iRunFailed || doc.m_bMacroStop ? 0 : 1;
}

int Folder(CEcDoc& doc)
{
    std::string folder = doc.m_strMacroParam;
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    doc.m_strMacroFolder = folder;
    g_bIdentityRead = 0;
    return 1;
}

// The file of a save command: the parameter without its extension, in the macro folder, with the
// suffixes of the active loops and the extension of the command.
std::string MacroFilePath(const CEcDoc& doc, const char* extension)
{
    std::string base = filelists::TypedBaseName(Trimmed(doc.m_strMacroParam));
    if (!doc.m_strMacroFolder.empty())
        base = doc.m_strMacroFolder + "/" + base;
    return base + doc.MacroLoopSuffix(1) + extension;
}

// A save aimed at one of the files the macro was started from: refused with the line's error,
// the macro ends at this line and the file stays as it is.
bool AimedAtInput(CEcDoc& doc, const std::string& path)
{
    for (const std::string& input : doc.m_arrMacroInputs) {
        if (!input.empty() && plat::SameFile(path, input)) {
            doc.m_strMacroInputRefused = path;
            doc.ShowMacroLineError(path + " is a file the macro was started from: the save must go to another file.");
            return true;
        }
    }
    return false;
}

void TakeSavedFile(CEcDoc& doc, SavedFile saved)
{
    // The files after the macro's run that failed hold its points.
    if (doc.m_macroFailedRun.line && !saved.file.empty())
        doc.m_macroFailedRun.files.push_back(saved.file);
    // A name this macro wrote before is no other program's file: the notice says so.
    const auto& written = doc.m_arrMacroFilesWritten;
    if (saved.TookFreeName() && saved.sameNumberAs.empty()
        && std::find(written.begin(), written.end(), saved.asked) != written.end())
        saved.takenBy = "an earlier save of this macro";
    if (!saved.file.empty())
        doc.m_arrMacroFilesWritten.push_back(saved.file);
    doc.NoteSavedFile(saved);
}

// A save replaces a file only when the macro was told to ("fileoverride"); otherwise it takes its
// name only where nothing stands when the file is written, else the first free numbered name, so
// that a file that came there after the check, another macro's among them, stays.
plat::Placement SavePlacement(const CEcDoc& doc)
{
    return doc.m_bMacroFileOverride ? plat::Placement::Replace : plat::Placement::NewName;
}

// The file of the run's saves on the same name that took a numbered name beside the one asked
// (cv-2.bin for a save of cv.txt), with its number; none, 1.
std::pair<std::string, int> RunFileNumber(const CEcDoc& doc, const std::string& path)
{
    const auto stemOf = [](const std::string& p) {
        const std::size_t dot = plat::SystemExtensionDot(p);
        return dot == std::string::npos ? p : p.substr(0, dot);
    };
    const std::string stem = stemOf(path);
    for (const auto& [asked, file] : doc.m_macroRunFiles) {
        const std::string taken = stemOf(file);
        if (stemOf(asked) != stem || taken.size() <= stem.size() + 1 || taken.compare(0, stem.size(), stem) != 0
            || taken[stem.size()] != '-')
            continue;
        int number = 0;
        if (plat::ParseWhole(taken.substr(stem.size() + 1), number) && number > 1
            && plat::NumberedPath(asked, number) == file)
            return { file, number };
    }
    return { {}, 1 };
}

// Writes a save of the macro with write, placed as the macro places files. The files of one run
// on one name share their number: where the run's data file took cv-2.bin beside a cv.bin that
// stood there (another macro's run in the same folder), its text goes to cv-2.txt rather than to
// the first free text name, which may be that other run's number.
SavedFile WriteRunFile(CEcDoc& doc,
                       const std::string& path,
                       const std::function<SavedFile(const std::string& path, plat::Placement placement)>& write)
{
    const plat::Placement placement = SavePlacement(doc);
    const auto [first, number] =
        placement == plat::Placement::NewName ? RunFileNumber(doc, path) : std::pair<std::string, int>({}, 1);
    const std::string numbered = plat::NumberedPath(path, number);
    SavedFile saved;
    if (number > 1 && !plat::PathTaken(numbered)) {
        // Said as a name taken when the one asked for was; else as the number of its run.
        const bool askedTaken = plat::PathTaken(path);
        saved = write(numbered, placement);
        saved.asked = path;
        if (!askedTaken && saved.file == numbered)
            saved.sameNumberAs = first;
    } else {
        saved = write(path, placement);
    }
    if (saved.WrittenWhereAsked())
        doc.m_macroRunFiles.emplace_back(path, saved.file);
    return saved;
}

// A header or note longer than a data file holds is cut in the file: said once per text, with
// the first file that cut it, when the macro ends.
void NoteCutTexts(CEcDoc& doc, const std::string& file)
{
    const std::pair<const char*, const std::string*> texts[] = { { "header", &doc.m_setup.m_strHeader },
                                                                 { "note", &doc.m_setup.m_strNote } };
    for (const auto& [what, text] : texts) {
        const std::string kept = CExpData::StringCut(*text);
        if (kept.empty())
            continue;
        const std::string notice = "The " + std::string(what) + " is longer than a data file holds: " + file + " keeps "
            + kept + " of it, as do the data files saved after it with the same " + what
            + "; a text file keeps it whole.";
        // One notice per text: the same long text saved again is said once.
        const std::string key = std::string(what) + '\n' + *text;
        if (std::find(doc.m_arrMacroCutTexts.begin(), doc.m_arrMacroCutTexts.end(), key)
            != doc.m_arrMacroCutTexts.end())
            continue;
        doc.m_arrMacroCutTexts.push_back(key);
        doc.m_arrMacroNotices.push_back(notice);
    }
}

int Save(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    doc.m_strMacroFileName = MacroFilePath(doc, ".bin");
    const std::string& path = doc.m_strMacroFileName;
    // Nothing to write. After a run of this macro that stored no point, the macro's end says so.
    if (doc.m_setup.m_iPointCount == 0) {
        (void)doc.SkipSaveAfterFailedRun(path);
        return 1;
    }
    if (AimedAtInput(doc, path))
        return 0;
    if (doc.SkipSaveAfterFailedRun(path))
        return 1;
    // Data whose x values the data file would not give back are saved only when the user takes
    // that, asked once for every folder the save may try; No ends the macro at this line.
    if (!doc.TakeDataFileX(path))
        return 0;
    // The mode stays; every other save sets its own (File > Save asks for a name again). A file
    // that cannot be written where asked goes to the runs folder, else to the temporary folder,
    // so that the next run does not take the only copy of the data.
    doc.m_iSaveMode = 2;
    const int taken = std::exchange(doc.m_iRebuiltXTaken, 1);
    const SavedFile saved = WriteRunFile(doc, path, [&doc](const std::string& file, plat::Placement placement) {
        return engine::SaveDataWhereItCan(doc, file, filelists::FileNameOf(file), placement);
    });
    doc.m_iRebuiltXTaken = taken;
    TakeSavedFile(doc, saved);
    doc.m_strFilePath = saved.file.empty() ? path : saved.file;
    // The data file is the document's file now: its name is the title, as after File > Save,
    // which the window shows and the File line of the text files saved after it names.
    if (!saved.file.empty()) {
        const std::string title = filelists::FileNameOf(saved.file);
        if (title != doc.m_strTitle) {
            doc.m_strTitle = title;
            doc.m_iTitlePending = 1;
            doc.UpdateAllViews(nullptr);
        }
        NoteCutTexts(doc, saved.file);
    }
    return 1;
}

int SaveText(CEcDoc& doc, const char* extension)
{
    if (doc.m_bMacroTest)
        return 1;
    doc.m_strMacroFileName = MacroFilePath(doc, extension);
    const std::string& path = doc.m_strMacroFileName;
    if (doc.m_setup.m_iPointCount == 0) {
        (void)doc.SkipSaveAfterFailedRun(path);
        return 1;
    }
    if (AimedAtInput(doc, path))
        return 0;
    if (doc.SkipSaveAfterFailedRun(path))
        return 1;
    TakeSavedFile(doc, WriteRunFile(doc, path, [&doc](const std::string& file, plat::Placement placement) {
                      return engine::SaveTextWhereItCan(doc, file, filelists::FileNameOf(file), placement);
                  }));
    return 1;
}

int TextSave(CEcDoc& doc)
{
    return SaveText(doc, ".txt");
}

int CsvSave(CEcDoc& doc)
{
    return SaveText(doc, ".csv");
}

int File(CEcDoc& doc)
{
    doc.m_strMacroFileName = doc.m_strMacroParam;
    return 1;
}

template <int Slot>
int FileNo(CEcDoc& doc)
{
    doc.m_iFileNoOffset[Slot] = plat::ToIntChecked(doc.m_fMacroValue);
    return 1;
}

// The saves after it may replace files, as the check accepts existing files after it.
int FileOverride(CEcDoc& doc)
{
    doc.m_bMacroFileOverride = 1;
    return 1;
}

int Note(CEcDoc& doc)
{
    doc.m_setup.m_strNote = doc.m_strMacroParam;
    return 1;
}

int Header(CEcDoc& doc)
{
    doc.m_setup.m_strHeader = doc.m_strMacroParam;
    doc.m_data.m_strHeader = doc.m_strMacroParam;
    doc.UpdateAllViews(nullptr);
    return 1;
}

int ReadVersion(CEcDoc&)
{
    g_bIdentityRead = 0;
    return 1;
}

int MessageBox(CEcDoc& doc)
{
    plat::ShowMessage(doc.m_strMacroParam, "Inform");
    return 1;
}

int WriteBox(CEcDoc& doc)
{
    doc.m_strTextBuffer = doc.m_strMacroParam + "\n";
    return 1;
}

int Beep(CEcDoc&)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    return 1;
}

int Delay(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    const int seconds = plat::ToIntChecked(doc.m_fMacroValue);
    if (seconds == 0)
        return 1;
    if (doc.m_iRunFailed || doc.m_bMacroStop)
        return 0;
    CDelayPrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = seconds;
    (void)prompt.DoModal();
    return 1;
}

int Wait(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    const int ms = plat::ToIntChecked(doc.m_fMacroValue);
    if (ms == 0)
        return 1;
    if (doc.m_iRunFailed || doc.m_bMacroStop)
        return 0;
    // A stop signal ends the wait at once; the next line's drain then ends the macro.
    (void)plat::SleepUnlessStopped(ms);
    return 1;
}

constexpr macro::Command kRunCommands[] = {
    { "note", Param::Raw, Note },
    { "header", Param::Raw, Header },
    { "rdvers", Param::Raw, ReadVersion },
    { "folder", Param::Raw, Folder },
    { "save", Param::Raw, Save },
    { "tsave", Param::Raw, TextSave },
    { "csvsave", Param::Raw, CsvSave },
    { "tech", Param::Filtered, Technique },
    { "run", Param::Filtered, Run },
    { "file", Param::Filtered, File },
    { "fileno", Param::Filtered, FileNo<0> },
    { "filenoA", Param::Filtered, FileNo<1> },
    { "filenoB", Param::Filtered, FileNo<2> },
    { "filenoC", Param::Filtered, FileNo<3> },
    { "filenoD", Param::Filtered, FileNo<4> },
    { "filenoE", Param::Filtered, FileNo<5> },
    { "filenoF", Param::Filtered, FileNo<6> },
    { "filenoG", Param::Filtered, FileNo<7> },
    { "filenoH", Param::Filtered, FileNo<8> },
    { "filenoI", Param::Filtered, FileNo<9> },
    { "filenoJ", Param::Filtered, FileNo<10> },
    { "fileoverride", Param::Filtered, FileOverride },
    { "mbox", Param::Filtered, MessageBox },
    { "wbox", Param::Filtered, WriteBox },
    { "beep", Param::Filtered, Beep },
    { "delay", Param::Filtered, Delay },
    { "wait", Param::Filtered, Wait },
};

} // namespace

std::span<const macro::Command> macro::RunCommands()
{
    return kRunCommands;
}
