// The view joined to its document as a window's view is (its repaint requests are seen), on a
// window that keeps what the view draws between paints and the menus it shows. The plot panel
// can be made to map canvas units one to one onto a 10000 x 10000 window, so that events are
// given at canvas points.
#pragma once

#include "ViewFixture.h"
#include "app/resources.h"
#include "datafile/techniqueids.h"
#include "platform/frontend.h"
#include "platform/keys.h"

#include <optional>

namespace ectest {

class MouseFixture : public ViewFixture
{
protected:
    // The window: client contexts log into marks; menus are kept, never answered.
    class Host : public plat::ViewHost
    {
    public:
        void Invalidate() override { }
        plat::Point ClientOrigin() const override { return origin; }
        int TrackPopupMenu(const plat::MenuItem& popup, plat::Point screen) override
        {
            menu = popup;
            menuAt = screen;
            return 0;
        }
        std::unique_ptr<plat::DrawContext> GetClientDC() override { return std::make_unique<KeptDC>(*this); }

        std::vector<std::string> marks; ///< logical log lines of every client context
        std::optional<plat::MenuItem> menu;
        plat::Point menuAt;
        plat::Point origin;

    private:
        class KeptDC : public plat::RecordingDC
        {
        public:
            explicit KeptDC(Host& host)
                : plat::RecordingDC(600, 400)
                , m_host(host)
            { }
            ~KeptDC() override
            {
                const auto lines = LogicalLog();
                m_host.marks.insert(m_host.marks.end(), lines.begin(), lines.end());
            }

        private:
            Host& m_host;
        };
    };

    void SetUp() override
    {
        ViewFixture::SetUp();
        view.AttachDocument(nullptr);
        view.ConnectDocument(&doc);
        view.SetHost(&host);
        RegisterFrameResources();
    }
    void TearDown() override
    {
        view.SetHost(nullptr);
        view.ConnectDocument(nullptr);
        g_iCursorLock = 0;
        g_iCvFitBusy = 0;
        g_iCircuitEditMode = 0;
        g_bPlotToggleRequest = 0;
        ViewFixture::TearDown();
    }

    /// The plot panel over a 10000 x 10000 window, the box 2000..9500 both ways, x and y 0..1.
    void OneToOne()
    {
        view.SetClientSize(10000, 10000);
        view.m_iPlotOrgX = 0;
        view.m_iPlotOrgY = 10000;
        view.m_iPlotExtX = 10000;
        view.m_iPlotExtY = 10000;
        view.m_iPlotX1 = view.m_iPlotY1 = 2000;
        view.m_iPlotX2 = view.m_iPlotY2 = 9500;
        view.m_fXMin = view.m_fYMin = 0.0f;
        view.m_fXMax = view.m_fYMax = 1.0f;
        view.m_fClientAspect = 1.0f;
    }

    /// Events at canvas points of the plot panel.
    plat::Point Client(int x, int y) const { return view.PlotToClient({ x, y }); }
    void Move(int x, int y, unsigned flags = 0) { view.DispatchMouse(plat::MouseMsg::MouseMove, flags, Client(x, y)); }
    void Press(int x, int y) { view.DispatchMouse(plat::MouseMsg::LButtonDown, plat::MK_LBUTTON, Client(x, y)); }
    void Release(int x, int y) { view.DispatchMouse(plat::MouseMsg::LButtonUp, 0, Client(x, y)); }
    void Drag(int x0, int y0, int x1, int y1)
    {
        Move(x0, y0);
        Press(x0, y0);
        Move(x1, y1, plat::MK_LBUTTON);
        Release(x1, y1);
    }
    void DoubleClick(int x, int y) { view.DispatchMouse(plat::MouseMsg::LButtonDblClk, plat::MK_LBUTTON, Client(x, y)); }
    void RightClick(int x, int y)
    {
        view.DispatchMouse(plat::MouseMsg::RButtonDown, plat::MK_RBUTTON, Client(x, y));
        view.DispatchMouse(plat::MouseMsg::RButtonUp, 0, Client(x, y));
    }
    void Key(int vk) { view.DispatchKey(true, vk, plat::kModNone); }

    /// The command ids the menu shown last offers, separators as 0.
    std::vector<int> MenuIds() const
    {
        std::vector<int> ids;
        if (host.menu)
            for (const auto& item : host.menu->items)
                ids.push_back(item.kind == plat::MenuItem::Kind::Separator ? 0 : item.id);
        return ids;
    }

    /// Whether the view asked for a repaint (the view is not drawn again in these tests).
    bool Repaint() const { return view.IsInvalid(); }

    Host host;
};

} // namespace ectest
