// The technique identifier table: abbreviations, full names and macro keywords of identifiers
// 0..46 with their polarographic (P) and stripping (S) variants.
#include "datafile/CTechInfo.h"

#include "datafile/techniqueids.h"
#include "platform/asciicase.h"

#include <cstddef>
#include <iterator>

namespace {

// One spelling of a technique. An empty initializer {} leaves both pointers null, and that null
// abbreviation is how LoadNames() tells that the variant does not exist.
struct Variant
{
    const char* abbrev; ///< nullptr: the technique has no such variant
    // Filled in wherever abbrev is, so testing abbrev alone is enough before using both.
    const char* name;
};

// One technique with its three spellings. The row carries no identifier of its own: its position
// in kTechniques is the identifier, so a row inserted or moved in the middle renames every
// technique after it.
struct TechRow
{
    // Present in every row, which makes it the fallback when a requested variant is absent.
    Variant plain;
    Variant polarographic;
    Variant stripping;
};

// clang-format off
constexpr TechRow kTechniques[] = {
    /*  0 */ { { "CV", "Cyclic Voltammetry" }, {}, { "CSV", "Cyclic Stripping Voltammetry" } },
    /*  1 */ { { "LSV", "Linear Sweep Voltammetry" }, {}, { "LSSV", "Linear Sweep Stripping Voltammetry" } },
    /*  2 */ { { "SCV", "Staircase Voltammetry" }, { "SCP", "Sampled Current Polarography" },
               { "SCSV", "Staircase Stripping Voltammetry" } },
    /*  3 */ { { "TAFEL", "Tafel Plot" }, {}, {} },
    /*  4 */ { { "CA", "Chronoamperometry" }, {}, {} },
    /*  5 */ { { "CC", "Chronocoulometry" }, {}, {} },
    /*  6 */ { { "DPV", "Differential Pulse Voltammetry" }, { "DPP", "Differential Pulse Polarography" },
               { "DPSV", "Differential Pulse Stripping Voltammetry" } },
    /*  7 */ { { "NPV", "Normal Pulse Voltammetry" }, { "NPP", "Normal Pulse Polarography" },
               { "NPSV", "Normal Pulse Stripping Voltammetry" } },
    /*  8 */ { { "SWV", "Square Wave Voltammetry" }, {}, { "SWSV", "Square Wave Stripping Voltammetry" } },
    /*  9 */ { { "ACV", "A.C. Voltammetry" }, { "ACP", "A.C. Polarography" },
               { "ACSV", "A.C. Stripping Voltammetry" } },
    /* 10 */ { { "SHACV", "2nd Harmonic A.C. Voltammetry" }, { "SHACP", "2nd Harmonic A.C. Polarography" },
               { "SHACSV", "2nd Harmonic A.C. Stripping Voltammetry" } },
    /* 11 */ { { "i-t", "Amperometric i-t Curve" }, {}, {} },
    /* 12 */ { { "BE", "Bulk Electrolysis with Coulometry" }, {}, {} },
    /* 13 */ { { "HMV", "Hydrodynamic Modulation Voltammetry" }, {}, {} },
    /* 14 */ { { "IMP", "A.C. Impedance" }, {}, {} },
    /* 15 */ { { "CP", "Chronopotentiometry" }, {}, {} },
    /* 16 */ { { "PSA", "Potentiometric Stripping Analysis" }, {}, {} },
    /* 17 */ { { "IMPT", "Impedance - Time" }, {}, {} },
    /* 18 */ { { "DPA", "Differential Pulse Amperometry" }, {}, {} },
    /* 19 */ { { "TPA", "Triple Pulse Amperometry" }, {}, {} },
    /* 20 */ { { "DDPA", "Double Differential Pulse Amperometry" }, {}, {} },
    /* 21 */ { { "CPCR", "Chronopotentiometry with Current Ramp" }, {}, {} },
    /* 22 */ { { "DNPV", "Differential Normal Pulse Voltammetry" },
               { "DNPP", "Differential Normal Pulse Polarography" },
               { "DNPSV", "Differential Normal Pulse Stripping Voltammetry" } },
    /* 23 */ { { "SECM", "Scanning Electrochemical Microscope" }, {}, {} },
    /* 24 */ { { "PAC", "Probe Approach Curve" }, {}, {} },
    /* 25 */ { { "PSC", "Probe Scan Curve" }, {}, {} },
    /* 26 */ { { "OCPT", "Open Circuit Potential - Time" }, {}, {} },
    /* 27 */ { { "SSF", "Sweep-Step Functions" }, {}, {} },
    /* 28 */ { { "IMPE", "Impedance - Potential" }, {}, {} },
    /* 29 */ { { "STEP", "Multi-Potential Steps" }, {}, {} },
    /* 30 */ { { "QCM", "Quartz Crystal Microbalance" }, {}, {} },
    /* 31 */ { { "SSTEP", "Special Step Functions" }, {}, {} },
    /* 32 */ { { "ISTEP", "Multi-Current Steps" }, {}, {} },
    /* 33 */ { { "IPAD", "Integrated Pulse Amperometric Detection" }, {}, {} },
    /* 34 */ { { "SPC", "Surface Patterned Conditioning" }, {}, {} },
    /* 35 */ { { "SWG", "Square Wave Generator" }, {}, {} },
    /* 36 */ { { "SONIC", "CP with Sonic" }, {}, {} },
    /* 37 */ { { "ECN", "Electrochemical Noise Measurement" }, {}, {} },
    /* 38 */ { { "SMPL", "Sampling Scheme" }, {}, {} },
    /* 39 */ { { "SISECM", "Surface Interrogration SECM" }, {}, {} },
    /* 40 */ { { "LVDT", "Linear Variable Differential Transformer" }, {}, {} },
    /* 41 */ { { "FTACV", "FT A.C. Voltammetry" }, {}, {} },
    /* 42 */ { { "ZCCC", "Z Probe Constant Current Control" }, {}, {} },
    /* 43 */ { { "CP", "Chronopotentiometry" }, {}, {} },
    /* 44 */ { { "ACTB", "AC Amperometry" }, {}, {} },
    /* 45 */ { { "GITT", "Galvanostatic Intermittent Titration Technique" }, {}, {} },
    /* 46 */ { { "PITT", "Potentiostatic Intermittent Titration Technique" }, {}, {} },
};
// clang-format on

enum Flag {
    // The keyword selects the plain technique, so both member flags stay 0.
    kNone,
    kPolarographic,
    kStripping,
};

// Maps one macro word to a technique and at most one variant. Several words may lead to the same
// technique, as "i-t" and "echrg" do, but each word appears only once, so the order of the entries
// does not affect the result.
struct Keyword
{
    // Written in lower case here; the comparison ignores ASCII case.
    const char* word;
    int technique;
    Flag flag;
};

// No keyword for 34 and 40, none for the stripping variant of 0; 11 has two.
constexpr Keyword kKeywords[] = {
    { "cv", tech::CV, kNone },
    { "lsv", tech::LSV, kNone },
    { "lssv", tech::LSV, kStripping },
    { "scv", tech::SCV, kNone },
    { "scp", tech::SCV, kPolarographic },
    { "scsv", tech::SCV, kStripping },
    { "tafel", tech::TAFEL, kNone },
    { "ca", tech::CA, kNone },
    { "cc", tech::CC, kNone },
    { "dpv", tech::DPV, kNone },
    { "dpp", tech::DPV, kPolarographic },
    { "dpsv", tech::DPV, kStripping },
    { "npv", tech::NPV, kNone },
    { "npp", tech::NPV, kPolarographic },
    { "npsv", tech::NPV, kStripping },
    { "swv", tech::SWV, kNone },
    { "swsv", tech::SWV, kStripping },
    { "acv", tech::ACV, kNone },
    { "acp", tech::ACV, kPolarographic },
    { "acsv", tech::ACV, kStripping },
    { "shacv", tech::SHACV, kNone },
    { "shacp", tech::SHACV, kPolarographic },
    { "shacsv", tech::SHACV, kStripping },
    { "i-t", tech::IT, kNone },
    { "echrg", tech::IT, kNone },
    { "be", tech::BE, kNone },
    { "hmv", tech::HMV, kNone },
    { "imp", tech::IMP, kNone },
    { "cp", tech::CP, kNone },
    { "psa", tech::PSA, kNone },
    { "impt", tech::IMPT, kNone },
    { "dpa", tech::DPA, kNone },
    { "tpa", tech::TPA, kNone },
    { "ddpa", tech::DDPA, kNone },
    { "cpcr", tech::CPCR, kNone },
    { "dnpv", tech::DNPV, kNone },
    { "dnpp", tech::DNPV, kPolarographic },
    { "dnpsv", tech::DNPV, kStripping },
    { "secm", tech::SECM, kNone },
    { "pac", tech::PAC, kNone },
    { "psc", tech::PSC, kNone },
    { "ocpt", tech::OCPT, kNone },
    { "ssf", tech::SSF, kNone },
    { "impe", tech::IMPE, kNone },
    { "step", tech::STEP, kNone },
    { "qcm", tech::QCM, kNone },
    { "sstep", tech::SSTEP, kNone },
    { "istep", tech::ISTEP, kNone },
    { "ipad", tech::IPAD, kNone },
    { "swg", tech::SWG, kNone },
    { "sonic", tech::SONIC, kNone },
    { "ecn", tech::ECN, kNone },
    { "smpl", tech::SMPL, kNone },
    { "sisecm", tech::SISECM, kNone },
    { "ftacv", tech::FTACV, kNone },
    { "zccc", tech::ZCCC, kNone },
    { "ichrg", tech::GCD, kNone },
    { "actb", tech::ACTB, kNone },
    { "gitt", tech::GITT, kNone },
    { "pitt", tech::PITT, kNone },
};

} // namespace

