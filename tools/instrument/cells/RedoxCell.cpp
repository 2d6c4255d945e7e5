// The redox cell by its semi-integral: under planar semi-infinite diffusion with equal
// diffusion coefficients, the semi-integral of the current, m(t) = nFA sqrt(D) (C*R - CR(0, t)),
// is fixed by the surface concentrations, and these by the potential (Nernst). The potential
// the instrument applies is a staircase of DAC steps, so m is a staircase too, and the current
// is exactly the sum of the steps' responses, dm / sqrt(pi (t - t_k)). Old steps are merged into
// blocks that are short against their age, which keeps the sums short over long runs.
#include "cells/RedoxCell.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr double kFaraday = 96485.33212; // C/mol
constexpr double kGas = 8.314462618;     // J/(mol K)
constexpr double kTemperature = 298.15;  // K
constexpr double kPi = 3.14159265358979323846;
constexpr double kMolPerCm3PerMilliMolar = 1e-6;
// The double layer per area and the standard rate constant of the couple: fast enough for its
// voltammograms to stay reversible, slow enough that its impedance shows the charge transfer.
constexpr double kDoubleLayerPerCm2 = 3.5e-6; // F/cm2
constexpr double kRateConstant = 0.03;        // cm/s

// A block may be merged while its length stays below this share of its age: the sum then
// errs by less than a few parts in 10^4 on the block's own share.
constexpr double kBlockShare = 0.02;
constexpr std::size_t kFirstCompaction = 1024;

// The bulk ratio of the forms that the rest potential is taken from when one form is absent.
constexpr double kRatioLimit = 1e6;

// 1 / (1 + exp(x)) without overflow.
double Logistic(double x)
{
    if (x > 0) {
        const double q = std::exp(-x);
        return q / (1.0 + q);
    }
    return 1.0 / (1.0 + std::exp(x));
}

// The charge-transfer resistance at E0 over 2; a blank (no form in the bulk) has no faradaic
// branch, which the impedance then leaves open.
double ChargeTransfer(double nf, const CellParams& p)
{
    const double conc = (p.concR + p.concO) * kMolPerCm3PerMilliMolar;
    return conc > 0 ? 1.0 / (nf * p.n * kFaraday * p.area * kRateConstant * conc) : HUGE_VAL;
}

} // namespace

RedoxCell::RedoxCell(const CellParams& p)
    : m_nf(p.n * kFaraday / (kGas * kTemperature))
    , m_scale(p.n * kFaraday * p.area * std::sqrt(p.diffusion))
    , m_e0(p.e0)
    , m_rs(p.rs)
    , m_doubleLayer(kDoubleLayerPerCm2 * p.area)
    , m_transfer(ChargeTransfer(m_nf, p))
    , m_concR(p.concR * kMolPerCm3PerMilliMolar)
    , m_concO(p.concO * kMolPerCm3PerMilliMolar)
{ }

double RedoxCell::SemiIntegral(double e) const
{
    // CR(0) = (C*O + C*R) / (1 + theta), theta = exp(nf (E - E0)) = CO(0) / CR(0).
    const double surfaceR = (m_concO + m_concR) * Logistic(m_nf * (e - m_e0));
    return m_scale * (m_concR - surfaceR);
}

void RedoxCell::Advance(double dt, double e, bool cellOn)
{
    // Back under potential control: the diffusion layer left by the current is not carried over.
    if (m_currentControl) {
        m_currentControl = false;
        m_on = false;
        m_steps.clear();
    }
    if (!cellOn) {
        m_on = false;
        m_steps.clear();
        m_compactAt = kFirstCompaction;
    } else {
        // Switching on starts from the bulk, where the semi-integral is 0.
        const double before = m_on ? m_m : 0.0;
        if (!m_on || e != m_e) {
            const double after = SemiIntegral(e);
            if (after != before)
                m_steps.push_back({ m_time, after - before, m_time, m_time, std::fabs(after - before) });
            m_m = after;
            m_e = e;
            m_on = true;
        }
    }
    if (dt > 0)
        m_time += dt;
    if (m_steps.size() >= m_compactAt)
        Compact();
}

double RedoxCell::Current(double, bool cellOn) const
{
    if (!cellOn || !m_on)
        return 0.0;
    double sum = 0;
    for (const Step& s : m_steps) {
        const double age = m_time - s.t;
        if (age > 0)
            sum += s.dm / std::sqrt(age);
    }
    return sum / std::sqrt(kPi);
}

double RedoxCell::MeanCurrent(double e, bool cellOn, double span) const
{
    if (!(span > 0))
        return Current(e, cellOn);
    if (!cellOn || !m_on)
        return 0.0;
    // The mean of dm / sqrt(pi (t - t_k)) over [now - span, now], from each step's start when
    // it came later: 2 dm (sqrt(now - t_k) - sqrt(from - t_k)) / sqrt(pi) / span.
    const double from = m_time - span;
    double sum = 0;
    for (const Step& s : m_steps) {
        if (!(s.t < m_time))
            continue;
        sum += s.dm * (std::sqrt(m_time - s.t) - std::sqrt(std::max(from, s.t) - s.t));
    }
    return 2.0 * sum / std::sqrt(kPi) / span;
}

double RedoxCell::RestPotential() const
{
    double ratio = kRatioLimit;
    if (m_concR > 0)
        ratio = std::clamp(m_concO / m_concR, 1.0 / kRatioLimit, kRatioLimit);
    return m_e0 + std::log(ratio) / m_nf;
}

