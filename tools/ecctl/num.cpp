// ecctl num: runs one operation of the numerical core on numbers read from stdin (one value,
// or "x y", per line) and prints one result per line with %.9g.
#include "commands.h"
#include "dataproc/CDataMath.h"
#include "dataproc/fft.h"
#include "doc/CEcDoc.h"
#include "ecctl.h"
#include "platform/numtext.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One row of the operation table: the word that selects the operation and the options it takes
// beyond kCommon. An option in neither set is refused before stdin is read.
struct Operation
{
    const char* name;
    // Names are stored without the leading "--", because NumOptions::Parse strips it before the
    // lookup.
    std::set<std::string> options;
};

// Options every operation takes: sample interval, scan rate, technique.
const std::set<std::string> kCommon = { "interval", "rate", "technique" };

// The table is a function-local static, built on the first call and kept for the life of the
// program, so the pointer RunNum keeps to one of its rows stays valid.
const std::vector<Operation>& Operations()
{
    static const std::vector<Operation> table = {
        { "smooth", { "points", "method", "cutoff" } },
        { "deriv", { "order", "points" } },
        { "ftsmooth", { "cutoff" } },
        { "fft", {} },
        { "ifft", {} },
        { "spectrum", { "x", "log", "y", "step-period" } },
        { "interp", { "factor" } },
        { "harmband", { "bin" } },
        { "integrate", {} },
        { "semiint", {} },
        { "semideriv", {} },
        { "mathop", { "op", "operand" } },
        { "linfit", {} },
        { "polyfit", { "order", "method" } },
        { "peaks", { "shape", "width", "direction", "polarity" } },
        { "timepeaks", { "min-width", "max-width", "threshold", "peak-polarity", "polarity" } },
        { "notch", { "line", "width", "second", "third" } },
        { "approach-distance", {} },
        { "approach-solve", {} },
    };
    return table;
}

