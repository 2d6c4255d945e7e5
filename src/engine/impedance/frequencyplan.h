// The frequency plan of an impedance sweep from the High down to the Low Frequency: which of the
// twelve decades run, the frequencies each holds and the order they are measured in, where the
// sweep ends, the measuring road and acquisition words of every point, the sine tables the
// instrument must hold and the expected duration. A pure object: the sweep walks its rows and
// recomputes a correlation point's words when its current range asks for the cycle fit.
#pragma once

#include "engine/conversions.h"

#include <vector>

namespace engine::imp {

/// Samples per record on the sampled road; acquisition mode word (slot 269) there.
inline constexpr int kRecordSamples = 2048;
inline constexpr int kSampledMode = 13;

/// What the plan reads: the run's parameters.
struct PlanInput
{
    float high = 1e5f;                                                   ///< High Frequency (Hz)
    float low = 1;                                                       ///< Low Frequency (Hz)
    float amplitude = 0.005f;                                            ///< V rms
    int points[12] = { 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12 }; ///< points per decade
    float avrg[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };             ///< Avrg/Cycles
    int lineFrequency = 60;
    bool fastPort = false;
    /// The current-range index the correlation points are planned with (the sweep starts at
    /// 3); above 7 they take the cycle fit.
    int rangeIndex = 3;
    /// Whether the first correlation point planned below the Low Frequency ends the plan. The
    /// sweep plans on and ends on the frequency it measured, which the cycle fit of a more
    /// sensitive range may move back above the Low Frequency.
    bool correlationEndsPlan = true;
};

/// The acquisition words of one correlation point.
struct CorrelationWords
{
    float frequency = 0; ///< the point's frequency (moved by the cycle fit)
    int samples = 0;     ///< slot 266: samples per signal period
    int tableOffset = 0; ///< slot 298
    int periods = 0;     ///< the periods of the table (before the averages)
    int sums = 0;        ///< slot 271: periods measured
    float interval = 0;  ///< the sample interval (s)
    int count = 0;       ///< conversions per sample: slots 262/263, slot 415
    int word236 = 0;     ///< slot 236
    TimerWords timer;    ///< slots 235, 237, 238
    int waitMs = 0;      ///< the wait before each read
};

/// One point of the sweep.
struct PlanRow
{
    int decade = 0;
    int index = 0;       ///< grid index in the decade
    float grid = 0;      ///< grid frequency, limited as measured
    float frequency = 0; ///< the frequency measured and recorded
    bool sampled = true; ///< decades 0..3: sampled records and the FFT
    int samples = 0;     ///< slot 266
    int sums = 0;        ///< slot 271
    int filter1 = 0;     ///< the filter pair of the point (SetFilterPair)
    int filter2 = 0;
    // Sampled road.
    float interval = 0; ///< the sample interval (s)
    float divisor = 0;  ///< decade 0's clock divisor
    int bin = 0;        ///< the expected FFT bin (m_iComp)
    bool mirrored = false;
    // Correlation road.
    CorrelationWords correlation;
    /// A sampled point whose frequency lies below 0.99 x Low Frequency: set up, not measured,
    /// and the sweep ends.
    bool endsSweep = false;
};

/// A sine table the instrument is sent: `length` words at `offset` of its table memory, after
/// `afterDecade` (-1: at the start of the sweep, and then only when the instrument's table
/// amplitude code differs from the run's).
struct PlanUpload
{
    int afterDecade = -1;
    int length = 0;
    int offset = 0;
};

/// The frequencies of a decade and its limits.
bool DecadeRuns(int k, float high, float low);
float DecadeBase(int k);
float DecadeTop(int k);
/// Grid point i of decade k with n points per decade: B_k x 10^(i/n).
float GridFrequency(int k, int i, int n);
/// The grid index decade k starts at for the high frequency.
int StartIndex(int k, int n, float high);
/// The last grid frequency the start-index search looks at (the decade's highest candidate).
float StartSearchTop(int k, int n, float high);
/// The grid frequency as the decade measures it (decades 0..2 have an upper limit).
float LimitGrid(int k, float f);
/// The record's sample interval of decades 1..3 for a grid frequency.
float SampledInterval(int k, float f);
/// The frequency on the record's grid: trunc(n si f) / (n si).
float RecordGridFrequency(float f, float si, int n);
/// The filter pair of a point.
void FilterPair(int k, float f, int& first, int& second);
/// The words of a correlation point of decade k (4..11) at grid frequency f.
CorrelationWords CorrelationPoint(int k, float f, int rangeIndex, float avrg, int lineFrequency);
/// The most sensitive current-range index a decade may use.
int MaxRangeIndex(int k);

class ImpedancePlan
{
public:
    explicit ImpedancePlan(const PlanInput& input);

    const std::vector<PlanRow>& Rows() const { return m_rows; }
    /// The sampled point at which the sweep ended by the Low Frequency (endsSweep set), or null.
    const PlanRow* EndRow() const { return m_end.endsSweep ? &m_end : nullptr; }
    const std::vector<PlanUpload>& Uploads() const { return m_uploads; }
    /// The expected duration of the sweep (s) that the countdown shows.
    float ExpectedDuration() const { return m_duration; }
    /// Whether the sweep ends on a point of its own (Low Frequency reached) rather than after
    /// its last decade.
    bool EndsByLowFrequency() const { return m_endsByLow; }

private:
    void AddSampledDecade(const PlanInput& in, int k);
    void AddCorrelationDecade(const PlanInput& in, int k);
    void AddUploadsAfter(int k);
    float Duration(const PlanInput& in) const;

    std::vector<PlanRow> m_rows;
    PlanRow m_end;
    std::vector<PlanUpload> m_uploads;
    float m_duration = 0;
    bool m_ended = false;
    bool m_endsByLow = false;
};

} // namespace engine::imp
