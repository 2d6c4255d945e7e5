// The instrument's program loader, entered by command 110: it meets the host by echoing the sync
// bytes 0x5A, 0xAA, 0x00 and 0xFF one by one, says it is ready with 0x01, then takes the image
// until the line stays quiet. It answers no image byte. A chosen sync step can be missed on
// purpose; the loader then gives up and the instrument reads commands again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ecinst {

class Loader
{
public:
    /// The image ends after this long without a byte.
    static constexpr std::int64_t kImageQuietMs = 1000;
    /// A loader that hears nothing this long before the image gives up.
    static constexpr std::int64_t kSyncQuietMs = 12000;
    static constexpr int kReadyByte = 0x01;

    /// missStep 1..4: that sync byte is not echoed; 5: no ready byte; 0: none missed.
    explicit Loader(int missStep = 0)
        : m_missStep(missStep)
    { }

    enum class State { Off, Sync, Image };

    /// Program mode: the loader waits for the first sync byte.
    void Start(std::int64_t nowMs);
    bool Active() const { return m_state != State::Off; }
    State GetState() const { return m_state; }

    /// What a received byte leads to.
    struct Step
    {
        bool taken = true;                ///< false: the loader has given up, the byte is a command's
        std::vector<std::uint8_t> answer; ///< bytes to send back
        int syncStep = 0;                 ///< 1..5 when the byte settled that step
        bool answered = false;            ///< the step was answered
    };
    Step Feed(std::uint8_t byte, std::int64_t nowMs);

    /// When Poll has something to do; -1 while off.
    std::int64_t NextDeadline() const;
    /// True once when the image has ended (it is then in Image()) or the loader gave up waiting;
    /// the loader is off afterwards.
    bool Poll(std::int64_t nowMs);

    const std::vector<std::uint8_t>& Image() const { return m_image; }

private:
    int m_missStep = 0;
    State m_state = State::Off;
    int m_next = 0; ///< sync bytes met so far
    std::int64_t m_last = 0;
    std::vector<std::uint8_t> m_image;
};

} // namespace ecinst
