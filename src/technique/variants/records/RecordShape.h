// What the series-variant parameter records share: the sensitivity scales and their snapping,
// the grid rounding of the normalisers, the boxes they show, their fields by name, and the edit
// cycle that opens a technique's dialog, copies the record in by control id or slot, and back.
//
// A record adds a dispatch table (DialogRow per technique: its dialogs and bindings, the rules
// before the dialog opens and after OK) and calls EditCycle from its EditParameters.
#pragma once

#include "platform/Dialog.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace records {

// ---- Sensitivity scales ----

enum class Scale {
    TwelveDecades,     ///< k: 10^-(k+1), 0.1 .. 1e-12
    TenDecades,        ///< k: 10^-(k+3), 1e-3 .. 1e-12
    Steps125From01,    ///< 0.1, 0.05, 0.02, 0.01 ... 1e-12: 34 values
    Steps125From1m,    ///< 1e-3, 5e-4, 2e-4, 1e-4 ... 5e-11: 23 values
    PointTwoDecades,   ///< 0.2, then the decades 1e-2 .. 1e-11: 11 values
    ThreeStepTop,      ///< 0.2, 0.1, 0.04, then 0.01, 5e-3, 2e-3 ... 1e-12: 34 values
    PointTwoTo1e12,    ///< 0.2, then the decades 1e-2 .. 1e-12: 12 values
    DecadesFrom1,      ///< k: 10^-k, 1 .. 1e-12: 13 values
    SevenDecades,      ///< k: 10^-(k+3), 1e-3 .. 1e-9
    NineDecades,       ///< k: 10^-(k+2), 1e-2 .. 1e-10
    TwoAndHalfDecades, ///< 2.5, then the decades 0.1 .. 1e-8: 9 values
};

/// The charge entries after a channel-1 scale: 1e-6 .. 1e-9 C/V after the decades, the ten
/// 1-2-5 values 1e-6 .. 1e-9 after the 34 steps.
enum class Charge {
    None,
    Decades,
    Steps,
};

enum class Snap {
    Margin,     ///< a value goes up to the scale value at or above it, within 0.1 % of the mantissa
    HalfDecade, ///< a value goes to the decade d with 0.5001 d < v <= 5.001 d
};

/// Number of entries of a scale, charge entries included.
int ScaleSize(Scale scale, Charge charge = Charge::None);
/// The value of an index on a scale, charge entries included; false (value left) outside it.
bool ScaleValue(Scale scale, Charge charge, int index, float& value);
/// Sets index and value from the value: for chronocoulometry (technique 5) a charge index keeps
/// its entry's value; otherwise the first threshold the value exceeds gives the index. A value
/// at or below the last threshold leaves both.
void SnapValue(Scale scale, Snap snap, Charge charge, int technique, int& index, float& value);

// ---- Grid rounding ----

/// x / step + bias, truncated toward zero, times step: in double precision from the float,
/// the step a single-precision constant widened.
float Quantise(float x, float step, double bias);
/// The nearest multiple of step, halves away from zero (bias 0.5, -0.5 below 0).
float Nearest(float x, float step);

// ---- Boxes ----

/// Beep, then the text in a "Warning" box with OK and the exclamation icon.
void WarningBox(const std::string& text);
/// The text in a "Warning" box with OK and the exclamation icon, without a beep.
void NoticeBox(const std::string& text);
/// The text in an "Inform" box with OK and no icon.
void InformBox(const std::string& text);
/// The text in the application's message box with OK.
void AppBox(const std::string& text);
/// "Invalid technique ID = %d." with the support request, in the application's message box.
void InvalidTechniqueBox(int technique);

// ---- Fields by name ----

enum class FieldKind {
    Int,
    Float,
    Text, ///< a std::string, shown only: no field is set from text or bound to a dialog
};

struct FieldDef
{
    const char* name;
    FieldKind kind;
    int count;          ///< array entries, 1 for a single value
    std::size_t offset; ///< from the record's start
    int first = 0;      ///< the number the record gives its first element ([1] for channel 1)
    /// A table: rows of width elements, numbered from first; shown only.
    int width = 0;
};

