// The macro checker: every line by itself (known command, parameter of the right kind and range,
// folders and file names that can be written), for...next pairs and subroutines. Each check
// stops at the first fault and shows one message.
#include "datafile/CTechInfo.h"
#include "datafile/filelists.h"
#include "macro/CMacro.h"
#include "macro/macrocommands.h"
#include "macro/macrorules.h"
#include "macro/macrosyntax.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CM1960.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace {

// Validates a macro text in three checks: single lines, loop pairing and subroutines. Each one
// restarts the text with BeginText, pulls lines into m_strLine with NextLine, and has SplitLine
// cut them into the command and parameter that the tests read. The line check also carries state
// from one line to the next: the folder, the override flag, the open loops and the file-number
// offsets. CheckFileName needs these to work out which names a save inside loops will write, and
// it looks at the disk to see whether they are free.
constexpr const char* kLoopsNotPaired = "For...Next loop are not paired.";
constexpr const char* kLoopsNotPairedProperly = "For...Next loop are not paired properly.";
constexpr const char* kSubNotPaired = "sub and ret are not paired.";

// The loop names in slot order: the plain loop, then A .. J.
constexpr const char* kLoopOpeners[] = { "for",  "fora", "forb", "forc", "ford", "fore",
                                         "forf", "forg", "forh", "fori", "forj" };
// The three name tables share one slot number in NoteLoopLine, and the same slot indexes the loop
// and offset arrays, so their entries must stay in the same order.
constexpr const char* kLoopClosers[] = { "next",  "nexta", "nextb", "nextc", "nextd", "nexte",
                                         "nextf", "nextg", "nexth", "nexti", "nextj" };
constexpr const char* kFileNumbers[] = { "fileno",  "filenoA", "filenoB", "filenoC", "filenoD", "filenoE",
                                         "filenoF", "filenoG", "filenoH", "filenoI", "filenoJ" };

// The number at the start of text as the runner writes it into a file name ("%i": no sign, no
// leading zero), and text moved past it; nothing when it does not start with one.
std::optional<long long> TakeNumber(std::string_view& text)
{
    // Twelve digits at most always fit a long long, so the conversion below cannot overflow.
    // "12_3" gives 12 and leaves "_3"; "0" is a number, "07" is not.
    std::size_t digits = 0;
    while (digits < text.size() && digits < 12 && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits > 1 && text[0] == '0'))
        return std::nullopt;
    long long number = 0;
    std::from_chars(text.data(), text.data() + digits, number);
    text.remove_prefix(digits);
    return number;
}

} // namespace

std::string CMacro::LinePrefix(int line, const std::string& text)
{
    // The macro line is joined on outside Format, so a percent sign in it is not taken for a
    // conversion.
    return plat::Format("Error in line %i: ", line) + text + "\n";
}

std::string CMacro::RangeText(float low, float high)
{
    return plat::Format("Parameter range between %f and %f.", static_cast<double>(low), static_cast<double>(high));
}

