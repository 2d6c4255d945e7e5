// The VTK side of the three-dimensional impedance plot: the document's VTK source objects, the
// view's VTK child window (a QOpenGLWidget that a generic VTK render window draws into) and the
// off-screen rendering of printed pages and pictures.
#pragma once

namespace gui {

/// Sets the default surface format VTK needs (OpenGL 3.2 core, 24-bit depth); call before the
/// Qt application object is made.
void SetVtkSurfaceFormat();
/// Registers the makers of VTK source objects and of the views' VTK windows.
void InstallVtkZplot();
/// VTK source objects alive now (the tests see a release).
int VtkZplotSourcesAlive();
/// True when an X display for OpenGL can be opened; the connection that found it stays open, so
/// that the server does not reset between it and the connections VTK opens.
bool HasGlDisplay();

} // namespace gui
