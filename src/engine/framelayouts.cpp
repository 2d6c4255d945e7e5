// The per-code frame layouts of the run engine's encoder.
#include "engine/framelayouts.h"

#include "dataproc/convert.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

constexpr LayoutItem S(int slot)
{
    return { WordSource::Slot, slot, slot };
}
constexpr LayoutItem Slots(int first, int last)
{
    return { WordSource::Slot, first, last };
}
constexpr LayoutItem S32(int slot)
{
    return { WordSource::Slot32, slot, slot };
}
constexpr LayoutItem Groups(int first, int last)
{
    return { WordSource::SegmentGroup, first, last };
}
constexpr LayoutItem K(int value)
{
    return { WordSource::Constant, value, value };
}
constexpr LayoutItem W(WordSource source)
{
    return { source, 0, 0 };
}

// Codes written as the code word alone (besides every code above 145).
constexpr int kNoCountCodes[] = { 36,  37,  42,  44,  45,  52,  54,  66,  79,  104, 105, 106, 107, 108, 109, 110,
                                  113, 114, 115, 119, 124, 125, 127, 129, 130, 135, 136, 137, 138, 140, 143 };

constexpr unsigned kLastCountedCode = 145;

struct LayoutRow
{
    std::vector<int> codes;
    FrameLayout layout;
};

using enum WordSource;

// The shared 37-word layout of the start commands.
const std::vector<LayoutItem> kShared37 = {
    S(163),
    S(165),
    S(166),
    S(181),
    S(182),
    S(175),
    S(176),
    S(187),
    S(191),
    S(235),
    S(237),
    S32(238),
    S(260),
    S(261),
    S32(266),
    S(267),
    S(268),
    S(269),
    S(270),
    S(262),
    S(263),
    S(272),
    W(SegmentsRounded),
    W(InitialPolarity),
    W(Polarographic),
    S(273),
    Slots(291, 298),
    K(0),
};