void CMacro::ShowMacroError(const std::string& text, bool beep)
{
    if (beep)
        plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Macro Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CMacro::ShowError(MacroError code, float low, float high)
{
    // The line number and text come from the line last read. The messages about choosing a file in
    // Read and Save leave this prefix out, since they concern no line.
    const std::string prefix = LinePrefix(m_iLineNo, m_strLine);
    std::string text;
    switch (code) {
    case kMacroErrRange:
        text = prefix + RangeText(low, high);
        break;
    case kMacroErrPn:
        text = prefix + "Parameter should be <p> or <n>.";
        break;
    case kMacroErrCommand:
        text = prefix + "Invalid command.";
        break;
    case kMacroErrNoFileName:
        text = prefix + "Filename has to be provided.";
        break;
    case kMacroErrFileExists:
        // The caller must store the offending name in m_strFileName first, as CheckFileName does
        // with a taken loop name.
        text = prefix + "File " + m_strFileName + " already exists.";
        break;
    case kMacroErrTechnique:
        text = prefix + "Invalid technique for this model.";
        break;
    case kMacroErrNotMacroFile:
        text = "Not a macro file.";
        break;
    case kMacroErrSaveExtension:
        text = "File must have the extension .mcr or .txt";
        break;
    case kMacroErrSaveExists:
        text = "File exists, please select from list directory.";
        break;
    case kMacroErrDir:
        text = prefix + "Parameter should be <x>, <y> or <z>.";
        break;
    case kMacroErrSecmMode:
        text = prefix + "Parameter should be <i> or <E>.";
        break;
    case kMacroErrFolder:
        text = prefix + "File folder " + m_strMacroFolder + " invalid.";
        break;
    case kMacroErrMissingParameter:
        text = prefix + "The command should have a parameter but not found.";
        break;
    case kMacroErrUnwantedParameter:
        text = prefix + "The command should not have a parameter.";
        break;
    case kMacroErrDecimalComma:
        text = prefix + macro::kDecimalCommaText;
        break;
    case kMacroErrNotNumber:
        text = prefix + macro::kNotNumberText;
        break;
    default:
        return;
    }
    ShowMacroError(text);
}

void CMacro::BeginText()
{
    // The control is read only while the dialog is open; before that, and once it has ended,
    // m_strText is the source.
    m_strWork = (m_bWindow && !IsEnded() ? GetText(kIdEditor) : m_strText) + "\n";
    m_iWorkPos = 0;
    m_iLineNo = 0;
}

bool CMacro::NextLine()
{
    if (m_iWorkPos > m_strWork.size())
        return false;
    ++m_iLineNo;
    const std::size_t lf = m_strWork.find('\n', m_iWorkPos);
    if (lf == std::string::npos) {
        m_strLine = m_strWork.substr(m_iWorkPos);
        m_iWorkPos = m_strWork.size() + 1;
        return true;
    }
    m_strLine = m_strWork.substr(m_iWorkPos, lf - m_iWorkPos);
    m_iWorkPos = lf + 1;
    return true;
}

void CMacro::SplitLine()
{
    macro::SplitResult split = macro::Split(m_strLine);
    // m_strLine is replaced as well, so error boxes quote the line as the splitter left it.
    m_strLine = std::move(split.line);
    m_strCommand = std::move(split.command);
    m_strParam = std::move(split.parameter);
    m_bSeparator = split.separator;
    m_bDigit = macro::HasDigit(m_strParam) ? 1 : 0;
}

int CMacro::CheckRange(float low, float high)
{
    // The value means nothing without a digit in the parameter, so a missing one is reported
    // before the range is looked at.
    if (!m_bSeparator || !m_bDigit) {
        ShowError(kMacroErrMissingParameter);
        return 0;
    }
    if (low <= m_fValue && m_fValue <= high)
        return 1;
    ShowError(kMacroErrRange, low, high);
    return 0;
}

int CMacro::CheckNoParameter()
{
    // Only a digit counts as an unwanted parameter: "rdvers:5" is refused, "rdvers:abc" passes.
    if (!m_bDigit)
        return 1;
    ShowError(kMacroErrUnwantedParameter);
    return 0;
}

int CMacro::CheckFolder()
{
    std::string folder = m_strParam;
    // CheckFileName joins folder and name with "/", so one trailing separator is dropped:
    // "C:/data/" is kept as "C:/data".
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    // Stored before the probe because the error text quotes it. Later file-name lines use it, and
    // OnSave opens its file dialog there.
    m_strMacroFolder = folder;
    if (plat::ProbeCreateInFolder(folder))
        return 1;
    ShowError(kMacroErrFolder);
    return 0;
}

int CMacro::CheckFileName()
{
    m_strFileName.clear();
    // The extension is cut from the file's own name: a '.' in a folder's name stays.
    const std::string name = filelists::TypedBaseName(m_strParam);
    if (name.empty()) {
        ShowError(kMacroErrNoFileName);
        return 0;
    }
    const std::string base = m_strMacroFolder.empty() ? name : m_strMacroFolder + "/" + name;
    // A "file" line keeps the empty extension, which also exempts it from the loop-name test
    // further down. With folder "C:/data", "tsave" of "run1" gives "C:/data/run1.txt".
    const char* extension = "";
    if (macro::SameWord(m_strCommand, "save"))
        extension = ".bin";
    else if (macro::SameWord(m_strCommand, "tsave"))
        extension = ".txt";
    else if (macro::SameWord(m_strCommand, "csvsave"))
        extension = ".csv";
    m_strFileName = base + extension;
    // Whatever stands there counts as existing: the test creates only names that are free.
    if (plat::PathTaken(m_strFileName)) {
        if (m_bOverride)
            return 1;
        ShowError(kMacroErrFileExists);
        return 0;
    }
    if (!plat::ProbeCreateFile(m_strFileName)) {
        ShowError(kMacroErrFolder);
        return 0;
    }
    // Inside loops a save writes the name with the passes appended (NAME_1, NAME_A2_3 ...):
    // those names must be free as well, or a second run of the macro replaces the first one's
    // files.
    if (*extension && !m_bOverride) {
        const std::string taken = TakenLoopName(base, extension);
        if (!taken.empty()) {
            m_strFileName = taken;
            ShowError(kMacroErrFileExists);
            return 0;
        }
    }
    return 1;
}

std::string CMacro::TakenLoopName(const std::string& base, const std::string& extension) const
{
    // The runner's suffix order: loops J .. A, then the plain loop.
    std::vector<int> slots;
    // A count above 0 marks an open loop. With "for" and "fora" open the slots are 1, 0, matching
    // a suffix such as "_A2_3".
    for (int slot = kLoopSlots - 1; slot >= 0; --slot)
        if (m_iLoopCountAt[slot] > 0)
            slots.push_back(slot);
    if (slots.empty())
        return std::string();
    // Each open loop's place in the nesting, the outermost first.
    int rank[kLoopSlots] = {};
    // The rank is the number of open loops that were opened earlier, so the ranks run from 0
    // without gaps and can index the key. If "for" was opened before "fora", "_A2_3" with zero
    // offsets gets the key {3, 2}: the outer pass 3 comes first.
    for (const int slot : slots)
        for (const int other : slots)
            if (m_iLoopOpenedAt[other] < m_iLoopOpenedAt[slot])
                ++rank[slot];

    // Every entry of the folder that reads as one of the names, whatever the counts multiply to;
    // of those the one written first, the outer loops' passes counting before the inner ones'.
    const std::size_t slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    const std::string stem = slash == std::string::npos ? base : base.substr(slash + 1);
    std::error_code ec;
    // With the error_code forms, a folder that cannot be listed ends the loop with no taken name
    // instead of throwing.
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec);
    std::string first;
    std::vector<long long> firstKey;
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::string entry = entries->path().filename().string();
        // The length test keeps stem and extension from overlapping and leaves at least one
        // character between them. For stem "run" and ".bin", "run.bin" itself is passed over;
        // CheckFileName has already looked that name up.
        if (entry.size() <= stem.size() + extension.size() || !entry.starts_with(stem) || !entry.ends_with(extension))
            continue;
        std::string_view rest(entry);
        rest = rest.substr(stem.size(), rest.size() - stem.size() - extension.size());
        std::vector<long long> key(slots.size(), 0);
        bool written = true;
        for (const int slot : slots) {
            // Slot 0 gives "_", slot 1 "_A" and slot 10 "_J".
            const std::string prefix = slot == 0 ? std::string("_") : std::string("_") + char('A' + slot - 1);
            if (!rest.starts_with(prefix)) {
                written = false;
                break;
            }
            rest.remove_prefix(prefix.size());
            const std::optional<long long> number = TakeNumber(rest);
            // The name carries pass plus offset. With offset 10 and 3 passes, 11 to 13 are names
            // of this loop, and 12 is pass 2. A missing number becomes pass 0, which the next test
            // rejects.
            const long long pass = number ? *number - m_iOffsetAt[slot] : 0;
            if (pass < 1 || pass > m_iLoopCountAt[slot]) {
                written = false;
                break;
            }
            key[static_cast<std::size_t>(rank[slot])] = pass;
        }
        // Anything left after the last number makes it another file's name: "run_A2_3x.bin" leaves
        // "x".
        if (!written || !rest.empty())
            continue;
        // Directory entries come in no set order, so the smallest key is kept over the whole scan.
        // Vectors compare element by element, which makes the outermost pass count first.
        if (first.empty() || key < firstKey) {
            first = folder + entry;
            firstKey = std::move(key);
        }
    }
    return first;
}

