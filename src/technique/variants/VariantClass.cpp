#include "technique/variants/VariantClass.h"

#include "technique/variants/families.h"

#include <iterator>

namespace variants {

const ElectrodeIds kElectrodeIds = {
    { 522, 535, 532, 523, 536, 533, 529 },
    { 510, 511, 512, 513, 514, 515, 516 },
    { 521, 524, 525, 526, 527, 528, 530 },
    { 1199, 1200, 1201, 1202, 1203, 1204, 1205 },
    { 1701, 1702, 1703, 1704 },
    { 1697, 1698, 1699, 1700 },
    541,
    517,
    531,
    1206,
    1760,
};

namespace {

constexpr const char* kScanModeButtons[] = { "Simultaneous", "Sequential" };

constexpr ControlDef kMultiElectrode[] = {
    { 1012, Exch::Check, "m_bE1On", "E1 On" },
    { 201, Exch::Radio, "m_iScanMode", "Scan Mode", kByClass, kScanModeButtons },
    { 1449, Exch::Check, "m_bIndependentCell", "Independent Cell" },
};

} // namespace

const std::span<const ControlDef> kMultiElectrodeControls = kMultiElectrode;

const ListDef* ComboList::For(int selector) const
{
    for (const ListChoice& c : choices) {
        if (c.selector == selector || c.selector == kAnySelector)
            return c.list;
    }
    return nullptr;
}

std::span<const Family> Families()
{
    static constexpr Family kFamilies[] = {
        { "lsv", LsvClasses },     { "scv", ScvClasses },     { "npv", NpvClasses },       { "swv", SwvClasses },
        { "shacv", ShacvClasses }, { "tafel", TafelClasses }, { "it", ItClasses },         { "tpa", TpaClasses },
        { "ipad", IpadClasses },   { "hmv", HmvClasses },     { "ftacv", FtacvClasses },   { "step", StepClasses },
        { "ssf", SsfClasses },     { "imp", ImpClasses },     { "impsns", ImpSnsClasses }, { "impe", ImpeClasses },
        { "impt", ImptClasses },   { "ocpt", OcptClasses },   { "psa", PsaClasses },       { "psc", PscClasses },
        { "secm", SecmClasses },   { "spc", SpcClasses },     { "qcm", QcmClasses },       { "sstep", SstepClasses },
        { "swg", SwgClasses },     { "sonic", SonicClasses }, { "ca", CaClasses },         { "cv", CvClasses },
        { "cc", CcClasses },       { "dpv", DpvClasses },     { "be", BeClasses },         { "cp", CpClasses },
        { "dpa", DpaClasses },
    };
    return kFamilies;
}

const VariantClass* FindClass(const std::string& name)
{
    for (const Family& f : Families()) {
        for (const VariantClass& c : f.classes()) {
            if (name == c.name)
                return &c;
        }
    }
    return nullptr;
}

} // namespace variants
