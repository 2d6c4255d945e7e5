/*
 * Collects the peak shape, report options and search range for data plotted against potential. The
 * check boxes and the range travel through DoDataExchange, while the shape lives in m_iShape:
 * OnInitDialog turns it into a checked button, and each button's click handler writes it back.
 */
#include "dataproc/CPeakGE.h"

namespace {
constexpr int kIdGaussian = 201;
constexpr int kIdSigmoidal = 203;
} // namespace

CPeakGE::CPeakGE()
    : Dialog(221, "Peak Definition")
{
    BeginGroup("Peak Shape");
    AddRadios(kIdGaussian, { "&Gaussian", "&Diffusive", "&Sigmoidal" });
    EndGroup();
    AddEdit(288, "Peak or wave search potential &range (V) ....................");
    BeginGroup("Report Option");
    AddCheck(290, "Peak or wave &potential");
    AddCheck(293, "&Half peak potential");
    AddCheck(291, "Peak or wave &current");
    AddCheck(292, "Peak &area");
    EndGroup();
    AddOkCancel();
    // The shape is kept by the buttons' clicks, not exchanged.
    OnClicked(kIdGaussian, &CPeakGE::OnGaussian);
    OnClicked(kIdGaussian + 1, &CPeakGE::OnDiffusive);
    OnClicked(kIdSigmoidal, &CPeakGE::OnSigmoidal);
}

void CPeakGE::OnGaussian()
{
    m_iShape = 0;
}

void CPeakGE::OnDiffusive()
{
    m_iShape = 1;
}

void CPeakGE::OnSigmoidal()
{
    m_iShape = 2;
}

bool CPeakGE::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Shapes 0, 1 and 2 map onto the consecutive ids 201, 202 and 203, so shape 2 checks 203 and
    // m_iShape has to be set before the dialog opens.
    CheckRadio(kIdGaussian, kIdSigmoidal, kIdGaussian + m_iShape);
    return true;
}

void CPeakGE::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(292, m_bArea);
    dx.Check(290, m_bPotential);
    dx.Check(293, m_bHalfPotential);
    dx.Check(291, m_bCurrent);
    dx.Float(288, m_fRange, 0.01f, 2.0f);
}
