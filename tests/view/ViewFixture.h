// A document with present data built directly in its data block and display arrays, a view
// drawing it on a recording context of 600 x 400 pixels, and helpers that read the log.
#pragma once

#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "platform/ChildFrame.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/ui.h"
#include "support/Canvas.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ectest {

class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        view.AttachDocument(&doc);
        view.SetClientSize(600, 400);
        g_iClientWidth = 600;
        g_iClientHeight = 400;
        g_iLastPaintTechnique = 0;
        g_iLastPaintEditor = 0;
        g_iPositiveLeft = 0;
        g_iPositiveUp = 1;
        g_iCvTimeDisplay = 0;
        std::fill(std::begin(g_iGraphShow), std::end(g_iGraphShow), 1);
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_iAllChannels = 0;
        g_iMechanismRequest = 0;
        g_iReplotRequest = 0;
        g_iCopyToClipboard = 0;
        g_iPositiveLeft = 1;
        g_iPositiveUp = 1;
        g_iCvTimeDisplay = 0;
    }

    /// n points of technique t in both blocks, window [0, n), y from f(i) and x from g(i).
    void Data(int technique, int n, const std::function<float(int)>& x, const std::function<float(int)>& y)
    {
        CParamBlock& s = doc.m_setup;
        CParamBlock& d = doc.m_data;
        s.m_iTechnique = d.m_iTechnique = technique;
        s.m_iPointCount = d.m_iPointCount = n;
        d.m_iWindowFirst = 0;
        d.m_iWindowLast = n;
        for (int i = 0; i < n; ++i) {
            doc.m_pDispX[i] = doc.m_pRawX[i] = x(i);
            doc.m_pDispY[i] = doc.m_pRawY[i] = y(i);
        }
        g_iLastPaintTechnique = technique;
        g_iLastPaintEditor = doc.m_iCircuitEditorOn;
    }

    /// A cyclic voltammogram of n points from 0.5 V down to -0.5 V and back.
    void Voltammogram(int n = 200)
    {
        Data(
            0,
            n,
            [n](int i) {
                const float t = 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
                return t <= 1.0f ? 0.5f - t : t - 1.5f;
            },
            [](int i) { return 1e-6f * std::sin(static_cast<float>(i) / 20.0f); });
        doc.m_data.m_fHighE = doc.m_setup.m_fHighE = 0.5f;
        doc.m_data.m_fLowE = doc.m_setup.m_fLowE = -0.5f;
        doc.m_data.m_fScanRate = doc.m_setup.m_fScanRate = 0.1f;
        doc.m_data.m_fSampleInterval = doc.m_setup.m_fSampleInterval = 0.001f;
    }

    /// Draws the view on a new recording context; returns its log.
    const plat::RecordingDC& Paint(bool printing = false, int width = 600, int height = 400)
    {
        dc = std::make_unique<plat::RecordingDC>(width, height, 96, printing);
        view.Draw(*dc);
        return *dc;
    }

    /// Logical log lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const { return ectest::LogLines(*dc, prefix); }

    /// The texts drawn, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : Lines("text ")) {
            const std::size_t a = line.find('\'');
            const std::size_t b = line.rfind('\'');
            if (a != std::string::npos && b > a)
                texts.push_back(line.substr(a + 1, b - a - 1));
        }
        return texts;
    }

    bool HasText(const std::string& text) const
    {
        const auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    /// Whether the paint drew anything (a line, a shape or a text).
    bool DrewSomething() const
    {
        for (const char* p : { "line ", "fillrect ", "rect ", "text ", "polyline " })
            if (!Lines(p).empty())
                return true;
        return false;
    }

    /// The next dialogs run these scripts in turn (cancelled when none is left); the ids of
    /// those opened are kept in opened.
    void Answer(std::vector<std::string> scripts)
    {
        m_scripts = std::move(scripts);
        ui.OnDialog([this](plat::Dialog& d) {
            opened.push_back(d.ResourceId());
            plat::DialogDriver driver(d);
            driver.SetPickHandler([this](const std::string& a, std::string& e) { return ui.QueuePick(a, e); });
            driver.Open();
            const std::string script = m_scripts.empty() ? "cancel" : m_scripts.front();
            if (!m_scripts.empty())
                m_scripts.erase(m_scripts.begin());
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    plat::ScriptedUi ui;
    CEcDoc doc;
    CEcView view;
    std::unique_ptr<plat::RecordingDC> dc;
    std::vector<int> opened;

private:
    std::vector<std::string> m_scripts;
};

} // namespace ectest
