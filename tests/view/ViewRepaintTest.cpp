// What a paint writes (the displayed ranges, the windows and display arrays, the file lists, the
// title, the view's range) is what the next paint finds and writes again: a data file opened as
// the application opens it and drawn on the screen or the page gives the same document fields,
// the same column and the same drawn texts at its first paint and the next. A frozen axis keeps
// the range the user set, which the noise statistics read, and a zoom keeps its axes.
#include "ViewFixture.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "datafile/xyfile.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Selects the device for the two paints that are compared. With PageBetween both compared paints
// are on the screen, and the printed page in between is painted only for what it may leave behind
// in the document and the view.
enum class Output {
    Screen,
    Page,
    PageBetween, ///< the screen, the printed page, then the screen again
};

// Everything a paint may have written, as "name=value" entries, with the texts it drew.
struct Painted
{
    // The test pairs the entries of two snapshots by position, so Take must list them in a fixed
    // order. The name in each entry only serves the failure message.
    std::vector<std::string> fields;
    std::vector<std::string> column;
    std::vector<std::string> drawn;
};

// Nine significant digits tell any two different float values apart, so comparing the texts is as
// strict as comparing the values. It also tells 0 from -0, and a NaN, which never equals itself as
// a number, compares equal to another as text.
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Joins with "|" between the items: { "a", "b" } gives "a|b" and an empty list gives "".
std::string Joined(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& s : list)
        text += (text.empty() ? "" : "|") + s;
    return text;
}

// Snapshot of the state after a paint, for comparison with a later one. It only reads, so taking
// it cannot affect the next paint.
Painted Take(const CEcDoc& doc, const CEcView& view, const plat::RecordingDC& dc)
{
    Painted p;
    for (const auto& [name, block] : { std::pair{ "setup.", &doc.m_setup }, std::pair{ "data.", &doc.m_data } }) {
        for (const ParamField& f : ParamBlockFields()) {
            for (int k = 0; k < f.count; ++k) {
                // Array fields get one entry per element, named with its index, so a change is
                // reported for the element it happened in; single fields carry no index.
                const std::string at = name + std::string(f.name) + (f.count > 1 ? "[" + std::to_string(k) + "]" : "");
                // Each accessor fits one kind of field, so the kind has to be checked before the
                // block is read; whatever is neither Int nor Float is read as strings.
                if (f.kind == ParamKind::Int)
                    p.fields.push_back(at + "=" + std::to_string(f.Ints(*block)[k]));
                else if (f.kind == ParamKind::Float)
                    p.fields.push_back(at + "=" + Number(f.Floats(*block)[k]));
                else
                    p.fields.push_back(at + "=" + f.Strings(*block)[k]);
            }
        }
    }
    const std::pair<const char*, std::string> others[] = {
        { "m_strTitle", doc.m_strTitle },
        { "m_strFileList", doc.m_strFileList },
        { "m_iFileCount", std::to_string(doc.m_iFileCount) },
        { "m_strCurrentFile", doc.m_strCurrentFile },
        { "m_arrOverlayFiles", Joined(doc.m_arrOverlayFiles) },
        { "m_arrParallelFiles", Joined(doc.m_arrParallelFiles) },
        { "m_iDataSaved", std::to_string(doc.m_iDataSaved) },
        { "m_iPlotLayout", std::to_string(doc.m_iPlotLayout) },
        { "m_iZoomed", std::to_string(doc.m_iZoomed) },
        { "view range",
          Number(view.m_fXMin) + " " + Number(view.m_fXMax) + " " + Number(view.m_fYMin) + " " + Number(view.m_fYMax) },
    };
    for (const auto& [name, value] : others)
        p.fields.push_back(std::string(name) + "=" + value);
    // The display arrays as far as any block of the data reaches.
    const int n = std::min(4 * std::max(doc.m_setup.m_iPointCount, doc.m_data.m_iPointCount), doc.GetDataLength());
    // The limit is four times the larger point count, cut to the length of the arrays: 300 points
    // give 1200 entries if the arrays are that long. Taking the larger count matters when a table
    // of 10 points stands over a file of 300.
    for (int i = 0; i < n; ++i)
        p.fields.push_back("display[" + std::to_string(i) + "]=" + Number(doc.m_pDispX[i]) + " "
                           + Number(doc.m_pDispY[i]));
    for (const CEcView::ColumnText& t : view.m_columnTexts)
        p.column.push_back(t.text);
    // Keeps what stands between the first and the last quote of a log line, so an apostrophe
    // inside the text survives. The rest of the line is dropped and takes no part in the
    // comparison.
    for (const std::string& line : ectest::LogLines(dc, "text "))
        p.drawn.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
    return p;
}

