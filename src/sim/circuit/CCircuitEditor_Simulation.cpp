// The impedance spectrum of the drawn circuit over a logarithmic frequency list, and the
// exchange of point data with the document: the measured spectrum taken into the working
// arrays and the simulated or fitted curve put into the data-set arrays.
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kTwoPi = 6.2831855f; ///< 2 pi in single precision
constexpr float kTwoPiToHz = 6.283185f;

// The ratio of neighbouring frequencies, each step rounded to single precision as the list is.
float DecadeStep(int pointsPerDecade)
{
    const float ln10 = static_cast<float>(std::log(10.0));
    const float q = ln10 / static_cast<float>(pointsPerDecade);
    return static_cast<float>(std::exp(static_cast<double>(q)));
}

} // namespace

int CCircuitEditor::Simulate(plat::DrawContext& /*dc*/)
{
    if (m_elementCount < 3 || m_linkCount == 0 || m_elements[1].rightCount <= 0 || m_elements[2].leftCount <= 0) {
        Refuse();
        plat::ShowMessage("Inanition circuit!", "Error!");
        return 0;
    }
    if (m_freqLow > m_freqHigh)
        std::swap(m_freqLow, m_freqHigh);
    if (m_pointsPerDecade <= 0)
        m_pointsPerDecade = 12;

    // Count the points from the low frequency up. A low frequency of 0 or a ratio that rounds to
    // 1 would never pass the high one: such lists end at one point over the limit.
    const float r = DecadeStep(m_pointsPerDecade);
    int count = 1;
    if (m_freqLow > 0.0f) {
        float f = m_freqLow;
        while (count <= kMaxPoints) {
            f *= r;
            if (f > m_freqHigh)
                break;
            ++count;
        }
    } else {
        count = 0;
    }
    m_pointCount = count;
    if (count > kMaxPoints || count < 2) {
        plat::ShowMessage("total n out of range", "    ERROR");
        return 0;
    }
    m_windowEnd = count;
    m_windowStart = 0;
    BuildFrequencyList();
    ComputeImpedances();
    return 1;
}

void CCircuitEditor::BuildFrequencyList()
{
    if (m_pointCount < 2 || m_pointCount > kMaxPoints || m_pointsPerDecade <= 0)
        return;
    const float r = DecadeStep(m_pointsPerDecade);
    auto last = static_cast<std::size_t>(m_pointCount - 1);
    m_omega[last] = m_freqLow * kTwoPi;
    m_sqrtOmega[last] = std::sqrt(m_omega[last]);
    for (std::size_t i = last; i-- > 0;) {
        m_omega[i] = m_omega[i + 1] * r;
        m_sqrtOmega[i] = std::sqrt(m_omega[i]);
    }
}

int CCircuitEditor::TakeMeasuredData()
{
    m_pointCount = m_dataCount;
    if (m_pointCount < 2 || m_pointCount >= kMaxPoints)
        return 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_pointCount); ++i) {
        m_omega[i] = m_dataFreq[i] * kTwoPiToHz;
        m_measZre[i] = m_dataZre[i];
        m_measZim[i] = m_dataZim[i];
        m_sqrtOmega[i] = std::sqrt(m_omega[i]);
        m_weight[i] = m_dataZre[i] * m_dataZre[i] + m_dataZim[i] * m_dataZim[i];
    }
    m_fitTolerance = static_cast<float>(m_pointCount) * 1e-12f;
    return 1;
}

void CCircuitEditor::StoreResult(int kind)
{
    m_dataCount = m_pointCount;
    const int n = m_pointCount < 0 ? 0 : m_pointCount > kMaxPoints ? kMaxPoints : m_pointCount;
    for (int i = 0; i < n; ++i) {
        int source = i;
        std::size_t target = static_cast<std::size_t>(i);
        if (kind == 2) {
            // The fitted curve is held flat at its edge values outside the fit window.
            source = i <= m_windowStart ? m_windowStart : i < m_windowEnd ? i : m_windowEnd - 1;
            source = source < 0 ? 0 : source >= n ? n - 1 : source;
            target += kMaxPoints;
        } else if (kind != 1) {
            break;
        }
        const auto s = static_cast<std::size_t>(source);
        m_dataFreq[target] = m_omega[s] / kTwoPiToHz;
        m_dataZre[target] = m_calcZre[s];
        m_dataZim[target] = m_calcZim[s];
    }
    m_resultKind = kind;
}
