// Circuit drawing on a recording context: the canvas and its font, the symbols with their label
// boxes, the short-circuit marks, the corrections a wire's route gets, and the number texts.
#include "CircuitFixture.h"
#include "platform/RecordingDC.h"
#include "sim/SimShared.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ectest::Has;

// The layout of the model circuit R(C|R).
constexpr const char* kModel2 = "R 5 at 3500 5000\nR 100 at 5500 3200\nC 1e-4 at 5500 6800\n"
                                "wire 1 -3\nwire +3 -4\nwire +3 -5\nwire +4 -2\nwire +5 -2";

void Paint(CCircuitEditor& editor, plat::RecordingDC& dc)
{
    editor.m_viewRect = { 0, 0, dc.DeviceWidth(), dc.DeviceHeight() };
    editor.PrepareCanvas(dc);
    editor.DrawElements(dc);
    editor.DrawLinks(dc);
}

TEST(CircuitDrawing, AnRcCircuitIsDrawnWithItsLabels)
{
    auto editor = ectest::Circuit(kModel2);
    editor->m_selectedElement = 4;
    plat::RecordingDC dc(1200, 800);
    Paint(*editor, dc);
    const std::vector<std::string> log = dc.LogicalLog();

    EXPECT_TRUE(Has(log, "viewport ext 1200,-800"));
    ASSERT_FALSE(ectest::LogLines(dc, "font 'Arial Narrow' h=-150 ").empty());
    EXPECT_EQ(editor->m_aspect, 1.5f);
    EXPECT_EQ(editor->m_elements[1].type, CCircuitElement::kLeftTerminal);
    // The terminals as thick circles.
    EXPECT_TRUE(Has(log, "pen solid 32 #000000"));
    EXPECT_TRUE(Has(log, "ellipse 250,5075 350,4925"));
    EXPECT_TRUE(Has(log, "ellipse 9600,5075 9700,4925"));
    // The resistor's zigzag and the capacitor's plates.
    EXPECT_TRUE(Has(log, "line 3602,5000 3620,5096"));
    EXPECT_TRUE(Has(log, "line 5665,6703 5665,6897"));
    // The selected element in red.
    EXPECT_TRUE(Has(log, "pen solid 16 #ff0000"));
    // Each label: the name, then the values; the label box of R1 sits above its symbol, centred
    // on x + 180: "R1" 100 wide, "5" 50, each followed by a gap of 22 (two thirds of a third
    // of the widest character).
    ASSERT_EQ(editor->m_charWidth, 100);
    const int h = editor->m_lineHeight;
    const std::string y = std::to_string(5000 + h + static_cast<int>(1.5 * h * 0.05));
    EXPECT_TRUE(Has(log, "text 3583," + y + " 'R1' align=left|top esc=0"));
    EXPECT_TRUE(Has(log, "text 3705," + y + " '5' align=left|top esc=0"));
    for (const char* text : { "'R2'", "'100'", "'C1'", "'0.0001'" }) {
        const auto lines = ectest::LogLines(dc, "text ");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        })) << text;
    }
    // The wires: from the left terminal to R1, with its stubs.
    EXPECT_TRUE(Has(log, "moveto 300,5000"));
    EXPECT_TRUE(Has(log, "line 3350,5000 3500,5000"));
}

// The pieces of a label as drawn: the box cleared before them and each text with its place.
struct LabelPiece
{
    int x;
    std::string text;
};
struct DrawnLabel
{
    int boxLeft = 0;
    int boxRight = 0;
    std::vector<LabelPiece> pieces;
};

