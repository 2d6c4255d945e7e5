// Text import: File > Import Text File, opening a text file by name, the choice of the format by
// the first line, and the steps the three format readers share.
#include "datafile/CExpData.h"
#include "datafile/CTechInfo.h"
#include "datafile/TextFormat.h"
#include "datafile/TextImportSteps.h"
#include "datafile/filelists.h"
#include "platform/asciicase.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CParam22D.h"
#include "technique/modeltechniques.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

int CExpData::ImportTextFile()
{
    m_iTechnique = 0;
    plat::FileDialogRequest request;
    request.title = "Import Text File";
    request.filter = "Data Files (*.txt) |*.txt|Data Files (*.DY20) |*.DY20||";
    request.initialFolder = m_strFolder;
    request.overwritePrompt = false;
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return 0;
    std::string path = result.paths.front();
    m_strPathName = path;
    SetFolderFromPath();

    // The extension of the file name: empty gets ".txt", then only txt and DY20 are read.
    const std::size_t dot = filelists::ExtensionDot(path);
    const std::string ext = dot != std::string::npos ? plat::AsciiLowered(path.substr(dot + 1)) : std::string();
    if (ext.empty())
        path += ".txt";
    else if (ext != "txt" && ext != "dy20") {
        ShowFileError(kFileErrTxtExtension);
        return 0;
    }
    return ReadTextFile(path);
}

int CExpData::ReadTextFile(const std::string& path)
{
    m_strPathName = path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowFileError(kFileErrNoTextFile);
        return 0;
    }
    // Read as it is used: a file that is no text is refused from its first line, whatever its size.
    if (!m_file.OpenFileLazily(path, kTextFile.maxBytes)) {
        ShowCannotRead();
        return 0;
    }
    m_strFileTitle = path;
    m_strPathName = path;
    m_strTextRead = path;
    DispatchTextFile();
    m_strTextRead.clear();
    m_file = plat::BinaryReader();
    return m_iReadOk;
}

void CExpData::DispatchTextFile()
{
    m_iPointCount = 0;
    m_iEndOfText = 0;
    m_iLineNumber = 0;
    m_iReadOk = 0;
    m_cut = CutRead();
    m_iTextUtf8 = -1;
    m_strLineText.clear();
    // A byte-order mark at the start: UTF-8, no part of the first line; UTF-16, which no text
    // file of data is written in (its bytes hold no line the readers know).
    const std::size_t head = std::min<std::size_t>(m_file.Remaining(), 3);
    const auto* bytes = head ? reinterpret_cast<const char*>(m_file.At(m_file.Tell(), head)) : nullptr;
    const std::string_view start = bytes ? std::string_view(bytes, head) : std::string_view();
    if (start == "\xEF\xBB\xBF") {
        m_iTextUtf8 = 1;
        (void)m_file.Skip(3);
    } else if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
        RefuseLine(1,
                   "the text is UTF-16; a text file of data is read in UTF-8 or in the Windows-1252 code "
                   "page.");
        return;
    }
    ReadLine();
    if (textformat::Contains(m_strLine, "Exp. start"))
        ReadForeignTextHeader();
    else if (!textformat::Contains(m_strLine, "Date:"))
        ReadOwnTextHeader();
    else
        ReadOlderTextHeader();
    if (m_iReadOk)
        ReportCut();
}

