// ecrender: the tool that draws the system's views, dialogs and test pictures through the Qt
// front end into PNG pictures and PDF pages. It is ecctl's companion for what needs Qt, so that
// ecctl itself links ecore only.
// Usage: ecrender [--home DIR] COMMAND ARGS...
#include "ecctl.h"
#include "ecrender.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

using ecctl::Command;

// The command table: one row per command, sorted by name.
constexpr Command kCommands[] = {
    { "circuit",
      ecrender::RunCircuit,
      "circuit FILE.net --png OUT.png [--width W --height H]  draw an equivalent circuit as the editor's canvas "
      "shows it; circuit edit ... --png OUT.png  ecctl circuit edit with the window drawn into OUT.png at the end" },
    { "dialog",
      ecrender::RunDialog,
      "dialog --tech KEYWORD [--second] [--set Name=Value,...] [--script \"set LABEL=TEXT; click LABEL; ok\"] "
      "--png OUT.png  draw a technique's parameter dialog (or with --graphics KIND --file FILE.bin a Graphics "
      "command's dialog, with --class CLASS a per-series dialog or CMacro), then drive it as ecctl dialog does" },
    { "mouse",
      ecrender::RunMouse,
      "mouse FILE.bin --script \"...\" [--width W --height H] [--cursor-lock] [--png OUT.png]  ecctl mouse with "
      "the window drawn through the Qt front end, its marks included, into OUT.png at the end" },
    { "plot-demo",
      ecrender::RunPlotDemo,
      "plot-demo axes|markers|ramps|image OUT.png|OUT.pdf [--xmin A --xmax B --ymin C --ymax D] [--eng] "
      "[--technique N]  draw the graph engine's demonstration plots; plot-demo surface GRID.csv OUT.png [...] "
      "the older scanning-probe surface plot as ecctl plot-demo surface describes it, drawn; plot-demo frame3d "
      "GRID.csv OUT.png --type T [--columns] the graph engine's oblique 3-D frame as ecctl describes it, drawn" },
    { "render",
      ecrender::RunRender,
      "render FILE [--plot N] [--drag DX] [--width W --height H] [--print] [--texts] [--overlay 'A.bin|B.bin' "
      "[--layout 1|2]] OUT.png|OUT.pdf  draw a data file's view (--texts: print the texts of the right-hand column "
      "with their canvas points and every text the paint draws, OUT then optional; --overlay: the listed files drawn "
      "as the overlay (1) or parallel (2) layout)" },
    { "render-test", ecrender::RunRenderTest, "render-test OUT.png|OUT.pdf  draw the drawing layer's test card" },
    { "secm",
      ecrender::RunSecm,
      "secm plot GRID.csv --x-dist UM --y-dist UM --incr UM --plot 8|9 [--keys K,...] [OUT.png|OUT.pdf]  ecctl "
      "secm plot with the image plot drawn" },
};

// A row added out of order stops the build. A name sorts before a longer one that it begins, so
// "render" precedes "render-test". Two equal names would still pass, since only a descending pair
// breaks the order.
static_assert(std::ranges::is_sorted(kCommands, std::less<std::string_view>(), &Command::name),
              "the command table is sorted by name");

} // namespace

bool ecrender::IsPdfName(const std::string& path)
{
    // Asking for more than four characters keeps size() - 4 from wrapping and leaves a bare ".pdf"
    // out. For "a.pdf" the comparison starts at index 1 and matches; "a.PDF" does not match, as
    // case counts.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0;
}

int ecrender::WritePicture(const std::string& path,
                           int width,
                           int height,
                           const std::function<void(plat::DrawContext&)>& draw)
{
    // The name alone picks the format. Width and height reach only the PNG branch; a PDF page is
    // drawn without them, so a drawing callback that relies on fixed pixel sizes has to suit both.
    const bool ok = IsPdfName(path) ? gui::WritePdfPage(path, draw) : gui::WritePng(path, width, height, draw);
    return ok ? 0 : PictureNotWritten(path);
}

// Call it straight after the failed write, while LastPictureError still tells of that failure. The
// dialog and mouse painters test this result against 0 to turn it into false, so it must stay
// nonzero.
int ecrender::PictureNotWritten(const std::string& path)
{
    (void)ecctl::Fail("cannot write '" + path + "': " + gui::LastPictureError());
    // Fail is called for its message only; its own status is dropped in favour of the one for a
    // failed run.
    return ecctl::kRunFailed;
}

int main(int argc, char** argv)
{
    // Qt needs its application object before any widget or pixmap is made, so this comes before a
    // command can run.
    gui::EnsureGuiApp();
    return ecctl::Main("ecrender", kCommands, argc, argv);
}
