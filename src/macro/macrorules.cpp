// The checker's table of numeric commands with their bounds and of commands without a parameter.
#include "macro/macrorules.h"

#include "platform/asciicase.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace macro {

namespace {

// One set of limits shared by a whole word list, so that commands with equal bounds need only one
// entry. Rules() expands each group into one map entry per word. To give a single command other
// limits, move its word to a group with those limits; leaving it in both has no effect beyond the
// first, because insertion keeps the earlier rule.
struct RangeGroup
{
    // The pair applies unchanged to each word of the group: imin and imax both get 0 to 0.1.
    float low;
    float high;
    const char* commands; ///< separated by blanks
};

// The bounds are 32-bit floats, both inclusive.
constexpr RangeGroup kRangeGroups[] = {
    { -50000.0f, 50000.0f, "dist" },
    { -1000.0f, 1000.0f, "vincr" },
    { -10.0f,
      10.0f,
      "ei eh el ef ev1 ev2 e2 e3 e4 e5 e6 e7 e8 bepe depe quiete pce1 pce2 pce3 es1 es2 es3 es4 es5 "
      "es6 es7 es8 es9 es10 es11 es12 ei1 ei2 ei3 ei4 ei5 ei6 ef1 ef2 ef3 ef4 ef5 ef6 ep ep2 siei "
      "siei2 sief sief2 siocp eioei eioef bce1a bce1b bce2a bce2b bce3a bce3b bce4a bce4b bce5a bce5b" },
    { -2.0f, 2.0f, "i ia ic is1 is2 is3 is4 is5 is6 is7 is8 is9 is10 is11 is12" },
    { -1.0f, 1.0f, "eiincr efincr ehincr elincr e2incr e3incr e4incr e5incr e6incr e7incr e8incr epincr esincr" },
    { -0.2f, 0.2f, "e2d sieiincr siei2incr siefincr sief2incr" },
    { 0.0f, 0.01f, "iabs" },
    { 0.0f, 0.1f, "imin imax" },
    { 0.0f,
      1.0f,
      "trigmode impsens0 impsens1 impsens2 impsens3 impsens4 impsens5 impsens6 impsens7 impsens8 "
      "impsens9 impsens10 conductor siswpstp siswpstp2 abort10s bcalgor" },
    { 0.0f, 2.0f, "abortigt abortilt" },
    { 0.0f, 4.0f, "ibias" },
    { 0.0f, 8.0f, "flt1 flt2 flt3 flt4 flt5" },
    { 0.0f, 10.0f, "rpmsqrtincr tp tp2" },
    { 0.0f, 100.0f, "pwincr rpmsqrt ip1m ip100k ip10k ip1k ip100 ip10 ip1 ip01 ip001 ip0001 ip00001" },
    { 0.0f, 400.0f, "iratio" },
    { 0.0f, 1000.0f, "rpmincr" },
    { 0.0f, 3600.0f, "modamp" },
    { 0.0f, 6400.0f, "pct1 pct2 pct3" },
    { 0.0f, 10000.0f, "deptincr rpm st1 st2 st3 st4 st5 st6 st7 st8 st9 st10 st11 st12 withdraw sidelay wait" },
    { 0.0f, 50000.0f, "siqt siqt2" },
    { 0.0f, 65535.0f, "wlin1 whin1 wlin2 whin2 wlin3 whin3" },
    { 0.0f, 99999.0f, "fileno filenoA filenoB filenoC filenoD filenoE filenoF filenoG filenoH filenoI filenoJ" },
    { 0.0f, 100000.0f, "ht dept heht leht abortq" },
    { 0.0f, 1e6f, "qt" },
    { 0.0f, 1e9f, "mir" },
    { 1e-12f, 0.1f, "sens sens2 sens3 sens4 sens5 sens6 sens7 sens8" },
    { 5e-12f, 1e-8f, "ci" },
    { 1e-9f, 1e-6f, "ccsens" },
    { 1e-6f, 3.0f, "siv siv2" },
    { 1e-6f, 100.0f, "si" },
    { 1e-6f, 10000.0f, "v" },
    { 1e-5f, 1e6f, "freq fl" },
    { 0.0001f, 1.0f, "maxincr" },
    { 0.0001f, 10.0f, "pw1 pw2 v1 v2 v3 v4 v5 v6" },
    { 0.0001f, 50.0f, "sw" },
    { 0.0001f, 1000.0f, "pw" },
    { 0.0001f, 4e6f, "fh" },
    { 0.0005f, 10.0f, "sistpsi sistpsi2" },
    { 0.001f, 0.02f, "siswpsi siswpsi2" },
    { 0.001f, 0.25f, "incre" },
    { 0.001f, 0.5f, "amp" },
    { 0.001f, 100.0f, "incrdist" },
    { 0.001f, 500000.0f, "st" },
    { 0.002f, 60.0f, "incrtime" },
    { 0.01f, 2.0f, "peakwidth" },
    { 0.01f, 50.0f, "prod" },
    { 0.01f, 1000.0f, "sipw sipw2" },
    { 0.01f, 50000.0f, "xdist ydist" },
    { 0.05f, 100000.0f, "tc ta" },
    { 0.1f, 10.0f, "tol" },
    { 0.1f, 50.0f, "td" },
    { 1.0f, 3.0f, "peakshape" },
    { 1.0f, 4.0f, "cl10M cl1M cl100K cl10K cl6" },
    { 1.0f, 16.0f, "cl5" },
    { 1.0f, 19.0f, "bcorder" },
    { 1.0f, 64.0f, "mch" },
    { 1.0f, 100.0f, "1e6pnt 1e5pnt 1e4pnt 1e3pnt 1e2pnt 1e1pnt 1e0pnt 1e-1pnt 1e-2pnt 1e-3pnt 1e-4pnt siseg siseg2" },
    { 1.0f, 256.0f, "cl1K cl100 cl1 cl2 cl3 cl4" },
    { 1.0f, 1024.0f, "mt" },
    { 1.0f, 3600.0f, "abortchgt" },
    { 1.0f, 65535.0f, "o1ph o1pl o2ph o2pl o3ph o3pl o4ph o4pl o5ph o5pl" },
    { 1.0f, 99999.0f, "for fora forb forc ford fore forf forg forh fori forj" },
    { 1.0f, 100000.0f, "bept" },
    { 1.0f, 1e6f, "purge stir delay" },
    { 1.0f, 1e14f, "cl" },
    { 4.0f, 256.0f, "sinepoint" },
    { 8192.0f, 65536.0f, "totalpoint" },
};

// Blank-separated like the range groups. The adjacent literals are joined with nothing between
// them, so each line except the last must end in a blank; without it "e2scan" and "e2dscan" would
// fuse into one unknown word.
constexpr const char* kNoParameterCommands =
    "efon efoff mbox wbox pcon pcoff swapon swapoff ircompon ircompoff e1on e1off e2on e2off e2scan "
    "e2dscan i2on i2off e3on e3off e3scan e4on e4off e4scan e5on e5off e5scan e6on e6off e6scan e7on "
    "e7off e7scan e8on e8off e8scan e5gain1 e5gain10 e6gain1 e6gain10 e7gain1 e7gain10 e8gain1 e8gain10 "
    "e5dc e5ac e6dc e6ac e7dc e7ac e8dc e8ac sequential simultaneous tcprevt taprevt next nexta nextb "
    "nextc nextd nexte nextf nextg nexth nexti nextj ret mchn mrcon mrcoff priot prioe cellon celloff 4-e "
    "3-e dummyon dummyoff stabcon stabcoff trigon trigoff smodeon smodeoff knockon knockoff initeon "
    "initeoff macrotest end run impft impsf impgs impautosens ecni ecne ecn2 ecngain1 ecngain10 "
    "ecngain100 ecngain1000 iratioon iabson ilimiton ilimitoff epon epoff automotor stepper piezo xlong "
    "ylong originon originoff simanual ch1 ch2 ch3 ch4 ch5 ch6 ch7 ch8 chall purgeon purgeoff purgeondep "
    "purgeoffdep purgeonprecond purgeoffprecond stiron stiroff specon specoff stirondep stiroffdep "
    "stironprecond stiroffprecond o1h o1l o2h o2l o3h o3l o4h o4l o5h o5l eio eief eiocenter eho elo efo "
    "fullcycleon fullcycleoff depeon depeoff quieteon quieteoff rdeon rdeoff rdedepositionon "
    "rdedepositionoff rdequieton rdequietoff rderunon rderunoff rdebetweenrunon rdebetweenrunoff autosens "
    "auxon auxoff qcmon qcmoff indcell onecell noabort abortov aflt beep";

// Splits words at blanks and stores a copy of rule under each lowercased word. The map owns its
// key strings, so the entries do not depend on the list. A word already in the map keeps its first
// rule, since emplace does not overwrite.
void AddWords(std::unordered_map<std::string, CheckRule>& rules, std::string_view words, CheckRule rule)
{
    while (!words.empty()) {
        // For the last word find returns npos, which min clamps to the remaining length. With "tp
        // tp2" the first pass gives end 2, the second gives 3, the full length.
        const std::size_t end = std::min(words.find(' '), words.size());
        // A leading or doubled blank gives end 0; skipping it keeps an empty key out of the map.
        if (end > 0)
            rules.emplace(plat::AsciiLowered(words.substr(0, end)), rule);
        // Drops the word and its blank. After the last word there is no blank to drop, and
        // removing more than the remaining size would be undefined behaviour, hence the clamp.
        words.remove_prefix(std::min(end + 1, words.size()));
    }
}

// Builds the lookup table on the first call and returns the same map afterwards. Initialisation of
// the local static is thread-safe, and the map is const from then on.
const std::unordered_map<std::string, CheckRule>& Rules()
{
    static const std::unordered_map<std::string, CheckRule> rules = [] {
        std::unordered_map<std::string, CheckRule> table;
        // Range groups go in first, so a word that also stood in the no-parameter list would keep
        // its range rule.
        for (const RangeGroup& group : kRangeGroups)
            AddWords(table, group.commands, { true, group.low, group.high });
        // The false flag marks a command without a parameter; the two zeros merely fill the bounds
        // and are not a range.
        AddWords(table, kNoParameterCommands, { false, 0.0f, 0.0f });
        return table;
    }();
    return rules;
}

} // namespace

// Looks up a bare keyword regardless of ASCII case and returns null when it is in neither list.
// The match is on the whole string, so the caller must separate any value from the keyword first.
// The pointer refers to an entry of the static map, which stays in place; the caller must not free
// it.
const CheckRule* FindCheckRule(std::string_view command)
{
    const auto& rules = Rules();
    // Keys were lowercased on insertion, so the query must be too: "cl1K" is stored as "cl1k" and
    // would not be found as written in the table.
    const auto it = rules.find(plat::AsciiLowered(command));
    return it == rules.end() ? nullptr : &it->second;
}

} // namespace macro
