// ecctl secm plot and ecrender secm plot: a grid file read into a scanning-probe document's image
// of 512 x 512 values, loaded into the image plot by the view (the view's reduction of larger
// scans included), keys pressed on the view as a user presses them, and what the plot holds then.
#include "secmgrid.h"

#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "mousescript.h"
#include "platform/RecordingDC.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "plot3d/CSecmImagePlot.h"
#include "view/CEcView.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The same constant limits the rows and columns a grid file may have and is the stride of the
// image array, so a grid that passes ReadSecmGrid fits the image SecmPlot fills.
constexpr int kImageSide = 512; // the document's image holds 512 x 512 values

// Strips the carriage return as well: the file is opened in binary, so a line ended with CR LF
// still carries its CR after getline. A cell of blanks only comes back empty, tested before substr
// would be handed npos.
std::string TrimCell(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    const auto b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Splits at plain commas; quotes have no meaning here.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(TrimCell(cell));
    // getline yields no cell after a final comma, so the empty last cell is added here: "5,1,"
    // gives "5", "1" and "". With a CR after that comma, getline already returns a last cell that
    // trims to empty, and the count is again 3.
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

// The window of the view: draws go nowhere, the picture is drawn from the plot at the end.
class GridHost : public plat::ViewHost
{
public:
    void Invalidate() override { }
    plat::Point ClientOrigin() const override { return {}; }
    int TrackPopupMenu(const plat::MenuItem&, plat::Point) override { return 0; }
    std::unique_ptr<plat::DrawContext> GetClientDC() override { return std::make_unique<plat::RecordingDC>(1200, 800); }
};

// Taken after each key pressed and once more for the final result, so the steps and the end state
// can be compared name by name.
nlohmann::ordered_json Flags(const CSecmImagePlot& plot)
{
    return { { "m_bXInvert", plot.m_bXInvert }, { "m_bYInvert", plot.m_bYInvert }, { "m_bZInvert", plot.m_bZInvert },
             { "m_iAzimuth", plot.m_iAzimuth }, { "m_iTilt", plot.m_iTilt },       { "m_iColorBar", plot.m_iColorBar } };
}

} // namespace

