// The run engine's construction, buffers and point budgets.
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "link/instrumentstate.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes of the raw transmit buffer of table uploads.
constexpr std::size_t kTxBufferBytes = 132272;
// Values of the two small buffers of the Fourier-transform impedance method.
constexpr std::size_t kSmallValues = 12;
// Slot 156 holds the bit pattern of this real.
constexpr float kOne = 1.0f;

// A zero-filled block of n floats, or null when it cannot be had.
float* AllocateZeroed(std::size_t n)
{
    return n > 0 ? static_cast<float*>(std::calloc(n, sizeof(float))) : nullptr;
}

} // namespace

CRunEngine::CRunEngine()
    : m_txBuffer(kTxBufferBytes)
{
    m_fDacScale = static_cast<float>(g_calibration.m_fDacOffsetFactor * engine::kDacScaleFactor);
    m_fDacLimit = m_fDacStep * 32767.0f;
    m_iDataLength = g_nSystemDataLength;
    std::memcpy(&m_params[kSlotRealOne], &kOne, sizeof kOne);

    m_pSmall1 = AllocateZeroed(kSmallValues);
    m_pSmall2 = AllocateZeroed(kSmallValues);
    const std::size_t length = m_iDataLength > 0 ? static_cast<std::size_t>(m_iDataLength) : 0;
    const std::size_t image = static_cast<std::size_t>(kImageSide) * kImageSide;
    m_pX = AllocateZeroed(length);
    m_pY = AllocateZeroed(length);
    m_pImage1 = AllocateZeroed(image);
    m_pImage2 = AllocateZeroed(image);
    m_pWork1 = AllocateZeroed(length);
    m_pWork2 = AllocateZeroed(length);
    m_pFftRe = m_pWork1;
    m_pFftIm = m_pWork2;
    m_iBufferCapacity = m_pX && m_pY ? m_iDataLength : 0;
    // The piezo ranges in force when the run begins.
    for (int axis = 0; axis < 3; ++axis)
        m_fPiezoRange[axis] = g_fPiezoRange[axis];
}

CRunEngine::~CRunEngine()
{
    // A run that returned before its end closes its record here, while the buffers hold the point
    // still to be appended.
    CloseRetrieveRecord();
    for (float* p : { m_pX, m_pY, m_pImage1, m_pImage2, m_pWork1, m_pWork2, m_pSmall1, m_pSmall2 })
        std::free(p);
    if (m_retrieveFile)
        std::fclose(m_retrieveFile);
}

int CRunEngine::FastPointBudget(int channels) const
{
    const int budget = std::min(m_iBufferedPointLimit, m_iBufferCapacity);
    return channels == 2 ? budget / 2 : budget;
}

int CRunEngine::BoundToBuffers(int points, int channels) const
{
    const int capacity = channels == 2 ? m_iBufferCapacity / 2 : m_iBufferCapacity;
    return std::min(points, capacity);
}
