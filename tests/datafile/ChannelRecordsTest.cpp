// The per-channel and multi-electrode retrieve records: decimation at full arrays, hold points of
// charge-discharge data, the serial text, the sections of the multi-electrode layout and their
// counts, never past the arrays.
#include "datafile/ChannelRecords.h"
#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

/// A record being written word by word.
struct Record
{
    // Holds the words back to back with no padding, so the order of the chained calls is the order
    // of the record.
    std::vector<std::uint8_t> bytes;

    Record& I(int v)
    {
        Put(&v);
        return *this;
    }
    Record& F(float v)
    {
        Put(&v);
        return *this;
    }
    Record& Zeros(int words)
    {
        for (int k = 0; k < words; ++k)
            I(0);
        return *this;
    }
    Record& Text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The reader gets a pointer into bytes. Appending to the record afterwards may reallocate the
    // vector and leave that pointer dangling, so finish a record before reading it.
    plat::BinaryReader Reader() const { return plat::BinaryReader(bytes.data(), bytes.size()); }

private:
    void Put(const void* v)
    {
        const auto* p = static_cast<const std::uint8_t*>(v);
        bytes.insert(bytes.end(), p, p + 4);
    }
};

/// A channel record's header: serial text, technique, P14 .. P15 and the hold times P22, P23.
Record ChannelHeader(const std::string& serial, int technique, float p14, float p15 = 0, float p22 = 0, float p23 = 0)
{
    Record r;
    // The text follows its byte count with neither terminator nor padding, so a reader finds the
    // next word only by consuming the full count.
    r.I(static_cast<int>(serial.size())).Text(serial);
    // After one spare word come six date words (2024 to 9), then firmware 310 and version 420. The
    // zeros fill words that the tests don't look at, but their number matters because it places
    // everything behind them.
    r.Zeros(1).I(2024).I(5).I(6).I(7).I(8).I(9).I(310).I(420).Zeros(11);
    r.I(technique).I(6).I(1).Zeros(11);
    for (int k = 0; k < 41; ++k) {
        // Every parameter except the four that can be passed in holds its own index, so a value
        // read from the wrong place shows which position it came from.
        const float p = k == 14 ? p14 : k == 15 ? p15 : k == 22 ? p22 : k == 23 ? p23 : static_cast<float>(k);
        r.F(p);
    }
    // The ten closing words belong to the header: the header test expects nothing to remain once
    // it has been read.
    return r.Zeros(10);
}

// Destination arrays for ReadChannelData, with n as the length that it must respect.
struct Arrays
{
    // Inside the initialisers n means the parameter, so the vectors get their size although the
    // member n is declared last and set after them.
    explicit Arrays(int n) : x(n), y(n), state(n), n(n) {}
    // The result points into this object's vectors and is valid only while they live. Without
    // states the state pointer is null, which is how the tests that read plain pairs call the
    // reader.
    retrieve::ChannelArrays To(bool states = false) { return { x.data(), y.data(), states ? state.data() : nullptr, n }; }
    std::vector<float> x, y;
    std::vector<int> state;
    int n;
};

} // namespace

