/*
 * Keeps the settings and last results of an iR-compensation test, together with numeric routines
 * that mostly work on public members. Radio buttons and the check box are stored by their handlers
 * at once, while typed values move only in the data exchange. m_bAutomatic and m_bTested together
 * decide whether the next-run box can be switched. FitLine, Fft and ExtrapolateToZero read the
 * work buffers, the transform arrays and the twelve samples, so a caller fills these first and,
 * for the first two, collects the results from members.
 */
#include "control/inactive/dialogs/CIrComp.h"

#include "dataproc/fft.h"
#include "doc/Globals.h"
#include "link/framecodes.h"
#include "link/instrumentcalibration.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <cmath>
#include <limits>

namespace {

/// Gauss-Jordan inversion with full pivoting of the n x n matrix a into inv (both 0-based);
/// a zero pivot is replaced by a tiny number rather than failing.
void InvertMatrix(const std::vector<std::vector<double>>& a, std::vector<std::vector<double>>& inv, int n)
{
    // The inverse is built in the same storage as the copy, so a stays unchanged. Each pass takes
    // the largest remaining element as pivot, which limits the growth of rounding errors.
    inv = a;
    std::vector<int> indexRow(n), indexCol(n), pivoted(n, 0);
    for (int i = 0; i < n; ++i) {
        // Starting below zero and comparing with >= lets a remaining block of zeros still yield an
        // unused row and column.
        double big = -1.0;
        int row = 0;
        int col = 0;
        for (int j = 0; j < n; ++j) {
            if (pivoted[j])
                continue;
            for (int k = 0; k < n; ++k) {
                if (!pivoted[k] && std::fabs(inv[j][k]) >= big) {
                    big = std::fabs(inv[j][k]);
                    row = j;
                    col = k;
                }
            }
        }
        ++pivoted[col];
        // The swap puts the pivot on the diagonal, so one pivoted flag serves for both its row and
        // its column.
        if (row != col)
            std::swap(inv[row], inv[col]);
        indexRow[i] = row;
        indexCol[i] = col;
        double pivot = inv[col][col];
        if (pivot == 0.0)
            pivot = 9.99994610111476e-41;
        const double reciprocal = 1.0 / pivot;
        // The pivot column is overwritten with the matching column of the identity, here and in
        // the elimination below; that is how the inverse grows in place.
        inv[col][col] = 1.0;
        for (double& v : inv[col])
            v *= reciprocal;
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = inv[r][col];
            inv[r][col] = 0.0;
            for (int k = 0; k < n; ++k)
                inv[r][k] -= inv[col][k] * f;
        }
    }
    // Row swaps of the input appear as column swaps in the inverse, and they must be undone in
    // reverse order.
    for (int i = n - 1; i >= 0; --i) {
        if (indexRow[i] == indexCol[i])
            continue;
        for (int r = 0; r < n; ++r)
            std::swap(inv[r][indexRow[i]], inv[r][indexCol[i]]);
    }
}

} // namespace

CIrComp::CIrComp()
    : Dialog(kResource, "iR Compensation")
{
    // Both globals are read only here, so a change made after construction does not reach this
    // dialog.
    m_bFourElectrodes = g_iFourElectrode ? 1 : 0;
    m_fDacScale = static_cast<float>(g_calibration.m_fDacOffsetFactor * 1.02564);
    BeginGroup("iR Comp Test Results");
    AddEdit(kIdResultR, "Resistance (ohm)..........").ReadOnly().NoTabStop();
    AddEdit(kIdResultRc, "RC Constant (usec).......").ReadOnly().NoTabStop();
    AddEdit(kIdResultLevel, "Comp Level (%).............").ReadOnly().NoTabStop();
    AddEdit(kIdResultUncomp, "Uncomp R (ohm)...........").ReadOnly().NoTabStop();
    EndGroup();
    BeginGroup("iR Comp Test");
    AddEdit(kIdStepAmplitude, "&Step Amplitude (V).........");
    AddEdit(kIdCompLevel, "Comp &Level (%).............");
    AddEdit(kIdTestE, "Test &E (V).....................");
    AddEdit(kIdOvershoot, "O&vershoot (%)...............");
    AddButton(kIdTest, "&Test");
    EndGroup();
    AddCheck(kIdNextRun, "&iR Compensation for Next Run");
    BeginGroup("iR Comp Enable");
    AddRadios(kIdOnce, { "&Once", "Al&ways" });
    EndGroup();
    BeginGroup("iR Comp Mode");
    AddRadios(kIdAutomatic, { "&Automatic", "&Manual" });
    EndGroup();
    BeginGroup("Manual Compensation");
    AddEdit(kIdResistance, "&Resistance (ohm)....");
    EndGroup();
    AddOkCancel();
    OnClicked(kIdTest, &CIrComp::OnTest);
    OnClicked(kIdNextRun, &CIrComp::OnNextRun);
    OnClicked(kIdAutomatic, &CIrComp::OnAutomatic);
    OnClicked(kIdAutomatic + 1, &CIrComp::OnManual);
    OnClicked(kIdOnce, &CIrComp::OnOnce);
    OnClicked(kIdOnce + 1, &CIrComp::OnAlways);
}

