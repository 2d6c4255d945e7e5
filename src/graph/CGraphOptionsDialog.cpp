/*
 * Builds, fills and reads back the controls that the Graph Options dialogs have in common. A
 * derived constructor declares them through the Add methods, LoadCommon and StoreCommon copy
 * values between a CGraphOptions record and the members, and ExchangeCommon moves them between
 * members and controls. The numeric control ids tie the declaring and the exchanging methods
 * together, so an id changed in one has to change in the other. The cursor lock takes its own
 * path: its buttons write the member at once, and ShowCursorLock sets the buttons from it.
 */
#include "graph/CGraphOptionsDialog.h"

#include "doc/settingbounds.h"
#include "graph/CGraphOptions.h"

using namespace graphoptions;

CGraphOptionsDialog::CGraphOptionsDialog(int resourceId)
    : Dialog(resourceId, "Graph Options")
{ }

// The common members and their record fields, pair by pair: f(dialog member, record field).
template <class Self, class Record, class F>
void CGraphOptionsDialog::PairCommon(Self& d, Record& r, bool reference, F f)
{
    // Self and Record are deduced as const or not, so this one list serves both directions. A pair
    // added here is loaded and stored alike, but it still needs its own line in an Exchange method
    // to reach a control.
    f(d.m_bPrnAxis, r.m_bPrnAxis);
    f(d.m_bPrnBaseline, r.m_bPrnBaseline);
    f(d.m_bPrnHeader, r.m_bPrnHeader);
    f(d.m_bPrnParam, r.m_bPrnParam);
    f(d.m_bPrnResult, r.m_bPrnResult);
    f(d.m_bScrAxis, r.m_bScrAxis);
    f(d.m_bScrBaseline, r.m_bScrBaseline);
    f(d.m_bScrHeader, r.m_bScrHeader);
    f(d.m_bScrParam, r.m_bScrParam);
    f(d.m_bScrResult, r.m_bScrResult);
    f(d.m_bXFreeze, r.m_bXFreeze);
    f(d.m_bYFreeze, r.m_bYFreeze);
    f(d.m_fXFreezeFrom, r.m_fXFreezeFrom);
    f(d.m_fXFreezeTo, r.m_fXFreezeTo);
    f(d.m_fYFreezeFrom, r.m_fYFreezeFrom);
    f(d.m_fYFreezeTo, r.m_fYFreezeTo);
    f(d.m_bXGrid, r.m_bXGrid);
    f(d.m_bYGrid, r.m_bYGrid);
    f(d.m_bXInvert, r.m_bXInvert);
    f(d.m_bYInvert, r.m_bYInvert);
    f(d.m_bXTitle, r.m_bXTitle);
    f(d.m_bYTitle, r.m_bYTitle);
    f(d.m_szXTitle, r.m_szXTitle);
    f(d.m_szXUnit, r.m_szXUnit);
    f(d.m_szYTitle, r.m_szYTitle);
    f(d.m_szYUnit, r.m_szYUnit);
    f(d.m_szHeader, r.m_szHeader);
    f(d.m_szNote, r.m_szNote);
    f(d.m_bCurrentDensity, r.m_bCurrentDensity);
    f(d.m_fElectrodeArea, r.m_fElectrodeArea);
    f(d.m_fXScale, r.m_fXScale);
    f(d.m_fYScale, r.m_fYScale);
    // Without reference these four are skipped both ways: a load leaves the members at their
    // earlier values and a store leaves the record's fields as they were.
    if (reference) {
        f(d.m_bYFreezeRun, r.m_bYFreezeRun);
        f(d.m_bEvsRef, r.m_bEvsRef);
        f(d.m_szRefElectrode, r.m_szRefElectrode);
        f(d.m_bCursorLock, r.m_bCursorLock);
    }
}

void CGraphOptionsDialog::LoadCommon(const CGraphOptions& r, bool reference)
{
    PairCommon(*this, r, reference, [](auto& member, const auto& field) { member = field; });
}

void CGraphOptionsDialog::StoreCommon(CGraphOptions& r, bool reference) const
{
    PairCommon(*this, r, reference, [](const auto& member, auto& field) { field = member; });
}

// Declares 483, 484 and 1678, which ExchangeCommon handles only with reference true, so a dialog
// built with this passes true there.
void CGraphOptionsDialog::AddCommonControls()
{
    AddShowGroups(false);
    AddFreezeRows(false, true);
    AddTitleRows();
    AddScaleRows();
    AddAreaRows();
    AddReferenceRows();
    AddCursorLock();
    AddHeaderNote();
}

void CGraphOptionsDialog::AddShowGroups(bool zInvert)
{
    // Screen and Printer offer the same five choices under separate ids; the header, for example,
    // is 242 on screen and 247 on the printer.
    BeginGroup("Screen");
    AddCheck(242, "H&eader");
    AddCheck(241, "A&xis");
    AddCheck(267, "&Baseline");
    AddCheck(243, "Para&m");
    AddCheck(244, "&Result");
    EndGroup();
    BeginGroup("Printer");
    AddCheck(247, "H&eader");
    AddCheck(246, "A&xis");
    AddCheck(268, "&Baseline");
    AddCheck(248, "Para&m");
    AddCheck(249, "&Result");
    EndGroup();
    BeginGroup("Grid and Inv");
    AddCheck(245, "X &Grid");
    AddCheck(250, "Y &Grid");
    AddCheck(251, "X &Invert");
    AddCheck(252, "Y &Invert");
    // ExchangeShown has no line for 1064, so a dialog that asks for this box has to exchange it
    // itself.
    if (zInvert)
        AddCheck(1064, "Z &Invert");
    EndGroup();
}