// A whole token as a decimal number or integer, by the system's reading rules.
bool ParseNumber(const std::string& text, double& value)
{
    // The parser reports where it stopped, and the token counts as a number only if that is its
    // very end: "1.5" passes, "1.5x" stops at the x and fails. The empty text is refused
    // separately, since there the start and the end coincide.
    const char* end = nullptr;
    value = plat::ParseDouble(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

bool ParseNumber(const std::string& text, int& value)
{
    return plat::ParseWhole(text, value);
}

// Reads stdin: each non-empty line holds one or two numbers (any count when perLine is 0), each
// within the float range when floats are to hold them.
bool ReadLines(std::vector<std::vector<double>>& lines, bool floats, std::size_t perLine, std::string& error)
{
    std::string line;
    int number = 0;
    // The line number also counts blank lines, so the number in an error message matches the input
    // as the user sees it, even though blank lines add nothing to the result.
    while (std::getline(std::cin, line)) {
        ++number;
        std::vector<double> values;
        std::size_t pos = 0;
        while (true) {
            // Commas and carriage returns separate like blanks, so "1,2", "1 2" and a line with a
            // CRLF ending are all read alike. A run of separators counts as one: "1,,2" is two
            // numbers, not three.
            pos = line.find_first_not_of(" \t\r,", pos);
            if (pos == std::string::npos)
                break;
            const std::size_t stop = line.find_first_of(" \t\r,", pos);
            const std::string token = line.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos);
            double value = 0.0;
            if (!ParseNumber(token, value)) {
                error = "line " + std::to_string(number) + ": '" + token + "' is not a number";
                return false;
            }
            // The callers later cast these doubles to float, so a value beyond the float range is
            // refused here, while the line it came from can still be named.
            if (floats && !plat::FitsFloat(value)) {
                error = "line " + std::to_string(number) + ": '" + token
                    + "' is out of range: magnitudes are at most 3.4e38";
                return false;
            }
            values.push_back(value);
            // After the last token stop is npos; the next search from there finds nothing and ends
            // the loop.
            pos = stop;
        }
        if (values.empty())
            continue;
        // The callers pass a limit of 2 or 0, which is why the message can name two. With 0 a line
        // may hold any count.
        if (perLine != 0 && values.size() > perLine) {
            error = "line " + std::to_string(number) + ": more than two numbers";
            return false;
        }
        lines.push_back(values);
    }
    if (lines.empty()) {
        error = "no numbers on stdin";
        return false;
    }
    return true;
}

// Adding 0 prints a negative zero as 0.
void PrintValue(double v)
{
    std::fputs(plat::FormatPlain("%.9g\n", v + 0.0).c_str(), stdout);
}

void PrintPair(double a, double b)
{
    std::fputs(plat::FormatPlain("%.9g %.9g\n", a + 0.0, b + 0.0).c_str(), stdout);
}

// Holds the options after the operation name as text, and converts one only when the chosen
// operation asks for it. Real and Integer leave the target untouched and succeed when the option
// was not given, so whatever default the caller or CDataMath put there stands.
class NumOptions
{
public:
    bool Parse(const std::vector<std::string>& args, const Operation& op, std::string& error)
    {
        // Starts at 1 because args[0] is the operation's name, then steps over name and value
        // together. The value is taken by position, so a negative number such as "--operand -3" is
        // not mistaken for an option.
        for (std::size_t k = 1; k < args.size(); k += 2) {
            const std::string& key = args[k];
            // A bare "--" is too short to name an option and is refused along with plain words.
            if (key.size() < 3 || key.compare(0, 2, "--") != 0) {
                error = "expected an option, got '" + key + "'";
                return false;
            }
            const std::string name = key.substr(2);
            if (!op.options.count(name) && !kCommon.count(name)) {
                error = std::string("num ") + op.name + " has no option --" + name;
                return false;
            }
            if (k + 1 >= args.size()) {
                error = key + " needs a value";
                return false;
            }
            // An option given twice keeps its last value.
            m_values[name] = args[k + 1];
        }
        return true;
    }

    bool Real(const char* name, float& target, std::string& error) const
    {
        const auto it = m_values.find(name);
        if (it == m_values.end())
            return true;
        // The float target selects the overload that checks the float range, as the error text
        // says; a failure here ends the command before the operation runs.
        if (!plat::ParseWhole(it->second, target)) {
            error = std::string("--") + name + ": '" + it->second + "' is not a number (magnitudes up to 3.4e38)";
            return false;
        }
        return true;
    }

    bool Integer(const char* name, int& target, std::string& error) const
    {
        const auto it = m_values.find(name);
        if (it == m_values.end())
            return true;
        if (!ParseNumber(it->second, target)) {
            error = std::string("--") + name + ": '" + it->second + "' is not an integer from -2147483648 to 2147483647";
            return false;
        }
        return true;
    }

    std::string Text(const char* name, const char* fallback) const
    {
        const auto it = m_values.find(name);
        return it == m_values.end() ? fallback : it->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

// The smallest system data length (131072 << 0..7) that holds the points an operation needs.
int DataLengthFor(long long points)
{
    // Tries the lengths in rising order, each double the last. For 200000 points 131072 is too
    // small and 262144 is returned; above 16777216, the last one, the result is 0 and the caller
    // reports too many points.
    for (int setting = 0; setting <= 7; ++setting) {
        const int length = CDataMath::kBaseDataLength << setting;
        if (points <= length)
            return length;
    }
    return 0;
}

} // namespace

// Works in a fixed order: find the operation, check the option names, read all of stdin, size and
// allocate the CDataMath, store options and numbers in it, then run the one branch that matches
// the name. Errors in option values show up only in that branch, after the input has been read.
int ecctl::RunNum(const std::vector<std::string>& args)
{
    if (args.empty())
        return ecctl::FailUsage("num");
    const Operation* op = nullptr;
    for (const auto& candidate : Operations()) {
        if (args[0] == candidate.name)
            op = &candidate;
    }
    if (!op)
        return ecctl::Fail("unknown operation '" + args[0] + "'");
    const std::string name = op->name;

    std::string error;
    NumOptions options;
    // Option names are checked before stdin is touched, so a mistyped one fails at once instead of
    // waiting for input.
    if (!options.Parse(args, *op, error))
        return ecctl::Fail(error);

    // Numbers first: the data length follows from their count. The approach curves take their
    // numbers as they come, on one line or several.
    const bool approach = name == "approach-distance" || name == "approach-solve";
    std::vector<std::vector<double>> lines;
    // Only approach-solve skips the float range check, because its numbers are passed on as
    // doubles; the others are cast to float.
    if (!ReadLines(lines, name != "approach-solve", approach ? 0 : 2, error))
        return ecctl::Fail(error);
    // The limit is the largest data length, 131072 << 7 = 16777216, so the cast of the count to
    // int below cannot overflow.
    if (lines.size() > static_cast<std::size_t>(CDataMath::kBaseDataLength) << 7)
        return ecctl::Fail("too many points: " + std::to_string(lines.size()));
    const int n = static_cast<int>(lines.size());

    // Both approach operations are static functions of CEcDoc and need no data arrays, so they
    // finish here, before any CDataMath is allocated. All lines are first joined into one list,
    // which lets a, b, c and d stand on one line or on four.
    if (approach) {
        std::vector<double> values;
        for (const auto& line : lines)
            values.insert(values.end(), line.begin(), line.end());
        if (name == "approach-distance") {
            for (const double current : values)
                PrintValue(CEcDoc::ApproachDistanceFromCurrent(static_cast<float>(current)));
            return 0;
        }
        if (values.size() != 4)
            return ecctl::Fail("approach-solve needs the four numbers a b c d of a / x + b e^(-c / x) = d");
        double roots[3];
        double residuals[3];
        // The output is four lines whatever the count is: the returned number first, then three
        // pairs of root and residual.
        std::printf("%d\n", CEcDoc::SolveApproachEquation(values[0], values[1], values[2], values[3], roots, residuals));
        for (int k = 0; k < 3; ++k)
            PrintPair(roots[k], residuals[k]);
        return 0;
    }

    // Read this early because the data length depends on it. Parse lets only interp have this
    // option, so for the other operations it stays 1.
    int factor = 1;
    if (!options.Integer("factor", factor, error))
        return ecctl::Fail(error);
    if (name == "interp" && (factor < 1 || factor > 64 || !dataproc::IsPowerOfTwo(factor)))
        return ecctl::Fail("--factor must be 1, 2, 4 ... 64");
    // Room is needed for the padded length rather than the bare count where the operation pads its
    // data, and interp needs that times the factor: a padded length of 4096 at factor 64 takes
    // 262144 points, which is the second data length. The product is formed in long long so that
    // it cannot overflow int before DataLengthFor compares it.
    long long needed = n;
    if (name == "interp")
        needed = static_cast<long long>(factor) * dataproc::PaddedLength(n);
    else if (name == "ftsmooth" || name == "smooth" || name == "spectrum" || name == "notch")
        needed = dataproc::PaddedLength(n);
    const int length = DataLengthFor(needed);
    if (length == 0)
        return ecctl::Fail("too many points: " + std::to_string(n));

    auto math = std::make_unique<CDataMath>(length);
    if (!math->IsAllocated())
        return ecctl::Fail("out of memory for " + std::to_string(length) + " points");
    CDataMath& m = *math;
    // The sample interval must be in place before the loop below, which derives x from it for
    // lines of one number.
    if (!options.Real("interval", m.m_fSampleInterval, error) || !options.Real("rate", m.m_fScanRate, error)
        || !options.Integer("technique", m.m_iTechnique, error))
        return ecctl::Fail(error);

    // A line of one number is y at x = index x sample interval; two numbers are x and y
    // (real and imaginary parts for the transforms).
    const bool complexInput = name == "fft" || name == "ifft";
    // Each line is judged by itself, so one-number and two-number lines may be mixed. With an
    // interval of 0.5, a single number on the third data line (k = 2) gets x = 1. The transforms
    // work on the work arrays instead, where a single number becomes a real part with imaginary
    // part 0.
    for (int k = 0; k < n; ++k) {
        const auto& v = lines[static_cast<std::size_t>(k)];
        if (complexInput) {
            m.m_pWorkRe[k] = static_cast<float>(v[0]);
            m.m_pWorkIm[k] = v.size() > 1 ? static_cast<float>(v[1]) : 0.0f;
        } else if (v.size() == 1) {
            m.m_pX[k] = static_cast<float>(k * static_cast<double>(m.m_fSampleInterval));
            m.m_pY[k] = static_cast<float>(v[0]);
        } else {
            m.m_pX[k] = static_cast<float>(v[0]);
            m.m_pY[k] = static_cast<float>(v[1]);
        }
    }
    // Prints the y array as the operation left it, and returns 0 so that a branch can end the
    // command with "return printY(n)".
    auto printY = [&](int count) {
        for (int k = 0; k < count; ++k)
            PrintValue(m.m_pY[k]);
        return 0;
    };

    if (name == "smooth" || name == "ftsmooth") {
        // The name sets the method first and --method may then replace it. Since ftsmooth does not
        // list that option, it keeps method 1.
        m.m_iSmoothMethod = name == "ftsmooth" ? 1 : 0;
        if (!options.Integer("points", m.m_nSmoothPoints, error) || !options.Integer("method", m.m_iSmoothMethod, error)
            || !options.Real("cutoff", m.m_fCutoff, error))
            return ecctl::Fail(error);
        m.Smooth(0, n);
        return printY(n);
    }
    if (name == "deriv") {
        if (!options.Integer("order", m.m_iDerivOrder, error) || !options.Integer("points", m.m_nDerivPoints, error))
            return ecctl::Fail(error);
        if (m.m_iDerivOrder < 1 || m.m_iDerivOrder > 5)
            return ecctl::Fail("--order must be 1..5");
        m.Derivative(0, n);
        return printY(n);
    }
    if (complexInput) {
        // The lower bound is tested apart from the power of two, because a single point is 2 to
        // the power 0.
        if (n < 2 || !dataproc::IsPowerOfTwo(n))
            return ecctl::Fail("a transform needs a power of two of at least 2 points, not " + std::to_string(n));
        if (name == "fft") {
            m.FFT(n);
            for (int k = 0; k < n; ++k)
                PrintPair(m.m_pWorkRe[k], m.m_pWorkIm[k]);
        } else {
            m.InverseFFT(n);
            // The imaginary part is printed with its sign reversed from the one in the work array.
            // Where it is 0 the reversal gives a negative zero, which PrintPair turns back into 0.
            for (int k = 0; k < n; ++k)
                PrintPair(m.m_pWorkRe[k], -m.m_pWorkIm[k]);
        }
        return 0;
    }
    if (name == "spectrum") {
        if (!options.Integer("x", m.m_iSpectrumX, error) || !options.Integer("log", m.m_iSpectrumLog, error)
            || !options.Integer("y", m.m_iSpectrumY, error) || !options.Real("step-period", m.m_fStepPeriod, error))
            return ecctl::Fail(error);
        m.FourierSpectrum(0, n);
        // The number of lines comes from m_nCount as it stands after the transform, not from the
        // number of points read.
        for (int k = 0; k < m.m_nCount; ++k)
            PrintPair(m.m_pX[k], m.m_pY[k]);
        return 0;
    }
    if (name == "interp") {
        if (n < 2)
            return ecctl::Fail("interpolation needs at least 2 points");
        m.InterpolateFT(0, n, factor);
        // Prints factor values for each input point, not for each padded one: 100 points at factor
        // 4 give 400 lines.
        return printY(factor * n);
    }
    if (name == "harmband") {
        int bin = 0;
        if (!options.Integer("bin", bin, error))
            return ecctl::Fail(error);
        if (n < 2 || !dataproc::IsPowerOfTwo(n))
            return ecctl::Fail("the band filter needs a power of two of at least 2 points, not " + std::to_string(n));
        m.FilterHarmonicBand(n, bin);
        return printY(n);
    }
    if (name == "notch") {
        if (!options.Integer("line", m.m_iLineFrequency, error) || !options.Real("width", m.m_fNotchHalfWidth, error)
            || !options.Integer("second", m.m_bSecondHarmonic, error)
            || !options.Integer("third", m.m_bThirdHarmonic, error))
            return ecctl::Fail(error);
        m.NotchLineFrequency(0, n);
        return printY(n);
    }
    if (name == "integrate") {
        m.Integrate(0, n);
        return printY(n);
    }
    if (name == "semiint" || name == "semideriv") {
        m.m_iSemiMode = name == "semiint" ? 1 : 0;
        m.SemiConvolve(0, n);
        return printY(n);
    }
    if (name == "mathop") {
        // Starting at -1 makes --op mandatory: without it the range check below fails.
        int operation = -1;
        if (!options.Integer("op", operation, error) || !options.Real("operand", m.m_fOperand, error))
            return ecctl::Fail(error);
        if (operation < 0 || operation > 8)
            return ecctl::Fail("--op must be 0..8");
        // MathOperation is given no count, so it is set in the object beforehand.
        m.m_nCount = n;
        m.MathOperation(operation);
        return printY(n);
    }
    if (name == "linfit") {
        m.LinearFit(0, n);
        PrintValue(m.m_fSlope);
        PrintValue(m.m_fIntercept);
        PrintValue(m.m_fCorrelation);
        return 0;
    }
    if (name == "polyfit") {
        int order = 1;
        if (!options.Integer("order", order, error))
            return ecctl::Fail(error);
        // A polynomial of order k has k + 1 coefficients, so the order must stay below kMaxCoef
        // for the last one to fit.
        if (order < 0 || order >= CDataMath::kMaxCoef)
            return ecctl::Fail("--order must be 0..30");
        const std::string method = options.Text("method", "orthogonal");
        if (method != "orthogonal" && method != "subset")
            return ecctl::Fail("--method must be orthogonal or subset");
        // Both methods start from copies of x and y in the work arrays, with the order and the
        // count set alike.
        for (int k = 0; k < n; ++k) {
            m.m_pWorkRe[k] = m.m_pX[k];
            m.m_pWorkIm[k] = m.m_pY[k];
        }
        m.m_iOrder = order;
        m.m_nCount = n;
        if (method == "orthogonal") {
            m.FitOrthogonalPolynomial(n, order);
        } else {
            // For example, order 2 has three coefficients and so needs three points.
            if (n < order + 1)
                return ecctl::Fail("the subset fit needs at least order + 1 points");
            m.m_nFitPoints = n;
            m.FitBestSubsetPolynomial();
        }
        // One coefficient per line, from index 0 up to the order.
        for (int k = 0; k <= order; ++k)
            PrintValue(m.m_dCoef[k]);
        return 0;
    }

    // Peak searches: one line per peak, x, height, half x, half width, area and the baseline's
    // two ends.
    if (name == "peaks") {
        if (!options.Integer("shape", m.m_iPeakShape, error) || !options.Real("width", m.m_fPeakWidth, error)
            || !options.Real("direction", m.m_fScanDirection, error)
            || !options.Integer("polarity", m.m_iPolarityConvention, error))
            return ecctl::Fail(error);
        m.FindPeaks(0, n);
    } else {
        // Only timepeaks gets this far, as every other name has returned. Its --min-width goes
        // into the same field as --width of peaks, while --peak-polarity and --polarity set two
        // separate fields.
        if (!options.Real("min-width", m.m_fPeakWidth, error) || !options.Real("max-width", m.m_fMaxPeakWidth, error)
            || !options.Real("threshold", m.m_fPeakThreshold, error)
            || !options.Integer("peak-polarity", m.m_iTimePeakPolarity, error)
            || !options.Integer("polarity", m.m_iPolarityConvention, error))
            return ecctl::Fail(error);
        m.FindTimePeaks(0, n);
    }
    // When no peak is found nothing is printed, and the command still exits 0.
    for (int k = 0; k < m.m_nPeaks; ++k) {
        std::fputs(plat::FormatPlain("%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n",
                                     m.m_fPeakX[k],
                                     m.m_fPeakHeight[k],
                                     m.m_fHalfX[k],
                                     m.m_fHalfWidth[k],
                                     m.m_fPeakArea[k],
                                     m.m_fBaseX1[k],
                                     m.m_fBaseY1[k],
                                     m.m_fBaseX2[k],
                                     m.m_fBaseY2[k])
                       .c_str(),
                   stdout);
    }
    return 0;
}