void CIrComp::OnTest()
{
    // This form runs no test: nothing sets the results here.
}

void CIrComp::OnNextRun()
{
    // Automatic mode needs a test result. Without one the click is turned down: m_bNextRun stays
    // as it is and the box goes back to state 2.
    if (m_bAutomatic && !m_bTested) {
        SetCheck(kIdNextRun, 2);
        return;
    }
    m_bNextRun = m_bNextRun ? 0 : 1;
    SetCheck(kIdNextRun, m_bNextRun);
}

void CIrComp::OnAutomatic()
{
    m_bAutomatic = 1;
    // Without a test the choice is cleared as well as hidden, so a later change to manual shows
    // the box unchecked.
    if (!m_bTested) {
        m_bNextRun = 0;
        SetCheck(kIdNextRun, 2);
    }
}

void CIrComp::OnManual()
{
    m_bAutomatic = 0;
    // Manual mode needs no test, so the box leaves state 2 and shows the stored choice.
    SetCheck(kIdNextRun, m_bNextRun);
}

void CIrComp::OnOnce()
{
    m_nEnableMode = 0;
}

void CIrComp::OnAlways()
{
    m_nEnableMode = 1;
}

void CIrComp::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdStepAmplitude, m_fStepAmplitude, 0.01f, 0.25f);
    dx.Float(kIdCompLevel, m_fCompLevel, 0.0f, 200.0f);
    // The resistance alone is given no limits.
    dx.Float(kIdResistance, m_fManualResistance);
    dx.Float(kIdTestE, m_fTestE, -10.0f, 10.0f);
    dx.Float(kIdOvershoot, m_fOvershoot, 0.0f, 100.0f);
}

bool CIrComp::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The link takes its model from m_nModel here, so the caller sets that before opening the
    // dialog.
    m_link.m_iModel = m_nModel;
    ShowNextRun();
    CheckRadio(kIdAutomatic, kIdAutomatic + 1, m_bAutomatic ? kIdAutomatic : kIdAutomatic + 1);
    CheckRadio(kIdOnce, kIdOnce + 1, kIdOnce + m_nEnableMode);
    if (m_bTested) {
        // The uncompensated resistance follows the size of the total one, so both show the same
        // number of decimals: 800 and 40.126 appear as "800.0" and "40.1". The RC constant decides
        // for itself.
        const bool big = m_fResistance > 500.0f;
        SetText(kIdResultR, plat::Format(big ? "%.1f" : "%.2f", m_fResistance));
        SetText(kIdResultRc, plat::Format(m_fRcConstant > 500.0f ? "%.1f" : "%.2f", m_fRcConstant));
        SetText(kIdResultLevel, plat::Format("%.1f", m_fLevelResult));
        SetText(kIdResultUncomp, plat::Format(big ? "%.1f" : "%.2f", m_fUncompensated));
    }
    return true;
}

void CIrComp::ShowNextRun()
{
    // Only the display changes here; m_bNextRun keeps its value even while the box shows state 2.
    SetCheck(kIdNextRun, m_bAutomatic && !m_bTested ? 2 : m_bNextRun);
}

