// One element of an equivalent circuit: the 276-byte record that circuit and data files store
// whole and the document keeps whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
class BinaryReader;
class BinaryWriter;
} // namespace plat

struct CCircuitElement
{
    /// Element types; the two terminals carry their own codes, 0 marks an empty record.
    enum Type {
        kEmpty = 0,
        kResistor = 1,
        kCapacitor = 2,
        kInductor = 3,
        kWarburg = 4,
        kConstantPhase = 5,
        kColeCole = 6,
        kColeDavidson = 7,
        kOpenDiffusion = 8,
        kFiniteDiffusion = 9,
        kGerischer = 10,
        kRightTerminal = 89,
        kLeftTerminal = 90,
    };
    static constexpr int kBytes = 276;
    static constexpr int kSlots = 20;     ///< list slots; slot 0 stays 0, entries 1..19

    char name[12] = {}; ///< label, NUL-terminated, at most 11 characters
    std::int32_t type = 0;
    std::int32_t x = 0; ///< left end of the symbol
    std::int32_t y = 0; ///< axis of the symbol
    std::int32_t paramCount = 0;
    float value[5] = {};
    std::int32_t freeCount = 0; ///< parameters a fit may change
    std::uint8_t fixed[5] = {}; ///< 1: the parameter is held in a fit
    std::uint8_t padding[3] = {};
    float lower[5] = {};
    float upper[5] = {};
    float zRe = 0; ///< impedance at the frequency last computed
    float zIm = 0;
    /// Ends wired to the left end, in slots 1..leftCount: +k the right end of element k, -k its
    /// left end.
    std::int32_t leftCount = 0;
    std::int32_t left[kSlots] = {};
    std::int32_t rightCount = 0;
    std::int32_t right[kSlots] = {};

    /// The cleared record: empty name (byte 11 kept), type 0 at (0, 0), one parameter,
    /// value[1] 0.5, bounds inverted (lower 1e20, upper 1e-20), no connections.
    void Clear();
    /// Reads the 276 bytes; false (record unchanged) when the reader runs short.
    [[nodiscard]] bool Read(plat::BinaryReader& in);
    /// Writes the 276 bytes, padding as held.
    void Write(plat::BinaryWriter& out) const;
    /// The label as UTF-8 text: its code-page bytes up to the first NUL, at most 11.
    std::string NameText() const;
    /// Stores typed (UTF-8) as the label: code-page bytes (one per character, so none is split),
    /// cut to 11, the rest of the 12 bytes NUL.
    void SetNameText(const std::string& typed);
};

static_assert(sizeof(CCircuitElement) == CCircuitElement::kBytes);
static_assert(offsetof(CCircuitElement, type) == 12);
static_assert(offsetof(CCircuitElement, value) == 28);
static_assert(offsetof(CCircuitElement, fixed) == 52);
static_assert(offsetof(CCircuitElement, lower) == 60);
static_assert(offsetof(CCircuitElement, zRe) == 100);
static_assert(offsetof(CCircuitElement, leftCount) == 108);
static_assert(offsetof(CCircuitElement, rightCount) == 192);
