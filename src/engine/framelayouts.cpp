// The per-code frame layouts of the run engine's encoder.
#include "engine/framelayouts.h"

#include "dataproc/convert.h"
#include "link/framecodes.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

// A single slot is a range whose two ends are equal. The Slot case of AppendItems counts from
// first to last inclusive, so S(163) gives exactly one word.
constexpr LayoutItem S(int slot)
{
    return { WordSource::Slot, slot, slot };
}
// Both ends belong to the range: Slots(291, 298) gives eight words, and the row's count has to
// include all eight.
constexpr LayoutItem Slots(int first, int last)
{
    return { WordSource::Slot, first, last };
}
// One item but two words on the link, so it adds 2 to a row's count. The number names a single
// slot that holds all 32 bits; the slot after it is not touched.
constexpr LayoutItem S32(int slot)
{
    return { WordSource::Slot32, slot, slot };
}
// Each group expands to four words: one from each of two slots, then the two halves of a third.
// Groups(0, 2) therefore adds 12 to a row's count, and Groups(0, 11) adds 48.
constexpr LayoutItem Groups(int first, int last)
{
    return { WordSource::SegmentGroup, first, last };
}
// The value is sent as it stands and takes no slot. K(0) fills a fixed position with zero; K(37)
// in the 152-word layout announces the 37 shared words that follow it.
constexpr LayoutItem K(int value)
{
    return { WordSource::Constant, value, value };
}
// For sources that need no slot number. The zeros are placeholders that AppendItems does not read
// for these sources.
constexpr LayoutItem W(WordSource source)
{
    return { source, 0, 0 };
}

// Codes written as the code word alone (besides every code above the last counted one); the run
// engine sends none of them.
constexpr int kNoCountCodes[] = { 36,  37,  42,  44,  45,  52,  54,  66,  79,  104, 105, 106, 107, 108, 109, 110,
                                  113, 114, 115, 119, 124, 125, 127, 129, 130, 135, 136, 137, 138, 140, 143 };

// One layout with all the codes that send it, so codes with identical parameters share a single
// FrameLayout object and cannot drift apart.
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

