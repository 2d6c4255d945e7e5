// Simulation files (*.sim): a fixed little-endian record of the settings with no signature,
// 16-bit integers, single-precision floats, half of the species and equation tables, then the
// 16-bit length and the mechanism text in the system code page. One field list reads and writes.
#include "datafile/filelists.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <bit>
#include <cstring>

// TransferField copies the host's own bytes with memcpy, so the record matches the file only where
// the host stores the low byte first. Word builds its value by shifts and does not depend on this.
static_assert(std::endian::native == std::endian::little, "simulation files are little-endian");

namespace {

constexpr int kIdMechanism = 349;
constexpr int kIdPreset = 377;
constexpr int kIdSystem = 441;
constexpr int kIdDimensionless = 438;
constexpr int kIdProfile = 385;
constexpr const char* kFilter = "Data Files (*.sim) |*.sim||";

// Offsets of the fields a reader checks before it takes anything.
constexpr std::size_t kAtPreset = 4;
// These offsets follow from the order of fields in TransferRecord, where each leading integer
// takes 2 bytes: m_system is the fourth, so it starts at 3 * 2 = 6. Moving a field there means
// changing them here.
constexpr std::size_t kAtSystem = 6;
constexpr std::size_t kAtSpecies = 8;
constexpr std::size_t kAtEquations = 10;
// The record is 436 bytes long: 7 integers (14 bytes) and 13 floats (52) reach offset 66, and the
// rate, species and text tables fill the rest. The text's length word follows directly.
constexpr std::size_t kAtLength = 436;

// The bytes are unsigned, so the result lies in 0..65535 and callers need no test for negative
// values; bytes 0x34, 0x12 give 0x1234. There is no bounds check: at + 1 must lie inside the
// vector.
int Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

} // namespace

// Mode 1 copies out of m_fileBytes at m_filePos; any other mode appends to the end. When reading
// past the end the field keeps its value, but m_filePos still advances, so later fields do not
// slide into the wrong place.
void CSimDlg::TransferField(void* field, int bytes)
{
    const auto n = static_cast<std::size_t>(bytes);
    if (m_fileMode == 1) {
        if (m_filePos + n <= m_fileBytes.size())
            std::memcpy(field, m_fileBytes.data() + m_filePos, n);
    } else {
        const auto* p = static_cast<const std::uint8_t*>(field);
        m_fileBytes.insert(m_fileBytes.end(), p, p + n);
    }
    m_filePos += n;
}

// The order of these calls is the file format itself. Inserting, removing or resizing a field
// shifts all that follows it and makes existing files unreadable.
void CSimDlg::TransferRecord()
{
    // Integers travel as their low 16 bits.
    auto word = [this](int& value) {
        // Only 0..65535 survives a round trip: 70000 would be written as 4464, and -1 would come
        // back as 65535.
        std::uint16_t w = static_cast<std::uint16_t>(value);
        TransferField(&w, 2);
        if (m_fileMode == 1)
            value = w;
    };
    auto real = [this](float& value) { TransferField(&value, 4); };
    word(m_showProfile);
    word(m_dimensionlessCurrent);
    word(m_presetIndex);
    word(m_system);
    word(m_speciesCount);
    word(m_equationCount);
    word(m_sensitivityIndex);
    for (float* f : { &m_temperature,
                      &m_area,
                      &m_resistance,
                      &m_capacitance,
                      &m_initE,
                      &m_highE,
                      &m_lowE,
                      &m_sweepSegments,
                      &m_scanPolarity,
                      &m_scanRate,
                      &m_quietTime,
                      &m_sensitivity,
                      &m_sampleInterval })
        real(*f);
    for (int r = 0; r < kEquationSlots; ++r) {
        real(m_k[r]);
        real(m_e0OrKb[r]);
        real(m_alpha[r]);
    }
    for (int s = 0; s < kSpeciesSlots; ++s) {
        real(m_conc[s]);
        real(m_diffusion[s]);
    }
    // Half of each table: slot 0 and species 1..4, and the rows of equations 1..7 (rows 0..6).
    // The next parse rebuilds them whole.
    TransferField(m_speciesLetters, 10);
    TransferField(&m_equationText[0][0], 112);
}

// Writes what the members hold now, without parsing, so the caller must run ParseMechanism first
// to make the counts and tables agree with the text. The buffer is moved out to the caller; the
// next call clears it before use.
std::vector<std::uint8_t> CSimDlg::SimFileBytes()
{
    m_fileMode = 0;
    m_fileBytes.clear();
    m_filePos = 0;
    TransferRecord();
    const std::string text = plat::Utf8ToCodePage(m_workingMechanism);
    // The length counts code page bytes, not UTF-8 ones, and is capped so that it fits its word
    // and equals the number of bytes appended below.
    std::uint16_t n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    TransferField(&n, 2);
    m_fileBytes.insert(m_fileBytes.end(), text.begin(), text.begin() + n);
    return std::move(m_fileBytes);
}

