// ecrender's command groups (one function per row of the table in main.cpp) and what they share.
// ecrender draws through the Qt front end; the rest of the tools stay headless.
#pragma once

#include "mousescript.h"
#include "platform/DrawContext.h"

#include <functional>
#include <string>
#include <vector>

namespace ecrender {

using Args = std::vector<std::string>;

int RunCircuit(const Args& args);
int RunDialog(const Args& args);
int RunMouse(const Args& args);
int RunPlotDemo(const Args& args);
int RunRender(const Args& args);
int RunRenderTest(const Args& args);
int RunSecm(const Args& args);

/// Canvases of a Qt image for the mouse and circuit-editor scripts.
ecctl::MouseCanvasFactory ImageCanvasFactory();

/// True when the name ends in ".pdf" (a printed landscape page) rather than a picture.
bool IsPdfName(const std::string& path);

/// Draws into path: a one-page landscape PDF for a ".pdf" name, else a PNG picture of
/// width x height pixels. Returns the exit status: 0, or PictureNotWritten's.
int WritePicture(const std::string& path, int width, int height, const std::function<void(plat::DrawContext&)>& draw);

/// Says on stderr, in one line, that the picture at path was not written and why
/// (gui::LastPictureError) and returns 1: the file is not there, or is as it was.
int PictureNotWritten(const std::string& path);

} // namespace ecrender
