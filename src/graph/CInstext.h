// CInstext (dialog 501 "Insert Text"): one text written on the graph (its content, position in
// data units and rotation) with the font, colour, size and display switch that every inserted
// text shares. The view fills it and stores the text and the shared settings on OK.
#pragma once

#include "doc/FontColor.h"
#include "platform/Dialog.h"

#include <string>

class CInstext : public plat::Dialog
{
public:
    CInstext();

    std::string m_szText;
    float m_fY = 0.0f;
    float m_fX = 0.0f;
    int m_iAngle = 0; ///< rotation in degrees, 0..360
    int m_bShowText = 0;
    int m_iPainted = 0;
    std::string m_szFaceName;
    std::string m_szSizeText;
    std::string m_szStyleText;
    int m_iPointSize = 0;
    ColorRef m_crText = 0;
    ColorRef m_crCustom[16] = {}; ///< handed in by the caller; not used here
    LogFont m_lfText;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnErase();
    void OnChangeFont();
    void OnDefault();
    void OnMonochrome();
    void UpdateFontBoxes();
    void PaintSwatch();
};
