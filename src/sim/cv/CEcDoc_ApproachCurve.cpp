// Probe approach curves: on probe approach and probe scan data, Sim > CV Simulate computes the
// theoretical approach curve of a disk probe over an insulating or a conducting substrate, and
// Sim > CV Fitting slides a measured curve's distance axis onto that theory. Distances are in tip
// radii (L = d / a), currents in units of the current far from the substrate, unless the
// current is not dimensionless (um and A).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/programversion.h"
#include "engine/runglobals.h"
#include "engine/runsetupfields.h"
#include "platform/ui.h"
#include "sim/cv/CPacFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.1415927;
constexpr int kTheoryPoints = 1000;
/// The search ends after this many passes whatever the data.
constexpr int kMaxPasses = 100000;

double InsulatorA(float rg)
{
    return 2.08 / std::pow(static_cast<double>(rg), 0.358);
}

} // namespace

float CEcDoc::ApproachCurveInsulator(float L, float rg, float a)
{
    if (L == 0.0f)
        return 0.0f;
    const double l = L;
    const double g = rg;
    const double A = a;
    const double num = A * (l - 0.145 / g) + 1.585;
    const double den = A * (l + 0.0023 * g) + 1.57 + std::log(g) / l + 2.0 / (kPi * g) * std::log(1.0 + kPi * g / (2.0 * l));
    return static_cast<float>(num / den);
}

float CEcDoc::ApproachCurveConductor(float L, float rg)
{
    // k1..k4 at the RG ratios of the table and their slopes to the next row.
    struct Segment
    {
        double rg0;
        double rg1;
        double k[4];
        double slope[4];
    };
    static constexpr Segment kSegments[4] = {
        { 1.1, 1.5, { 0.5882629, 0.6007009, 0.3872741, -0.869822 }, { 0.048573077, 0.067037165, -0.029090494, -0.627043 } },
        { 1.5, 2.0, { 0.636836, 0.6677381, 0.3581836, -1.496865 }, { 0.03182441, 0.029660344, -0.036366493, -0.24782598 } },
        { 2.0, 5.1, { 0.6686604, 0.6973984, 0.3218171, -1.744691 }, { 0.051689625, 0.053881586, -0.05530709, 0.123780966 } },
        { 5.1, 10.0, { 0.72035, 0.75128, 0.26651, -1.62091 }, { 0.024643183, 0.0070142746, -0.031205803, -0.062176943 } },
    };
    const Segment& s = rg <= 1.5f ? kSegments[0] : rg <= 2.0f ? kSegments[1] : rg <= 5.1f ? kSegments[2] : kSegments[3];
    double k[4];
    for (int j = 0; j < 4; ++j)
        k[j] = s.k[j] + (rg - s.rg0) / (s.rg1 - s.rg0) * s.slope[j];
    const double l = L;
    return static_cast<float>(k[0] + k[1] / l + k[2] * std::exp(k[3] / l));
}

int CEcDoc::EditApproachParameters()
{
    CPacFit dlg;
    dlg.m_dimensionless = m_simSetup.m_dimensionlessCurrent;
    dlg.m_tipRadius = m_fPacTipRadius;
    dlg.m_rgRatio = m_fPacRgRatio;
    dlg.m_infCurrent = m_fPacInfCurrent;
    dlg.m_substrate = m_iPacSubstrate;
    if (dlg.DoModal() != plat::kIdOk)
        return 0;
    m_simSetup.m_dimensionlessCurrent = dlg.m_dimensionless;
    m_fPacTipRadius = dlg.m_tipRadius;
    m_fPacRgRatio = dlg.m_rgRatio;
    m_fPacInfCurrent = dlg.m_infCurrent;
    m_iPacSubstrate = dlg.m_substrate;
    return 1;
}

void CEcDoc::SimulateApproachCurve()
{
    if (!EditApproachParameters())
        return;
    if (!HasDataArrays() || m_iDataLength < kTheoryPoints)
        return;
    const bool conductor = m_iPacSubstrate == 1;
    const bool dimensionless = m_simSetup.m_dimensionlessCurrent != 0;
    const float rg = m_fPacRgRatio;
    const float a = static_cast<float>(InsulatorA(rg));
    for (int q = 0; q < kTheoryPoints; ++q) {
        const float L = conductor ? 0.01f * static_cast<float>(q + 1) : 0.01f * static_cast<float>(q);
        const float i = conductor ? ApproachCurveConductor(L, rg) : ApproachCurveInsulator(L, rg, a);
        m_pRawX[q] = dimensionless ? L : L * m_fPacTipRadius;
        m_pRawY[q] = dimensionless ? i : i * m_fPacInfCurrent;
    }
    engine::StampRunTime(m_setup);
    PresentApproachCurve(kTheoryPoints, 0);
}

