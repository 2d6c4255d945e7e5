#include "plot3d/CSecmImagePlot.h"

#include <algorithm>

CSecmImagePlot::CSecmImagePlot()
    : m_fCells(static_cast<std::size_t>(kGrid) * kGrid, 0.0f)
{ }

CSecmImagePlot& SecmImagePlot()
{
    static CSecmImagePlot plot;
    return plot;
}

plat::Point CSecmImagePlot::ToDevice(plat::Point client) const
{
    return { static_cast<int>(static_cast<float>(client.x) * m_fUnitsPerPixelX),
             10000 - static_cast<int>(static_cast<float>(client.y) * m_fUnitsPerPixelY) };
}

int CSecmImagePlot::HitTestViewMenu(int, int) const
{
    return 0;
}

void CSecmImagePlot::SelectView(int, int flags[3])
{
    flags[0] = m_bXInvert;
    flags[1] = m_bYInvert;
    flags[2] = m_bZInvert;
}

void CSecmImagePlot::SelectCellAt(int, int)
{ }

void CSecmImagePlot::ZoomByWheel(plat::DrawContext&, std::int16_t)
{ }

void CSecmImagePlot::RotateView(plat::DrawContext&, plat::Point)
{ }

void CSecmImagePlot::FindDataRange()
{
    for (int a = 0; a < 2; ++a) {
        const int n = std::clamp(a == 0 ? m_nx : m_ny, 0, kGrid);
        m_fPosMin[a] = n > 0 ? *std::min_element(m_fAxisPos[a], m_fAxisPos[a] + n) : 0.0f;
        m_fPosMax[a] = n > 0 ? *std::max_element(m_fAxisPos[a], m_fAxisPos[a] + n) : 0.0f;
    }
    bool first = true;
    for (int j = 0; j < std::clamp(m_nx, 0, kGrid); ++j) {
        for (int i = 0; i < std::clamp(m_ny, 0, kGrid); ++i) {
            const float v = Cell(j, i);
            m_fValueMin = first ? v : std::min(m_fValueMin, v);
            m_fValueMax = first ? v : std::max(m_fValueMax, v);
            first = false;
        }
    }
}

void CSecmImagePlot::ComputeColorIndexes()
{ }