// The text is cut when stored, not when read. If only 199 of the 300 bytes were consumed, the
// other 101 would be taken for the words behind them, and the date, technique and p[40] would all
// be wrong.
TEST(ChannelRecord, HeaderKeepsTheFirst199BytesOfALongSerialTextAndStaysAligned)
{
    const std::string serial(300, 'S');
    Record r = ChannelHeader(serial, tech::CV, 0.01f);
    plat::BinaryReader in = r.Reader();
    retrieve::ChannelHeader h;
    retrieve::ReadChannelHeader(in, h);
    EXPECT_EQ(h.serial, std::string(199, 'S'));
    EXPECT_EQ(h.date[0], 2024);
    EXPECT_EQ(h.date[5], 9);
    EXPECT_EQ(h.firmware, 310);
    EXPECT_EQ(h.version, 420);
    EXPECT_EQ(h.technique, tech::CV);
    EXPECT_EQ(h.sensitivity, 6);
    EXPECT_EQ(h.priority, 1);
    EXPECT_EQ(h.p[40], 40.0f);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ChannelRecord, HoldFlagTruncatesEachQuotientAndIgnoresZeroOrNonFiniteDivisors)
{
    struct Case
    {
        // Each dividend stands before its divisor: the row reads p22 / p14, then p23 / p15. The
        // first row separates truncating each quotient from truncating the sum, since 0.5 + 0.5
        // would give 1 and report a hold.
        float p22, p14, p23, p15;
        bool hold;
    } cases[] = {
        { 0.5f, 1.0f, 0.5f, 1.0f, false }, // both quotients truncate to 0
        { 1.0f, 1.0f, 0.0f, 0.0f, true },
        { 0.0f, 1.0f, 2.0f, 1.0f, true },
        { 5.0f, 0.0f, 0.0f, 0.0f, false }, // a zero divisor counts as 0
        { 5.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, false },
        { std::numeric_limits<float>::infinity(), 1.0f, 0.0f, 1.0f, false },
        { 3e38f, 1e-30f, 0.0f, 1.0f, false }, // the quotient is not finite
    };
    for (const Case& c : cases) {
        // The parameters that a row doesn't name stay 0, so the flag can depend on these four
        // alone.
        float p[41] = {};
        p[22] = c.p22;
        p[14] = c.p14;
        p[23] = c.p23;
        p[15] = c.p15;
        EXPECT_EQ(retrieve::ChannelHasHold(p), c.hold) << c.p22 << "/" << c.p14 << " + " << c.p23 << "/" << c.p15;
    }
}

TEST(ChannelRecord, FullArraysKeepEverySecondPointAndDoubleTheInterval)
{
    constexpr int n = 131072;
    Record r;
    // Point i is the pair (i, -i), so a stored value tells its source index and y can't be
    // mistaken for x. All the values are small enough for a float to hold exactly.
    for (int i = 0; i < n + 2; ++i)
        r.F(static_cast<float>(i)).F(static_cast<float>(-i));
    Arrays a(n);
    float p14 = 0.01f, p15 = 0;

    // Exactly n pairs: one compaction, the count n / 2 - 1.
    Record first;
    // A pair takes 8 bytes, so this cuts the record to exactly n pairs and leaves off the last
    // two.
    first.bytes.assign(r.bytes.begin(), r.bytes.begin() + 8 * n);
    plat::BinaryReader in = first.Reader();
    retrieve::ChannelCounts c = retrieve::ReadChannelData(in, tech::CV, false, a.To(), p14, p15);
    EXPECT_EQ(c.ordinary, 65535);
    EXPECT_FLOAT_EQ(p14, 0.02f);
    // After one compaction slot k holds source point 2k, so slot 1000 holds point 2000.
    EXPECT_EQ(a.x[1000], 2000.0f);

    // Two pairs more: the first is dropped, the second stored at n / 2.
    p14 = 0.01f;
    // The interval is passed by reference and was doubled by the first call, hence the reset
    // before the second. The arrays can be reused because this read starts again from the first
    // slot.
    plat::BinaryReader all = r.Reader();
    c = retrieve::ReadChannelData(all, tech::CV, false, a.To(), p14, p15);
    EXPECT_EQ(c.ordinary, 65536);
    // Point n = 131072 is the one dropped, and point 131073 lands in slot 65536. For these pairs
    // the expected count after a compaction is the index of the newest point: 65535 before, 65536
    // now.
    EXPECT_EQ(a.x[65536], static_cast<float>(n + 1));
    EXPECT_EQ(a.y[65536], -static_cast<float>(n + 1));
}

TEST(ChannelRecord, AHalfPairAtTheEndIsIgnored)
{
    Record r;
    // Seven floats make three whole pairs and a lone x. That x must neither be counted nor be
    // stored with a made-up y.
    r.F(1).F(10).F(2).F(20).F(3).F(30).F(4);
    plat::BinaryReader in = r.Reader();
    Arrays a(64);
    float p14 = 1, p15 = 0;
    const retrieve::ChannelCounts c = retrieve::ReadChannelData(in, tech::CV, false, a.To(), p14, p15);
    EXPECT_EQ(c.ordinary, 3);
    EXPECT_EQ(a.y[2], 30.0f);
}

