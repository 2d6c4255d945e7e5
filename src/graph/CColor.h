// CColor (dialog 142 "Color Selection"): the colours, legends, marker sizes and plot intervals
// of ten curves, the grid, background and axis colours, the grid style, the axis thickness and
// the colour-bar scheme. Graphics > Color and Legend fills it and takes the values back on OK.
#pragma once

#include "doc/FontColor.h"
#include "platform/Dialog.h"

class CColor : public plat::Dialog
{
public:
    static constexpr int kCurves = 10;
    /// The image-mode value that offers the grid densities of scanning-probe images instead
    /// of the line styles.
    static constexpr int kImageMode = 8;

    CColor();

    int m_iPainted = 0;
    int m_iGridStyle = 0; ///< grid line style 0..5 (image mode: grid density 0..3)
    int m_iImageMode = 0;
    int m_iLegend[kCurves] = {};   ///< marker style 0..14
    int m_iMarkSize[kCurves] = {}; ///< 1..32
    int m_iInterval[kCurves] = {}; ///< plot interval code 1..17
    int m_iAxisThickness = 0;      ///< 1..10
    int m_iColorBar = 0;           ///< 0 "Multi-color" .. 5 "Mono-Blue"
    ColorRef m_crEdit = 0;         ///< the colour handed to and taken from the picker
    ColorRef m_crCurve[kCurves] = {};
    ColorRef m_crBkgnd = 0;
    ColorRef m_crGrid = 0;
    ColorRef m_crAxis = 0;
    ColorRef m_crCustom[16] = {};

protected:
    bool OnInitDialog() override;

private:
    bool ImageMode() const { return m_iImageMode == kImageMode; }
    /// Runs the picker on a row's colour.
    void ChangeColor(ColorRef& color);
    void OnDefault();
    void OnMonochrome();
    /// Every list shows the value it edits.
    void SelectValues();
    void PaintSwatches();
};
