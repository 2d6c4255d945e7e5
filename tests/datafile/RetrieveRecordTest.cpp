// The retrieve record: the header layout both sides use, and every point form with its
// decimation, averaging, channel layout and the end of the arrays.
#include "datafile/RetrieveRecord.h"

#include "doc/CParamBlock.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using retrieve::PointForm;

namespace {

// Not a multiple of 3 or 6, so the limits of the wider forms are truncated quotients: 64 / 3 = 21
// and 64 / 6 = 10 points.
constexpr int kLength = 64;
// Records makes no value below zero, so a guard element holding anything else has been
// overwritten, whatever was written there.
constexpr float kSentinel = -12345.0f;

// A record's points as words, read one at a time.
struct Words
{
    std::vector<float> values;
    std::size_t next = 0;

    // The callable holds a pointer to this object, so the Words must outlive it. The position is
    // kept in the object, so a second reader continues where the first stopped.
    retrieve::WordReader Reader()
    {
        return [this](void* dest) {
            // At the end of the values the reader reports 0 bytes and leaves dest as it was;
            // otherwise it reports the 4 bytes of one float.
            if (next >= values.size())
                return 0;
            std::memcpy(dest, &values[next++], 4);
            return 4;
        };
    }
};

// Record k of a form: x = k, the channels 10 k, 100 k, 1000 k ...
Words Records(int count, int channels)
{
    // Record 2 with two channels becomes the words 2, 20, 200. The largest value used below, 14 *
    // 1e6 in a seven-word record, is still a whole number a float holds exactly, so the layout
    // tests may compare with ASSERT_EQ.
    Words w;
    for (int k = 0; k < count; ++k) {
        w.values.push_back(static_cast<float>(k));
        float scale = 10.0f;
        for (int c = 0; c < channels; ++c, scale *= 10.0f)
            w.values.push_back(scale * static_cast<float>(k));
    }
    return w;
}

// ArraysRetrieveRecord of kLength points with a guard behind them that nothing may touch.
struct ArraysRetrieveRecord
{
    std::vector<float> x = std::vector<float>(kLength + 16, kSentinel);
    std::vector<float> y = std::vector<float>(kLength + 16, kSentinel);

    // The length passed is kLength, not the vectors' size. A write up to 16 elements too far
    // therefore stays inside the allocation, where GuardIntact finds it.
    int Read(Words& w, PointForm form) { return retrieve::ReadPoints(w.Reader(), form, x.data(), y.data(), kLength); }

    bool GuardIntact() const
    {
        for (int k = kLength; k < kLength + 16; ++k)
            if (x[k] != kSentinel || y[k] != kSentinel)
                return false;
        return true;
    }
};

} // namespace

TEST(RetrieveRecord, HeaderLayoutAndItsWords)
{
    const auto& layout = retrieve::HeaderLayout();
    // The kinds counted below come to 53 + 96 + 19 = 168 words; the one left over is the mark at
    // index 0.
    ASSERT_EQ(layout.size(), 169u);
    int ints = 0;
    int floats = 0;
    int reserved = 0;
    for (const auto& word : layout) {
        ints += word.kind == retrieve::HeaderWord::Int;
        floats += word.kind == retrieve::HeaderWord::Float;
        reserved += word.kind == retrieve::HeaderWord::Reserved;
    }
    // The noise run's quantity stands in the first of the ten reserved words after the options.
    EXPECT_EQ(ints, 6 + 1 + 19 + 1 + 26);
    EXPECT_EQ(floats, 96);
    EXPECT_EQ(reserved, 9 + 4 + 6);
    // The leading 1 in both sums is the mark. It puts this word at index 27 and the point count 16
    // words later, at 43.
    EXPECT_EQ(retrieve::HeaderWordIndex("m_iEcnMode"), 1 + 6 + 1 + 19);
    EXPECT_EQ(retrieve::PointCountWord(), 1 + 6 + 1 + 19 + 10 + 6);

    // Every named word has a field, and a written header reads back into the same fields.
    CParamBlock block;
    // Each field gets a number of its own, so a word that lands in another field cannot go
    // unnoticed in the fields compared at the end.
    int value = 1;
    for (const auto& word : layout) {
        if (word.kind == retrieve::HeaderWord::Int)
            *static_cast<int*>(retrieve::HeaderFieldAddress(word, block)) = value++;
        else if (word.kind == retrieve::HeaderWord::Float)
            *static_cast<float*>(retrieve::HeaderFieldAddress(word, block)) = static_cast<float>(value++) + 0.5f;
    }
    plat::BinaryWriter out;
    retrieve::WriteHeader(block, out);
    ASSERT_EQ(out.Size(), 169u * 4);
    plat::BinaryReader in(out.Data(), out.Size());
    std::int32_t mark = 0;
    // The mark is taken off first, which is why the loop below starts at layout word 1 and stays
    // in step with the reader.
    ASSERT_TRUE(in.ReadI32(mark));
    EXPECT_EQ(mark, 105);
    CParamBlock back;
    for (std::size_t k = 1; k < layout.size(); ++k) {
        std::uint32_t word = 0;
        ASSERT_TRUE(in.ReadU32(word));
        // A word without a field has a null address and must have been written as 0. The others
        // are copied as raw bits, which serves ints and floats alike since both take 4 bytes.
        if (void* field = retrieve::HeaderFieldAddress(layout[k], back))
            std::memcpy(field, &word, 4);
        else
            EXPECT_EQ(word, 0u) << k;
    }
    EXPECT_EQ(back.m_iRunYear, block.m_iRunYear);
    EXPECT_EQ(back.m_iImpPoints[11], block.m_iImpPoints[11]);
    EXPECT_EQ(back.m_fStepE[0], block.m_fStepE[0]);
    EXPECT_EQ(back.m_fLowEHoldTime, block.m_fLowEHoldTime);
}

