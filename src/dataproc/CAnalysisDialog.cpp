// The analysis definition files and the Read and Save buttons the four analysis dialogs share.
#include "dataproc/CAnalysisDialog.h"

#include "datafile/filelists.h"
#include "dataproc/CListRep.h"
#include "dataproc/peakreport.h"
#include "doc/Globals.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstring>

namespace {

/// The largest byte count of a stored text: 255 characters of two bytes.
constexpr int kMaxTextBytes = 2 * CAnalysisDialog::kMaxTextChars;

} // namespace

// The extension comes without its dot: the file filters put "*." before it, and a chosen path is
// compared by what follows its last dot. The fileId is the first word a definition file is written
// with and must be read back with.
CAnalysisDialog::CAnalysisDialog(
    int resourceId, std::string caption, int fileId, std::string extension, std::string errorCaption)
    : Dialog(resourceId, std::move(caption))
    , m_iFileId(fileId)
    , m_strExtension(std::move(extension))
    , m_strErrorCaption(std::move(errorCaption))
{ }

void CAnalysisDialog::ShowError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(ErrorText(code), m_strErrorCaption, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// One routine serves both directions, so a single list of fields describes the file for writing
// and reading. A failed read sets m_iRefused, and from then on every read fails too; a caller can
// run through all its fields and test the flag once at the end. A count of 0 or less succeeds
// without touching the buffer.
int CAnalysisDialog::Transfer(void* buffer, int count)
{
    if (count <= 0)
        return 1;
    if (!m_iReading) {
        m_out.WriteBytes(buffer, static_cast<std::size_t>(count));
        return 1;
    }
    if (m_iRefused || !m_in.ReadBytes(buffer, static_cast<std::size_t>(count))) {
        m_iRefused = 1;
        return 0;
    }
    return 1;
}

bool CAnalysisDialog::ReadWord(std::uint32_t& word)
{
    std::uint8_t b[4] = {};
    if (!Transfer(b, 4))
        return false;
    // The lowest byte comes first: 01 02 00 00 gives 513. The top byte is made unsigned before its
    // shift, since 0x80 or more moved up 24 bits does not fit an int.
    word = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

void CAnalysisDialog::Hold(const FileField* field, int value)
{
    // Only the first value refused is kept, so the message names the earliest bad field in file
    // order. A null field means the value has no bounds to meet.
    if (field && m_strValueError.empty() && !field->bounds.Takes(value))
        m_strValueError = plat::dialogtext::ValueRefused(field->name, m_strReadName, value, field->bounds.Message());
}

void CAnalysisDialog::Hold(const FileField* field, float value)
{
    if (field && m_strValueError.empty() && !field->bounds.Takes(value))
        m_strValueError = plat::dialogtext::ValueRefused(field->name, m_strReadName, value, field->bounds.Message());
}

void CAnalysisDialog::TransferInt(int& value, const FileField* field)
{
    if (!m_iReading) {
        const auto u = static_cast<std::uint32_t>(value);
        std::uint8_t b[4] = {};
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<std::uint8_t>(u >> (8 * k));
        Transfer(b, 4);
        return;
    }
    std::uint32_t u = 0;
    if (!ReadWord(u))
        return;
    // In the checking pass the value is only held against its bounds and the caller's variable
    // keeps what it had.
    if (m_iCheckOnly)
        Hold(field, static_cast<int>(u));
    else
        value = static_cast<int>(u);
}

void CAnalysisDialog::TransferFloat(float& value, const FileField* field)
{
    std::uint32_t u = 0;
    if (!m_iReading) {
        // The float travels as its bit pattern, not converted: 1.0 is 0x3F800000 and is stored as
        // 00 00 80 3F. Reading takes the word itself rather than calling TransferInt, so that the
        // bounds are tested on the float and not on its bits.
        std::memcpy(&u, &value, 4);
        int word = static_cast<int>(u);
        TransferInt(word);
        return;
    }
    if (!ReadWord(u))
        return;
    float read = 0.0f;
    std::memcpy(&read, &u, 4);
    if (m_iCheckOnly)
        Hold(field, read);
    else
        value = read;
}

// Five zero words, 20 bytes, are written; on reading they are consumed and dropped, with no bounds
// applied.
void CAnalysisDialog::TransferReserved()
{
    for (int k = 0; k < 5; ++k) {
        int zero = 0;
        TransferInt(zero);
    }
}

// A text is stored as a count of bytes, not characters, followed by UTF-16 units with the low byte
// first: "Ab" becomes the count 4 and then 41 00 62 00.
void CAnalysisDialog::TransferText(std::string& text)
{
    if (!m_iReading) {
        std::u16string wide = plat::Utf8ToUtf16(text);
        if (wide.size() > static_cast<std::size_t>(kMaxTextChars)) {
            wide.resize(kMaxTextChars);
            // A character of two units is not cut in half.
            if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF)
                wide.pop_back();
        }
        std::string bytes;
        bytes.reserve(2 * wide.size());
        for (const char16_t c : wide) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        int n = static_cast<int>(bytes.size());
        TransferInt(n);
        Transfer(bytes.data(), n);
        return;
    }
    int n = 0;
    // With the check flag set, TransferInt would leave n at 0; the text's bytes would then not be
    // passed over and every later field would be read from the wrong place.
    const int keepCheck = m_iCheckOnly;
    m_iCheckOnly = 0; // the count is needed in both passes
    TransferInt(n);
    m_iCheckOnly = keepCheck;
    if (m_iRefused)
        return;
    // A count of 0 or less is an empty text and reads no bytes.
    if (n <= 0) {
        if (!m_iCheckOnly)
            text.clear();
        return;
    }
    // A count above what the writer makes, or one that runs past the end of the file, refuses
    // the whole file: nothing is read from outside it.
    if (n > kMaxTextBytes || static_cast<std::size_t>(n) > m_in.Remaining()) {
        m_iRefused = 1;
        return;
    }
    char bytes[kMaxTextBytes];
    // The checking pass reads the bytes too, which moves the position on to the next field, but
    // leaves text as it was. The limit tested above also keeps n within the local buffer.
    if (!Transfer(bytes, n) || m_iCheckOnly)
        return;
    // An odd count loses its last byte, half a unit: 5 becomes 4.
    text = plat::Utf16LeToUtf8(bytes, static_cast<std::size_t>(n / 2 * 2));
}

void CAnalysisDialog::TransferReservedTexts()
{
    for (int k = 0; k < 5; ++k) {
        std::string empty;
        TransferText(empty);
    }
}

// The identifier and the version take the first eight bytes, and the second pass of
// ReadDefinitionFile relies on that when it seeks to 8.
std::vector<std::uint8_t> CAnalysisDialog::DefinitionBytes()
{
    m_iReading = 0;
    m_out = plat::BinaryWriter();
    int id = m_iFileId;
    int version = 1;
    TransferInt(id);
    TransferInt(version);
    TransferFields();
    return m_out.Take();
}

int CAnalysisDialog::WriteDefinitionFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = DefinitionBytes();
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        plat::ShowMessage("Can not open file for write.", "Error");
        return 0;
    }
    return 1;
}

