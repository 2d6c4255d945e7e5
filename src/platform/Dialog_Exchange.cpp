// The exchange between a dialog's members and its controls, with the checks of what the user
// typed, and the text of the numbers an edit shows.
#include "platform/Dialog.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace plat {

namespace {

// "%.*g" counts significant digits, not decimals, drops trailing zeros and turns to an exponent
// for large values: with precision 6, 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string FormatReal(double value, int precision)
{
    return Format("%.*g", precision, value);
}

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    const auto at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

std::string BoundText(float v)
{
    return FormatReal(v, 6);
}

// Six digits here too, although EditTextOf shows a double with fifteen, so a bound in a message
// can be rounded more than the value in the edit.
std::string BoundText(double v)
{
    return FormatReal(v, 6);
}

// Takes the integer types; float and double pick the exact overloads above, which keeps
// std::to_string's fixed six decimals out of the messages.
template <class T>
std::string BoundText(T v)
{
    return std::to_string(v);
}

template <class T>
std::string RangeMessage(const char* form, T min, T max)
{
    return Replace(Replace(form, "%1", BoundText(min)), "%2", BoundText(max));
}

// The number of characters (not bytes) of a UTF-8 text.
int CharCount(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" adds 1.
    int n = 0;
    for (const unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A comma and a digit right after the leading number: "0,5" is a number written with a decimal
// comma, which the leading-number rule would read as 0.
bool DecimalCommaAfter(const char* end)
{
    // The second character is read only after a comma was found, so the test never runs past the
    // terminating zero. ",5" is true; a comma followed by a blank is false.
    return end[0] == ',' && IsAsciiDigit(end[1]);
}

} // namespace

// ---- Texts of the checks ----

bool FieldBounds::Takes(double v) const
{
    // NaN and the infinities are refused for every kind, so the casts and comparisons below see
    // finite values only.
    if (!std::isfinite(v))
        return false;
    switch (kind) {
    case Kind::AnyReal:
        return std::fabs(v) <= std::numeric_limits<float>::max();
    // Compared as float, like the float member in DataExchange::Real. A lower bound of 0.1f is
    // held as about 0.1000000015; the double 0.1 lies below it, but rounded to float the two are
    // equal and the value passes.
    case Kind::Real: {
        const auto x = static_cast<float>(v);
        return x >= static_cast<float>(lo) && x <= static_cast<float>(hi);
    }
    // The fraction is cut off before comparing: with hi 10, 10.7 counts as 10 and passes, while 11
    // does not.
    case Kind::Integer:
        return std::trunc(v) >= lo && std::trunc(v) <= hi;
    // An index must be a whole number, and -1, no selection, is taken even though it lies outside
    // lo..hi.
    case Kind::ListIndex:
        return v == std::trunc(v) && ((v >= lo && v <= hi) || v == -1.0);
    }
    return false;
}

std::string FieldBounds::Message() const
{
    switch (kind) {
    case Kind::AnyReal:
        return dialogtext::kEnterNumber;
    case Kind::Real:
        return dialogtext::NumberBetween(static_cast<float>(lo), static_cast<float>(hi));
    case Kind::Integer:
    case Kind::ListIndex:
        break;
    }
    return dialogtext::IntegerBetween(static_cast<long long>(lo), static_cast<long long>(hi));
}

std::string dialogtext::NumberBetween(double min, double max)
{
    return RangeMessage(kNumberBetween, min, max);
}

std::string dialogtext::IntegerBetween(long long min, long long max)
{
    return RangeMessage(kIntegerBetween, min, max);
}

std::string dialogtext::ValueRefused(const std::string& field,
                                     const std::string& fileName,
                                     double value,
                                     const std::string& message)
{
    return ValueRefusedText(field, fileName, ShortestText(value), message);
}

std::string
dialogtext::ValueRefused(const std::string& field, const std::string& fileName, float value, const std::string& message)
{
    return ValueRefusedText(field, fileName, ShortestText(value), message);
}

std::string
dialogtext::ValueRefused(const std::string& field, const std::string& fileName, int value, const std::string& message)
{
    return ValueRefusedText(field, fileName, ShortestText(value), message);
}

// With field "A", file "b" and value 5 the first line reads "A in b is 5."; an empty file name
// drops the " in b" part. The reason follows on a line of its own.
std::string dialogtext::ValueRefusedText(const std::string& field,
                                         const std::string& fileName,
                                         const std::string& value,
                                         const std::string& message)
{
    const std::string where = fileName.empty() ? std::string() : " in " + fileName;
    return field + where + " is " + value + ".\n" + message;
}

// ---- Text of edits ----

bool ReadEditReal(const std::string& text, double& value, bool& overflow)
{
    // A true result only means that a number was read: an infinite one also returns true, with
    // overflow set, so the caller has to test both. On false, value is left as it was.
    overflow = false;
    const char* end = nullptr;
    const double v = ParseDouble(text.c_str(), &end);
    if (end == text.c_str() || DecimalCommaAfter(end))
        return false;
    // Like the platform's formatted scan: the longest leading number counts and whatever
    // follows it is ignored ("1.5x" reads as 1.5), a decimal comma excepted.
    overflow = !std::isfinite(v) || std::fabs(v) == HUGE_VAL;
    value = v;
    return true;
}

bool ReadEditInteger(const std::string& text, long long& value, bool& overflow)
{
    // On false neither value nor overflow is written, so the caller initialises both, as Integer
    // does.
    const char* end = nullptr;
    const long v = ParseLong(text.c_str(), &end);
    if (end == text.c_str() || DecimalCommaAfter(end))
        return false;
    // ParseLong saturates; the extremes count as overflow.
    overflow = v == std::numeric_limits<long>::max() || v == std::numeric_limits<long>::min();
    value = v;
    return true;
}

std::string EditTextOf(float value)
{
    return FormatReal(value, 6);
}

// Fifteen significant digits are as many as a double is sure to carry, so 0.1 shows as "0.1" and
// not with a tail of rounding digits.
std::string EditTextOf(double value)
{
    return FormatReal(value, 15);
}

// ---- DataExchange ----

DataExchange::DataExchange(Dialog& dialog, bool save)
    : m_dialog(dialog)
    , m_save(save)
{ }

DataExchange::DataExchange(Dialog& dialog, std::vector<Dialog::ExchangedMember>& probe)
    : m_dialog(dialog)
    , m_save(false)
    , m_probe(&probe)
{ }

// Records the member's address, not its value, with its bounds when both are given. The exchange
// methods call it before testing Skip(), so a probing pass collects members without reaching their
// controls' code. The last branch takes int; another type would not compile.
template <class T>
void DataExchange::Probe(int id, T& value, const T* min, const T* max, bool whole)
{
    if (!m_probe)
        return;
    Dialog::ExchangedMember m;
    m.id = id;
    if (min && max)
        m.bounds = { whole ? FieldBounds::Kind::Integer : FieldBounds::Kind::Real,
                     static_cast<double>(*min),
                     static_cast<double>(*max) };
    if constexpr (std::is_same_v<T, float>)
        m.f = &value;
    else if constexpr (std::is_same_v<T, double>)
        m.d = &value;
    else if constexpr (std::is_same_v<T, long>)
        m.l = &value;
    else
        m.i = &value;
    m_probe->push_back(m);
}

// Runs the dialog's own DoDataExchange with a probing exchange, so the list follows the order of
// its calls. The pointers lead into the exchanged variables and are valid only as long as those
// are. Members exchanged by Text, CodePageText or Selection do not appear, as these call no Probe.
std::vector<Dialog::ExchangedMember> Dialog::ExchangedMembers()
{
    std::vector<ExchangedMember> members;
    DataExchange dx(*this, members);
    DoDataExchange(dx);
    return members;
}

// The failure and its control id are recorded before the message box opens, and GotoControl is
// called after the box has returned.
void DataExchange::Fail(int id, const std::string& message)
{
    if (Skip())
        return;
    m_failed = true;
    m_failedId = id;
    (void)ShowAppMessage(message, MsgButtons::Ok, MsgIcon::Warning);
    m_dialog.GotoControl(id);
}

// Both directions in one method: showing formats the member and checks nothing, saving reads and
// checks the edit. min and max are both given or both null; null means any number that fits T.
template <class T>
void DataExchange::Real(int id, T& value, const T* min, const T* max)
{
    Probe(id, value, min, max);
    if (Skip())
        return;
    if (!m_save) {
        m_dialog.SetText(id, EditTextOf(value));
        return;
    }
    double v = 0;
    bool overflow = false;
    const std::string text = m_dialog.GetText(id);
    // The bounds test in the next step matters: a float member of 1000000.5 shows as "1e+06", and
    // with a maximum of 1000000 its old value is not put back, so the text counts and 1000000 is
    // stored.
    const bool number = ReadEditReal(text, v, overflow);
    // An edit left as it was shown keeps the member's value, which its six digits may round
    // (976562.5 shows as 976562): OK with nothing typed changes no value the bounds take.
    if (number && std::isfinite(value) && text == EditTextOf(value) && (!min || (value >= *min && value <= *max)))
        v = static_cast<double>(value);
    // A finite double may still not fit T: "1e39" exceeds the float range. Both uses below return
    // before the cast to T, which would be undefined for such a value. Without bounds the user is
    // asked for a number, with bounds the range is named.
    const bool tooLarge = overflow || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max());
    if (!number || (tooLarge && !min)) {
        Fail(id, dialogtext::kEnterNumber);
        return;
    }
    if (min) {
        if (tooLarge) {
            Fail(id, RangeMessage(dialogtext::kNumberBetween, *min, *max));
            return;
        }
        // The value is stored in the member first and compared there, so that a text equal to a
        // bound passes however the bound rounds in that type; a value out of range stays stored
        // when the check refuses it, as the framework's exchange leaves it.
        value = static_cast<T>(v);
        if (value < *min || value > *max)
            Fail(id, RangeMessage(dialogtext::kNumberBetween, *min, *max));
        return;
    }
    value = static_cast<T>(v);
}

// The same course as Real, for int and long, but without its step for unchanged text, since
// std::to_string shows an integer in full.
template <class T>
void DataExchange::Integer(int id, T& value, const T* min, const T* max)
{
    Probe(id, value, min, max, true);
    if (Skip())
        return;
    if (!m_save) {
        m_dialog.SetText(id, std::to_string(value));
        return;
    }
    long long v = 0;
    bool overflow = false;
    const bool number = ReadEditInteger(m_dialog.GetText(id), v, overflow);
    // Tested in long long, before narrowing could wrap the number: 3000000000 does not fit a
    // 32-bit int and is outside.
    const bool outside = overflow || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max();
    if (!number || (outside && !min)) {
        Fail(id, dialogtext::kEnterInteger);
        return;
    }
    // With bounds 0 to 100, an int entry of 3000000000 stops here and the member keeps its old
    // value, whereas 200 is stored below and then refused.
    if (min && outside) {
        Fail(id, RangeMessage(dialogtext::kIntegerBetween, *min, *max));
        return;
    }
    // Stored before the range check, which may refuse it (see Real).
    value = static_cast<T>(v);
    if (min && (value < *min || value > *max))
        Fail(id, RangeMessage(dialogtext::kIntegerBetween, *min, *max));
}

// Null bounds switch the range check off; the entry must still be a number that fits a float.
void DataExchange::Float(int id, float& value)
{
    Real<float>(id, value, nullptr, nullptr);
}

void DataExchange::Float(int id, float& value, float min, float max)
{
    Real<float>(id, value, &min, &max);
}

// Narrows the bounds to float just as FieldBounds::Takes does, so both compare against the same
// limits.
void DataExchange::Field(int id, float& value, const FieldBounds& bounds)
{
    if (bounds.kind == FieldBounds::Kind::AnyReal)
        Float(id, value);
    else
        Float(id, value, static_cast<float>(bounds.lo), static_cast<float>(bounds.hi));
}

// A list index goes to ListIndex, which reads the selection and shows no message; the bounds are
// not checked on that path.
void DataExchange::Field(int id, int& value, const FieldBounds& bounds)
{
    if (bounds.kind == FieldBounds::Kind::ListIndex)
        ListIndex(id, value);
    else
        Int(id, value, static_cast<int>(bounds.lo), static_cast<int>(bounds.hi));
}

void DataExchange::Double(int id, double& value)
{
    Real<double>(id, value, nullptr, nullptr);
}

void DataExchange::Double(int id, double& value, double min, double max)
{
    Real<double>(id, value, &min, &max);
}

void DataExchange::Int(int id, int& value)
{
    Integer<int>(id, value, nullptr, nullptr);
}

void DataExchange::Int(int id, int& value, int min, int max)
{
    Integer<int>(id, value, &min, &max);
}

void DataExchange::Long(int id, long& value)
{
    Integer<long>(id, value, nullptr, nullptr);
}

void DataExchange::Long(int id, long& value, long min, long max)
{
    Integer<long>(id, value, &min, &max);
}

// A maxChars of 0 or less means no limit. The limit counts characters, not bytes, and a text that
// is too long leaves value unchanged.
void DataExchange::Text(int id, std::string& value, int maxChars)
{
    if (Skip())
        return;
    if (!m_save) {
        m_dialog.SetText(id, value);
        if (Control* c = m_dialog.Lookup(id); c && maxChars > 0)
            c->maxChars = maxChars;
        return;
    }
    std::string text = m_dialog.GetText(id);
    if (maxChars > 0 && CharCount(text) > maxChars) {
        Fail(id, Replace(dialogtext::kMaxChars, "%1", std::to_string(maxChars)));
        return;
    }
    value = std::move(text);
}

// An empty result means that every character is in the code page; CodePageText uses it as its
// test.
std::string NotInCodePageMessage(std::string_view text)
{
    const std::string missing = CharactersNotInCodePage(text);
    return missing.empty() ? std::string() : Replace(dialogtext::kNotInCodePage, "%1", missing);
}

void DataExchange::CodePageText(int id, std::string& value, int maxChars)
{
    // Text works on a copy, so value changes only after both the length and the code page check
    // have passed. When Text refuses the entry, the copy still holds the old text.
    std::string text = value;
    Text(id, text, maxChars);
    if (Skip() || !m_save)
        return;
    if (const std::string message = NotInCodePageMessage(text); !message.empty()) {
        Fail(id, message);
        return;
    }
    value = std::move(text);
}

void DataExchange::Check(int id, int& value)
{
    Probe(id, value);
    if (Skip())
        return;
    if (m_save)
        value = m_dialog.GetCheck(id);
    else
        m_dialog.SetCheck(id, value);
}

// index is the button's place in the group that starts at firstId, not a control id.
void DataExchange::Radio(int firstId, int& index)
{
    Probe(firstId, index);
    if (Skip())
        return;
    const std::vector<int> group = m_dialog.RadioGroup(firstId);
    if (m_save) {
        // Stays -1 when no button is checked; otherwise the first checked one counts.
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (m_dialog.GetCheck(group[i]) == 1) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    // Every button is set, so the previous choice is cleared: index 1 in a group of three gives 0,
    // 1, 0, and an index of -1 clears them all.
    for (std::size_t i = 0; i < group.size(); ++i)
        m_dialog.SetCheck(group[i], static_cast<int>(i) == index ? 1 : 0);
}

void DataExchange::ListIndex(int id, int& index)
{
    Probe(id, index);
    if (Skip())
        return;
    if (m_save)
        index = m_dialog.GetCurSel(id);
    else
        m_dialog.SetCurSel(id, index);
}

void DataExchange::Selection(int id, std::vector<int>& indices)
{
    if (Skip())
        return;
    if (m_save) {
        indices = m_dialog.GetSelItems(id);
        return;
    }
    // The old selection is removed first, because SetSel changes one entry at a time: with 0 and 2
    // selected and indices 2 and 3, entry 0 would otherwise stay selected.
    for (const int i : m_dialog.GetSelItems(id))
        m_dialog.SetSel(id, i, false);
    for (const int i : indices)
        m_dialog.SetSel(id, i, true);
}

void DataExchange::Scroll(int id, int& pos)
{
    Probe(id, pos);
    if (Skip())
        return;
    if (m_save)
        pos = m_dialog.GetPos(id);
    else
        m_dialog.SetPos(id, pos);
}

} // namespace plat