// Works in two states told apart by grid.y: while it is empty, the next line that is not blank is
// the line of Y positions; afterwards each line is a row of X. On failure grid may be partly
// filled and must not be used.
bool ecctl::ReadSecmGrid(const std::string& path, SecmGrid& grid, std::string& error)
{
    // An empty text from NoFileText means that the file can be read on; otherwise the text is the
    // reason handed back in error.
    if (error = NoFileText(path, kGridFile); !error.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    // Must come before the loop: Y positions left from an earlier read would make the first line
    // count as a row of X.
    grid = {};
    std::string line;
    int lineNo = 0;
    // Positions and values are drawn in single precision: each must fit a float.
    const auto number = [&](const std::string& cell, double& value) {
        // lineNo is captured by reference, so the message names the line being read at the time of
        // the call.
        if (ecctl::ReadNumber(cell, value) && plat::FitsFloat(value))
            return true;
        error = path + " line " + std::to_string(lineNo) + ": '" + cell
            + "' is not a number of magnitude up to 3.4e38";
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A line of commas alone is not blank by this test. A blank line straight after the Y
        // positions ends the grid with no rows, which is refused after the loop.
        if (TrimCell(line).empty()) {
            if (grid.y.empty())
                continue; // blank lines before the grid
            break;        // the end of the first channel's grid
        }
        const std::vector<std::string> cells = Cells(line);
        if (grid.y.empty()) {
            // The corner cell names the axes; the Y positions follow.
            for (std::size_t k = 1; k < cells.size(); ++k) {
                double y = 0;
                if (!number(cells[k], y))
                    return false;
                grid.y.push_back(y);
            }
            // Reached when the first line has a corner cell and nothing after it.
            if (grid.y.empty()) {
                error = path + " line " + std::to_string(lineNo) + ": no Y positions";
                return false;
            }
            if (grid.y.size() > kImageSide) {
                error = path + ": " + std::to_string(grid.y.size()) + " columns of Y; an image holds at most 512";
                return false;
            }
            continue;
        }
        // Keeps values at exactly x.size() * y.size() entries, which the row by row indexing in
        // SecmPlot relies on. With 3 Y positions each row needs 4 cells: its X position and 3
        // values.
        if (cells.size() != grid.y.size() + 1) {
            error = path + " line " + std::to_string(lineNo) + ": " + std::to_string(cells.size()) + " cells, "
                + std::to_string(grid.y.size() + 1) + " expected";
            return false;
        }
        // Tested before the row is added: 512 rows pass and the 513th is refused.
        if (grid.x.size() == kImageSide) {
            error = path + ": more than 512 rows of X; an image holds at most 512";
            return false;
        }
        double x = 0;
        if (!number(cells[0], x))
            return false;
        grid.x.push_back(x);
        for (std::size_t k = 1; k < cells.size(); ++k) {
            // Starts at 0 so that an empty cell still pushes a value and the cells after it keep
            // their columns. An empty X position gets no such treatment.
            double v = 0;
            if (cells[k].empty())
                ++grid.unmeasured; // the image marks a pixel not measured with 0
            else if (!number(cells[k], v))
                return false;
            grid.values.push_back(static_cast<float>(v));
        }
    }
    if (grid.x.empty()) {
        error = path + ": no grid (a line of Y positions, then a line per X position)";
        return false;
    }
    return true;
}

// Arguments are checked first, then the grid is read, and only then are the document and view
// built, so bad input returns before the shared image plot is touched.
int ecctl::SecmPlot(const Args& args, const SecmPlotDrawer& draw)
{
    std::string file;
    std::string out;
    float xDist = 0.0f, yDist = 0.0f, incr = 0.0f;
    bool xGiven = false, yGiven = false, incrGiven = false;
    int plotType = 0;
    std::vector<std::pair<std::string, int>> keys;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--x-dist" || a == "--y-dist" || a == "--incr" || a == "--plot" || a == "--keys") {
            if (i + 1 >= args.size())
                return ecctl::Fail(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--plot") {
                // plotType stays 0 until a valid --plot is read, and 0 later means that the option
                // was not given.
                if (!ecctl::ReadInteger(v, 8, 9, plotType))
                    return ecctl::Fail("--plot needs 8 (image) or 9 (impedance image)");
            } else if (a == "--keys") {
                // Names become key codes here, before any file is read; order and repeats are
                // kept, so "X,X" would press the same key twice.
                std::stringstream names(v);
                std::string name;
                while (std::getline(names, name, ',')) {
                    const int vk = ecctl::KeyOf(TrimCell(name));
                    if (!vk)
                        return ecctl::Fail("--keys: unknown key '" + name + "'");
                    keys.emplace_back(TrimCell(name), vk);
                }
            } else {
                float value = 0.0f;
                if (!ecctl::ReadNumber(v, value) || !std::isfinite(value))
                    return ecctl::Fail(a + " needs a number of micrometres");
                (a == "--x-dist" ? xDist : a == "--y-dist" ? yDist : incr) = value;
                (a == "--x-dist" ? xGiven : a == "--y-dist" ? yGiven : incrGiven) = true;
            }
        } else if (a.rfind("--", 0) == 0) {
            return ecctl::Fail("secm plot: unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return ecctl::FailUsage("secm");
        }
    }
    if (file.empty() || !xGiven || !yGiven || !incrGiven || plotType == 0)
        return ecctl::FailUsage("secm");
    if (!out.empty() && !draw)
        return ecctl::Fail("the picture is drawn through the Qt front end: ecrender secm plot ... " + out);
    // The name must be longer than the suffix, so ".png" alone is refused. The comparison is
    // case-sensitive.
    const auto endsWith = [&out](const char* suffix) {
        const std::string s(suffix);
        return out.size() > s.size() && out.compare(out.size() - s.size(), s.size(), s) == 0;
    };
    if (!out.empty() && !endsWith(".png") && !endsWith(".pdf"))
        return ecctl::Fail("the picture's name must end in .png or .pdf: '" + out + "'");
    if (const int refused = ecctl::RefuseOutputOverInput(out, { file }))
        return refused;
    // Has to precede the divisions below.
    if (incr == 0.0f)
        return ecctl::Fail("--incr must not be 0: a step of 0 makes no grid");
    // Whole steps of the scan, whatever the signs: a distance of 100 with a step of 0.5 or -0.5
    // gives 200. A distance shorter than one step gives 0 and is refused.
    const double nx = std::floor(std::fabs(static_cast<double>(xDist) / incr));
    const double ny = std::floor(std::fabs(static_cast<double>(yDist) / incr));
    if (nx < 1 || ny < 1)
        return ecctl::Fail("--x-dist and --y-dist must each be one --incr or more");

    SecmGrid grid;
    std::string error;
    if (!ReadSecmGrid(file, grid, error))
        return ecctl::Fail(error);
    // A scan smaller than the grid is accepted; a larger one would ask for positions the file does
    // not give.
    if (nx > static_cast<double>(grid.x.size()) || ny > static_cast<double>(grid.y.size()))
        return ecctl::Fail("the scan of " + std::to_string(static_cast<long>(nx)) + " x "
                           + std::to_string(static_cast<long>(ny)) + " steps is larger than the grid of "
                           + std::to_string(grid.x.size()) + " rows of X and " + std::to_string(grid.y.size())
                           + " columns of Y");

    // A scanning-probe document whose image holds the grid: image row r is Y index r, column c
    // X index c.
    CEcDoc doc;
    // The technique and plot type are set alike in the setup and in the data, so both describe the
    // same kind of run.
    doc.m_setup.m_iTechnique = doc.m_data.m_iTechnique = tech::SECM;
    doc.m_iPlotType = doc.m_setup.m_iPlotData = doc.m_data.m_iPlotData = plotType;
    doc.m_setup.m_iHeader47 = doc.m_data.m_iHeader47 = 0;     // the probe current
    doc.m_setup.m_iSecmMode = plotType == 9 ? 3 : 0;           // impedance imaging for plot 9
    doc.m_data.m_iHeader48 = 0;                                // log |Z| of an impedance image
    doc.m_data.m_fXDist = xDist;
    doc.m_data.m_fYDist = yDist;
    doc.m_data.m_fIncrDist = incr;
    // Also serves as the mark of a successful load, compared with the plot's file name below.
    doc.m_strOpenPath = file;
    // Pixels outside the grid stay 0, the same value as a pixel not measured.
    doc.m_secmImage.assign(static_cast<std::size_t>(kImageSide) * kImageSide, 0.0f);
    // The copy transposes: the file runs along Y within a row, the image along X. In a grid of 3
    // rows and 2 columns, row 2, column 1 is values[5] and goes to m_secmImage[1 * 512 + 2], index
    // 514.
    const std::size_t columns = grid.y.size();
    for (std::size_t r = 0; r < grid.x.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c)
            doc.m_secmImage[c * kImageSide + r] = grid.values[r * columns + c];

    GridHost host;
    CEcView view;
    view.ConnectDocument(&doc);
    view.SetClientSize(1200, 800);
    view.SetHost(&host);
    // A reference to the plot that the view loads and its keys change, not a copy, so what is read
    // from it below is the current state.
    CSecmImagePlot& plot = SecmImagePlot();
    plot.m_rcWindow = view.GetWindowRect();
    view.LoadSecmImage();
    // LoadSecmImage's outcome is read from the plot: unless it now carries this file's name, the
    // scan was not taken.
    if (plot.m_szFileName != file) {
        view.ConnectDocument(nullptr);
        return ecctl::Fail("the image plot refused the scan");
    }

    nlohmann::ordered_json pressed = nlohmann::ordered_json::array();
    for (const auto& [name, vk] : keys) {
        // Press and release are both sent before the flags are read, so each step shows the state
        // after the whole keystroke.
        view.DispatchKey(true, vk, plat::kModNone);
        view.DispatchKey(false, vk, plat::kModNone);
        nlohmann::ordered_json step = { { "key", name } };
        step.update(Flags(plot));
        pressed.push_back(step);
    }
    nlohmann::ordered_json result = {
        { "m_nx", plot.m_nx },
        { "m_ny", plot.m_ny },
        { "m_nCells", plot.m_nCells },
        { "m_fGridStep", ecctl::Float(plot.m_fGridStep) },
        { "m_iFlipX", plot.m_iFlipX },
        { "m_iFlipY", plot.m_iFlipY },
        { "m_iFlipXY", plot.m_iFlipXY },
        { "m_fPosMin", { ecctl::Float(plot.m_fPosMin[0]), ecctl::Float(plot.m_fPosMin[1]) } },
        { "m_fPosMax", { ecctl::Float(plot.m_fPosMax[0]), ecctl::Float(plot.m_fPosMax[1]) } },
        { "m_fValueMin", ecctl::Float(plot.m_fValueMin) },
        { "m_fValueMax", ecctl::Float(plot.m_fValueMax) },
        { "m_szZTitle", plot.m_szZTitle },
        { "unmeasured", grid.unmeasured },
        { "keys", pressed },
    };
    result.update(Flags(plot));
    // The document keeps the inversion the last view key chose.
    result["document"] = { { "m_iXInvert", doc.m_iXInvert }, { "m_iYInvert", doc.m_iYInvert }, { "m_bZInvert", doc.m_bZInvert } };
    // Printed before the picture is drawn, so the values are still output when drawing fails.
    ecctl::Print(result);

    int status = 0;
    if (!out.empty()) {
        // Clears the rectangle taken from the 1200 x 800 view, so that draw is not handed the
        // window's size.
        plot.m_rcWindow = {};
        if (!draw(plot, out))
            status = ecctl::kRunFailed;
    }
    // The plot outlives this call, but host and doc are locals, so the view is detached from both
    // before they go.
    view.SetHost(nullptr);
    view.ConnectDocument(nullptr);
    return status;
}
