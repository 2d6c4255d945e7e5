/*
 * Builds the override dialog under its own resource number and caption.
 */
#include "dataproc/CBaseline.h"

CBaseline::CBaseline()
    : OverrideDialog(135, "Baseline Correction")
{
    FinishControls();
}
