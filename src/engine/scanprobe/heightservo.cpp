// The height-feedback law of the constant-current probe methods.
#include "engine/scanprobe/heightservo.h"

#include <cmath>

namespace engine {

HeightServo::HeightServo(float kp, float ki, float kd, float setCurrent, float tolerance, float maxStep, bool insulating)
    : m_kp(kp)
    , m_ki(ki)
    , m_kd(kd)
    , m_set(std::fabs(setCurrent))
    , m_tolerance(tolerance)
    , m_maxStep(maxStep)
    , m_insulating(insulating)
{ }

// The state starts at zero, not at the set point, so a first reading equal to the set current
// gives 2 M + M / 50, which the clamp cuts to M.
HeightServo HeightServo::ForImaging(float maxIncr, float setCurrent, float tolerance, bool insulating)
{
    return HeightServo(2.0f * maxIncr, maxIncr, maxIncr / 50.0f, setCurrent, tolerance, maxIncr, insulating);
}

// The gains are halved but the clamp stays at the full maxIncr, and the tolerance is fixed at 1 %.
HeightServo HeightServo::ForZProbe(float maxIncr, float setCurrent, bool insulating)
{
    const float h = maxIncr / 2.0f;
    return HeightServo(2.0f * h, h, h / 50.0f, setCurrent, 1.0f, maxIncr, insulating);
}

HeightServo HeightServo::ForImpedance(float maxIncr, float setImpedance, float tolerance)
{
    HeightServo s(4.0f * maxIncr, 2.0f * maxIncr, maxIncr / 25.0f, setImpedance, tolerance, maxIncr, false);
    // With all three states at 1, a first |Z| on the set point gives an increment of 0 instead of
    // a jump.
    s.ResetToSetPoint();
    return s;
}

bool HeightServo::IsInsulating(float startCurrent, float setCurrent)
{
    return startCurrent > std::fabs(setCurrent);
}

void HeightServo::Shift(float i)
{
    // Oldest first: copying m_e into m_e1 before this line would lose the value m_e2 needs.
    m_e2 = m_e1;
    m_e1 = m_e;
    // A set current of 0 cannot come from the dialogs; the ratio then stays finite.
    m_e = m_set > 0.0f ? i / m_set : 0.0f;
}

float HeightServo::Increment() const
{
    // This is the incremental PID form, so the Z position itself holds the integral and no error
    // sum is kept. With gains 2, 1, 0.02 and e going from 1, 1 to 1.1, the sum is 0.2 + 0.1 +
    // 0.002 = 0.302.
    const float sum = m_kp * (m_e - m_e1) + m_ki * (m_e - 1.0f) + m_kd * (m_e - 2.0f * m_e1 + m_e2);
    return m_insulating ? sum : -sum;
}

bool HeightServo::Contradicts(float i, bool alsoSetCurrent) const
{
    if (m_insulating)
        return i > 1.25f * m_startCurrent && (!alsoSetCurrent || i > 1.25f * m_set);
    return i < 0.75f * m_startCurrent && (!alsoSetCurrent || i < 0.75f * m_set);
}

float HeightServo::Clamp(float dz, float limit)
{
    if (std::fabs(dz) > limit)
        return dz > 0.0f ? limit : -limit;
    return dz;
}

bool HeightServo::WithinBand(float i, float bandPercent) const
{
    // Both bounds are strict, so a band of 0 % matches no reading.
    return (1.0f - bandPercent / 100.0f) * m_set < i && i < (1.0f + bandPercent / 100.0f) * m_set;
}

HeightServo::Step HeightServo::Next(float i, bool targetTest, int limit, float& dz)
{
    Shift(i);
    if (targetTest) {
        // The test is one-sided: at 5 % an insulator run stops below 1.05 x the set current, a
        // conductor run above 0.95 x. dz is left unwritten then.
        const bool reached = m_insulating ? i < (1.0f + m_tolerance / 100.0f) * m_set
                                          : i > (1.0f - m_tolerance / 100.0f) * m_set;
        if (reached)
            return Step::Reached;
    }
    dz = Increment();
    // The count adds up over calls and a plausible reading does not clear it; ResetCounter() does.
    // The start current must be set beforehand.
    if (Contradicts(i, false))
        ++m_counter;
    if (m_counter > limit)
        return Step::Implausible;
    dz = Clamp(dz, m_maxStep);
    return Step::Move;
}

HeightServo::Step HeightServo::Follow(float z, float limit, float& dz)
{
    Shift(z);
    if (WithinBand(z, m_tolerance))
        return Step::Reached;
    dz = Clamp(Increment(), limit);
    return Step::Move;
}

} // namespace engine
