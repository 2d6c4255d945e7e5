// The base of the small modal prompts that count on window timer 2 of their dialog: the
// countdowns of the cell, drop and delay commands and the prompts between the runs of a sequence.
// They count on the platform's millisecond tick counter, not the timer messages, so that late or
// dropped timer messages do not slow the count; Pause / Resume restarts the time base.
#pragma once

#include "platform/Dialog.h"

#include <cstdint>
#include <functional>
#include <string>

class TimedPrompt : public plat::Dialog
{
public:
    static constexpr int kTimerId = 2;
    static constexpr int kIdPauseResume = 307;

    /// Toggles the pause; a resume counts again from now, so the part of a unit that had run
    /// before the pause is not counted.
    void OnPauseResume();

    int m_bPaused = 0;
    int m_iCounted = 0; ///< whole units already counted since m_dwStartTick
    std::uint32_t m_dwStartTick = 0;
    std::uint32_t m_dwNowTick = 0;

    /// The tick counter read (plat::TickCount); tests give their own clock.
    std::function<std::uint32_t()> m_tick;

protected:
    TimedPrompt(int resourceId, std::string caption, int periodMs);

    /// The base initialisation, then counting starts now with the window timer running.
    bool OnInitDialog() override;

    /// Unless paused: the whole units of unitMs since the start that were not counted yet, which
    /// are then taken as counted; 0 while paused or when no new unit has passed. The difference
    /// of the 32-bit ticks is taken unsigned, so the wrap of the counter does no harm.
    int TakeDue(std::uint32_t unitMs);
    /// A whole-second countdown step: remaining drops by the seconds due, the field shows it, and
    /// at 0 or below the dialog ends with OK.
    void CountDownSeconds(int& remaining, int fieldId);
    /// A count-up step: elapsed becomes the whole seconds since the start when they grew, and the
    /// field shows it.
    void CountUpSeconds(int& elapsed, int fieldId);

private:
    int m_periodMs;
};

/// A whole-second countdown with the total and the remaining seconds in two read-only fields,
/// Pause / Resume and an end button (the cancel button): the cell-on and delay prompts.
class SecondsCountdown : public TimedPrompt
{
public:
    static constexpr int kIdTotal = 349;
    static constexpr int kIdRemaining = 350;

    int m_iTotal = 0;     ///< the whole time in seconds
    int m_iRemaining = 0; ///< seconds still to go; the caller sets it to the whole time

protected:
    SecondsCountdown(int resourceId, std::string caption, std::string totalLabel, std::string endLabel);
    /// Both fields as integers 0..32767.
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnTimer(int timerId) override;
};