void CGraphOptionsDialog::AddFreezeRows(bool zFreeze, bool yFreezeRun)
{
    AddCheck(253, "X &Freeze:");
    AddEdit(254, "");
    AddEdit(255, "T&o:");
    AddCheck(256, "Y &Freeze:");
    AddEdit(257, "");
    AddEdit(258, "T&o:");
    // As with Z invert, ids 1050 to 1052 take no part in the common exchange and are left to the
    // dialog that asks for them.
    if (zFreeze) {
        AddCheck(1050, "Z &Freeze");
        AddEdit(1051, "");
        AddEdit(1052, "T&o:");
    }
    if (yFreezeRun)
        AddCheck(1678, "Y Freeze during Run");
}

void CGraphOptionsDialog::AddTitleRows()
{
    AddCheck(259, "X &Title:");
    AddEdit(260, "");
    AddEdit(498, "Unit:");
    AddCheck(261, "Y &Title:");
    AddEdit(262, "");
    AddEdit(499, "Unit:");
}

void CGraphOptionsDialog::AddScaleRows()
{
    AddEdit(263, "X &Scale:");
    AddEdit(264, "Y &Scale:");
}

void CGraphOptionsDialog::AddAreaRows()
{
    AddEdit(520, "Electr&ode Area:");
    AddCheck(530, "C&urrent Density");
}

void CGraphOptionsDialog::AddReferenceRows()
{
    AddCheck(483, "E &vs Reference Electrode");
    AddEdit(484, "Ref. Ele&ctrode:");
}

void CGraphOptionsDialog::AddCursorLock()
{
    BeginGroup("Cursor Lock to Data Points");
    AddRadios(kIdLock, { "Lock", "Free" });
    EndGroup();
    // These handlers are what carries a click into m_bCursorLock; StoreCommon then writes it to
    // the record when reference is set.
    OnClicked(kIdLock, [this] { OnLock(); });
    OnClicked(kIdFree, [this] { OnFree(); });
}

void CGraphOptionsDialog::AddHeaderNote()
{
    AddEdit(269, "Hea&der:");
    AddEdit(281, "&Note:");
}

void CGraphOptionsDialog::AddSegmentRows()
{
    AddEdit(kIdSegFirst, "Segments:");
    AddEdit(kIdSegLast, "T&o:");
}

// reference has to agree with the controls the dialog declared, since it decides whether ids 483,
// 484 and 1678 are addressed at all.
void CGraphOptionsDialog::ExchangeCommon(plat::DataExchange& dx, bool reference)
{
    dx.Check(530, m_bCurrentDensity);
    ExchangeShown(dx, reference);
    ExchangeTexts(dx, reference);
    if (reference)
        dx.Check(1678, m_bYFreezeRun);
}

void CGraphOptionsDialog::ExchangeShown(plat::DataExchange& dx, bool reference)
{
    dx.Check(246, m_bPrnAxis);
    dx.Check(268, m_bPrnBaseline);
    dx.Check(247, m_bPrnHeader);
    dx.Check(248, m_bPrnParam);
    dx.Check(249, m_bPrnResult);
    if (reference)
        dx.Check(483, m_bEvsRef);
    dx.Check(241, m_bScrAxis);
    dx.Check(267, m_bScrBaseline);
    dx.Check(242, m_bScrHeader);
    dx.Check(243, m_bScrParam);
    dx.Check(244, m_bScrResult);
    dx.Check(253, m_bXFreeze);
    dx.Check(245, m_bXGrid);
    dx.Check(251, m_bXInvert);
    dx.Check(259, m_bXTitle);
    dx.Check(256, m_bYFreeze);
    dx.Check(250, m_bYGrid);
    dx.Check(252, m_bYInvert);
    dx.Check(261, m_bYTitle);
    dx.Field(520, m_fElectrodeArea, settingbounds::kElectrodeArea);
}

void CGraphOptionsDialog::ExchangeTexts(plat::DataExchange& dx, bool reference)
{
    dx.Text(269, m_szHeader, 120);
    dx.Text(281, m_szNote, 256);
    if (reference)
        dx.Text(484, m_szRefElectrode, 32);
    // The freeze limits are exchanged without a range, while both scales take theirs from
    // settingbounds::kPlotScale.
    dx.Float(255, m_fXFreezeTo);
    dx.Float(254, m_fXFreezeFrom);
    dx.Field(263, m_fXScale, settingbounds::kPlotScale);
    dx.Text(260, m_szXTitle, 60);
    dx.Text(498, m_szXUnit, 10);
    dx.Float(258, m_fYFreezeTo);
    dx.Float(257, m_fYFreezeFrom);
    dx.Field(264, m_fYScale, settingbounds::kPlotScale);
    dx.Text(262, m_szYTitle, 60);
    dx.Text(499, m_szYUnit, 10);
}

// Needs the radio buttons to exist, so the dialogs call it from OnInitDialog. Any nonzero
// m_bCursorLock shows as Lock.
void CGraphOptionsDialog::ShowCursorLock()
{
    CheckRadio(kIdLock, kIdFree, m_bCursorLock ? kIdLock : kIdFree);
}
