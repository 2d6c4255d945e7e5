// One line of a scanning-probe image or a probe scan curve (command 76): the stage carries the tip
// along the line, one increment per point, and after each point's time the instrument sends its
// reading (a 4-byte sum of the probe current, of the probe and the substrate current, or of the
// probe potential) at the point's position; after the last point it waits for the host's ESC.
#pragma once

#include "programs/Program.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ecinst {

struct ProbeLineSettings
{
    int readMode = 0;                ///< 0 probe current, 1 probe and substrate currents, 2 probe potential
    int points = 0;                  ///< points of the line
    std::uint32_t samples = 1;       ///< conversions summed into each value
    double interval = 0;             ///< seconds per point
    std::array<double, 3> startUm{}; ///< the tip at the line's start: x, y, Z travel
    std::array<double, 3> stepUm{};  ///< the tip's move per point
    std::uint16_t fineWord = 32768;
};

class ProbeLine : public Program
{
public:
    /// False when the line has no point or no time per point.
    bool Load(const ProbeLineSettings& settings);

    const char* Name() const override { return "probe line"; }
    std::uint16_t FineWord(double) const override { return m_set.fineWord; }
    double NextChange(double) const override;
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    ProbeLineSettings m_set;
    int m_sent = 0;
};

} // namespace ecinst
