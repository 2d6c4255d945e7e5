// The blocks that end files of simulated or fitted data: the simulation settings of
// voltammograms and the circuit tables of impedance spectra, with the older 216-byte element
// records converted into the current 276-byte form.
#include "datafile/CExpData.h"

#include <algorithm>
#include <cstring>

namespace {

// Element records of this version on carry their completed fields.
constexpr int kCompleteElementsVersion = 21;
// Element count and record form share one stored word, form * 1000 + count, so a count has to stay
// below 1000 for the two to separate again.
constexpr int kElementFormWeight = 1000;
constexpr std::size_t kOldElementBytes = 216;

// Puts the value together byte by byte, lowest byte first, so the result depends on neither the
// host's byte order nor the alignment of p.
std::int32_t LoadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                                     | std::uint32_t(p[3]) << 24);
}

float LoadF32(const std::uint8_t* p)
{
    const std::uint32_t u = static_cast<std::uint32_t>(LoadI32(p));
    float f;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Both bounds are inclusive: an element with no terminals on a side passes, and so does one that
// fills all its slots.
bool ValidTerminals(const CCircuitElement& e)
{
    constexpr int kTerminals = CCircuitElement::kSlots;
    return e.leftCount >= 0 && e.leftCount <= kTerminals && e.rightCount >= 0 && e.rightCount <= kTerminals;
}

} // namespace

// The order of the calls is the layout of the block, so a field moved, added or dropped here
// shifts everything behind it. The result is that of the last string alone.
int CExpData::SerializeSimulation()
{
    RwWord(m_iSimWord1);
    RwWord(m_iSimWord2);
    // The reserved entries all pass through one member; they hold the places of the fields that
    // follow.
    for (int k = 0; k < 4; ++k)
        RwWord(m_iReservedWord);
    for (int* word : { &m_iSimWord3, &m_iSimWord4, &m_iSimWord5, &m_iSimWord6 })
        RwInt(*word);
    for (int k = 0; k < 4; ++k)
        RwInt(m_iReservedInt);
    RwFloat(m_fSimTemperature);
    RwFloat(m_fElectrodeArea);
    RwFloat(m_fSimValue2);
    RwFloat(m_fSimValue3);
    for (int r = 0; r < kSimReactions; ++r) {
        RwFloat(m_fSimK[r]);
        RwFloat(m_fSimE0[r]);
        RwFloat(m_fSimAlpha[r]);
    }
    for (int s = 0; s < kSimSpecies; ++s) {
        RwFloat(m_fSimConc[s]);
        RwFloat(m_fSimD[s]);
    }
    for (int k = 0; k < 19; ++k)
        RwFloat(m_fReservedFloat);
    RwFloat(m_fSimValue0);
    ReadWrite(m_strSimSpecies, sizeof m_strSimSpecies);
    ReadWrite(m_strSimEquations, sizeof m_strSimEquations);
    return RwCodePageString(m_strSimMechanism, 8192, true);
}

void CExpData::SerializeElement(CCircuitElement& e)
{
    if (!m_iLoad) {
        e.Write(m_fileOut);
        return;
    }
    // The record is fetched whole before it is parsed; when the bytes cannot be had, the element
    // keeps what it held.
    std::uint8_t bytes[CCircuitElement::kBytes];
    if (ReadFileBytes(bytes, sizeof bytes)) {
        plat::BinaryReader record(bytes, sizeof bytes);
        (void)e.Read(record);
    }
}

void CExpData::SerializeLink(CCircuitLink& link)
{
    if (!m_iLoad) {
        link.Write(m_fileOut);
        return;
    }
    std::uint8_t bytes[CCircuitLink::kBytes];
    if (ReadFileBytes(bytes, sizeof bytes)) {
        plat::BinaryReader record(bytes, sizeof bytes);
        (void)link.Read(record);
    }
}

