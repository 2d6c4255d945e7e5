// COptionX (dialog 1035 "Axis Options"): the settings of one axis (grid, inversion, label
// style, tick counts, frozen range, user title and unit) with those both axes share (current
// density and electrode area, reference electrode, grid and axis colours, grid style, axis
// thickness, the axis-label and axis-title fonts, the Y-title rotation on the printer). The
// view fills it for the axis clicked and stores the values on OK.
#pragma once

#include "doc/FontColor.h"
#include "platform/Dialog.h"

#include <string>

class COptionX : public plat::Dialog
{
public:
    COptionX();

    int m_bCurrentDensity = 0;
    int m_bEvsRef = 0;
    int m_bFreeze = 0;
    int m_bGrid = 0;
    int m_bInvert = 0;
    int m_bTitle = 0;
    std::string m_szRefElectrode;
    float m_fFreezeTo = 0.0f;
    float m_fFreezeFrom = 0.0f;
    std::string m_szAxisTitle;
    std::string m_szAxisUnit;
    int m_iLabelStyle = -1; ///< 0 scientific, 1 engineering
    int m_iMajorIdx = -1;   ///< major divisions: 0 automatic, 1..20
    int m_iMinorIdx = -1;   ///< minor ticks: 0 automatic, 1..20
    float m_fElectrodeArea = 0.0f;
    int m_iPainted = 0;
    int m_iGridStyle = 0;
    int m_iYTitleRotation = 0; ///< 0 " 90 degree", 1 "270 degree"
    std::string m_szLabelFace;
    std::string m_szTitleFace;
    std::string m_szLabelSizeText;
    std::string m_szTitleSizeText;
    std::string m_szLabelStyleText;
    std::string m_szTitleStyleText;
    int m_iAxisThickness = 0; ///< 1..10
    int m_iLabelSize = 10;
    int m_iTitleSize = 10;
    ColorRef m_crGrid = 0;
    ColorRef m_crAxis = 0;
    ColorRef m_crEdit = 0; ///< the colour handed to and taken from the picker
    ColorRef m_crLabel = 0;
    ColorRef m_crTitle = 0;
    ColorRef m_crCustom[16] = {};
    LogFont m_lfLabel;
    LogFont m_lfTitle;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void ChangeColor(ColorRef& color);
    void OnGridColor();
    void OnAxisColor();
    void OnGridStyle();
    void OnAxisThickness();
    void OnYTitleRotation();
    void OnLabelFont();
    void OnTitleFont();
    void UpdateFontBoxes();
    void PaintSwatches();
};
