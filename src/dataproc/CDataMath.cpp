// CDataMath: buffers, life and the range check every operation shares.
#include "dataproc/CDataMath.h"

#include "platform/bulkmemory.h"

#include <cstdlib>

CDataMath::CDataMath(int nDataLength)
{
    // Index arithmetic stays within int up to 2^30 points (4 GB per buffer, far beyond the
    // largest system data length of 16 M).
    if (nDataLength <= 0 || nDataLength > (1 << 30))
        return;
    // calloc hands out zeroed pages without touching them, so building an object of 16 M
    // points per operation stays cheap.
    const auto points = static_cast<std::size_t>(nDataLength);
    float** buffers[] = { &m_pX, &m_pY, &m_pWorkRe, &m_pWorkIm, &m_pSpare };
    const auto allocate = [&] {
        for (float** buffer : buffers)
            *buffer = static_cast<float*>(std::calloc(points, sizeof(float)));
        m_pWeights = static_cast<float*>(std::calloc(kWeightSide * kWeightSide, sizeof(float)));
        if (m_pX && m_pY && m_pWorkRe && m_pWorkIm && m_pSpare && m_pWeights)
            return true;
        for (float** buffer : buffers) {
            std::free(*buffer);
            *buffer = nullptr;
        }
        std::free(m_pWeights);
        m_pWeights = nullptr;
        return false;
    };
    // Memory kept for the reuse of data arrays goes first when memory runs short.
    if (!allocate() && !(plat::ReleaseKeptBulk() && allocate()))
        return;
    for (int k = 0; k < kWeightSide * kWeightSide; ++k)
        m_pWeights[k] = 1.0f;
    m_nDataLength = nDataLength;
}

CDataMath::~CDataMath()
{
    std::free(m_pX);
    std::free(m_pY);
    std::free(m_pWorkRe);
    std::free(m_pWorkIm);
    std::free(m_pSpare);
    std::free(m_pWeights);
}

int CDataMath::ValidRange(int start, int end) const
{
    return m_nDataLength > 0 && start >= 0 && start <= end && end <= m_nDataLength;
}