int CIrComp::AdjustRange(float x)
{
    // The moves fit together if one range step counts as three gain stages: a range down with two
    // stages up is one stage less, a range up with two stages down is one more. A level above 0.98
    // and up to 2.45 is accepted as it is. The result 1 means a step changed and the level should
    // be measured again.
    unsigned& g = m_nGainStep;
    unsigned& r = m_nRangeStep;
    if (x > 2.45f) {
        // Over range: one gain stage down, or a range down with two stages up; never below
        // range step 0.
        m_bOverRange = 1;
        if (g > 0) {
            --g;
        } else if (r > 0) {
            --r;
            g += 2;
        } else {
            return 0;
        }
        return 1;
    }
    if (x > 0.98f)
        return 0;
    // After an over-range no step goes up again, which stops the search from swinging between two
    // settings. Nothing here clears the flag, so a caller starting a new search has to.
    if (m_bOverRange)
        return 0;
    // The level is wanted one stage higher. With g at 3 and a range to spare, r goes up by one and
    // g drops to 1. That branch needs g of 3 or more, so the unsigned subtraction can't wrap.
    if (x > 0.5f) {
        if (g < 3) {
            ++g;
            return 1;
        }
        if (r < m_nMaxRangeStep) {
            ++r;
            g -= 2;
            return 1;
        }
        return 0;
    }
    // The level is wanted two stages higher. From g = 2 that is a range up and one stage down,
    // giving g = 1; on the top range only the last stage remains to be used.
    if (x > 0.25f) {
        if (g < 2) {
            g += 2;
            return 1;
        }
        if (r < m_nMaxRangeStep) {
            ++r;
            g -= 1;
            return 1;
        }
        if (g == 3)
            return 0;
        g = 3;
        return 1;
    }
    // At 0.25 or less a whole range step is taken with the gain unchanged; on the top range the
    // gain goes straight to 3.
    if (r < m_nMaxRangeStep) {
        ++r;
        return 1;
    }
    if (g == 3)
        return 0;
    g = 3;
    return 1;
}

int CIrComp::FineDacWord(float)
{
    return 0;
}

void CIrComp::SetBiasCode(float)
{
    m_wSecondHigh = 0;
    m_wSecondLow = 0;
}

void CIrComp::SetIrLevel(float x)
{
    // Maps 0 to 10 onto 0 to 65535. The added 0.1 keeps a product that falls just short of a whole
    // number from being cut to the one below. Nothing is clamped, so a larger x no longer fits 16
    // bits.
    m_wIrLevel = static_cast<int>(static_cast<double>(x) * 65535.0 / 10.0 + 0.1);
}

void CIrComp::SetOffsetCode(float x)
{
    // Positive inputs count down from 0xFFFF0000 and negative ones count up from 0. So 0 gives a
    // high word of 65535, 10 gives 32768 and -10 gives 32767, each with a low word of 0. The input
    // must stay within about 20 either way, or the value leaves the 32-bit range.
    const double scale = 32767.0 * 65536.0 / 10.0;
    const auto c = static_cast<std::uint32_t>(x >= 0 ? 4294901760.0 - x * scale : -x * scale);
    m_wOffsetHigh = static_cast<int>(c >> 16);
    m_wOffsetLow = static_cast<int>(c & 0xFFFF);
}

int CIrComp::SetSensitivityReciprocal(float)
{
    m_fSensitivityReciprocal = std::numeric_limits<float>::infinity();
    return 0;
}

