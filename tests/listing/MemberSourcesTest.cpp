// Where the data listing's section flags and text options come from: each case gives one text
// format setting a value other than the one a new listing holds (and than the setting's default,
// where a flag allows), lists the present data in the listing window
// (View > Data Listing) and reads the listing's member; the document's report and convention
// settings come along the same road, and so does the quantity of a Fourier spectrum.
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "support/MemberSources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A listing is built for the length of its data: a new one before any source holds none.
template <>
struct ectest::NewObject<CListData>
{
    static std::unique_ptr<CListData> Make() { return std::make_unique<CListData>(0); }
};

namespace {

using ectest::KeepValues;
using ectest::SourceCase;
using Doc = CEcDoc;
using K = KeepValues;
using L = CListData;

class ListingSources : public ectest::DocumentDialogTest
{
};

template <class T>
SourceCase<L> Text(const char* what, T& setting, T value, T L::*member)
{
    return { what, [&setting, value](Doc&, K& k) { k(setting) = value; }, [member](L& l) { return l.*member; },
             static_cast<double>(value) };
}

TEST_F(ListingSources, ListingTakesTheTextFormatAndTheReportSettings)
{
    const std::vector<SourceCase<L>> cases = {
        // Sections a new listing leaves out: listed, as the settings list them by default.
        Text("memo", g_iTextMemo, 1, &L::m_bListMemo),
        Text("parameters", g_iTextParameters, 1, &L::m_bListParams),
        Text("results", g_iTextResults, 1, &L::m_bListResults),
        Text("numeric data", g_iTextNumericData, 1, &L::m_bListData),
        Text("Nanoscope header", g_iTextNanoscope, 1, &L::m_bNanoscopeHeader),
        Text("DigiSim format", g_iTextDigiSim, 1, &L::m_bDigiSimFormat),
        Text("Excel 3D format", g_iTextExcel3D, 1, &L::m_bExcel3dFormat),
        Text("3 column impedance", g_iText3ColumnImp, 1, &L::m_bImp3Column),
        Text("charge", g_iTextCharge, 1, &L::m_bListCharge),
        Text("charge reset every segment", g_iTextChargeReset, 1, &L::m_bChargeResetSegment),
        Text("time", g_iTextTime, 1, &L::m_bListTime),
        Text("CP for battery test", g_iTextCpBattery, 1, &L::m_bBatteryCp),
        Text("segment separator", g_iTextSegmentSeparator, 1, &L::m_bSegmentSeparator),
        Text("Mott-Schottky", g_iTextMottSchottky, 1, &L::m_bMottSchottky),
        Text("separator", g_iTextSeparator, 2, &L::m_iSeparator),
        Text("significant figures", g_iTextSigFigures, 7, &L::m_iSigFigures),
        Text("data point interval", g_iDataPointInterval, 5, &L::m_iTextInt),
        Text("compare with previous point", g_iTextCompare, 20, &L::m_iComparePrev),
        { "selected segments from", [](Doc&, K& k) { k(g_iTextCvSegments) = 1, k(g_iTextSegFrom) = 2; },
          [](L& l) { return l.m_iSegFrom; }, 2 },
        { "selected segments to", [](Doc&, K& k) { k(g_iTextCvSegments) = 1, k(g_iTextSegTo) = 3; },
          [](L& l) { return l.m_iSegTo; }, 3 },
        // Without the choice the listing takes every segment of the data.
        { "all segments without the choice", [](Doc& d, K& k) { k(g_iTextCvSegments) = 0, d.m_data.m_fSegments = 4; },
          [](L& l) { return l.m_iSegTo; }, 4 },
        { "current polarity", [](Doc&, K& k) { k(g_iCathodicPositive) = 1; }, [](L& l) { return l.m_bCathodicPositive; }, 1 },
        { "report peak area", [](Doc&, K& k) { k(g_iReportPeakArea) = 1; }, [](L& l) { return l.m_bReportPeakArea; }, 1 },
        // The quantity of a Fourier spectrum: 1, its real part.
        { "Fourier quantity", [](Doc& d, K&) { d.m_data.m_iHeader41 = 1; }, [](L& l) { return l.m_iFtQuantity; }, 1 },
    };
    ectest::OpenThroughCommand(m_ui, cases, [](CEcDoc& doc) { doc.ListData(0); });
}

} // namespace
