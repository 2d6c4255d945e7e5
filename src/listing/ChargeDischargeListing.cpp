// The charge-discharge listing: turn detection, battery and hold lines, turn records, summaries
// and the hold-current table.
#include "listing/ChargeDischargeListing.h"

#include "datafile/techniqueids.h"
#include "dataproc/convert.h"
#include "listing/CListData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSecondsPerHour = 3600.0f;

} // namespace

ChargeDischargeListing::ChargeDischargeListing(CListData& list)
    : m_list(list)
{ }

float ChargeDischargeListing::Potential(long long i) const
{
    return m_list.Y(0, i);
}

void ChargeDischargeListing::HoldPoints(long long& high, long long& low) const
{
    const bool cp = m_list.m_iTechnique == tech::CP;
    const float holdHigh = cp ? m_list.m_fStepT[2] : m_list.m_fHoldTimeHigh43;
    const float holdLow = cp ? m_list.m_fStepT[3] : m_list.m_fHoldTimeLow43;
    const auto points = [&](float hold) {
        return std::max(dataproc::SaturateToInt(static_cast<double>(hold / m_list.m_fSampleInterval) + 0.1), 0);
    };
    high = points(holdHigh);
    low = points(holdLow);
}

void ChargeDischargeListing::Allocate()
{
    // Room for about ten turns per segment; every turn is a listed point, so never more than
    // the points.
    const long long segments = dataproc::SaturateToInt(m_list.m_fSegments);
    const long long entries = segments * 105 / 10 + 5;
    m_capacity = std::clamp<long long>(entries - 1, 0, std::max(m_list.m_iPoints, 0));
    m_records.clear();
    m_records.reserve(static_cast<std::size_t>(std::min<long long>(m_capacity, 4096)));
}

void ChargeDischargeListing::Start()
{
    m_charging = dataproc::SaturateToInt(m_list.m_fInitPN) != 0;
    m_step = 1;
    m_cycle = 1;
    m_current = m_charging ? m_list.m_fCurrent2 : -m_list.m_fCurrent1;
    m_time = m_qc = m_qd = m_wc = m_wd = 0.0f;
    m_highHold = m_lowHold = 0;
    if (m_list.m_bHoldAtLimits)
        HoldPoints(m_highHold, m_lowHold);
}

bool ChargeDischargeListing::IsTurn(long long i)
{
    const long long n = m_list.m_iPoints;
    const float y = Potential(i);

    // A second channel records the sign of the current: the instrument's own switching.
    if (m_list.m_bSecondChannel) {
        if (i == n - 1)
            return true;
        const float sign = m_list.Y(1, i);
        const bool cathodic = m_list.m_bCathodicPositive;
        return m_charging ? (cathodic ? sign > 0.0f : sign < 0.0f) : (cathodic ? sign < 0.0f : sign > 0.0f);
    }
    if (m_charging ? y > m_list.m_fHighE : y < m_list.m_fLowE)
        return true;

    if (i >= 8 && i + 8 < n) {
        // The last seven steps covered at least the distance to the limit: a turn when all
        // fourteen steps around the point agree (towards the limit before it, away after it).
        const float limit = m_charging ? m_list.m_fHighE : m_list.m_fLowE;
        const float before = Potential(i - 7);
        if (!(std::fabs(limit - before) <= std::fabs(y - before)))
            return false;
        const auto away = [&](float step) { return m_charging ? step < 0.0f : step > 0.0f; };
        const auto towards = [&](float step) { return m_charging ? step > 0.0f : step < 0.0f; };
        int vote = away(y - Potential(i - 1)) ? 1 : -1;
        for (long long m = 1; m <= 6; ++m)
            vote += towards(Potential(i - m) - Potential(i - m - 1)) ? 1 : -1;
        for (long long m = 1; m <= 7; ++m)
            vote += away(Potential(i + m) - Potential(i + m - 1)) ? 1 : -1;
        if (vote > 13)
            return true;
    }
    return WindowTest(i);
}