TEST(ChannelRecord, HoldPointsBeyondHalfTheArraysAreCompactedAndFollowTheOrdinaryOnes)
{
    // Charge-discharge triples: 10 ordinary points, then n / 2 + 100 hold points (state 2).
    constexpr int n = 1024;
    // Ordinary points carry states 0 and 1 and x from 0 to 9, while hold points carry state 2 and
    // x from 100. Either value is enough to tell which kind ended up in a slot.
    Record r;
    for (int i = 0; i < 10; ++i)
        r.F(static_cast<float>(i)).F(1.0f).I(i % 2);
    for (int i = 0; i < n / 2 + 100; ++i)
        r.F(100.0f + static_cast<float>(i)).F(2.0f).I(2);
    plat::BinaryReader in = r.Reader();
    Arrays a(n);
    float p14 = 0.1f, p15 = 0.5f;
    const retrieve::ChannelCounts c = retrieve::ReadChannelData(in, tech::GCD, true, a.To(true), p14, p15);
    EXPECT_EQ(c.ordinary, 10);
    // The hold half filled once: every second point kept (n / 4), its interval doubled, then
    // every second one of the 100 after it; the newest (x 711) is among those that follow.
    EXPECT_EQ(c.hold, n / 4 + 100 / 2);
    // Only the hold half overflowed, so only p15 doubles. The two intervals are tracked
    // separately, and p14 must come back unchanged.
    EXPECT_FLOAT_EQ(p15, 1.0f);
    EXPECT_FLOAT_EQ(p14, 0.1f);
    EXPECT_EQ(a.x[9], 9.0f);
    EXPECT_EQ(a.state[9], 1);
    // The hold points start right after the ten ordinary ones, and slot 10 + k holds hold point 2k
    // for the part kept by the compaction: 100, then 102.
    EXPECT_EQ(a.x[10], 100.0f);
    EXPECT_EQ(a.x[11], 102.0f);
    EXPECT_EQ(a.state[10], 2);
    // There are 612 hold points, numbered 0 to 611. The first 512 fill the half; of the rest,
    // number 512 is dropped and 513 kept, and so on up to 611, whose x is 100 + 611 = 711. With
    // 256 + 50 = 306 kept, it sits in slot 315.
    EXPECT_EQ(a.x[10 + c.hold - 1], 711.0f);
    EXPECT_EQ(a.state[10 + c.hold - 1], 2);
}

// Once the ordinary half has been compacted, the hold points still follow the newest ordinary
// point kept instead of taking its place.
TEST(ChannelRecord, HoldPointsFollowTheNewestOrdinaryPointAfterACompaction)
{
    // One run with its expected outcome. The ordinary points must overflow their half exactly
    // once, because the test expects p14 to double from 0.1 to 0.2.
    struct HoldCase
    {
        const char* what;
        int n, ordinaryPoints, holdPoints;
        int ordinary, hold;    // counts handed back
        float lastOrdinary[2]; // x of the two newest ordinary points kept
    } cases[] = {
        // 8 ordinary entries fill the half: 0, 2, 4, 6 kept, then 8 dropped and 9 kept.
        { "small arrays", 16, 10, 3, 5, 3, { 6.0f, 9.0f } },
        { "the system data length", 256000, 130000, 5, 65000, 5, { 129997.0f, 129999.0f } },
    };
    // In the larger row the half is 128000: it fills, 64000 points are kept, and the remaining
    // 2000 add every second one, giving 65000. Point 128000 is the first one dropped, so the
    // newest kept are 129997 and 129999.
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        for (int i = 0; i < c.ordinaryPoints; ++i)
            r.F(static_cast<float>(i)).F(1.0f).I(i % 2);
        // Starting at 1e6 keeps the hold values apart from every ordinary x, the largest being
        // 129999. Floats still represent these whole numbers exactly, so the comparisons below can
        // be exact.
        for (int i = 0; i < c.holdPoints; ++i)
            r.F(1e6f + static_cast<float>(i)).F(2.0f).I(2);
        plat::BinaryReader in = r.Reader();
        Arrays a(c.n);
        float p14 = 0.1f, p15 = 0.1f;
        const retrieve::ChannelCounts got = retrieve::ReadChannelData(in, tech::GCD, true, a.To(true), p14, p15);
        EXPECT_EQ(got.ordinary, c.ordinary);
        EXPECT_EQ(got.hold, c.hold);
        EXPECT_FLOAT_EQ(p14, 0.2f);
        // The checks below index from ordinary - 2, so the test has to stop here if the count is
        // too small.
        ASSERT_GT(got.ordinary, 1);
        EXPECT_EQ(a.x[got.ordinary - 2], c.lastOrdinary[0]);
        EXPECT_EQ(a.x[got.ordinary - 1], c.lastOrdinary[1]);
        // The state has to move together with its x during compaction. The newest point is odd in
        // both rows, so 1 is expected.
        EXPECT_EQ(a.state[got.ordinary - 1], (c.ordinaryPoints - 1) % 2);
        // A hold point written one slot too early would overwrite the newest ordinary point, and
        // one slot too late would leave a gap; comparing every slot from the ordinary count on
        // catches both.
        for (int j = 0; j < c.holdPoints; ++j)
            EXPECT_EQ(a.x[got.ordinary + j], 1e6f + static_cast<float>(j)) << "hold point " << j;
    }
}