double RedoxCell::RandlesSevcikCurrent(double v) const
{
    const double conc = m_concR > 0 ? m_concR : m_concO;
    return 0.4463 * m_scale * conc * std::sqrt(m_nf * v);
}

void RedoxCell::Compact()
{
    Compact(m_steps, m_time, m_compactAt);
}

void RedoxCell::Compact(std::vector<Step>& steps, double now, std::size_t& compactAt)
{
    std::vector<Step> out;
    out.reserve(steps.size());
    for (const Step& s : steps) {
        if (!out.empty() && s.last - out.back().first <= kBlockShare * (now - s.last)) {
            Step& b = out.back();
            // The block stands at the centre of its steps weighted by their size.
            const double w = b.weight + s.weight;
            b.t = w > 0 ? (b.t * b.weight + s.t * s.weight) / w : 0.5 * (b.first + s.last);
            b.dm += s.dm;
            b.last = s.last;
            b.weight = w;
            continue;
        }
        out.push_back(s);
    }
    steps = std::move(out);
    compactAt = std::max(kFirstCompaction, 2 * steps.size());
}

void RedoxCell::BeginCurrentControl()
{
    if (m_currentControl)
        return;
    // The galvanostat takes the cell over from rest: the surface as the bulk.
    m_currentControl = true;
    m_currentSteps.clear();
    m_currentTime = 0;
    m_current = 0;
    m_currentCompactAt = kFirstCompaction;
    m_layerCharge = 0;
}

double RedoxCell::CurrentSemiIntegral(double at) const
{
    // A current step di at t_k adds di x 2 sqrt((t - t_k) / pi) to the semi-integral.
    double sum = 0;
    for (const Step& s : m_currentSteps) {
        if (at > s.t)
            sum += s.dm * std::sqrt(at - s.t);
    }
    return 2.0 * sum / std::sqrt(kPi);
}

void RedoxCell::AddCurrentStep(double di)
{
    if (di != 0) {
        m_currentSteps.push_back({ m_currentTime, di, m_currentTime, m_currentTime, std::fabs(di) });
        m_current += di;
    }
    if (m_currentSteps.size() >= m_currentCompactAt)
        Compact(m_currentSteps, m_currentTime, m_currentCompactAt);
}

double RedoxCell::PotentialOf(double semiIntegral) const
{
    // m = nFA sqrt(D) (C*R - CR(0)) and CO(0) - C*O = C*R - CR(0) with equal diffusion.
    const double moved = semiIntegral / m_scale;
    const double surfaceR = m_concR - moved;
    const double surfaceO = m_concO + moved;
    double ratio = kRatioLimit;
    if (surfaceO <= 0)
        ratio = 1.0 / kRatioLimit;
    else if (surfaceR > 0)
        ratio = std::clamp(surfaceO / surfaceR, 1.0 / kRatioLimit, kRatioLimit);
    return m_e0 + std::log(ratio) / m_nf;
}

double RedoxCell::DriveCurrent(double dt, double amps)
{
    BeginCurrentControl();
    AddCurrentStep(amps - m_current);
    if (dt > 0)
        m_currentTime += dt;
    const double m = CurrentSemiIntegral(m_currentTime);
    // A form used up at the surface carries no more current: the rest of the charge goes onto
    // the double layer (and comes off it first when the current turns).
    const double moved = m / m_scale;
    const double charge = amps * std::max(dt, 0.0);
    if (moved >= m_concR)
        m_layerCharge = std::max(0.0, m_layerCharge + charge);
    else if (-moved >= m_concO)
        m_layerCharge = std::min(0.0, m_layerCharge + charge);
    else
        m_layerCharge = 0;
    return PotentialOf(m) + m_layerCharge / m_doubleLayer;
}

double RedoxCell::HoldPotential(double dt, double e)
{
    BeginCurrentControl();
    if (!(dt > 0))
        return m_current;
    // The current of this interval brings the semi-integral at its end to the one of e.
    const double target = SemiIntegral(e);
    const double reached = CurrentSemiIntegral(m_currentTime + dt);
    AddCurrentStep((target - reached) / (2.0 * std::sqrt(dt / kPi)));
    m_currentTime += dt;
    m_layerCharge = 0;
    return m_current;
}

std::complex<double> RedoxCell::Admittance(double e, double hz) const
{
    const double x = std::clamp(m_nf * (e - m_e0), -700.0, 700.0);
    const double share = 1.0 / (4.0 * std::cosh(x / 2) * std::cosh(x / 2)); // p / (1 + p)^2
    const double w = 2 * 3.14159265358979323846 * std::max(hz, 0.0);
    const std::complex<double> root = std::sqrt(std::complex<double>(0.0, w));
    return m_nf * m_scale * (m_concO + m_concR) * share * root;
}

std::complex<double> RedoxCell::Impedance(double hz) const
{
    // The faradaic branch: the charge transfer at the surface concentrations the potential holds
    // (the exchange current goes with sqrt(CO(0) CR(0))), then the diffusion; at 0 Hz it is open.
    const double x = std::clamp(m_nf * (m_e - m_e0), -700.0, 700.0);
    const std::complex<double> diffusion = Admittance(m_e, hz);
    std::complex<double> faradaic = 0.0;
    if (diffusion != 0.0)
        faradaic = 1.0 / (2.0 * std::cosh(x / 2) * m_transfer + 1.0 / diffusion);
    const double w = 2 * kPi * std::max(hz, 0.0);
    const std::complex<double> parallel = faradaic + std::complex<double>(0.0, w * m_doubleLayer);
    if (parallel == 0.0)
        return { 1e12, 0.0 };
    return m_rs + 1.0 / parallel;
}

} // namespace ecinst