bool ChargeDischargeListing::WindowTest(long long i)
{
    const long long n = m_list.m_iPoints;
    const float low = m_list.m_fLowE;
    const float high = m_list.m_fHighE;
    const float start = Potential(0) - low;
    // Distance from the limit m points back; the first point's distance from the low limit
    // stands for points at or before the first.
    const auto distance = [&](long long m) {
        if (m >= i)
            return start;
        return m_charging ? high - Potential(i - m) : Potential(i - m) - low;
    };
    float d[8];
    for (int m = 0; m < 8; ++m)
        d[m] = distance(m);
    float sum = 0.0f;
    for (int m = 1; m < 8; ++m)
        sum += d[m];
    const float dy = i == 0 ? start : Potential(i) - Potential(i - 1);
    const bool flag = m_charging ? d[0] < (d[1] - d[7]) / 4.0f : d[0] < (d[7] - d[1]) / 4.0f;
    const bool away = m_charging ? dy < 0.0f : dy > 0.0f;

    if (i == n - 1)
        return true;
    if (i >= 1 && dy < 0.0f && flag && d[2] > 1.5f * d[1])
        return true;
    if (i >= 1 && flag && d[0] > sum / 10.0f && d[2] > 2.0f * d[1] && away)
        return true;
    if (i >= 1 && d[0] > sum / 4.0f && away)
        return true;
    // A run switched by time: a step against the trend of the last ten points.
    m_list.m_iComparePrev = 10;
    if (m_list.m_iSwitchPolarity == 1 && i > 10) {
        const float a = Potential(i) - Potential(i - 1);
        const float b = Potential(i - 1) - Potential(i - 10);
        return m_charging ? (a < 0.0f && b > 0.0f && 2.0f * b < -a) : (a > 0.0f && b < 0.0f && 2.0f * -b < a);
    }
    return false;
}

bool ChargeDischargeListing::Turn()
{
    const float interval = m_list.m_fSampleInterval;
    const float low = m_list.m_fLowE;
    const float high = m_list.m_fHighE;

    // The currents measured while the potential was held at the limit just reached; never more
    // than were stored.
    bool held = false;
    if (m_list.m_bHoldAtLimits) {
        const long long count = m_charging ? m_highHold : m_lowHold;
        for (long long q = 0; q < count && m_hold < m_list.m_iPoints2; ++q) {
            m_time += interval;
            const float stored = std::fabs(m_list.Y(1, m_hold++));
            m_current = m_charging ? stored : -stored;
            m_potential = m_charging ? high : low;
            const float charge = m_current * interval / kSecondsPerHour;
            const float energy = m_current * m_potential * interval / kSecondsPerHour;
            if (m_charging) {
                m_qc += charge;
                m_wc += energy;
            } else {
                m_qd += charge;
                m_wd += energy;
            }
            m_slope = 0.0f;
            WriteBatteryLine();
            held = true;
        }
    }

    if (static_cast<long long>(m_records.size()) < m_capacity) {
        // The end potential close to a limit is taken as the limit, the one just reached first.
        float end = m_potential;
        const auto snap = [&](float limit) {
            if (std::fabs(end - limit) < 0.02)
                end = limit;
        };
        snap(m_charging ? high : low);
        snap(m_charging ? low : high);
        const float slope = m_records.empty()
            ? (end - Potential(0)) / m_time
            : (end - m_records.back().endPotential) / (m_time - m_records.back().endTime);
        m_records.push_back({ m_time, end, m_step, m_cycle, m_current, m_qc, m_qd, m_wc, m_wd, slope });
    }

    ++m_step;
    if (m_charging) {
        m_current = -m_list.m_fCurrent1;
        m_qd = m_wd = 0.0f;
    } else {
        ++m_cycle;
        m_current = m_list.m_fCurrent2;
        m_qc = m_qd = m_wc = m_wd = 0.0f;
    }
    m_charging = !m_charging;
    return held;
}

void ChargeDischargeListing::WritePoint(long long i)
{
    if (IsTurn(i) && Turn())
        return;
    const float interval = m_list.m_fSampleInterval;
    const float y = Potential(i);
    if (i == 1)
        m_slope = (Potential(1) - Potential(0)) / interval;
    else if (i >= 2)
        m_slope = std::fabs(Potential(i - 1) - Potential(i - 2)) / interval;
    if (m_charging) {
        m_qc += m_list.m_fCurrent2 * interval / kSecondsPerHour;
        m_wc += m_list.m_fCurrent2 * y * interval / kSecondsPerHour;
    } else {
        m_qd -= m_list.m_fCurrent1 * interval / kSecondsPerHour;
        m_wd -= m_list.m_fCurrent1 * y * interval / kSecondsPerHour;
    }
    m_time += interval;
    m_potential = y;
    WriteBatteryLine();
}

void ChargeDischargeListing::AddColumn(const char* text)
{
    m_list.AppendSeparator();
    m_list.m_szLine += text;
}

void ChargeDischargeListing::WriteBatteryLine()
{
    CListData& l = m_list;
    const int d = l.m_iSigFigures;
    l.m_szLine = l.FormatFixed(m_time, 3);
    AddColumn(l.FormatFixed(m_potential, 4));
    AddColumn(l.FormatFixed(static_cast<float>(m_step), 0));
    AddColumn(l.FormatFixed(static_cast<float>(m_cycle), 0));
    AddColumn(l.FormatExp(m_current, 3));
    for (const float v : { m_qc, m_qd, m_wc, m_wd })
        AddColumn(l.FormatExp(v, d));
    AddColumn(l.FormatFixed(m_slope, d));
    l.OutputLine();
}

