// ecctl render-test: the drawing layer's test card through the Qt device context, as a PNG
// image of the screen or, for a ".pdf" name, as a printed landscape page.
#include "commands.h"
#include "ecctl.h"
#include "platform/DrawContext.h"

#ifdef ECCTL_WITH_GUI
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#endif

#include <string>
#include <vector>

int ecctl::RunRenderTest(const std::vector<std::string>& args)
{
    if (args.size() != 1 || args[0].empty())
        return ecctl::FailUsage("render-test");
#ifdef ECCTL_WITH_GUI
    const std::string& path = args[0];
    gui::EnsureGuiApp();
    const bool pdf = path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0;
    const bool ok =
        pdf ? gui::WritePdfPage(path, plat::DrawTestCard) : gui::WritePng(path, 900, 600, plat::DrawTestCard);
    if (!ok)
        return ecctl::Fail("cannot write '" + path + "'");
    return 0;
#else
    return ecctl::Fail("render-test needs the Qt front end, which this build leaves out");
#endif
}
