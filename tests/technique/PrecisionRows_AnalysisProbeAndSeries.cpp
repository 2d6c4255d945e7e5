// Rows of the precision table (PrecisionTest.cpp): the scanning-probe runs' impedance measurement,
// the positioner reads and readouts, the hardware-test panel's reply words and the per-series
// records' normalisers not covered by the other rows files.
#include "control/inactive/hwtest/CTest26C.h"
#include "control/inactive/probe/CXyz.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "secm/positionerstate.h"
#include "support/KeepValues.h"
#include "support/PtyPair.h"
#include "technique/PrecisionCases.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace proberows {

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

/// A new record of the class for the technique, the fields set from their texts, normalised;
/// the field named at the end, widened.
double Normalised(const char* className, int technique, Fields set, const char* field)
{
    const records::RecordClass* c = records::FindRecordClass(className);
    EXPECT_NE(c, nullptr) << className;
    if (!c)
        return NAN;
    auto record = c->make();
    record->Technique() = technique;
    std::string error;
    for (const auto& [name, text] : set)
        EXPECT_TRUE(records::AssignField(c->fields(), record->Data(), name, text, error)) << error;
    record->ValidateAndAdjust();
    records::FieldRef ref{};
    EXPECT_TRUE(records::FindField(c->fields(), field, ref, error)) << error;
    return ref.Get(record->Data());
}

/// What a reader makes of the bytes a peer sends on a pseudo-terminal, mapped as COM 13 and opened
/// while the reader runs; NaN when the port could not be opened.
double ReadFromPeer(const std::vector<std::uint8_t>& bytes, const std::function<double()>& read)
{
    constexpr const char* kName = "ECSTUDIO_COM13";
    ectest::KeepValues keep;
    keep(g_iComPort) = 13;
    keep(g_iBaud) = 0;
    keep(g_iLinkOk);
    const char* mapped = std::getenv(kName);
    const std::string before = mapped ? mapped : "";
    ectest::PtyPair pty;
    double value = std::numeric_limits<double>::quiet_NaN();
    if (pty.Ok()) {
        setenv(kName, pty.SlavePath().c_str(), 1);
        g_hComPort.Close();
        CComLink opener;
        if (opener.OpenPort() == 1 && pty.Write(bytes))
            value = read();
        g_hComPort.Close();
    }
    if (mapped)
        setenv(kName, before.c_str(), 1);
    else
        unsetenv(kName);
    return value;
}

/// 2^24 + 1, least significant byte first: the first whole number a float cannot hold.
const std::vector<std::uint8_t> kDword2p24Plus1 = { 0x01, 0x00, 0x00, 0x01 };
constexpr double kExact2p24Plus1 = 16777217.0;

} // namespace proberows
} // namespace

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsAnalysisProbeAndSeries()
{
    using namespace proberows;
    std::vector<PrecisionCase> rows;

    // ---- Reads of the positioners and of the hardware-test panel.
    rows.push_back({ "run engine: a positioner's 32-bit reply formed exactly and returned as a float (2^24 + 1)",
                     [](plat::ScriptedUi&) {
                         return ReadFromPeer(kDword2p24Plus1, [] {
                             CRunEngine engine;
                             return static_cast<double>(engine.ReadRaw32());
                         });
                     },
                     static_cast<double>(static_cast<float>(kExact2p24Plus1)),
                     kExact2p24Plus1 });
    rows.push_back({ "hardware-test panel: a 32-bit reply word returned as a float (2^24 + 1)",
                     [](plat::ScriptedUi&) {
                         return ReadFromPeer(kDword2p24Plus1, [] {
                             CTest26C panel;
                             return static_cast<double>(panel.ReadReplyDword());
                         });
                     },
                     static_cast<double>(static_cast<float>(kExact2p24Plus1)),
                     kExact2p24Plus1 });
    {
        // The X inchworm 1024 um out, its zero a hair above 2^-15 um: the exact difference lies
        // just below the midpoint of 1024 and the float below it, the float of the zero on it.
        const double zero = std::ldexp(1.0, -15) + 1e-12;
        rows.push_back({ "inchworm readout: the relative position, the zero taken as a float (1024 um, zero 2^-15 um)",
                         [zero](plat::ScriptedUi&) {
                             positioner::ResetPositionerState();
                             g_fPiezoRange[0] = 10000.0f;
                             g_fInchCalClicks[0] = 10000.0f;
                             g_nInchClickCount[0] = 1024;
                             g_nInchCounter[0] = g_nInchSweepEnd[0];
                             g_dStepperZero[0] = zero;
                             CXyz window;
                             window.RefreshReadouts();
                             const double rel = window.m_fRel[0];
                             positioner::ResetPositionerState();
                             return rel;
                         },
                         static_cast<double>(1024.0f - static_cast<float>(zero)),
                         static_cast<double>(static_cast<float>(1024.0 - zero)) });
    }

    // ---- The scanning-probe runs' impedance measurement.
    {
        const float magnitude = 98765.4f;
        const float phase = 60.1f;
        float phi = phase + 180.0f;
        if (phi > 180.0f)
            phi -= 360.0f;
        const double phiWide = static_cast<double>(phase) + 180.0 - 360.0;
        rows.push_back({ "probe impedance: Z' from |Z| and the shifted phase in single precision with pi 3.1415927 "
                         "(98765.4 ohm at 60.1 degrees)",
                         [=](plat::ScriptedUi&) {
                             return static_cast<double>(engine::probe::ImpedanceFromPhase(magnitude, phase).re);
                         },
                         static_cast<double>(magnitude * std::cos(phi / 180.0f * 3.1415927f)),
                         static_cast<double>(
                             static_cast<float>(magnitude * std::cos(phiWide / 180.0 * 3.14159265358979323846))) });
    }
    {
        // 999.0999145 Hz is lowered by the factor onto the lowest band of the image, 999 Hz, in
        // single precision; the double product lies above it.
        const float f = 999.0999145507812f;
        rows.push_back({ "probe impedance: the measuring frequency f x 0.9999 in single precision against the lowest "
                         "band (999.0999 Hz refused at 999 Hz)",
                         [f](plat::ScriptedUi&) {
                             CRunEngine engine;
                             engine.m_fFrequency = f;
                             return engine.RefusesProbeFrequency(999.0f) ? 1.0 : 0.0;
                         },
                         f * 0.9999f > 999.0f ? 0.0 : 1.0,
                         static_cast<double>(f) * 0.9999 > 999.0 ? 0.0 : 1.0 });
    }

    // ---- Per-series records.
    rows.push_back({ "a potential to the millivolt on the float 0.001 widened: 0.0125 V gives 0.012 V (CParam22B)",
                     [](plat::ScriptedUi&) {
                         return Normalised("CParam22B", tech::CV, { { "m_fInitE", "0.0125" } }, "m_fInitE");
                     },
                     static_cast<double>(static_cast<float>(
                         std::trunc(static_cast<double>(0.0125f) / static_cast<double>(0.001f) + 0.5)
                         * static_cast<double>(0.001f))),
                     static_cast<double>(static_cast<float>(0.013)) });

    return rows;
}

} // namespace ectest
