// Every command code of the run engine's encoder against the frame tables, from one slot
// fixture: slot n holds n in its low half and 1000 + n in its high half, and every word that is
// not a slot has a value of its own, so each position of a frame names its source.
#include "engine/framelayouts.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::uint16_t>;

// Values of the words that do not come from slots.
engine::FrameValues Values()
{
    engine::FrameValues v;
    v.segments = 2.9995f; // 2 truncated, 3 with + 0.001
    // The word is truncated, not rounded: 1.7 must arrive as the 1 that Expand gives for pol,
    // while rounding would send 2.
    v.initialPolarity = 1.7f;
    // Large enough to tell a copied value from a flag: the pg positions expect the 5 itself, the
    // pg01 positions of codes 69 to 71 expect 1.
    v.polarographic = 5;
    // The frames of codes 33 and 34 must carry 1 here, not the 7.
    v.stirActiveHigh = 7;
    // The values 11 to 18 differ from one another and lie below 156, the lowest slot the table
    // names, so a slot sent in place of one of these words shows up as a mismatch. Expand repeats
    // them as literals, so a change here needs the same change there.
    v.irSwitch = 11;
    v.positioner = 12;
    v.tilt = 13;
    v.loopCommand = 14;
    v.loopArgument = 15;
    v.storedDataSelector = 16;
    v.booster = 17;
    v.closedLoop = 18;
    return v;
}

// Slot 238, for instance, holds 238 + 65536 x 1238: a position that takes the low half reads 238,
// one that takes the high half 1238. The highest slot in the table, 407, holds 92209559; the sum
// fits a signed 32-bit integer as long as 1000 + n stays below 32768.
std::array<std::int32_t, engine::kParamSlots> Slots()
{
    std::array<std::int32_t, engine::kParamSlots> s{};
    for (int n = 0; n < engine::kParamSlots; ++n)
        s[n] = n + 65536 * (1000 + n);
    return s;
}

// The 37 words shared by the start commands, as the table lists them.
const char* const kShared = "163 165 166 181 182 175 176 187 191 235 237 238:32 260 261 266:32 267 268 269 270 262 "
                            "263 272 seg+ pol pg 273 291-298 =0";

// Expands the table's notation: "n" slot n, "a-b" slots a to b, "n:32" slot n as 32 bits,
// "gA-B" segment groups A to B, "=k" the constant k, named words, "shared" the 37 words.
Words Expand(const std::string& text)
{
    // A name that no branch knows ends in std::stoi, which throws, so a misspelt row cannot
    // quietly expand to something else. An empty text gives no words, as the rows without
    // parameters need.
    Words out;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        if (t == "shared") {
            // kShared must not contain the word shared itself, or this call would recurse without
            // end. Its 28 tokens give 37 words because two of them are 32-bit slots and 291-298
            // stands for eight.
            const Words shared = Expand(kShared);
            out.insert(out.end(), shared.begin(), shared.end());
        } else if (t == "seg") {
            out.push_back(2);
        } else if (t == "seg+") {
            out.push_back(3);
        } else if (t == "pol") {
            out.push_back(1);
        } else if (t == "pg") {
            out.push_back(5);
        } else if (t == "pg01" || t == "stir") {
            out.push_back(1);
        } else if (t == "ir") {
            out.push_back(11);
        } else if (t == "pos") {
            out.push_back(12);
        } else if (t == "tilt") {
            out.push_back(13);
        } else if (t == "lcmd") {
            out.push_back(14);
        } else if (t == "larg") {
            out.push_back(15);
        } else if (t == "sel") {
            out.push_back(16);
        } else if (t == "boost") {
            out.push_back(17);
        } else if (t == "loop") {
            out.push_back(18);
        } else if (t[0] == '=') {
            out.push_back(static_cast<std::uint16_t>(std::stoi(t.substr(1))));
        } else if (t[0] == 'g') {
            // A group is four words: slot 306 + i, slot 318 + i, then slot 330 + i as 32 bits. So
            // g0-1 becomes 306 318 330 1330 307 319 331 1331. The runs start 12 slots apart, which
            // limits i to 0 to 11 before one run reaches into the next.
            const auto dash = t.find('-');
            const int a = std::stoi(t.substr(1, dash - 1));
            const int b = std::stoi(t.substr(dash + 1));
            for (int i = a; i <= b; ++i) {
                for (int n : { 306 + i, 318 + i })
                    out.push_back(static_cast<std::uint16_t>(n));
                out.push_back(static_cast<std::uint16_t>(330 + i));
                out.push_back(static_cast<std::uint16_t>(1330 + i));
            }
        } else if (t.ends_with(":32")) {
            // std::stoi stops at the colon, so 238:32 gives 238 and then 1238, the low half first.
            const int n = std::stoi(t);
            out.push_back(static_cast<std::uint16_t>(n));
            out.push_back(static_cast<std::uint16_t>(1000 + n));
        } else if (const auto dash = t.find('-'); dash != std::string::npos) {
            // std::stoi stops at the dash, and both ends are included: 291-298 gives eight words.
            for (int n = std::stoi(t); n <= std::stoi(t.substr(dash + 1)); ++n)
                out.push_back(static_cast<std::uint16_t>(n));
        } else {
            out.push_back(static_cast<std::uint16_t>(std::stoi(t)));
        }
    }
    return out;
}

