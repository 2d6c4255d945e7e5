#include "plot3d/CImpPlot3D.h"

#include <cstdlib>

CImpPlot3D::CImpPlot3D()
{
    static const char* const kLabels[3] = { "Z'", "Freq", "-Z\"" };
    static const char* const kUnits[3] = { "Ohm", "Hz", "Ohm" };
    for (int a = 0; a < 3; ++a) {
        m_szAxisLabel[a] = kLabels[a];
        m_szAxisUnit[a] = kUnits[a];
    }
    for (auto& series : m_fSeries)
        for (auto& values : series)
            values.assign(kPoints, 0.0f);
}

CImpPlot3D::~CImpPlot3D() = default;

bool CImpPlot3D::Draw(plat::DrawContext&)
{
    // The requests of the view are taken whether or not anything is drawn.
    m_bKeyStepPending = 0;
    m_iKey = 0;
    m_bWheel = 0;
    m_iWheelStep = 0;
    return m_bDataPresent != 0;
}

plat::Point CImpPlot3D::ToDevice(plat::Point client) const
{
    return { static_cast<int>(static_cast<float>(client.x) * m_fUnitsPerPixelX),
             10000 - static_cast<int>(static_cast<float>(client.y) * m_fUnitsPerPixelY) };
}

int CImpPlot3D::HitTestPoint(int x, int y) const
{
    if (x < 2000 || x > 7000 || y < 1200 || y > 10500)
        return -5;
    for (std::size_t i = 0; i < m_projected.size(); ++i)
        if (std::abs(m_projected[i].x - x) < 99 && std::abs(m_projected[i].y - y) < 99)
            return static_cast<int>(i);
    return -6;
}

bool CImpPlot3D::Rotate()
{
    const int dx = m_ptDrag.x - m_ptAnchor.x;
    if (dx > 100)
        ++m_iRotationStep;
    else if (dx < -100)
        --m_iRotationStep;
    else
        return false;
    m_ptAnchor = m_ptDrag;
    return true;
}
