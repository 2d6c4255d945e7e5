// The phase bookkeeping of the galvanostatic intermittent titration: the kind of the present
// segment (1 anodic, else cathodic), the segment number, and the countdowns of its pulse and rest
// in data intervals, which label each point of the status line.
#pragma once

namespace engine {

enum class TitrationPhase { Pulse, Rest, Unknown };

struct TitrationCountdown
{
    /// Data intervals of the anodic pulse and rest, and of the cathodic ones (slots 267, 260,
    /// 268, 261).
    int anodicPulse = 1;
    int anodicRest = 0;
    int cathodicPulse = 1;
    int cathodicRest = 0;

    int kind = 0;      ///< the present kind: 1 anodic, anything else cathodic
    long segment = 1;  ///< segments begun
    int pulse = 0;     ///< pulse intervals still to come
    int rest = 0;      ///< rest intervals still to come

    /// Starts at the truncated Initial Polarity.
    void Start(int initialPolarity);
    /// One data interval with the instrument's status byte before it: a byte other than the
    /// present kind begins a segment of that kind. Returns the label of the interval: the pulse
    /// or the rest of bytes 0 and 1, Unknown for any other byte (its text stays as it was).
    TitrationPhase Next(int statusByte);

private:
    void Reload();
};

} // namespace engine