std::vector<DrawnLabel> DrawnLabels(const plat::RecordingDC& dc, int labelY)
{
    std::vector<DrawnLabel> labels;
    for (const std::string& line : dc.LogicalLog()) {
        int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), "rect %d,%d %d,%d", &l, &t, &r, &b) == 4) {
            labels.push_back({ l, r, {} });
        } else if (std::sscanf(line.c_str(), "text %d,%d", &x, &y) == 2 && y == labelY && !labels.empty()) {
            const std::size_t open = line.find('\'');
            const std::size_t close = line.find('\'', open + 1);
            labels.back().pieces.push_back({ x, line.substr(open + 1, close - open - 1) });
        }
    }
    std::erase_if(labels, [](const DrawnLabel& label) { return label.pieces.empty(); });
    return labels;
}

TEST(CircuitDrawing, LabelPiecesDoNotCoverOneAnother)
{
    // A resistor named Rct, a fitted constant phase element and a new one named with a letter
    // beyond ASCII: each text of a label starts after the width the one before takes in the
    // label font, inside the box cleared for it, so the name and the values read are those of
    // the element's dialog.
    auto editor = ectest::Circuit("R 126.3 at 2000 5000\nQ 2.56288e-7 0.997 at 4000 5000\nQ 0 0.5 at 6000 5000\n"
                                  "wire 1 -3\nwire +3 -4\nwire +4 -5\nwire +5 -2");
    std::strcpy(editor->m_elements[3].name, "Rct");
    std::strcpy(editor->m_elements[5].name, "N\xE9w"); // as the dialog stores it in the code page
    editor->m_elements[5].fixed[1] = 1;
    plat::RecordingDC dc(1200, 800);
    Paint(*editor, dc);

    const int h = editor->m_lineHeight;
    const std::vector<DrawnLabel> labels = DrawnLabels(dc, 5000 + h + static_cast<int>(1.5 * h * 0.05));
    const std::vector<std::vector<std::string>> expected = { { "Rct", "126.3" },
                                                             { "Q1", "2.563e-7", "0.997" },
                                                             { "N\u00E9w", "0", "0.5" } };
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const DrawnLabel& label = labels[k];
        SCOPED_TRACE(expected[k][0]);
        ASSERT_EQ(label.pieces.size(), expected[k].size());
        EXPECT_LE(label.boxLeft, label.pieces.front().x);
        for (std::size_t j = 0; j < label.pieces.size(); ++j) {
            EXPECT_EQ(label.pieces[j].text, expected[k][j]);
            if (j > 0) {
                const LabelPiece& before = label.pieces[j - 1];
                EXPECT_GT(label.pieces[j].x, before.x + dc.GetTextExtent(before.text).cx) << label.pieces[j].text;
            }
        }
        const LabelPiece& last = label.pieces.back();
        EXPECT_GE(label.boxRight, last.x + dc.GetTextExtent(last.text).cx);
    }
}

TEST(CircuitDrawing, ShortedElementsAreMarked)
{
    // R2 has both ends on the node between R1 and R3.
    auto editor = ectest::Circuit("R 10\nR 20\nR 30\nwire 1 -3\nwire +3 -4\nwire +4 -4\nwire +3 -5\nwire +5 -2");
    plat::RecordingDC dc(1200, 800);
    Paint(*editor, dc);
    EXPECT_EQ(editor->m_shorted[3], 0);
    EXPECT_EQ(editor->m_shorted[4], 1);
    EXPECT_EQ(editor->m_shorted[5], 0);
    const auto marks = ectest::LogLines(dc, "text ");
    const CCircuitElement& e = editor->m_elements[4];
    const std::string mark =
        "text " + std::to_string(e.x) + "," + std::to_string(e.y - editor->m_lineHeight / 4) + " 'shorted!'";
    EXPECT_EQ(std::count_if(marks.begin(),
                            marks.end(),
                            [](const std::string& l) { return l.find("shorted!") != std::string::npos; }),
              1);
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const std::string& l) { return l.rfind(mark, 0) == 0; }));

    // A lone element wired end to end.
    auto lone = ectest::Circuit("R 5\nwire +3 -3");
    plat::RecordingDC loneDc(1200, 800);
    Paint(*lone, loneDc);
    EXPECT_EQ(lone->m_shorted[3], 1);
}