void CIrComp::FitLine(int first, int last)
{
    // The means, then the sums of products of the deviations from them, all in single precision.
    const float* x = m_fWorkX.data();
    const float* y = m_fWorkY.data();
    // The point at last is not included. The range needs at least two points with different x,
    // since the slope divides by sxx, and y values that differ, since the correlation also divides
    // by syy.
    const float n = static_cast<float>(last - first);
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (int i = first; i < last; ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    const float meanX = sumX / n;
    const float meanY = sumY / n;
    float sxx = 0.0f;
    float syy = 0.0f;
    float sxy = 0.0f;
    for (int i = first; i < last; ++i) {
        const float dx = x[i] - meanX;
        const float dy = y[i] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    m_fSlope = sxy / sxx;
    m_fIntercept = meanY - m_fSlope * meanX;
    m_fCorrelation = sxy / std::sqrt(sxx * syy);
}

void CIrComp::SetSwitches(int a, int b, int c, int d)
{
    // a fills the low four bits and b, c and d are single bits above it, so a must be 0 to 15 and
    // the others 0 or 1. For example 3, 1, 0, 1 gives 3 + 16 + 64 = 83.
    m_wSwitch = a + 16 * b + 32 * c + 64 * d;
    SendCommand(frame::SetSwitchBits);
    SleepMs(5);
}

float CIrComp::GetSensitivity(int code) const
{
    // Code 0 is the one scale that depends on the accessory; the codes from 1 to 12 are decades,
    // so 3 gives 0.001.
    if (code == 0)
        return m_nAccessoryCode == 3 ? 2.0f : 1.0f;
    if (code >= 1 && code <= 12)
        return static_cast<float>(std::pow(10.0, -code));
    return 0.0f;
}

void CIrComp::Fft(int n)
{
    // The limit matches the size of the two arrays. A length outside it leaves the data untouched,
    // and the caller gets no sign of that or of a failed transform.
    if (n >= 2 && n <= kTransformPoints)
        (void)dataproc::ComplexFft(m_fReal.data(), m_fImag.data(), n);
}

void CIrComp::PumpMessages()
{
    plat::PumpMessages();
}

void CIrComp::SendCommand(int)
{ }

void CIrComp::SendWord(int value)
{
    // The low byte goes first: 0x1234 is sent as 0x34, then 0x12. Bits above the sixteenth are
    // dropped.
    m_link.WriteByte(value & 0xFF);
    m_link.WriteByte((value >> 8) & 0xFF);
}

void CIrComp::SleepMs(int ms)
{
    plat::SleepMs(ms);
}

void CIrComp::SleepMsFloat(float ms)
{
    // The fraction is cut off, so 2.9 waits 2 ms and less than 1 asks for 0.
    plat::SleepMs(static_cast<int>(ms));
}

float CIrComp::ExtrapolateToZero()
{
    // Tries each degree and keeps the constant term of the polynomial with the smallest error.
    // Both arrays must hold twelve samples, at distinct positions.
    double bestError = 1e30;
    double result = 1e30;
    for (int d = 9; d >= 2; --d) {
        // With as many samples as coefficients the curve passes, but for rounding, through the
        // fitted points. The samples after them therefore largely decide which degree wins.
        const int n = d + 1;
        // Normal equations of the least-squares polynomial through the first d + 1 samples.
        std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
        std::vector<double> b(n, 0.0);
        for (int s = 0; s < n; ++s) {
            // The sums need powers up to 2n - 2, which is why the table is longer than the number
            // of coefficients.
            std::vector<double> pw(2 * n, 1.0);
            for (int k = 1; k < 2 * n; ++k)
                pw[k] = pw[k - 1] * m_fSamplePosition[s];
            for (int i = 0; i < n; ++i) {
                b[i] += pw[i] * m_fSampleValue[s];
                for (int j = 0; j < n; ++j)
                    a[i][j] += pw[i + j];
            }
        }
        std::vector<std::vector<double>> inv;
        InvertMatrix(a, inv, n);
        std::vector<double> c(n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                c[i] += inv[i][j] * b[j];
        // Relative error of the polynomial over all twelve samples.
        double sum = 0.0;
        int counted = 0;
        for (int s = 0; s < 12; ++s) {
            // The error is relative, so samples at or near zero and negative ones are left out of
            // the division. They still take part in the fit.
            if (!(m_fSampleValue[s] > 1e-10))
                continue;
            double fitted = 0.0;
            // Evaluates the polynomial from the highest coefficient down, without computing
            // powers.
            for (int i = n - 1; i >= 0; --i)
                fitted = fitted * m_fSamplePosition[s] + c[i];
            const double rel = (fitted - m_fSampleValue[s]) / m_fSampleValue[s];
            sum += rel * rel;
            ++counted;
        }
        // With no usable sample the error is 1e20, still below the starting 1e30, so degree 9
        // supplies the result. On equal errors the higher degree, tried first, is kept.
        const double error = counted > 0 ? std::sqrt(sum / counted) : 1e20;
        if (error < bestError) {
            bestError = error;
            // At position 0 all other terms vanish, so the constant coefficient is the
            // extrapolated value.
            result = c[0];
        }
    }
    return static_cast<float>(result);
}

void CIrComp::ShowLinkError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(code == 1 ? "Link failed." : "", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
