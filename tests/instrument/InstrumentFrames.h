// Frames as the instrument's parser hands them to its state, and the bytes the state sends back,
// for the instrument's tests.
#pragma once

#include "FrameParser.h"
#include "InstrumentState.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace insttest {

/// A frame of a code with a count and its words.
inline ecinst::Frame MakeFrame(int code, std::vector<std::uint16_t> words)
{
    ecinst::Frame f;
    f.code = code;
    f.count = static_cast<int>(words.size());
    f.hasCount = true;
    f.words = std::move(words);
    return f;
}

/// The unsigned little-endian value of n bytes at `at`.
inline std::uint64_t LittleEndianAt(const std::vector<std::uint8_t>& b, std::size_t at, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

/// What the instrument sends unasked from fromMs to toMs, polled every stepMs.
inline std::vector<std::uint8_t>
ProduceFrom(ecinst::InstrumentState& s, std::int64_t fromMs, std::int64_t toMs, std::int64_t stepMs = 1)
{
    std::vector<std::uint8_t> out;
    for (std::int64_t t = fromMs; t <= toMs; t += stepMs)
        s.Produce(t, out);
    return out;
}

/// The resistor cell of the timing tests (ohm).
inline constexpr double kOhms = 1e6;

} // namespace insttest
