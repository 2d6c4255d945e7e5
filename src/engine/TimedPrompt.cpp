/*
 * Turns elapsed clock ticks into whole units for prompts that count up or down. A timer message
 * only prompts a look at the clock: SecondsCountdown::OnTimer calls CountDownSeconds, which takes
 * the new seconds from TakeDue and updates the field. The start tick and the counted units belong
 * together and are reset as a pair.
 */
#include "engine/TimedPrompt.h"

#include "platform/clock.h"

#include <algorithm>

TimedPrompt::TimedPrompt(int resourceId, std::string caption, int periodMs)
    : Dialog(resourceId, std::move(caption))
    , m_tick(plat::TickCount)
    , m_periodMs(periodMs)
{ }

bool TimedPrompt::OnInitDialog()
{
    Dialog::OnInitDialog();
    m_bPaused = 0;
    m_iCounted = 0;
    m_dwStartTick = m_tick();
    SetTimer(kTimerId, m_periodMs);
    return true;
}

void TimedPrompt::OnPauseResume()
{
    m_bPaused = m_bPaused ? 0 : 1;
    if (!m_bPaused) {
        m_dwStartTick = m_tick();
        // Left at 5, say, this would hold the count still for the first five seconds after a
        // resume.
        m_iCounted = 0;
    }
}

int TimedPrompt::TakeDue(std::uint32_t unitMs)
{
    if (m_bPaused)
        return 0;
    m_dwNowTick = m_tick();
    const std::uint32_t units = (m_dwNowTick - m_dwStartTick) / unitMs;
    const int due = static_cast<int>(units - static_cast<std::uint32_t>(m_iCounted));
    if (due <= 0)
        return 0;
    // The start tick stays put, so fractions carry over: with 1000 ms units, 2350 ms gives 2 due,
    // 2900 ms none, 3100 ms one more.
    m_iCounted = static_cast<int>(units);
    return due;
}

void TimedPrompt::CountDownSeconds(int& remaining, int fieldId)
{
    const int due = TakeDue(1000);
    if (due <= 0)
        return;
    remaining -= due;
    if (remaining <= 0)
        EndDialog(plat::kIdOk);
    // A stalled window takes the seconds it missed at once, and the count shows where it went:
    // the tick that ends the prompt shows 0 or below.
    SetText(fieldId, std::to_string(remaining));
}

void TimedPrompt::CountUpSeconds(int& elapsed, int fieldId)
{
    if (TakeDue(1000) <= 0)
        return;
    elapsed = m_iCounted;
    SetText(fieldId, std::to_string(elapsed));
}

// Checking every 200 ms shows a new second at most about 200 ms late while messages arrive on
// time.
SecondsCountdown::SecondsCountdown(int resourceId, std::string caption, std::string totalLabel, std::string endLabel)
    : TimedPrompt(resourceId, std::move(caption), 200)
{
    AddEdit(kIdTotal, std::move(totalLabel)).ReadOnly();
    AddEdit(kIdRemaining, "Remaining Time(sec) ........").ReadOnly();
    AddButton(kIdPauseResume, "&Pause/Resume");
    AddButton(plat::kIdCancel, std::move(endLabel));
    OnClicked(kIdPauseResume, &SecondsCountdown::OnPauseResume);
}

void SecondsCountdown::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdTotal, m_iTotal, 0, 32767);
    dx.Int(kIdRemaining, m_iRemaining, 0, 32767);
}

void SecondsCountdown::OnTimer(int timerId)
{
    Dialog::OnTimer(timerId);
    if (timerId == kTimerId)
        CountDownSeconds(m_iRemaining, kIdRemaining);
}
