// The program loader of command 110.
#include "Loader.h"

namespace ecinst {

namespace {

constexpr std::uint8_t kSyncBytes[] = { 0x5A, 0xAA, 0x00, 0xFF };

} // namespace

void Loader::Start(std::int64_t nowMs)
{
    m_state = State::Sync;
    m_next = 0;
    m_last = nowMs;
    m_image.clear();
}

// Each matching sync byte is echoed, and the fourth echo is followed by the ready byte, after
// which bytes are stored without an answer.
Loader::Step Loader::Feed(std::uint8_t byte, std::int64_t nowMs)
{
    Step step;
    m_last = nowMs;
    if (m_state == State::Image) {
        m_image.push_back(byte);
        return step;
    }
    // The state is tested first because m_next is 4 once the sync is complete, one past the end of
    // kSyncBytes.
    if (m_state != State::Sync || byte != kSyncBytes[m_next]) {
        // Not the loader's exchange: the host has gone back to commands.
        m_state = State::Off;
        step.taken = false;
        return step;
    }
    ++m_next;
    step.syncStep = m_next;
    // With m_missStep at 3, two bytes are echoed and the third ends the exchange unanswered.
    if (m_next == m_missStep) {
        m_state = State::Off;
        return step;
    }
    step.answered = true;
    step.answer.push_back(byte);
    if (m_next == 4) {
        // The ready byte settles step 5.
        if (m_missStep == 5) {
            m_state = State::Off;
            return step;
        }
        step.answer.push_back(kReadyByte);
        m_state = State::Image;
    }
    return step;
}

// Counted from the latest byte, or from Start before one arrives; -1 means nothing is pending.
std::int64_t Loader::NextDeadline() const
{
    switch (m_state) {
    case State::Sync:
        return m_last + kSyncQuietMs;
    case State::Image:
        return m_last + kImageQuietMs;
    default:
        return -1;
    }
}

// Reports a timeout once, since switching off removes the deadline. The image stays until the next
// Start.
bool Loader::Poll(std::int64_t nowMs)
{
    const std::int64_t due = NextDeadline();
    if (due < 0 || nowMs < due)
        return false;
    m_state = State::Off;
    return true;
}

} // namespace ecinst
