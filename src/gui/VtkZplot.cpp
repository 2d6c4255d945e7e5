/*
 * Plots three-dimensional points with VTK, as blue cubes inside labelled axes, on the screen and
 * into pictures. InstallVtkZplot registers two factories: MakeSource builds the glyph pipeline
 * from a ZplotSource, and MakeWindow makes the window that shows it. Show gathers a Scene from
 * these objects, and FillRenderer turns the scene into actors, either for the child widget, which
 * renders in paintGL, or for the off-screen window of DrawToDC. SetVtkSurfaceFormat has to run
 * before the widget's OpenGL context is created, and HasGlDisplay is asked before a VTK window is
 * made.
 */
#include "gui/VtkZplot.h"

#include "gui/QPainterDC.h"
#include "gui/ViewWidget.h"
#include "platform/View.h"
#include "plot3d/CVTKpipelineBase.h"
#include "plot3d/ZplotSource.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <vtkActor.h>
#include <vtkAutoInit.h>
#include <vtkCamera.h>
#include <vtkCubeAxesActor.h>
#include <vtkCubeSource.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkGlyph3D.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkOpenGLState.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include <GL/gl.h>
#include <X11/Xlib.h>

namespace gui {

namespace {

template <class T>
using Ptr = vtkSmartPointer<T>;

// Counts the VtkZplotSource objects in existence, both those made by the factory and those Show
// builds for itself.
std::atomic<int> g_sourcesAlive{ 0 };

// The document's VTK objects: the points (each axis placed on 0..1 so the three scales compare),
// their poly data and a cube glyph at every point.
class VtkZplotSource : public plot3d::ZplotVtkObjects
{
public:
    explicit VtkZplotSource(const plot3d::ZplotSource& source)
    {
        ++g_sourcesAlive;
        for (int a = 0; a < 3; ++a) {
            // A source without points keeps the range 0..0 on each axis.
            lo[a] = hi[a] = 0.0;
            for (std::size_t i = 0; i < source.points.size(); ++i) {
                const double v = source.points[i][a];
                // The first point sets both ends, so a range of 5..9 is not stretched down to the
                // initial 0.
                lo[a] = i == 0 ? v : std::min(lo[a], v);
                hi[a] = i == 0 ? v : std::max(hi[a], v);
            }
        }
        points = Ptr<vtkPoints>::New();
        for (const auto& p : source.points) {
            double c[3];
            // Values of 10, 15 and 20 land on 0, 0.5 and 1. An axis whose values are all equal has
            // no range to divide by, so its points go to the middle, 0.5.
            for (int a = 0; a < 3; ++a)
                c[a] = hi[a] > lo[a] ? (p[a] - lo[a]) / (hi[a] - lo[a]) : 0.5;
            points->InsertNextPoint(c);
        }
        poly = Ptr<vtkPolyData>::New();
        // The poly data has points but no cells, which is enough for the glyph filter: it places
        // one cube per point.
        poly->SetPoints(points);
        cube = Ptr<vtkCubeSource>::New();
        cube->SetXLength(0.02);
        cube->SetYLength(0.02);
        cube->SetZLength(0.02);
        glyph = Ptr<vtkGlyph3D>::New();
        glyph->SetInputData(poly);
        glyph->SetSourceConnection(cube->GetOutputPort());
        // The cubes keep their edge of 0.02, a fiftieth of an axis, whatever values the points may
        // carry.
        glyph->ScalingOff();
        glyph->Update();
    }
    ~VtkZplotSource() override { --g_sourcesAlive; }

