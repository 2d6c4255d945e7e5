/*
 * Asks for one sweep segment.
 */
#include "dataproc/CModifyCV.h"

namespace {
constexpr int kIdSegment = 349;
} // namespace

CModifyCV::CModifyCV()
    : OverrideDialog(167, "Data Point Modifying")
{
    AddEdit(kIdSegment, "Segment:");
    FinishControls();
}

void CModifyCV::DoDataExchange(plat::DataExchange& dx)
{
    // Segments count from 1; the upper limit is the largest signed 16-bit value.
    dx.Int(kIdSegment, m_iSegment, 1, 32767);
    OverrideDialog::DoDataExchange(dx);
}