// One row serves all codes that share a layout. The count is both the expected second word of the
// frame and the number of words the notation must expand to.
struct LayoutCase
{
    std::vector<int> codes;
    // 0 is not the same as -1: it expects a second word that holds 0.
    int count; // -1: the code word alone
    const char* words;
};

const std::vector<LayoutCase>& Cases()
{
    // Codes 146, 200 and 65535 must still yield their code word, not an empty frame. Code 19 also
    // has 37 words, but in its own order and with the truncated seg instead of seg+. The 152 words
    // of code 81 are 48 from twelve groups, 66 plain slots, the constant 37 and the shared block,
    // whose length that constant equals.
    static const std::vector<LayoutCase> cases = {
        { { 36,  37,  42,  44,  45,  52,  54,  66,  79,  104, 105, 106, 107, 108, 109, 110,
            113, 114, 115, 119, 124, 125, 127, 129, 130, 135, 136, 137, 138, 140, 143 },
          -1,
          "" },
        { { 146, 200, 65535 }, -1, "" },
        { { 1, 2, 31, 32, 35, 38, 39, 41, 47, 48, 49, 50, 60, 62, 63, 65, 67, 97, 101, 102, 139, 144 }, 0, "" },
        { { 0, 40 }, 1, "187" },
        { { 3, 103 }, 1, "163" },
        { { 4 }, 1, "165" },
        { { 10 }, 1, "265" },
        { { 11 }, 1, "167" },
        { { 12, 96 }, 1, "262" },
        { { 33, 34 }, 1, "stir" },
        { { 46 }, 1, "ir" },
        { { 57 }, 1, "168" },
        { { 74 }, 1, "245" },
        { { 77 }, 1, "269" },
        { { 83 }, 1, "221" },
        { { 84 }, 1, "169" },
        { { 86 }, 1, "246" },
        { { 87 }, 1, "247" },
        { { 91 }, 1, "240" },
        { { 92 }, 1, "242" },
        { { 93 }, 1, "243" },
        { { 94 }, 1, "241" },
        { { 95 }, 1, "244" },
        { { 116 }, 1, "209" },
        { { 117 }, 1, "210" },
        { { 118 }, 1, "211" },
        { { 120 }, 1, "200" },
        { { 121 }, 1, "188" },
        { { 134 }, 1, "pos" },
        { { 141 }, 1, "228" },
        { { 142 }, 1, "boost" },
        { { 145 }, 1, "229" },
        { { 5 }, 2, "164 201" },
        { { 7 }, 2, "265 264" },
        { { 9 }, 2, "226 227" },
        { { 64 }, 2, "300 299" },
        { { 89 }, 2, "264 pos" },
        { { 111, 112 }, 2, "269 sel" },
        { { 126 }, 2, "212 213" },
        { { 6 }, 3, "209 210 211" },
        { { 8 }, 3, "191 192 193" },
        { { 122 }, 3, "203 204 205" },
        { { 123 }, 3, "194 195 196" },
        { { 23, 43 }, 4, "267 268 214 298" },
        { { 14 }, 5, "163 156 267 268 pol" },
        { { 90 }, 5, "lcmd larg 278 279 280" },
        { { 131, 133 }, 6, "pos 301 302 303 304 305" },
        { { 98, 128 }, 7, "223 218 217 219 220 221 222" },
        { { 78 }, 8, "284 285 286 287 288 289 290 =0" },
        { { 73 }, 9, "175 176 270 262 263 235 237 238:32" },
        { { 132 }, 9, "pos 235 237 238:32 301 302 303 305" },
        { { 25 }, 10, "223 235 237 238:32 262 271 266 291 292" },
        { { 53, 58, 59 }, 13, "266 267 271 262 263 235 237 238:32 260 236 298 269" },
        { { 100 }, 17, "223 218 217 219 220 221 222 266 269 271 235 237 238:32 262 263 236" },
        { { 99 }, 21, "223 218 217 219 220 221 222 266 236 224 225 269 270 271 292 293 294 235 237 291 267" },
        { { 75 }, 25, "269 270 175 176 g0-2 loop 262 pos 301 302 303 304 305 =0" },
        { { 80 }, 30, "175 176 178 179 269 g0-1 266 173 174 181 182 274 275 272 291 292 loop pos 301 302 303 304 305" },
        { { 13, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68 }, 37, "shared" },
        { { 19 },
          37,
          "163 165 181 182 175 176 187 191 g0-1 266 267 268 269 270 262 263 272 seg pol pg 273 291-298 =0" },
        { { 72 }, 37, "175 176 177 181 182 269 270 pg g0-3 262 263 272 273 291-298 =0" },
        { { 76 },
          43,
          "269 270 175 176 g0-2 266 173 174 181 182 274 275 272 291 loop 262 235 237 238:32 pos 301 302 303 304 "
          "305 tilt 183 184 185 186 =0" },
        { { 69, 70, 71 }, 56, "175 176 177 178 179 180 269 270 pg01 g0-5 248-259 272 273 291-298 =0" },
        { { 81, 82, 85, 88 }, 152, "g0-11 342-353 354-365 366-377 378-389 390-401 402-407 =37 shared" },
    };
    return cases;
}

} // namespace