    // The range in the data's own units, kept for the axis labels because the stored points are
    // rescaled.
    double lo[3];
    double hi[3];
    Ptr<vtkPoints> points;
    Ptr<vtkPolyData> poly;
    Ptr<vtkCubeSource> cube;
    Ptr<vtkGlyph3D> glyph;
};

std::shared_ptr<plot3d::ZplotVtkObjects> MakeSource(const plot3d::ZplotSource& source)
{
    return std::make_shared<VtkZplotSource>(source);
}

// What a renderer shows of a source: the glyphs, the axes with their titles and ranges, and the
// technique and title in the top left corner.
struct Scene
{
    // Shared ownership keeps the glyphs alive even after the document has let go of them; source
    // is the plain pointer to the same object, null until the first Show.
    std::shared_ptr<const VtkZplotSource> own;
    const VtkZplotSource* source = nullptr;
    std::string titles[3];
    std::string annotation;
};

void FillRenderer(vtkRenderer* renderer, const Scene& scene)
{
    // Emptying the renderer first lets a repeated Show replace the plot instead of adding to it.
    // Without a source, the white background is all that is left.
    renderer->RemoveAllViewProps();
    renderer->SetBackground(1.0, 1.0, 1.0);
    if (!scene.source)
        return;
    auto mapper = Ptr<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(scene.source->glyph->GetOutputPort());
    auto actor = Ptr<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(0.0, 0.0, 1.0);
    renderer->AddActor(actor);

    auto axes = Ptr<vtkCubeAxesActor>::New();
    // The box is the unit cube the points were scaled to, while the ranges set the numbers written
    // on it: for data from 10 to 20, the place at 0.5 is labelled 15.
    axes->SetBounds(0, 1, 0, 1, 0, 1);
    axes->SetXAxisRange(scene.source->lo[0], scene.source->hi[0]);
    axes->SetYAxisRange(scene.source->lo[1], scene.source->hi[1]);
    axes->SetZAxisRange(scene.source->lo[2], scene.source->hi[2]);
    axes->SetXTitle(scene.titles[0].c_str());
    axes->SetYTitle(scene.titles[1].c_str());
    axes->SetZTitle(scene.titles[2].c_str());
    // The axes need the camera to work out which edges of the box are the outer ones, and these
    // change as the plot is turned.
    axes->SetCamera(renderer->GetActiveCamera());
    for (int a = 0; a < 3; ++a) {
        axes->GetTitleTextProperty(a)->SetColor(0.2, 0.2, 0.2);
        axes->GetLabelTextProperty(a)->SetColor(0.2, 0.2, 0.2);
    }
    axes->GetXAxesLinesProperty()->SetColor(0.25, 0.25, 0.5);
    axes->GetYAxesLinesProperty()->SetColor(0.25, 0.25, 0.5);
    axes->GetZAxesLinesProperty()->SetColor(0.25, 0.25, 0.5);
    axes->SetFlyModeToOuterEdges();
    renderer->AddActor(axes);

    auto text = Ptr<vtkTextActor>::New();
    text->SetInput(scene.annotation.c_str());
    text->GetTextProperty()->SetColor(0.0, 0.0, 0.0);
    text->GetTextProperty()->SetFontSize(16);
    text->SetDisplayPosition(10, 10);
    renderer->AddViewProp(text);

    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetFocalPoint(0.5, 0.5, 0.5);
    // Only the direction of this position lasts, as ResetCamera then sets the distance at which
    // everything fits. Each call returns to this starting view, so a turn made with the mouse is
    // lost at the next Show.
    camera->SetPosition(2.6, -1.6, 1.9);
    camera->SetViewUp(0, 0, 1);
    renderer->ResetCamera();
    camera->Zoom(0.9); // a margin, so the axis labels at the edges stay inside the window
}

// The VTK child window of a view: VTK renders into this widget's frame buffer inside paintGL only.
class VtkZplotWidget : public QOpenGLWidget
{
public:
    explicit VtkZplotWidget(QWidget* parent)
        : QOpenGLWidget(parent)
    {
        window = Ptr<vtkGenericOpenGLRenderWindow>::New();
        renderer = Ptr<vtkRenderer>::New();
        window->AddRenderer(renderer);
        // While this is false the window skips rendering. paintGL raises it just around its own
        // Render, when Qt has the widget's frame buffer bound.
        window->SetReadyForRendering(false);
        window->SetFrameBlitModeToBlitToCurrent();
        interactor = Ptr<vtkGenericRenderWindowInteractor>::New();
        interactor->SetRenderWindow(window);
        interactor->SetInteractorStyle(Ptr<vtkInteractorStyleTrackballCamera>::New());
        interactor->EnableRenderOff(); // renders go through update(), never from the interactor
        setMouseTracking(true);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~VtkZplotWidget() override
    {
        // Finalize releases VTK's OpenGL objects, which needs their context to be current. It has
        // to happen here, because the base class destroys the context afterwards.
        makeCurrent();
        window->Finalize();
        doneCurrent();
    }

    Ptr<vtkGenericOpenGLRenderWindow> window;
    Ptr<vtkRenderer> renderer;
    Ptr<vtkGenericRenderWindowInteractor> interactor;
    int frames = 0; ///< frames rendered (tests wait for one)

protected:
    void initializeGL() override
    {
        // The context belongs to Qt, so VTK is told that it is current and that it is not VTK's to
        // manage.
        window->SetOwnContext(false);
        window->SetIsCurrent(true);
        window->SetFrameBlitModeToBlitToCurrent();
        window->OpenGLInitContext();
    }
    void resizeGL(int w, int h) override
    {
        // Qt gives the size in logical pixels and VTK works in device pixels: at a ratio of 1.5, a
        // width of 400 becomes 600.
        const qreal ratio = devicePixelRatioF();
        const int pw = static_cast<int>(w * ratio);
        const int ph = static_cast<int>(h * ratio);
        window->SetSize(pw, ph);
        interactor->SetSize(pw, ph);
    }
    void paintGL() override
    {
        vtkOpenGLState* state = window->GetState();
        // Qt changes the OpenGL state between frames without VTK noticing. Reset brings VTK's
        // record of it up to date, and Push and Pop put back what the rendering changes.
        state->Reset();
        state->Push();
        state->vtkglDepthFunc(GL_LEQUAL);
        window->SetReadyForRendering(true);
        window->Render();
        window->SetReadyForRendering(false);
        state->Pop();
        ++frames;
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, false); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The position goes in before the event, since the trackball style works out the turn from
        // the last position and the new one.
        SetPosition(e);
        interactor->MouseMoveEvent();
        update();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Only the sign counts, so an event gives one step however large its angle; a purely
        // sideways turn gives 0 and moves nothing.
        if (e->angleDelta().y() > 0)
            interactor->MouseWheelForwardEvent();
        else if (e->angleDelta().y() < 0)
            interactor->MouseWheelBackwardEvent();
        update();
    }

private:
    void SetPosition(QMouseEvent* e)
    {
        const qreal ratio = devicePixelRatioF();
        const int x = static_cast<int>(e->position().x() * ratio);
        // VTK counts rows from the bottom: in a widget 300 high at a ratio of 1, Qt's row 0
        // becomes 299 and row 299 becomes 0.
        const int y = static_cast<int>((height() - e->position().y() - 1) * ratio);
        interactor->SetEventInformation(x, y, e->modifiers() & Qt::ControlModifier ? 1 : 0,
                                        e->modifiers() & Qt::ShiftModifier ? 1 : 0);
    }
    void Mouse(QMouseEvent* e, bool press)
    {
        SetPosition(e);
        switch (e->button()) {
        case Qt::LeftButton:
            press ? interactor->LeftButtonPressEvent() : interactor->LeftButtonReleaseEvent();
            break;
        case Qt::RightButton:
            press ? interactor->RightButtonPressEvent() : interactor->RightButtonReleaseEvent();
            break;
        case Qt::MiddleButton:
            press ? interactor->MiddleButtonPressEvent() : interactor->MiddleButtonReleaseEvent();
            break;
        default:
            break;
        }
        update();
    }
};

// A view's VTK window: the child widget over the view (none for a view without a window, as in
// the tools), and off-screen renderings of the same scene.
class VtkZplotWindow : public ZplotWindow
{
public:
    // Without a parent there is no widget, and the object just keeps the scene that DrawToDC
    // renders.
    explicit VtkZplotWindow(QWidget* parent)
    {
        if (parent) {
            widget = new VtkZplotWidget(parent);
            widget->setGeometry(0, 0, parent->width(), parent->height());
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            widget->show();
        }
    }
    ~VtkZplotWindow() override { delete widget; }

