/*
 * Puts the baseline settings into boxes and moves them to and from the members. DoDataExchange
 * holds the order to 1 to 9 and the range ends to -10 to 10. The two view buttons go through
 * EndWithView, which closes the dialog by way of OnOK and leaves a flag telling the caller which
 * button ended it.
 */
#include "dataproc/CBaseCorr.h"

namespace {
constexpr int kIdOrder = 1314;
constexpr int kIdRanges[10] = { 349, 350, 353, 354, 355, 356, 357, 358, 359, 360 };
constexpr int kIdNoAction = 201;
constexpr int kIdOrthogonal = 204;
constexpr int kIdViewBaseline = 1312;
constexpr int kIdViewDifference = 1313;
} // namespace

CBaseCorr::CBaseCorr()
    : Dialog(518, "Baseline Fitting & Subtraction")
{
    AddEdit(kIdOrder, "Baseline Fitting Orders:");
    BeginGroup("Two Sides of Peak Foot");
    // Even places hold a From and odd ones its To, so pair 3 is k = 4 and 5; the numbers skip 351
    // and 352, hence the table.
    for (int k = 0; k < 10; ++k)
        AddEdit(kIdRanges[k], k % 2 == 0 ? "From" : "To");
    EndGroup();
    BeginGroup("Save to Override Original Data");
    AddRadios(kIdNoAction, { "No Action", "Difference", "Baseline" });
    EndGroup();
    AddRadios(kIdOrthogonal, { "Orthogonal L.S.", "Least Square" });
    AddButton(kIdViewBaseline, "View Baseline");
    AddButton(kIdViewDifference, "View Difference");
    AddOkCancel();
    OnClicked(kIdViewBaseline, &CBaseCorr::OnViewBaseline);
    OnClicked(kIdViewDifference, &CBaseCorr::OnViewDifference);
}

void CBaseCorr::EndWithView(int& flag)
{
    // A refused entry keeps the dialog open, and the button counts for nothing.
    flag = 1;
    // OnOK may refuse, so IsEnded decides whether the flag stays.
    OnOK();
    if (!IsEnded())
        flag = 0;
}

void CBaseCorr::OnViewBaseline()
{
    EndWithView(m_iViewBaseline);
}

void CBaseCorr::OnViewDifference()
{
    EndWithView(m_iViewDifference);
}

void CBaseCorr::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdOrder, m_iOrder, 1, 9);
    for (int k = 0; k < 10; ++k)
        dx.Float(kIdRanges[k], m_fRange[k], -10.0f, 10.0f);
    dx.Radio(kIdNoAction, m_iAction);
    dx.Radio(kIdOrthogonal, m_iAlgorithm);
}