// A code entered in two rows is checked against both; the set only records that it was seen.
TEST(FrameLayouts, EveryCodeMatchesItsTable)
{
    const auto slots = Slots();
    const auto values = Values();
    std::set<int> covered;
    for (const auto& c : Cases()) {
        const Words expected = Expand(c.words);
        if (c.count >= 0) {
            // Tests the table itself before the encoder: a row that expands to another number of
            // words than its count ends the test here.
            ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.count)) << c.words;
        }
        for (int code : c.codes) {
            SCOPED_TRACE("code " + std::to_string(code));
            covered.insert(code);
            const Words frame = engine::EncodeFrame(static_cast<unsigned>(code), slots.data(), values);
            ASSERT_FALSE(frame.empty());
            EXPECT_EQ(frame[0], static_cast<std::uint16_t>(code));
            if (c.count < 0) {
                EXPECT_EQ(frame.size(), 1u);
                // There is no second word to compare, so the checks of frame[1] and the parameters
                // must not run.
                continue;
            }
            // This has to be an ASSERT, because frame[1] and begin() + 2 are valid only once the
            // length is known.
            ASSERT_EQ(frame.size(), 2u + c.count);
            EXPECT_EQ(frame[1], c.count);
            EXPECT_EQ(Words(frame.begin() + 2, frame.end()), expected);
        }
    }
    // A new command code above 145 needs a higher bound here as well as a row, or its absence goes
    // unnoticed.
    for (int code = 0; code <= 145; ++code)
        EXPECT_TRUE(covered.count(code)) << "code " << code << " has no row";
}

TEST(FrameLayouts, SlotsGiveTheirLowHalfAndSplitUnsigned)
{
    // Code 13 sends the shared block after the code and count words, so slot 163 lands at f[2] and
    // 165 at f[3], while 238 fills f[13] and f[14] and 266 fills f[17] and f[18].
    std::array<std::int32_t, engine::kParamSlots> slots{};
    slots[163] = -1;     // a 16-bit slot sends only its low 16 bits
    slots[165] = 70000;  // 70000 - 65536
    slots[238] = -2;     // as 32 bits: 0xFFFE, 0xFFFF
    slots[266] = 131073; // 1, 2
    const Words f = engine::EncodeFrame(13, slots.data(), {});
    ASSERT_EQ(f.size(), 39u);
    EXPECT_EQ(f[2], 0xFFFF);
    // The low half is 4464; a clamped value would differ.
    EXPECT_EQ(f[3], 70000 - 65536);
    EXPECT_EQ(f[13], 0xFFFE);
    EXPECT_EQ(f[14], 0xFFFF);
    EXPECT_EQ(f[17], 1);
    EXPECT_EQ(f[18], 2);
}
