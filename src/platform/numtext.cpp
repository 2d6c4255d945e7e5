// Formatting walks the format itself and hands each conversion to the C library on its own,
// so that only the exponent of %e/%g output is changed and never the caller's literal text. The
// C library's conversions run in the "C" locale of the calling thread, whatever the process's
// locale says, so that a number always has its point.
#include "platform/numtext.h"

#include "platform/codepage.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <type_traits>

#include <locale.h>

namespace plat {

namespace {

// The "C" locale, made once for the process and never freed.
locale_t ClassicLocale()
{
    // Null when the locale cannot be made; ClassicNumbersScope then leaves the thread's locale
    // alone.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// The calling thread's C library converts in the "C" locale while the scope lives.
class ClassicNumbersScope
{
public:
    // uselocale hands back the locale it replaces, which the destructor restores; null means that
    // nothing was switched.
    ClassicNumbersScope()
        : m_previous(ClassicLocale() ? uselocale(ClassicLocale()) : static_cast<locale_t>(nullptr))
    { }
    ~ClassicNumbersScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ClassicNumbersScope(const ClassicNumbersScope&) = delete;
    ClassicNumbersScope& operator=(const ClassicNumbersScope&) = delete;

private:
    locale_t m_previous;
};

// One parsed conversion. A width or precision of -1 means none was given, which differs from 0:
// "%.0f" prints no decimals, "%f" prints six.
struct Conversion
{
    bool left = false; // '-'
    bool zero = false; // '0'
    std::string flags; // the flags as written, for the C library
    int width = -1;
    int precision = -1;
    std::string length; // hh, h, l, ll, L, z, j, t
    char conv = 0;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits as a non-negative int that saturates.
int ReadCount(const char*& p)
{
    // Growth stops once n reaches INT_MAX, so the long long cannot overflow, yet the remaining
    // digits are still passed over. Without a digit the result is 0, which makes "%.f" the same as
    // "%.0f".
    long long n = 0;
    while (IsDigit(*p)) {
        if (n < INT_MAX)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The conversion rebuilt for the C library with the given length modifier, the width and
// precision written out as numbers.
std::string CFormat(const Conversion& s, const char* length, bool withWidth, const std::string& flags)
{
    // Flags "-", width 8, precision 3 and 'f' give "%-8.3f". AppendFloatE leaves the width out
    // because it pads the text itself.
    std::string f = "%" + flags;
    if (withWidth && s.width >= 0)
        f += std::to_string(s.width);
    if (s.precision >= 0)
        f += "." + std::to_string(s.precision);
    f += length;
    f += s.conv;
    return f;
}

// The format must hold a single conversion that matches T, since the compiler's check is switched
// off here. A result of up to 127 bytes comes from the stack buffer; a longer one is formatted
// again straight into out.
template <typename T>
void AppendC(std::string& out, const std::string& format, T value)
{
    char buf[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t at = out.size();
    // snprintf writes a terminator too, so out grows by n + 1 bytes and drops the extra one
    // afterwards.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format.c_str(), value);
#pragma GCC diagnostic pop
    out.resize(at + static_cast<std::size_t>(n));
}

// Fills with blanks the field of the text that starts at byte at and ends out. length counts
// characters, not bytes, so a two-byte letter takes one column; a text that is already wide enough
// is not cut.
void Pad(std::string& out, std::size_t at, std::size_t length, const Conversion& s)
{
    if (s.width < 0 || length >= static_cast<std::size_t>(s.width))
        return;
    const std::size_t fill = static_cast<std::size_t>(s.width) - length;
    if (s.left)
        out.append(fill, ' ');
    else
        out.insert(at, fill, ' ');
}

// Widens the exponent of an %e/%g result to three digits and pads the field.
void AppendFloatE(std::string& out, const Conversion& s, const char* length, long double value, bool isLong)
{
    // The C library must not pad here, as its field would be too wide once the exponent grows. The
    // '-' and '0' flags are therefore dropped and applied below from s.
    std::string flags;
    for (const char c : s.flags) {
        if (c != '-' && c != '0')
            flags.push_back(c);
    }
    std::string text;
    if (isLong)
        AppendC(text, CFormat(s, length, false, flags), value);
    else
        AppendC(text, CFormat(s, "", false, flags), static_cast<double>(value));

    // For 1.5 with "%.2e" the text is "1.50e+00": e is 4, two digits follow the sign, and one zero
    // goes in at 6 to give "1.50e+000". A %g result without an exponent passes unchanged.
    const std::size_t e = text.find_last_of("eE");
    if (e != std::string::npos && e + 1 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-')) {
        const std::size_t digits = text.size() - (e + 2);
        if (digits < 3)
            text.insert(e + 2, 3 - digits, '0');
    }

    const std::size_t fill = (s.width > 0 && text.size() < static_cast<std::size_t>(s.width))
        ? static_cast<std::size_t>(s.width) - text.size()
        : 0;
    // Zeros go after the sign: -1.5 with "%012.2e" is "-1.50e+000", 10 characters, and becomes
    // "-001.50e+000". Infinities and NaN are filled with blanks.
    if (fill && !s.left && s.zero && std::isfinite(value)) {
        const std::size_t signs = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
        text.insert(signs, fill, '0');
    } else if (fill) {
        if (s.left)
            text.append(fill, ' ');
        else
            text.insert(0, fill, ' ');
    }
    out += text;
}

// Precision and width count code points, where the C library's %s counts bytes, so that a cut
// falls between characters and columns line up.
void AppendString(std::string& out, const Conversion& s, std::string_view text)
{
    std::size_t bytes = text.size();
    std::size_t chars = 0;
    std::size_t pos = 0;
    while (pos < text.size() && (s.precision < 0 || chars < static_cast<std::size_t>(s.precision))) {
        NextCodePoint(text, pos);
        ++chars;
    }
    bytes = pos;
    const std::size_t at = out.size();
    out.append(text.substr(0, bytes));
    Pad(out, at, chars, s);
}

// cp is a code point, not a byte: 0xE9 stands for U+00E9. A negative value, such as a
// sign-extended char, or one past U+10FFFF becomes the replacement character U+FFFD.
void AppendChar(std::string& out, const Conversion& s, long long cp)
{
    std::string text;
    AppendUtf8(text, (cp < 0 || cp > 0x10FFFF) ? char32_t(0xFFFD) : static_cast<char32_t>(cp));
    const std::size_t at = out.size();
    out += text;
    Pad(out, at, 1, s);
}

// args comes by reference, so that the caller's next conversion goes on after the argument read
// here.
void AppendSigned(std::string& out, const Conversion& s, va_list& args)
{
    long long v = 0;
    const std::string& l = s.length;
    // Small types arrive promoted to int and are cut back to their size: 300 with "%hhd" prints
    // 44.
    if (l == "hh")
        v = static_cast<signed char>(va_arg(args, int));
    else if (l == "h")
        v = static_cast<short>(va_arg(args, int));
    else if (l == "l")
        v = va_arg(args, long);
    else if (l == "ll")
        v = va_arg(args, long long);
    else if (l == "z")
        v = va_arg(args, std::ptrdiff_t);
    else if (l == "j")
        v = va_arg(args, std::intmax_t);
    else if (l == "t")
        v = va_arg(args, std::ptrdiff_t);
    else
        v = va_arg(args, int);
    AppendC(out, CFormat(s, "ll", true, s.flags), v);
}

// Works as AppendSigned does, with the value widened and printed through "ll": 0x1ff with "%hhx"
// is cut to ff first.
void AppendUnsigned(std::string& out, const Conversion& s, va_list& args)
{
    unsigned long long v = 0;
    const std::string& l = s.length;
    if (l == "hh")
        v = static_cast<unsigned char>(va_arg(args, unsigned));
    else if (l == "h")
        v = static_cast<unsigned short>(va_arg(args, unsigned));
    else if (l == "l")
        v = va_arg(args, unsigned long);
    else if (l == "ll")
        v = va_arg(args, unsigned long long);
    else if (l == "z")
        v = va_arg(args, std::size_t);
    else if (l == "j")
        v = va_arg(args, std::uintmax_t);
    else if (l == "t")
        v = static_cast<unsigned long long>(va_arg(args, std::ptrdiff_t));
    else
        v = va_arg(args, unsigned);
    AppendC(out, CFormat(s, "ll", true, s.flags), v);
}

// A wide string (%ls) as UTF-8.
std::string FromWide(const wchar_t* w)
{
    // Takes each wchar_t as a whole code point, as on Linux, where it has 32 bits; surrogate pairs
    // are not joined.
    std::string text;
    for (; *w; ++w)
        AppendUtf8(text, static_cast<char32_t>(*w));
    return text;
}

} // namespace

// Copies literal runs as they are, parses a conversion into a Conversion and hands it to the
// Append function for its letter. Arguments are read in the order of the format, so a wrong type
// or count in a call spoils those after it. A null format gives an empty text.
std::string FormatV(const char* fmt, va_list ap)
{
    std::string out;
    if (!fmt)
        return out;
    const ClassicNumbersScope classic;
    va_list args;
    // The copy leaves the caller's ap where it was. It also gives the helpers a true va_list to
    // refer to: where that type is an array, a parameter is a mere pointer.
    va_copy(args, ap);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%')
                ++p;
            out.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        const char* start = p++;
        // This takes an adjacent "%%"; "%5%" runs on to the default case and stands as written.
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        Conversion s;
        for (; *p && std::string_view("-+ #0").find(*p) != std::string_view::npos; ++p) {
            s.flags.push_back(*p);
            s.left = s.left || *p == '-';
            s.zero = s.zero || *p == '0';
        }
        if (*p == '*') {
            ++p;
            const int w = va_arg(args, int);
            // A negative width argument means left alignment. '-' joins the flags because CFormat
            // writes the width as a positive number, and INT_MIN, which cannot be negated, becomes
            // INT_MAX.
            if (w < 0) {
                s.left = true;
                s.flags.push_back('-');
                s.width = (w == INT_MIN) ? INT_MAX : -w;
            } else {
                s.width = w;
            }
        } else if (IsDigit(*p)) {
            s.width = ReadCount(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                // A negative precision argument counts as none given.
                const int pr = va_arg(args, int);
                s.precision = pr < 0 ? -1 : pr;
            } else {
                s.precision = ReadCount(p);
            }
        }
        // The doubled letters are tried first, or the second 'h' or 'l' would be taken for the
        // conversion letter.
        if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) {
            s.length.assign(p, 2);
            p += 2;
        } else if (*p && std::string_view("hlLzjtq").find(*p) != std::string_view::npos) {
            s.length.assign(p, 1);
            ++p;
        }
        s.conv = *p;
        // At the end of the format p stays on the terminator, which ends the loop; "50%" comes out
        // whole through the default case.
        if (*p)
            ++p;
        switch (s.conv) {
        case 'd':
        case 'i':
            AppendSigned(out, s, args);
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            AppendUnsigned(out, s, args);
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            if (s.length == "L")
                AppendFloatE(out, s, "L", va_arg(args, long double), true);
            else
                AppendFloatE(out, s, "", va_arg(args, double), false);
            break;
        case 'f':
        case 'F':
        case 'a':
        case 'A':
            if (s.length == "L")
                AppendC(out, CFormat(s, "L", true, s.flags), va_arg(args, long double));
            else
                AppendC(out, CFormat(s, "", true, s.flags), va_arg(args, double));
            break;
        case 's':
            if (s.length == "l") {
                const wchar_t* w = va_arg(args, const wchar_t*);
                AppendString(out, s, w ? FromWide(w) : std::string("(null)"));
            } else {
                // The text must end in a null character even when a precision cuts it, because its
                // whole length is measured first.
                const char* text = va_arg(args, const char*);
                AppendString(out, s, text ? text : "(null)");
            }
            break;
        case 'c':
            AppendChar(out, s, s.length == "l" ? static_cast<long long>(va_arg(args, wint_t)) : va_arg(args, int));
            break;
        case 'p':
            AppendC(out, CFormat(s, "", true, s.flags), va_arg(args, void*));
            break;
        // The pointer is taken off the list so that later conversions get their own arguments, but
        // nothing is stored through it.
        case 'n':
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: the text stands as written.
            out.append(start, static_cast<std::size_t>(p - start));
            break;
        }
    }
    va_end(args);
    return out;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = FormatV(fmt, args);
    va_end(args);
    return text;
}

namespace {

bool IsBlank(char c)
{
    // The six characters that isspace accepts in the "C" locale, spelled out so that neither the
    // locale nor a negative char matters.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Skips leading blanks and an optional sign.
const char* SkipToDigits(const char* p, bool& negative)
{
    while (IsBlank(*p))
        ++p;
    negative = false;
    // One sign at most is passed over: "+-5" stops at the '-', where the callers find no digit.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    return p;
}

} // namespace

// Scans the number by hand for its end and magnitude, then lets from_chars convert it. Without
// digits the result is 0 and *end is the start of text, before any blanks or sign. "inf", "nan"
// and hexadecimal notation are not read.
double ParseDouble(const char* text, const char** end)
{
    if (end)
        *end = text;
    if (!text)
        return 0.0;
    bool negative = false;
    const char* p = SkipToDigits(text, negative);
    const char* mantissa = p;
    const char* firstNonZero = nullptr;
    long long order = 0; // decimal position of the first significant digit
    int digits = 0;
    bool beforePoint = true;
    for (;; ++p) {
        if (IsDigit(*p)) {
            ++digits;
            if (!firstNonZero && *p != '0')
                firstNonZero = p;
            // order is the power of ten in 0.ddd x 10^order: "123.4" gives 3 and "0.005" gives -2.
            if (beforePoint && firstNonZero)
                ++order;
            else if (!beforePoint && !firstNonZero)
                --order;
        } else if (*p == '.' && beforePoint) {
            beforePoint = false;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0.0;
    long long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        // q looks ahead, and p follows when a digit is found: "2em" reads as 2 with the end at the
        // 'e'.
        const char* q = p + 1;
        bool negExp = false;
        if (*q == '+' || *q == '-')
            negExp = *q++ == '-';
        if (IsDigit(*q)) {
            for (; IsDigit(*q); ++q) {
                // Stops growing before it could overflow, however many digits follow; the rest are
                // still skipped.
                if (exponent < 100000000)
                    exponent = exponent * 10 + (*q - '0');
            }
            exponent = negExp ? -exponent : exponent;
            p = q;
        }
    }
    if (end)
        *end = p;

    double value = 0.0;
    const auto result = std::from_chars(mantissa, p, value, std::chars_format::general);
    // from_chars reports too large and too small alike. For "1e400" order + exponent is 401, so an
    // infinity; for "1e-400" it is -399, so zero.
    if (result.ec == std::errc::result_out_of_range)
        value = (firstNonZero && order + exponent > 0) ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

double ParseDouble(const std::string& text)
{
    return ParseDouble(text.c_str());
}

long ParseLong(const char* text, const char** end)
{
    if (end)
        *end = text;
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipToDigits(text, negative);
    // *end still points at the start of text here, which tells the caller that nothing was read.
    if (!IsDigit(*p))
        return 0;
    // Accumulate the magnitude; LONG_MIN's magnitude is one more than LONG_MAX.
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    unsigned long magnitude = 0;
    for (; IsDigit(*p); ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // The test comes before the multiplication, which could wrap. With a 64-bit long,
        // "9223372036854775808" reaches its last digit with 922337203685477580, above (limit - 8)
        // / 10 = 922337203685477579, and clamps to LONG_MAX.
        magnitude = (magnitude > (limit - digit) / 10) ? limit : magnitude * 10 + digit;
    }
    if (end)
        *end = p;
    if (!negative)
        return static_cast<long>(magnitude);
    // Converting LONG_MIN's magnitude to long and negating it would overflow, so that case returns
    // the constant.
    return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
}

long ParseLong(const std::string& text)
{
    return ParseLong(text.c_str());
}

// True when the number reaches the end of the text: leading blanks pass, trailing ones do not.
// value is written even on false, so "12abc" leaves 12 in it. The test for empty is needed because
// end then equals the text's end.
bool ParseWhole(const std::string& text, double& value)
{
    const char* end = nullptr;
    value = ParseDouble(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// A number beyond long still returns true, with the clamped value.
bool ParseWhole(const std::string& text, long& value)
{
    const char* end = nullptr;
    value = ParseLong(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// Unlike the long and double forms, leaves value untouched on false.
bool ParseWhole(const std::string& text, int& value)
{
    long v = 0;
    if (!ParseWhole(text, v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseWhole(const std::string& text, float& value)
{
    double v = 0;
    // The range is checked before the cast, so a number that would turn into an infinity is
    // refused and value stays as it was.
    if (!ParseWhole(text, v) || !FitsFloat(v))
        return false;
    value = static_cast<float>(v);
    return true;
}

// False for a NaN as well, since a comparison with one fails.
bool FitsFloat(double value)
{
    // Below the midpoint between the largest float and 2^128 a value rounds to a finite float
    // ("3.40282347e+38", the largest float as text, among them); from it on to an infinity.
    return std::fabs(value) < 0x1.ffffffp127;
}

// Clamps to the int range; *end still lies past the whole run of digits, so it does not show the
// clamping.
int ParseInt(const char* text, const char** end)
{
    const long v = ParseLong(text, end);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

int ParseInt(const std::string& text)
{
    return ParseInt(text.c_str());
}

void ShortenExponent(std::string& text)
{
    text.resize(ShortenExponent(text.data(), text.size()));
}

// Removes the exponent's leading zeros in place and returns the new length; the sign stays. The
// byte at text[length] must be readable, as it is moved along as the terminator.
std::size_t ShortenExponent(char* text, std::size_t length)
{
    std::size_t e = 0;
    while (e < length && text[e] != 'e' && text[e] != 'E')
        ++e;
    if (e == length)
        return length;
    std::size_t digits = e + 1;
    if (digits < length && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    std::size_t zeros = 0;
    // The + 1 keeps the last digit: "1e+000" becomes "1e+0". In "1.5e+005" two zeros go, leaving
    // "1.5e+5".
    while (digits + zeros + 1 < length && text[digits + zeros] == '0')
        ++zeros;
    if (zeros == 0)
        return length;
    std::memmove(text + digits, text + digits + zeros, length - digits - zeros + 1);
    return length - zeros;
}

namespace {

// to_chars without a precision writes the fewest digits that read back as the same value of type
// T. The buffer exceeds the longest such text, so r.ec needs no test.
template <class T>
std::string ShortestOf(T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            return "nan";
        if (std::isinf(value))
            return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

} // namespace

// Stays a float on the way: 0.1f gives "0.1", while widened to double it would show the digits of
// its rounding error.
std::string ShortestText(float value)
{
    return ShortestOf(value);
}

std::string ShortestText(double value)
{
    return ShortestOf(value);
}

std::string ShortestText(long long value)
{
    return ShortestOf(value);
}

std::string ShortestText(int value)
{
    return ShortestOf(value);
}

// 1500 is formatted as "1.500e+003", loses two zeros and then the exponent's, and ends as
// "1.5e+3". 2000 loses its three decimals and the point too: "2e+3".
std::string FormatShortExponent(double value)
{
    std::string text = Format("%.3e", value);
    const auto e = text.find('e');
    if (e == std::string::npos) // inf, nan
        return text;
    std::size_t end = e;
    int removed = 0;
    while (removed < 3 && end > 0 && text[end - 1] == '0') {
        --end;
        ++removed;
    }
    if (removed == 3 && end > 0 && text[end - 1] == '.')
        --end;
    text.erase(end, e - end);
    ShortenExponent(text);
    return text;
}

int ToIntChecked(double value, int fallback)
{
    // Both bounds are exclusive because the cast drops the fraction: 2147483647.9 still gives
    // 2147483647. The negated form sends a NaN to the fallback too.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return fallback;
    return static_cast<int>(value);
}

int RoundToIntChecked(double value, int fallback)
{
    // Rounds halves away from zero and tests afterwards, so 2147483647.4 passes while 2147483647.5
    // rounds up out of range and gives the fallback.
    const double r = std::round(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return fallback;
    return static_cast<int>(r);
}

// Leaves the whole format to the C library, so exponents keep its own width, unlike Format. The
// result is the length the full text needs; one not below size means that the buffer holds a cut
// text.
int FormatTo(char* buffer, std::size_t size, const char* fmt, ...)
{
    const ClassicNumbersScope classic;
    va_list args;
    va_start(args, fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buffer, size, fmt, args);
#pragma GCC diagnostic pop
    va_end(args);
    return n;
}

std::string FormatPlain(const char* fmt, ...)
{
    const ClassicNumbersScope classic;
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The measuring pass uses args up, so the writing pass needs its own copy.
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, again);
        text.resize(static_cast<std::size_t>(n));
    }
#pragma GCC diagnostic pop
    va_end(again);
    va_end(args);
    return text;
}

void KeepNumbersClassic()
{
    // Changes the numeric locale of the whole process, for C library calls made outside a
    // ClassicNumbersScope. setlocale is not thread-safe, so call this before other threads run.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace plat