TEST(RetrieveRecord, PairFormHalvesWhenTheArraysAreFull)
{
    {
        ArraysRetrieveRecord a;
        Words w = Records(3, 1);
        ASSERT_EQ(a.Read(w, PointForm::Pair), 3);
        EXPECT_EQ(a.x[2], 2.0f);
        EXPECT_EQ(a.y[2], 20.0f);
    }
    // L points halve once: the even ones stay; then every second record is kept.
    for (const int extra : { 0, 4 }) {
        SCOPED_TRACE(extra);
        ArraysRetrieveRecord a;
        Words w = Records(kLength + extra, 1);
        const int n = a.Read(w, PointForm::Pair);
        // For 68 records this is 32 + 2 = 34: the first 64 leave 32 points, and two of the last
        // four are kept.
        ASSERT_EQ(n, kLength / 2 + extra / 2);
        for (int j = 0; j < kLength / 2; ++j)
            ASSERT_EQ(a.x[j], 2.0f * j) << j;
        if (extra) {
            // Record 64 goes to index 32 and record 66 to index 33, where y is 660; records 65 and
            // 67 are passed over.
            EXPECT_EQ(a.x[kLength / 2], kLength);
            EXPECT_EQ(a.y[kLength / 2 + 1], 10.0f * (kLength + 2));
        }
        EXPECT_TRUE(a.GuardIntact());
    }
}

TEST(RetrieveRecord, AveragedFormsAverageEachStrideAndDropTheRest)
{
    // Two halvings: stride 4, each point the mean of four records and the x of the last; three
    // records left over at the end are dropped.
    ArraysRetrieveRecord a;
    // Of the 131 records, 128 make 32 points of four. The last three are too few for a point of
    // their own.
    Words w = Records(kLength + kLength + 3, 1);
    ASSERT_EQ(a.Read(w, PointForm::AveragedPair), kLength / 2);
    for (int j = 0; j < kLength / 2; ++j) {
        // Point 1 covers records 4 to 7, so x is 7 and y is 10 * 5.5 = 55.
        ASSERT_EQ(a.x[j], 4.0f * j + 3.0f) << j;
        ASSERT_FLOAT_EQ(a.y[j], 10.0f * (4.0f * j + 1.5f)) << j;
    }
    EXPECT_TRUE(a.GuardIntact());

    ArraysRetrieveRecord t;
    Words five = Records(5, 2);
    // Five records fit without halving, so nothing is averaged. The second channel starts at index
    // 5, right behind the points kept, and repeats their x values.
    ASSERT_EQ(t.Read(five, PointForm::AveragedTriple), 5);
    EXPECT_EQ(t.x[5 + 4], 4.0f);
    EXPECT_EQ(t.y[5 + 4], 400.0f);
}

