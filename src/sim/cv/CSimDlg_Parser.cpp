// The mechanism parser of CSimDlg: the text one equation per line, single letters for the
// species and e for the electron; the species letters, the compressed equations, the reaction
// table, the pair check, the presets and the edit-error box.
#include "platform/Dialog.h"
#include "platform/asciicase.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/cv/CSimDlg.h"
#include "sim/cv/reactiontable.h"

#include <algorithm>

namespace {

constexpr int kIdMechanism = 349;
constexpr int kIdPreset = 377;
constexpr int kMaxSpecies = 9;
constexpr int kMaxEquations = 13;
// An accepted equation has at most 7 kept characters, as in "A+D=C+B".
constexpr int kMaxKept = 7;

// The edit-error texts after their first line.
const char* const kEditErrors[] = {
    "",
    "Syntex error.",
    "Species should be represented by one letter.",
    "No higher than 2nd order reactions.",
    "This line is empty.",
    "Incomplete equation.",
    "At least one electron transfer is required.",
    "Only one electron is allowed in an equation.",
    "The same species can not appear at both sides.",
    "No more than 9 species are allowed.",
    "Not a simulation file.",
    "File exists, please select from list directory.",
    "File must have a .sim extension.",
    "Same two species can not appear more than once.",
    "Please check the kinetic parameters.",
    "Please check the kinetic parameters.",
    "Total concentration is zero, please check the concentration.",
};

struct Preset
{
    const char* name;
    std::initializer_list<const char*> lines;
};

// The position in this table is the preset number: it matches the list's selection and is stored
// in simulation files, so reordering the entries would change which preset an existing file
// selects.
const Preset kPresets[CSimDlg::kPresetCount] = {
    { "User Input", {} },
    { "E", { "A + e = B" } },
    { "EE", { "A + e = B", "B + e = C" } },
    { "EEE", { "A + e = B", "B + e = C", "C + e = D" } },
    { "EEEE", { "A + e = B", "B + e = C", "C + e = D", "D + e = F" } },
    { "CE", { "A = B", "B + e = C" } },
    { "EC", { "A + e = B", "B = C" } },
    { "EC'", { "A + e = B", "B = A" } },
    { "ECE", { "A + e = B", "B = C", "C + e = D" } },
    { "ECEC", { "A + e = B", "B = C", "C + e = D", "D = F" } },
    { "Square Scheme", { "A + e = B", "C + e = D", "A = C", "B = D", "A + D = C + B" } },
};

bool IsSign(char c)
{
    return c == '+' || c == '-' || c == '=';
}

bool IsElectron(char c)
{
    return c == 'e' || c == 'E';
}

// Compares without regard to order, so A with B equals B with A.
bool SamePair(int a, int b, int c, int d)
{
    return (a == c && b == d) || (a == d && b == c);
}

} // namespace

const char* CSimDlg::PresetName(int index)
{
    return index >= 0 && index < kPresetCount ? kPresets[index].name : "";
}

