// Frames as the instrument's parser hands them to its state, for the instrument's tests.
#pragma once

#include "FrameParser.h"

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

} // namespace insttest