void CEcDoc::FitApproachCurve()
{
    const int n = m_setup.m_iPointCount;
    if (n < 10 || !HasDataArrays()) {
        ShowError(37);
        return;
    }
    if (m_data.m_iSourceFit) {
        ShowError(38);
        return;
    }
    if (m_setup.m_iTechnique == tech::PSC && m_data.m_iScanDirection != 2) {
        ShowError(39);
        return;
    }
    if (!EditApproachParameters())
        return;
    // The fit needs a second block of n points beside the data.
    if (2LL * n > m_iDataLength) {
        ShowError(37);
        return;
    }

    // The prepared curve: distances in tip radii from the closest point, currents positive. The
    // second block keeps it unscaled; the document's arrays change only when the fit is done.
    const bool conductor = m_iPacSubstrate == 1;
    const bool measured = m_setup.m_iSourceSimulation == 0;
    const double a = m_fPacTipRadius;
    const float rg = m_fPacRgRatio;
    const float A = static_cast<float>(InsulatorA(rg));
    std::vector<double> x(m_pRawX, m_pRawX + 2 * n);
    std::vector<double> y(m_pRawY, m_pRawY + 2 * n);
    if (measured && x[0] < x[1]) {
        for (int i = 0; i < n; ++i) {
            x[n + i] = m_pRawX[n - 1 - i];
            y[n + i] = std::fabs(m_pRawY[n - 1 - i]);
        }
        for (int i = 0; i < n; ++i) {
            x[i] = -(x[n + i] - x[n - 1]) / a;
            x[n + i] = x[i];
            y[i] = y[n + i];
        }
    } else if (measured) {
        const double x0 = x[0];
        for (int i = 0; i < n; ++i) {
            x[i] = -(x[i] - x0) / a;
            x[n + i] = x[i];
            y[i] = std::fabs(y[i]);
            y[n + i] = y[i];
        }
    } else {
        if (y[n - 1] < 0.001) {
            for (int i = 0; i < n; ++i)
                x[i] /= a;
        }
        const double x0 = x[0];
        for (int i = 0; i < n; ++i) {
            x[i] -= x0;
            x[n + i] = x[i];
            y[n + i] = y[i];
        }
    }
    const auto theory = [&](double L) {
        return conductor ? static_cast<double>(ApproachCurveConductor(static_cast<float>(L), rg))
                         : static_cast<double>(ApproachCurveInsulator(static_cast<float>(L), rg, A));
    };

    // The measured currents are scaled to meet the theory at the normalisation point; a current
    // of 0 there (or none at all) leaves nothing to scale.
    int m = n - 1;
    for (int i = 0; i < n; ++i) {
        if (x[i] >= 5.0) {
            m = i;
            break;
        }
    }
    const double yM = y[n + m];
    if (yM == 0.0 || !std::isfinite(yM)) {
        ShowError(37);
        return;
    }

    const double clamp = conductor ? 0.01 : 0.001;
    double previous = 1e20;
    double step = 1.0;
    double direction = 1.0;
    double yT = 1.0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        yT = theory(x[m]);
        for (int i = 0; i < n; ++i)
            y[i] = y[n + i] / yM * yT;
        double error = 0.0;
        for (int i = 0; i < m; ++i) {
            const double d = theory(std::max(x[i], clamp)) - y[i];
            error += d * d;
        }
        // A curve that cannot be compared counts as worse than any other.
        if (std::isnan(error))
            error = HUGE_VAL;
        if (previous <= error) {
            direction = -direction;
            step /= 2.0;
            if (step < 0.0001)
                break;
        }
        if (measured) {
            for (int i = 0; i < n; ++i)
                x[i] += direction * step;
        }
        if (conductor) {
            if (x[0] < 0.01) {
                const double shift = 0.01 - x[0];
                for (int i = 0; i < n; ++i)
                    x[i] += shift;
            }
            if (x[0] > 10.0)
                break;
        }
        previous = error;
    }

    const double back = std::isfinite(yM / yT) ? yM / yT : 1.0;
    const bool dimensionless = m_simSetup.m_dimensionlessCurrent != 0;
    for (int i = 0; i < n; ++i) {
        x[n + i] = x[i];
        y[n + i] = conductor ? theory(std::max(x[i], 0.001)) : theory(x[i]);
        if (!dimensionless) {
            x[i] *= a;
            x[n + i] = x[i];
            y[i] *= back;
            y[n + i] *= back;
        }
    }
    std::transform(x.begin(), x.end(), m_pRawX, [](double v) { return static_cast<float>(v); });
    std::transform(y.begin(), y.end(), m_pRawY, [](double v) { return static_cast<float>(v); });
    PresentApproachCurve(n, 1);
}

void CEcDoc::PresentApproachCurve(int n, int fit)
{
    CParamBlock& s = m_setup;
    ClearRunControlFlags();
    m_iCvSimPending = 0;
    m_iRunning = 0;
    g_iRunning = 0;
    s.m_iModel = s.m_iInstrumentModel;
    s.m_iModelRevision = g_iInstrumentModelExt;
    s.m_iHeader82 = g_iFirmwareWord;
    s.m_iHeader83 = kProgramVersion;
    s.m_iPointCount = n;
    s.m_iScanDirection = 2;
    s.m_fIncrE = m_pRawX[2] - m_pRawX[1];
    s.m_iSourceExperiment = 0;
    s.m_iSourceDummy = 0;
    s.m_iSourceSimulation = fit ? 0 : 1;
    s.m_iSourceFit = fit ? 1 : 0;
    engine::ClearProcessingFlags(s);
    m_iSegmentSelect = 0;
    s.m_iPeakShape = m_simSetup.m_system ? 0 : 1;
    s.m_iWindowFirst = 0;
    s.m_iWindowLast = n;
    m_iDisplayHalf = 0;
    m_iPlotType2 = 0;
    m_iPlotWord = 0;
    s.m_iProcFourier = 0;
    CopySetupToData();
    m_strTitle = "Sim Unsaved";
    m_readCut = CutRead();
    m_strXFromText.clear();
    m_iTitlePending = 1;
    m_iDataSaved = 0;
    ResetPlotMode();
    PrepareDisplayData();
    plat::Ui().Beep(plat::BeepKind::Default);
    UpdateAllViews(nullptr);
}
