// The manual sensitivity dialogs: 3 classes that set the sensitivity of each frequency decade of
// an impedance sweep, or leave it automatic; the impedance dialogs' "Manual" opens them.
#include "technique/variants/families.h"

#include <array>

namespace variants {

using namespace techdlg;

namespace {

constexpr const char* kRowLabels[11] = {
    "100K - 1M Hz", "10K - 100K Hz", "1K - 10K Hz",     "100 - 1000 Hz",     "10 - 100 Hz",         "1 - 10 Hz",
    "0.1 - 1 Hz",   "0.01 - 0.1 Hz", "0.001 - 0.01 Hz", "0.0001 - 0.001 Hz", "0.00001 - 0.0001 Hz",
};

// The two column heads, one combo per decade from row first down to row 10 (m_iDecadeSens[0]
// the first) labelled by its decade; then the "Automatic" button.
template <std::size_t N>
constexpr std::array<ControlDef, N + 3> DecadeRowsFrom(int first)
{
    std::array<ControlDef, N + 3> out{};
    out[0] = ColumnHead("Frequency Range", 0);
    out[1] = ColumnHead("Sensitivity (A/V)", 1);
    for (std::size_t e = 0; e < N; ++e) {
        const int row = first + static_cast<int>(e);
        out[e + 2] = { kDecadeSensCombos[row], Exch::List, "m_iDecadeSens", kRowLabels[row], kByClass, {}, nullptr,
                       static_cast<int>(e),    1 };
    }
    out[N + 2] = { kManualAutomatic, Exch::Button, "", "Automatic" };
    return out;
}

constexpr auto kElevenRows = DecadeRowsFrom<11>(0);
constexpr auto kTenRows = DecadeRowsFrom<10>(1);

/// "Automatic", "1.e-000", "1.e-001" .. "1.e-012".
constexpr ListDef kM14 = WithAutomatic(Decades(0, 12, 13));

VariantClass ImpSns(const char* name, int templateId, const char* openedBy, bool eleven, const ListDef& list)
{
    const std::span<const ControlDef> rows = eleven ? std::span<const ControlDef>(kElevenRows) : kTenRows;
    VariantClass c{ name, templateId, "Manual Sensitivity Setting", "impsns", 18, openedBy, { rows }, {} };
    for (const ControlDef& d : rows) {
        if (d.kind != Exch::List)
            continue;
        c.order.push_back(d.id);
        c.lists.push_back({ d.id, list });
    }
    c.layout.manualAutomatic = true;
    // The heads on top, a row per decade; OK, Cancel, Help and "Automatic" stacked at the right.
    c.placement = { { { kRest } }, {}, false, true, { kManualAutomatic } };
    return c;
}

} // namespace

const std::vector<VariantClass>& ImpSnsClasses()
{
    static const std::vector<VariantClass> classes = {
        ImpSns("CImpSns18A", 674, "CImp18A,CImp22D", true, kM14),
        ImpSns("CImpsns19", 157, "CImp19,CImp19A,CImp19B", false, kAutomaticSteps1To5e10),
        ImpSns("CImpSns19C", 665, "CImp19C", false, kM14),
    };
    return classes;
}

} // namespace variants
