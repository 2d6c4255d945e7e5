// The cells and frame codes that the run tests of several techniques share.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace ectest {

/// Frame codes of the impedance runs: the run, a sine-table upload, the amplitude code of the
/// tables held, the end of the run.
inline constexpr int kImp = 14;
inline constexpr int kTableUpload = 23;
inline constexpr int kQueryAmplitude = 67;
inline constexpr int kEndImpedance = 144;

/// The instrument's RC cell (Rs 100 ohm, R 1000 ohm parallel to 1 uF) and its impedance,
/// Rs + R / (1 + j w R C).
inline const std::vector<std::string> kRcCell = { "--cell", "rc", "--rs", "100", "--r", "1000", "--c", "1e-6" };
inline std::complex<double> RcCell(double hz)
{
    const double w = 2 * M_PI * hz;
    return 100.0 + 1000.0 / std::complex<double>(1.0, w * 1000.0 * 1e-6);
}

/// The resistor cell of the voltammetry runs (ohm).
inline constexpr double kOhms = 1e6;

/// The frame code that starts chronopotentiometry.
inline constexpr int kStartCp = 28;

} // namespace ectest
