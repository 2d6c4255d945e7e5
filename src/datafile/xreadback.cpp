// What a data file gives back of the x values it is written with: the file written into memory
// and read back as a file is read, its x values against those written.
#include "datafile/xreadback.h"

#include "datafile/CExpData.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace xreadback {

namespace {

// The shortest text that reads back as value: its significant digits, its decimals in fixed form
// and the decimal exponent of its first digit.
struct Printed
{
    int digits = 1;
    int decimals = 0;
    int exponent = 0;
};

Printed ShortestText(float value)
{
    Printed p;
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (ec != std::errc() || !std::isfinite(value))
        return p;
    const char* const first = text;
    const char* e = std::find(first, static_cast<const char*>(end), 'e');
    p.digits = static_cast<int>(std::count_if(first, e, [](char c) { return c >= '0' && c <= '9'; }));
    if (e != end) {
        const char* from = e + 1;
        if (from != end && *from == '+')
            ++from;
        (void)std::from_chars(from, end, p.exponent);
    }
    p.decimals = std::max(0, p.digits - 1 - p.exponent);
    return p;
}

// The fewest significant figures a text of data prints a number with.
constexpr int kFewestTextDigits = 3;

// The precision a column of printed values holds: the most significant digits and the most
// decimals any of them needs, and the largest magnitude.
class Precision
{
public:
    void Take(const float* values, long long count)
    {
        for (long long i = 0; i < count; ++i) {
            const Printed p = ShortestText(values[i]);
            m_digits = std::max(m_digits, p.digits);
            m_decimals = std::max(m_decimals, p.decimals);
            if (std::isfinite(values[i]))
                m_largest = std::max(m_largest, std::fabs(static_cast<double>(values[i])));
        }
    }

    // Half a unit of the last digit of value printed with those decimals, or with those
    // significant digits, whichever is coarser; at least a millionth of the largest value, below
    // which single precision itself does not tell values apart. A column of whole numbers shows
    // no decimals it was printed with ("0" and "1" of potentials that lost theirs): it is as
    // precise as the significant figures of the coarsest text, and a 0 as the float's bits.
    double Tolerance(float value) const
    {
        const bool whole = m_decimals == 0;
        const int digits = whole ? std::max(m_digits, kFewestTextDigits) : m_digits;
        double tolerance = whole ? 0.0 : 0.5 * std::pow(10.0, -m_decimals);
        if (value != 0.0f && std::isfinite(value))
            tolerance = std::max(tolerance, 0.5 * std::pow(10.0, ShortestText(value).exponent - (digits - 1)));
        return std::max(tolerance, 1e-6 * m_largest);
    }

private:
    int m_digits = 1;
    int m_decimals = 0;
    double m_largest = 0.0;
};

// The first of count points whose x value read differs from the one held; -1 when none does.
long long FirstDifferent(const float* held, const float* read, long long count, const Precision& precision)
{
    for (long long i = 0; i < count; ++i) {
        // A value printed half a unit away (0.0125 as 0.013) differs by a little more than that
        // half unit once both are single-precision numbers: a few units of their last bit.
        const double a = held[i];
        const double b = read[i];
        const double bits = 4.0 * FLT_EPSILON * std::max(std::fabs(a), std::fabs(b));
        const double difference = std::fabs(b - a);
        if (!(difference <= precision.Tolerance(held[i]) + bits))
            return i;
    }
    return -1;
}

} // namespace

XLost FirstXLost(CExpData& data)
{
    XLost lost;
    // The boxes of the write and the read (the data-length warning of a set larger than the
    // arrays) are the save's to show, when it writes: the check shows none.
    const plat::BoxHoldScope quiet;
    data.m_iLoad = 0;
    data.m_fileOut = plat::BinaryWriter();
    const int written = data.Serialize();
    std::vector<std::uint8_t> bytes = data.m_fileOut.Take();
    if (!written)
        return lost;

    CExpData back(data.DataLength());
    if (!back.DataLength())
        return lost;
    back.m_iLoad = 1;
    back.m_iFileId = data.m_iFileId;
    back.m_file = plat::BinaryReader(std::move(bytes));
    const int read = back.Serialize();
    back.m_file = plat::BinaryReader();
    if (!read)
        return lost;

    // Only the first column is rebuilt from the parameters; the others copy it, or a column the
    // file stores (a fitted probe curve, the second channel of an approach curve).
    const std::vector<int> rebuilt = back.RegeneratedXColumns();
    if (rebuilt.empty() || rebuilt.front() != 0)
        return lost;
    const long long n = std::max(data.m_iPointCount, 0);
    const long long points = std::min<long long>(n, std::max(back.m_iPointCount, 0));
    // The extra points after the curve (a hold or second phase) take their x values after it.
    const long long extra = !back.HasExtraPoints()
        ? 0
        : std::min<long long>(
            { std::max(data.m_iPointCount2, 0),
              std::max(back.m_iPointCount2, 0),
              std::max<long long>(0, data.DataLength() - std::max<long long>(n, back.m_iPointCount)) });
    Precision precision;
    precision.Take(data.m_pX, points);
    precision.Take(data.m_pX + n, extra);
    if (const long long i = FirstDifferent(data.m_pX, back.m_pX, points, precision); i >= 0) {
        lost = { i, data.m_pX[i], back.m_pX[i] };
    } else if (const long long j = FirstDifferent(data.m_pX + n, back.m_pX + back.m_iPointCount, extra, precision);
               j >= 0) {
        lost = { n + j, data.m_pX[n + j], back.m_pX[back.m_iPointCount + j] };
    }
    return lost;
}

} // namespace xreadback
