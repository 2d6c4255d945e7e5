// The record held to the bounds of its technique's dialog: the dialog is built and filled as Setup >
// Parameters fills it, and the bounds its exchange checks are read from the exchange itself, so
// that a value a file brings meets the very bounds a typed value meets.
#include "datafile/techniqueids.h"
#include "platform/DialogDriver.h"
#include "platform/numtext.h"
#include "technique/CParam19F.h"
#include "technique/ParamEditors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Member = plat::Dialog::ExchangedMember;

// Whether the two records hold the same bits in a member (NaN equals NaN).
bool SameAt(const RecordField& f, CParam19F& a, CParam19F& b, int i)
{
    if (f.kind == RecordFieldKind::Int)
        return f.Ints(a)[i] == f.Ints(b)[i];
    return std::bit_cast<std::uint32_t>(f.Floats(a)[i]) == std::bit_cast<std::uint32_t>(f.Floats(b)[i]);
}

std::string TextAt(const RecordField& f, CParam19F& r, int i)
{
    return f.kind == RecordFieldKind::Int ? plat::ShortestText(f.Ints(r)[i]) : plat::ShortestText(f.Floats(r)[i]);
}

// A value put within the bounds, as an edit shows it.
std::string ShownAt(const RecordField& f, CParam19F& r, int i)
{
    return f.kind == RecordFieldKind::Int ? std::to_string(f.Ints(r)[i]) : plat::EditTextOf(f.Floats(r)[i]);
}

// The value within the bounds nearest to v; a value that is no number becomes 0 within them.
double Nearest(double v, const plat::FieldBounds& b)
{
    const bool ranged = b.kind != plat::FieldBounds::Kind::AnyReal;
    const double lo = ranged ? b.lo : -std::numeric_limits<float>::max();
    const double hi = ranged ? b.hi : std::numeric_limits<float>::max();
    if (std::isnan(v))
        return std::clamp(0.0, lo, hi);
    return std::clamp(b.kind == plat::FieldBounds::Kind::Integer ? std::trunc(v) : v, lo, hi);
}

// The name a field goes by: its label, or, for an edit beside the button that names it, the
// button's.
std::string FieldName(const plat::Dialog& dialog, int id)
{
    const auto& controls = dialog.Controls();
    const int at = dialog.IndexOf(id);
    if (at < 0)
        return std::to_string(id);
    const plat::Control& c = controls[static_cast<std::size_t>(at)];
    std::string name = plat::DialogDriver::NormalizeLabel(c.label);
    if (name.empty() && c.besideOf != plat::kIdStatic) {
        if (const int beside = dialog.IndexOf(c.besideOf); beside >= 0)
            name = plat::DialogDriver::NormalizeLabel(controls[static_cast<std::size_t>(beside)].label);
    }
    return name.empty() ? std::to_string(id) : name;
}

class Holder : public techedit::BoundsCheck
{
public:
    Holder(CParam19F& record, const CParam19F& file, const CParam19F* before, const CParam19F::WrittenValue& written)
        : m_record(record)
        , m_file(file)
        , m_before(before)
        , m_written(written)
    { }

    void Check(plat::Dialog& dialog, const std::function<void(techedit::Way)>& fields) override
    {
        // What the record reads back from the dialog as it was filled: the values a refused
        // field's new value changes are those that differ from it.
        fields(techedit::Way::Back);
        CParam19F held = m_file;
        for (const Member& m : dialog.ExchangedMembers()) {
            const double v = Value(m);
            if (m.bounds.Takes(v))
                continue;
            CParam19F read = m_record;
            Set(m, Nearest(v, m.bounds));
            fields(techedit::Way::Back);
            if (WrittenByAWriter(read)) {
                m_record = read;
                Set(m, v);
                continue;
            }
            // The value in force before the file, where the field takes it, else the bound.
            if (m_before) {
                const CParam19F bounded = m_record;
                for (const RecordField& f : RecordFields()) {
                    for (int i = 0; i < f.count; ++i) {
                        if (SameAt(f, m_record, read, i))
                            continue;
                        if (f.kind == RecordFieldKind::Int)
                            f.Ints(m_record)[i] = f.Ints(const_cast<CParam19F&>(*m_before))[i];
                        else
                            f.Floats(m_record)[i] = f.Floats(const_cast<CParam19F&>(*m_before))[i];
                    }
                }
                fields(techedit::Way::Forward);
                if (m.bounds.Takes(Value(m))) {
                    fields(techedit::Way::Back);
                } else {
                    m_record = bounded;
                    fields(techedit::Way::Forward);
                }
            }
            CParam19F::HeldValue h;
            h.field = FieldName(dialog, m.id);
            h.message = m.bounds.Message();
            for (const RecordField& f : RecordFields()) {
                for (int i = 0; i < f.count; ++i) {
                    if (SameAt(f, m_record, read, i))
                        continue;
                    if (h.value.empty()) {
                        h.value = TextAt(f, held, i);
                        h.nowValue = ShownAt(f, m_record, i);
                    }
                    if (f.kind == RecordFieldKind::Int)
                        f.Ints(held)[i] = f.Ints(m_record)[i];
                    else
                        f.Floats(held)[i] = f.Floats(m_record)[i];
                }
            }
            // A field whose value reaches no member of the record: the dialog's own value.
            if (h.value.empty()) {
                h.value = m.f ? plat::ShortestText(static_cast<float>(v)) : plat::ShortestText(v);
                h.nowValue = plat::EditTextOf(Value(m));
            }
            m_held.push_back(std::move(h));
        }
        m_record = held;
    }