// Reads the file twice through the same TransferFields: first only checking, then storing. A file
// that is cut short, has another identifier or holds a value out of bounds is thus turned down
// before any field transferred here has changed. Returns 1 only when the fields were stored.
int CAnalysisDialog::ReadDefinitionFile(const std::string& path)
{
    plat::BinaryReader file;
    if (!file.OpenFile(path, kDefinitionFile.maxBytes)) {
        plat::ShowMessage("Can not open file for read.", "Error");
        return 0;
    }
    m_in = std::move(file);
    m_iReading = 1;
    int id = 0;
    int version = 0;
    // First pass: the whole layout must be in the file, with texts of sound counts and values
    // that their fields take.
    m_iRefused = 0;
    // The identifier and version must really be stored in the locals, so checking starts only
    // after them.
    m_iCheckOnly = 0;
    m_strReadName = filelists::FileNameOf(path);
    m_strValueError.clear();
    TransferInt(id);
    TransferInt(version);
    if (!m_iRefused && id == m_iFileId) {
        m_iCheckOnly = 1;
        TransferFields();
        m_iCheckOnly = 0;
    }
    if (m_iRefused || id != m_iFileId || !m_strValueError.empty()) {
        m_iReading = 0;
        m_in = plat::BinaryReader();
        // A broken layout or another identifier is reported ahead of a refused value, which may
        // have been noted before the file ran out.
        if (m_iRefused || id != m_iFileId) {
            ShowError(7);
        } else {
            plat::Ui().Beep(plat::BeepKind::Default);
            plat::ShowMessage(m_strValueError, m_strErrorCaption, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        }
        return 0;
    }
    // Second pass: the fields for real.
    (void)m_in.Seek(8);
    // The member takes the version only once the file has been accepted; a refused file leaves the
    // earlier one.
    m_iVersion = version;
    TransferFields();
    m_iReading = 0;
    m_in = plat::BinaryReader();
    return 1;
}

// Returns 0 without a message when the user cancels; another extension is reported and the file is
// not opened.
int CAnalysisDialog::ReadFromChosenFile()
{
    plat::FileDialogRequest request;
    request.filter = "Data Files (*." + m_strExtension + ") |*." + m_strExtension + "||";
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return 0;
    const std::string& path = chosen.paths.front();
    const std::size_t dot = filelists::ExtensionDot(path);
    // The npos test must come first: npos + 1 wraps to 0 and the whole path would be compared as
    // the extension.
    if (dot == std::string::npos || !plat::EqualsAsciiNoCase(path.substr(dot + 1), m_strExtension)) {
        ShowError(7);
        return 0;
    }
    return ReadDefinitionFile(path);
}

void CAnalysisDialog::SaveToChosenFile(const std::string& folder)
{
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = "Data Files (*." + m_strExtension + ") |*." + m_strExtension + "||";
    request.initialFolder = folder;
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    std::string path = chosen.paths.front();
    const std::size_t dot = filelists::ExtensionDot(path);
    if (dot == std::string::npos) {
        path += "." + m_strExtension;
        // The file dialog asked about the name as chosen, not about the one just made by adding
        // the extension, so an existing file of that name needs its own question here. Any answer
        // but Ok writes nothing.
        if (plat::PathTaken(path)) {
            plat::Ui().Beep(plat::BeepKind::Default);
            if (plat::ShowMessage("This file already exists.\n\nReplace existing file?",
                                  "Save As",
                                  plat::MsgButtons::OkCancel,
                                  plat::MsgIcon::Warning)
                != plat::Answer::Ok)
                return;
        }
    } else if (!plat::EqualsAsciiNoCase(path.substr(dot + 1), m_strExtension)) {
        ShowError(8);
        return;
    }
    (void)WriteDefinitionFile(path);
}
