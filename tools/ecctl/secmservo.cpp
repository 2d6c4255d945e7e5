// ecctl secm zccc and secm spc: Z-probe constant current control and surface patterned
// conditioning as Run Experiment runs them, on a document of the scanning-probe model of --model
// (2220 when none) with the --set values as the technique's dialog takes them. zccc prints the
// points and their last time, current and displacement and saves the data with --out; spc loads
// the pattern of --pattern (a grid file as secm image --csv writes it: rows X, columns Y) into the
// document first and prints the raster and its pulse-2 pixels.
#include "commands.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "engine/headlessrun.h"
#include "platform/portmap.h"
#include "rundoc.h"
#include "secmgrid.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ecctl::kRunFailed;
constexpr int kServoImageSide = 512;

struct ServoOptions
{
    int port = 0;
    long model = 2220;
    std::string out;
    std::string pattern;
    ecctl::Args record; ///< --set lists, for the document
};

std::string ParseServoOptions(const ecctl::Args& args, bool zccc, ServoOptions& opt)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            return a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument '" + a + "'";
        const std::string& value = args[++i];
        if (a == "--port") {
            if (!ecctl::ReadPort(value, opt.port))
                return "--port needs a port number 1..99";
        } else if (a == "--model") {
            if (!ecctl::ReadNumber(value, opt.model) || (opt.model != 2200 && opt.model != 2210 && opt.model != 2220))
                return "--model needs 2200, 2210 or 2220";
        } else if (a == "--set") {
            opt.record.insert(opt.record.end(), { a, value });
        } else if (zccc && a == "--out") {
            opt.out = value;
        } else if (!zccc && a == "--pattern") {
            opt.pattern = value;
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (opt.port == 0)
        return "--port N is needed";
    if (!zccc && opt.pattern.empty())
        return "--pattern P.csv is needed";
    return {};
}

// The grid's value at X row r and Y column c goes to the pattern's [c x 512 + r].
bool LoadPattern(const std::string& path, CEcDoc& doc, std::string& error)
{
    ecctl::SecmGrid grid;
    if (!ecctl::ReadSecmGrid(path, grid, error))
        return false;
    if (grid.x.empty()) {
        error = "'" + path + "' holds no rows of X";
        return false;
    }
    doc.m_secmImage.assign(static_cast<std::size_t>(kServoImageSide) * kServoImageSide, 0.0f);
    const std::size_t columns = grid.y.size();
    for (std::size_t r = 0; r < grid.x.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c)
            doc.m_secmImage[c * kServoImageSide + r] = grid.values[r * columns + c];
    return true;
}

} // namespace

int ecctl::SecmServoRun(const Args& args, bool zccc)
{
    ServoOptions opt;
    if (const std::string bad = ParseServoOptions(args, zccc, opt); !bad.empty())
        return ecctl::Fail(bad + " (usage: " + ecctl::Usage("secm") + ")");

    // A document of the model, so that the dialog of the model's family checks the values.
    // Patterned conditioning has no keyword: its identifier names it.
    Args recordArgs = { "--tech", zccc ? "zccc" : std::to_string(tech::SPC) };
    recordArgs.insert(recordArgs.end(), opt.record.begin(), opt.record.end());
    CTechInfo info;
    ecctl::FindTechnique(recordArgs, info);
    ecctl::RunDocument run;
    if (const std::string refusal = run.Make(recordArgs, info, opt.port, static_cast<int>(opt.model)); !refusal.empty())
        return ecctl::Fail(refusal);
    CEcDoc& doc = run.Doc();
    run.StopRunsOnSignals();
    std::string error;
    if (!zccc && !LoadPattern(opt.pattern, doc, error))
        return ecctl::Fail(error);

    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(opt.port);
    out["m_strTechAbbr"] = doc.m_setup.m_strTechAbbr;
    if (!run.OpenPort(out)) {
        ecctl::Print(out);
        return kRunFailed;
    }
    const int ok = engine::RunDocumentHeadless(doc, {});
    if (!ok && ecctl::StopSignal() == 0)
        run.SayRunFailed();
    out["messages"] = run.Messages();
    out["m_iRunFailed"] = doc.m_iRunFailed;
    out["m_iRunStopped"] = doc.m_iRunStopped;
    if (!zccc) {
        const float incr = doc.m_setup.m_fIncrDist;
        const int nx = incr > 0 ? static_cast<int>(std::fabs(doc.m_setup.m_fXDist) / incr + 0.001f) : 0;
        const int ny = incr > 0 ? static_cast<int>(std::fabs(doc.m_setup.m_fYDist) / incr + 0.001f) : 0;
        int second = 0;
        for (int y = 0; y < ny && y < kServoImageSide; ++y)
            for (int x = 0; x < nx && x < kServoImageSide; ++x)
                second += doc.m_secmImage[static_cast<std::size_t>(y) * kServoImageSide + x] >= 0.5f ? 1 : 0;
        out["nX"] = nx;
        out["nY"] = ny;
        out["pulse2Pixels"] = second;
        ecctl::Print(out);
        return ok ? 0 : kRunFailed;
    }

    // Two curves of n points: the currents, then the displacements on the same times.
    const int n = doc.m_data.m_iPointCount;
    out["m_iPointCount"] = n;
    if (n > 0) {
        out["lastTime"] = ecctl::Float(doc.m_pRawX[n - 1]);
        out["lastCurrent"] = ecctl::Float(doc.m_pRawY[n - 1]);
        out["lastDisplacement"] = ecctl::Float(doc.m_pRawY[2 * n - 1]);
    }
    SavedFile saved;
    if (!opt.out.empty() && n > 0) {
        saved = ecctl::SaveRun(doc, opt.out);
        ecctl::NoteSavedRun(doc, saved, out);
    } else {
        if (!opt.out.empty())
            std::fprintf(
                stderr, "ecctl: %s was not written: the run measured no point\n", ecctl::OneLine(opt.out).c_str());
        out["file"] = nullptr;
    }
    ecctl::Print(out);
    return ok && (opt.out.empty() || saved.file == opt.out) ? 0 : kRunFailed;
}