    void SetSize(int width, int height) override
    {
        if (widget)
            widget->setGeometry(0, 0, std::max(width, 1), std::max(height, 1));
    }
    void Show(std::shared_ptr<const plot3d::ZplotVtkObjects> objects,
              const plot3d::ZplotSource& source,
              const std::string& technique,
              const std::string& title) override
    {
        // The window keeps the objects it shows until it shows others or goes.
        scene.own = std::dynamic_pointer_cast<const VtkZplotSource>(objects);
        scene.source = scene.own.get();
        // Objects that are null or of another type cannot be used, so the pipeline is built here
        // from the source's points.
        if (!scene.source) {
            scene.own = std::make_shared<VtkZplotSource>(source);
            scene.source = scene.own.get();
        }
        for (int a = 0; a < 3; ++a)
            scene.titles[a] = source.titles[a];
        // An empty technique leaves the title alone, without the two separating blanks.
        scene.annotation = technique.empty() ? title : technique + "  " + title;
        if (widget) {
            FillRenderer(widget->renderer, scene);
            widget->update();
        }
    }
    bool DrawToDC(plat::DrawContext& dc, int width, int height) override
    {
        auto* target = dynamic_cast<QPainterDC*>(&dc);
        // False means that nothing was painted on the target. The display is checked before a VTK
        // window exists, as VTK's failure to connect could end the program.
        if (!target || !HasGlDisplay())
            return false;
        auto window = Ptr<vtkRenderWindow>::New();
        window->SetOffScreenRendering(1);
        window->SetSize(std::max(width, 1), std::max(height, 1));
        // This renderer has a camera of its own, so the picture shows the starting view even if
        // the widget's plot has been turned.
        auto renderer = Ptr<vtkRenderer>::New();
        window->AddRenderer(renderer);
        FillRenderer(renderer, scene);
        window->Render();
        auto rgb = Ptr<vtkUnsignedCharArray>::New();
        // Both corners are included: 400 by 300 pixels are read as 0..399 and 0..299, which gives
        // 120000 tuples of three bytes.
        window->GetPixelData(0, 0, width - 1, height - 1, 0, rgb, 0);
        if (rgb->GetNumberOfTuples() < static_cast<vtkIdType>(width) * height)
            return false;
        // VTK's rows run bottom up.
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            std::copy_n(rgb->GetPointer(static_cast<vtkIdType>(height - 1 - y) * width * 3), width * 3,
                        image.scanLine(y));
        target->DrawImage(image);
        return true;
    }

