// CCvFitter: the workspace, the data it takes, the fit driver, its preparation and the CV
// Fitting Parameter step.
#include "sim/cv/CCvFitter.h"

#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/cv/CCvSimEngine.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <cmath>

namespace {

// The Faraday constant in C/mol and, below it, the gas constant in J/(mol K). Together with the
// temperature they give RT/F, about 0.0257 V at 25 degrees C.
constexpr double kF = 96485.3;
constexpr double kR = 8.31451;

// Kinds 1 and 2 are what Prepare assigns to the table codes 99 and -99. Only these reactions have
// an alpha that can be fitted.
bool IsTransfer(int kind)
{
    return kind == 1 || kind == 2;
}

} // namespace

// These four are shared by all fitters and carry the last confirmed choices into the next
// parameter step. A window of 0 to 0 means that none has been confirmed yet.
int CCvFitter::s_lastSkipSelection = 0;
float CCvFitter::s_lastWindowLow = 0.0f;
float CCvFitter::s_lastWindowHigh = 0.0f;
float CCvFitter::s_lastTolerance = 1e-7f;

// Gives the arrays defined contents before any data or settings arrive. Prepare sets the fractions
// and vertex errors anew for each fit, but it takes the settings' constants as they are and
// replaces a diffusion coefficient only when it is not positive.
CCvFitter::CCvFitter()
    : m_engine(std::make_unique<CCvSimEngine>(2))
    , m_mechanism(std::make_unique<CSimDlg>())
{
    std::fill(std::begin(m_fitAlpha), std::end(m_fitAlpha), 0.5);
    std::fill(std::begin(m_startAlpha), std::end(m_startAlpha), 0.5f);
    std::fill(std::begin(m_settingsK), std::end(m_settingsK), 0.5f);
    std::fill(std::begin(m_settingsE0OrKb), std::end(m_settingsE0OrKb), 0.5f);
    std::fill(std::begin(m_settingsAlpha), std::end(m_settingsAlpha), 0.5f);
    std::fill(std::begin(m_sweepSign), std::end(m_sweepSign), 1.0f);
    std::fill(std::begin(m_vertexError), std::end(m_vertexError), 1e20);
    for (auto& row : m_simplex)
        std::fill(std::begin(row), std::end(row), 0.5);
    std::fill(std::begin(m_peakSeparation), std::end(m_peakSeparation), -0.5f);
    std::fill(std::begin(m_coupleReactant), std::end(m_coupleReactant), 1);
    std::fill(std::begin(m_coupleProduct), std::end(m_coupleProduct), 1);
    std::fill(std::begin(m_diffusion), std::end(m_diffusion), 5e-6);
    m_fraction[0] = m_fraction[1] = 1.0;
}

// Defined here, where the engine and dialog types are complete, which a unique_ptr needs in order
// to delete them.
CCvFitter::~CCvFitter() = default;

// Shortens exponents in place: "1.5e+005" becomes "1.5e5" and "2e-07" becomes "2e-7". Every
// lower-case 'e' is taken for an exponent mark, so the text should hold numbers and not words. The
// result is the new length plus one, which leaves room for a terminating null.
std::size_t CCvFitter::CompactExponent(std::string& text)
{
    for (std::size_t e = text.find('e'); e != std::string::npos; e = text.find('e', e + 1)) {
        std::size_t at = e + 1;
        if (at < text.size() && text[at] == '+')
            text.erase(at, 1);
        else if (at < text.size() && text[at] == '-')
            ++at;
        while (at < text.size() && text[at] == '0')
            text.erase(at, 1);
    }
    // An exponent left without digits at the end of the text goes with its sign.
    while (!text.empty() && (text.back() == 'e' || text.back() == '-' || text.back() == '+')) {
        const char c = text.back();
        text.pop_back();
        if (c == 'e')
            break;
    }
    return text.size() + 1;
}

// ---- Data ------------------------------------------------------------------------------------

void CCvFitter::ShowTooManyPoints(int count)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("The data set has " + std::to_string(count) + " points; a CV fit takes at most "
                          + std::to_string(kMaxPoints) + ".",
                      "Error",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Error);
}

