// The listing object: its dialog, data blocks, sink, file writing, number formats and separators.
#include "listing/CListData.h"

#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// A cleared block of count floats, null when memory runs short.
float* AllocateBlock(int count)
{
    // At least one float is requested even for an empty listing, so null stands for a failed
    // allocation and not for a length of zero.
    return static_cast<float*>(plat::AllocateBulkZeroed(static_cast<std::size_t>(std::max(count, 1)) * sizeof(float)));
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

CListData::CListData(int dataLength)
    : Dialog(kResource, "Data List")
    , m_nLength(std::max(dataLength, 0))
{
    AddEdit(kIdText, "").MultiLine().ReadOnly().At(7, 7, 361, 325);
    AddButton(plat::kIdOk, "OK").At(382, 7, 50, 14);

    m_pfX = AllocateBlock(m_nLength);
    m_pfY = AllocateBlock(m_nLength);
    m_piI = AllocateBlock(m_nLength);
    m_piI2 = AllocateBlock(m_nLength);
    m_piI3 = AllocateBlock(m_nLength);
    // A constructor has no result to return, so a failed allocation is only noted here;
    // CheckBlocks reports it when the listing is about to be written or shown.
    m_bBlocksOk = m_pfX && m_pfY && m_piI && m_piI2 && m_piI3;
}

CListData::~CListData()
{
    for (float** block : { &m_pfX, &m_pfY, &m_piI, &m_piI2, &m_piI3 })
        FreeBlock(*block);
}

// Takes the pointer by reference and nulls it, because the writers free some blocks early and the
// destructor then goes over all five again.
void CListData::FreeBlock(float*& block)
{
    if (block) {
        plat::FreeBulk(block);
        block = nullptr;
    }
}

namespace {

std::size_t CopyInto(float* block, int length, const float* values, std::size_t count)
{
    if (!block || !values)
        return 0;
    // The smaller of the two counts protects the block from a longer source array. The returned
    // count is what was really copied, 0 when either pointer is null, and the setters keep it as
    // the number of valid values.
    const std::size_t n = std::min(count, static_cast<std::size_t>(length));
    std::memcpy(block, values, n * sizeof(float));
    return n;
}

} // namespace

void CListData::SetX(const float* values, std::size_t count)
{
    m_nX = CopyInto(m_pfX, m_nLength, values, count);
}

void CListData::SetY(const float* values, std::size_t count)
{
    m_nY = CopyInto(m_pfY, m_nLength, values, count);
}

void CListData::SetThird(const float* values, std::size_t count)
{
    m_nI = CopyInto(m_piI, m_nLength, values, count);
}

void CListData::SetImage(const float* first, int rows0, const float* second, int rows1)
{
    m_pfImage[0] = first;
    m_pfImage[1] = second;
    // A missing channel gets zero rows whatever count came with it, so a row count above zero
    // implies a pointer that can be read.
    m_nImageRows[0] = first ? std::max(rows0, 0) : 0;
    m_nImageRows[1] = second ? std::max(rows1, 0) : 0;
}

int CListData::CheckBlocks()
{
    if (m_bBlocksOk)
        return 1;
    plat::ShowMessage("Not enough memory for data.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    return 0;
}

// ---- The sink -----------------------------------------------------------------------------------

int CListData::OutputLine()
{
    if (m_bToDialog) {
        m_strDialogText += m_szLine;
        m_strDialogText += "\r\n";
        return 1;
    }
    // The file is a text file of the system's code page: every line feed, the line's own end
    // included, reaches the disk as carriage return and line feed.
    std::string converted;
    std::string_view bytes = m_szLine;
    // Plain ASCII is the same in both encodings, so such lines skip the conversion. For the
    // others, converted must outlive the loop below, since bytes then points into it.
    if (!IsAscii(bytes)) {
        converted = plat::Utf8ToCodePage(bytes);
        bytes = converted;
    }
    // Each pass writes one piece and its line end. "a\nb" gives a, CR LF, b, CR LF; an empty line
    // still gives one CR LF, because the loop leaves only after writing.
    for (std::size_t start = 0;;) {
        const std::size_t lf = bytes.find('\n', start);
        const std::string_view piece = bytes.substr(start, lf == std::string_view::npos ? bytes.npos : lf - start);
        (void)m_file.Write(piece.data(), piece.size());
        (void)m_file.Write("\r\n", 2);
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return 1;
}

void CListData::WriteSections()
{
    if (m_bListMemo)
        WriteHeaderSection();
    if (m_bListParams)
        WriteParamSection();
    if (m_bListResults)
        WriteResultsSection();
    if (m_bListData)
        WriteDataSection();
}

void CListData::ShowWriteError()
{
    plat::ShowMessage("Can not write file " + m_strTextPath + ": " + m_file.ErrorText(), "Error");
}

int CListData::WriteTextFile(plat::Placement placement)
{
    // The destination is set before any section runs, because OutputLine and UserText both choose
    // by it. The left-out list is emptied so that the later notice speaks of this file alone.
    m_bToDialog = 0;
    m_leftOut.clear();
    if (!CheckBlocks())
        return 0;
    if (!m_file.Open(m_strTextPath, placement)) {
        // What stands at the path and is no file (a pipe, a device, a folder) is named with what
        // it is, on a line of its own.
        if (m_bShowErrors) {
            const std::string kind = plat::NotAFile(m_strTextPath);
            plat::ShowMessage(kind.empty() ? std::string("Can not open file for write")
                                           : "Can not open file for write\n" + m_strTextPath + ": " + kind,
                              "Error");
        }
        return 0;
    }
    WriteSections();
    // The x and y blocks are gone after the sections, so one object writes its points once; a
    // later SetX or SetY finds a null block and copies nothing.
    FreeBlock(m_pfX);
    FreeBlock(m_pfY);
    // OutputLine ignores the result of each write, so this is the place where a failure during the
    // sections comes to light.
    if (!m_file.Close()) {
        if (m_bShowErrors)
            ShowWriteError();
        return 0;
    }
    // The numbered name goes back into m_strTextPath, from which callers read the path written and
    // LeftOutNotice names the file.
    if (placement == plat::Placement::NewName)
        m_strTextPath = m_file.Path();
    return 1;
}

bool CListData::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The text is written once; a second opening shows it again.
    if (!m_bWritten) {
        if (!CheckBlocks()) {
            EndDialog(plat::kIdCancel);
            return true;
        }
        // Set only once the blocks are known to exist. From here on the text lives in
        // m_strDialogText, which is why the point blocks can be freed below and a second opening
        // needs none of them.
        m_bWritten = true;
        m_bToDialog = 1;
        // Integrated data are charges already: they get no charge column of their own.
        if (m_bProcIntegral)
            m_bListCharge = 0;
        WriteSections();
        FreeBlock(m_pfX);
        FreeBlock(m_pfY);
        FreeBlock(m_piI2);
        FreeBlock(m_piI3);
    }
    SetText(kIdText, m_strDialogText);
    return true;
}

// ---- Number formats and separators ------------------------------------------------------------

const char* CListData::FormatNumber(float value)
{
    const double x = value;
    const double a = std::fabs(x);
    std::string text;
    // Zero is taken first, since the next test would send it to the exponent form. Negative zero
    // also lands here and loses its sign.
    if (a == 0.0) {
        text = "0";
    } else if (a < 0.001 || a > 1000.0) {
        text = plat::FormatShortExponent(x);
    } else if (std::fabs(x - std::trunc(x)) < 0.001) {
        // Only values just beyond a whole number, away from zero, come here: 5.0004 leaves 0.0004
        // and gives "5". 2.9996 leaves 0.9996 and goes on to the decimals. 1000 itself is still
        // written whole, as the exponent form starts above it.
        text = plat::Format("%.0f", x);
    } else {
        // Decimals by magnitude; from 100 to 1000 a whole number, untrimmed.
        int decimals = 0;
        if (a < 0.01)
            decimals = 6;
        else if (a < 0.1)
            decimals = 5;
        else if (a < 1.0)
            decimals = 4;
        else if (a < 10.0)
            decimals = 3;
        else if (a < 100.0)
            decimals = 1;
        // 0.0996 gets five decimals, "0.09960", and is trimmed to "0.0996"; 45.67 gets one,
        // "45.7"; 123.4 gets none, "123".
        text = plat::Format("%.*f", decimals, x);
        bool trimmedToTwo = false;
        if (decimals > 0) {
            // Trimming stops at the decimal point, which stays, or at two characters. It runs only
            // with decimals present, so the zeros of a whole number such as "120" are not cut.
            while (text.size() > 2 && text.back() == '0')
                text.pop_back();
            trimmedToTwo = text.size() <= 2;
        }
        // Not-a-number keeps the library's text, which reads as no number.
        if ((decimals == 0 || trimmedToTwo) && !std::isnan(x) && plat::ParseDouble(text) == 0.0)
            text = "0";
    }
    // The result sits in the object's one number buffer, cut to 199 characters if need be. Each
    // format call overwrites it, so a caller must use or copy the text before formatting the next
    // number.
    m_nNumber = std::min(text.size(), sizeof m_szNumber - 1);
    std::memcpy(m_szNumber, text.data(), m_nNumber);
    m_szNumber[m_nNumber] = 0;
    return m_szNumber;
}

namespace {

// printf's "%.*f" or "%.*e" of value into buffer (std::to_chars writes exactly that form).
std::size_t ToChars(char* buffer, std::size_t size, double value, std::chars_format form, int precision)
{
    // One byte is held back for the terminator, which std::to_chars does not write. If the number
    // does not fit, the result is an empty string of length 0.
    const auto [end, ec] = std::to_chars(buffer, buffer + size - 1, value, form, precision);
    const std::size_t n = ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0;
    buffer[n] = 0;
    return n;
}

} // namespace

const char* CListData::FormatFixed(float value, int decimals)
{
    const int precision = decimals >= 0 && decimals <= 5 ? decimals : 6;
    m_nNumber = ToChars(m_szNumber, sizeof m_szNumber, value, std::chars_format::fixed, precision);
    return m_szNumber;
}

const char* CListData::FormatExp(float value, int decimals)
{
    const int precision = decimals >= 0 && decimals <= 8 ? decimals : 9;
    const std::size_t n = ToChars(m_szNumber, sizeof m_szNumber, value, std::chars_format::scientific, precision);
    // The exponent is shortened in place, "1.230e-04" to "1.230e-4", so the length has to be taken
    // from this call and not from ToChars.
    m_nNumber = plat::ShortenExponent(m_szNumber, n);
    return m_szNumber;
}

const char* CListData::Separator(int code)
{
    switch (code) {
    case 1:
        return "\t";
    case 2:
        return " ";
    case 3:
        return "\n";
    default:
        return ", ";
    }
}

std::string CListData::SeparatorText(int code)
{
    return Separator(code);
}

bool CListData::FitsCodePage(const std::string& text)
{
    return plat::SurvivesCodePage(text);
}

std::string CListData::UserText(const char* what, const std::string& text)
{
    if (m_bToDialog || FitsCodePage(text))
        return text;
    // The label and the whole text are kept in the order of writing, which is the order
    // LeftOutNotice lists them in. The caller receives an empty string, so no partly converted
    // text reaches the file.
    m_leftOut.emplace_back(what, text);
    return std::string();
}

std::string CListData::LeftOutNotice(bool dataFileKeepsThem) const
{
    if (m_leftOut.empty())
        return std::string();
    std::string what;
    std::string all;
    for (std::size_t k = 0; k < m_leftOut.size(); ++k) {
        // Joins the labels as a sentence does: of three, the second follows ", " and the third "
        // and ". The texts themselves are run together in all, so the notice names the unsupported
        // characters of all of them in one place.
        if (k > 0)
            what += k + 1 == m_leftOut.size() ? " and " : ", ";
        what += m_leftOut[k].first;
        all += m_leftOut[k].second;
    }
    const bool several = m_leftOut.size() > 1;
    std::string notice = "The text file " + m_strTextPath + " holds Windows-1252 characters alone, which have no "
        + plat::CharactersNotInCodePage(all) + ": " + what + (several ? " were left out of it" : " was left out of it");
    // The verb and pronoun follow the number of left-out texts. The clause is added only at the
    // caller's word, as this object cannot tell whether a data file with the same texts exists.
    if (dataFileKeepsThem)
        notice += several ? "; the data file keeps them" : "; the data file keeps it";
    return notice + ".";
}
