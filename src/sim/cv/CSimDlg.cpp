#include "sim/cv/CSimDlg.h"

#include "platform/numtext.h"
#include "platform/ui.h"

#include <cctype>

namespace {

constexpr int kIdMechanism = 349;
constexpr int kIdPreset = 377;
constexpr int kIdSystem = 441;
constexpr int kIdDimensionless = 438;
constexpr int kIdEquilibrium = 386;
constexpr int kIdProfile = 385;
constexpr int kIdConcRange = 350;
constexpr int kIdDistRange = 353;
constexpr int kIdDelay = 354;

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

bool IsElectron(char c)
{
    return c == 'e' || c == 'E';
}

bool IsSign(char c)
{
    return c == '+' || c == '-' || c == '=';
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

CSimDlg::CSimDlg()
    : Dialog(239, "Digital Simulation")
{
    AddEdit(kIdMechanism, "Mechanism &Edit").MultiLine();
    AddList(kIdPreset, "Mec&hanism Select");
    AddCombo(kIdSystem, "S&ystem under study");
    AddCheck(kIdDimensionless, "Dime&nsionless current");
    AddCheck(kIdEquilibrium, "&Initial concentration at the equilibrium");
    AddCheck(kIdProfile, "&Display concentration profile during run");
    AddEdit(kIdConcRange, "Conc Range:");
    AddEdit(kIdDistRange, "Dist Range:");
    AddEdit(kIdDelay, "Time Delay Loop (usec):");
    AddOkCancel();
}

bool CSimDlg::OnInitDialog()
{
    AddStrings(kIdPreset,
               { "User Input", "E", "EE", "EEE", "EEEE", "CE", "EC", "EC'", "ECE", "ECEC", "Square Scheme" });
    AddStrings(kIdSystem, { "Diffusive", "Surface" });
    return Dialog::OnInitDialog();
}

void CSimDlg::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdProfile, m_showProfile);
    dx.Check(kIdEquilibrium, m_startAtEquilibrium);
    dx.Check(kIdDimensionless, m_dimensionlessCurrent);
    dx.ListIndex(kIdPreset, m_presetIndex);
    dx.ListIndex(kIdSystem, m_system);
    dx.Text(kIdMechanism, m_mechanism);
    dx.Float(kIdConcRange, m_concRange, 0.001f, 100000.0f);
    dx.Float(kIdDistRange, m_distRange, 0.001f, 10.0f);
    dx.Int(kIdDelay, m_delayUs, 0, 2000000000);
}

