// ecctl secm image|scan|approach: one scanning-probe run (technique 23, 25 or 24) against the
// instrument on a port, made as Run Experiment makes it on a document of the model given; the
// boxes, the counts, i0, the raster and the retrieve record's length are printed, the curve saved
// with --out and the image channels written as a grid with --csv (impedance mode: Z', then Z'').
#include "commands.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/portmap.h"
#include "rundoc.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ecctl::kRunFailed;

// What the run's engine holds when it returns.
struct ImageRun
{
    std::vector<float> probe;
    std::vector<float> substrate;
    float i0 = 0;
    float i02 = 0;
    int nX = 0;
    int nY = 0;
    float increment = 0;
    bool dual = false;
    int pixels = 0;    ///< the first pixels of the raster measured, line by line along the long axis
    bool xLong = true; ///< lines along X
};

// The channels as the grid file: a line of the Y positions, then a line per X position; the
// substrate's grid after a blank line. A pixel the run did not reach is left empty: its 0 in the
// image is no measured 0 A.
bool WriteGrid(const std::string& path, const ImageRun& run)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    const auto measured = [&run](int c, int r) { return (run.xLong ? r * run.nX + c : c * run.nY + r) < run.pixels; };
    const auto channel = [&](const std::vector<float>& image) {
        out << "X/Y";
        for (int r = 0; r < run.nY; ++r)
            out << ',' << r * run.increment;
        out << '\n';
        for (int c = 0; c < run.nX; ++c) {
            out << c * run.increment;
            char cell[32];
            for (int r = 0; r < run.nY; ++r) {
                if (!measured(c, r)) {
                    out << ',';
                    continue;
                }
                plat::FormatTo(cell, sizeof cell, ",%.9g", static_cast<double>(image[r * CRunEngine::kImageSide + c]));
                out << cell;
            }
            out << '\n';
        }
    };
    channel(run.probe);
    if (run.dual) {
        out << '\n';
        channel(run.substrate);
    }
    const std::string text = out.str();
    if (plat::WriteFileAtomic(path, text.data(), text.size()))
        return true;
    ecctl::SayNotWritten(plat::LastFileError());
    return false;
}

// The imaging dialog offers probe modes 0 to 3; constant impedance (4) is set for both techniques
// by the probe scan curve's dialog, so an image takes it from the list as it stands: the token
// is taken out of the --set list (true when it was there) and given to the document after it.
bool TakeConstantImpedanceMode(std::string& list)
{
    const std::string token = "m_iProbeMode=4";
    std::string rest;
    bool found = false;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, end - start);
        if (item == token)
            found = true;
        else if (!item.empty())
            rest += (rest.empty() ? "" : ",") + item;
        start = end + 1;
    }
    list = rest;
    return found;
}

} // namespace