// Unpacks the 216 bytes that SerializeCircuit has just put in m_oldElement, by fixed offsets: the
// last terminal starts at 136 + 4 * 19 = 212 and ends the record.
void CExpData::ConvertOldElement(CCircuitElement& e)
{
    const std::uint8_t* const r = m_oldElement;
    std::memcpy(e.name, r, 11);
    e.type = LoadI32(r + 12);
    e.x = LoadI32(r + 16);
    e.y = LoadI32(r + 20);
    e.value[0] = LoadF32(r + 24);
    e.value[1] = LoadF32(r + 28);
    e.zRe = LoadF32(r + 32);
    e.zIm = LoadF32(r + 36);
    e.lower[0] = LoadF32(r + 40);
    e.upper[0] = LoadF32(r + 44);
    e.leftCount = LoadI32(r + 48);
    for (int k = 0; k < 20; ++k)
        e.left[k] = LoadI32(r + 52 + 4 * k);
    e.rightCount = LoadI32(r + 132);
    for (int k = 0; k < 20; ++k)
        e.right[k] = LoadI32(r + 136 + 4 * k);
    if (m_iFileVersion >= kCompleteElementsVersion)
        return;

    // Older files knew one or two parameters per element and no fixed flags.
    e.paramCount = e.type < 4 ? 1 : 2;
    if (e.paramCount == 2) {
        e.lower[1] = 0.5f;
        e.upper[1] = 0.5f;
    }
    // Everything starts out fixed; at most the first parameter is then freed, and freeCount has to
    // agree with the flags.
    std::fill(std::begin(e.fixed), std::end(e.fixed), std::uint8_t(1));
    e.freeCount = 0;
    // The eleventh byte of the name serves as a flag: 'T' keeps the first parameter fixed.
    if (e.name[10] != 'T') {
        e.fixed[0] = 0;
        e.freeCount = 1;
    }
    for (int k = 2; k < 5; ++k) {
        e.value[k] = 0.0f;
        e.lower[k] = 0.0f;
        e.upper[k] = 0.0f;
        e.fixed[k] = 1;
    }
}

int CExpData::SerializeCircuit()
{
    if (!m_iLoad) {
        // Clamped before writing, so that the stored counts match the records that follow and pass
        // the range checks on reading.
        m_iLinkCount = std::clamp(m_iLinkCount, 0, kMaxLinks);
        m_iElementCount = std::clamp(m_iElementCount, 0, kMaxElements);
    }
    RwI32(m_iLinkCount);
    // Checked before the loop, because the count from the file indexes m_links, whose entries are
    // used from 1.
    if (m_iLinkCount < 0 || m_iLinkCount > kMaxLinks)
        return 0;
    for (int k = 1; k <= m_iLinkCount; ++k)
        SerializeLink(m_links[k]);

    // Writing uses the current form, 1; on loading, the value from the file takes the place of
    // this one.
    int word = m_iElementCount + kElementFormWeight;
    RwI32(word);
    if (!m_iLoad) {
        for (int k = 1; k <= m_iElementCount; ++k)
            SerializeElement(m_elements[k]);
        return 1;
    }
    // A word of 1012 gives form 1 and 12 elements; a plain 12 gives form 0, the old records, and
    // also 12 elements.
    const int form = word / kElementFormWeight;
    const int count = word - kElementFormWeight * form;
    m_iElementCount = count;
    m_iElementFormat = form;
    if (count < 0 || count > kMaxElements)
        return 0;
    for (int k = 1; k <= count; ++k) {
        if (form == 1) {
            SerializeElement(m_elements[k]);
        } else if (form == 0) {
            ReadWrite(m_oldElement, kOldElementBytes);
            ConvertOldElement(m_elements[k]);
        } else {
            break;
        }
        // Terminal counts come straight from the file, so one out of range ends the load with 0.
        if (!ValidTerminals(m_elements[k]))
            return 0;
    }
    return 1;
}
