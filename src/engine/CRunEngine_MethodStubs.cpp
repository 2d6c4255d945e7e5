// The acquisition methods whose techniques have not been built yet. The technique switch reaches
// each of them, and each does nothing, so that such a run goes from its set-up straight to the
// end of the run. A technique's own file replaces its method here (engine/voltammetry/,
// engine/galvanostatic/, engine/impedance/, engine/scanprobe/) and deletes it from this file; the
// method is built from the acquisition phases (CRunEngine_Phases.cpp) and its family's own, as
// RunCv is from the sweep's (voltammetry/CRunEngine_Sweep.cpp).
#include "engine/CRunEngine.h"

int CRunEngine::RunSecmConstantImpedance(plat::DrawContext&)
{
    return 0;
}

int CRunEngine::RunPscConstantImpedance(plat::DrawContext&)
{
    return 0;
}
