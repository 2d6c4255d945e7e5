// The engine's number texts: the short general form, axis numbers with a fixed count of
// decimals, and the power-of-ten factor of a title. Each fills m_szNumber and returns it.
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <cmath>

namespace {

/// A text whose value reads as zero ("-0.00", "0.000") is written "0".
void ZeroAsZero(std::string& text)
{
    if (plat::ParseDouble(text) == 0.0)
        text = "0";
}

/// Printf precision of a decimals count: 0..6 as given, 7 for any other count.
int Precision(int decimals)
{
    return decimals >= 0 && decimals <= 6 ? decimals : 7;
}

} // namespace

const std::string& CGraphDraw::FormatNumber(float x)
{
    if (x == 0.0f) {
        m_szNumber = "0";
        return m_szNumber;
    }
    const float magnitude = std::fabs(x);
    if (magnitude < 0.001 || magnitude > 1000) {
        m_szNumber = plat::FormatShortExponent(static_cast<double>(x));
    } else if (std::fabs(x - std::trunc(x)) < 0.001) {
        m_szNumber = plat::Format("%.0f", static_cast<double>(x));
    } else {
        const char* format = "%.0f";
        if (magnitude < 0.01)
            format = "%.6f";
        else if (magnitude < 0.1)
            format = "%.5f";
        else if (magnitude < 1)
            format = "%.4f";
        else if (magnitude < 10)
            format = "%.3f";
        else if (magnitude < 100)
            format = "%.1f";
        m_szNumber = plat::Format(format, static_cast<double>(x));
        // Trailing zeros go (the point stays: 12.0 becomes "12.").
        if (magnitude < 100) {
            while (m_szNumber.size() > 2 && m_szNumber.back() == '0')
                m_szNumber.pop_back();
        }
    }
    ZeroAsZero(m_szNumber);
    return m_szNumber;
}

const std::string& CGraphDraw::FormatAxisNumber(float x, int decimals)
{
    if (x == 0.0f) {
        m_szNumber = "0";
        return m_szNumber;
    }
    m_szNumber = plat::Format("%.*f", Precision(decimals), static_cast<double>(x));
    ZeroAsZero(m_szNumber);
    return m_szNumber;
}

const std::string& CGraphDraw::FormatScaleFactor(float x, int decimals)
{
    m_szNumber = plat::Format("%.*e", Precision(decimals), static_cast<double>(x));
    plat::ShortenExponent(m_szNumber);
    return m_szNumber;
}