// The hold argument decides, not the state word: with false, a point of state 2 is an ordinary
// one, and state 3 is stored as it stands.
TEST(ChannelRecord, ChargeDischargeWithoutHoldTimesReadsPlainTriples)
{
    Record r;
    r.F(1).F(10).I(3).F(2).F(20).I(2);
    plat::BinaryReader in = r.Reader();
    Arrays a(64);
    float p14 = 1, p15 = 0;
    const retrieve::ChannelCounts c = retrieve::ReadChannelData(in, tech::GCD, false, a.To(true), p14, p15);
    EXPECT_EQ(c.ordinary, 2);
    EXPECT_EQ(c.hold, 0);
    EXPECT_EQ(a.state[0], 3);
    EXPECT_EQ(a.state[1], 2);
}

namespace {

// Fills the eight channel pointers from 1-based electrode numbers and returns out itself, so the
// call can stand inside an argument list. Electrodes not listed stay null. The pointers refer to
// the vectors in arrays, which must not be resized while they are in use.
float* const* Channels(std::vector<std::vector<float>>& arrays, std::initializer_list<int> electrodes, float* out[8])
{
    for (int k = 0; k < 8; ++k)
        out[k] = nullptr;
    for (const int e : electrodes)
        out[e - 1] = arrays[static_cast<std::size_t>(e - 1)].data();
    return out;
}

} // namespace

TEST(MultiElectrodeRecord, WordsGoToTheirSetupFields)
{
    Record r;
    // Only words 16, 19 and 28 are 1, so each flag checked below can have come from one position
    // only.
    for (int k = 1; k <= 30; ++k)
        r.I(k == 16 || k == 19 || k == 28 ? 1 : 0);
    r.Zeros(10);
    // Most words hold 100 plus their 1-based position, so 113 in a field means that it was filled
    // from I13.
    for (int k = 1; k <= 18; ++k)
        r.I(k == 14 ? 7 : k == 18 ? 1 : k == 17 ? 33 : 100 + k);
    r.Zeros(10);
    // The floats count from 0: the value k + 0.5 marks position Fk, so 98.5 is the last of the 99.
    for (int k = 0; k < 99; ++k)
        r.F(static_cast<float>(k) + 0.5f);
    r.Zeros(10).F(123.0f);
    plat::BinaryReader in = r.Reader();
    CParamBlock b;
    retrieve::ReadMultiElectrodeWords(in, b);
    // The final 123.0 stands for the start of the data. Exactly its four bytes may remain, which
    // shows that the ten spare words before it were consumed.
    EXPECT_EQ(in.Remaining(), 4u);
    EXPECT_EQ(b.m_iE1On, 1);
    EXPECT_EQ(b.m_iE4On, 1);
    EXPECT_EQ(b.m_iE6Scan, 1);
    EXPECT_EQ(b.m_iSensitivity, 101);
    EXPECT_EQ(b.m_iSensitivity2, 115); // I15 overwrites I2
    EXPECT_EQ(b.m_iFilter5, 113);
    EXPECT_EQ(b.m_iPointCount, 7);
    EXPECT_EQ(b.m_iPriority, 116);
    EXPECT_EQ(b.m_iSegmentPoints, 33);
    EXPECT_EQ(b.m_iSequential, 1);
    EXPECT_EQ(b.m_fInitE, 0.5f);
    // The two intervals are stored in reverse: F8 goes to the second and F9 to the first.
    EXPECT_EQ(b.m_fSampleInterval, 9.5f);
    EXPECT_EQ(b.m_fSampleInterval2, 8.5f);
    EXPECT_EQ(b.m_fSensitivity2, 53.5f); // F53 overwrites F11
    EXPECT_EQ(b.m_fStepE[1], 52.5f);     // electrode 2
    EXPECT_EQ(b.m_fStepE[7], 63.5f);     // electrode 8
    EXPECT_EQ(b.m_fHighEHoldTime, 76.5f);
    EXPECT_EQ(b.m_fSegScanRate[5], 98.5f);
    // The word that reaches electrode 6 is its scan flag, and that is enough to count it as
    // enabled.
    bool enabled[8] = {};
    retrieve::EnabledElectrodes(b, enabled);
    EXPECT_TRUE(enabled[0]);
    EXPECT_TRUE(enabled[3]);
    EXPECT_TRUE(enabled[5]);
    EXPECT_FALSE(enabled[1]);
}

