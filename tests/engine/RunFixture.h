// A run engine's surroundings for the tests of the in-run services: the scripted UI, the run
// flags cleared before and after each test, and the virtual instrument's control bytes.
#pragma once

#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/instrumentstate.h"
#include "platform/basepath.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace runtest {

/// Clears the run-control flags the services read.
inline void ClearRunFlags()
{
    g_iStopRun = 0;
    g_iPaused = 0;
    g_iReverseScan = 0;
    g_iSkipWait = 0;
    g_iReplotRequest = 0;
    g_bPlotToggleRequest = 0;
    g_iMacroRunning = 0;
    g_iYFreezeRun = 0;
    g_iTriggerMode = 1;
}

/// The process-wide calibration back at its factory values (not read from the instrument).
inline void ResetCalibration()
{
    g_calibration = InstrumentCalibration{};
}

class RunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        plat::ClearScheduledActions();
        ClearRunFlags();
        ResetCalibration();
        g_hComPort.Close();
        g_iComPort = 1;
        g_iBaud = 0;
        g_bRotatorOn = 0;
    }

    void TearDown() override
    {
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_bRotatorOn = 0;
        ClearRunFlags();
        ResetCalibration();
        plat::ClearScheduledActions();
        plat::SetUi(nullptr);
    }

    plat::ScriptedUi m_ui;
};

/// The data files in the folder of the system's own files, where the automatic save writes them,
/// by name.
inline std::vector<std::string> SavedDataFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    const auto folder = std::filesystem::path(plat::BasePath()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".bin")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A document's run against the virtual instrument: no retrieve record, no automatic save, no
/// question about present data, no connection check, no smoothing after the run; the current
/// convention and the data lengths put back after the test. A document reads the settings file
/// when it is made and writes the settings in force when it goes, so the file is removed before
/// and after each test: no document takes the settings another test left (Save Retrieve among
/// them) over those set here.
class DocumentRunTest : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        RemoveSettingsFile();
        g_iSaveRetrieve = 0;
        g_iAutoSave = 0;
        g_iOverrideWarning = 0;
        g_iCheckConnection = 0;
        g_iSmoothAfterRun = 0;
        m_cathodicPositive = g_iCathodicPositive;
        m_dataLength = g_iDataLength;
        m_systemDataLength = g_nSystemDataLength;
    }

    void TearDown() override
    {
        g_iCathodicPositive = m_cathodicPositive;
        g_iDataLength = m_dataLength;
        g_nSystemDataLength = m_systemDataLength;
        g_iOverrideWarning = 1;
        RemoveSettingsFile();
        RunTest::TearDown();
    }

private:
    static void RemoveSettingsFile()
    {
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
    }

    int m_cathodicPositive = 1;
    int m_dataLength = 0;
    int m_systemDataLength = 0;
};

/// A frame as the instrument logged it: code and words.
using Frames = std::vector<std::pair<int, std::vector<int>>>;

/// Code of the frame that closes each case in the log: the stabilising capacitor off, which
/// none of the services and phases sends.
constexpr int kMarker = 39;

/// Sends the marker and waits until the instrument has logged it, so that every frame sent
/// before has been logged; returns the number of frames logged, the marker included.
inline std::size_t SendMarker(CRunEngine& e, const ectest::VirtualInstrument& vi)
{
    const std::size_t markers = ectest::FrameWords(vi, kMarker).size();
    e.SendCommand(kMarker);
    EXPECT_TRUE(
        vi.WaitForEvent([&](const nlohmann::json&) { return ectest::FrameWords(vi, kMarker).size() > markers; }));
    return vi.Events("frame").size();
}

/// The frames logged after the first `skip`, up to the marker sent now.
inline Frames FramesUpToMarker(CRunEngine& e, const ectest::VirtualInstrument& vi, std::size_t skip)
{
    SendMarker(e, vi);
    Frames out;
    const auto frames = vi.Events("frame");
    for (std::size_t i = skip; i < frames.size(); ++i) {
        const int code = frames[i]["code"].get<int>();
        if (code == kMarker)
            break;
        out.push_back({ code, frames[i]["words"].get<std::vector<int>>() });
    }
    return out;
}

/// A control byte as the instrument logged it: the byte and its time in ms.
struct ControlByte
{
    int byte;
    std::int64_t ms;
};

/// The control bytes logged after the first `skip` of them.
inline std::vector<ControlByte> ControlBytes(const ectest::VirtualInstrument& vi, std::size_t skip = 0)
{
    std::vector<ControlByte> out;
    const auto events = vi.Events("control");
    for (std::size_t i = skip; i < events.size(); ++i)
        out.push_back({ events[i]["byte"].get<int>(), events[i]["t_ms"].get<std::int64_t>() });
    return out;
}

/// Waits until the instrument has logged at least n control bytes.
inline bool WaitForControlBytes(const ectest::VirtualInstrument& vi, std::size_t n)
{
    return vi.WaitForEvent([&](const nlohmann::json&) { return vi.Events("control").size() >= n; });
}

/// The bytes of a control-byte list.
inline std::vector<int> Bytes(const std::vector<ControlByte>& list)
{
    std::vector<int> bytes;
    for (const auto& c : list)
        bytes.push_back(c.byte);
    return bytes;
}

} // namespace runtest
