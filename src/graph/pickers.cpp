/*
 * Runs the platform's font and colour dialogs and copies the result back into the caller's
 * variables. Each dialog edits a local choice object filled from the current values, so nothing is
 * written back when it returns false. The swatch variant builds on the colour picker and passes
 * the result through a second variable.
 */
#include "graph/pickers.h"

#include "graph/CGraphDraw.h"
#include "platform/ui.h"

#include <algorithm>

std::string FontStyleText(const LogFont& font)
{
    // Weight 600 gives "Demibold" and 700 "Bold"; 400 leaves the text empty, to become "Italic" or
    // "Regular" below.
    std::string style = font.m_iWeight >= 700 ? "Bold" : font.m_iWeight >= 500 ? "Demibold" : "";
    if (font.m_iItalic)
        return style.empty() ? "Italic" : style + " Italic";
    return style.empty() ? "Regular" : style;
}

int PickGraphFont(LogFont& font, ColorRef& color, int& pointSize)
{
    plat::FontChoice choice;
    choice.font = GraphFontDesc(font);
    choice.color = color;
    choice.pointSizeTenths = plat::TenthsFromFontHeight(font.m_iHeight);
    if (!plat::Ui().ChooseFont(choice))
        return 0;
    const plat::FontDesc& f = choice.font;
    font.m_iHeight = f.height;
    font.m_iWidth = f.width;
    font.m_iEscapement = f.escapement;
    font.m_iOrientation = f.orientation;
    font.m_iWeight = f.weight;
    font.m_iItalic = f.italic;
    font.m_iUnderline = f.underline;
    font.m_iStrikeOut = f.strikeOut;
    font.m_iCharSet = f.charSet;
    font.m_iOutPrecision = f.outPrecision;
    font.m_iClipPrecision = f.clipPrecision;
    font.m_iQuality = f.quality;
    font.m_iPitchAndFamily = f.pitchAndFamily;
    font.m_strFaceName = f.faceName;
    color = choice.color;
    // Integer division drops the fraction: 105 tenths become 10 points.
    pointSize = choice.pointSizeTenths / 10;
    return 1;
}

int PickGraphColor(ColorRef& color, ColorRef custom[16])
{
    plat::ColorChoice choice;
    choice.color = color;
    std::copy(custom, custom + 16, choice.custom.begin());
    if (!plat::Ui().ChooseColor(choice))
        return 0;
    color = choice.color;
    std::copy(choice.custom.begin(), choice.custom.end(), custom);
    return 1;
}

void PickSwatchColor(ColorRef& color, ColorRef& working, ColorRef custom[16])
{
    working = color;
    // The result can be ignored, since a refused dialog leaves working equal to color.
    PickGraphColor(working, custom);
    color = working;
}
