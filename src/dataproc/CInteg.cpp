/*
 * Adds only its number and title to the shared Override dialog.
 */
#include "dataproc/CInteg.h"

CInteg::CInteg()
    : OverrideDialog(158, "Integration")
{
    FinishControls();
}