// Sets the X and Y freeze flags together with the ranges they hold. Call it after the fill
// function, so that nothing the fill writes can replace these values.
void FreezeBoth(CExpData& d, float x0, float x1, float y0, float y1)
{
    d.m_iOption64 = d.m_iOption65 = 1;
    d.m_fXMin = x0;
    d.m_fXMax = x1;
    d.m_fYMin = y0;
    d.m_fYMax = y1;
}

// The second-channel and all-channels cases below repeat the 300 points as a literal, so the count
// has to change in all three places together.
void Cv(CExpData& d)
{
    ectest::FillCv(d, 300, 1.0f, "cv");
}

void FrozenCv(CExpData& d)
{
    Cv(d);
    FreezeBoth(d, -0.47f, -0.27f, 0.13e-7f, 2.77e-7f);
}

// A voltammogram with its X range frozen, under a table shown in its place.
void CvUnderTable(CExpData& d)
{
    Cv(d);
    // Only X is frozen. The limits fall between the points of Table, whose x runs from 1 to 10:
    // 1.3 to 7.7 takes in x = 2 to 7 and cuts off points at both ends.
    d.m_iOption64 = 1;
    d.m_fXMin = 1.3f;
    d.m_fXMax = 7.7f;
}

void CurrentNoise(CExpData& d)
{
    ectest::FillFrozenNoise(d, 0);
}

// A double potential step, 1 ms per point.
void Steps(CExpData& d)
{
    // Two steps of 200 points each. The numbers below have to agree: 0.2 s of pulse width at 0.001
    // s per point is 200 points, which is also n / 2.
    const int n = 400;
    d.m_iTechnique = tech::CA;
    d.m_strTechAbbr = "CA";
    d.m_iPointCount = n;
    d.m_fHighE = 0.5f;
    d.m_fLowE = -0.2f;
    d.m_fInitPN = 1.0f;
    d.m_fSegments = 2.0f;
    d.m_fPulseWidth = 0.2f;
    d.m_fSampleInterval = 0.001f;
    d.m_iSegmentPoints = n / 2;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 2;
    // The current decays with one over the square root of the time since its own step began. The +
    // 1 starts that time at 1 ms, not 0, which would divide by zero: the first step falls from
    // about 6.3e-5 to 4.5e-6, and the second starts again at about -3.8e-5.
    for (int i = 0; i < n; ++i)
        d.m_pY[i] = (i < n / 2 ? 1.0f : -0.6f) * 2e-6f / std::sqrt(0.001f * static_cast<float>(i % (n / 2) + 1));
}

// Ten points of a table shown in place of the data, as the X-Y and analysis commands leave them.
void Table(CEcDoc& doc)
{
    // The points lie on y = 2x + 1, from (1, 3) to (10, 21), which is why the linear fit case
    // expects "Slp = 2".
    for (int i = 0; i < 10; ++i) {
        doc.m_pDispX[i] = static_cast<float>(i) + 1.0f;
        doc.m_pDispY[i] = 2.0f * static_cast<float>(i) + 3.0f;
    }
    // Only the data block takes the table's count; the setup block is left as the file set it. The
    // window's last index is one past the last point.
    doc.m_data.m_iPointCount = 10;
    doc.m_data.m_iWindowFirst = 0;
    doc.m_data.m_iWindowLast = 10;
}

class ViewRepaint : public ectest::ViewFixture
{
protected:
    ectest::TempHome home;
};

