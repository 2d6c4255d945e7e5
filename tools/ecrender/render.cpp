// ecrender render: opens a data file as a document and draws its view, as the window shows it or
// as the printed page, into a PNG image or a one-page landscape PDF. The three-dimensional
// impedance plot (plot type 4) renders through VTK and needs an OpenGL display; a drag turns the
// rotatable impedance plot (plot type 14) first.
#include "doc/CEcDoc.h"
#include "docjson.h"
#include "ecctl.h"
#include "ecrender.h"
#include "gui/QPainterDC.h"
#include "gui/VtkZplot.h"
#include "platform/RecordingDC.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

bool EndsWith(const std::string& s, const char* suffix)
{
    const std::string t(suffix);
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The texts of a recorded paint in the order drawn: each "text X,Y '...'" line's quoted text,
// its escapes undone.
std::vector<std::string> DrawnTexts(const plat::RecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const std::string& line : dc.LogicalLog()) {
        if (line.rfind("text ", 0) != 0)
            continue;
        const std::size_t open = line.find('\'');
        if (open == std::string::npos)
            continue;
        std::string text;
        for (std::size_t i = open + 1; i < line.size() && line[i] != '\''; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                ++i;
                text += line[i] == 'n' ? '\n' : line[i];
            } else {
                text += line[i];
            }
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace

int ecrender::RunRender(const Args& args)
{
    std::string file;
    std::string out;
    int plot = -1;
    int drag = 0;
    bool dragGiven = false;
    int width = 0;
    int height = 0;
    bool print = false;
    bool texts = false;
    std::string overlay; // the '|'-separated files of an overlay or parallel plot
    int layout = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--print") {
            print = true;
        } else if (a == "--drag") {
            if (i + 1 >= args.size() || !ecctl::ParseInt(args[i + 1], drag) || drag < -20000 || drag > 20000)
                return ecctl::Fail("--drag needs a whole number of pixels, -20000 to 20000");
            dragGiven = true;
            ++i;
        } else if (a == "--texts") {
            texts = true;
        } else if (a == "--overlay") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return ecctl::Fail("--overlay needs a '|'-separated list of data files");
            overlay = args[++i];
        } else if (a == "--layout") {
            if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2"))
                return ecctl::Fail("--layout needs 1 (overlay) or 2 (parallel)");
            layout = args[++i][0] - '0';
        } else if (a == "--plot" || a == "--width" || a == "--height") {
            int value = 0;
            if (i + 1 >= args.size() || !ecctl::ParseInt(args[i + 1], value) || value < 0)
                return ecctl::Fail(a + " needs a whole number 0 or above");
            ++i;
            (a == "--plot" ? plot : a == "--width" ? width : height) = value;
        } else if (a.rfind("--", 0) == 0) {
            return ecctl::Fail("render: unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return ecctl::FailUsage("render");
        }
    }
    // With --texts the picture may be left out: the texts are printed, no file is written.
    const bool pdf = EndsWith(out, ".pdf");
    if (file.empty() || (out.empty() ? !texts : !(pdf || EndsWith(out, ".png"))))
        return ecctl::FailUsage("render");
    if ((width == 0) != (height == 0) || (pdf && width != 0))
        return ecctl::Fail("--width and --height go together, and not with a PDF page");
    if (width == 0) {
        width = print ? 3508 : 1200; // a printed page: A4 landscape at 300 dpi
        height = print ? 2480 : 800;
    }
    if (width < 10 || height < 10 || width > 20000 || height > 20000)
        return ecctl::Fail("the image must be 10 to 20000 pixels wide and high");
    std::vector<std::string> inputs = ecctl::ListedFiles(overlay);
    inputs.push_back(file);
    if (const int refused = ecctl::RefuseOutputOverInput(out, inputs))
        return refused;
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(file, plat::DefaultScriptedUi(), error);
    if (!doc)
        return ecctl::Fail(error);
    // What the opening showed (a file longer than the data length, say) is said on stderr.
    ecctl::SayBoxes(plat::DefaultScriptedUi());
    if (plot >= 0) {
        doc->m_setup.m_iPlotData = plot;
        doc->m_iPlotType = plot;
    }
    doc->PrepareDisplayData();
    doc->SyncZplotSource();
    if (!overlay.empty()) {
        // The list as the overlay commands keep it: its first entry a full path. Every listed
        // file has to open as data.
        overlay = ecctl::ListFromHere(overlay);
        for (const std::string& path : ecctl::ListedFiles(overlay)) {
            std::string error;
            if (!ecctl::OpenDocument(path, plat::DefaultScriptedUi(), error))
                return ecctl::Fail(error);
            ecctl::SayBoxes(plat::DefaultScriptedUi());
        }
        doc->m_strFileListShown = overlay;
        doc->m_strFileList = overlay;
        doc->m_iFileCount = static_cast<int>(ecctl::ListedFiles(overlay).size());
        doc->m_iPlotLayout = layout;
    }

    CEcView view;
    view.AttachDocument(doc.get());
    view.SetClientSize(width, height);
    view.OnUpdate(nullptr, 0, nullptr);
    if (doc->m_iVtkPlotOn && !view.IsZplotShown()) {
        std::fprintf(
            stderr,
            "ecrender: the three-dimensional plot needs an OpenGL display (such as Xvfb); none could be opened\n");
        return 1;
    }
    if (view.IsZplotShown() && !print && !out.empty()) {
        // The window shows the VTK rendering, which covers the view.
        const bool ok = gui::WritePng(out, width, height, [&](plat::DrawContext& dc) {
            view.m_zplot.DrawToDC(dc, width, height, static_cast<float>(width) / static_cast<float>(height));
        });
        return ok ? 0 : PictureNotWritten(out);
    }
    const std::size_t before = plat::DefaultScriptedUi().Boxes().size();
    int accepted = 1;
    auto draw = [&](plat::DrawContext& dc) {
        if (print)
            accepted = view.PrintOnePage(dc);
        else
            view.Draw(dc);
    };
    // A first paint may only take note of the technique or of new data and ask for another. The
    // picture is written once, when it is drawn and accepted.
    std::string picture;
    for (int pass = 0; pass < 3 && accepted && !view.m_iGraphDrawn; ++pass)
        picture = pdf ? gui::PdfPageFileBytes(draw) : gui::PngFileBytes(width, height, draw, print ? 300 : 96, print);
    if (dragGiven && accepted) {
        // A drag across the middle of the window, then the window drawn again.
        const plat::Point from{ width / 2, height / 2 };
        view.OnMouseMove(0, from);
        view.OnMouseMove(plat::MK_LBUTTON, { from.x + drag, from.y });
        view.m_iGraphDrawn = 0;
        for (int pass = 0; pass < 3 && !view.m_iGraphDrawn; ++pass)
            picture = gui::PngFileBytes(width, height, draw, print ? 300 : 96, print);
    }
    if (!accepted) {
        // The refused page is not written.
        const auto& shown = plat::DefaultScriptedUi().Boxes();
        std::string text = shown.size() > before ? shown.back().text : "the page was refused";
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        return ecctl::Fail("print refused: " + text);
    }
    if (!out.empty() && !gui::WritePictureFile(out, picture))
        return PictureNotWritten(out);
    if (texts) {
        // The header, parameter and result lines of the right-hand column, in the order written.
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const CEcView::ColumnText& t : view.m_columnTexts)
            lines.push_back({ { "x", t.at.x }, { "y", t.at.y }, { "text", t.text } });
        // Every text of the paint (axis numbers and titles among them), from the same paint made
        // once more on a recording context of the picture's size.
        plat::RecordingDC recording(width, height, print ? 300 : 96, print);
        draw(recording);
        ecctl::PrintOrdered({ { "texts", lines }, { "drawn", DrawnTexts(recording) } });
    }
    return 0;
}
