// Which techniques' data files are read under an instrument model.
#include "technique/modeltechniques.h"

#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "technique/CM1960.h"

namespace modeltech {

namespace {

// Decides which data files a model may read: the selector's techniques pass under any model, while
// the six probe techniques need a scanning-probe model or model 0.
bool IsProbeTechnique(int technique)
{
    return tech::IsOneOf(technique, { tech::SECM, tech::PAC, tech::PSC, tech::SPC, tech::SISECM, tech::ZCCC });
}

} // namespace

bool IsScanningProbeModel(int model)
{
    return model == 2200 || model == 2210 || model == 2220;
}

int ReadsTechnique(int model, int technique)
{
    if (model == 0 || CM1960::IsSelectableTechnique(technique))
        return 1;
    return IsScanningProbeModel(model) && IsProbeTechnique(technique) ? 1 : 0;
}

int ModelReadingTechnique(int technique)
{
    // 2220 stands for the whole family here, so it must stay among the models IsScanningProbeModel
    // accepts.
    return IsProbeTechnique(technique) ? 2220 : 0;
}

} // namespace modeltech