int ecctl::SecmRunCommand(const Args& args)
{
    if (args.empty())
        return ecctl::FailUsage("secm");
    const std::string& kind = args[0];
    int technique = 0;
    const char* keyword = nullptr;
    if (kind == "image") {
        technique = tech::SECM;
        keyword = "secm";
    } else if (kind == "scan") {
        technique = tech::PSC;
        keyword = "psc";
    } else if (kind == "approach") {
        technique = tech::PAC;
        keyword = "pac";
    } else {
        return ecctl::FailUsage("secm");
    }

    // The record's arguments (--set) and ours; the technique is the command's.
    Args recordArgs = { "--tech", keyword };
    int port = 0;
    int model = 2220;
    std::string outFile;
    std::string csvFile;
    bool constantImpedance = false;
    bool closedLoop = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--closed-loop") {
            closedLoop = true;
            continue;
        }
        if (i + 1 >= args.size())
            return ecctl::Fail(a + " needs a value (usage: " + ecctl::Usage("secm") + ")");
        const std::string& v = args[++i];
        if (a == "--port") {
            if (!ecctl::ReadPort(v, port))
                return ecctl::Fail("--port needs a port number 1..99");
        } else if (a == "--model") {
            if (!ecctl::ReadInteger(v, 0, 99999, model) || (model != 2200 && model != 2210 && model != 2220))
                return ecctl::Fail("--model needs 2200, 2210 or 2220");
        } else if (a == "--set") {
            std::string list = v;
            if (technique == tech::SECM && TakeConstantImpedanceMode(list))
                constantImpedance = true;
            recordArgs.push_back(a);
            recordArgs.push_back(list);
        } else if (a == "--out") {
            outFile = v;
        } else if (a == "--csv" && technique == tech::SECM) {
            csvFile = v;
        } else {
            return ecctl::Fail("unexpected argument '" + a + "' (usage: " + ecctl::Usage("secm") + ")");
        }
    }
    if (port == 0)
        return ecctl::Fail("--port N is needed");

    CTechInfo info;
    if (!ecctl::FindTechnique(recordArgs, info))
        return ecctl::Fail("unknown technique keyword");
    ecctl::RunDocument run;
    if (const std::string refusal = run.Make(recordArgs, info, port, model); !refusal.empty())
        return ecctl::Fail(refusal);
    CEcDoc& doc = run.Doc();
    run.StopRunsOnSignals();
    // The piezo stages under the closed-loop controller, as ecctl secm stage --closed-loop checks
    // them.
    g_bClosedLoopPositioner = closedLoop ? 1 : 0;
    if (constantImpedance)
        doc.m_setup.m_iSecmMode = 4;
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    out["m_strTechAbbr"] = doc.m_setup.m_strTechAbbr;
    out["model"] = model;
    if (!run.OpenPort(out)) {
        ecctl::Print(out);
        return kRunFailed;
    }

    // The image and i0 stay with the engine; the retrieve record counts the values measured.
    ImageRun image;
    run.ObserveRuns([&image](const CRunEngine& e) {
        const std::size_t side = CRunEngine::kImageSide * CRunEngine::kImageSide;
        image.probe.assign(e.m_pImage1, e.m_pImage1 + side);
        image.substrate.assign(e.m_pImage2, e.m_pImage2 + side);
        image.i0 = e.m_scan.i0Signed;
        image.i02 = e.m_scan.i02Signed;
        image.nX = e.m_scan.nX;
        image.nY = e.m_scan.nY;
        image.increment = e.m_fIncrDist;
        image.pixels = e.m_scan.pixels;
        image.xLong = e.m_scan.longAxis == 0;
        // Impedance mode keeps Z' and Z'' in the two channels.
        image.dual = e.m_bDualChannel != 0 || e.m_iSecmSignal == 3;
    });
    const int savedRetrieve = g_iSaveRetrieve;
    g_iSaveRetrieve = 1;
    const std::string record = retrieve::RecordPath();
    std::error_code ec;
    std::filesystem::remove(record, ec);
    const int ok = engine::RunDocumentHeadless(doc, {});
    g_iSaveRetrieve = savedRetrieve;
    run.ObserveRuns({});

    long long retrieved = 0;
    const auto bytes = std::filesystem::file_size(record, ec);
    if (!ec && bytes / 4 >= retrieve::HeaderLayout().size())
        retrieved = static_cast<long long>(bytes / 4 - retrieve::HeaderLayout().size());

    SavedFile saved;
    const bool measured = doc.m_setup.m_iPointCount > 0 || (technique == tech::SECM && doc.m_setup.m_iImageRows > 0);
    // A run that stored no point writes no data file, which would not open again, and says so.
    const bool taken = !outFile.empty() && (ok || measured) && doc.HoldsDataPoints();
    if (!ok && (!measured || ecctl::StopSignal() == 0))
        run.SayRunFailed();
    const bool empty = ok && !doc.HoldsDataPoints();
    if (empty)
        std::fprintf(stderr,
                     "ecctl: the %s run %s%s\n",
                     doc.m_setup.m_strTechAbbr.c_str(),
                     ecctl::NoPointReason(doc).c_str(),
                     outFile.empty() ? "" : ": no data file was written");
    if (taken)
        saved = ecctl::SaveRun(doc, outFile);
    bool csvWritten = false;
    const int rasterPixels = image.nX * image.nY;
    if (!csvFile.empty() && image.pixels > 0) {
        errno = 0;
        csvWritten = WriteGrid(csvFile, image);
        if (!csvWritten)
            ecctl::SayNotWritten("write " + csvFile + ": " + (errno ? std::strerror(errno) : "the write failed"));
        else if (image.pixels < rasterPixels)
            std::fprintf(stderr,
                         "ecctl: %s holds a partial image: %d of its %d pixels were measured; the others are left "
                         "empty\n",
                         ecctl::OneLine(csvFile).c_str(),
                         image.pixels,
                         rasterPixels);
    } else if (!csvFile.empty()) {
        std::fprintf(stderr, "ecctl: %s was not written: the run measured no image\n", ecctl::OneLine(csvFile).c_str());
    }

    out["messages"] = run.Messages();
    out["m_iRunFailed"] = doc.m_iRunFailed;
    out["m_iPointCount"] = doc.m_setup.m_iPointCount;
    out["i0"] = image.i0;
    if (image.dual)
        out["i02"] = image.i02;
    if (technique == tech::SECM) {
        out["nX"] = image.nX;
        out["nY"] = image.nY;
        out["pixels"] = image.pixels;
    }
    out["retrieved"] = retrieved;
    if (taken)
        ecctl::NoteSavedRun(doc, saved, out);
    else if (!outFile.empty())
        out["file"] = nullptr;
    if (!csvFile.empty())
        out["csv"] = csvWritten ? nlohmann::json(csvFile) : nlohmann::json();
    ecctl::Print(out);
    const bool filesOk = (outFile.empty() || saved.file == outFile) && (csvFile.empty() || csvWritten);
    return ok && filesOk && !empty ? 0 : kRunFailed;
}
