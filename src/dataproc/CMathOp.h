// CMathOp (dialog 165 "Math Operation"): the operation, the data array and the operand of
// DataProc > Mathematical Operation.
#pragma once

#include "dataproc/procdialogs.h"

class CMathOp : public dataproc::OverrideDialog
{
public:
    CMathOp();

    int m_iOperation = 0;    ///< 0..8: add, subtract, multiply, divide, exp, log, square, root, reciprocal
    int m_iArray = 1;        ///< 0 X, 1 Y, 2 Y2
    float m_fOperand = 1.0f; ///< of add, subtract, multiply and divide

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
