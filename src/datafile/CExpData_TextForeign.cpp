// Text import of the foreign instrument's "*.DY20" files: the start date, the file name and
// technique lines at fixed positions, the parameters and the data up to "End of data".
#include "datafile/CExpData.h"
#include "datafile/TextFormat.h"
#include "datafile/TextImportSteps.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

using textformat::Contains;
using textformat::IntAt;
using textformat::ValueAt;

namespace {

struct ForeignTechnique
{
    const char* text;
    int technique;
};

const ForeignTechnique kForeignTechniques[] = {
    { "Cyclic Voltammetry", tech::CV },
    { "Linear Sweep Voltammetry", tech::LSV },
    { "Amperometric i-t", tech::IT },
    { "Open Circuit Potentia", tech::OCPT },
};

// A sensitivity written as its exponent: "1" followed by the 10 characters at column.
float SensitivityAt(std::string_view line, std::size_t column)
{
    const std::string text = "1" + std::string(column < line.size() ? line.substr(column, 10) : std::string_view());
    return static_cast<float>(plat::ParseDouble(text));
}

// Applies the first label of the parameter section that occurs in line; false when none does. A
// value that is no number the block can hold goes into bad, and nothing is applied.
bool ApplyForeignParamLine(CExpData& d, std::string_view line, std::optional<std::string>& bad)
{
    // The value of label's line at column: whole on a line laid out as "label ... = value".
    const auto value = [&line, &bad](std::string_view label, std::size_t column) {
        double v = 0.0;
        bad = textformat::ParamValue(line, label, column, v);
        return static_cast<float>(v);
    };
    const auto set = [&bad](float& target, float v) {
        if (!bad)
            target = v;
    };
    if (Contains(line, "Init E"))
        set(d.m_fInitE, value("Init E", 13));
    else if (Contains(line, "High E"))
        set(d.m_fHighE, value("High E", 11));
    else if (Contains(line, "Low  E"))
        set(d.m_fLowE, value("Low  E", 12));
    else if (Contains(line, "End E"))
        set(d.m_fFinalE, value("End E", 12));
    else if (Contains(line, "Scan Rate"))
        set(d.m_fScanRate, value("Scan Rate", 18));
    else if (Contains(line, "Number of Circles"))
        set(d.m_fSegments, 2.0f * value("Number of Circles", 19));
    else if (Contains(line, "Sens1"))
        d.m_fSensitivity = SensitivityAt(line, 18);
    else if (Contains(line, "Sens2")) {
        if (Contains(line, "Off")) {
            d.m_iSecondChannel = 0;
        } else {
            d.m_fSensitivity2 = SensitivityAt(line, 18);
            d.m_iSecondChannel = 1;
            d.m_iE2Scan = 1;
        }
    } else if (Contains(line, "Diff. Scan2")) {
        const float delta = value("Diff. Scan2", 19);
        if (!bad) {
            d.m_fE2Delta = delta;
            if (delta != 0.0f) {
                d.m_iE2DScan = 1;
                d.m_iSecondChannel = 1;
            }
        }
    } else if (Contains(line, "Sampling Rate"))
        set(d.m_fSampleInterval, value("Sampling Rate", 23));
    else if (Contains(line, "Run Time"))
        set(d.m_fRunTime,
            textformat::IsParamLayout(line, "Run Time", 18) ? value("Run Time", 18)
                                                            : static_cast<float>(ValueAt(line, 18, 30)));
    else if (Contains(line, "Offset2"))
        set(d.m_fParam1, value("Offset2", 16));
    else
        return false;
    return true;
}

} // namespace

void CExpData::ReadForeignTextHeader()
{
    m_iModel = 0;
    m_iSourceFit = 0;
    m_iRunYear = IntAt(m_strLine, 17, 4);
    m_iRunMonth = IntAt(m_strLine, 22, 2);
    m_iRunDay = IntAt(m_strLine, 25, 2);
    m_iRunHour = IntAt(m_strLine, 30, 2);
    m_iRunMinute = IntAt(m_strLine, 33, 2);
    m_iRunSecond = 0;

    // Line 2 is not read; line 3 may name the file; lines 4 to 13 are not read; line 14 names
    // the technique. A file that ends before them is no proper text file.
    for (int line = 2; line <= 14; ++line) {
        if (!ReadLine()) {
            RefuseEndOfText();
            return;
        }
        if (line == 3 && Contains(m_strLine, "File name:")) {
            // The name without its extension ".DY20".
            std::string_view name = textformat::BytesAt(m_strLine, 13, 100);
            name.remove_suffix(std::min<std::size_t>(name.size(), 5));
            m_strFileTitle = TypedText(name);
            m_strPathName = m_strFileTitle;
        }
    }
    const ForeignTechnique* found = nullptr;
    for (const ForeignTechnique& row : kForeignTechniques) {
        if (Contains(m_strLine, row.text)) {
            found = &row;
            break;
        }
    }
    if (!found) {
        RefuseLine(m_iLineNumber, QuotedText(textformat::WithoutCr(m_strLine)) + " names no technique.");
        return;
    }
    m_iTechnique = found->technique;
    textimport::LoadTechniqueNames(*this);

    for (;;) {
        if (!ReadLine()) {
            RefuseEndOfText();
            return;
        }
        // The points may follow the parameters without a line between them: the first one,
        // short or not, ends the parameters and is read as a point.
        if (textformat::IsPointLine(m_strLine)) {
            ReadForeignTextData(true);
            return;
        }
        if (m_strLine.size() < 10 || textformat::WithoutTrailingBlanks(m_strLine).empty())
            continue;
        std::optional<std::string> bad;
        const bool known = ApplyForeignParamLine(*this, m_strLine, bad);
        if (bad) {
            RefuseValue(*bad);
            return;
        }
        if (!known)
            break;
    }
    ReadForeignTextData();
}

void CExpData::ReadForeignTextData(bool pointFirst)
{
    // The wait cursor while the data section is read, the standard cursor afterwards.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
    const int length = m_nDataLength;
    const int c = m_iSecondChannel == 1 ? 3 : 2;
    const int n = ReadPlainTextData(c, c == 3 ? 3 : 1, "End of data", textformat::Units::Plain, pointFirst);
    if (n < 0)
        return;
    m_iPointCount = n;
    textimport::FinishSegmentRange(*this);
    if (tech::IsCvOrLsv(m_iTechnique)) {
        m_iPeakShape = 1;
        m_iPlotData = 1;
    } else {
        m_iPeakShape = 0;
    }
    if (m_iSecondChannel == 1)
        textimport::CopySegment(*this, 1, length / 3, n);
    textimport::SnapSensitivity(*this);
    m_iReadOk = 1;
}
