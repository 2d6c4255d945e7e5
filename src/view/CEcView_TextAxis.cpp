// The view's Insert Text and Axis Options actions: the dialogs filled from the document and the
// graph settings at a point or for an axis, and the values stored back on OK.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "graph/CInstext.h"
#include "graph/COptionX.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <algorithm>
#include <iterator>

// The message spells out the limit, so it has to be changed together with CEcDoc::kMaxInsText.
const char* const CEcView::kTooManyTexts = "A graph holds at most 50 inserted texts: this text was not added.";

// Edits the text near the point or, where there is none, offers a new one there. The selected
// index decides everything after the dialog: store into that entry, append a new one, or remove
// it.
void CEcView::InsertTextAt(int x, int y)
{
    CEcDoc* doc = GetDocument();
    if (!doc || g_iCursorLock || doc->m_iBaselineMode || doc->m_iModifyMode)
        return;
    ReleaseCapture();
    m_bCaptured = 0;
    SetCursor(doc->m_hCursorArrow);

    // The text under the point: the last one of the plot type on display within 200 units.
    const int plotType = doc->m_setup.m_iPlotData;
    // The clamp keeps every later index inside the fixed tables, even if the document's count is
    // out of range.
    const int count = std::clamp(doc->m_iInsTextCount, 0, CEcDoc::kMaxInsText);
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        if (doc->m_iInsTextGroup[i] != plotType)
            continue;
        const int ax = DataToDeviceX(doc->m_fInsTextX[i]);
        const int ay = DataToDeviceY(doc->m_fInsTextY[i]);
        // Anchors are compared in device units, and the box is half open: for x = 1000 it takes ax
        // from 800 to 1199. There is no break, so where texts overlap the highest index wins.
        if (x - 200 <= ax && ax < x + 200 && y - 200 <= ay && ay < y + 200)
            selected = i;
    }

    CInstext dialog;
    if (selected >= 0) {
        dialog.m_fX = doc->m_fInsTextX[selected];
        dialog.m_fY = doc->m_fInsTextY[selected];
        dialog.m_szText = doc->m_strInsText[selected];
        dialog.m_iAngle = doc->m_iInsTextAttr[selected];
    } else {
        dialog.m_fX = DeviceToDataX(x);
        dialog.m_fY = DeviceToDataY(y);
    }
    std::copy(std::begin(g_crCustom), std::end(g_crCustom), dialog.m_crCustom);
    dialog.m_lfText = g_fontItem[7];
    dialog.m_crText = g_crElement[8];
    dialog.m_iPointSize = g_iFontSize[6];
    dialog.m_bShowText = g_iShowInsertText;
    // Cancel leaves here, before anything is stored in the document or the globals.
    if (dialog.DoModal() != plat::kIdOk)
        return;

    int changed = 0;
    if (selected >= 0) {
        // Writes only on a difference, so that changed records whether the views need a redraw.
        // The parameters are generic because the fields are of different types.
        auto store = [&changed](auto& field, const auto& value) {
            if (field != value) {
                field = value;
                changed = 1;
            }
        };
        store(doc->m_fInsTextX[selected], dialog.m_fX);
        store(doc->m_fInsTextY[selected], dialog.m_fY);
        // Emptying a text that had characters counts as a change here, which is what makes the
        // deletion further down redraw the views.
        store(doc->m_strInsText[selected], dialog.m_szText);
        store(doc->m_iInsTextAttr[selected], dialog.m_iAngle);
    } else if (!dialog.m_szText.empty()) {
        // The table holds 50 texts; a text beyond them is refused rather than written past it.
        if (count < CEcDoc::kMaxInsText) {
            doc->m_fInsTextX[count] = dialog.m_fX;
            doc->m_fInsTextY[count] = dialog.m_fY;
            doc->m_strInsText[count] = dialog.m_szText;
            doc->m_iInsTextAttr[count] = dialog.m_iAngle;
            // The entry is tied to the current plot type; the search above skips it while another
            // type is on display.
            doc->m_iInsTextGroup[count] = plotType;
            doc->m_iInsTextCount = count + 1;
            changed = 1;
        } else {
            // Only the text is refused. The font, colour, size and visibility chosen in the dialog
            // are still stored below.
            plat::Ui().Beep(plat::BeepKind::Default);
            plat::ShowMessage(kTooManyTexts, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        }
    }
    // These settings are shared by all inserted texts, not kept per entry. The comparison must
    // come before the assignments below, which would make both sides equal.
    if (g_fontItem[7] != dialog.m_lfText || g_crElement[8] != dialog.m_crText || g_iFontSize[6] != dialog.m_iPointSize
        || g_iShowInsertText != dialog.m_bShowText)
        changed = 1;
    g_fontItem[7] = dialog.m_lfText;
    g_crElement[8] = dialog.m_crText;
    g_iFontSize[6] = dialog.m_iPointSize;
    g_iShowInsertText = dialog.m_bShowText;
    doc->WriteSettingsFile(0);

    // An emptied text deletes the text it was.
    if (selected >= 0 && dialog.m_szText.empty()) {
        const int n = std::clamp(doc->m_iInsTextCount, 0, CEcDoc::kMaxInsText);
        // Closes the gap in all five parallel tables, which must move together or a text would
        // take on its neighbour's position or angle. With n = 5 and selected = 2, entries 3 and 4
        // move to 2 and 3, and the count becomes 4. Stopping at i + 1 < n keeps the read inside
        // the used entries.
        for (int i = selected; i + 1 < n; ++i) {
            doc->m_fInsTextX[i] = doc->m_fInsTextX[i + 1];
            doc->m_fInsTextY[i] = doc->m_fInsTextY[i + 1];
            doc->m_strInsText[i] = doc->m_strInsText[i + 1];
            doc->m_iInsTextAttr[i] = doc->m_iInsTextAttr[i + 1];
            doc->m_iInsTextGroup[i] = doc->m_iInsTextGroup[i + 1];
        }
        doc->m_iInsTextCount = n - 1;
    }
    if (changed)
        doc->UpdateAllViews(nullptr);
}

