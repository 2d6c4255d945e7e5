/*
 * Owns at most one front-end VTK window for a view: Activate makes it through the registered
 * factory or drops it, and m_iAlive follows whether it exists. A size given while there is no
 * window is kept and applied once one is made.
 */
#include "plot3d/CVTKpipelineBase.h"

#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

ZplotWindowFactory g_windowFactory = nullptr;

} // namespace

void SetZplotWindowFactory(ZplotWindowFactory factory)
{
    g_windowFactory = factory;
}

CVTKpipelineBase::~CVTKpipelineBase() = default;

void CVTKpipelineBase::Activate(int show)
{
    if (show && !m_iAlive) {
        if (g_windowFactory && m_pView)
            m_window = g_windowFactory(*m_pView);
        m_iAlive = m_window ? 1 : 0;
        if (m_window && m_iWidth > 0 && m_iHeight > 0)
            m_window->SetSize(m_iWidth, m_iHeight);
    } else if (!show && m_iAlive) {
        m_window.reset();
        m_iAlive = 0;
    }
}

void CVTKpipelineBase::SetSize(int, int width, int height)
{
    m_iWidth = width;
    m_iHeight = height;
    if (m_window)
        m_window->SetSize(width, height);
}

void CVTKpipelineBase::DrawToDC(plat::DrawContext& dc, int width, int height, float aspect)
{
    if (!m_window || height <= 0)
        return;
    // A height of 600 with aspect 1.5 renders 900 wide; at least one pixel is kept.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * aspect)));
    m_window->DrawToDC(dc, w, height);
    m_window->SetSize(width, height);
}
