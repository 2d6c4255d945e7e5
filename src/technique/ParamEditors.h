// The per-dialog halves of CParam19F::EditParameters: each editor builds its dialog on its own
// stack, copies the record's members in with the conversions they need, runs the dialog and,
// on OK, copies the members back. It returns 1 on OK and 0 on Cancel; the sensitivity values
// and the normalisation that follow belong to EditParameters.
//
// A family of dialogs adds its editors here (one function per dialog class, defined in
// CParam19F_Edit<Family>.cpp) and a row to the table in CParam19F_Edit.cpp.
#pragma once

class CParam19F;

namespace techedit {

using Editor = int (*)(CParam19F& record);

// Sweep voltammetry.
int EditCCv2200d(CParam19F& record);
int EditCCv2202D(CParam19F& record);
int EditCLsv19C(CParam19F& record);
int EditCLsv2202C(CParam19F& record);
int EditCScv19C(CParam19F& record);
int EditCScv20C(CParam19F& record);
int EditCTafel19C(CParam19F& record);

} // namespace techedit