// Copies the currents only; the potentials serve just to compare the two extremes. Too many points
// give 0 and leave the former data untouched, and a negative count is taken as an empty set.
int CCvFitter::TakeData(const float* potential, const float* current, int count)
{
    if (count > kMaxPoints) {
        ShowTooManyPoints(count);
        return 0;
    }
    count = std::max(count, 0);
    m_pointCount = count;
    std::copy(current, current + count, m_measured);
    m_maxCurrentIndex = m_minCurrentIndex = 0;
    for (int i = 1; i < count; ++i) {
        // The strict comparisons keep the first of several equal extremes.
        if (current[i] > current[m_maxCurrentIndex])
            m_maxCurrentIndex = i;
        if (current[i] < current[m_minCurrentIndex])
            m_minCurrentIndex = i;
    }
    // Set when the largest current lies at the higher potential, for example the maximum at 0.30 V
    // and the minimum at 0.24 V. The count test keeps an empty set from reading potential[0].
    m_flipCurrent = count > 0 && potential[m_maxCurrentIndex] > potential[m_minCurrentIndex] ? 1 : 0;
    return 1;
}

// ---- The fit -----------------------------------------------------------------------------------

int CCvFitter::Fit(plat::DrawContext& dc)
{
    // The per-point arrays end at kMaxPoints: a larger count never reaches them.
    if (m_pointCount > kMaxPoints) {
        ShowTooManyPoints(m_pointCount);
        return 0;
    }
    m_notFinite = 0;
    m_plotViewportOrg = dc.GetViewportOrg();
    m_plotViewportExt = dc.GetViewportExt();
    m_plotCanvas = { m_canvasWidth, m_canvasHeight };
    // The order matters: Prepare clears m_best and the simplex, so whatever fills them with start
    // values has to run after it, and EditFitParameters in turn falls back on the values in
    // m_best.
    Prepare();
    DrawCurves(dc);
    PrepareSearch(0);
    // Prepare sets this count to 100, so the fit ends here, before the dialog, unless a step in
    // between has brought it down to 12 or less.
    if (m_determinedCount > 12)
        return 0;
    m_skip = 1;
    UpdateStepTerm();
    m_currentError = Evaluate(m_best, 1);
    m_bestError = m_currentError;
    dc.SetBkMode(plat::OPAQUE);
    // Saved before the dialog opens, because EditFitParameters overwrites the shown window with
    // the one the user confirms.
    m_markedWindowLow = m_shownWindowLow;
    m_markedWindowHigh = m_shownWindowHigh;
    // The result is -1 for a cancelled dialog, 1 when there are parameters to search and 3 when
    // none is free. A 3 skips the search, but the curve is still checked below.
    const int r = EditFitParameters();
    if (r < 1)
        return 0;
    if (m_settingsFit)
        return FittedCurveIsFinite() ? 1 : 0;
    if (r == 1) {
        EraseWindowMarks(dc);
        // EditFitParameters returns with m_simulated set to zero, so the start curve has to be
        // computed again before it is displayed.
        m_bestError = Evaluate(m_best, 1);
        UpdateFitDisplay(dc, 1);
        PrepareSearch(1);
        m_bestError = Search(dc);
    }
    // The view draws on with a black pen and black text.
    dc.SetPen({ plat::PS_SOLID, 1, plat::RGB(0, 0, 0) });
    dc.SetTextColor(plat::RGB(0, 0, 0));
    return FittedCurveIsFinite() ? 1 : 0;
}

// Decides whether the fit counts as a result, and shows at most one message: for the first point
// whose current is infinite or not a number, or else for a search that ended without a usable
// error. Both cases set m_notFinite, which Fit clears at its start.
bool CCvFitter::FittedCurveIsFinite()
{
    const int count = std::clamp(m_pointCount, 0, kMaxPoints);
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(m_simulated[i]))
            continue;
        m_notFinite = 1;
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(plat::Format("The fitted current is not a finite number at E = %+.3fV: the constants are "
                                       "beyond what the simulation can compute.",
                                       m_pointPotential[i]),
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return false;
    }
    // The error of a curve without current within the window is the worst one, shown as 1e20: the
    // search found nothing to move from, and the start values are no fitted result.
    if (!m_settingsFit && !(m_bestError < static_cast<double>(1e20f))) {
        m_notFinite = 1;
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("The fit simulated no current within the fitting window from these start values, so no "
                          "constants were fitted. Enter start values (E0 within the scan) that give a current and "
                          "fit again.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return false;
    }
    return true;
}

// RT/F divided by the potential step between the points used. At 25 degrees C an increment of
// 0.001 V gives about 25.7 with m_skip 1 and 12.8 with m_skip 2. It must be called again after
// each change of the temperature, the increment or m_skip, as the stored value does not follow
// them.
void CCvFitter::UpdateStepTerm()
{
    m_thetaStep = kR * m_tempK / (kF * static_cast<double>(m_increment) * m_skip);
}

