/*
 * Lays out the image-plot options in the constructor and fills the two lists in OnInitDialog, once
 * the caller has handed in the probe mode and second-channel flag. The plot, data and Z-data
 * choices reach their members through the handlers, since DoDataExchange has no line of its own
 * for them; the check boxes and numbers go through the exchange. A list position is itself the
 * stored value, so the order of entries must not change.
 */
#include "graph/COptionSECM.h"

using namespace graphoptions;

namespace {
constexpr int kIdZCurrent = 201;
constexpr int kIdZDistance = 202;
constexpr int kIdAxes = 1612;
} // namespace

COptionSECM::COptionSECM()
    : CGraphOptionsDialog(326)
{
    AddCombo(kIdData, "&Plot:");
    AddCombo(kIdData2, "D&ata:");
    AddShowGroups(true);
    AddFreezeRows(true, false);
    AddTitleRows();
    AddScaleRows();
    AddAreaRows();
    AddEdit(1261, "Overlay Delay (ms):");
    BeginGroup("Interactive 3D Options ");
    AddCheck(1605, "Color");
    AddCheck(1607, "Y Scale");
    AddCheck(1606, "Gridlines");
    AddCheck(1608, "Triangulate");
    AddCheck(1609, "Smoothing");
    AddCheck(1610, "3D Glasses");
    AddEdit(1611, "Z Scale:");
    AddCombo(kIdAxes, "Axes:").Entries({ "Outer", "Closest", "Furthest", "Static", "All", "None" });
    AddNote("Mouse clicks:\nLeft-drag rotate\nMid-drag move\nRight-drag zoom\nWheel zoom");
    EndGroup();
    BeginGroup("Z Data");
    AddRadios(kIdZCurrent, { "Current", "Distance" });
    EndGroup();
    AddHeaderNote();
    AddOkCancel();
    OnSelChange(kIdData, [this] { m_iPlotType = GetCurSel(kIdData); });
    OnSelChange(kIdData2, [this] { m_iSecmDataSel = GetCurSel(kIdData2); });
    OnSelChange(kIdAxes, [this] { m_i3dAxes = GetCurSel(kIdAxes); });
    OnClicked(kIdZCurrent, [this] { m_iSecmZData = 0; });
    OnClicked(kIdZDistance, [this] { m_iSecmZData = 1; });
}

bool COptionSECM::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    // The position is the value of m_iPlotType: 0 is the colour scale plot, 2 to 7 are the fixed
    // views, and the interactive graphics are 1, 8 and 9.
    AddStrings(kIdData,
               { "Color Scale Plot",
                 "Interactive 3D Graphics",
                 "3D Surface Plot - Front View",
                 "3D Surface Plot - Rear View",
                 "3D Surface Plot - Left View",
                 "3D Surface Plot - Right View",
                 "3D Surface Plot - Top View",
                 "3D Surface Plot - Bottom View",
                 "Interactive 3D Graphics 2",
                 "Interactive 3D Graphics 3" });
    // The same m_iSecmDataSel indexes either list, so 1 means "Current 2" in modes 0 to 2 with a
    // second channel but "phase" in mode 3. Another mode adds no data entries.
    if (m_iProbeMode >= 0 && m_iProbeMode <= 2) {
        if (m_bSecondChannel)
            AddStrings(kIdData2, { "Current 1", "Current 2", "Current 1 & 2" });
        else
            AddString(kIdData2, "Current 1");
    } else if (m_iProbeMode == 3) {
        AddStrings(kIdData2, { "log Z", "phase", "Z", "Z'", "Z\"" });
    }
    SetCurSel(kIdData, m_iPlotType);
    SetCurSel(kIdData2, m_iSecmDataSel);
    // A value other than 0 or 1 checks neither button here.
    if (m_iSecmZData == 0 || m_iSecmZData == 1)
        CheckRadio(kIdZCurrent, kIdZDistance, m_iSecmZData == 0 ? kIdZCurrent : kIdZDistance);
    return true;
}

void COptionSECM::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, false);
    dx.Check(1050, m_bZFreeze);
    dx.Float(1051, m_fZFreezeFrom);
    dx.Float(1052, m_fZFreezeTo);
    dx.Check(1064, m_bZInvert);
    dx.Float(1261, m_fOverlayDelay, 0.0f, 100000.0f);
    dx.Check(1605, m_b3dColor);
    dx.Check(1607, m_b3dYScale);
    dx.Check(1606, m_b3dGridlines);
    dx.Check(1608, m_b3dTriangulate);
    dx.Check(1609, m_b3dSmoothing);
    dx.Check(1610, m_b3dGlasses);
    dx.Float(1611, m_f3dZScale, 0.25f, 3.0f);
    dx.ListIndex(kIdAxes, m_i3dAxes);
}