// Builds the table on the first call and returns the same object afterwards; LayoutIndex keeps
// pointers into it, so it must not change once built. The count of a row is written by hand and
// has to match what its items expand to. For the 25-word row: 4 slots, 12 words from Groups(0, 2),
// then 1 + 1 + 1 single words, 5 from Slots(301, 305) and the final 0 make 25.
const std::vector<LayoutRow>& LayoutRows()
{
    // The codes that nothing in the program sends have no name and stand as numbers; their
    // layouts still bind what the instrument reads.
    static const std::vector<LayoutRow> rows = {
        // Count 0: the code word and a count of 0. Code 60 has no layout of its own and goes
        // out the same way.
        { { frame::CellOff,
            frame::CellOn,
            frame::PurgeOn,
            frame::PurgeOff,
            frame::KnockDrop,
            frame::StabilizingCapOn,
            frame::StabilizingCapOff,
            frame::EndGalvanostatic,
            frame::EndPotentialReading,
            frame::BeginPotentialReading,
            49,
            frame::StartModulation,
            60,
            frame::QueryIdentity,
            frame::QueryAccessory,
            frame::AccessoryRangeOff,
            frame::QueryAmplitude,
            97,
            frame::ArmTrigger,
            102,
            frame::EndScanningProbe,
            144 },
          { 0, {} } },

        // Count 1.
        { { frame::SetCurrentRange, frame::SetGalvanostaticRange }, { 1, { S(187) } } },
        { { frame::SetFinePotential, 103 }, { 1, { S(163) } } },
        { { frame::SetOffsetPotential }, { 1, { S(165) } } },
        { { frame::SelectReading }, { 1, { S(265) } } },
        { { frame::SetAuxDac }, { 1, { S(167) } } },
        { { frame::ReadAverage, 96 }, { 1, { S(262) } } },
        { { frame::StirOn, frame::StirOff }, { 1, { W(StirLevel) } } },
        { { frame::SetIrSwitch }, { 1, { W(IrSwitch) } } },
        { { frame::SetIrLevel }, { 1, { S(168) } } },
        { { frame::SetDacRange }, { 1, { S(245) } } },
        { { 77 }, { 1, { S(269) } } },
        { { frame::SetSineAmplitude }, { 1, { S(221) } } },
        { { frame::SetRotation }, { 1, { S(169) } } },
        { { frame::SetChannelSwitch86 }, { 1, { S(246) } } },
        { { frame::SetChannelSwitch87 }, { 1, { S(247) } } },
        { { frame::SetSwitch91 }, { 1, { S(240) } } },
        { { frame::SetSwitch92 }, { 1, { S(242) } } },
        { { frame::SetSwitch93 }, { 1, { S(243) } } },
        { { frame::SetSwitch94 }, { 1, { S(241) } } },
        { { frame::SetSwitch95 }, { 1, { S(244) } } },
        { { frame::SetFilter1 }, { 1, { S(209) } } },
        { { frame::SetFilter2 }, { 1, { S(210) } } },
        { { frame::SetFilter3 }, { 1, { S(211) } } },
        { { frame::SetSwitchBits }, { 1, { S(200) } } },
        { { frame::SetRange2 }, { 1, { S(188) } } },
        { { frame::QueryStepper }, { 1, { W(Positioner) } } },
        { { frame::SetSpectrometerLine }, { 1, { S(228) } } },
        { { frame::SetBoosterPower }, { 1, { W(Booster) } } },
        { { frame::SetFan }, { 1, { S(229) } } },

        // Counts 2 to 10.
        { { frame::SetElectrode2 }, { 2, { S(164), S(201) } } },
        { { frame::ReadSum }, { 2, { S(265), S(264) } } },
        { { frame::SetInputRanges }, { 2, { S(226), S(227) } } },
        { { frame::AccessoryRangeOn }, { 2, { S(300), S(299) } } },
        { { frame::StartZFeedback }, { 2, { S(264), W(Positioner) } } },
        { { frame::WriteStoredData, frame::ReadStoredData }, { 2, { S(269), W(StoredDataSelector) } } },
        { { frame::SetGainStages }, { 2, { S(212), S(213) } } },
        { { frame::SetFilters }, { 3, { Slots(209, 211) } } },
        { { frame::SetTemporaryFilters }, { 3, { Slots(191, 193) } } },
        { { frame::SetSelectors122 }, { 3, { Slots(203, 205) } } },
        { { frame::SetSelectors123 }, { 3, { Slots(194, 196) } } },
        { { frame::UploadTable, frame::UploadWaveTable }, { 4, { S(267), S(268), S(214), S(298) } } },
        { { frame::SetSweepClock }, { 5, { S(163), S(156), S(267), S(268), W(InitialPolarity) } } },
        { { frame::ClosedLoopCommand }, { 5, { W(LoopCommand), W(LoopArgument), Slots(278, 280) } } },
        { { frame::MovePositioner, frame::MoveStepper }, { 6, { W(Positioner), Slots(301, 305) } } },
        { { frame::SetSineWords, frame::SetSineWordsFirst }, { 7, { S(223), S(218), S(217), Slots(219, 222) } } },
        { { frame::MovePiezo }, { 8, { Slots(284, 290), K(0) } } },
        { { frame::StartWaveGenerator }, { 9, { S(175), S(176), S(270), S(262), S(263), S(235), S(237), S32(238) } } },
        { { 132 }, { 9, { W(Positioner), S(235), S(237), S32(238), Slots(301, 303), S(305) } } },
        { { frame::StartTransducer },
          { 10, { S(223), S(235), S(237), S32(238), S(262), S(271), S(266), S(291), S(292) } } },

        // Counts 13 and more.
        { { frame::MeasureImpedance, frame::MeasureImpedanceReference, frame::MeasureImpedanceChannel },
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
        { { frame::StartRawAcquisition },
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
        { { frame::StartApproachCurve },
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
        { { frame::StartPatterning },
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
        { { frame::StartSweep,
            frame::StartPitt,
            frame::StartChronoamperometry,
            frame::StartChronocoulometry,
            frame::StartGitt,
            frame::StartStaircase,
            frame::StartFtacv,
            frame::StartSquareWave,
            frame::StartAcv,
            frame::StartTimeBase,
            frame::StartBulkElectrolysis,
            frame::StartChronopotentiometry,
            29,
            frame::StartNoise,
            frame::StartHmv,
            55,
            frame::StartImpedance,
            61,
            frame::StartCurrentRamp },
          { 37, { W(Shared37) } } },
        { { frame::StartPulse }, { 37, { S(163),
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
        { { frame::StartDnpv },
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
        { { frame::ScanImageLine },
          { 43, { S(269), S(270), S(175),   S(176),        Groups(0, 2),    S(266),  S(173),          S(174),
                  S(181), S(182), S(274),   S(275),        S(272),          S(291),  W(ClosedLoop),   S(262),
                  S(235), S(237), S32(238), W(Positioner), Slots(301, 305), W(Tilt), Slots(183, 186), K(0) } } },
        { { frame::StartDpa, frame::StartDdpa, frame::StartTpa },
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
        { { frame::StartSweepStep, frame::StartMultiStep, frame::StartIpad, frame::StartCurrentSteps },
          { 152, { Groups(0, 11), Slots(342, 401), Slots(402, 407), K(37), W(Shared37) } } },
    };
    return rows;
}

// Turns the rows into a lookup by code. The map holds pointers to layouts owned by the static
// table in LayoutRows, so nothing is copied and the pointers stay good as long as that table does.
const std::map<unsigned, const FrameLayout*>& LayoutIndex()
{
    // The lambda runs once, at the first lookup; later calls only return the finished map.
    static const std::map<unsigned, const FrameLayout*> index = [] {
        std::map<unsigned, const FrameLayout*> m;
        // The row must be taken by reference. With a copy, the address stored below would point
        // into a loop variable that is gone after the iteration.
        for (const auto& row : LayoutRows()) {
            // All codes of a row get the same pointer. A code listed in two rows would silently
            // take the later row's layout, because the assignment overwrites, so a code belongs in
            // one row only.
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

// Cuts a value to the 16 bits a frame word holds. The 64-bit parameter accepts slots and member
// words alike, and the step through unsigned keeps the two's complement pattern: -1 gives 0xFFFF,
// and 70000 gives 70000 - 65536 = 4464.
std::uint16_t Low16(std::int64_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF);
}

// Sends all 32 bits of a slot as two words, low half first. 100000 goes out as 34464 and then 1,
// since 1 x 65536 + 34464 = 100000.
void AppendSlot32(std::int32_t slot, std::vector<std::uint16_t>& out)
{
    // The conversion has to come before the division. Signed division rounds towards zero, so -1 /
    // 65536 would give a high half of 0 where the word must be 0xFFFF.
    const auto u = static_cast<std::uint32_t>(slot);
    out.push_back(static_cast<std::uint16_t>(u % 65536));
    out.push_back(static_cast<std::uint16_t>(u / 65536));
}

// The words that engine members and globals give.
int MemberWord(WordSource source, const FrameValues& v)
{
    // Slot, group, constant and shared sources do not come here; AppendItems expands them itself.
    // Each case gives one value, which the caller then cuts to 16 bits.
    switch (source) {
    case Segments:
        return Truncate(v.segments);
    case SegmentsRounded:
        // The small addition lifts a count that lies just under a whole number: 2.9995 becomes
        // 3.0005 and gives 3, while the Segments case would give 2. Whole counts come out the same
        // in both.
        return dataproc::SaturateToInt(v.segments + 0.001);
    case InitialPolarity:
        return Truncate(v.initialPolarity);
    case Polarographic:
        return v.polarographic;
    case PolarographicFlag:
        // Layouts with this source see only zero or non-zero: a word of 2 is sent as 1 here but as
        // 2 through Polarographic.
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
    // A source added to WordSource without a case here or in AppendItems ends up as a zero word.
    // The frame keeps its length, so the omission would not show in the count.
    default:
        return 0;
    }
}

// Expands the items in list order, which is the order of the words on the link, so reordering a
// row changes the meaning of a frame. Words are added to the end of out and nothing already there
// is touched. The slots pointer must give access to kParamSlots values, as the table reads up to
// slot 407.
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
            // Only first is used; last plays no part for a 32-bit slot.
            AppendSlot32(slots[item.first], out);
            break;
        case SegmentGroup:
            // The groups lie in three parallel runs of twelve slots, starting at 306, 318 and 330,
            // and are interleaved here group by group. Group 2 sends slot 308, slot 320, then the
            // low and high halves of slot 332. The index must stay within 0 to 11: 12 would read
            // slot 318, the start of the next run.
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
            // Reuses the shared list inside another layout and writes no count of its own. The
            // recursion ends after one level because kShared37 holds no Shared37 item, and it must
            // stay that way.
            AppendItems(kShared37, slots, v, out);
            break;
        default:
            // Every remaining source gives exactly one word, so such an item adds 1 to the row's
            // count.
            out.push_back(Low16(MemberWord(item.source, v)));
            break;
        }
    }
}

} // namespace

// A null result is an ordinary answer meaning that no count follows the code word. It differs from
// a layout with count 0, which still sends a zero count. The returned pointer refers to the static
// table and must not be freed.
const FrameLayout* FindFrameLayout(unsigned code)
{
    // Tested first, so that only small codes reach the conversion to int below.
    if (code > frame::kLastCountedCode)
        return nullptr;
    // This list takes precedence over the table: a code entered in both would go out alone, so
    // giving one of these codes a layout also means removing it from the list.
    if (std::find(std::begin(kNoCountCodes), std::end(kNoCountCodes), static_cast<int>(code))
        != std::end(kNoCountCodes))
        return nullptr;
    const auto& index = LayoutIndex();
    const auto it = index.find(code);
    // A code that is in neither the list nor the table also gives null and is sent without a
    // count.
    return it == index.end() ? nullptr : it->second;
}

// Adds to out without clearing it, so the caller can put the code word in front first.
void AppendFrameWords(const FrameLayout& layout,
                      const std::int32_t* slots,
                      const FrameValues& values,
                      std::vector<std::uint16_t>& out)
{
    // The count is taken from the table, not measured from the items, and is written before they
    // are expanded. A row whose count is wrong would therefore announce a different number of
    // words than follow.
    out.push_back(static_cast<std::uint16_t>(layout.count));
    AppendItems(layout.items, slots, values, out);
}

// Puts a frame together from the code word and, if a layout is found, its count and parameters. A
// code of the count-0 row gives two words, the code and 0; frame::SetElectrode2 gives four: the
// code, 2, slot 164 and slot 201.
std::vector<std::uint16_t> EncodeFrame(unsigned code, const std::int32_t* slots, const FrameValues& values)
{
    std::vector<std::uint16_t> words;
    // Only the word sent is masked; the lookup below uses the full code. A code of 65537 would be
    // written as 1 but still be looked up as 65537, and so go out alone.
    words.push_back(static_cast<std::uint16_t>(code & 0xFFFF));
    if (const FrameLayout* layout = FindFrameLayout(code))
        AppendFrameWords(*layout, slots, values, words);
    return words;
}

} // namespace engine
