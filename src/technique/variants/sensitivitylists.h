// The choice lists of the per-series dialogs: decades and 1-2-5 steps as the tables write them
// ("decades 1.e-003 .. 1.e-009 (7)"), the lists P, Q and R that many families share, and the
// lists a template carries itself.
#pragma once

#include "technique/variants/VariantClass.h"

#include <string>
#include <vector>

namespace variants {

/// "1.e-003" .. "1.e-009": one entry per power of ten, largest first.
constexpr ListDef Decades(int firstExponent, int lastExponent, int count)
{
    return { ListDef::Form::Decades, 1, firstExponent, 1, lastExponent, {}, count };
}

/// From mantissa.e-exponent down to the last entry in steps of 1, 5 and 2 of each decade.
constexpr ListDef Steps125(int firstMantissa, int firstExponent, int lastMantissa, int lastExponent, int count)
{
    return { ListDef::Form::Steps125, firstMantissa, firstExponent, lastMantissa, lastExponent, {}, count };
}

constexpr ListDef Texts(std::span<const char* const> texts)
{
    return { ListDef::Form::Texts, 1, 0, 1, 0, texts, static_cast<int>(texts.size()) };
}

/// The list with "Automatic" before its first entry (index 0 leaves the range to the instrument).
constexpr ListDef WithAutomatic(ListDef list)
{
    list.lead = "Automatic";
    ++list.count;
    return list;
}

/// The entries of a list in order.
std::vector<std::string> Entries(const ListDef& list);

inline constexpr const char* kListPTexts[] = {
    "2.e-001", "1.e-001", "4.e-002", "1.e-002", "5.e-003", "2.e-003", "1.e-003", "5.e-004", "2.e-004",
    "1.e-004", "5.e-005", "2.e-005", "1.e-005", "5.e-006", "2.e-006", "1.e-006", "5.e-007", "2.e-007",
    "1.e-007", "5.e-008", "2.e-008", "1.e-008", "5.e-009", "2.e-009", "1.e-009", "5.e-010", "2.e-010",
    "1.e-010", "5.e-011", "2.e-011", "1.e-011", "5.e-012", "2.e-012", "1.e-012",
};
inline constexpr const char* kListRTexts[] = {
    "2.e-001", "1.e-002", "1.e-003", "1.e-004", "1.e-005", "1.e-006",
    "1.e-007", "1.e-008", "1.e-009", "1.e-010", "1.e-011", "1.e-012",
};
/// The 9 entries the eight-channel templates carry in their sensitivity combo.
inline constexpr const char* kEightChannelTexts[] = {
    "2.5e-0", "1.0e-1", "1.0e-2", "1.0e-3", "1.0e-4", "1.0e-5", "1.0e-6", "1.0e-7", "1.0e-8",
};

/// "Scales during Run", the same in every dialog that has it.
inline constexpr const char* kScalesTexts[] = { "1", "2", "3" };
inline constexpr ListDef kScalesList = Texts(kScalesTexts);

inline constexpr ListDef kListP = Texts(kListPTexts);
/// List Q is list R without its last two entries.
inline constexpr ListDef kListQ = Texts(std::span(kListRTexts).first(10));
inline constexpr ListDef kListR = Texts(kListRTexts);
inline constexpr ListDef kEightChannelList = { ListDef::Form::Template, 1, 0, 1, 0, kEightChannelTexts, 9 };

inline constexpr ListDef kSteps1To12 = Steps125(1, 1, 1, 12, 34);
inline constexpr ListDef kSteps1To10 = Steps125(1, 1, 1, 10, 28);
inline constexpr ListDef kSteps3To5e11 = Steps125(1, 3, 5, 11, 23);
inline constexpr ListDef kDecades1To7 = Decades(1, 7, 7);
inline constexpr ListDef kDecades1To12 = Decades(1, 12, 12);
inline constexpr ListDef kDecades2To9 = Decades(2, 9, 8);
inline constexpr ListDef kDecades2To10 = Decades(2, 10, 9);
inline constexpr ListDef kDecades3To9 = Decades(3, 9, 7);
inline constexpr ListDef kDecades3To12 = Decades(3, 12, 10);

/// "Automatic", then "1.e-001" .. "5.e-010" in 1-2-5 steps: the impedance dialogs' 27 entries.
inline constexpr ListDef kAutomaticSteps1To5e10 = WithAutomatic(Steps125(1, 1, 5, 10, 26));

/// "Bias DC Current" of the impedance dialogs.
inline constexpr const char* kBiasDcCurrentTexts[] = { "Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On" };
inline constexpr ListDef kBiasDcCurrentList = Texts(kBiasDcCurrentTexts);

} // namespace variants
