// The words that name what a failed run measured and where its points went.
#include "doc/failedrun.h"

#include "platform/numtext.h"

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& files)
{
    std::string text;
    for (std::size_t k = 0; k < files.size(); ++k)
        text += (k == 0 ? "" : k + 1 == files.size() ? " and " : ", ") + files[k];
    return text;
}

} // namespace

std::string FilesNotWritten(const std::vector<std::string>& files)
{
    return Listed(files) + (files.size() == 1 ? " was" : " were") + " not written";
}

std::string FailedRunPoints(const FailedRun& run)
{
    if (!run.measured)
        return run.notWritten.empty() ? std::string("it measured no point")
                                      : "it measured no point: " + FilesNotWritten(run.notWritten);
    const std::string measured = plat::Format("it measured %d point%s", run.points, run.points == 1 ? "" : "s");
    if (run.files.empty())
        return measured + ", which no file holds";
    return measured + ": " + Listed(run.files) + (run.files.size() == 1 ? " holds them" : " hold them");
}