/// One element of a field of a record.
struct FieldRef
{
    FieldKind kind;
    std::size_t offset;

    int& I(void* record) const { return *reinterpret_cast<int*>(static_cast<char*>(record) + offset); }
    const std::string& S(void* record) const
    {
        return *reinterpret_cast<const std::string*>(static_cast<char*>(record) + offset);
    }
    float& F(void* record) const { return *reinterpret_cast<float*>(static_cast<char*>(record) + offset); }
    double Get(void* record) const
    {
        return kind == FieldKind::Int ? I(record) : kind == FieldKind::Float ? static_cast<double>(F(record)) : 0;
    }
};

/// The field with that name ("m_fInitE", "m_fStepE[1]" or without the type prefix,
/// "InitE"), an element by the number the record gives it; false with the reason in error.
bool FindField(std::span<const FieldDef> fields, const std::string& name, FieldRef& ref, std::string& error);
/// Sets a field from text, read as the system reads numbers; an integer field takes whole
/// numbers only.
bool AssignField(std::span<const FieldDef> fields,
                 void* record,
                 const std::string& name,
                 const std::string& text,
                 std::string& error);

// ---- Dialogs by control id ----

/// A technique dialog as a record sees it: its members by control id (a radio group by its
/// first button) or by slot key for the members without a control. A key that no member takes
/// is a fault of the record's bindings: it is reported (Unbound), never dropped in silence.
class DialogPort
{
public:
    explicit DialogPort(std::string className = {})
        : m_className(std::move(className))
    { }
    virtual ~DialogPort() = default;
    virtual plat::Dialog& Dialog() = 0;
    virtual bool Has(int key) const = 0;
    /// The member's value; a key that no member takes is reported and reads as 0.
    double Get(int key) const;
    /// Integer members take the value truncated toward zero; a key that no member takes is
    /// reported and changes nothing.
    void Set(int key, double value);
    /// Reports a key that no member of the dialog takes: a line in the log, and the edit watch
    /// told.
    void Unbound(int key) const;
    /// The dialog's class name, as the record asked for it.
    const std::string& ClassName() const { return m_className; }
    /// Each key set so far, with the last value set.
    const std::map<int, double>& Written() const { return m_written; }

protected:
    virtual double Read(int key) const = 0;
    virtual void Write(int key, double value) = 0;

private:
    std::string m_className;
    std::map<int, double> m_written;
};

/// Follows the records' edit cycles, for checks and tools that look at how a record meets its
/// dialogs; none is installed by default.
class EditWatch
{
public:
    virtual ~EditWatch() = default;
    /// The dialog is about to run: everything the record set in it is there.
    virtual void Opening(const DialogPort&) { }
    /// A key of a record's binding or rule that no member of the dialog takes.
    virtual void Unbound(const std::string& /*className*/, int /*key*/) { }
};

/// Installs the watch (nullptr for none); returns the one installed before.
EditWatch* SetEditWatch(EditWatch* watch);
/// Tells the installed watch, if any, that the dialog is about to run.
void WatchOpening(const DialogPort& dialog);

/// The dialog of a class name: a live technique dialog or a per-series class row; nullptr when
/// this build has neither.
std::unique_ptr<DialogPort> OpenDialog(const std::string& className);
/// Whether this build has the class.
bool HasDialog(const std::string& className);

// ---- Bindings and the edit cycle ----

enum class Conv {
    Plain,    ///< as it is both ways
    Truncate, ///< a float count or index into an integer member, truncated; back as a float
    Count,    ///< a float count into an integer member as trunc(value + 0.1); back as a float
    Scales,   ///< a count 1..3 into a list index (count - 1), back plus 1
    BackOnly, ///< nothing goes in; the member comes back
    /// The scanning-probe mode of the dialogs that offer Amperometry, Potentiometry and
    /// Impedance as choices 0..2: mode 3 (impedance) goes in as 2 and choice 2 comes back as 3;
    /// the record keeps its mode until OK.
    ProbeMode,
};