    VtkZplotWidget* widget = nullptr;
    Scene scene;
};

// A view with no host, or with one that is not a ViewWidget, gets a window without a widget. The
// result is null when there is no X display.
std::unique_ptr<ZplotWindow> MakeWindow(plat::View& view)
{
    // The child window needs Qt on the X display too; elsewhere the plot renders off the screen only.
    QWidget* parent = QGuiApplication::platformName() == "xcb" ? dynamic_cast<ViewWidget*>(view.GetHost()) : nullptr;
    if (!HasGlDisplay())
        return nullptr;
    return std::make_unique<VtkZplotWindow>(parent);
}

} // namespace

void SetVtkSurfaceFormat()
{
    // The default format applies to contexts created later, so this must be called before the
    // first OpenGL widget is made.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

void InstallVtkZplot()
{
    plot3d::SetZplotVtkFactory(&MakeSource);
    SetZplotWindowFactory(&MakeWindow);
}

int VtkZplotSourcesAlive()
{
    return g_sourcesAlive.load();
}

// The lambda runs once, at the first call, and its answer stands for the rest of the program, even
// if DISPLAY changes. An unset or empty DISPLAY counts as no display, and no connection is tried.
bool HasGlDisplay()
{
    // The connection of the look stays open while the program runs: an X server resets when its
    // last client leaves and refuses connections while it does, so closing it here could make
    // VTK's own connection, opened next, fail and abort the program.
    static Display* const display = [] {
        const char* name = std::getenv("DISPLAY");
        return name && *name ? XOpenDisplay(name) : nullptr;
    }();
    return display != nullptr;
}

} // namespace gui