const std::vector<LayoutRow>& LayoutRows()
{
    static const std::vector<LayoutRow> rows = {
        // Count 0: the code word and a count of 0. Code 60 has no layout of its own and goes
        // out the same way.
        { { 1, 2, 31, 32, 35, 38, 39, 41, 47, 48, 49, 50, 60, 62, 63, 65, 67, 97, 101, 102, 139, 144 }, { 0, {} } },

        // Count 1.
        { { 0, 40 }, { 1, { S(187) } } },
        { { 3, 103 }, { 1, { S(163) } } },
        { { 4 }, { 1, { S(165) } } },
        { { 10 }, { 1, { S(265) } } },
        { { 11 }, { 1, { S(167) } } },
        { { 12, 96 }, { 1, { S(262) } } },
        { { 33, 34 }, { 1, { W(StirLevel) } } },
        { { 46 }, { 1, { W(IrSwitch) } } },
        { { 57 }, { 1, { S(168) } } },
        { { 74 }, { 1, { S(245) } } },
        { { 77 }, { 1, { S(269) } } },
        { { 83 }, { 1, { S(221) } } },
        { { 84 }, { 1, { S(169) } } },
        { { 86 }, { 1, { S(246) } } },
        { { 87 }, { 1, { S(247) } } },
        { { 91 }, { 1, { S(240) } } },
        { { 92 }, { 1, { S(242) } } },
        { { 93 }, { 1, { S(243) } } },
        { { 94 }, { 1, { S(241) } } },
        { { 95 }, { 1, { S(244) } } },
        { { 116 }, { 1, { S(209) } } },
        { { 117 }, { 1, { S(210) } } },
        { { 118 }, { 1, { S(211) } } },
        { { 120 }, { 1, { S(200) } } },
        { { 121 }, { 1, { S(188) } } },
        { { 134 }, { 1, { W(Positioner) } } },
        { { 141 }, { 1, { S(228) } } },
        { { 142 }, { 1, { W(Booster) } } },
        { { 145 }, { 1, { S(229) } } },

        // Counts 2 to 10.
        { { 5 }, { 2, { S(164), S(201) } } },
        { { 7 }, { 2, { S(265), S(264) } } },
        { { 9 }, { 2, { S(226), S(227) } } },
        { { 64 }, { 2, { S(300), S(299) } } },
        { { 89 }, { 2, { S(264), W(Positioner) } } },
        { { 111, 112 }, { 2, { S(269), W(StoredDataSelector) } } },
        { { 126 }, { 2, { S(212), S(213) } } },
        { { 6 }, { 3, { Slots(209, 211) } } },
        { { 8 }, { 3, { Slots(191, 193) } } },
        { { 122 }, { 3, { Slots(203, 205) } } },
        { { 123 }, { 3, { Slots(194, 196) } } },
        { { 23, 43 }, { 4, { S(267), S(268), S(214), S(298) } } },
        { { 14 }, { 5, { S(163), S(156), S(267), S(268), W(InitialPolarity) } } },
        { { 90 }, { 5, { W(LoopCommand), W(LoopArgument), Slots(278, 280) } } },
        { { 131, 133 }, { 6, { W(Positioner), Slots(301, 305) } } },
        { { 98, 128 }, { 7, { S(223), S(218), S(217), Slots(219, 222) } } },
        { { 78 }, { 8, { Slots(284, 290), K(0) } } },
        { { 73 }, { 9, { S(175), S(176), S(270), S(262), S(263), S(235), S(237), S32(238) } } },
        { { 132 }, { 9, { W(Positioner), S(235), S(237), S32(238), Slots(301, 303), S(305) } } },
        { { 25 }, { 10, { S(223), S(235), S(237), S32(238), S(262), S(271), S(266), S(291), S(292) } } },

        // Counts 13 and more.
        { { 53, 58, 59 },
          { 13,
            { S(266), S(267), S(271), S(262), S(263), S(235), S(237), S32(238), S(260), S(236), S(298), S(269) } } },
        { { 100 },
          { 17,
            { S(223),
              S(218),
              S(217),
              Slots(219, 222),
              S(266),
              S(269),
              S(271),
              S(235),
              S(237),
              S32(238),
              S(262),
              S(263),
              S(236) } } },
        { { 99 },
          { 21,
            { S(223),
              S(218),
              S(217),
              Slots(219, 222),
              S(266),
              S(236),
              S(224),
              S(225),
              S(269),
              S(270),
              S(271),
              Slots(292, 294),
              S(235),
              S(237),
              S(291),
              S(267) } } },
        { { 75 },
          { 25,
            { S(269),
              S(270),
              S(175),
              S(176),
              Groups(0, 2),
              W(ClosedLoop),
              S(262),
              W(Positioner),
              Slots(301, 305),
              K(0) } } },
        { { 80 },
          { 30,
            { S(175),
              S(176),
              S(178),
              S(179),
              S(269),
              Groups(0, 1),
              S(266),
              S(173),
              S(174),
              S(181),
              S(182),
              S(274),
              S(275),
              S(272),
              S(291),
              S(292),
              W(ClosedLoop),
              W(Positioner),
              Slots(301, 305) } } },
        { { 13, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68 }, { 37, { W(Shared37) } } },
        { { 19 }, { 37, { S(163),
                          S(165),
                          S(181),
                          S(182),
                          S(175),
                          S(176),
                          S(187),
                          S(191),
                          Groups(0, 1),
                          S(266),
                          S(267),
                          S(268),
                          S(269),
                          S(270),
                          S(262),
                          S(263),
                          S(272),
                          W(Segments),
                          W(InitialPolarity),
                          W(Polarographic),
                          S(273),
                          Slots(291, 298),
                          K(0) } } },
        { { 72 },
          { 37,
            { Slots(175, 177),
              S(181),
              S(182),
              S(269),
              S(270),
              W(Polarographic),
              Groups(0, 3),
              S(262),
              S(263),
              S(272),
              S(273),
              Slots(291, 298),
              K(0) } } },
        { { 76 },
          { 43, { S(269), S(270), S(175),   S(176),        Groups(0, 2),    S(266),  S(173),          S(174),
                  S(181), S(182), S(274),   S(275),        S(272),          S(291),  W(ClosedLoop),   S(262),
                  S(235), S(237), S32(238), W(Positioner), Slots(301, 305), W(Tilt), Slots(183, 186), K(0) } } },
        { { 69, 70, 71 },
          { 56,
            { Slots(175, 180),
              S(269),
              S(270),
              W(PolarographicFlag),
              Groups(0, 5),
              Slots(248, 259),
              S(272),
              S(273),
              Slots(291, 298),
              K(0) } } },
        { { 81, 82, 85, 88 }, { 152, { Groups(0, 11), Slots(342, 401), Slots(402, 407), K(37), W(Shared37) } } },
    };
    return rows;
}

