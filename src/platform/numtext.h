// Number texts as the system writes and reads them: printf-style formatting with exponents of
// at least three digits ("1.000e-001"), formatting and decimal reading with a point whatever the
// locale, and float -> int conversions that never overflow.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace plat {

/// printf-style formatting in the "C" locale, whatever the process's locale (a decimal point,
/// no digit grouping), except that %e, %E, %g and %G write at least three exponent
/// digits ("%.3e" of 0.1 gives "1.000e-001"); the field width counts that digit. %s takes
/// UTF-8: its width and precision count characters, and precision never splits one. %c takes
/// a code point. %n writes nothing.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Format with an argument list.
std::string FormatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

/// The C library's snprintf in the "C" locale, whatever the process's locale: its own forms
/// (exponents of two digits or more), with a decimal point. Returns what snprintf returns.
int FormatTo(char* buffer, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

/// The same into a string.
std::string FormatPlain(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Reads a decimal number: leading blanks (space, tab, CR, LF, FF, VT), an optional sign,
/// digits with an optional '.', an optional exponent (taken only when digits follow the 'e'
/// and its sign). Stops at the first character that cannot continue the number; *end points
/// there, or at text when no digit was found (the result is then 0). No locale, no "inf",
/// "nan" or hexadecimal forms. A magnitude beyond the double range gives +-HUGE_VAL, one below
/// it 0.
double ParseDouble(const char* text, const char** end = nullptr);
double ParseDouble(const std::string& text);

/// Reads a decimal integer: leading blanks, an optional sign, digits; stops at the first
/// other character. No digits give 0 (and *end = text); values beyond the range saturate.
long ParseLong(const char* text, const char** end = nullptr);
long ParseLong(const std::string& text);
int ParseInt(const char* text, const char** end = nullptr);
int ParseInt(const std::string& text);

/// The whole text as one number by ParseDouble's or ParseLong's rules; false when the text is
/// empty or holds anything after the number.
bool ParseWhole(const std::string& text, double& value);
bool ParseWhole(const std::string& text, long& value);

/// The same for the narrower types: false also when the number lies beyond the type's range
/// (an int's, or the largest finite float's magnitude), so that no value is cut or turned into
/// an infinity on the way; value is then left as it was.
bool ParseWhole(const std::string& text, int& value);
bool ParseWhole(const std::string& text, float& value);

/// True when value is finite and rounds to a finite float.
bool FitsFloat(double value);

/// Drops the leading zeros of the exponent of an "e" form after its sign, keeping one digit:
/// "1.5e-005" becomes "1.5e-5".
void ShortenExponent(std::string& text);
/// The same on a terminated character buffer of length characters; returns the new length.
std::size_t ShortenExponent(char* text, std::size_t length);

/// The short exponent form of value: "%.3e" without up to three trailing zeros of the
/// mantissa (and its point when all three went), the exponent shortened: 1500 gives "1.5e+3",
/// 2000 "2e+3".
std::string FormatShortExponent(double value);

/// The shortest text that reads back as the same value of its type, whatever the locale: a float
/// of 10.000001 gives "10.000001", 2147483647 "2147483647", 3e38f "3e+38"; NaN and infinities
/// give "nan", "inf" and "-inf".
std::string ShortestText(float value);
std::string ShortestText(double value);
std::string ShortestText(long long value);
std::string ShortestText(int value);

/// value truncated toward zero when that fits an int; fallback for NaN and out-of-range values.
int ToIntChecked(double value, int fallback = 0);

/// value rounded half away from zero when that fits an int; fallback for NaN and out-of-range
/// values.
int RoundToIntChecked(double value, int fallback = 0);

/// Sets the process's numeric locale (LC_NUMERIC) back to "C", leaving its other categories:
/// for a program whose start took the user's locale (a Qt application's does), so that the
/// libraries it uses also read and write numbers with a point.
void KeepNumbersClassic();

} // namespace plat
