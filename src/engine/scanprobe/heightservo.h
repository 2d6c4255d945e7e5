// The height-feedback law of the probe servo methods: a PID step on the probe current normalised
// to the set current (or on the impedance magnitude normalised to the set impedance), the
// substrate kind that gives the step its sign, the test of readings that contradict that kind,
// and the clamp of the Z increment.
#pragma once

namespace engine {

class HeightServo
{
public:
    /// What one step on a reading leads to.
    enum class Step {
        Move,        ///< the next Z increment is in dz
        Reached,     ///< the reading lies on the set point's side of the tolerance
        Implausible, ///< the counter passed its limit: the run ends with ErrorCode()
    };

    /// Gains kp, ki, kd (um), the set current (its magnitude is used, A), the tolerance (%), the
    /// clamp (um) and the substrate kind.
    HeightServo(float kp, float ki, float kd, float setCurrent, float tolerance, float maxStep, bool insulating);
    /// The gains of the imaging and the probe scan curve from Max Z Incr M: 2 M, M, M / 50.
    static HeightServo ForImaging(float maxIncr, float setCurrent, float tolerance, bool insulating);
    /// The gains of the Z-probe control: M, M / 2, M / 100.
    static HeightServo ForZProbe(float maxIncr, float setCurrent, bool insulating);
    /// The constant-impedance loops: gains 4 M, 2 M, M / 25 on |Z| / set impedance, the band of
    /// the tolerance (%) on both sides, and an impedance above the set point moves the probe away
    /// (the sign of a conductor); the state starts at the set point.
    static HeightServo ForImpedance(float maxIncr, float setImpedance, float tolerance);
    /// The substrate kind from the current before the approach: insulating when it exceeds the
    /// set current's magnitude (equality is a conductor).
    static bool IsInsulating(float startCurrent, float setCurrent);

    /// e2 = e1, e1 = e, e = i / |set current|.
    void Shift(float i);
    /// The PID increment on the present state: toward the substrate (positive) while the current
    /// is above the set point over an insulator and below it over a conductor.
    float Increment() const;
    /// The reading contradicts the substrate kind: beyond 1.25 x (insulator) or below 0.75 x
    /// (conductor) the start current, and with alsoSetCurrent the set current as well.
    bool Contradicts(float i, bool alsoSetCurrent) const;
    /// dz held within +-limit.
    static float Clamp(float dz, float limit);
    /// (1 - band/100) |set| < i < (1 + band/100) |set|.
    bool WithinBand(float i, float bandPercent) const;

    /// The step of the imaging and probe scan loops on a new current magnitude i: the state shifted;
    /// with targetTest, Reached when i has come to the set point's side of the tolerance; else dz
    /// (clamped to the maximum step) and the reading counted when it contradicts the substrate
    /// kind, Implausible once the count exceeds limit.
    Step Next(float i, bool targetTest, int limit, float& dz);
    /// The step of the constant-impedance loops on a new |Z|: the state shifted; Reached strictly
    /// inside the tolerance band, else dz clamped to +-limit.
    Step Follow(float z, float limit, float& dz);
    /// e, e1 and e2 back at the set point (1).
    void ResetToSetPoint() { m_e = m_e1 = m_e2 = 1.0f; }
    /// The run error of an implausible run: 45 over an insulator, 46 over a conductor.
    int ErrorCode() const { return m_insulating ? 45 : 46; }

    void SetStartCurrent(float i) { m_startCurrent = i; }
    void ResetCounter() { m_counter = 0; }
    int Counter() const { return m_counter; }
    bool Insulating() const { return m_insulating; }
    float MaxStep() const { return m_maxStep; }

private:
    float m_kp;
    float m_ki;
    float m_kd;
    float m_set;
    float m_tolerance;
    float m_maxStep;
    bool m_insulating;
    float m_startCurrent = 0;
    float m_e = 0;
    float m_e1 = 0;
    float m_e2 = 0;
    int m_counter = 0;
};

} // namespace engine