TEST(MultiElectrodeRecord, ThreePartDataAreReadInThirdsAndPackedBackToBack)
{
    constexpr int n = 131072;
    Record r;
    // Each row is one x followed by a value for each of the three parts. The hundreds digit tells
    // the part and the remainder the row.
    for (int i = 0; i < 10; ++i)
        r.F(0.1f * static_cast<float>(i + 1)).F(100.0f + static_cast<float>(i)).F(200.0f + static_cast<float>(i)).F(300.0f + static_cast<float>(i));
    // Filled with -1 so that a slot the reader never touched can be recognised.
    std::vector<std::vector<float>> arrays(8, std::vector<float>(n, -1.0f));
    std::vector<float> x(n);
    float* ch[8];
    plat::BinaryReader in = r.Reader();
    const int count = retrieve::ReadMultiElectrodeData(in, retrieve::SectionOf(tech::SWV), 0, 0, x.data(), Channels(arrays, { 1 }, ch), n);
    EXPECT_EQ(count, 10);
    // Read at 0, n / 3 = 43690 and 2n / 3 = 87381 (the sources stay where they were read).
    const std::vector<float>& a = arrays[0];
    EXPECT_EQ(a[43690], 200.0f);
    EXPECT_EQ(a[87381], 300.0f);
    // The last part starts at 2 * 131072 / 3 = 87381, not at twice the rounded third, 87380. This
    // slot must therefore be untouched.
    EXPECT_EQ(a[87380], -1.0f);
    EXPECT_EQ(a[0], 100.0f);
    EXPECT_EQ(a[9], 109.0f);
    // Part k moves to k * 10, directly behind the one before, and the x values are repeated for
    // each part so that x[10 + i] equals x[i].
    EXPECT_EQ(a[10], 200.0f);
    EXPECT_EQ(a[20], 300.0f);
    EXPECT_EQ(a[29], 309.0f);
    EXPECT_EQ(x[10], x[0]);
    EXPECT_EQ(x[29], x[9]);
}

TEST(MultiElectrodeRecord, TimeAveragedDataHalveWhenFullAndAverageTheLaterPointsInPairs)
{
    constexpr int n = 64;
    Record r;
    for (int i = 0; i < n + 4; ++i)
        r.F(static_cast<float>(i + 1)).F(static_cast<float>(i));
    std::vector<std::vector<float>> arrays(8, std::vector<float>(n));
    std::vector<float> x(n);
    float* ch[8];
    plat::BinaryReader in = r.Reader();
    const int count = retrieve::ReadMultiElectrodeData(in, retrieve::SectionOf(tech::IT), 0, 0, x.data(), Channels(arrays, { 1 }, ch), n);
    // n points fill the arrays and halve them to n / 2; four more make two averaged points.
    EXPECT_EQ(count, n / 2 + 2);
    // Points (1, 0) and (2, 1) merge into one that keeps the later x and the mean y, 0.5. The
    // later points follow the same rule: (65, 64) and (66, 65) give (66, 64.5).
    EXPECT_EQ(x[0], 2.0f);
    EXPECT_EQ(arrays[0][0], 0.5f);
    EXPECT_EQ(x[n / 2], static_cast<float>(n + 2));
    EXPECT_EQ(arrays[0][n / 2], static_cast<float>(n) + 0.5f);
}

