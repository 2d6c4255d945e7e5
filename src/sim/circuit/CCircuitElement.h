// One element of an equivalent circuit: the 276-byte record that data and circuit files store
// whole and the document keeps whole.
// Holds the least the document needs until the circuit subsystem lands.
#pragma once

#include <cstddef>
#include <cstdint>

struct CCircuitElement
{
    char m_szName[11] = {}; ///< byte 10 holds 'T' for one element kind of older records
    char m_pad1 = 0;
    std::int32_t m_iType = 0;
    std::int32_t m_iX = 0; ///< position in the editor's 0..10000 space
    std::int32_t m_iY = 0;
    std::int32_t m_iParamCount = 0;
    float m_fParam[5] = {};
    std::int32_t m_iFreeCount = 0;
    std::uint8_t m_bFixed[5] = {};
    std::uint8_t m_pad2[3] = {};
    float m_fLower[5] = {};
    float m_fUpper[5] = {};
    float m_fZRe = 0;
    float m_fZIm = 0;
    std::int32_t m_iLeftCount = 0;
    std::int32_t m_iLeft[20] = {};
    std::int32_t m_iRightCount = 0;
    std::int32_t m_iRight[20] = {};
};

static_assert(sizeof(CCircuitElement) == 276);
static_assert(offsetof(CCircuitElement, m_iType) == 12);
static_assert(offsetof(CCircuitElement, m_fParam) == 28);
static_assert(offsetof(CCircuitElement, m_bFixed) == 52);
static_assert(offsetof(CCircuitElement, m_fLower) == 60);
static_assert(offsetof(CCircuitElement, m_fZRe) == 100);
static_assert(offsetof(CCircuitElement, m_iLeftCount) == 108);
static_assert(offsetof(CCircuitElement, m_iRightCount) == 192);
