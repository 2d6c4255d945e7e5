// A document holding present data of one technique, built directly in its blocks and raw arrays
// as a run leaves them, for the tests of the presentation step.
#pragma once

#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace ectest {

class PresentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        g_iCvTimeDisplay = 0;
        g_iCathodicPositive = 1;
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_iCvTimeDisplay = 0;
        g_iCathodicPositive = 1;
    }

    /// Present data of technique t with n points: raw arrays zeroed, recorded-channel flags,
    /// plot type, channel choice and current density cleared in both blocks.
    void Data(int technique, int n)
    {
        CEcDoc& d = doc;
        std::fill(d.m_pRawX, d.m_pRawX + d.m_iDataLength, 0.0f);
        std::fill(d.m_pRawY, d.m_pRawY + d.m_iDataLength, 0.0f);
        std::fill(d.m_pRaw3, d.m_pRaw3 + d.m_iDataLength, 0.0f);
        std::fill(d.m_pPointState, d.m_pPointState + d.m_iDataLength, 0);
        CParamBlock& s = d.m_setup;
        s.m_iTechnique = technique;
        s.m_iPointCount = n;
        s.m_iPointCount2 = 0;
        s.m_iSecondChannel = s.m_iAux = s.m_iQcmFreq = s.m_iQcmRes = 0;
        s.m_iPlotData = s.m_iDataChannel = s.m_iCurrentDensity = 0;
        s.m_iProcFourier = s.m_iSourceFit = s.m_iSourceSimulation = s.m_iOption59 = 0;
        s.m_fElectrodeArea = 1.0f;
        d.m_iPlotLayout = 0;
    }

    /// Column `column` of a raw array from f(i), i = 0 .. n-1.
    void Column(float* array, int column, const std::function<float(int)>& f)
    {
        const int n = doc.m_setup.m_iPointCount;
        for (int i = 0; i < n; ++i)
            array[column * n + i] = f(i);
    }

    /// The data block takes the setup block and the display arrays the raw ones, as after a run
    /// or a load; then the presentation step runs.
    void Present()
    {
        doc.CopySetupToData();
        doc.PrepareDisplayData();
    }

    /// The presentation step again, on the state the last call left.
    void PresentAgain() { doc.PrepareDisplayData(); }

    int First() const { return doc.m_data.m_iWindowFirst; }
    int Last() const { return doc.m_data.m_iWindowLast; }
    float X(int i) const { return doc.m_pDispX[i]; }
    float Y(int i) const { return doc.m_pDispY[i]; }
    float* RawX() { return doc.m_pRawX; }
    float* RawY() { return doc.m_pRawY; }
    CParamBlock& S() { return doc.m_setup; }

    plat::ScriptedUi ui;
    CEcDoc doc;
};

} // namespace ectest
