/*
 * Collects an operation, a data array and an operand; the arithmetic is done elsewhere.
 */
#include "dataproc/CMathOp.h"

namespace {
constexpr int kIdAddition = 201;
constexpr int kIdXArray = 210;
constexpr int kIdOperand = 1762;
} // namespace

CMathOp::CMathOp()
    : OverrideDialog(165, "Math Operation")
{
    BeginGroup("Operation Selection");
    AddRadios(kIdAddition,
              { "&Addition",
                "&Subtraction",
                "&Multiplication",
                "Di&vision",
                "&Exponential",
                "&Logarithm",
                "S&quare",
                "Square Roo&t",
                "&Reciprocal" });
    EndGroup();
    BeginGroup("Data Selection");
    // The ids 210, 211 and 1198 do not run on, so the buttons are added singly, and StartGroup
    // sets them apart from the operations above.
    AddRadio(kIdXArray, "&X Data Array").StartGroup();
    AddRadio(211, "&Y Data Array");
    AddRadio(1198, "Y&2 Data Array");
    EndGroup();
    AddEdit(kIdOperand, "&Operand for Add, Sub, Mul, Div:");
    FinishControls();
}

void CMathOp::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdAddition, m_iOperation);
    // The value is a place in the group, not an id offset: 2 means Y2, id 1198.
    dx.Radio(kIdXArray, m_iArray);
    dx.Float(kIdOperand, m_fOperand);
    OverrideDialog::DoDataExchange(dx);
}
