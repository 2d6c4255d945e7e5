// The run engine's frames, setting commands and readings end to end against the virtual
// instrument on a real pseudo-terminal: what the engine sends is what the instrument logs, and
// the instrument's state follows the potentials, ranges and timers the engine sets.
#include "RunFixture.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::Frames;

// Fixture for tests that drive the engine directly rather than through a document. The port, the
// rotator flag and the spectrometer flag are globals that outlive an engine, so they are reset
// both before and after each test; otherwise one test's settings would reach the next.
class EngineInstrument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&m_ui);
        plat::ClearScheduledActions();
        g_hComPort.Close();
        g_iComPort = 1;
        g_iBaud = 0;
        g_bRotatorOn = 0;
        g_bSpectrometerControl = 0;
    }

    // The UI pointer is taken back to null because it points at a member of this fixture, which is
    // destroyed after this returns.
    void TearDown() override
    {
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_bRotatorOn = 0;
        g_bSpectrometerControl = 0;
        plat::ClearScheduledActions();
        plat::SetUi(nullptr);
    }

    plat::ScriptedUi m_ui;
};

// Word 0 of a frame is its code and word 1 its parameter count, so the parameters start at word 2.
// A frame of one or two words gives an empty vector.
std::vector<int> Params(const std::vector<std::uint16_t>& frame)
{
    return frame.size() > 2 ? std::vector<int>(frame.begin() + 2, frame.end()) : std::vector<int>();
}

} // namespace

TEST_F(EngineInstrument, FramesArriveWordForWord)
{
    VirtualInstrument vi;
    Connect(vi);
    CRunEngine e;
    // Every slot distinct, so a misplaced word shows.
    for (int n = 150; n < engine::kParamSlots; ++n)
        e.m_params[n] = n * 37 + 11;
    e.m_fSegments = 3;
    e.m_fInitPN = 1;
    e.m_iPolarographic = 0;

    for (unsigned code : { 19u, 13u, 81u, 76u, 7u, 146u }) {
        SCOPED_TRACE(code);
        // The log size before the send is the index of the frame about to arrive. The wait
        // predicate ignores its event and watches the log grow past this size, so reading at that
        // index is valid afterwards.
        const std::size_t before = vi.Events("frame").size();
        e.SendCommand(code);
        EXPECT_EQ(e.m_params[kSlotLinkOk], 1);
        ASSERT_TRUE(vi.WaitForEvent([&](const nlohmann::json&) { return vi.Events("frame").size() > before; }));
        const auto logged = vi.Events("frame")[before];
        const auto frame = e.FrameWords(code);
        EXPECT_EQ(logged["code"], code);
        // A one-word frame is the code alone with no count word, which the instrument logs as
        // no_count instead of a count of zero.
        if (frame.size() > 1) {
            EXPECT_EQ(logged["count"], frame[1]);
        } else {
            EXPECT_TRUE(logged.contains("no_count"));
        }
        EXPECT_EQ(logged["words"].get<std::vector<int>>(), Params(frame));
    }
    // 37 parameters plus code and count make the 39 words counted for this frame in the sum below.
    // That sum is 282 words, or 564 bytes.
    EXPECT_EQ(ectest::FrameWords(vi, 19).at(0).size(), 37u);
    // The frames' words, two bytes each (the handshake bytes go through the link's own writes).
    EXPECT_EQ(e.m_dwBytesWritten, 2u * (39 + 39 + 154 + 45 + 4 + 1));
}