void ChargeDischargeListing::WriteClosing()
{
    if (m_list.m_bBatteryCp)
        WriteSummaries();
    else if (m_list.m_bHoldAtLimits)
        WriteHoldCurrents();
}

void ChargeDischargeListing::WriteSummaries()
{
    CListData& l = m_list;
    const int d = l.m_iSigFigures;
    // A capacity or energy of 0 and a ratio with a 0 in it are left empty.
    const auto amount = [&](float v) { AddColumn(v == 0.0f ? "" : l.FormatExp(v, d)); };
    const auto ratio = [&](float a, float b) {
        AddColumn(a == 0.0f || b == 0.0f ? "" : l.FormatFixed(std::fabs(a / b), d));
    };
    const auto cycleColumns = [&](int cycle, float qc, float qd, float wc, float wd) {
        l.m_szLine = l.FormatFixed(static_cast<float>(cycle), 0);
        amount(qc);
        amount(qd);
        ratio(qc, qd);
        amount(wc);
        amount(wd);
        ratio(wc, wd);
    };

    l.LineText(std::string());
    l.LineText(std::string());
    l.LineText("Summary:");
    l.LineText("Time/sec, Potential/V, Step, Cycle, Current/A, Charge Capacity (Ah), Discharge Capacity (Ah), "
               "Charge Energy (Wh), Discharge Energy (Wh), dV/dt(V/s), dt/dV(s/V)");
    for (const Record& r : m_records) {
        l.m_szLine = l.FormatFixed(r.endTime, 3);
        AddColumn(l.FormatFixed(r.endPotential, 4));
        AddColumn(l.FormatFixed(static_cast<float>(r.step), 0));
        AddColumn(l.FormatFixed(static_cast<float>(r.cycle), 0));
        AddColumn(l.FormatExp(r.current, 3));
        for (const float v : { r.qc, r.qd, r.wc, r.wd })
            AddColumn(l.FormatExp(v, d));
        // A slope over no time, or the inverse of no slope, is left empty as the ratios are.
        const float inverse = r.slope != 0.0f ? 1.0f / r.slope : 0.0f;
        AddColumn(std::isfinite(r.slope) ? l.FormatFixed(r.slope, d) : "");
        AddColumn(r.slope != 0.0f && std::isfinite(inverse) ? l.FormatFixed(inverse, d) : "");
        l.OutputLine();
    }

    l.LineText(std::string());
    l.LineText(std::string());
    l.LineText("Summary:");
    l.LineText("Cycle, Charge Capacity (Ah), Discharge Capacity (Ah), Chrg_Q/Dis_Q, Charge Energy (Wh), "
               "Discharge Energy (Wh), Chrg_Wh/Dis_Wh, Chrg_E(V), Dis_E(V) ");
    // One line per cycle closed by a record: its charge end potential is that of the record
    // before, when the cycle both charged and discharged.
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        const Record& rec = m_records[r];
        if (r + 1 < m_records.size() && m_records[r + 1].cycle == rec.cycle)
            continue;
        cycleColumns(rec.cycle, rec.qc, rec.qd, rec.wc, rec.wd);
        const bool both = rec.qc != 0.0f && rec.qd != 0.0f;
        AddColumn(r >= 1 && both ? l.FormatFixed(m_records[r - 1].endPotential, d) : "");
        AddColumn(l.FormatFixed(rec.endPotential, d));
        l.OutputLine();
    }
    // The cycle still running.
    cycleColumns(m_cycle, m_qc, m_qd, m_wc, m_wd);
    if (!m_records.empty() && m_records.back().cycle == m_cycle) {
        AddColumn(l.FormatFixed(m_records.back().endPotential, d));
        AddColumn(l.FormatFixed(m_potential, d));
    } else {
        AddColumn(l.FormatFixed(m_potential, d));
        AddColumn("");
    }
    l.OutputLine();
}

void ChargeDischargeListing::WriteHoldCurrents()
{
    CListData& l = m_list;
    long long high = 0;
    long long low = 0;
    HoldPoints(high, low);
    if (high == 0 && low == 0)
        return;
    l.LineText(std::string());
    l.LineText("Hold Time/sec, Current/A");
    // Every stored hold current, never past the values copied in.
    const long long n = std::max(l.m_iPoints, 0);
    const long long end = std::min<long long>(n + std::max(l.m_iPoints2, 0), static_cast<long long>(l.m_nY));
    float time = 0.0f;
    for (long long i = n; i < end; ++i) {
        time += l.m_fSampleInterval;
        l.m_szLine = l.FormatFixed(time, 3);
        AddColumn(l.FormatExp(l.m_pfY[i], 3));
        l.AppendSeparator();
        l.OutputLine();
    }
}
