// ecctl render and ecctl plot-demo: pictures are drawn by the Qt front end, which ecctl does not
// link, so these commands hand their arguments unchanged to the ecrender program installed beside
// ecctl (plot-demo surface and frame3d with --record print their recorded lines without it).
#include "commands.h"
#include "ecctl.h"
#include "surfacedemo.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace ecctl {

namespace {

int ExecEcrender(const char* command, const Args& args)
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "ecctl: cannot find the ecrender program: %s\n", ec.message().c_str());
        return 1;
    }
    const std::string tool = (self.parent_path() / "ecrender").string();
    std::vector<std::string> words { tool, command };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(tool.c_str(), argv.data());
    std::fprintf(stderr, "ecctl: cannot start %s: %s\n", tool.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int RunRender(const Args& args)
{
    // The model of --model, which the start took out of the arguments, goes along.
    Args forwarded = args;
    forwarded.push_back("--model");
    forwarded.push_back(std::to_string(ReadingModel()));
    return ExecEcrender("render", forwarded);
}

int RunPlotDemo(const Args& args)
{
    const bool record = std::find(args.begin(), args.end(), "--record") != args.end();
    if (!args.empty() && args[0] == "surface" && record)
        return SurfaceDemo(Args(args.begin() + 1, args.end()), nullptr);
    if (!args.empty() && args[0] == "frame3d" && record)
        return Frame3DDemo(Args(args.begin() + 1, args.end()), nullptr);
    return ExecEcrender("plot-demo", args);
}

} // namespace ecctl
