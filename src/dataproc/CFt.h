// CFt (dialog 154 "Fourier Spectrum"): the scales and the expression of DataProc > Fourier
// Spectrum. The x scale follows the technique: data sampled in time offer no "1 / V", data
// sampled in potential no "1/sec".
#pragma once

#include "dataproc/procdialogs.h"

class CFt : public dataproc::OverrideDialog
{
public:
    CFt();

    int m_iTechnique = 0;
    int m_iXScale = 0;     ///< 0 component number, 1 1/s, 2 1/V
    int m_iYScale = 0;     ///< 0 linear, 1 logarithmic
    int m_iExpression = 0; ///< 0 magnitude, 1 real, 2 imaginary

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The x scale the technique allows for a choice.
    int AllowedXScale(int choice) const;
    void OnXScale(int id);
};