    std::vector<CParam19F::HeldValue> m_held;

private:
    // Whether every member of the record that the field's value reaches (those that the held
    // value changed from read) holds a value that a writer of the file writes there.
    bool WrittenByAWriter(CParam19F& read) const
    {
        if (!m_written)
            return false;
        bool reached = false;
        for (const RecordField& f : RecordFields()) {
            for (int i = 0; i < f.count; ++i) {
                if (SameAt(f, m_record, read, i))
                    continue;
                const float value =
                    f.kind == RecordFieldKind::Int ? static_cast<float>(f.Ints(read)[i]) : f.Floats(read)[i];
                if (!m_written(f.name, i, value))
                    return false;
                reached = true;
            }
        }
        return reached;
    }

    static double Value(const Member& m)
    {
        return m.f ? *m.f : m.d ? *m.d : m.i ? *m.i : m.l ? static_cast<double>(*m.l) : 0.0;
    }

    static void Set(const Member& m, double v)
    {
        if (m.f)
            *m.f = static_cast<float>(v);
        else if (m.d)
            *m.d = v;
        else if (m.i)
            *m.i = static_cast<int>(v);
        else if (m.l)
            *m.l = static_cast<long>(v);
    }

    CParam19F& m_record;
    const CParam19F& m_file;
    const CParam19F* m_before;
    const CParam19F::WrittenValue& m_written;
};

} // namespace

techedit::BoundsCheck*& techedit::ActiveBoundsCheck()
{
    thread_local BoundsCheck* check = nullptr;
    return check;
}

std::vector<CParam19F::HeldValue> CParam19F::HoldToDialogBounds(const CParam19F* before, const WrittenValue& written)
{
    const CParam19F file = *this;
    Holder holder(*this, file, before, written);
    if (const techedit::Editor editor = techedit::EditorOf(*this)) {
        techedit::ActiveBoundsCheck() = &holder;
        (void)editor(*this);
        techedit::ActiveBoundsCheck() = nullptr;
        // An editor that asked before its dialog opened may have changed the record: only the
        // check's values count.
        if (holder.m_held.empty())
            *this = file;
    }
    std::vector<HeldValue> held = std::move(holder.m_held);

    // The sensitivity the run sets is a decade of the dialog's list (chronocoulometry's charge
    // ranges besides; the sampling scheme's list starts at 1 A/V): a value the list lacks takes
    // the entry of the stored index, or 1e-6.
    if (OpensDialog()) {
        const bool charge = m_iTechnique == tech::CC;
        const bool fromOne = m_iTechnique == tech::SMPL;
        const int lastIndex = charge ? 15 : fromOne ? 12 : 11;
        const auto ofIndex = [charge, fromOne](int index, float& value) {
            return fromOne ? SamplingSensitivityOfIndex(index, value) : SensitivityOfIndex(index, charge, value);
        };
        float listed = 0.0f;
        const bool indexTaken = ofIndex(m_iSensIndex, listed);
        if (!(m_fSens > 1.001e-13f && m_fSens <= 1.0f)) {
            HeldValue h{ "Sensitivity (A/V)",
                         plat::ShortestText(m_fSens),
                         plat::dialogtext::NumberBetween(1e-12, fromOne ? 1 : 0.1),
                         "" };
            if (!indexTaken && before && ofIndex(before->m_iSensIndex, listed)) {
                m_iSensIndex = before->m_iSensIndex;
            } else if (!indexTaken) {
                m_iSensIndex = fromOne ? 6 : 5;
                listed = 1e-6f;
            }
            m_fSens = listed;
            h.nowValue = plat::EditTextOf(m_fSens);
            held.push_back(std::move(h));
        } else if (!indexTaken) {
            HeldValue h{ "Sensitivity (A/V)",
                         plat::ShortestText(m_iSensIndex),
                         plat::dialogtext::IntegerBetween(0, lastIndex),
                         "" };
            SnapSensitivity();
            h.nowValue = std::to_string(m_iSensIndex);
            held.push_back(std::move(h));
        }
    }
    return held;
}
