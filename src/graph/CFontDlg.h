// CFontDlg (dialog 153 "Font Selection"): the font, colour and size of six kinds of text on
// graphs (axis labels, axis titles, header, parameter lines, results, numerical readouts) and
// the rotation of the Y-axis title on the printer. Graphics > Font fills it and takes the values
// back on OK.
#pragma once

#include "doc/FontColor.h"
#include "platform/Dialog.h"

#include <string>

class CFontDlg : public plat::Dialog
{
public:
    static constexpr int kRows = 6;

    CFontDlg();

    int m_iPainted = 0;
    std::string m_szFace[kRows];
    std::string m_szStyle[kRows];
    std::string m_szSize[kRows];
    int m_iSize[kRows] = {};
    int m_iRotation = 0; ///< 0 " 90 degree", 1 "270 degree"
    ColorRef m_crText[kRows] = {};
    LogFont m_lf[kRows];

    /// The rows' indices into the graph settings: g_fontItem, g_iFontSize and g_crElement.
    static int FontItem(int row);
    static int SizeIndex(int row);
    static int ColorIndex(int row);

protected:
    bool OnInitDialog() override;

private:
    void OnChange(int row);
    void OnDefault();
    void OnMonochrome();
    void FillTextBoxes(int row);
    void PaintSwatches();
};
