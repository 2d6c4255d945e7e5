// Number texts of the view: the exponent form, the general value form of the parameter and
// result lines, and fixed decimals. Each fills the view's number buffer and returns it.
#include "platform/numtext.h"
#include "view/CEcView.h"

#include <cmath>
#include <string>

namespace {

// Counts outside 0 to 5, negative ones included, fall back to six decimals.
const char* FixedFormat(int decimals)
{
    static const char* const kFormats[] = { "%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f" };
    return decimals >= 0 && decimals <= 5 ? kFormats[decimals] : "%.6f";
}

} // namespace

const std::string& CEcView::FormatExponent(float value, int digits)
{
    static const char* const kFormats[] = { "%.0e", "%.1e", "%.2e", "%.3e", "%.4e", "%.5e" };
    const char* format = digits >= 0 && digits <= 5 ? kFormats[digits] : "%.6e";
    m_szNumber = plat::Format(format, static_cast<double>(value));
    plat::ShortenExponent(m_szNumber);
    return m_szNumber;
}

// The result refers to the shared m_szNumber, so the next Format call on the view overwrites it; a
// caller that needs the text longer must copy it.
const std::string& CEcView::FormatValue(float x)
{
    const float a = std::fabs(x);
    const double ad = a;
    if (a == 0.0f) {
        m_szNumber = "0";
        return m_szNumber;
    }
    // This range test has to come before the whole-number test, which would otherwise take 0.00005
    // for 0.
    if (ad < 0.000999 || ad > 1000.0001) {
        m_szNumber = plat::FormatShortExponent(static_cast<double>(x));
    } else if (std::fabs(static_cast<double>(x) - std::trunc(static_cast<double>(x))) < 0.0001) {
        m_szNumber = plat::Format("%.0f", static_cast<double>(x));
        return m_szNumber;
    } else {
        // Decimals fall as the value grows: 0.05 takes five, gives "0.05000" and is trimmed to
        // "0.05". From 999.9999 up none are left, and the text is "1000".
        int decimals = 0;
        if (ad < 0.009999)
            decimals = 6;
        else if (ad < 0.09999)
            decimals = 5;
        else if (ad < 0.9999)
            decimals = 4;
        else if (ad < 9.9999)
            decimals = 3;
        else if (ad < 99.9999)
            decimals = 2;
        else if (ad < 999.9999)
            decimals = 1;
        m_szNumber = plat::Format(FixedFormat(decimals), static_cast<double>(x));
        // Without the test on decimals, the loop would strip the zeros of "1000" down to "10".
        if (decimals > 0)
            while (m_szNumber.size() > 2 && m_szNumber.back() == '0')
                m_szNumber.pop_back();
    }
    if (plat::ParseDouble(m_szNumber) == 0.0)
        m_szNumber = "0";
    return m_szNumber;
}

const std::string& CEcView::FormatFixed(float x, int decimals)
{
    m_szNumber = plat::Format(FixedFormat(decimals), static_cast<double>(x));
    return m_szNumber;
}
