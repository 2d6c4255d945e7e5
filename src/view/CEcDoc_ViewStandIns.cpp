// Stand-ins for the work the view's paint hands to other subsystems: the CV
// fitter and the circuit editor. Each does the least its caller relies on; the
// owning subsystem deletes its stand-in here when its own definition lands.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

void CEcDoc::RunCvFitting(plat::DrawContext&)
{ }