// Brings the whole workspace into a known state for one fit. The counts are limited first because
// the later loops index by them, then the reactions are classified and the time and current scales
// derived. Only then can the settings' constants be evaluated, and that result decides how the fit
// window is chosen. The search state is cleared last, after the evaluation has used it.
void CCvFitter::Prepare()
{
    const int count = std::clamp(m_pointCount, 0, kMaxPoints);
    m_pointCount = count;
    std::fill(m_simulated, m_simulated + count, 0.0f);
    BuildPotentialAxis();
    // Reactions and species are numbered from 1, so the highest usable index is one less than the
    // number of slots.
    const int n = std::clamp(m_equationCount, 0, kReactionSlots - 1);
    m_equationCount = n;
    m_speciesCount = std::clamp(m_speciesCount, 0, kSpeciesSlots - 1);
    // Reaction i takes slots 3i-2, 3i-1 and 3i for k, E0 or Kb, and alpha; the capacitance comes
    // last. With two reactions, the second uses 4, 5 and 6 and the capacitance 7.
    m_paramCount = 3 * n + 1;
    BuildReactionTable();

    // Electron transfers ordered by reactant species, then by reaction.
    m_coupleCount = 0;
    for (int i = 1; i <= m_speciesCount; ++i) {
        // The negated test also catches a value that is not a number.
        if (!(m_diffusion[i] > 0.0))
            m_diffusion[i] = 0.5;
        // The species loop is outside, so couples are numbered by reactant: if reaction 1 consumes
        // species 2 and reaction 2 consumes species 1, reaction 2 becomes couple 1.
        for (int j = 1; j <= n; ++j) {
            const int code = m_reactionTable[j][2];
            if ((code == 99 || code == -99) && m_reactionTable[j][1] == i && m_coupleCount < kSpeciesSlots - 1) {
                const int c = ++m_coupleCount;
                m_coupleReactant[c] = i;
                m_coupleProduct[c] = m_reactionTable[j][3];
                m_coupleIsOxidation[c] = code == -99 ? 1 : 0;
            }
        }
    }
    for (int j = 1; j <= n; ++j) {
        // Column 2 tells the groups apart: 99 and -99 are electron transfers, 0 gives kind 3 or 4,
        // any other code 5 or 6. Within a group the even kind means that column 4 is filled.
        const int code = m_reactionTable[j][2];
        const int p2 = m_reactionTable[j][4];
        if (code == 99)
            m_reactionKind[j] = 1;
        else if (code == -99)
            m_reactionKind[j] = 2;
        else if (code == 0)
            m_reactionKind[j] = p2 == 0 ? 3 : 4;
        else
            m_reactionKind[j] = p2 == 0 ? 5 : 6;
    }

    m_determinedCount = 100;
    m_skip = 1;
    std::fill(std::begin(m_fraction), std::end(m_fraction), 0.0);
    m_fraction[0] = m_fraction[1] = 1.0;
    // The scan rate and the increment are divisors below, so zero, negative and non-numeric values
    // are replaced before their first use.
    if (!(m_scanRate > 0.0f))
        m_scanRate = 0.001f;
    if (!(m_increment > 0.0f))
        m_increment = 0.001f;
    m_tempK = m_temperature + 273.15;
    // RT/(F v), a time in seconds: at 25 degrees C and 0.1 V/s about 0.257. It needs m_tempK from
    // the line above, and the surface scale below needs it in turn.
    m_tau = kR * m_tempK / (kF * static_cast<double>(m_scanRate));
    UpdateStepTerm();
    m_surfaceScale = kF * m_totalConc / m_tau;

    // The settings' own constants: a fit needs no search when they reproduce the data within
    // the fit window as it stands (the whole scan for new data, else the last fit's window).
    double* row = m_simplex[42];
    for (int i = 1; i <= n; ++i) {
        row[3 * i - 2] = m_settingsK[i];
        row[3 * i - 1] = m_settingsE0OrKb[i];
        row[3 * i] = m_settingsAlpha[i];
    }
    row[3 * n + 1] = m_settingsCapacitance;
    m_settingsError = Evaluate(row, 1);
    // An error that is not a number fails both comparisons and so counts as no fit. An error of
    // 3e-5 makes the settings the result, one of 2e-4 leads to a search.
    m_settingsFit = m_settingsError >= 0.0 && m_settingsError < static_cast<double>(5e-5f) ? 1 : 0;

    if (m_settingsFit) {
        m_windowLow = m_shownWindowLow = m_lowE;
        m_windowHigh = m_shownWindowHigh = m_highE;
    } else {
        std::fill(std::begin(m_fraction), std::end(m_fraction), 0.0);
        m_fraction[0] = m_fraction[1] = 1.0;
        FindPeaks();
        EstimateFromPeaks();
        const int last = std::max(count - 1, 0);
        // The window spans the potentials of the two current extremes, put in order, widened by 20
        // increments and kept a fiftieth of the scan away from its ends. For a scan of 0 to 0.5 V
        // in steps of 0.001 V, extremes at 0.22 and 0.28 V give 0.20 to 0.30 V; an extreme at 0.02
        // V would give a lower limit of 0.01 V.
        float low = static_cast<float>(m_pointPotential[std::clamp(m_minCurrentIndex, 0, last)]);
        float high = static_cast<float>(m_pointPotential[std::clamp(m_maxCurrentIndex, 0, last)]);
        if (low > high)
            std::swap(low, high);
        low -= 20.0f * m_increment;
        high += 20.0f * m_increment;
        const float range = m_highE - m_lowE;
        if (low < m_lowE + range / 50.0f)
            low = m_lowE + range / 50.0f;
        if (high > m_highE - range / 50.0f)
            high = m_highE - range / 50.0f;
        m_windowLow = m_shownWindowLow = low;
        m_windowHigh = m_shownWindowHigh = high;
    }

    std::fill(m_plotYSimulated, m_plotYSimulated + count, -10);
    // The evaluation of the settings is over, so its traces are removed before the curves are
    // drawn.
    std::fill(m_simulated, m_simulated + count, 0.0f);
    m_stallCount = 0;
    m_currentError = m_bestError = 1e40;
    for (int i = 0; i <= m_paramCount && i < kVectorSlots; ++i) {
        m_best[i] = m_current[i] = 0.0;
        m_vertexError[i] = 1e20;
        std::fill(m_simplex[i] + 1, m_simplex[i] + std::min(m_paramCount + 1, kVectorSlots), 0.0);
    }
    m_worstVertex = m_secondWorstVertex = m_bestVertex = 0;
}