namespace textimport {

int AcceptTechnique(CExpData& data)
{
    // The technique must be one the model in use offers (the application's 1960: its selector's).
    if (modeltech::ReadsTechnique(data.m_iInstrumentModel, data.m_iTechnique))
        return 1;
    data.ShowFileError(CExpData::kFileErrInvalidTechnique);
    data.m_iPointCount = 0;
    data.m_iTechnique = 0;
    return 0;
}

int TakeTechnique(CExpData& data, int technique, int polarographic, int stripping)
{
    data.m_iTechnique = technique;
    if (polarographic)
        data.m_iPolarographic = 1;
    if (stripping)
        data.m_iStripping = 1;
    if (!AcceptTechnique(data))
        return 0;
    LoadTechniqueNames(data);
    return 1;
}

void LoadTechniqueNames(CExpData& data)
{
    CTechInfo info;
    info.m_iTechnique = data.m_iTechnique;
    info.m_iPolarographic = data.m_iPolarographic;
    info.m_iStripping = data.m_iStripping;
    info.m_strAbbrev = data.m_strTechAbbr;
    info.m_strName = data.m_strTechName;
    info.LoadNames();
    data.m_strTechAbbr = info.m_strAbbrev;
    data.m_strTechName = info.m_strName;
}

void FinishSegmentRange(CExpData& data)
{
    data.m_fSegments2 = data.m_fSegments;
    data.m_fSampleInterval2 = data.m_fSampleInterval;
    data.m_iSegmentFrom = 1;
    data.m_iSegmentTo = plat::ToIntChecked(data.m_fSegments);
}

void DeriveWindowFromInitFinal(CExpData& data)
{
    if (data.m_fInitE < data.m_fFinalE) {
        data.m_fHighE = data.m_fFinalE;
        data.m_fLowE = data.m_fInitE;
        data.m_fInitPN = 1.0f;
    } else {
        data.m_fHighE = data.m_fInitE;
        data.m_fLowE = data.m_fFinalE;
        data.m_fInitPN = 0.0f;
    }
}

void SnapSensitivity(CExpData& data)
{
    // A value below every range keeps the older record's index.
    CParam22D snap;
    snap.m_iTechnique = data.m_iTechnique;
    snap.m_fSensitivity = data.m_fSensitivity;
    CParam22D::SnapStoredSensitivity(snap.m_iTechnique, snap.m_iSensitivity, snap.m_fSensitivity);
    data.m_fSensitivity = snap.m_fSensitivity;
    data.m_iSensitivity = snap.m_iSensitivity;
}

void StoreValues(std::string_view line, float* const* targets, int count, textformat::Units units)
{
    double values[5] = {};
    const int found = textformat::ReadValues(line, values, std::min(count, 5), units);
    for (int k = 0; k < found; ++k)
        *targets[k] = static_cast<float>(values[k]);
}

void CopySegment(CExpData& data, int segment, int yFrom, int n)
{
    const long long length = data.DataLength();
    const long long to = static_cast<long long>(segment) * n;
    if (n <= 0 || yFrom < 0 || to + n > length || yFrom + static_cast<long long>(n) > length)
        return;
    std::memmove(data.m_pX + to, data.m_pX, static_cast<std::size_t>(n) * sizeof(float));
    std::memmove(data.m_pY + to, data.m_pY + yFrom, static_cast<std::size_t>(n) * sizeof(float));
}

int SurplusLines::Refuse(const Held& held, int others)
{
    m_refused = held;
    m_others = others;
    return held.line;
}

int SurplusLines::Take(int line, int values, int columns)
{
    ++m_lines;
    const Held held = { line, values, columns };
    if (values <= columns) {
        // The lines of more values before it are no column of the table.
        m_plain = true;
        return m_first.line ? Refuse(m_first, columns) : 0;
    }
    if (m_plain)
        return Refuse(held, columns);
    if (m_first.line && m_first.values != values)
        return Refuse(held, m_first.values);
    if (!m_first.line)
        m_first = held;
    return 0;
}

int SurplusLines::End()
{
    int refused = 0;
    if (m_first.line && !m_plain) {
        if (m_lines >= 2)
            m_appended = m_first;
        else if (m_oneLine && (m_appended.values != m_first.values || m_appended.columns != m_first.columns))
            refused = Refuse(m_first, 0);
    }
    m_first = Held();
    m_lines = 0;
    m_plain = false;
    return refused;
}

std::string SurplusLines::Reason() const
{
    return textformat::SurplusReason(m_refused.values, m_refused.columns, m_others);
}

} // namespace textimport

void CExpData::RefuseValue(const std::string& value)
{
    RefuseLine(m_iLineNumber, textformat::BadValueReason(TypedText(value)));
}

void CExpData::RefuseLine(int line, const std::string& reason)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    // The file last, as every refusal of a file opened by name names it.
    std::string text = textformat::LineErrorText(line, reason);
    if (!m_strTextRead.empty())
        text += "\n" + m_strTextRead;
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CExpData::RefuseEndOfText()
{
    // The last line that holds anything: the reader's count has passed it when the file ends
    // with a line end.
    const int last = m_strLine.empty() && m_iLineNumber > 1 ? m_iLineNumber - 1 : m_iLineNumber;
    RefuseLine(last, "the file ends before its data.");
}

int CExpData::ReadPlainTextData(int columns, int share, const char* endMarker, textformat::Units units, bool pointFirst)
{
    const int length = m_nDataLength;
    int i = 0;
    long long lost = 0;
    textimport::SurplusLines surplus;
    while (std::exchange(pointFirst, false) || ReadLine()) {
        if (endMarker && textformat::Contains(m_strLine, endMarker))
            break;
        if (!textformat::IsDataLine(m_strLine)) {
            // Lines of text between the points part their tables; blank lines do not.
            if (textformat::WithoutTrailingBlanks(m_strLine).empty())
                continue;
            if (const int refused = surplus.End()) {
                RefuseLine(refused, surplus.Reason());
                return -1;
            }
            continue;
        }
        // Each line holds a point's every value: one left out would move the others along.
        if (const auto bad = textformat::BadValue(m_strLine, columns, columns, units)) {
            RefuseValue(*bad);
            return -1;
        }
        // A value more than the columns, where the lines around hold fewer, is a number split in two.
        const int values = textformat::CountValues(m_strLine);
        if (values > columns && textformat::CommasMayBeDecimal(m_strLine)) {
            RefuseLine(m_iLineNumber, textformat::DecimalCommasReason(values, columns));
            return -1;
        }
        if (const int refused = surplus.Take(m_iLineNumber, values, columns)) {
            RefuseLine(refused, surplus.Reason());
            return -1;
        }
        if (i >= length / share) {
            ++lost;
            continue;
        }
        float* const targets[3] = { m_pX + i, m_pY + i, m_pY + length / 3 + i };
        textimport::StoreValues(m_strLine, targets, columns, units);
        ++i;
    }
    if (const int refused = surplus.End()) {
        RefuseLine(refused, surplus.Reason());
        return -1;
    }
    if (lost) {
        ShowDataLengthWarning((i + lost) * share, 1);
        NoteCut(i + lost, i);
    }
    return i;
}