// Axis 1 is X and axis 2 is Y; other values are ignored. One list of member and place pairs serves
// both for filling the dialog and for storing its values, so a new option needs adding only once.
void CEcView::EditAxisOptions(int axis)
{
    CEcDoc* doc = GetDocument();
    if (!doc || doc->m_iBaselineMode || doc->m_iModifyMode || (axis != 1 && axis != 2))
        return;
    CParamBlock& s = doc->m_setup;
    const bool x = axis == 1;
    // The dialog's members and their places, pair by pair: the X or the Y set of the axis, then
    // what both axes share.
    auto pairs = [&](COptionX& d, auto f) {
        // Both arms of each conditional are lvalues of one type, so the expression names the field
        // itself and the storing pass can assign through it.
        f(d.m_bFreeze, x ? s.m_iOption64 : s.m_iOption65);
        f(d.m_fFreezeFrom, x ? s.m_fXMin : s.m_fYMin);
        f(d.m_fFreezeTo, x ? s.m_fXMax : s.m_fYMax);
        f(d.m_bGrid, x ? g_iXGrid : g_iYGrid);
        f(d.m_bInvert, x ? doc->m_iXInvert : doc->m_iYInvert);
        f(d.m_bTitle, x ? s.m_iOption6 : s.m_iOption7);
        f(d.m_szAxisTitle, x ? s.m_strText5 : s.m_strText7);
        f(d.m_szAxisUnit, x ? s.m_strText6 : s.m_strText8);
        f(d.m_iMajorIdx, x ? s.m_iHeader43 : s.m_iHeader45);
        f(d.m_iMinorIdx, x ? s.m_iHeader44 : s.m_iHeader46);
        f(d.m_iLabelStyle, g_iAxisLabelExpr[x ? 0 : 1]);
        f(d.m_bEvsRef, g_iEvsReference);
        f(d.m_szRefElectrode, g_strText10);
        for (int i = 0; i < 16; ++i)
            f(d.m_crCustom[i], g_crCustom[i]);
        f(d.m_crGrid, g_crElement[0]);
        f(d.m_crAxis, g_crElement[1]);
        f(d.m_iGridStyle, g_iGridStyle);
        f(d.m_iAxisThickness, g_iAxisThickness);
        f(d.m_iYTitleRotation, g_iYTitleRotation);
        f(d.m_lfLabel, g_fontItem[0]);
        f(d.m_lfTitle, g_fontItem[1]);
        f(d.m_crLabel, g_crElement[2]);
        f(d.m_crTitle, g_crElement[3]);
        f(d.m_iLabelSize, g_iFontSize[0]);
        f(d.m_iTitleSize, g_iFontSize[1]);
        f(d.m_fElectrodeArea, s.m_fElectrodeArea);
        f(d.m_bCurrentDensity, s.m_iCurrentDensity);
    };
    COptionX d;
    // First pass: each place is copied into its dialog member. The second pass, after OK, runs the
    // same list the other way.
    pairs(d, [](auto& member, const auto& place) { member = place; });
    // Kept from before the dialog, because the storing pass overwrites the old setting.
    const int freeze = d.m_bFreeze;
    if (d.DoModal() != plat::kIdOk)
        return;
    // Only switching the freeze on or off ends the zoomed state; new limits alone leave it.
    if (d.m_bFreeze != freeze)
        doc->m_iZoomed = 0;
    pairs(d, [](const auto& member, auto& place) { place = member; });

    // The setup now holds the new values, and the ones below are carried over to the document's
    // data block, so this has to follow the storing pass.
    CParamBlock& data = doc->m_data;
    data.m_iOption6 = s.m_iOption6;
    data.m_iOption7 = s.m_iOption7;
    data.m_fXMin = s.m_fXMin;
    data.m_fXMax = s.m_fXMax;
    data.m_fYMin = s.m_fYMin;
    data.m_fYMax = s.m_fYMax;
    data.m_strText10 = g_strText10;
    data.m_iCurrentDensity = s.m_iCurrentDensity;
    doc->WriteSettingsFile(0);
    // In these three plot modes the edited titles and units stay in the setup only, and the data
    // block keeps its own.
    if (!doc->m_iXYPlotMode && !doc->m_iPeakParamPlot && !doc->m_iSemilogPlot) {
        data.m_strText5 = s.m_strText5;
        data.m_strText6 = s.m_strText6;
        data.m_strText7 = s.m_strText7;
        data.m_strText8 = s.m_strText8;
    }
    if (!doc->InSpecialPlotMode()) {
        // Without points there is nothing to prepare or redraw, but the options are already stored
        // and written to the settings file.
        if (s.m_iPointCount < 1)
            return;
        doc->m_iManualResultsShown = 0;
        s.m_iPlotData = doc->m_iPlotType;
        doc->PrepareDisplayData();
    }
    doc->m_iBaselineMode = 0;
    doc->m_iModifyMode = 0;
    doc->m_iPresentDataPlot = 1;
    doc->UpdateAllViews(nullptr);
}
