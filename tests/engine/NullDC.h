// A device context that draws nothing, for runs that plot many thousand points; it keeps the
// status texts and counts the points drawn.
#pragma once

#include "platform/DrawContext.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtest {

// Stands in for a screen or printer so that plotting code can run at full length without
// rendering. Of the drawing overrides, the line and single-pixel ones raise m_points and the text
// one stores its string; the other shapes leave no trace. Text measurement and font metrics return
// fixed sizes that agree with each other, so layout code gets steady results.
class NullDC : public plat::DrawContext
{
public:
    NullDC()
        : plat::DrawContext(plat::DeviceInfo{ 800, 600, 96, 96, false })
    { }
    std::vector<std::string> m_texts;
    int m_points = 0;

    // The new context ignores the requested size and has its own counter and texts, so what is
    // drawn into it never shows up in this object, not even after DoBlt.
    std::unique_ptr<plat::DrawContext> CreateCompatibleDC(int, int) override { return std::make_unique<NullDC>(); }
    // False tells the caller there are no pixels; the output arguments stay as they were.
    [[nodiscard]] bool GetPixels(std::vector<std::uint32_t>&, int&, int&) override { return false; }

protected:
    void DoMoveTo(plat::Point) override { }
    void DoLineTo(plat::Point, plat::Point) override { ++m_points; }
    void DoPolyline(std::span<const plat::Point>) override { }
    void DoPolygon(std::span<const plat::Point>) override { }
    void DoRectangle(const plat::Rect&) override { }
    void DoEllipse(const plat::Rect&) override { }
    void DoArc(const plat::Rect&, plat::Point, plat::Point) override { }
    void DoSetPixel(plat::Point, plat::COLORREF) override { ++m_points; }
    void DoFillRect(const plat::Rect&, const plat::BrushDesc&) override { }
    void DoTextOut(plat::Point, std::string_view text) override
    {
        // Bounds memory on long runs: once 100000 texts are held, later ones are dropped without
        // notice.
        if (m_texts.size() < 100000)
            m_texts.emplace_back(text);
    }
    // Counts bytes, not characters: "0.5 V" measures 40 by 16.
    plat::Size MeasureText(std::string_view text) override { return { static_cast<int>(text.size()) * 8, 16 }; }
    plat::TextMetrics MeasureFont() override
    {
        plat::TextMetrics m;
        // Height is ascent plus descent, 13 + 3, and matches the height MeasureText returns.
        m.tmHeight = 16;
        m.tmAscent = 13;
        m.tmDescent = 3;
        m.tmAveCharWidth = 8;
        m.tmMaxCharWidth = 16;
        return m;
    }
    bool DoBlt(const plat::Rect&, plat::DrawContext&, const plat::Rect&, plat::RasterOp) override { return true; }
};

} // namespace runtest
