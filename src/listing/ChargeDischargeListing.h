// The charge-discharge listing of chronopotentiometric data: battery lines with running time,
// step, cycle, current, capacities and energies; the turns between charging and discharging found
// in the potential curve; the hold lines at the limits; the two summaries; and the table of hold
// currents of a run held at its limits.
#pragma once

#include <vector>

class CListData;

/// The state of one data section's charge-discharge listing, working on the listing's members
/// and sink.
class ChargeDischargeListing
{
public:
    explicit ChargeDischargeListing(CListData& list);

    /// Sets aside the turn records (the battery option).
    void Allocate();
    /// The state at the start of the run and the hold points (the data section's opening block);
    /// without it step, cycle, state and current start at 0 and no hold lines are written.
    void Start();
    /// Lists point i: the turn test, the hold lines of a turn or the point's own line.
    void WritePoint(long long i);
    /// After the last point: the two summaries (battery option), or the hold-current table.
    void WriteClosing();

private:
    struct Record
    {
        float endTime;
        float endPotential;
        int step;
        int cycle;
        float current;
        float qc, qd, wc, wd;
        float slope;
    };

    bool IsTurn(long long i);
    bool WindowTest(long long i);
    /// Hold lines, turn record and change of state; true when hold lines replace point i.
    bool Turn();
    void AddColumn(const char* text);
    void WriteBatteryLine();
    void WriteSummaries();
    void WriteHoldCurrents();
    /// Hold points at the high and the low limit from the hold times.
    void HoldPoints(long long& high, long long& low) const;
    float Potential(long long i) const;

    CListData& m_list;
    bool m_charging = false;
    int m_step = 0;
    int m_cycle = 0;
    float m_current = 0.0f;
    float m_time = 0.0f;
    float m_potential = 0.0f;
    float m_slope = 0.0f;
    float m_qc = 0.0f;
    float m_qd = 0.0f;
    float m_wc = 0.0f;
    float m_wd = 0.0f;
    long long m_hold = 0; ///< next stored hold current
    long long m_highHold = 0;
    long long m_lowHold = 0;
    long long m_capacity = 0; ///< turns that can be recorded
    std::vector<Record> m_records;
};