int CSimDlg::WriteSimFile(const std::string& path)
{
    if (!ParseMechanism())
        return 0;
    const std::vector<std::uint8_t> bytes = SimFileBytes();
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Can not open file for write.\n" + plat::LastFileError(),
                          "Edit Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        return 0;
    }
    return 1;
}

int CSimDlg::ReadSimFile(const std::string& path)
{
    // The whole record is checked before any field is taken.
    std::vector<std::uint8_t> bytes;
    const bool read = plat::ReadFileBytes(path, bytes, kSimFile.maxBytes);
    // The order of the tests matters: Word may read the length at 436 only once the size is known
    // to cover the header. Extra bytes after the text are accepted.
    const bool whole = read && bytes.size() >= kFileHeaderBytes
        && kFileHeaderBytes + static_cast<std::size_t>(Word(bytes, kAtLength)) <= bytes.size();
    const bool inRange = whole && Word(bytes, kAtPreset) < kPresetCount && Word(bytes, kAtSystem) <= 1
        && Word(bytes, kAtSpecies) >= 1 && Word(bytes, kAtSpecies) <= 9 && Word(bytes, kAtEquations) >= 1
        && Word(bytes, kAtEquations) <= 13;
    if (!inRange) {
        ShowEditError(10);
        return 0;
    }
    // Every value is held to its field's bounds before the dialog takes any.
    {
        // A scratch dialog takes the record first, so a refused value leaves this dialog's
        // settings as they were. CheckValues shows the message itself, which is why nothing is
        // reported here.
        CSimDlg read;
        read.m_fileBytes = bytes;
        read.m_fileMode = 1;
        read.TransferRecord();
        if (!read.CheckValues(simbounds::Use::File, filelists::FileNameOf(path)))
            return 0;
    }
    m_fileBytes = std::move(bytes);
    m_fileMode = 1;
    m_filePos = 0;
    TransferRecord();
    std::uint16_t n = 0;
    // TransferRecord has left m_filePos at the length word. The checks above have proved that n
    // bytes of text follow, so the range below stays inside the buffer.
    TransferField(&n, 2);
    const std::string text(m_fileBytes.begin() + static_cast<std::ptrdiff_t>(kFileHeaderBytes),
                           m_fileBytes.begin() + static_cast<std::ptrdiff_t>(kFileHeaderBytes + n));
    m_workingMechanism = plat::CodePageToUtf8(text);
    m_mechanism = m_workingMechanism;
    m_fileBytes.clear();
    m_fileMode = 0;
    return 1;
}

int CSimDlg::CheckValues(simbounds::Use use, const std::string& fileName)
{
    simbounds::Refusal refusal;
    if (simbounds::CheckSettings(*this, use, refusal))
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(
        simbounds::RefusalText(refusal, fileName), "Edit Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    return 0;
}

void CSimDlg::OnSave()
{
    // The file takes the two check boxes as they show now.
    if (!UpdateData(true))
        return;
    // Parsing before the file dialog opens reports a bad mechanism before the user has chosen a
    // name.
    TakeEditorText();
    if (!ParseMechanism())
        return;
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = kFilter;
    request.initialFolder = m_initialFolder;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    std::string path = chosen.paths.front();
    // The dialog does not ask about overwriting. A name without an extension, such as "scan",
    // becomes "scan.sim" and is refused if that exists, since the user did not pick that file;
    // "scan.sim" given in full goes straight to the write.
    if (filelists::ExtensionDot(path) == std::string::npos) {
        path += ".sim";
        if (plat::PathTaken(path)) {
            ShowEditError(11);
            return;
        }
    } else if (!filelists::HasExtension(path, "sim")) {
        ShowEditError(12);
        return;
    }
    (void)WriteSimFile(path);
    GotoControl(kIdMechanism);
}

void CSimDlg::OnRead()
{
    plat::FileDialogRequest request;
    request.filter = kFilter;
    request.initialFolder = m_initialFolder;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    if (!filelists::HasExtension(path, "sim")) {
        ShowEditError(10);
        return;
    }
    if (!ReadSimFile(path))
        return;
    // The controls are filled only after a successful read, so a refused file leaves the screen
    // unchanged.
    SetText(kIdMechanism, m_workingMechanism);
    SetCurSel(kIdPreset, m_presetIndex);
    SetCurSel(kIdSystem, m_system);
    SetCheck(kIdDimensionless, m_dimensionlessCurrent ? 1 : 0);
    SetCheck(kIdProfile, m_showProfile ? 1 : 0);
    GotoControl(kIdMechanism);
}
