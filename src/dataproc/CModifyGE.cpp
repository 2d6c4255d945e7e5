/*
 * Adds only its number and title to the shared Override dialog.
 */
#include "dataproc/CModifyGE.h"

CModifyGE::CModifyGE()
    : OverrideDialog(169, "Data Point Modifying")
{
    FinishControls();
}