const std::map<unsigned, const FrameLayout*>& LayoutIndex()
{
    static const std::map<unsigned, const FrameLayout*> index = [] {
        std::map<unsigned, const FrameLayout*> m;
        for (const auto& row : LayoutRows()) {
            for (int code : row.codes)
                m[static_cast<unsigned>(code)] = &row.layout;
        }
        return m;
    }();
    return index;
}

int Truncate(float value)
{
    return dataproc::SaturateToInt(value);
}

std::uint16_t Low16(std::int64_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF);
}

void AppendSlot32(std::int32_t slot, std::vector<std::uint16_t>& out)
{
    const auto u = static_cast<std::uint32_t>(slot);
    out.push_back(static_cast<std::uint16_t>(u % 65536));
    out.push_back(static_cast<std::uint16_t>(u / 65536));
}

// The words that engine members and globals give.
int MemberWord(WordSource source, const FrameValues& v)
{
    switch (source) {
    case Segments:
        return Truncate(v.segments);
    case SegmentsRounded:
        return dataproc::SaturateToInt(v.segments + 0.001);
    case InitialPolarity:
        return Truncate(v.initialPolarity);
    case Polarographic:
        return v.polarographic;
    case PolarographicFlag:
        return v.polarographic != 0 ? 1 : 0;
    case StirLevel:
        return v.stirActiveHigh != 0 ? 1 : 0;
    case IrSwitch:
        return v.irSwitch;
    case Positioner:
        return v.positioner;
    case Tilt:
        return v.tilt;
    case LoopCommand:
        return v.loopCommand;
    case LoopArgument:
        return v.loopArgument;
    case StoredDataSelector:
        return v.storedDataSelector;
    case Booster:
        return v.booster;
    case ClosedLoop:
        return v.closedLoop;
    default:
        return 0;
    }
}

void AppendItems(const std::vector<LayoutItem>& items,
                 const std::int32_t* slots,
                 const FrameValues& v,
                 std::vector<std::uint16_t>& out)
{
    for (const LayoutItem& item : items) {
        switch (item.source) {
        case Slot:
            for (int n = item.first; n <= item.last; ++n)
                out.push_back(Low16(slots[n]));
            break;
        case Slot32:
            AppendSlot32(slots[item.first], out);
            break;
        case SegmentGroup:
            for (int i = item.first; i <= item.last; ++i) {
                out.push_back(Low16(slots[306 + i]));
                out.push_back(Low16(slots[318 + i]));
                AppendSlot32(slots[330 + i], out);
            }
            break;
        case Constant:
            out.push_back(Low16(item.first));
            break;
        case Shared37:
            AppendItems(kShared37, slots, v, out);
            break;
        default:
            out.push_back(Low16(MemberWord(item.source, v)));
            break;
        }
    }
}

} // namespace

const FrameLayout* FindFrameLayout(unsigned code)
{
    if (code > kLastCountedCode)
        return nullptr;
    if (std::find(std::begin(kNoCountCodes), std::end(kNoCountCodes), static_cast<int>(code))
        != std::end(kNoCountCodes))
        return nullptr;
    const auto& index = LayoutIndex();
    const auto it = index.find(code);
    return it == index.end() ? nullptr : it->second;
}

void AppendFrameWords(const FrameLayout& layout,
                      const std::int32_t* slots,
                      const FrameValues& values,
                      std::vector<std::uint16_t>& out)
{
    out.push_back(static_cast<std::uint16_t>(layout.count));
    AppendItems(layout.items, slots, values, out);
}

std::vector<std::uint16_t> EncodeFrame(unsigned code, const std::int32_t* slots, const FrameValues& values)
{
    std::vector<std::uint16_t> words;
    words.push_back(static_cast<std::uint16_t>(code & 0xFFFF));
    if (const FrameLayout* layout = FindFrameLayout(code))
        AppendFrameWords(*layout, slots, values, words);
    return words;
}

} // namespace engine
