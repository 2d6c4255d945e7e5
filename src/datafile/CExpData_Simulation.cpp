// The blocks that end files of simulated or fitted data: the simulation settings of
// voltammograms and the circuit tables of impedance spectra, with the older 216-byte element
// records converted into the current 276-byte form.
#include "datafile/CExpData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Element records of this version on carry their completed fields.
constexpr int kCompleteElementsVersion = 21;
constexpr int kElementFormWeight = 1000;
constexpr std::size_t kOldElementBytes = 216;

std::int32_t LoadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                                     | std::uint32_t(p[3]) << 24);
}

float LoadF32(const std::uint8_t* p)
{
    const std::uint32_t u = static_cast<std::uint32_t>(LoadI32(p));
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

bool ValidTerminals(const CCircuitElement& e)
{
    constexpr int kTerminals = static_cast<int>(std::extent_v<decltype(CCircuitElement::m_iLeft)>);
    return e.m_iLeftCount >= 0 && e.m_iLeftCount <= kTerminals && e.m_iRightCount >= 0 && e.m_iRightCount <= kTerminals;
}

} // namespace

int CExpData::SerializeSimulation()
{
    RwWord(m_iSimWord1);
    RwWord(m_iSimWord2);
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
    ReadWrite(e.m_szName, sizeof e.m_szName);
    ReadWrite(&e.m_pad1, 1);
    for (int* v : { &e.m_iType, &e.m_iX, &e.m_iY, &e.m_iParamCount })
        RwI32(*v);
    for (float& v : e.m_fParam)
        RwFloat(v);
    RwI32(e.m_iFreeCount);
    ReadWrite(e.m_bFixed, sizeof e.m_bFixed);
    ReadWrite(e.m_pad2, sizeof e.m_pad2);
    for (float& v : e.m_fLower)
        RwFloat(v);
    for (float& v : e.m_fUpper)
        RwFloat(v);
    RwFloat(e.m_fZRe);
    RwFloat(e.m_fZIm);
    RwI32(e.m_iLeftCount);
    for (int& v : e.m_iLeft)
        RwI32(v);
    RwI32(e.m_iRightCount);
    for (int& v : e.m_iRight)
        RwI32(v);
}

void CExpData::ConvertOldElement(CCircuitElement& e)
{
    const std::uint8_t* const r = m_oldElement;
    std::memcpy(e.m_szName, r, sizeof e.m_szName);
    e.m_iType = LoadI32(r + 12);
    e.m_iX = LoadI32(r + 16);
    e.m_iY = LoadI32(r + 20);
    e.m_fParam[0] = LoadF32(r + 24);
    e.m_fParam[1] = LoadF32(r + 28);
    e.m_fZRe = LoadF32(r + 32);
    e.m_fZIm = LoadF32(r + 36);
    e.m_fLower[0] = LoadF32(r + 40);
    e.m_fUpper[0] = LoadF32(r + 44);
    e.m_iLeftCount = LoadI32(r + 48);
    for (int k = 0; k < 20; ++k)
        e.m_iLeft[k] = LoadI32(r + 52 + 4 * k);
    e.m_iRightCount = LoadI32(r + 132);
    for (int k = 0; k < 20; ++k)
        e.m_iRight[k] = LoadI32(r + 136 + 4 * k);
    if (m_iFileVersion >= kCompleteElementsVersion)
        return;

    // Older files knew one or two parameters per element and no fixed flags.
    e.m_iParamCount = e.m_iType < 4 ? 1 : 2;
    if (e.m_iParamCount == 2) {
        e.m_fLower[1] = 0.5f;
        e.m_fUpper[1] = 0.5f;
    }
    std::fill(std::begin(e.m_bFixed), std::end(e.m_bFixed), std::uint8_t(1));
    e.m_iFreeCount = 0;
    if (e.m_szName[10] != 'T') {
        e.m_bFixed[0] = 0;
        e.m_iFreeCount = 1;
    }
    for (int k = 2; k < 5; ++k) {
        e.m_fParam[k] = 0.0f;
        e.m_fLower[k] = 0.0f;
        e.m_fUpper[k] = 0.0f;
        e.m_bFixed[k] = 1;
    }
}

int CExpData::SerializeCircuit()
{
    if (!m_iLoad) {
        m_iLinkCount = std::clamp(m_iLinkCount, 0, kMaxLinks);
        m_iElementCount = std::clamp(m_iElementCount, 0, kMaxElements);
    }
    RwI32(m_iLinkCount);
    if (m_iLinkCount < 0 || m_iLinkCount > kMaxLinks)
        return 0;
    for (int k = 1; k <= m_iLinkCount; ++k)
        for (int& word : m_links[k].m_iWords)
            RwI32(word);

    int word = m_iElementCount + kElementFormWeight;
    RwI32(word);
    if (!m_iLoad) {
        for (int k = 1; k <= m_iElementCount; ++k)
            SerializeElement(m_elements[k]);
        return 1;
    }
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
        if (!ValidTerminals(m_elements[k]))
            return 0;
    }
    return 1;
}
