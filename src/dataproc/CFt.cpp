/*
 * Lets the user pick the scales and the expression for a Fourier spectrum, and keeps the x scale
 * in line with the technique. OnInitDialog presets the scale from two technique lists, and each
 * click on an x scale button goes through AllowedXScale, which swaps a choice the technique rules
 * out.
 */
#include "dataproc/CFt.h"

#include "datafile/techniquefamilies.h"

namespace {
constexpr int kIdNthComp = 201;
constexpr int kIdPerVolt = 203;
constexpr int kIdLinear = 204;
constexpr int kIdMagnitude = 206;

using namespace tech;
// Wider than kSampledInTime: CV, for example, starts at 1/sec but may still be switched to 1/V.
constexpr int kStartsPerSecond[] = { CV, LSV, SCV, CA, CC, IT, BE, IMPT, SMPL, FTACV, ACTB };
constexpr int kSampledInPotential[] = { TAFEL, DPV, NPV, SWV, ACV, SHACV, IMPE };
constexpr int kSampledInTime[] = { CA, CC, BE, IMPT };
} // namespace

CFt::CFt()
    : OverrideDialog(154, "Fourier Spectrum")
{
    BeginGroup("X Scale");
    AddRadios(kIdNthComp, { "&nth comp", "1/&sec (Hz)", "1 / &V" });
    EndGroup();
    BeginGroup("Y Scale");
    AddRadios(kIdLinear, { "&Linear", "Lo&grithmic" });
    EndGroup();
    BeginGroup("Y Expression");
    AddRadios(kIdMagnitude, { "Magnitude", "Real", "Imag" });
    EndGroup();
    FinishControls();
    OnRange(plat::Notify::Clicked, kIdNthComp, kIdPerVolt, [this](int id) { OnXScale(id); });
}

int CFt::AllowedXScale(int choice) const
{
    // Choices count from 0, so DPV with choice 1 (1/sec) gives 2 (1/V), and CA with choice 2 gives
    // 1. Choice 0 is never changed.
    if (choice == 1 && IsOneOf(m_iTechnique, kSampledInPotential))
        return 2;
    if (choice == 2 && IsOneOf(m_iTechnique, kSampledInTime))
        return 1;
    return choice;
}

bool CFt::OnInitDialog()
{
    // The preset overwrites the caller's m_iXScale; a technique in neither list keeps it.
    if (IsOneOf(m_iTechnique, kStartsPerSecond))
        m_iXScale = 1;
    else if (IsOneOf(m_iTechnique, kSampledInPotential))
        m_iXScale = 2;
    return OverrideDialog::OnInitDialog();
}

void CFt::OnXScale(int id)
{
    CheckRadio(kIdNthComp, kIdPerVolt, kIdNthComp + AllowedXScale(id - kIdNthComp));
}

void CFt::DoDataExchange(plat::DataExchange& dx)
{
    dx.Radio(kIdNthComp, m_iXScale);
    dx.Radio(kIdLinear, m_iYScale);
    dx.Radio(kIdMagnitude, m_iExpression);
    OverrideDialog::DoDataExchange(dx);
}
