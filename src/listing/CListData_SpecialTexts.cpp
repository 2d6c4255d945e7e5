// The results section and the special texts of the data section: the fixed formats read by other
// programs (DigiSim CV text, scanning-probe image texts), the Fourier and step tables, the
// charge-discharge listing of battery tests and the closing listings (surface-interrogation
// probe points, impedance fit, FT a.c. voltammetry tables). They are not written yet: the data
// section calls each of these where its text belongs, and each writes nothing.
#include "listing/CListData.h"

void CListData::WriteResultsSection()
{ }

void CListData::WriteDigiSimHeader()
{ }

void CListData::WriteScanProbeText()
{ }

void CListData::WriteFourierTable()
{ }

void CListData::WriteStepPairTable()
{ }

void CListData::WritePairedStepTable()
{ }

void CListData::AllocateChargeDischarge()
{ }

void CListData::InitChargeDischarge()
{ }

void CListData::WriteChargeDischargePoint(long long)
{ }

void CListData::WriteChargeDischargeSummaries()
{ }

void CListData::WriteClosingListings()
{ }