TEST(CircuitDrawing, WiresAreKeptOrthogonalInTheirRecords)
{
    auto editor = std::make_unique<CCircuitEditor>();
    editor->m_linkCount = 2;
    CCircuitLink& bent = editor->m_links[1];
    bent.from = 1;
    bent.to = -2;
    bent.pointCount = 4;
    const CCircuitLink::Point route[] = {
        { 1000, 1000 }, { 1150, 1000 }, { 1500, 1000 }, { 1800, 1500 }, { 1900, 2000 }
    };
    std::copy(std::begin(route), std::end(route), bent.points);
    bent.points[20] = { 2050, 2000 };
    // A wire without a route of its own is drawn straight.
    CCircuitLink& bare = editor->m_links[2];
    bare.from = 1;
    bare.to = -2;
    bare.pointCount = 0;
    bare.points[0] = { 300, 5000 };
    bare.points[20] = { 9600, 5000 };
    editor->m_elements[1].rightCount = 1;
    editor->m_elements[1].right[1] = -2;

    plat::RecordingDC dc(1000, 1000);
    ectest::MapCanvas(dc);
    editor->DrawLink(1, dc);
    EXPECT_EQ(bent.points[3].x, 1500);
    EXPECT_EQ(bent.points[3].y, 2000);
    EXPECT_EQ(ectest::LogLines(dc, "line "),
              (std::vector<std::string>{ "line 1000,1000 1500,1000",
                                         "line 1500,1000 1500,2000",
                                         "line 1500,2000 1900,2000",
                                         "line 1900,2000 2050,2000" }));
    dc.ClearLog();
    editor->DrawLink(2, dc);
    EXPECT_EQ(ectest::LogLines(dc, "line "), std::vector<std::string>{ "line 300,5000 9600,5000" });
}

TEST(CircuitDrawing, PrintingScalesTheCanvasToThePage)
{
    auto editor = std::make_unique<CCircuitEditor>();
    plat::RecordingDC page(3508, 2480, 300, true); // A4 landscape at 300 dpi
    editor->m_printing = 1;
    editor->m_viewRect = { 0, 0, 1200, 800 };
    editor->PrepareCanvas(page);
    EXPECT_EQ(editor->m_viewRect.right, 3508);
    EXPECT_EQ(editor->m_viewRect.bottom, 2480);
    EXPECT_NEAR(editor->m_aspect, 297.0 / 210.0, 1e-3);
    EXPECT_EQ(page.GetViewportExt().cx, 3508);
}

TEST(CircuitDrawing, NumberTexts)
{
    auto editor = std::make_unique<CCircuitEditor>();
    struct Case
    {
        float value;
        const char* text;
    };
    // The limits 9e-21 and 9e21 are taken as floats: a value typed at a limit is written.
    for (const Case& c : { Case{ 1e-21f, "0" },
                           Case{ 1e22f, "Great" },
                           Case{ 9e-21f, "9e-21" },
                           Case{ -9e-21f, "-9e-21" },
                           Case{ std::nextafter(9e-21f, 0.0f), "0" },
                           Case{ 9e21f, "9e21" },
                           Case{ std::nextafter(9e21f, 1e30f), "Great" },
                           Case{ 12345.6f, "1.235e4" },
                           Case{ 0.000123f, "0.000123" },
                           Case{ -2.5e-5f, "-2.5e-5" } }) {
        char text[70];
        std::strcpy(text, editor->FormatValue(c.value));
        CCircuitEditor::CompactNumber(text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    struct Compact
    {
        const char* in;
        const char* out;
    };
    for (const Compact& c : { Compact{ "1.5e+003", "1.5e3" },
                              Compact{ "2.2e-005", "2.2e-5" },
                              Compact{ "1e+010", "1e10" },
                              Compact{ "7", "7" },
                              Compact{ "", "" } }) {
        char text[16];
        std::strcpy(text, c.in);
        CCircuitEditor::CompactNumber(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

} // namespace