TEST(MultiElectrodeRecord, SequentialBlocksTakeTheCountFromTheFirstEnabledElectrode)
{
    // Electrodes 3 and 5: a block of 4 points, then one of 6, each ended by a zero pair.
    Record r;
    // No data pair here is zero in both values, so none can be mistaken for the pair that ends a
    // block.
    for (int i = 0; i < 4; ++i)
        r.F(static_cast<float>(i + 1)).F(30.0f + static_cast<float>(i));
    r.F(0).F(0);
    for (int i = 0; i < 6; ++i)
        r.F(static_cast<float>(i + 1)).F(50.0f + static_cast<float>(i));
    r.F(0).F(0);
    std::vector<std::vector<float>> arrays(8, std::vector<float>(64));
    std::vector<float> x(64);
    float* ch[8];
    plat::BinaryReader in = r.Reader();
    const int count = retrieve::ReadMultiElectrodeData(in, retrieve::SectionOf(tech::CV), 1, 0, x.data(), Channels(arrays, { 3, 5 }, ch), 64);
    // Electrode 3 comes first and sets the count to 4. The block of electrode 5 is still read to
    // its own end, so its sixth point is stored although the count doesn't cover it.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(arrays[2][3], 33.0f);
    EXPECT_EQ(arrays[4][5], 55.0f);
}

TEST(MultiElectrodeRecord, AnotherDataModeReadsNothingAndKeepsTheRecordsCountWithinTheArrays)
{
    struct Case
    {
        int technique, recordCount, expected;
    } cases[] = {
        { tech::CV, 5, 5 },
        { tech::CV, 0, 0 },
        { tech::CV, 1 << 30, 64 },         // never past the arrays
        { tech::SWV, 1 << 30, 64 / 3 },    // three parts: a third each
        { tech::SWV, -7, 0 },
    };
    // Nothing is read in this mode, so the record's own count is all there is to go by. It is
    // limited to 0..64, or to 0..21 when three parts share the arrays.
    for (const Case& c : cases) {
        Record r;
        r.F(1).F(2).F(3);
        std::vector<std::vector<float>> arrays(8, std::vector<float>(64));
        std::vector<float> x(64);
        float* ch[8];
        plat::BinaryReader in = r.Reader();
        EXPECT_EQ(retrieve::ReadMultiElectrodeData(in, retrieve::SectionOf(c.technique), 2, c.recordCount, x.data(), Channels(arrays, { 1 }, ch), 64),
                  c.expected)
            << c.technique << " " << c.recordCount;
        EXPECT_EQ(in.Remaining(), 12u);
    }
}

TEST(MultiElectrodeRecord, ARecordCountOfIntMaxCountsOnWithoutOverflowAndStopsAtTheArrays)
{
    for (const int technique : { tech::CV, tech::SWV }) {
        Record r;
        // Four floats are one full row for the three-part technique and also two whole pairs, so
        // neither technique is left with a partial point.
        for (int i = 0; i < 3; ++i)
            r.F(static_cast<float>(i + 1)).F(1).F(2).F(3);
        std::vector<std::vector<float>> arrays(8, std::vector<float>(64));
        std::vector<float> x(64);
        float* ch[8];
        plat::BinaryReader in = r.Reader();
        const int count = retrieve::ReadMultiElectrodeData(in, retrieve::SectionOf(technique), 0,
                                                           std::numeric_limits<int>::max(), x.data(),
                                                           Channels(arrays, { 1 }, ch), 64);
        // Counting on from the largest int would overflow, which is undefined for signed integers,
        // so the limit has to apply before the count is raised.
        EXPECT_EQ(count, technique == tech::SWV ? 64 / 3 : 64) << technique;
    }
}