TEST(RetrieveRecord, ExtraChannelsFollowTheFirstPoints)
{
    struct Case
    {
        const char* what;
        PointForm form;
        int channels;
        int records;
        int kept;
        int stride; ///< records between two points kept
    };
    // Halving keeps records 0, 2 ... 30 of 31, which is 16 points or kLength / 4. The rows beyond
    // a third or a sixth are not thinned: they keep the first 21 or 10 records, so that three or
    // six channels fill 63 or 60 of the 64 elements.
    const Case cases[] = {
        { "triple", PointForm::Triple, 2, 4, 4, 1 },
        { "triple halving", PointForm::Triple, 2, kLength / 2 - 1, kLength / 4, 2 },
        { "five words", PointForm::FiveWord, 4, 3, 3, 1 },
        { "four words", PointForm::FourWord, 3, 5, 5, 1 },
        { "four words beyond a third", PointForm::FourWord, 3, 30, kLength / 3, 1 },
        { "seven words", PointForm::SevenWord, 6, 4, 4, 1 },
        { "seven words beyond a sixth", PointForm::SevenWord, 6, 15, kLength / 6, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArraysRetrieveRecord a;
        Words w = Records(c.records, c.channels);
        const int n = a.Read(w, c.form);
        ASSERT_EQ(n, c.kept);
        for (int j = 0; j < n; ++j) {
            const float k = static_cast<float>(j * c.stride);
            float scale = 10.0f;
            // Channel ch starts at ch * n, with n the count returned, not at a fixed fraction of
            // the arrays. In the halving row, point 3 of channel 1 stands at 16 + 3 = 19 with x =
            // 6 and y = 600.
            for (int ch = 0; ch < c.channels; ++ch, scale *= 10.0f) {
                ASSERT_EQ(a.x[ch * n + j], k) << ch << " " << j;
                ASSERT_EQ(a.y[ch * n + j], scale * k) << ch << " " << j;
            }
        }
        EXPECT_TRUE(a.GuardIntact());
    }
}

TEST(RetrieveRecord, FormOfTheTechniqueAndItsOptions)
{
    // The second electrode does not always change the form: technique 19 goes from AveragedPair to
    // AveragedTriple with it, technique 18 is AveragedTriple either way and differs only in the
    // second channel, and technique 27 stays a Pair.
    struct Case
    {
        int technique;
        int e2On;
        int aux;
        PointForm form;
        int secondChannel;
        // These two default to 0, so only the rows for techniques 25 and 37 need to give them.
        int i2On = 0;
        int ecnMode = 0;
    };
    // Each technique's record in the form its run writes it.
    const Case cases[] = {
        { 0, 0, 0, PointForm::Pair, 0 },
        { 0, 1, 0, PointForm::Triple, 1 },
        { 4, 0, 1, PointForm::Triple, 0 },
        { 6, 1, 0, PointForm::Triple, 1 },
        { 8, 0, 0, PointForm::FourWord, 0 },
        { 9, 1, 0, PointForm::SevenWord, 1 },
        { 15, 0, 1, PointForm::AveragedTriple, 0 },
        { 26, 0, 0, PointForm::AveragedPair, 0 },
        { 12, 0, 0, PointForm::AveragedTriple, 0 },
        { 14, 0, 0, PointForm::Triple, 0 },
        { 20, 0, 0, PointForm::FiveWord, 1 },
        { 27, 1, 0, PointForm::Pair, 0 },
        { 18, 0, 0, PointForm::AveragedTriple, 0 },
        { 18, 1, 0, PointForm::AveragedTriple, 1 },
        { 19, 0, 0, PointForm::AveragedPair, 0 },
        { 19, 1, 0, PointForm::AveragedTriple, 1 },
        { 37, 0, 0, PointForm::AveragedPair, 0, 0, 1 },
        { 37, 0, 0, PointForm::AveragedTriple, 0, 0, 2 },
        { 40, 0, 0, PointForm::Triple, 0 },
        { 42, 0, 0, PointForm::Triple, 0 },
        { 24, 0, 0, PointForm::Pair, 0 },
        { 25, 0, 0, PointForm::Triple, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        // A new block for each row keeps what ChooseForm stores for one technique from reaching
        // the next.
        CParamBlock b;
        b.m_iTechnique = c.technique;
        b.m_iE2On = c.e2On;
        b.m_iAux = c.aux;
        b.m_iI2On = c.i2On;
        b.m_iEcnMode = c.ecnMode;
        b.m_fSegments = 3.0f;
        EXPECT_EQ(retrieve::ChooseForm(b), c.form);
        // ChooseForm sets this field in the block besides returning the form, so it must be called
        // before the field is compared.
        EXPECT_EQ(b.m_iSecondChannel, c.secondChannel);
    }
}