int CMacro::CheckTechnique()
{
    CTechInfo info;
    info.m_strAbbrev = m_strParam;
    // The technique number is looked at only after the keyword was recognised; either failure
    // gives the same error.
    if (info.ParseKeyword() && CM1960::IsSelectableTechnique(info.m_iTechnique))
        return 1;
    ShowError(kMacroErrTechnique);
    return 0;
}

// The order of the tests matters. Words whose parameter is free text or a name return first,
// before the filter rewrites m_strParam; then come the commands of the rule table, then the words
// with their own parameters, and last blank lines and comments, so that what remains is an unknown
// command.
int CMacro::CheckLine()
{
    SplitLine();
    const auto is = [this](const char* word) { return macro::SameWord(m_strCommand, word); };
    if (is("note") || is("header") || is("disp"))
        return 1;
    if (is("rdvers"))
        return CheckNoParameter();
    if (is("folder"))
        return CheckFolder();
    if (is("save") || is("tsave") || is("csvsave") || is("file"))
        return CheckFileName();
    if (is("call") || is("sub"))
        return 1;

    // The filter drops the comma of "0,5" and reads 5. Where that reading is refused anyway
    // ("ei:1,5" is 15, out of range), its own error stands; where it would pass as another value
    // than the one written, the line is refused, as the runner refuses it. Comments and unknown
    // words are no commands.
    const macro::CheckRule* rule = macro::FindCheckRule(m_strCommand);
    // Must be asked before FilterParameter, which removes the comma this looks for.
    const bool decimalComma = rule && macro::HasDecimalComma(m_strParam);
    // A parameter without any digit is not refused here; CheckRange reports it as missing.
    if (rule && rule->numeric && !decimalComma && macro::HasDigit(m_strParam)
        && !macro::IsPlainNumber(m_strParam)) {
        ShowError(kMacroErrNotNumber);
        return 0;
    }
    m_strParam = macro::FilterParameter(m_strParam, false);
    // The filter may have changed the parameter, so the flag is set again for CheckRange and
    // CheckNoParameter. The value read next also serves NoteLoopLine as pass count or offset.
    m_bDigit = macro::HasDigit(m_strParam) ? 1 : 0;
    m_fValue = macro::ReadValueAsDouble(m_strParam);
    if (rule) {
        if (!rule->numeric)
            return CheckNoParameter();
        if (!CheckRange(rule->low, rule->high))
            return 0;
        if (decimalComma) {
            ShowError(kMacroErrDecimalComma);
            return 0;
        }
        return 1;
    }

    const auto param = [this](const char* word) { return macro::SameWord(m_strParam, word); };
    if (is("pn")) {
        if (param("p") || param("n"))
            return 1;
        ShowError(kMacroErrPn);
        return 0;
    }
    if (is("dir")) {
        if (param("x") || param("y") || param("z"))
            return 1;
        ShowError(kMacroErrDir);
        return 0;
    }
    if (is("secmmode")) {
        if (param("i") || param("E") || param("ci") || param("imp"))
            return 1;
        ShowError(kMacroErrSecmMode);
        return 0;
    }
    if (is("tech"))
        return CheckTechnique();
    if (is("fileoverride")) {
        // CheckFileName reads this flag for the file-name lines that follow, and then accepts
        // names that are taken.
        m_bOverride = 1;
        return CheckNoParameter();
    }
    if (is("forcequit"))
        return CheckNoParameter();
    // This must come before front() below, which is undefined on an empty string.
    if (m_strCommand.empty())
        return CheckNoParameter();
    // Lines that start with "/", "\" or "-" serve as comments.
    const char first = m_strCommand.front();
    if (first == '/' || first == '\\' || first == '-')
        return 1;
    ShowError(kMacroErrCommand);
    return 0;
}

