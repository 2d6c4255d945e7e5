// Rows of the precision table (PrecisionTest.cpp): the scanning-probe runs' impedance measurement,
// the positioner reads and readouts, the hardware-test panel's reply words and the per-series
// records' normalisers not covered by the other rows files.
#include "control/inactive/dialogs/CIrComp.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "control/inactive/probe/CXyz.h"
#include "datafile/techniqueids.h"
#include "doc/CCircuitElement.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "engine/runobserver.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/instrumentcalibration.h"
#include "platform/RecordingDC.h"
#include "secm/positionerstate.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"
#include "support/KeepValues.h"
#include "support/PtyPair.h"
#include "support/VirtualInstrument.h"
#include "technique/PrecisionCases.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace proberows {

using ectest::Normalised;
using ectest::ReadFromPeer;

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

/// 2^24 + 1, least significant byte first: the first whole number a float cannot hold.
const std::vector<std::uint8_t> kDword2p24Plus1 = { 0x01, 0x00, 0x00, 0x01 };
// A double holds this number exactly. As a float it lies midway between 16777216 and 16777218 and
// rounds to the even one, so the two reply rows below state 16777216 against 16777217.
constexpr double kExact2p24Plus1 = 16777217.0;

/// Z' of an open finite-length diffusion element (Y0, B) at omega through the editor, widened.
double OpenDiffusionRe(float y0, float b, float omega)
{
    CCircuitEditor editor;
    CCircuitElement& e = editor.m_elements[3];
    e.type = CCircuitElement::kOpenDiffusion;
    e.value[0] = y0;
    e.value[1] = b;
    // The element is filled in directly, without a circuit text, in slot 3, the same index at
    // which ReducedRe starts its loop. The root of omega is taken in single precision and handed
    // over beside omega.
    editor.ElementImpedance(3, omega, std::sqrt(omega));
    return e.zRe;
}

/// The same Z' with tanh(x + jx) from e^(2x), taken in T, rounded to a float.
template <class T>
double OpenDiffusionReIn(float y0, float b, float omega)
{
    // The root is taken in float for both choices of T, because the editor is given a float root
    // too. The two results then differ only through the arithmetic that follows.
    const T sw = static_cast<T>(std::sqrt(omega));
    const T x = static_cast<T>(b) * sw / std::sqrt(T(2));
    const T e = std::exp(T(2) * x);
    // This uses tanh(x + jx) = (sinh 2x + j sin 2x) / (cosh 2x + cos 2x) with numerator and
    // denominator doubled, so that e and 1 / e serve for both hyperbolic functions. For B 2.3 and
    // omega 1.7, 2x is about 4.241 and e about 69.5, which gives tr near 1.013 and ti near -0.026.
    const T m = (e + T(1) / e) + T(2) * std::cos(T(2) * x);
    const T tr = (e - T(1) / e) / m;
    const T ti = T(2) * std::sin(T(2) * x) / m;
    // Z is tanh(x + jx) / (Y0 sqrt(j omega)), and 1 / sqrt(j) is (1 - j) / sqrt(2), so the real
    // part collects tr + ti over sqrt(2) Y0 sqrt(omega). Y0 and omega must not be zero. With Y0
    // 1e-3 the example comes to about 535 ohm.
    const T q = std::sqrt(T(2)) * static_cast<T>(y0) * sw;
    return static_cast<float>((tr + ti) / q);
}

/// Z' between the terminals of a circuit text, its elements computed at omega and reduced.
double ReducedRe(const char* text, float omega)
{
    auto editor = std::make_unique<CCircuitEditor>();
    std::string error;
    // An unreadable text gives -1, which cannot pass for the 5 ohm the row below states.
    if (!circuitnet::ReadCircuitText(text, *editor, error))
        return -1.0;
    // The elements of a circuit text start at index 3 and m_elementCount is the last index, not
    // their number, hence the inclusive bound. Each impedance has to be computed before
    // ReduceNetwork combines them.
    for (int k = 3; k <= editor->m_elementCount; ++k)
        editor->ElementImpedance(k, omega, std::sqrt(omega));
    editor->ReduceNetwork();
    return editor->m_zRe;
}

