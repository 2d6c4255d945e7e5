/*
 * Offers the choice between semi-derivative and semi-integral; the exchange moves that choice
 * first, then hands over to the base class for the rest.
 */
#include "dataproc/CConvo.h"

namespace {
constexpr int kIdSemiDerivative = 201;
} // namespace

CConvo::CConvo()
    : OverrideDialog(143, "Semi-derivative and Semi-integral")
{
    BeginGroup("Order Selection");
    AddRadios(kIdSemiDerivative, { "Semi-&Derivative", "Semi-&Integral" });
    EndGroup();
    FinishControls();
}

void CConvo::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdSemiDerivative, m_iMode);
    OverrideDialog::DoDataExchange(dx);
}