// Each line ends in CR LF, so "EC" gives "A + e = B\r\nB = C\r\n"; the parser drops the last line
// end. Index 0 has no lines and gives an empty text, as does an index out of range.
std::string CSimDlg::PresetText(int index)
{
    std::string text;
    if (index < 0 || index >= kPresetCount)
        return text;
    for (const char* line : kPresets[index].lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void CSimDlg::TakeEditorText()
{
    TakeMechanismText(GetText(kIdMechanism));
}

void CSimDlg::TakeMechanismText(const std::string& text)
{
    // At most 198 characters, counted as the editor counts them.
    std::size_t end = 0;
    int chars = 0;
    while (end < text.size() && chars < kMaxEditorChars) {
        ++end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along with its
        // first byte. A two-byte letter counts as one character and the cut never splits it.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++chars;
    }
    m_workingMechanism = text.substr(0, end);
}

int CSimDlg::ParseEditor()
{
    TakeEditorText();
    return ParseMechanism();
}

// Only the editor and the preset number change here; m_workingMechanism keeps the old text until
// TakeEditorText runs.
void CSimDlg::OnSelectMechanism()
{
    const int index = GetCurSel(kIdPreset);
    if (index < 0 || index >= kPresetCount)
        return;
    m_presetIndex = index;
    SetText(kIdMechanism, PresetText(index));
}

int CSimDlg::SpeciesNumber(char16_t letter) const
{
    return simchem::LetterNumber(m_speciesLetters, letter);
}

// Returns 1 if the mechanism is usable, or 0 after showing the message, so callers need not report
// again. It works on m_workingMechanism, which TakeEditorText or ReadSimFile must have set, and
// rebuilds the letters, equation texts and reaction table from it.
int CSimDlg::ParseMechanism()
{
    // The simulation and data files keep the mechanism in the code page: a character it lacks is
    // named, never stored as "?".
    if (const std::string message = plat::NotInCodePageMessage(m_workingMechanism); !message.empty()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(message, "Edit Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return 0;
    }
    m_lineCount = 0;
    m_electronCount = 0;
    m_speciesCount = 0;
    std::fill(std::begin(m_speciesLetters), std::end(m_speciesLetters), char16_t(0));
    // ParseEquation writes only the characters it keeps, so without this fill a short equation
    // would keep the tail of a longer one from an earlier parse.
    std::fill(&m_equationText[0][0], &m_equationText[0][0] + kEquationSlots * kEquationChars, char16_t(0));

    // One final line end at most is dropped.
    std::string text = m_workingMechanism;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();

    std::size_t pos = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', pos);
        ++m_lineCount;
        const bool last = lf == std::string::npos;
        m_currentLine = text.substr(pos, last ? std::string::npos : lf - pos);
        if (last) {
            m_equationCount = m_lineCount;
            // An empty last line is not an equation: "A+e=B\r\n\r\n" loses one line end above,
            // then gives lines "A+e=B" and "", hence m_equationCount = 1. Leaving here also lets
            // an empty fourteenth line pass. A wholly empty text ends with 0 equations and is
            // refused below with code 6.
            if (m_currentLine.empty()) {
                --m_equationCount;
                break;
            }
        }
        // The tables hold 13 equations: a fourteenth line is refused on its own line.
        if (m_lineCount > kMaxEquations) {
            ShowEditError(1);
            return 0;
        }
        if (!ParseEquation())
            return 0;
        if (last)
            break;
        pos = lf + 1;
    }

    if (m_electronCount == 0) {
        ShowEditError(6);
        return 0;
    }
    // ParseEquation goes on counting past nine without storing the letter, so this test must come
    // before the reaction table is built from the letters.
    if (m_speciesCount > kMaxSpecies) {
        ShowEditError(9);
        return 0;
    }
    BuildReactionTable();

    // The same two species may meet once: as the reactants or the products of one equation.
    const int n = m_equationCount;
    for (int pass = 0; pass < 2; ++pass) {
        const int a = pass == 0 ? 1 : 3;
        for (int i = 1; i <= n; ++i) {
            const int* ri = m_reactionTable[i];
            if (ri[a + 1] <= 0 || ri[a + 1] == 99)
                continue;
            for (int j = i + 1; j <= n; ++j) {
                const int* rj = m_reactionTable[j];
                if (SamePair(ri[a], ri[a + 1], rj[1], rj[2]) || SamePair(ri[a], ri[a + 1], rj[3], rj[4])) {
                    m_errorEquation = j;
                    ShowEditError(13);
                    return 0;
                }
            }
        }
    }
    return 1;
}

// Reduces the line to letters and signs, then checks the result position by position: species
// belong at 0, 2, 4 and 6, signs at 1, 3 and 5. Spaces, digits and a trailing CR are dropped, so
// "A + e = B" becomes "A+e=B". Accepted lengths are 3, 5 and 7.
int CSimDlg::ParseEquation()
{
    // Keep letters and signs; count them as they come. The table keeps 9 letters and 7
    // characters; a longer line goes on being counted and is refused below.
    std::string s;
    int equals = 0;
    int signs = 0;
    int electrons = 0;
    for (const char c : m_currentLine) {
        if (!plat::IsAsciiLetter(c) && !IsSign(c))
            continue;
        s += c;
        if (c == '=') {
            ++equals;
        } else if (c == '+' || c == '-') {
            ++signs;
        } else if (IsElectron(c)) {
            // The electron must be the third kept character: "A + e = B" and "A - e = B" pass this
            // test, while "e + A = B" and "A = B + e" are refused with code 1.
            if (s.size() != 3) {
                ShowEditError(1);
                return 0;
            }
            ++electrons;
            ++m_electronCount;
        } else if (!SpeciesNumber(static_cast<char16_t>(c))) {
            ++m_speciesCount;
            // Species are numbered from 1 in order of first appearance, across all lines; slot 0
            // stays zero.
            if (m_speciesCount <= kMaxSpecies)
                m_speciesLetters[m_speciesCount] = static_cast<char16_t>(c);
        }
    }
    for (std::size_t k = 0; k < s.size() && k < static_cast<std::size_t>(kMaxKept); ++k)
        m_equationText[m_lineCount - 1][k] = static_cast<char16_t>(s[k]);

    const std::size_t L = s.size();
    auto fail = [this](int code) {
        ShowEditError(code);
        return 0;
    };
    // Looks for x to the right of position from, ignoring case, so "A = a" counts as the same
    // species on both sides.
    auto after = [&](std::size_t from, char x) {
        for (std::size_t k = from + 1; k < L; ++k) {
            if (plat::AsciiUpper(s[k]) == plat::AsciiUpper(x))
                return true;
        }
        return false;
    };
    if (L == 0 && m_lineCount == 1)
        return fail(4);
    // Exactly one "=" also guarantees at least one kept character, which the read of s[0] below
    // relies on. A blank line after the first ends here with code 1.
    if (equals != 1)
        return fail(1);
    if (electrons > 1)
        return fail(7);
    // An electron transfer has one reactant and one product, so "A + e = B + C" is refused.
    if (electrons && signs > 1)
        return fail(1);
    if (L > 1 && s[1] == '=' && after(1, s[0]))
        return fail(8);
    if (L > 3 && s[3] == '=' && (after(3, s[0]) || after(3, s[2])))
        return fail(8);
    if (IsSign(s[0]))
        return fail(1);
    if (L <= 1)
        return fail(5);
    if (plat::IsAsciiLetter(s[1]))
        return fail(2);
    if (L <= 2)
        return fail(5);
    if (IsSign(s[2]))
        return fail(1);
    if (L == 3)
        return 1;
    // Each length test comes before the read of the next position, so this order must be kept.
    // Here "A+B+C=D" has a third reactant and gives code 3, while "A=B+C" goes on and is accepted
    // at length 5.
    if (s[3] == '+' && (s[1] == '+' || s[1] == '-'))
        return fail(3);
    if (s[3] != '+' && s[3] != '=')
        return fail(2);
    if (L == 4)
        return fail(5);
    if (IsSign(s[4]))
        return fail(1);
    if (L == 5)
        return 1;
    if (s[5] != '+')
        return fail(2);
    if (L == 6)
        return fail(5);
    if (IsElectron(s[2]))
        return fail(1);
    if (s[3] == '+')
        return fail(3);
    if (IsSign(s[6]))
        return fail(1);
    if (L == 7)
        return 1;
    if (s[7] == '+' || s[7] == '-')
        return fail(3);
    if (s[7] == '=')
        return fail(1);
    // An eighth kept character is always an error; the cases above only choose the message.
    return fail(2);
}

void CSimDlg::BuildReactionTable()
{
    simchem::BuildReactionTable(m_speciesLetters, m_equationText, m_equationCount, m_reactionTable);
}

void CSimDlg::ShowEditError(int code)
{
    // The code indexes kEditErrors, so the range must grow with that table. Codes 13 to 15 print
    // m_errorEquation, which the caller sets first; codes 1 to 5, 7 and 8 print the line being
    // parsed; the others show their text alone.
    if (code < 1 || code > 16)
        return;
    std::string text;
    if (code == 13)
        text = plat::Format("Error in line %i.\n", m_errorEquation);
    else if (code == 14)
        text = plat::Format("Negative rate constant appears in equation %i.\n", m_errorEquation);
    else if (code == 15)
        text = plat::Format("Potential is beyond the -10V to +10V range in equation %i.\n", m_errorEquation);
    else if (code <= 8 && code != 6)
        text = plat::Format("Error in line %i: %s\n", m_lineCount, m_currentLine.c_str());
    text += kEditErrors[code];
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Edit Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