void CSimDlg::ShowEditError(int code)
{
    if (code < 1 || code > 16)
        return;
    std::string text;
    if (code == 13 || code == 14 || code == 15) {
        const char* head = code == 13   ? "Error in line %i.\n"
                           : code == 14 ? "Negative rate constant appears in equation %i.\n"
                                        : "Potential is beyond the -10V to +10V range in equation %i.\n";
        text = plat::Format(head, m_errorLine);
    } else if (code != 6 && code != 9 && code < 10) {
        text = plat::Format("Error in line %i: %s\n", m_errorLine, m_errorText.c_str());
    }
    text += kEditErrors[code];
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Edit Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

int CSimDlg::SpeciesNumber(char16_t letter) const
{
    for (int k = 0; k < 10 && m_speciesLetters[k]; ++k) {
        if (Upper(static_cast<char>(m_speciesLetters[k])) == Upper(static_cast<char>(letter)))
            return k + 1;
    }
    return 0;
}

int CSimDlg::ParseEquation(const std::string& line, int lineNumber, int& electrons)
{
    m_errorLine = lineNumber;
    m_errorText = line;
    std::string s;
    int lineElectrons = 0;
    for (char c : line) {
        if (!std::isalpha(static_cast<unsigned char>(c)) && !IsSign(c))
            continue;
        s += c;
        if (IsElectron(c)) {
            if (s.size() != 3) {
                ShowEditError(1);
                return 0;
            }
            ++lineElectrons;
        } else if (!IsSign(c) && !SpeciesNumber(static_cast<char16_t>(c))) {
            if (m_speciesCount < 10)
                m_speciesLetters[m_speciesCount] = static_cast<char16_t>(c);
            ++m_speciesCount;
        }
    }
    electrons += lineElectrons;
    for (std::size_t k = 0; k < 7 && k < s.size(); ++k)
        m_equationText[lineNumber][k] = static_cast<char16_t>(s[k]);
    if (s.empty() && lineNumber == 1) {
        ShowEditError(4);
        return 0;
    }
    // The accepted forms: X=Y, X+e=Y, X-e=Y, X=e+Y, X+Y=Z, X-Y=Z, X=Y+Z and X+Y=Z+W.
    auto letter = [&](std::size_t k) { return k < s.size() && std::isalpha(static_cast<unsigned char>(s[k])); };
    const std::size_t eq = s.find('=');
    const bool oneEq = eq != std::string::npos && s.find('=', eq + 1) == std::string::npos;
    bool valid = false;
    if (oneEq) {
        if (s.size() == 3)
            valid = eq == 1 && letter(0) && letter(2);
        else if (s.size() == 5)
            valid = letter(0) && letter(2) && letter(4)
                && ((eq == 3 && (s[1] == '+' || s[1] == '-')) || (eq == 1 && s[3] == '+'));
        else if (s.size() == 7)
            valid = lineElectrons == 0 && eq == 3 && letter(0) && letter(2) && letter(4) && letter(6)
                && (s[1] == '+' || s[1] == '-') && s[5] == '+';
    }
    if (lineElectrons > 1) {
        ShowEditError(7);
        return 0;
    }
    if (!valid) {
        ShowEditError(!s.empty() && IsSign(s.back()) ? 5 : 1);
        return 0;
    }
    // The same species on both sides of one equation.
    for (std::size_t a = 0; a < eq; ++a) {
        for (std::size_t b = eq + 1; b < s.size(); ++b) {
            if (letter(a) && letter(b) && !IsElectron(s[a]) && !IsElectron(s[b]) && Upper(s[a]) == Upper(s[b])) {
                ShowEditError(8);
                return 0;
            }
        }
    }
    return 1;
}

int CSimDlg::ParseMechanism()
{
    m_speciesCount = 0;
    m_equationCount = 0;
    for (auto& l : m_speciesLetters)
        l = 0;
    for (auto& row : m_equationText)
        for (auto& c : row)
            c = 0;
    std::string text = m_mechanism;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    int electrons = 0;
    int line = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t lf = text.find('\n', pos);
        ++line;
        const std::string current = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        if (line > 13) {
            m_errorLine = line;
            m_errorText = current;
            ShowEditError(1);
            return 0;
        }
        if (lf == std::string::npos) {
            m_equationCount = line;
            if (current.empty() && line > 1)
                --m_equationCount;
            else if (!ParseEquation(current, line, electrons))
                return 0;
            break;
        }
        if (!ParseEquation(current, line, electrons))
            return 0;
        pos = lf + 1;
    }
    if (electrons == 0) {
        ShowEditError(6);
        return 0;
    }
    if (m_speciesCount > 9) {
        ShowEditError(9);
        return 0;
    }
    BuildReactionTable();
    return 1;
}

void CSimDlg::BuildReactionTable()
{
    for (auto& row : m_reactionTable)
        for (int& v : row)
            v = 0;
    for (int r = 1; r <= m_equationCount && r < 14; ++r) {
        std::string s;
        for (char16_t c : m_equationText[r]) {
            if (!c)
                break;
            s += static_cast<char>(c);
        }
        if (s.empty())
            break;
        const std::size_t eq = s.find('=');
        int* row = m_reactionTable[r];
        auto at = [&](std::size_t k) { return k < s.size() ? SpeciesNumber(static_cast<char16_t>(s[k])) : 0; };
        if (s.size() >= 3 && IsElectron(s[2])) {
            row[1] = at(0);
            row[2] = s[1] == '-' ? -99 : 99;
            row[3] = at(4);
        } else if (eq == 1) {
            row[1] = at(0);
            row[3] = at(2);
            row[4] = at(4);
        } else {
            row[1] = at(0);
            row[2] = at(2);
            row[3] = at(4);
            row[4] = at(6);
        }
    }
}

void CSimDlg::ComputeDependentConstants()
{ }

int CSimDlg::CheckKinetics()
{
    for (int r = 1; r <= m_equationCount && r < 14; ++r) {
        m_errorLine = r;
        if (m_k[r] < 0.0f) {
            ShowEditError(14);
            return 0;
        }
        const bool transfer = m_reactionTable[r][2] == 99 || m_reactionTable[r][2] == -99;
        if (transfer && (m_e0OrKb[r] < -10.0f || m_e0OrKb[r] > 10.0f)) {
            ShowEditError(15);
            return 0;
        }
    }
    return 1;
}

int CSimDlg::SolveEquilibrium()
{
    double total = 0.0;
    for (int s = 1; s <= m_speciesCount && s < 10; ++s)
        total += m_conc[s];
    if (total == 0.0) {
        ShowEditError(16);
        return 0;
    }
    return 1;
}
