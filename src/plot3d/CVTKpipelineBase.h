// CVTKpipelineBase: a VTK pipeline that draws into a child window of a data view. The window
// (renderer, interactor, actors) comes from the front end through ZplotWindow; headless there is
// none and the pipeline never comes alive.
#pragma once

#include <memory>
#include <string>

class CEcDoc;
namespace plat {
class DrawContext;
class View;
} // namespace plat
namespace plot3d {
struct ZplotSource;
class ZplotVtkObjects;
} // namespace plot3d

/// The front end's VTK window over a view.
class ZplotWindow
{
public:
    virtual ~ZplotWindow() = default;
    /// Moves the window to (0, 0) of the view with this size.
    virtual void SetSize(int width, int height) = 0;
    /// Shows the source (its VTK objects when the front end made them) with the axis titles, the
    /// technique text and the title.
    virtual void Show(std::shared_ptr<const plot3d::ZplotVtkObjects> objects,
                      const plot3d::ZplotSource& source,
                      const std::string& technique,
                      const std::string& title) = 0;
    /// Renders width x height pixels off the screen onto the whole of dc; false when it cannot.
    virtual bool DrawToDC(plat::DrawContext& dc, int width, int height) = 0;
};

/// Makes the VTK window of a view; null when none can be made.
using ZplotWindowFactory = std::unique_ptr<ZplotWindow> (*)(plat::View& view);
void SetZplotWindowFactory(ZplotWindowFactory factory);

class CVTKpipelineBase
{
public:
    CVTKpipelineBase() = default;
    virtual ~CVTKpipelineBase();
    CVTKpipelineBase(const CVTKpipelineBase&) = delete;
    CVTKpipelineBase& operator=(const CVTKpipelineBase&) = delete;

    void Attach(plat::View* view, CEcDoc* doc)
    {
        m_pView = view;
        m_pDoc = doc;
    }
    /// Makes the window when show is nonzero and none is alive; kills it when show is 0.
    void Activate(int show);
    /// The window at (0, 0) of the view with the given size, when it exists.
    void SetSize(int type, int width, int height);
    /// Renders the window at (height x aspect) by height onto dc, then back to width by height.
    void DrawToDC(plat::DrawContext& dc, int width, int height, float aspect);
    /// Rebuilds the data when the kind wanted changed and updates titles and annotation.
    virtual void SyncWithDoc() = 0;

    int m_iAlive = 0; ///< the window, renderer and interactor exist

protected:
    CEcDoc* m_pDoc = nullptr;
    plat::View* m_pView = nullptr;
    std::unique_ptr<ZplotWindow> m_window;
    int m_iWidth = 0;
    int m_iHeight = 0;
};