int CMacro::CheckLines()
{
    BeginText();
    // Each check starts with all loops closed and the document's offsets, so nothing carries over
    // from an earlier test. m_iLoopOpenedAt needs no reset, since it is read only for open slots
    // and opening a loop sets it.
    for (int slot = 0; slot < kLoopSlots; ++slot) {
        m_iLoopCountAt[slot] = 0;
        m_iOffsetAt[slot] = m_iFileNoOffset[slot];
    }
    m_iLoopsOpened = 0;
    while (NextLine()) {
        if (!CheckLine())
            return 0;
        // Runs after CheckLine because it uses the command and value that CheckLine left behind,
        // and only for lines that passed.
        NoteLoopLine();
    }
    return 1;
}

void CMacro::NoteLoopLine()
{
    for (int slot = 0; slot < kLoopSlots; ++slot) {
        if (macro::SameWord(m_strCommand, kLoopOpeners[slot])) {
            m_iLoopCountAt[slot] = macro::CountOf(m_fValue);
            m_iLoopOpenedAt[slot] = m_iLoopsOpened++;
        } else if (macro::SameWord(m_strCommand, kLoopClosers[slot])) {
            // A closer clears its own slot whatever the nesting; CheckForNextPairs judges the
            // pairing later.
            m_iLoopCountAt[slot] = 0;
        } else if (macro::SameWord(m_strCommand, kFileNumbers[slot])) {
            m_iOffsetAt[slot] = plat::ToIntChecked(m_fValue);
        }
    }
}

