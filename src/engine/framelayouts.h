// The run engine's command frames: for every command code, the count word and the parameter
// words that follow the code word, as a data table (framelayouts.cpp). A frame is the code word,
// then (unless the code goes out alone) the count and the words, all 16-bit little-endian.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Number of 32-bit parameter slots of the engine.
constexpr int kParamSlots = 408;

/// Where a frame word comes from.
enum class WordSource : std::uint8_t {
    Slot,               ///< slots first..last, the low 16 bits of each
    Slot32,             ///< slot first as 32 bits: the low half, then the high half
    SegmentGroup,       ///< groups first..last; group i is slots 306+i, 318+i and 330+i as 32 bits
    Constant,           ///< the value first
    Segments,           ///< the segment count, truncated
    SegmentsRounded,    ///< the segment count + 0.001, truncated (the shared 37-word layout)
    InitialPolarity,    ///< the initial polarity, truncated
    Polarographic,      ///< the polarographic word as it stands
    PolarographicFlag,  ///< 1 when the polarographic word is non-zero, else 0
    StirLevel,          ///< 1 when the stir line is active high, else 0
    IrSwitch,           ///< the iR-compensation switch word
    Positioner,         ///< the positioner kind read by the encoder
    Tilt,               ///< 1 while a probe tilt correction is active
    LoopCommand,        ///< sub-command of the closed-loop positioner controller
    LoopArgument,       ///< its argument
    StoredDataSelector, ///< which block stored in the instrument is accessed
    Booster,            ///< the booster power word
    ClosedLoop,         ///< 1 when the positioner runs under the closed-loop controller
    Shared37,           ///< the 37 words shared by the start commands
};

struct LayoutItem
{
    WordSource source;
    int first = 0;
    int last = 0;
};

struct FrameLayout
{
    int count = 0; ///< the count word; equals the number of words the items give
    std::vector<LayoutItem> items;
};

/// The values of a frame's words that do not come from slots (engine members and one global).
struct FrameValues
{
    float segments = 0;
    float initialPolarity = 0;
    int polarographic = 0;
    int stirActiveHigh = 0;
    int irSwitch = 0;
    int positioner = 0;
    int tilt = 0;
    int loopCommand = 0;
    int loopArgument = 0;
    int storedDataSelector = 0;
    int booster = 0;
    int closedLoop = 0;
};

/// The layout of the words after the code word; nullptr when the code word goes out alone
/// (codes above 145 and the no-count group).
const FrameLayout* FindFrameLayout(unsigned code);

/// Appends the count word and the parameter words of a layout, filled from kParamSlots slots
/// and the other values: each slot gives its low 16 bits, a 32-bit slot its low then high half.
void AppendFrameWords(const FrameLayout& layout,
                      const std::int32_t* slots,
                      const FrameValues& values,
                      std::vector<std::uint16_t>& out);

/// The whole frame of a code after the handshake: code word, count word and parameter words.
std::vector<std::uint16_t> EncodeFrame(unsigned code, const std::int32_t* slots, const FrameValues& values);

} // namespace engine
