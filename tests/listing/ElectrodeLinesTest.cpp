// The listing's lines of a further working electrode: the fixed-potential form, the scan, step
// and sweep-step forms by technique, and the older sensitivity scale of the channel values.
#include "listing/CListData.h"

#include <gtest/gtest.h>

#include <string>

// Each test fills a CListData set to the dialog, so the lines gather in m_strDialogText, and then
// calls WriteElectrodeLines. The first compares that text, with a new list per case so nothing
// accumulates; the second compares the channel sensitivities the same call rewrites.
TEST(ElectrodeLines, FormByTechniqueAndMode)
{
    struct Case
    {
        const char* what;
        int technique;
        int mode;
        const char* text;
    };
    // Both spellings are expected: "Sens3" in the fixed form, "Sens 3" in the others.
    const Case cases[] = {
        { "fixed potential", 0, 0, "E3 = -0.250\r\nSens3 = 1e-006\r\n\r\n" },
        { "i-t whatever the mode", 11, 1, "E3 = -0.250\r\nSens3 = 1e-006\r\n\r\n" },
        { "cyclic voltammetry scans", 0, 1, "E3 Scan On\r\nSens 3 = 1e-006\r\n\r\n" },
        { "FT A.C. voltammetry scans", 41, 1, "E3 Scan On\r\nSens 3 = 1e-006\r\n\r\n" },
        { "multi-potential steps step", 29, 1, "E3 Step On\r\nSens 3 = 1e-006\r\n\r\n" },
        { "sweep-step functions", 27, 1, "E3 Sweep-Step On\r\nSens 3 = 1e-006\r\n\r\n" },
        { "bulk electrolysis has no such lines", 12, 1, "" },
        { "open circuit potential has none", 26, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CListData list(1);
        list.m_bToDialog = 1;
        list.m_iTechnique = c.technique;
        list.m_iElectrodeMode = c.mode;
        list.m_fElectrodeE = -0.25f;
        list.m_fElectrodeSens = 1e-6f;
        // The argument supplies the digit in "E3" and "Sens3".
        list.WriteElectrodeLines(3);
        EXPECT_EQ(list.m_strDialogText, c.text);
    }
}

TEST(ElectrodeLines, ChannelSensitivitiesTakeTheSevenStepScale)
{
    CListData list(1);
    list.m_bToDialog = 1;
    list.m_iTechnique = 0;
    // Index n from 0 to 6 selects 10^-(3+n), so 2 gives 1e-5; -1, 7 and 9 fall outside and keep
    // the old value.
    const int indexes[8] = { 0, 3, 6, 7, -1, 2, 9, 5 };
    for (int c = 0; c < 8; ++c) {
        list.m_iChannelSensIndex[c] = indexes[c];
        // 42 is no step of the scale, so an untouched value is recognisable.
        list.m_fChannelSens[c] = 42.0f;
    }
    list.WriteElectrodeLines(2);
    const float expected[8] = { 1e-3f, 1e-6f, 1e-9f, 42.0f, 42.0f, 1e-5f, 42.0f, 1e-8f };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(list.m_fChannelSens[c], expected[c]) << c;

    // Open circuit potential lists nothing and leaves the values.
    list.m_iTechnique = 26;
    // Index 1 is within the scale, so only the technique can keep the 42 that index 7 left here.
    list.m_iChannelSensIndex[3] = 1;
    list.WriteElectrodeLines(2);
    EXPECT_EQ(list.m_fChannelSens[3], 42.0f);
}
