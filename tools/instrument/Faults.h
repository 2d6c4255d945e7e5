// Misbehaviour on purpose, for the host's reliability tests: the faults sit between the protocol
// and the wire, on the bytes received and the replies sent.
#pragma once

#include <cstdint>
#include <vector>

namespace ecinst {

struct FaultConfig
{
    bool silent = false;               ///< answers nothing at all
    bool noAa = false;                 ///< echoes the handshake but never sends 0xAA
    bool wrongModel = false;           ///< refuses every model code, as an instrument of another model
    bool garbage = false;              ///< stray bytes before each handshake answer
    bool partial = false;              ///< sends only the first half of every frame reply
    int slowMs = 0;                    ///< every answer goes out this late
    std::int64_t stallAfter = -1;      ///< after this many bytes received, answers nothing more
    std::int64_t disconnectAfter = -1; ///< after this many bytes received, the link is pulled
    int stallAtCode = -1;              ///< after acting on the first frame of this code, answers nothing more
    int stallAtControl = -1;           ///< from the first control byte of this value on, answers nothing
    std::int64_t stallDataAfter = -1;  ///< after this many bytes of run data sent, answers nothing more
};

class Faults
{
public:
    explicit Faults(FaultConfig config)
        : m_config(config)
    { }

    enum class Link { Normal, Stalls, Disconnects };
    /// Counts one received byte; says when this byte is the one that stalls or pulls the link.
    Link OnReceived();
    /// Notes a frame acted on; true when it is the one that stalls the link.
    bool StallsAtFrame(int code);
    /// Notes a control byte taken; true when it is the one that stalls the link (it is not answered).
    bool StallsAtControl(int byte);

    /// Cuts the run data a program owes to what the data fault still lets out; true when the cut
    /// stalls the link.
    bool CutRunData(std::vector<std::uint8_t>& bytes);

    /// False while the instrument answers nothing (silent, or stalled).
    bool Answers() const { return !m_config.silent && !m_stalled; }
    /// Whether a model code the instrument accepts is answered with 0xAA.
    bool SendsAccepted() const { return !m_config.noAa; }
    bool RefusesEveryModel() const { return m_config.wrongModel; }

    /// The bytes that carry one handshake answer (the echo or 0xAA): with the garbage fault,
    /// stray bytes that are neither 0x55 nor 0xAA come first.
    std::vector<std::uint8_t> HandshakeAnswer(std::uint8_t byte) const;
    /// A frame reply as sent: cut to its first half with the partial fault.
    std::vector<std::uint8_t> FrameReply(std::vector<std::uint8_t> reply) const;
    int DelayMs() const { return m_config.slowMs; }

    const FaultConfig& Config() const { return m_config; }

private:
    FaultConfig m_config;
    std::int64_t m_received = 0;
    std::int64_t m_dataSent = 0;
    bool m_stalled = false;
};

} // namespace ecinst
