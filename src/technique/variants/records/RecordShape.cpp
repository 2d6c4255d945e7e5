/*
 * Supplies the arithmetic and the data transfer that records of different layouts share.
 * Sensitivity scales are generated from a mantissa and exponent pattern, and snapping walks a
 * scale from its largest entry down. Field names resolve to a kind and a byte offset, through
 * which a record known only as a void pointer is read or written. The copy functions move values
 * between such a record and a DialogPort by way of a binding list, CopyIn before the dialog is
 * used and CopyBack after it. Dialog keys without a member are logged and reported to one
 * process-wide EditWatch, if one is set.
 */
#include "technique/variants/records/RecordShape.h"

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/variants/VariantDialog.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace records {

// ---- Scales ----

namespace {

// Mantissa and exponent of entry k of a scale (charge entries excluded).
struct Entry
{
    // The value is mantissa times ten to the exponent; whole numbers keep the pattern exact until
    // ValueOf converts it.
    int mantissa;
    int exponent;
};

// Number of sensitivity entries, which is also the index at which the charge entries begin. It
// must agree with PatternEntry: Steps125From01 has 34, from k = 0 (0.1) to k = 33 (1e-12).
int BaseSize(Scale scale)
{
    switch (scale) {
    case Scale::TwelveDecades:
        return 12;
    case Scale::TenDecades:
        return 10;
    case Scale::Steps125From01:
        return 34;
    case Scale::Steps125From1m:
        return 23;
    case Scale::PointTwoDecades:
        return 11;
    case Scale::PointTwoTo1e12:
        return 12;
    case Scale::DecadesFrom1:
        return 13;
    case Scale::ThreeStepTop:
        return 34;
    case Scale::SevenDecades:
        return 7;
    case Scale::NineDecades:
    case Scale::TwoAndHalfDecades:
        return 9;
    }
    return 0;
}

// Entry k of the pattern, continued past the scale's end (the snapping thresholds need it).
Entry PatternEntry(Scale scale, int k)
{
    switch (scale) {
    case Scale::TwelveDecades:
        return { 1, -(k + 1) };
    case Scale::TenDecades:
    case Scale::SevenDecades:
        return { 1, -(k + 3) };
    case Scale::NineDecades:
        return { 1, -(k + 2) };
    case Scale::TwoAndHalfDecades:
        // 2.5 written as 25e-1.
        return k == 0 ? Entry{ 25, -1 } : Entry{ 1, -k };
    case Scale::Steps125From01:
    case Scale::Steps125From1m: {
        // 1, 5, 2 of each decade going down, from 1e-1 or 1e-3.
        static constexpr int kMantissa[3] = { 1, 5, 2 };
        const int first = scale == Scale::Steps125From01 ? -1 : -3;
        const int m = kMantissa[k % 3];
        // 5 and 2 belong to the decade below the 1 that precedes them. From 0.1, k = 1 gives 5e-2,
        // k = 2 gives 2e-2 and k = 3 gives 1e-2.
        const int decade = first - k / 3 - (m == 1 ? 0 : 1);
        return { m, decade };
    }
    case Scale::DecadesFrom1:
        return { 1, -k };
    case Scale::PointTwoDecades:
    case Scale::PointTwoTo1e12:
        return k == 0 ? Entry{ 2, -1 } : Entry{ 1, -(k + 1) };
    case Scale::ThreeStepTop: {
        static constexpr Entry kTop[3] = { { 2, -1 }, { 1, -1 }, { 4, -2 } };
        if (k < 3)
            return kTop[k];
        // From 0.01 down, 1, 5, 2 of each decade.
        static constexpr int kMantissa[3] = { 1, 5, 2 };
        const int j = k - 3;
        const int m = kMantissa[j % 3];
        // k = 3 gives 1e-2, k = 4 gives 5e-3, k = 5 gives 2e-3 and k = 6 gives 1e-3.
        return { m, -2 - j / 3 - (m == 1 ? 0 : 1) };
    }
    }
    return { 1, 0 };
}

double ValueOf(Entry e, double mantissaAdd = 0)
{
    // The decimal written as text and read back, so that thresholds are the decimals they name.
    char text[32];
    // Four decimals are enough for the 0.001 that thresholds add: mantissa 1 and exponent -2
    // become "1.0010e-2", read back as 0.01001.
    plat::FormatTo(text, sizeof text, "%.4fe%d", e.mantissa + mantissaAdd, e.exponent);
    return plat::ParseDouble(text);
}

std::array<float, 10> ChargeSteps()
{
    return { 1e-6f, 5e-7f, 2e-7f, 1e-7f, 5e-8f, 2e-8f, 1e-8f, 5e-9f, 2e-9f, 1e-9f };
}

int ChargeSize(Charge charge)
{
    return charge == Charge::Decades ? 4 : charge == Charge::Steps ? 10 : 0;
}

// k counts from the first charge entry. Outside the list, value is left untouched.
bool ChargeValue(Charge charge, int k, float& value)
{
    if (k < 0 || k >= ChargeSize(charge))
        return false;
    static constexpr float kDecades[4] = { 1e-6f, 1e-7f, 1e-8f, 1e-9f };
    value = charge == Charge::Decades ? kDecades[k] : ChargeSteps()[static_cast<std::size_t>(k)];
    return true;
}

} // namespace

int ScaleSize(Scale scale, Charge charge)
{
    return BaseSize(scale) + ChargeSize(charge);
}

// Indices run through the sensitivities and then on into the charge entries: with TwelveDecades
// and Charge::Decades, 11 is 1e-12 and 12 is 1e-6. A false return leaves value as it was.
bool ScaleValue(Scale scale, Charge charge, int index, float& value)
{
    if (index < 0)
        return false;
    if (index < BaseSize(scale)) {
        value = static_cast<float>(ValueOf(PatternEntry(scale, index)));
        return true;
    }
    return ChargeValue(charge, index - BaseSize(scale), value);
}

void SnapValue(Scale scale, Snap snap, Charge charge, int technique, int& index, float& value)
{
    constexpr int kChronocoulometry = 5;
    // With a charge entry selected, the index decides and the value follows it. Snapping by value
    // instead would move the index back among the sensitivities.
    if (technique == kChronocoulometry && index >= BaseSize(scale)
        && ChargeValue(charge, index - BaseSize(scale), value))
        return;
    const double v = value;
    // The first threshold exceeded wins, so entries must run from large to small. On
    // TwelveDecades, Snap::Margin raises 0.05 to 0.1 because it is above 0.01001, while 0.01 stays
    // at entry 1. The other rule needs more than 0.05001 for 0.1, so 0.06 goes up and 0.05 goes
    // down to 0.01. Values above the top take entry 0; values under the last threshold, zero and
    // negatives included, leave index and value unchanged.
    for (int k = 0; k < BaseSize(scale); ++k) {
        double threshold = 0;
        if (scale == Scale::ThreeStepTop && (k == 1 || k == 2)) {
            // 0.1 and 0.04 take what lies above 0.05 and 0.03.
            threshold = k == 1 ? 0.05001 : 0.03001;
        } else if (snap == Snap::Margin) {
            // The next smaller value of the pattern with 0.001 added to its mantissa.
            threshold = ValueOf(PatternEntry(scale, k + 1), 0.001);
        } else {
            // 0.5001 times the decade at or below the entry.
            threshold = ValueOf({ 5, PatternEntry(scale, k).exponent - 1 }, 0.001);
        }
        if (v > threshold) {
            index = k;
            value = static_cast<float>(ValueOf(PatternEntry(scale, k)));
            return;
        }
    }
}

// ---- Grid rounding ----

float Quantise(float x, float step, double bias)
{
    const double s = step;
    // Truncation is toward zero, so the bias must carry the sign of x to round symmetrically. The
    // step must not be zero.
    return static_cast<float>(std::trunc(static_cast<double>(x) / s + bias) * s);
}

float Nearest(float x, float step)
{
    // Halves go away from zero: with a step of 0.1, 1.26 becomes 13 steps or 1.3, and -1.26
    // becomes -1.3.
    return Quantise(x, step, x < 0 ? -0.5 : 0.5);
}

// ---- Boxes ----

void WarningBox(const std::string& text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void NoticeBox(const std::string& text)
{
    (void)plat::ShowMessage(text, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void InformBox(const std::string& text)
{
    (void)plat::ShowMessage(text, "Inform", plat::MsgButtons::Ok, plat::MsgIcon::None);
}

void AppBox(const std::string& text)
{
    (void)plat::ShowAppMessage(text);
}

void InvalidTechniqueBox(int technique)
{
    AppBox(
        plat::Format("Invalid technique ID = %d.\n\nPlease report this error to the EcStudio developers.", technique));
}

// ---- Fields ----

bool FindField(std::span<const FieldDef> fields, const std::string& name, FieldRef& ref, std::string& error)
{
    std::string member = name;
    int index = 0;
    bool indexed = false;
    if (const auto open = name.find('['); open != std::string::npos) {
        const char* end = nullptr;
        const std::string inside = name.substr(open + 1);
        index = plat::ParseInt(inside.c_str(), &end);
        // The number must be followed by "]" and nothing else, so "StepE[]", "StepE[2" and
        // "StepE[2]x" are all refused.
        if (end == inside.c_str() || std::strcmp(end, "]") != 0) {
            error = "bad index in '" + name + "'";
            return false;
        }
        member = name.substr(0, open);
        indexed = true;
    }
    for (const FieldDef& f : fields) {
        const std::string full = f.name;
        // "m_fInitE" or "InitE".
        const bool match = full == member || (full.size() > 3 && full.substr(3) == member);
        if (!match)
            continue;
        if (f.kind == FieldKind::Text || f.width > 0) {
            error = "'" + member + "' is kept by the record and shown only";
            return false;
        }
        // Names use the record's own numbering: with first 2 and count 7, indices 2 to 8 become
        // elements 0 to 6.
        const int element = index - f.first;
        // An array needs an index even for its first element, and a single value refuses one even
        // if it is 0.
        if (element < 0 || element >= f.count || (f.count > 1 && !indexed) || (f.count == 1 && indexed)) {
            error = f.count > 1 ? "'" + member + "' needs an index " + std::to_string(f.first) + ".."
                    + std::to_string(f.first + f.count - 1)
                                : "'" + member + "' takes no index";
            return false;
        }
        // Elements are 4 bytes apart, the size of both int and float here.
        ref = { f.kind, f.offset + static_cast<std::size_t>(element) * 4 };
        return true;
    }
    error = "no field '" + member + "'";
    return false;
}

bool AssignField(std::span<const FieldDef> fields,
                 void* record,
                 const std::string& name,
                 const std::string& text,
                 std::string& error)
{
    FieldRef ref{};
    if (!FindField(fields, name, ref, error))
        return false;
    double value = 0;
    const bool number = plat::ParseWhole(text, value) && std::isfinite(value);
    if (ref.kind == FieldKind::Int) {
        // Whole values such as "2.0" pass. The range is checked before the cast, since converting
        // a double outside int's range is undefined.
        if (!number || value != std::trunc(value) || value < INT_MIN || value > INT_MAX) {
            error = "'" + text + "' is no integer for " + name;
            return false;
        }
        ref.I(record) = static_cast<int>(value);
        return true;
    }
    // The limit is the largest finite float, so the cast below cannot run into infinity.
    if (!number || std::fabs(value) > 3.4028234663852886e38) {
        error = "'" + text + "' is no number for " + name;
        return false;
    }
    ref.F(record) = static_cast<float>(value);
    return true;
}

// ---- Dialog ports ----

void SensIndexIn(int index, Scale record, Scale dialog, int id, DialogPort& d)
{
    float value = 0;
    // Stays -1, no selection, if the index is not on the record's scale or its value lies under
    // the dialog's last threshold. Otherwise the two scales meet through the value: index 3 of
    // TwelveDecades is 1e-4, which is index 1 of TenDecades.
    int entry = -1;
    if (ScaleValue(record, Charge::None, index, value))
        SnapValue(dialog, Snap::Margin, Charge::None, -1, entry, value);
    d.Set(id, entry);
}

void SensIndexBack(int& index, Scale record, Snap snap, Scale dialog, int id, DialogPort& d)
{
    float value = 0;
    // A dialog index off its scale, such as -1, leaves the record's index as it was. Technique -1
    // keeps the charge branch of SnapValue out of play.
    if (ScaleValue(dialog, Charge::None, static_cast<int>(d.Get(id)), value))
        SnapValue(record, snap, Charge::None, -1, index, value);
}

namespace {

// Not owned: whoever sets a watch must keep it alive until it is replaced.
EditWatch* g_editWatch = nullptr;

} // namespace

double DialogPort::Get(int key) const
{
    if (!Has(key)) {
        Unbound(key);
        return 0;
    }
    return Read(key);
}

void DialogPort::Set(int key, double value)
{
    if (!Has(key)) {
        Unbound(key);
        return;
    }
    Write(key, value);
    // Recorded only after a write to a member that exists, so m_written holds the last value set
    // for each such key.
    m_written[key] = value;
}

void DialogPort::Unbound(int key) const
{
    plat::Log(plat::LogLevel::Error, "record binding: dialog %s has no member for key %d", m_className.c_str(), key);
    if (g_editWatch)
        g_editWatch->Unbound(m_className, key);
}

EditWatch* SetEditWatch(EditWatch* watch)
{
    // The previous watch is returned so that a caller can put it back when finished.
    EditWatch* before = g_editWatch;
    g_editWatch = watch;
    return before;
}

void WatchOpening(const DialogPort& dialog)
{
    if (g_editWatch)
        g_editWatch->Opening(dialog);
}

// ---- Copies ----

void CopyIn(void* record, std::span<const Binding> bindings, DialogPort& dialog)
{
    for (const Binding& b : bindings) {
        const double v = b.field.Get(record);
        switch (b.conv) {
        case Conv::Plain:
            dialog.Set(b.key, v);
            break;
        case Conv::Truncate:
            dialog.Set(b.key, std::trunc(v));
            break;
        case Conv::Count:
            // Counts are kept as floats and may sit just under a whole number; the 0.1 turns 2.95
            // into 3, while 2.5 still gives 2.
            dialog.Set(b.key, std::trunc(v + 0.1));
            break;
        case Conv::Scales:
            dialog.Set(b.key, v - 1);
            break;
        case Conv::ProbeMode:
            // The dialog has 2 where the record has 3; CopyBack reverses this.
            dialog.Set(b.key, v == 3 ? 2 : v);
            break;
        // Nothing is shown for these, yet CopyBack still stores the dialog's value in the field.
        case Conv::BackOnly:
            break;
        }
    }
}

void CopyBack(void* record, std::span<const Binding> bindings, DialogPort& dialog)
{
    for (const Binding& b : bindings) {
        // Tested before Get, which would return 0 for a missing key and overwrite the field;
        // skipping keeps the record's value.
        if (!dialog.Has(b.key)) {
            dialog.Unbound(b.key);
            continue;
        }
        double v = dialog.Get(b.key);
        // Undoes the shift of CopyIn. Truncate and Count have no inverse, so a fraction dropped on
        // the way in is not restored.
        if (b.conv == Conv::Scales)
            v += 1;
        if (b.conv == Conv::ProbeMode && v == 2)
            v = 3;
        if (b.field.kind == FieldKind::Int)
            b.field.I(record) = static_cast<int>(v);
        else
            b.field.F(record) = static_cast<float>(v);
    }
}

} // namespace records