TEST_F(ViewRepaint, WhatAPaintWritesTheNextPaintWritesAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(CExpData&)> file;
        // May be empty, for a file shown just as it was opened; the loop tests it before the call.
        std::function<void(CEcDoc&, CEcView&)> shown; // what a command left before the paint
        Output output;
        const char* line; // a line of the column that both paints write
    };
    // Differs from Cv in point count and in the scale argument, so an overlay that left its own
    // values in the document would show up in the fields.
    const std::string other =
        ectest::WriteDataFile(home.Path(), "other.bin", [](CExpData& d) { ectest::FillCv(d, 200, 2.0f, "other"); });
    const std::string noise = ectest::WriteDataFile(home.Path(), "noise.bin", CurrentNoise);
    xyfile::XYFile xy;
    xy.x = { 0.0f, 1.0f, 2.0f, 3.0f };
    xy.y = { 9.0f, 8.0f, 7.0f, 6.0f };
    const std::vector<std::uint8_t> bytes = xyfile::WriteVersion(xy, 100);
    const std::string table = home.Path() + "/other.xy";
    ASSERT_TRUE(plat::WriteFileAtomic(table, bytes.data(), bytes.size()));
    // Returns a command that sets up a file list. The name is captured by copy because the
    // returned function runs long after this call has ended. The cases use layout 1 for overlay
    // and 2 for parallel plots.
    auto list = [](const std::string& files, int layout) {
        return [files, layout](CEcDoc& doc, CEcView&) {
            doc.m_strFileList = doc.m_strFileListShown = files;
            doc.m_iFileCount = 1;
            doc.m_iPlotLayout = layout;
        };
    };
    // Uses the same four limits as FrozenCv, but puts them in the view and leaves the document's
    // own ranges alone.
    auto zoom = [](CEcDoc& doc, CEcView& v) {
        doc.m_iZoomed = 1;
        v.m_fXMin = -0.47f;
        v.m_fXMax = -0.27f;
        v.m_fYMin = 0.13e-7f;
        v.m_fYMax = 2.77e-7f;
    };
    const char* const mean = "i mean (A) =6.600e-006";
    const Case cases[] = {
        { "frozen X range, read by the noise statistics", CurrentNoise, {}, Output::Screen, mean },
        { "the same on the printed page", CurrentNoise, {}, Output::Page, mean },
        { "the same with the page printed between two screens", CurrentNoise, {}, Output::PageBetween, mean },
        { "frozen X range of current and potential in two panels, and the points counted",
          [](CExpData& d) {
              ectest::FillFrozenNoise(d, 2);
              d.m_iPlotData = 2;
          },
          {},
          Output::Screen,
          "E mean (V) =1.000e-001" },
        { "frozen X and Y ranges of a voltammogram", FrozenCv, {}, Output::Screen, "" },
        { "displayed ranges of a voltammogram, not frozen", Cv, {}, Output::PageBetween, "" },
        { "the view's zoomed range", Cv, zoom, Output::Screen, "" },
        { "segment windows and display arrays of the peak search",
          [](CExpData& d) {
              ectest::FillPeakCv(d, 1600);
              FreezeBoth(d, -0.27f, 0.47f, -1.07e-5f, 1.07e-5f);
          },
          {},
          Output::Screen,
          "Segment 2:" },
        { "the union of both blocks' ranges",
          [](CExpData& d) {
              Cv(d);
              d.m_iSecondChannel = 1;
              d.m_iDataChannel = 2;
              // The second channel's currents follow the first's in the array and mirror them. If
              // the first spans a to b, the second spans -b to -a, so in general only the union
              // covers both.
              for (int i = 0; i < 300; ++i)
                  d.m_pY[300 + i] = -d.m_pY[i];
          },
          {},
          Output::Screen,
          "" },
        { "overlay: frozen ranges, the file list, the overlay list, the data block given back",
          FrozenCv,
          list(other, 1),
          Output::Screen,
          "" },
        { "overlay of frozen noise", CurrentNoise, list(noise, 1), Output::Screen, "" },
        { "overlay zoomed",
          Cv,
          [&](CEcDoc& doc, CEcView& v) {
              list(other, 1)(doc, v);
              zoom(doc, v);
          },
          Output::Screen,
          "" },
        { "parallel: the data block's ranges per panel, the parallel list",
          FrozenCv,
          list(other, 2),
          Output::Page,
          "" },
        { "all channels: each channel's currents in the display arrays",
          Cv,
          [](CEcDoc& doc, CEcView&) {
              for (int c = 0; c < 3; ++c) {
                  CChannelStore& store = doc.m_channelStore[c];
                  store.m_iCount1 = 300;
                  // A sawtooth with a different height per channel, peaking at 6e-7, 1.2e-6 and
                  // 1.8e-6, so that currents taken from the wrong channel would differ. The number
                  // of values pushed has to match m_iCount1.
                  for (int i = 0; i < 300; ++i)
                      store.m_fY.push_back(1e-7f * static_cast<float>((c + 1) * (i % 7)));
              }
              doc.m_iPlotLayout = 4;
          },
          Output::Screen,
          "" },
        { "step data presented again after the step fits", Steps, {}, Output::Screen, "Forward:" },
        { "impedance magnitude and phase in two panels",
          [](CExpData& d) {
              ectest::FillRcSpectrum(d);
              d.m_iPlotData = 1;
          },
          {},
          Output::Screen,
          "" },
        { "the X-Y plot's title",
          CvUnderTable,
          [](CEcDoc& doc, CEcView&) {
              Table(doc);
              doc.m_strXYSavedPath = "table.xy";
              doc.m_iXYPlotMode = doc.m_iXYLinearFit = 1;
          },
          Output::Screen,
          "Slp = 2" },
        { "an X-Y file over the table: the table's points and data block given back",
          CvUnderTable,
          [&](CEcDoc& doc, CEcView& v) {
              Table(doc);
              doc.m_iXYPlotMode = 1;
              list(table, 1)(doc, v);
          },
          Output::Screen,
          "" },
        { "the standard addition plot's floor",
          CvUnderTable,
          [](CEcDoc& doc, CEcView&) {
              Table(doc);
              doc.m_iXYPlotMode = doc.m_iXYLinearFit = doc.m_iStdAddPlot = 1;
          },
          Output::Screen,
          "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = ectest::WriteDataFile(home.Path(), "shown.bin", c.file);
        ASSERT_FALSE(path.empty());
        // Each case gets a new document and view, so no state passes from one case to the next
        // through them. The view is declared second and is therefore destroyed before the document
        // it is attached to.
        CEcDoc opened;
        CEcView shown;
        shown.AttachDocument(&opened);
        shown.SetClientSize(600, 400);
        ASSERT_TRUE(opened.OnOpenDocument(path));
        ASSERT_EQ(opened.m_iFileTaken, 1);
        if (c.shown)
            c.shown(opened, shown);
        // A first paint may only take note of new data and ask for another.
        auto paint = [&](bool page) {
            // The page is A4 landscape at 300 dpi; the screen has the size given to SetClientSize.
            // All passes of one paint record into the same device, so a text drawn by an
            // unfinished pass would also be in the snapshot.
            auto dc = page ? std::make_unique<plat::RecordingDC>(3508, 2480, 300, true)
                           : std::make_unique<plat::RecordingDC>(600, 400, 96, false);
            // Cleared first, so that the flag of an earlier paint cannot end the loop before
            // anything is drawn. The loop stops at the pass that sets it, and three passes without
            // it fail the check below.
            shown.m_iGraphDrawn = 0;
            for (int pass = 0; pass < 3 && !shown.m_iGraphDrawn; ++pass) {
                if (page)
                    EXPECT_EQ(shown.PrintOnePage(*dc), 1);
                else
                    shown.Draw(*dc);
            }
            EXPECT_EQ(shown.m_iGraphDrawn, 1);
            g_iToolbarRefresh = 0;
            return Take(opened, shown, *dc);
        };
        const bool page = c.output == Output::Page;
        const Painted first = paint(page);
        if (c.output == Output::PageBetween)
            paint(true);
        const Painted next = paint(page);

        // Gathers every changed field with both values, so one failure shows the whole difference
        // and not just the first.
        std::string changed;
        for (std::size_t i = 0; i < first.fields.size(); ++i)
            if (first.fields[i] != next.fields[i])
                changed += "\n  " + first.fields[i] + "  then  " + next.fields[i];
        EXPECT_TRUE(changed.empty()) << "fields the next paint changed:" << changed;
        EXPECT_EQ(first.column, next.column);
        EXPECT_EQ(first.drawn, next.drawn);
        // An empty line means the case expects no particular text. Searching the first paint is
        // enough, since the checks above already require the next one to match it.
        if (*c.line) {
            EXPECT_NE(std::find(first.column.begin(), first.column.end(), c.line), first.column.end())
                << Joined(first.column);
            EXPECT_NE(std::find(first.drawn.begin(), first.drawn.end(), c.line), first.drawn.end());
        }
    }
}

} // namespace