// Returns how many point spacings the dialog offers, 1 to 4, so that at least 50 points remain at
// the widest one. With 400 points 0.002 V apart, 0.00805 / 0.002 gives 4 and 100 points remain;
// with 120 points, 4 would leave 30, so the result is 2. The division relies on Prepare having
// made the increment positive.
int CCvFitter::SkipChoices() const
{
    if (m_pointCount <= 50)
        return 1;
    int c = std::max(1, static_cast<int>(0.00805 / static_cast<double>(m_increment)));
    if (m_pointCount / c < 50)
        c = m_pointCount / 50;
    return std::clamp(c, 1, 4);
}

// Completes the start values, hands them to the dialog in a record, and takes the confirmed record
// back into the fitter. From that it builds the list of free parameters that the search moves, and
// evaluates the curve at the start point.
int CCvFitter::EditFitParameters()
{
    m_shownError = static_cast<double>(1e20f);
    const int n = m_equationCount;
    for (int i = 1; i <= n; ++i) {
        // Two zeros together stand for a reaction without start values. A zero k beside a nonzero
        // E0 or Kb is kept as entered, while a negative k is replaced on its own.
        if (m_startK[i] == 0.0f && m_startE0OrKb[i] == 0.0f) {
            m_startK[i] = static_cast<float>(m_best[3 * i - 2]);
            m_startE0OrKb[i] = static_cast<float>(m_best[3 * i - 1]);
        } else if (m_startK[i] < 0.0f) {
            m_startK[i] = static_cast<float>(m_best[3 * i - 2]);
        }
        if (m_startE0OrKb[i] < -10.0f || m_startE0OrKb[i] > 10.0f)
            m_startE0OrKb[i] = static_cast<float>(m_best[3 * i - 1]);
        // Accepts 0.3 up to but not including 0.7; the negated test also replaces a value that is
        // not a number.
        if (m_startAlpha[i] < 0.3f || !(m_startAlpha[i] < 0.7f))
            m_startAlpha[i] = static_cast<float>(m_best[3 * i]);
        // The Fix flags start cleared each time, so they do not carry over from one fit to the
        // next.
        m_fixK[i] = m_fixE0OrKb[i] = m_fixAlpha[i] = 0;
    }
    if (m_startCapacitance < 1e-12f)
        m_startCapacitance = 1.0f;
    m_fixCapacitance = 0;

    // The step's record.
    CSimCvFit_K k;
    k.m_system = m_system;
    k.m_speciesCount = m_speciesCount;
    k.m_equationCount = n;
    std::copy(std::begin(m_speciesLetters), std::end(m_speciesLetters), k.m_speciesLetters);
    // The dialog keeps reaction i in its row i.
    for (int i = 1; i <= n; ++i)
        std::copy(std::begin(m_equationText[i - 1]), std::end(m_equationText[i - 1]), k.m_equationText[i]);
    k.m_determinedCount = std::clamp(m_determinedCount, 0, kReactionSlots - 1);
    for (int d = 1; d <= k.m_determinedCount; ++d) {
        k.m_determined[d] = m_determined[d];
        // The bounds keep an entry outside 1 to 14 from being used as an index.
        if (m_determined[d] >= 1 && m_determined[d] <= 14)
            k.m_isDetermined[m_determined[d]] = 1;
    }
    for (int i = 1; i <= n; ++i) {
        k.m_k[i] = m_startK[i];
        k.m_e0OrKb[i] = m_startE0OrKb[i];
        k.m_alpha[i] = m_startAlpha[i];
        k.m_fixK[i] = m_fixK[i];
        k.m_fixE0OrKb[i] = m_fixE0OrKb[i];
        k.m_fixAlpha[i] = m_fixAlpha[i];
    }
    k.m_fixCapacitance = m_fixCapacitance;
    k.m_rangeMin = m_lowE;
    k.m_rangeMax = m_highE;
    const int choices = SkipChoices();
    k.m_skipChoices = choices;
    // The window computed in Prepare is used when it is asked for, or when the last one is unset
    // or has no width. Otherwise the window, tolerance and capacitance of the last confirmed step
    // come back together.
    if (m_useComputedWindow || (s_lastWindowLow == 0.0f && s_lastWindowHigh == 0.0f)
        || s_lastWindowLow == s_lastWindowHigh) {
        k.m_fitLow = m_shownWindowLow;
        k.m_fitHigh = m_shownWindowHigh;
        k.m_tolerance = 1e-7f;
        k.m_capacitance = m_capacitanceEstimate;
    } else {
        k.m_fitLow = s_lastWindowLow;
        k.m_fitHigh = s_lastWindowHigh;
        k.m_tolerance = s_lastTolerance;
        k.m_capacitance = m_startCapacitance;
    }
    k.m_skipSelection = s_lastSkipSelection;
    // When the settings already reproduce the data, they replace everything chosen above: the
    // dialog shows their constants over the whole scan with every point in use.
    if (m_settingsFit) {
        for (int i = 1; i <= n; ++i) {
            k.m_k[i] = m_settingsK[i];
            k.m_e0OrKb[i] = m_settingsE0OrKb[i];
            k.m_alpha[i] = m_settingsAlpha[i];
            k.m_fixK[i] = k.m_fixE0OrKb[i] = k.m_fixAlpha[i] = 0;
        }
        k.m_capacitance = m_settingsCapacitance;
        k.m_fitLow = m_lowE;
        k.m_fitHigh = m_highE;
        k.m_skipSelection = 0;
    }
    k.m_dimensionless = m_dimensionless;
    if (m_dimensionless) {
        k.m_capacitance = 0.0f;
        k.m_fixCapacitance = 1;
    }

    const int ok = m_display ? m_display->EditParameters(*this, k) : (k.DoModal() == plat::kIdOk ? 1 : 0);
    if (!ok) {
        // A cancel leaves before the shared s_last values are written, so the next step is still
        // offered the last confirmed choices.
        m_shownWindowLow = m_shownWindowHigh = 0.0f;
        m_useComputedWindow = 0;
        return -1;
    }
    // The fit that follows works under the wait cursor.
    plat::ShowCursor(plat::kCursorWait);

    s_lastTolerance = k.m_tolerance;
    m_tolerance = k.m_tolerance;
    // The remembered selection may come from data that offered more spacings: a 3 with only two
    // choices becomes 1, which means m_skip 2.
    const int selection = std::clamp(k.m_skipSelection, 0, choices - 1);
    s_lastSkipSelection = selection;
    m_skip = selection + 1;
    UpdateStepTerm();
    float low = k.m_fitLow;
    float high = k.m_fitHigh;
    if (low > high)
        std::swap(low, high);
    m_windowLow = m_shownWindowLow = s_lastWindowLow = low;
    m_windowHigh = m_shownWindowHigh = s_lastWindowHigh = high;
    for (int i = 1; i <= n; ++i) {
        m_startK[i] = k.m_k[i];
        m_startE0OrKb[i] = k.m_e0OrKb[i];
        m_startAlpha[i] = k.m_alpha[i];
        m_fixK[i] = k.m_fixK[i];
        m_fixE0OrKb[i] = k.m_fixE0OrKb[i];
        m_fixAlpha[i] = k.m_fixAlpha[i];
    }
    m_fixCapacitance = k.m_fixCapacitance;
    if (m_dimensionless) {
        m_startCapacitance = 0.0f;
        m_fixCapacitance = 1;
    } else if (m_settingsFit) {
        m_startCapacitance = k.m_capacitance;
    } else {
        // The sign is dropped and the size limited, so a capacitance entered as 0 starts at 1e-6
        // and not at zero.
        m_startCapacitance = std::clamp(std::fabs(k.m_capacitance), 1e-6f, 1e6f);
    }

    // The free-parameter list.
    int N = 0;
    int m = 0;
    const auto determined = [&](int i) {
        for (int d = 1; d <= std::min(m_determinedCount, kReactionSlots - 1); ++d) {
            if (m_determined[d] == i)
                return true;
        }
        return false;
    };
    for (int i = 1; i <= n; ++i) {
        m_current[3 * i - 2] = m_startK[i];
        if (!m_fixK[i]) {
            ++N, ++m;
            m_freeIndex[N] = 3 * i - 2;
            m_simplex[0][N] = m_startK[i];
        }
        m_current[3 * i - 1] = m_startE0OrKb[i];
        // The second value of a reaction listed in m_determined is not free even without a Fix
        // mark; it still enters m_current with its start value.
        if (!determined(i) && !m_fixE0OrKb[i]) {
            ++N, ++m;
            m_freeIndex[N] = 3 * i - 1;
            m_simplex[0][N] = m_startE0OrKb[i];
        }
        if (IsTransfer(m_reactionKind[i])) {
            m_current[3 * i] = m_startAlpha[i];
            if (!m_fixAlpha[i]) {
                ++N, ++m;
                m_freeIndex[N] = 3 * i;
                m_simplex[0][N] = m_startAlpha[i];
            }
        }
    }
    m_current[3 * n + 1] = m_startCapacitance;
    if (!m_fixCapacitance) {
        ++N;
        m_freeIndex[N] = 3 * n + 1;
        m_simplex[0][N] = m_startCapacitance;
    }
    m_freeReactionParams = m;
    m_freeParams = N;

    // The settings' constants override what was just gathered, and setting N to 0 sends them down
    // the path without a search.
    if (m_settingsFit) {
        for (int i = 1; i <= n; ++i) {
            m_current[3 * i - 2] = m_settingsK[i];
            m_current[3 * i - 1] = m_settingsE0OrKb[i];
            m_current[3 * i] = m_settingsAlpha[i];
        }
        m_current[3 * n + 1] = m_settingsCapacitance;
        N = 0;
    }
    // With nothing to move, the curve is computed once at full resolution over the whole scan,
    // whatever window and spacing were picked. The step term has to follow the change of m_skip
    // before Evaluate runs.
    if (N == 0) {
        m_skip = 1;
        UpdateStepTerm();
        m_windowLow = m_lowE;
        m_windowHigh = m_highE;
        m_bestError = Evaluate(m_current, 1);
        return 3;
    }
    m_currentError = Evaluate(m_current, 1);
    // Parameters are stored from index 1, so the copy leaves slot 0 alone and ends with the
    // capacitance at m_paramCount.
    std::copy(m_current + 1, m_current + m_paramCount + 1, m_best + 1);
    m_bestError = Evaluate(m_best, 1);
    for (int i = 1; i <= n; ++i) {
        m_kEstimate[i] = static_cast<float>(m_best[3 * i - 2]);
        m_e0Estimate[i] = static_cast<float>(m_best[3 * i - 1]);
        m_startAlpha[i] = static_cast<float>(m_best[3 * i]);
    }
    std::fill(m_simulated, m_simulated + m_pointCount, 0.0f);
    return 1;
}