TEST_F(EngineInstrument, InstrumentFollowsPotentialsRangesAndTimer)
{
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1000" });
    Connect(vi);
    CRunEngine e;
    e.SetInputRanges(1, 1);
    e.SetDacRange(1);
    e.SetPotentials(0.1f, 0.0f);
    e.SetCurrentRange(4);
    // The scale must belong to the same code 4 that was sent as the range. At 1e-4 A/V, the 1e-4 A
    // through the resistor is 1 V at the converter.
    e.m_fCurrentScale = e.SensitivityFromCode(4);
    e.CellOn();

    // One reading of the current channel: 1e-4 A anodic through 1 kOhm at +0.1 V.
    e.m_params[265] = 1;
    // The same 1000 is handed to ReadingToCurrent below; the two have to agree for the reading to
    // convert to the right current.
    e.m_params[264] = 1000;
    e.SendCommand(7);
    const float raw = e.m_link.ReadDword();
    // One raw reading is converted twice. The flag changes the sign in the conversion, so no
    // second reading is needed.
    e.m_bCathodicPositive = 1;
    EXPECT_NEAR(e.ReadingToCurrent(raw, 1000, 1), -1e-4, 1e-8);
    e.m_bCathodicPositive = 0;
    EXPECT_NEAR(e.ReadingToCurrent(raw, 1000, 1), 1e-4, 1e-8);

    // A start frame carries the potentials, the range and the sampling timer.
    e.SetDacRange(0);
    // The codes are computed after the change to DAC range 0, whose step is 0.2 mV: -0.5 V lies
    // 2500 steps below the midpoint 32768. Codes worked out for range 1 would stand for other
    // potentials.
    e.m_params[kSlotFineDac] = e.PotentialToDac(-0.5f);
    const engine::Word32 offset = engine::OffsetDacCode(2.0f, e.m_fDacScale);
    e.m_params[kSlotOffsetDacHigh] = offset.High();
    e.m_params[kSlotOffsetDacLow] = offset.Low();
    // The range goes into its slot without a command of its own, so the 1e-6 A/V checked at the
    // end can come from the start frame alone.
    e.m_params[kSlotRange1] = 6;
    e.SetSamplingTimer(0.1f);
    e.SendCommand(26);

    // Frame 26 was sent last, so once it is logged the earlier frames are there too and can be
    // looked up.
    ASSERT_TRUE(vi.WaitForEvent([](const nlohmann::json& ev) { return ev["event"] == "frame" && ev["code"] == 26; }));
    // The last frame of a code as the instrument decoded it.
    const auto decoded = [&](int code) {
        nlohmann::json last;
        for (const auto& ev : vi.Events("frame")) {
            if (ev["code"] == code)
                last = ev;
        }
        return last;
    };
    // The last frame of a code wins: codes 3, 4 and 0 still show the first settings, while code 74
    // shows range 0, sent after range 1.
    EXPECT_NEAR(decoded(3)["fine_v"].get<double>(), 0.1, 1e-9);
    EXPECT_NEAR(decoded(4)["offset_v"].get<double>(), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(decoded(0)["amps_per_volt"].get<double>(), 1e-4);
    EXPECT_DOUBLE_EQ(decoded(74)["dac_step_v"].get<double>(), 0.0002);
    const auto start = decoded(26);
    EXPECT_NEAR(start["fine_v"].get<double>(), -0.5, 1e-9);
    EXPECT_NEAR(start["offset_v"].get<double>(), 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(start["amps_per_volt"].get<double>(), 1e-6);
    EXPECT_NEAR(start["interval_s"].get<double>(), 0.1, 1e-6);
}

TEST_F(EngineInstrument, SettingCommands)
{
    // An action on a new engine and the exact frames, in order, that it must cause. An empty list
    // means that nothing may be sent.
    struct Case
    {
        const char* what;
        std::function<void(CRunEngine&)> act;
        Frames frames;
    };
    const std::vector<Case> cases = {
        { "purge on right after the engine is built sends nothing", [](CRunEngine& e) { e.PurgeOn(); }, {} },
        { "purge and stir change their lines once",
          [](CRunEngine& e) {
              // The second PurgeOff repeats the state and sends nothing, hence a single frame 32.
              e.PurgeOff();
              e.PurgeOff();
              e.PurgeOn();
              e.m_bStirActiveHigh = 1;
              e.StirOff();
              e.StirOn();
          },
          { { 32, {} }, { 31, {} }, { 34, { 1 } }, { 33, { 1 } } } },
        { "stop rotation without a start sends nothing", [](CRunEngine& e) { e.StopRotation(); }, {} },
        { "rotation at 1000 rpm and back to rest",
          [](CRunEngine& e) {
              // 32768 is rest; 1000 rpm adds 3194 codes.
              e.m_fRotationRate = 1000;
              e.StartRotation();
              e.StopRotation();
          },
          { { 84, { 35962 } }, { 84, { 32768 } } } },
        { "cell on with the dummy cell switches the cell off",
          [](CRunEngine& e) {
              e.m_bInternalDummyCell = 1;
              e.CellOn();
          },
          { { 1, {} } } },
        { "dummy cell and cell kept on: nothing",
          [](CRunEngine& e) {
              e.m_bInternalDummyCell = 1;
              e.m_bKeepCellOn = 1;
              e.CellOn();
          },
          {} },
        { "cell on with four electrodes and the accessory's own ranges",
          [](CRunEngine& e) {
              // Frame 64 carries slot 300 before slot 299, so 6 precedes 5.
              e.m_bFourElectrodes = 1;
              e.m_iAccessoryCode = 2;
              e.m_params[299] = 5;
              e.m_params[300] = 6;
              e.CellOn();
          },
          { { 95, { 1 } }, { 2, {} }, { 64, { 6, 5 } } } },
        { "swapped electrodes use switch lines instead of code 2",
          [](CRunEngine& e) {
              e.m_bSwapElectrodes = 1;
              e.CellOn();
          },
          { { 93, { 1 } }, { 92, { 1 } }, { 94, { 1 } } } },
        { "cell off with the second cell",
          [](CRunEngine& e) {
              // The second electrode's DAC goes to its midpoint 32768 before the cell opens with
              // code 1.
              e.m_bSecondCellOn = 1;
              e.CellOff();
          },
          { { 5, { 32768, 0 } }, { 1, {} } } },
        { "no drop under spectrometer control",
          [](CRunEngine& e) {
              // The flag is global and would outlast this case's engine, so the action clears it
              // itself. The second call then yields the one frame 35.
              g_bSpectrometerControl = 1;
              e.KnockDrop();
              g_bSpectrometerControl = 0;
              e.KnockDrop();
          },
          { { 35, {} } } },
        { "filters, gain stages, selectors and switch bits",
          [](CRunEngine& e) {
              // A filter pair leaves as two frames, 116 and 118. The switch bits are packed into
              // one word: 81 is 64 + 16 + 1, one bit for each of the three arguments set.
              e.SetFilters(1, 2, 3);
              e.SetFilterPair(4, 6);
              e.SetFilter2(5);
              e.SetGainStages(7, 8);
              e.SetSelector123(1, 0, 1);
              e.SetSelector122(0, 1, 0);
              e.SetSwitchBits(1, 1, 0, 1);
              e.SetRange2(9);
          },
          { { 6, { 1, 2, 3 } },
            { 116, { 4 } },
            { 118, { 6 } },
            { 117, { 5 } },
            { 126, { 7, 8 } },
            { 123, { 1, 0, 1 } },
            { 122, { 0, 1, 0 } },
            { 120, { 81 } },
            { 121, { 9 } } } },
        { "temporary filters go out once",
          [](CRunEngine& e) {
              // The temporary values travel in frame 8 but the stored slots keep 1, 2, 3, as the
              // second frame 8 shows.
              e.m_params[191] = 1;
              e.m_params[192] = 2;
              e.m_params[193] = 3;
              e.SetTemporaryFilters(7, 8, 9);
              EXPECT_EQ(e.m_params[192], 2);
              e.SendCommand(8);
          },
          { { 8, { 7, 8, 9 } }, { 8, { 1, 2, 3 } } } },
        { "electrode 2, auxiliary DAC and iR level",
          [](CRunEngine& e) {
              // One volt is about 3194.8 codes around 32768, with the fraction cut off: 29573
              // below, 35962 above, and 48742 for 5 V. The second word of frame 5 tells negative
              // (0) from positive (1).
              e.SetE2Negative(1.0f);
              e.SetE2Positive(1.0f);
              e.SetAuxDac(5.0f);
              e.SetIrCompLevel(1.0f);
          },
          { { 5, { 29573, 0 } }, { 5, { 35962, 1 } }, { 11, { 48742 } }, { 57, { 6553 } } } },
        { "a DAC range beyond 5 keeps the fine step",
          [](CRunEngine& e) {
              // Code 9 is sent, yet the step of range 0 stays: 0.2 V / 0.2 mV = 1000, giving
              // 33768.
              e.SetDacRange(0);
              e.SetDacRange(9);
              e.SetFinePotential(0.2f);
          },
          { { 74, { 0 } }, { 74, { 9 } }, { 3, { 33768 } } } },
    };
    VirtualInstrument vi({ "--accessory", "0" });
    Connect(vi);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps flags and remembered line states from carrying over.
        // The instrument and its log are shared, so each case starts reading at its own position.
        CRunEngine e;
        const std::size_t before = vi.Events("frame").size();
        c.act(e);
        EXPECT_EQ(runtest::FramesUpToMarker(e, vi, before), c.frames);
    }
}

TEST_F(EngineInstrument, HardwareCodeAndADeadLink)
{
    {
        // Each instrument lives in its own block, so the first is gone before the second is
        // connected.
        VirtualInstrument vi({ "--accessory", "3" });
        Connect(vi);
        CRunEngine e;
        EXPECT_EQ(e.ReadHardwareCode(), 3);
    }
    {
        // A silent instrument: 11 handshakes, 10 pumped gaps of 200 ms, nothing written, and
        // the message queue kept alive meanwhile.
        VirtualInstrument vi({ "--silent" });
        Connect(vi);
        CRunEngine e;
        bool pumped = false;
        // Due at 300 ms, inside the second 200 ms gap, so it runs during the read if the gaps pump
        // the queue.
        plat::ScheduleAction(300, [&pumped] { pumped = true; });
        const std::int64_t start = plat::MonotonicMs();
        // 65535 is the result when no handshake is answered.
        EXPECT_EQ(e.ReadHardwareCode(), 65535);
        EXPECT_GE(plat::MonotonicMs() - start, 2000);
        EXPECT_EQ(e.m_params[kSlotLinkOk], 0);
        EXPECT_TRUE(pumped);
        EXPECT_EQ(e.m_dwBytesWritten, 0u);
        EXPECT_TRUE(vi.Events("frame").empty());
        EXPECT_EQ(vi.Events("handshake").size(), 11u);
    }
}