// Zero means "no loop line" and has no negative, so slot 0 cannot serve as its own code and the
// plain loop takes 11. The line is split here, so the caller only has to fetch it with NextLine.
int CMacro::GetLoopCode()
{
    SplitLine();
    for (int slot = 0; slot < 11; ++slot) {
        // The plain loop is 11, loops A .. J are 1 .. 10; next and its kin the negatives.
        const int code = slot == 0 ? 11 : slot;
        if (macro::SameWord(m_strCommand, kLoopOpeners[slot]))
            return code;
        if (macro::SameWord(m_strCommand, kLoopClosers[slot]))
            return -code;
    }
    return 0;
}

int CMacro::CheckForNextPairs()
{
    std::vector<int> codes;
    BeginText();
    while (NextLine()) {
        if (const int code = GetLoopCode())
            codes.push_back(code);
    }
    if (codes.empty())
        return 1;
    if (codes.size() % 2 != 0) {
        ShowMacroError(kLoopsNotPaired, false);
        return 0;
    }
    long long sum = 0;
    for (const int code : codes)
        sum += code;
    // Every next must close the innermost open loop, of its own name.
    std::vector<int> open;
    // A zero sum alone is not enough: "for", "fora", "next", "nexta" give 11, 1, -11, -1, which
    // add up to 0, but -11 meets the open 1 and the order is refused.
    bool paired = sum == 0;
    for (std::size_t i = 0; paired && i < codes.size(); ++i) {
        if (codes[i] > 0) {
            open.push_back(codes[i]);
        } else if (open.empty() || open.back() != -codes[i]) {
            paired = false;
        } else {
            open.pop_back();
        }
    }
    if (!paired || !open.empty()) {
        ShowMacroError(kLoopsNotPairedProperly, false);
        return 0;
    }
    return 1;
}

int CMacro::CheckSubroutines()
{
    std::vector<std::string> names;
    int depth = 0;
    BeginText();
    while (NextLine()) {
        SplitLine();
        if (macro::SameWord(m_strCommand, "sub")) {
            if (m_strParam.empty()) {
                ShowMacroError("Subroutine without a name.", false);
                return 0;
            }
            // Subroutines do not nest, so a second "sub" before the "ret" fails and depth stays at
            // 0 or 1 between lines.
            if (++depth > 1) {
                ShowMacroError(kSubNotPaired, false);
                return 0;
            }
            names.push_back(m_strParam);
        } else if (macro::SameWord(m_strCommand, "ret")) {
            if (--depth < 0) {
                ShowMacroError(kSubNotPaired, false);
                return 0;
            }
        }
    }
    if (depth != 0) {
        ShowMacroError(kSubNotPaired, false);
        return 0;
    }
    std::unordered_set<std::string> known;
    for (const std::string& name : names) {
        // insert reports false for a name already in the set, which is how a duplicate shows.
        if (!known.insert(name).second) {
            ShowMacroError("Different subroutine can not have same name.", false);
            return 0;
        }
    }
    // Calls are looked up in a second reading, once all names are known, so a "call" may stand
    // above its "sub".
    BeginText();
    while (NextLine()) {
        SplitLine();
        if (!macro::SameWord(m_strCommand, "call"))
            continue;
        if (m_strParam.empty()) {
            ShowMacroError("Call without a subroutine name.", false);
            return 0;
        }
        if (!known.count(m_strParam)) {
            ShowMacroError("Called subroutine does not exist.", false);
            return 0;
        }
    }
    return 1;
}

int CMacro::CheckAll()
{
    // Each check reads the text afresh and splits its own lines, so the later two do not depend on
    // line state left by the one before.
    return CheckLines() && CheckForNextPairs() && CheckSubroutines() ? 1 : 0;
}