/// A record field (offset and kind of one element) and the dialog member it meets.
struct Binding
{
    FieldRef field;
    int key;
    Conv conv = Conv::Plain;
};

/// The dialogs of one technique and what moves with them. A rule is called with the record;
/// before runs before the dialog is built (its changes stay on Cancel), in and back take the
/// port after the plain copy, after runs after the copy back.
template <class R>
struct DialogRow
{
    int technique;
    const char* single; ///< the dialog of variant 1 (or of model 2200)
    const char* second; ///< the dialog of variant 2 (or of models 2210 and 2220)
    std::vector<Binding> bindings;
    std::vector<Binding> secondBindings = {}; ///< further bindings of the second dialog
    void (*before)(R& record, bool second) = nullptr;
    void (*in)(R& record, bool second, DialogPort& dialog) = nullptr;
    void (*back)(R& record, bool second, DialogPort& dialog) = nullptr;
    void (*after)(R& record, bool second) = nullptr;
    /// Bindings of the first dialog alone, where the second keeps its members under other ids.
    std::vector<Binding> singleBindings = {};
};

/// A sensitivity list of the dialog (control id) that is not the record's scale: the index
/// crosses by value, in as the entry the record's value snaps to (none when the index is off
/// the scale), back as the record's index that the chosen entry's value snaps to (a value above
/// the scale to its top; a value below it, or no entry, leaves the index).
void SensIndexIn(int index, Scale record, Scale dialog, int id, DialogPort& d);
void SensIndexBack(int& index, Scale record, Snap snap, Scale dialog, int id, DialogPort& d);

/// Copies each binding's field into the dialog.
void CopyIn(void* record, std::span<const Binding> bindings, DialogPort& dialog);
/// Copies each binding's member back into its field; a field whose key no member takes keeps its
/// value (the key is reported).
void CopyBack(void* record, std::span<const Binding> bindings, DialogPort& dialog);

/// Runs a dialog row on a record: the rules, the copies both ways around DoModal. 0 when the
/// user cancelled, 1 otherwise; -1 when this build lacks the dialog (the record untouched).
template <class R>
int RunRow(R& record, const DialogRow<R>& row, bool second)
{
    const char* name = second && row.second ? row.second : row.single;
    if (!HasDialog(name))
        return -1;
    if (row.before)
        row.before(record, second);
    std::unique_ptr<DialogPort> dialog = OpenDialog(name);
    const bool first = name == row.single;
    CopyIn(&record, row.bindings, *dialog);
    if (first)
        CopyIn(&record, row.singleBindings, *dialog);
    if (second)
        CopyIn(&record, row.secondBindings, *dialog);
    if (row.in)
        row.in(record, second, *dialog);
    WatchOpening(*dialog);
    if (dialog->Dialog().DoModal() == plat::kIdCancel)
        return 0;
    CopyBack(&record, row.bindings, *dialog);
    if (first)
        CopyBack(&record, row.singleBindings, *dialog);
    if (second)
        CopyBack(&record, row.secondBindings, *dialog);
    if (row.back)
        row.back(record, second, *dialog);
    if (row.after)
        row.after(record, second);
    return 1;
}

/// The row of a technique, nullptr when the table has none.
template <class R>
const DialogRow<R>* FindRow(std::span<const DialogRow<R>> rows, int technique)
{
    for (const DialogRow<R>& r : rows) {
        if (r.technique == technique)
            return &r;
    }
    return nullptr;
}

} // namespace records

/// A binding of a record field, by the field's name in the record's class: REC_FIELD(CParam22D,
/// m_fStepE[1]); an array names its first element.
#define REC_FIELD(Record, member)                                                                                \
    ::records::FieldRef                                                                                          \
    {                                                                                                            \
        std::is_same_v<std::remove_all_extents_t<std::remove_cvref_t<decltype(std::declval<Record&>().member)>>, \
                       float>                                                                                    \
            ? ::records::FieldKind::Float                                                                        \
            : ::records::FieldKind::Int,                                                                         \
            offsetof(Record, member)                                                                             \
    }
