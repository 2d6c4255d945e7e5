// Word positions of the start frames.
#include "StartFrames.h"

#include "CommandCodes.h"

#include <algorithm>

namespace ecinst {

namespace {

constexpr int kSharedCodes[] = { 13, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68 };
constexpr int kLongCodes[] = { 81, 82, 85, 88 };

// The shared block: fine word, offset word and fraction, two step codes, two segment words,
// the current range, a filter word, then the timer counter, mode and multiplier (low, high).
constexpr std::size_t kSharedWords = 37;
// The long frames: 12 segment groups of 4 words, 60 step words, 6 more words and the word 37
// stand before the shared block.
constexpr std::size_t kLongWords = 152;
constexpr std::size_t kLongSharedAt = 115;

template <std::size_t N>
bool IsOneOf(int code, const int (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

void DecodeShared(const std::uint16_t* w, StartSettings& out)
{
    out.fineWord = w[0];
    out.offsetWord = w[1];
    out.offsetFraction = w[2];
    out.currentRange = w[7];
    out.hasTimer = true;
    out.timerCounter = w[9];
    out.timerMode = w[10];
    out.timerMultiplier = w[11] | (static_cast<std::uint32_t>(w[12]) << 16);
}

} // namespace

bool DecodeStartFrame(int code, const std::vector<std::uint16_t>& words, StartSettings& out)
{
    out = StartSettings{};
    if (IsOneOf(code, kSharedCodes) && words.size() == kSharedWords) {
        DecodeShared(words.data(), out);
        return true;
    }
    if (IsOneOf(code, kLongCodes) && words.size() == kLongWords) {
        DecodeShared(words.data() + kLongSharedAt, out);
        return true;
    }
    if (code == kCmdPulseStart && words.size() == kSharedWords) {
        // Fine word, offset word (no fraction), two step words, two segment words, the range.
        out.fineWord = words[0];
        out.offsetWord = words[1];
        out.currentRange = words[6];
        return true;
    }
    return false;
}

} // namespace ecinst