// Fills the abbreviation and full name from the technique number and the two variant flags. A flag
// whose variant is missing is passed over: technique 8 with both flags set has no polarographic
// form and becomes "SWSV", while technique 4 stays "CA" whatever the flags are. The flags
// themselves are not changed.
void CTechInfo::LoadNames()
{
    // The number is used directly as an array index. With 47 rows, 46 is the last one accepted;
    // anything outside leaves both strings as they were.
    if (m_iTechnique < 0 || m_iTechnique >= static_cast<int>(std::size(kTechniques)))
        return;
    const TechRow& row = kTechniques[m_iTechnique];
    // The polarographic variant is tested first, so both flags give it.
    const Variant* chosen = &row.plain;
    // Any nonzero flag counts as set. For technique 2 with both flags set, this branch gives "SCP"
    // and the stripping form "SCSV" is never considered.
    if (m_iPolarographic && row.polarographic.abbrev)
        chosen = &row.polarographic;
    else if (m_iStripping && row.stripping.abbrev)
        chosen = &row.stripping;
    // Never null here: the plain form always exists, and the other two are chosen only after their
    // abbreviation was tested.
    m_strAbbrev = chosen->abbrev;
    m_strName = chosen->name;
}

// Works in the other direction from LoadNames(): takes the word in m_strAbbrev and sets the
// technique and flags, returning 1 on a match and 0 otherwise. It does not touch the strings, so
// after "echrg" the abbreviation still holds that word and m_strName its earlier value until
// LoadNames() is called. Not every abbreviation from the technique table can be read back: "CSV"
// has no keyword and returns 0.
int CTechInfo::ParseKeyword()
{
    // Cleared before the search, so a word that matches nothing still resets both flags.
    m_iPolarographic = 0;
    m_iStripping = 0;
    for (const Keyword& k : kKeywords) {
        // The whole word must match, so "cv" is not mistaken for the start of a longer keyword.
        if (!plat::EqualsAsciiNoCase(m_strAbbrev, k.word))
            continue;
        // "cp" always gives tech::CP, although rows 15 and 43 share the abbreviation "CP";
        // tech::GCD is reached only through "ichrg".
        m_iTechnique = k.technique;
        // A keyword holds a single Flag, so at most one of the two members becomes 1: "dpp" gives
        // 1 and 0, "dpsv" gives 0 and 1.
        m_iPolarographic = k.flag == kPolarographic ? 1 : 0;
        m_iStripping = k.flag == kStripping ? 1 : 0;
        return 1;
    }
    // m_iTechnique keeps its previous value here, so callers need the return value to tell a match
    // from a leftover number.
    return 0;
}