/// The value at position 0 that the iR test extrapolates from twelve samples, taken in T: for each
/// degree 9 down to 2 the least-squares polynomial through the first d + 1 samples (normal
/// equations inverted by Gauss-Jordan with full pivoting), the one with the least relative error
/// over all samples winning; rounded to a float.
template <class T>
double ExtrapolatedIn(const std::array<float, 12>& position, const std::array<float, 12>& value)
{
    // Both start values are far above a real result. If no fit has an error below 1e30, for
    // instance because the errors are NaN and compare false, the function returns 1e30.
    T bestError = T(1e30);
    T result = T(1e30);
    for (int d = 9; d >= 2; --d) {
        // As many samples as coefficients enter each fit, so in exact arithmetic the polynomial
        // passes through them. Degree 9 uses the first ten samples and degree 2 the first three;
        // the remaining ones count only in the error. The high powers make the matrix sensitive to
        // rounding, which is where float and double part.
        const int n = d + 1;
        std::vector<std::vector<T>> a(n, std::vector<T>(n, T(0)));
        std::vector<T> b(n, T(0));
        for (int s = 0; s < n; ++s) {
            // The powers run up to 2n - 1, while the matrix needs i + j up to 2n - 2. Power 0 is
            // the initial 1. The matrix element is the sum of position^(i + j), the right side the
            // sum of position^i times the value.
            std::vector<T> pw(2 * n, T(1));
            for (int k = 1; k < 2 * n; ++k)
                pw[k] = pw[k - 1] * position[s];
            for (int i = 0; i < n; ++i) {
                b[i] += pw[i] * value[s];
                for (int j = 0; j < n; ++j)
                    a[i][j] += pw[i + j];
            }
        }
        std::vector<std::vector<T>> inv = a;
        std::vector<int> indexRow(n), indexCol(n), pivoted(n, 0);
        for (int i = 0; i < n; ++i) {
            // Starting below zero lets even an all-zero remainder yield a pivot position. With >=
            // the last of several equal magnitudes wins; changing it to > could change the pivot
            // order, and with it the rounding of the result.
            T big = T(-1);
            int row = 0;
            int col = 0;
            for (int j = 0; j < n; ++j) {
                if (pivoted[j])
                    continue;
                for (int k = 0; k < n; ++k) {
                    if (!pivoted[k] && std::fabs(inv[j][k]) >= big) {
                        big = std::fabs(inv[j][k]);
                        row = j;
                        col = k;
                    }
                }
            }
            ++pivoted[col];
            // The row swap brings the pivot onto the diagonal. The vector b stays as it is,
            // because it is multiplied by the finished inverse later and not reduced along with
            // the matrix. The indices noted below let the swaps be undone at the end.
            if (row != col)
                std::swap(inv[row], inv[col]);
            indexRow[i] = row;
            indexCol[i] = col;
            // A pivot of exactly zero is replaced by a tiny number so that the reciprocal is not a
            // division by zero. In double that reciprocal is about 1e40, beyond the range of a
            // float.
            T pivot = inv[col][col];
            if (pivot == T(0))
                pivot = static_cast<T>(9.99994610111476e-41);
            const T reciprocal = T(1) / pivot;
            // The inverse is built in the storage of the matrix: the pivot's place takes the 1 of
            // the unit matrix before the row is scaled, and so ends up holding the reciprocal.
            inv[col][col] = T(1);
            for (T& v : inv[col])
                v *= reciprocal;
            for (int r = 0; r < n; ++r) {
                if (r == col)
                    continue;
                // The factor is saved before its place is cleared, since that column now collects
                // the inverse's entries. Skipping the pivot row keeps it from being subtracted
                // from itself.
                const T f = inv[r][col];
                inv[r][col] = T(0);
                for (int k = 0; k < n; ++k)
                    inv[r][k] -= inv[col][k] * f;
            }
        }
        // Row swaps made on the matrix become column swaps on its inverse, and they have to be
        // undone in the reverse order, last pivot first. A pivot found on the diagonal needed no
        // swap.
        for (int i = n - 1; i >= 0; --i) {
            if (indexRow[i] == indexCol[i])
                continue;
            for (int r = 0; r < n; ++r)
                std::swap(inv[r][indexRow[i]], inv[r][indexCol[i]]);
        }
        // c[i] belongs to position^i, so c[0] is the value of the polynomial at position 0.
        std::vector<T> c(n, T(0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                c[i] += inv[i][j] * b[j];
        T sum = T(0);
        int counted = 0;
        for (int s = 0; s < 12; ++s) {
            // The error is relative, so samples at or below 1e-10 are left out to keep the
            // division away from zero. Written as a negated comparison, the test leaves out NaN as
            // well.
            if (!(value[s] > 1e-10))
                continue;
            T fitted = T(0);
            // Horner's scheme, from the highest coefficient down, needs no separate powers.
            for (int i = n - 1; i >= 0; --i)
                fitted = fitted * position[s] + c[i];
            const T rel = (fitted - value[s]) / value[s];
            sum += rel * rel;
            ++counted;
        }
        // With no sample counted the error is 1e20, still below the starting 1e30, so the first
        // fit, degree 9, would supply the result.
        const T error = counted > 0 ? std::sqrt(sum / counted) : T(1e20);
        // The strict comparison keeps the earlier and therefore higher degree when two errors are
        // equal.
        if (error < bestError) {
            bestError = error;
            result = c[0];
        }
    }
    return static_cast<float>(result);
}

/// Twelve samples of a current that falls off along the sample positions.
constexpr std::array<float, 12> kIrPositions = {
    0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f
};
// All values lie well above 1e-10, so each of the twelve counts in the error. As a check by hand,
// the degree 2 fit through the first three gives 3 x 0.917 - 3 x 0.843 + 0.776 = 0.998 at position
// 0.
constexpr std::array<float, 12> kIrValues = { 0.917f, 0.843f, 0.776f, 0.716f, 0.662f, 0.613f,
                                              0.569f, 0.529f, 0.493f, 0.46f,  0.431f, 0.404f };

/// Position x of point `index` of a probe scan curve in impedance mode along X against the
/// virtual instrument with its stage over a disk: `points` steps of `step` um from the X piezo's
/// 10 um at 10 kHz. NaN when the run did not give the point.
double ImpedanceCurveX(float step, int points, int index)
{
    ectest::KeepValues keep;
    ectest::KeepRunSettings(keep);
    keep(g_iCathodicPositive) = 0;
    keep(g_iOrigin) = 0;
    // The positioner state is global and outlives the run. It is reset before the ranges and
    // positions are set, so that these stand, and again at the end so that later rows do not start
    // from this stage position.
    positioner::ResetPositionerState();
    for (int a = 0; a < 3; ++a)
        g_fPiezoRange[a] = 100;
    g_fPiezoPos[0] = g_fPiezoPos[1] = 10;
    g_fPiezoPos[2] = 40;
    g_hComPort.Close();
    std::vector<float> x;
    // The observer copies the x values out, because the engine's arrays are not available here
    // after the run. Each call replaces the earlier copy, and the max guards the pointer range
    // against a negative count.
    engine::SetRunObserver([&x](const CRunEngine& e) { x.assign(e.m_pX, e.m_pX + std::max(0, e.m_iPointCount)); });
    {
        ectest::VirtualInstrument vi(
            { "--probe", "disk", "--piezo-range", "100", "--stage", "stepper+piezo", "--stage-at", "1000,1000,1000" });
        ectest::Connect(vi);
        auto doc = std::make_unique<CEcDoc>();
        // The technique is set first and the fields of the set-up after it, so that the values
        // given here are the ones the run starts with.
        engine::SetDocumentTechnique(*doc, tech::PSC, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iInstrumentModel = 2220;
        s.m_fProbeE = 0.5f;
        s.m_fSubstrateE = 0;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        s.m_iSecmMode = 3;
        s.m_fFrequency = 10000;
        s.m_fAmplitude = 0.05f;
        s.m_iAutoSens = 1;
        s.m_fIncrDist = step;
        s.m_fIncrTime = 0.02f;
        s.m_iScanDirection = 0;
        s.m_fXDist = step * static_cast<float>(points);
        plat::RecordingDC dc(640, 480);
        doc->RunExperiment(dc);
        // The port is closed inside the block, while the virtual instrument at its other end still
        // exists.
        g_hComPort.Close();
    }
    // The observer holds a reference to the local x, so it must be removed before this function
    // returns.
    engine::SetRunObserver({});
    positioner::ResetPositionerState();
    // The index counts from 0. A run that stopped early has too few points and gives NaN, which
    // matches neither value of the row.
    return index < static_cast<int>(x.size()) ? x[static_cast<std::size_t>(index)]
                                              : std::numeric_limits<double>::quiet_NaN();
}

} // namespace proberows
} // namespace

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsAnalysisProbeAndSeries()
{
    using namespace proberows;
    // The two expected values of a row are computed while this list is built; its road runs when
    // it is called, after the locals here are gone. Roads that need a local therefore capture it
    // by value, and a new row has to do the same.
    std::vector<PrecisionCase> rows;

    // ---- Reads of the positioners and of the hardware-test panel.
    rows.push_back({ "run engine: a positioner's 32-bit reply formed exactly and returned as a float (2^24 + 1)",
                     [](plat::ScriptedUi&) {
                         // The engine is created inside the read function, so it works on the port
                         // that ReadFromPeer has just opened and on the four bytes already sent.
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
        // Below 1024 floats are 2^-14 apart, so the midpoint is 1024 - 2^-15. The 1e-12 is less
        // than half a step of the float near 2^-15 and vanishes when the zero is rounded. The
        // difference is then a tie that goes to the even 1024, while the exact difference rounds
        // to 1023.99994.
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
                             // The readout is copied before the second reset, which puts the
                             // global positioner state back for the rows that follow.
                             const double rel = window.m_fRel[0];
                             positioner::ResetPositionerState();
                             return rel;
                         },
                         static_cast<double>(1024.0f - static_cast<float>(zero)),
                         static_cast<double>(static_cast<float>(1024.0 - zero)) });
    }

    // ---- The run engine's positioner words.
    {
        // The X piezo open loop on a 100 um range, 6.3024 um out: the volts and the word in single
        // precision.
        const float p = 6.3024f;
        // In double the word comes to 6994.0001 and is cut to 6994. In float the volts are rounded
        // low, the word comes to about 6993.999 and is cut to 6993. The truncation turns a tiny
        // difference into a whole count.
        const float volts = p / 100.0f * 9.0f + 0.5f;
        rows.push_back({ "run engine: the open-loop piezo DAC word from the volts in single precision (6.3024 um of "
                         "100 um)",
                         [p](plat::ScriptedUi&) {
                             ectest::KeepValues keep;
                             keep(g_fPiezoPos[0]) = 0.0f;
                             keep(g_bClosedLoopPositioner) = 0;
                             CRunEngine engine;
                             engine.m_iModel = 2210;
                             engine.m_bPiezoInUse = 1;
                             engine.m_bCommandsHeld = 1;
                             engine.m_fPiezoRange[0] = 100.0f;
                             (void)engine.MovePiezoBy(0, p);
                             return static_cast<double>(engine.m_params[170]);
                         },
                         std::trunc(static_cast<double>(volts * 65535.0f / 10.0f)),
                         std::trunc((static_cast<double>(p) / 100.0 * 9.0 + 0.5) * 65535.0 / 10.0) });
    }
    {
        // A move's speed word from the float speed in single precision; its step count from the
        // double distance in double precision.
        const float v = 1.0009f;
        const double d = 0.7809;
        // Each quantity is spread over two 16-bit words, the low one first, and is put together
        // again here: the speed from 303 and 304, the step count from 301 and 302. With
        // m_bStepperPrepareOnly set the words are read from the engine's parameters, and this road
        // opens no port.
        const auto moveWords = [](float speed, double distance) {
            ectest::KeepValues keep;
            keep(g_iMotorType) = 0;
            CRunEngine engine;
            engine.m_bStepperPrepareOnly = 1;
            engine.m_fStepperSpeed = speed;
            engine.MoveStepper(1, distance);
            return std::pair<double, double>(engine.m_params[303] + 65536.0 * engine.m_params[304],
                                             engine.m_params[301] + 65536.0 * engine.m_params[302]);
        };
        // The float quotient and sum end at about 1000.99994, which truncates to 1000. The double
        // sum is 1001.00003 and gives 1001.
        rows.push_back({ "run engine: a stepper move's speed word |v| / 0.001 + 0.1 in single precision (1.0009 um/s)",
                         [=](plat::ScriptedUi&) { return moveWords(v, 1.0).first; },
                         std::trunc(static_cast<double>(v / 0.001f + 0.1f)),
                         std::trunc(static_cast<double>(v) / 0.001 + 0.1) });
        // Here the distance stays a double and 0.7809 / 0.001 + 0.1 comes to exactly 781. The
        // float calculation ends just below that and would give 780.
        rows.push_back({ "run engine: a stepper move's step count |d| / 0.001 + 0.1 in double precision (0.7809 um)",
                         [=](plat::ScriptedUi&) { return moveWords(32.0f, d).second; },
                         std::trunc(d / 0.001 + 0.1),
                         std::trunc(static_cast<double>(static_cast<float>(d) / 0.001f + 0.1f)) });
    }
    {
        const float d = 0.7809f;
        // The roles are reversed against the row above: for the same 0.7809 um this step takes 780
        // from the float calculation, where double would give 781. The two counts must not be
        // merged into one helper. The step is sent at once, so it needs an open port, but no reply
        // bytes are supplied.
        rows.push_back({ "run engine: an in-stream stepper step's count |d| / 0.001 + 0.1 in single precision "
                         "(0.7809 um)",
                         [d](plat::ScriptedUi&) {
                             return ReadFromPeer({}, [d] {
                                 ectest::KeepValues keep;
                                 keep(g_iMotorType) = 0;
                                 CRunEngine engine;
                                 engine.SendStepperStep(d);
                                 return engine.m_params[301] + 65536.0 * engine.m_params[302];
                             });
                         },
                         std::trunc(static_cast<double>(d / 0.001f + 0.1f)),
                         std::trunc(static_cast<double>(d) / 0.001 + 0.1) });
    }

    // ---- The scanning-probe runs' impedance measurement.
    {
        const float magnitude = 98765.4f;
        const float phase = 60.1f;
        float phi = phase + 180.0f;
        if (phi > 180.0f)
            phi -= 360.0f;
        // The shifted phase is 240.1 degrees, above 180, so the wrap applies and gives -119.9.
        // This line can therefore subtract 360 without a test; another phase may need one. Z' is
        // about -49233 ohm.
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
        const float re = 320.97f;
        const float im = -201.866f;
        // The float expression rounds both squares, their sum and the root, while hypot works on
        // the widened parts and is rounded to a float once. Both results lie near 379.172 ohm and
        // differ only in the last digits.
        rows.push_back(
            { "impedance image: a pixel's |Z|, the root of Z'^2 + Z''^2 in single precision (320.97 - "
              "201.866j ohm)",
              [=](plat::ScriptedUi&) {
                  return static_cast<double>(engine::probe::PixelMagnitude({ re, im }));
              },
              static_cast<double>(std::sqrt(re * re + im * im)),
              static_cast<double>(static_cast<float>(std::hypot(static_cast<double>(re), static_cast<double>(im)))) });
    }
    {
        // Six steps of 1.1 um: the float sum reaches 6.5999999 um, the double sum of the same
        // steps rounds to 6.6000004 um.
        float single = 0;
        double wide = 0;
        for (int k = 0; k < 6; ++k) {
            single += 1.1f;
            wide += static_cast<double>(1.1f);
        }
        // Index 5 is the sixth point, and the first already lies one step out, so six additions
        // are expected. The position counts from the start of the scan, not from the piezo's 10
        // um.
        rows.push_back({ "probe scan curve in impedance mode: the position x summed step by step in single "
                         "precision (six steps of 1.1 um; a run against the virtual instrument)",
                         [](plat::ScriptedUi&) { return ImpedanceCurveX(1.1f, 6, 5); },
                         static_cast<double>(single),
                         static_cast<double>(static_cast<float>(wide)) });
    }
    {
        // 999.0999145 Hz is lowered by the factor onto the lowest band of the image, 999 Hz, in
        // single precision; the double product lies above it.
        const float f = 999.0999145507812f;
        // The double product is about 999.0000046 and passes the band. Floats near 999 are about
        // 0.00006 apart, so the float product becomes exactly 999. The comparison is strict and
        // equality counts as refused: 1 is stated against 0.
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

    // ---- The circuit editor.
    rows.push_back({ "open diffusion element: tanh(x + jx) in double precision, stored as a float (Y0 1e-3, B 2.3, "
                     "omega 1.7)",
                     [](plat::ScriptedUi&) { return OpenDiffusionRe(1e-3f, 2.3f, 1.7f); },
                     OpenDiffusionReIn<double>(1e-3f, 2.3f, 1.7f),
                     OpenDiffusionReIn<float>(1e-3f, 2.3f, 1.7f) });
    {
        // R 5 parallel to C 1e-20 at omega 0.5: the capacitor's -2e20 ohm squared overflows a
        // float; the double values give the resistor.
        const double zc = -1.0 / (0.5 * static_cast<double>(1e-20f));
        // The square of -2e20 is 4e40, above the largest float of about 3.4e38, so both the sum
        // and the numerator become infinite and their quotient NaN. In double 2e41 / 4e40 gives
        // the 5 ohm of the resistor.
        const float sumSquare = static_cast<float>(25.0 + zc * zc);
        const float numerator = static_cast<float>(5.0 * zc * zc);
        // In the circuit text R is element 3 and C element 4. The wires join their minus ends to
        // terminal 1 and their plus ends to terminal 2, which puts them in parallel.
        rows.push_back({ "circuit reduction's parallel step: an open part of 2e20 ohm overflows the single-precision "
                         "intermediates, the double values give the limit (R 5 parallel to C 1e-20 at omega 0.5)",
                         [](plat::ScriptedUi&) {
                             return ReducedRe("R 5\nC 1e-20\nwire 1 -3\nwire 1 -4\nwire +3 -2\nwire +4 -2", 0.5f);
                         },
                         5.0,
                         static_cast<double>(numerator / sumSquare) });
    }

    // ---- The older iR compensation dialog.
    rows.push_back({ "iR compensation's extrapolation to position 0: the polynomial fits, their inversion and "
                     "errors in double precision (twelve samples of a falling current)",
                     [](plat::ScriptedUi&) {
                         // The dialog gets the same float samples as both reference calculations,
                         // so a difference can come only from the precision of the fits.
                         CIrComp dialog;
                         for (int s = 0; s < 12; ++s) {
                             dialog.m_fSamplePosition[s] = kIrPositions[s];
                             dialog.m_fSampleValue[s] = kIrValues[s];
                         }
                         return static_cast<double>(dialog.ExtrapolateToZero());
                     },
                     ExtrapolatedIn<double>(kIrPositions, kIrValues),
                     ExtrapolatedIn<float>(kIrPositions, kIrValues) });

    // ---- Per-series records.
    rows.push_back({ "a potential to the millivolt on the float 0.001 widened: 0.0125 V gives 0.012 V (CParam22B)",
                     [](plat::ScriptedUi&) {
                         // Over the widened float 0.001 the quotient is 12.4999996, and adding 0.5
                         // and truncating gives 12. Over the decimal 0.001 it is 12.5000002 and
                         // gives 13.
                         return Normalised("CParam22B", tech::CV, { { "m_fInitE", "0.0125" } }, "m_fInitE");
                     },
                     static_cast<double>(
                         static_cast<float>(std::trunc(static_cast<double>(0.0125f) / static_cast<double>(0.001f) + 0.5)
                                            * static_cast<double>(0.001f))),
                     static_cast<double>(static_cast<float>(0.013)) });

    rows.push_back({ "impedance - time's interval at least the cycles over the frequency, the quotient a float: "
                     "1 cycle at 0.0602409653 Hz gives 17 s (CParam24)",
                     [](plat::ScriptedUi&) {
                         // The exact quotient 16.5999996 rounds up to the float 16.6000004; with
                         // 0.4 added it passes 17. Left as a double it would stop at 16.9999996
                         // and give 16. The given interval of 1 s lies below either limit, so the
                         // limit decides the result.
                         return Normalised("CParam24",
                                           tech::IMPT,
                                           { { "m_fFrequency", "0.0602409653365612" },
                                             { "m_fCyclesBelow10Hz", "1" },
                                             { "m_fSampleInterval", "1" },
                                             { "m_fRunTime", "1000" } },
                                           "m_fSampleInterval");
                     },
                     std::trunc(static_cast<double>(static_cast<float>(1.0 / static_cast<double>(0.0602409653365612f)))
                                + static_cast<double>(0.4f)),
                     std::trunc(1.0 / static_cast<double>(0.0602409653365612f) + static_cast<double>(0.4f)) });
    // The float of 0.51 lies as far below its decimal as the float of 0.49 lies above, so their
    // sum is exactly 1. With the decimal 0.49 the sum is 0.99999999 and truncates to 0.
    rows.push_back({ "bulk electrolysis' pre-electrolysis time to whole seconds with the float 0.49: 0.51 s gives 1 s "
                     "(CParam22D)",
                     [](plat::ScriptedUi&) {
                         return Normalised(
                             "CParam22D", tech::BE, { { "m_fPreelectrolysisTime", "0.51" } }, "m_fPreelectrolysisTime");
                     },
                     std::trunc(static_cast<double>(0.51f) + static_cast<double>(0.49f)),
                     std::trunc(static_cast<double>(0.51f) + 0.49) });
    // The float of 0.0005 widened is 0.00050000002. Against the same float the interval counts as
    // equal and goes to 0.001; against the decimal it would count as larger and stay as given.
    rows.push_back({ "a wide window's sweep interval compared with the float 0.0005 it holds (CParam21D)",
                     [](plat::ScriptedUi&) {
                         return Normalised("CParam21D",
                                           tech::CV,
                                           { { "m_fHighE", "4" },
                                             { "m_fLowE", "-3" },
                                             { "m_fInitE", "0" },
                                             { "m_fScanRate", "0.001" },
                                             { "m_fSampleInterval", "0.0005" } },
                                           "m_fSampleInterval");
                     },
                     static_cast<double>(0.001f),
                     static_cast<double>(0.0005f) });

    {
        // 400.00302 s at 0.0030517578 s is 131072.98999999999 intervals: with the float 0.01 the count
        // stays at the data length of 131072, with the decimal 0.01 it passes it and the interval
        // doubles.
        const double q = static_cast<double>(400.00302124023438f) / 0.0030517578125f;
        // The interval is exactly 25 / 8192, so neither its text nor its doubling to
        // 0.006103515625 adds rounding. The widened float 0.01 is slightly below the decimal,
        // which leaves the sum at 131072.9999998 instead of 131073.
        rows.push_back({ "A.C. amperometry's point count run time / interval + the float 0.01 against the data "
                         "length: 131072.99 intervals keep 0.0030517578 s (CParam22D)",
                         [](plat::ScriptedUi&) {
                             ectest::KeepValues keep;
                             // The limit is a global setting, so the row fixes it at 131072 itself
                             // instead of relying on what an earlier test left.
                             keep(g_nSystemDataLength) = 131072;
                             keep(g_iBaud) = 0;
                             return Normalised("CParam22D",
                                               tech::ACTB,
                                               { { "m_fSampleInterval", "0.0030517578125" },
                                                 { "m_fRunTime", "400.00302124023438" },
                                                 { "m_fFrequency", "10" } },
                                               "m_fSampleInterval");
                         },
                         std::trunc(q + static_cast<double>(0.01f)) > 131072 ? 2 * 0.0030517578125 : 0.0030517578125,
                         std::trunc(q + 0.01) > 131072 ? 2 * 0.0030517578125 : 0.0030517578125 });
    }

    return rows;
}

} // namespace ectest
