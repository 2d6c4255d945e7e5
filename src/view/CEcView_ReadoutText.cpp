// The cursor readout's text by technique and plot type: the quantities and units of the axes on
// display, x and y either by the format's own conversion or as exponent texts (X, Y), with
// ten to their power for logarithmic axes. Panel 1 and 2 are the upper and lower graphs of the
// two-panel layout; a combination without a text gives an empty readout.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/numtext.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <cmath>

namespace {

// The value columns of the formats: x and y as numbers, X and Y as the exponent texts.
struct Values
{
    double x;
    double y;
    // Passed on as a float so the comparison with 5.2f is exact. A held 5.2f is about 5.1999998,
    // which as a double would be below 5.2 and would take the other format.
    float yf; ///< y as held: the 5.2 threshold of the modulus is taken in single precision
    // Borrowed pointers: the strings behind X and Y belong to the caller and must outlive this
    // struct.
    const char* X;
    const char* Y;
    // Filled for every readout but meaningful only where the axis holds a decimal logarithm. A
    // large linear x merely overflows to infinity here, which no linear format prints.
    double px; ///< ten to the power x
    double py; ///< ten to the power y
};

// Potential against current, the fallback for techniques without a case of their own and for
// several plots of those that have one. The current goes out as exponent text, the potential with
// four decimals.
std::string Default(const Values& v)
{
    return plat::Format("E=%.4fV  i=%sA  ", v.x, v.Y);
}

// The microbalance and channel texts by the data selector of CV and LSV; other selectors keep
// the text before.
std::string SweepQcmText(const Values& v, int dataSel, std::string before)
{
    // The selector alone decides how y is labelled; x is a potential throughout.
    switch (dataSel) {
    case 0:
        return plat::Format("E=%.4fV  i=%.3eA  ", v.x, v.y);
    case 1:
        return plat::Format("E=%.4fV  Q=%.3eC  ", v.x, v.y);
    case 2:
        return plat::Format("E=%.4fV  dF=%.2fHz  ", v.x, v.y);
    case 3:
        return plat::Format("E=%.4fV  dM=%.3eg  ", v.x, v.y);
    case 8:
        return plat::Format("E=%.4fV  dR=%.1f Ohm  ", v.x, v.y);
    default:
        // CV hands in its voltage text or an empty string, LSV an empty string, so an unlisted
        // selector gives different results for the two callers.
        return before;
    }
}

// Impedance against time or potential: the modulus, admittance and other plots.
std::string ImpedanceVsText(const Values& v, int plot, bool time)
{
    // y is a decimal logarithm in the first two groups, so it is printed as held and again as its
    // power of ten: y=2 reads "y=2.000 or 100.00Ohm". The default group prints y once, as exponent
    // text without a unit.
    switch (plot) {
    case 0:
    case 6:
        // Below 5.2 the modulus is under about 158489 Ohm and is written out with two decimals;
        // from 5.2 on it takes the exponent form, as in "1.5849e+05Ohm". A NaN fails the
        // comparison and also ends in the exponent form.
        if (v.yf < 5.2f)
            return time ? plat::Format("t=%.0fs  y=%.3f or %.2fOhm   ", v.x, v.y, v.py)
                        : plat::Format("E=%.4fV  y=%.3f or %.2fOhm   ", v.x, v.y, v.py);
        return time ? plat::Format("t=%.0fs  y=%.3f or %.4eOhm   ", v.x, v.y, v.py)
                    : plat::Format("E=%.4fV  y=%.3f or %.4eOhm   ", v.x, v.y, v.py);
    case 7:
    case 12:
        return time ? plat::Format("t=%.0fs  y=%.3f or %.3f Mho   ", v.x, v.y, v.py)
                    : plat::Format("E=%.4fV  y=%.3f or %.3f Mho   ", v.x, v.y, v.py);
    default:
        return time ? plat::Format("t=%.0fs  y=%s  ", v.x, v.Y) : plat::Format("E=%.4fV  y=%s  ", v.x, v.Y);
    }
}

} // namespace

// Prepares every form of the two values once, then picks a format by technique, plot number, panel
// and the channel flags. Each case has to name the form that suits its axis: v.x and v.y for plain
// numbers, v.X and v.Y for exponent texts, v.px and v.py for logarithms turned back. Mixing %s
// with a number or %f with a text breaks the format.
std::string CEcView::ReadoutText(const CEcDoc& doc, int panel, float xf, float yf, float f)
{
    // Named locals rather than temporaries, because v keeps only their c_str() pointers and uses
    // them until the function returns.
    const std::string xText = FormatExponent(xf, 3);
    const std::string yText = FormatExponent(yf, 3);
    const double x = xf;
    const double y = yf;
    const Values v{ x, y, yf, xText.c_str(), yText.c_str(), std::pow(10.0, x), std::pow(10.0, y) };
    // Tested before the technique, so these plots get the bare X and Y pair without units whatever
    // technique the data came from.
    if (viewfields::FourierPlot(doc) || doc.m_iXYPlotMode || doc.m_iPeakParamPlot || doc.m_iSemilogPlot)
        return plat::Format("X=%s  Y=%s  ", v.X, v.Y);

    // Two parameter blocks are in play. Most cases read m_data, but CP, PSA, OCPT, PSC and SISECM
    // take some of their flags from m_setup, so d and s can't be exchanged freely.
    const CParamBlock& d = doc.m_data;
    const CParamBlock& s = doc.m_setup;
    const int plot = d.m_iPlotData;
    // Any panel number other than 1 or 2 leaves both flags false; the two-panel cases then fall
    // through to the text, which is usually still empty.
    const bool upper = panel == 1;
    const bool lower = panel == 2;
    const int second = d.m_iSecondChannel;
    const int voltage = d.m_iAux;
    const int qcm = d.m_iQcmFreq;
    // Time against current, shared by the many cases that show it. It reads v by reference at the
    // moment of the call.
    const auto ti = [&] { return plat::Format("t=%.2fs  i=%sA  ", v.x, v.Y); };
    // Stays empty unless a case fills it, so "return text" mostly means that the combination has
    // no readout.
    std::string text;
    switch (d.m_iTechnique) {
    case tech::CV:
        // A second channel takes precedence over both the voltage and the microbalance texts.
        if ((!voltage && !qcm) || second)
            return Default(v);
        if (voltage)
            text = plat::Format("E=%.4fV  V=%.4fV  ", v.x, v.y);
        // Runs after the voltage text and may replace it. With both flags set, selector 2 shows
        // dF, while selector 5 has no text of its own and leaves the voltage standing.
        if (qcm)
            text = SweepQcmText(v, d.m_iDataChannel, text);
        return text;
    case tech::LSV:
        if (second)
            return Default(v);
        // Returns at once, so here the voltage wins over the microbalance, the reverse of CV.
        if (voltage)
            return plat::Format("E=%.4fV  V=%.4fV  ", v.x, v.y);
        // The text is still empty at this point, so an unlisted selector gives an empty readout
        // and not the default one.
        if (qcm)
            return SweepQcmText(v, d.m_iDataChannel, text);
        // Reached only without voltage and microbalance flags. Selector 3 means power here,
        // whereas SweepQcmText takes the same number for a mass change.
        if (d.m_iDataChannel == 3)
            return plat::Format("E=%.4fV  P=%.4eW  ", v.x, v.y);
        return Default(v);
    case tech::TAFEL:
        // Plots 0 and 1 are the same pair with the axes exchanged. The logarithm is already in the
        // data, so it is printed as a plain number.
        if (plot == 0)
            return plat::Format("E=%.4fV  log(i/A)=%.4f  ", v.x, v.y);
        if (plot == 1)
            return plat::Format("log(i/A)=%.4f  E=%.4fV  ", v.x, v.y);
        if (plot == 2)
            return Default(v);
        return text;
    case tech::CA:
        switch (plot) {
        case 0:
            return plat::Format("t=%ss  i=%sA  ", v.X, v.Y);
        case 1:
            return plat::Format("x=%s  i=%sA  ", v.X, v.Y);
        case 2:
            if (voltage)
                text = plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y);
            // The later assignment wins: with both flags set, the frequency change replaces the
            // voltage.
            if (qcm)
                text = plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y);
            return text;
        case 3:
            if (upper)
                return ti();
            if (lower)
                return plat::Format("t=%.2fs  V=%.1fV  ", v.x, v.y);
            // Only reached when the panel is neither upper nor lower, since both of those have
            // returned above.
            if (doc.m_iPlotLayout != 3 && qcm)
                return plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y);
            return text;
        case 4:
            // The pattern of the two-panel plots: the upper graph's text, else the lower graph's,
            // else empty.
            return upper ? ti() : lower ? plat::Format("t=%.2fs  dF=%.1fHz  ", v.x, v.y) : text;
        case 5:
            return upper ? ti() : lower ? plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y) : text;
        case 6:
            return plat::Format("t=%.2fs  dR=%.1f Ohm  ", v.x, v.y);
        case 7:
            return upper   ? plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y)
                : lower ? plat::Format("t=%.2fs  dR=%.1f Ohm  ", v.x, v.y)
                        : text;
        default:
            return text;
        }
    case tech::CC:
        if (plot == 0)
            return plat::Format("t=%ss  Q=%sC  ", v.X, v.Y);
        if (plot == 1)
            return plat::Format("x=%s  Q=%sC  ", v.X, v.Y);
        return text;
    case tech::ACV:
        switch (plot) {
        case 0:
        case 1:
            return Default(v);
        case 2:
            return plat::Format("E=%.4fV  Phase=%.1f Degree  ", v.x, v.y);
        case 3:
            return plat::Format("E=%.4fV  Cap=%sF  ", v.x, v.Y);
        case 4:
            return plat::Format("E=%.4fV  R=%sOhm  ", v.x, v.Y);
        case 5:
            return plat::Format("E=%.4fV  dF=%.2fHz  ", v.x, v.y);
        case 6:
            return plat::Format("E=%.4fV  dR=%.2f Ohm  ", v.x, v.y);
        case 7:
            // The one ACV plot here that runs against time and has two panels; the others have
            // potential on x and ignore the panel.
            return upper ? ti() : lower ? plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y) : text;
        default:
            return text;
        }
    case tech::IT:
        switch (plot) {
        case 0:
            // Short times switch to exponent form, since three decimals would lose them: 0.00025 s
            // reads "2.50000e-04s" instead of "0.000s", and 2.5 s reads "2.500s".
            return v.x < 1.0 ? plat::Format("t=%.5es  i=%sA  ", v.x, v.Y) : plat::Format("t=%.3fs  i=%sA  ", v.x, v.Y);
        case 1:
            return voltage ? plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y) : plat::Format("t=%.2fs  Q=%.3eC  ", v.x, v.y);
        case 2:
            if (upper)
                text = ti();
            else if (lower)
                text = plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y);
            // Not part of the else chain: with the microbalance flag set, this replaces the text
            // of either panel, the upper one included.
            if (qcm)
                text = plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y);
            return text;
        case 3:
            return qcm ? plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y) : text;
        case 4:
            return upper ? ti() : lower ? plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y) : text;
        case 5:
            return upper   ? plat::Format("t=%.2fs  Q=%sC  ", v.x, v.Y)
                : lower ? plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y)
                        : text;
        case 6:
            return upper ? ti() : lower ? plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y) : text;
        case 7:
            return upper   ? plat::Format("t=%.2fs  Q=%sC  ", v.x, v.Y)
                : lower ? plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y)
                        : text;
        case 8:
            return plat::Format("t=%.2fs  dR=%.2f Ohm  ", v.x, v.y);
        case 9:
            return upper   ? plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y)
                : lower ? plat::Format("t=%.2fs  dR=%.2f Ohm  ", v.x, v.y)
                        : text;
        default:
            return text;
        }
    case tech::BE:
        if (plot == 0)
            return plat::Format("t=%.2fs  Q=%sC  ", v.x, v.Y);
        if (plot == 1)
            return ti();
        if (plot == 2)
            return plat::Format("t=%.2fs  log i/A=%.4f  ", v.x, v.y);
        return text;
    case tech::IMP:
        switch (plot) {
        // Listed on its own to stay empty; otherwise the default below would give it the generic x
        // and y text.
        case 14:
            return text;
        case 0:
            // The only use of f, the frequency passed in by the caller. The imaginary part, from
            // the y axis, is printed before the real part.
            if (g_iCursorLock)
                return plat::Format("Freq=%.3e  Z\"=%s  Z'=%s  ", static_cast<double>(f), v.Y, v.X);
            // Both parts share one notation. With Z'=50 and Z"=250000 the second fails the test,
            // and both go out in exponent form, as 5.000e+01 and 2.500e+05.
            if (v.x < 100000.0 && v.y < 100000.0)
                return plat::Format("Z'=%.2f Ohm  Z\"=%.2f Ohm  ", v.x, v.y);
            return plat::Format("Z'=%.3e Ohm  Z\"=%.3e Ohm  ", v.x, v.y);
        case 1:
        case 2:
        case 3:
            // Plot 1 has the modulus above and the phase below; plots 2 and 3 show one of them
            // alone, so the panel is not asked for.
            if ((plot == 1 && upper) || plot == 2) {
                // The same single-precision threshold as in ImpedanceVsText. Here x is a logarithm
                // too: x=3 reads "3.000 or 1.00e+03Hz".
                if (v.yf < 5.2f)
                    return plat::Format("Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", v.x, v.px, v.y, v.py);
                return plat::Format("Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", v.x, v.px, v.y, v.py);
            }
            if ((plot == 1 && lower) || plot == 3)
                return plat::Format("Log Freq=%.3f, %.2eHz, Phase=%.1f deg   ", v.x, v.px, v.y);
            return text;
        case 5:
            return plat::Format("Log Freq=%.3f, %.2eHz, Log Z=%.1f  %.3fOhm    ", v.x, v.px, v.y, v.py);
        case 6:
            return plat::Format("Log Freq=%.3f, %.2eHz, Log Y=%.1f  %.3f Mho    ", v.x, v.px, v.y, v.py);
        // Unlike most techniques, an unlisted plot still gets a text, the two exponent values
        // without units.
        default:
            return plat::Format("x=%s  y=%s  ", v.X, v.Y);
        }
    case tech::CP:
        switch (plot) {
        case 0:
        case 5:
            return plat::Format("t=%ss  E=%.4fV  ", v.X, v.y);
        case 1:
            return plat::Format("t=%ss  dE/dt=%.5fV/s  ", v.X, v.y);
        case 2:
            return plat::Format("E=%.5fV  dt/dE=%.3fs/V  ", v.x, v.y);
        case 3:
        case 4:
            return plat::Format("Capacity=%smAh  E=%.4fV  ", v.X, v.y);
        case 6:
            // Three tests in rising precedence, each overwriting the one before: microbalance,
            // then second channel. The voltage comes last but counts only without a second
            // channel.
            if (s.m_iQcmFreq)
                text = plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y);
            if (second)
                text = plat::Format("t=%.2fs  i=%.3eA  ", v.x, v.y);
            if (voltage && !second)
                text = plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y);
            return text;
        case 7:
            if (s.m_iQcmFreq)
                text = plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y);
            // Needs a known panel, unlike the microbalance text above, which therefore survives
            // when the panel is neither upper nor lower.
            if (second && (upper || lower))
                text = upper ? plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y) : plat::Format("t=%.2fs  i=%.3eA  ", v.x, v.y);
            if (voltage && !second && (upper || lower))
                text = upper ? plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y) : plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y);
            return text;
        case 8:
            return upper   ? plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y)
                : lower ? plat::Format("t=%.2fs  dF=%.4fHz  ", v.x, v.y)
                        : text;
        case 9:
            return upper   ? plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y)
                : lower ? plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y)
                        : text;
        case 10:
            if (second)
                text = plat::Format("t=%.2fs  i=%.3eA  ", v.x, v.y);
            // The order is turned round against plot 6: here the microbalance comes last and wins
            // over the second channel.
            if (s.m_iQcmFreq)
                text = plat::Format("t=%.2fs  dR=%.1f Ohm  ", v.x, v.y);
            return text;
        case 11:
            if (second && upper)
                return plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y);
            if (second && lower)
                return plat::Format("t=%.2fs  i=%.3eA  ", v.x, v.y);
            return text;
        default:
            return text;
        }
    case tech::PSA:
    case tech::OCPT:
        switch (plot) {
        case 0:
            return plat::Format("t=%ss  E=%.4fV  ", v.X, v.y);
        case 1:
            // Time lies on the y axis in this plot, hence v.Y for the seconds.
            return plat::Format("dE/dt=%s  t=%ss  ", v.X, v.Y);
        case 2:
            return plat::Format("E=%.4fV  dt/dE=%s  ", v.x, v.Y);
        case 3:
            return plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y);
        case 4:
            return plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y);
        case 7:
            return s.m_iQcmFreq ? plat::Format("t=%.2fs  dR=%.1f Ohm  ", v.x, v.y) : text;
        default:
            return text;
        }
    case tech::IMPT:
        return ImpedanceVsText(v, plot, true);
    case tech::IMPE:
        return ImpedanceVsText(v, plot, false);
    case tech::DPA:
    case tech::DDPA:
    case tech::IPAD:
        return ti();
    case tech::TPA:
        // A nonzero potential increment makes x a potential; with exactly zero, x is a time.
        return d.m_fIncrE != 0.0f ? Default(v) : ti();
    case tech::CPCR:
    case tech::GCD:
    case tech::GITT:
        return plat::Format("t=%ss  E=%.4fV  ", v.X, v.y);
    case tech::PAC:
        return plat::Format("d=%.4fum  i=%sA  ", v.x, v.Y);
    case tech::PSC:
        // The mode from the setup block fixes the y quantity; only mode 4 also looks at the plot
        // number.
        switch (s.m_iSecmMode) {
        case 0:
            return plat::Format("dist=%.4fum  i=%sA  ", v.x, v.Y);
        case 1:
            return plat::Format("dist=%.4fum  E=%sV  ", v.x, v.Y);
        case 2:
            return plat::Format("dist=%.4fum  Height=%sum  ", v.x, v.Y);
        case 3:
            return plat::Format("dist=%.4fum  y=%s  ", v.x, v.Y);
        case 4:
            if (plot == 0)
                return plat::Format("dist=%.4fum  Height=%sum  ", v.x, v.Y);
            if (plot == 1)
                return plat::Format("dist=%.4fum  i=%sA  ", v.x, v.Y);
            return text;
        default:
            return text;
        }
    case tech::SSF: {
        const bool volts = doc.m_iPlotType2 == 1;
        // Even plots have potential on x, odd ones time. The lower bound matters because a
        // negative even number also leaves no remainder.
        if (plot >= 0 && plot <= 12 && plot % 2 == 0)
            return volts ? plat::Format("E=%.4fV  V=%sV  ", v.x, v.Y) : Default(v);
        // Plot 14 is even but runs against time: the limit of 12 above keeps it out of the
        // potential group, and it is named here.
        if ((plot >= 1 && plot <= 13 && plot % 2 == 1) || plot == 14)
            return volts ? plat::Format("t=%ss  V=%sV  ", v.X, v.Y) : plat::Format("t=%ss  i=%sA  ", v.X, v.Y);
        return text;
    }
    case tech::STEP:
        if (plot == 0)
            return v.x < 1.0 ? plat::Format("t=%.3es  i=%sA  ", v.x, v.Y) : plat::Format("t=%.3fs  i=%sA  ", v.x, v.Y);
        if (plot == 1)
            return voltage ? plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y) : text;
        if (plot == 2)
            return upper ? ti() : lower ? plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y) : text;
        return text;
    case tech::QCM:
        if (plot == 0)
            return plat::Format("t=%.2fs  dF=%.2fHz  ", v.x, v.y);
        if (plot == 1)
            return plat::Format("t=%.2fs  dM=%.3eg  ", v.x, v.y);
        if (plot == 2)
            return plat::Format("t=%.2fs  dR=%.1f Ohm  ", v.x, v.y);
        return text;
    case tech::ISTEP:
        switch (plot) {
        case 0:
            return plat::Format("t=%ss  E=%.4fV  ", v.X, v.y);
        case 1:
            return plat::Format("t=%ss  dE/dt =%.3fV/s  ", v.X, v.y);
        case 2:
            return plat::Format("E=%.4fV  dE/dt=%.1fs/V    ", v.x, v.y);
        case 3:
            return voltage ? plat::Format("t=%.2fs  V=%.4fV  ", v.x, v.y) : text;
        case 4:
            return upper   ? plat::Format("t=%ss  E=%.4fV  ", v.X, v.y)
                : lower ? plat::Format("t=%ss  V=%.4fV  ", v.X, v.y)
                        : text;
        default:
            return text;
        }
    case tech::ECN: {
        const int mode = d.m_iEcnMode;
        // The frequency and the quantity are both shown as logarithms and, unlike in the impedance
        // plots, not turned back by a power of ten.
        const auto logText = [&](const char* quantity) {
            return plat::Format("log Freq=%.2f  Log %s=%s  ", v.x, quantity, v.Y);
        };
        const auto tE = [&] { return plat::Format("t=%.2fs  E=%sV  ", v.x, v.Y); };
        // The plot numbers depend on the mode. Plot 1 is the logarithmic plot in modes 0 and 1,
        // but potential against time in mode 2, where the logarithmic plots start at 3 and plot 2
        // has no text.
        if (mode == 0)
            return plot == 0 ? ti() : plot == 1 ? logText("i") : text;
        if (mode == 1)
            return plot == 0 ? tE() : plot == 1 ? logText("E") : text;
        if (mode == 2) {
            switch (plot) {
            case 0:
                return ti();
            case 1:
                return tE();
            case 3:
                return logText("i");
            case 4:
                return logText("E");
            case 5:
                return logText("Z");
            default:
                return text;
            }
        }
        return text;
    }
    case tech::SMPL:
    case tech::ACTB:
        return v.x < 1.0 ? plat::Format("t=%.5es  i=%sA  ", v.x, v.Y) : plat::Format("t=%.3fs  i=%sA  ", v.x, v.Y);
    case tech::SISECM: {
        // Plot 0 and plot 1 each take their x axis from a different setup field, with the same
        // coding: 0 for potential, 1 for time. The start value of -1 matches neither, so other
        // plots stay empty.
        int choice = -1;
        if (plot == 0)
            choice = s.m_iScanDirection;
        else if (plot == 1)
            choice = s.m_iDataChannel;
        if (choice == 0)
            return plat::Format("E=%.3fV  i=%sA  ", v.x, v.Y);
        if (choice == 1)
            return plat::Format("t=%.3fs  i=%sA  ", v.x, v.Y);
        return text;
    }
    case tech::LVDT:
        if (plot == 0)
            return plat::Format("Time=%.1fs  Distance=%.2fum  ", v.x, v.y);
        if (plot == 1)
            return plat::Format("Time=%.1fs  Voltage=%.6fV  ", v.x, v.y);
        return text;
    case tech::PITT: {
        // Shared by the single plots and the two-panel plot 2, so a graph reads the same in either
        // layout.
        const auto current = [&] { return plat::Format("t=%.1fs  i=%sA  ", v.x, v.Y); };
        const auto potential = [&] { return plat::Format("t=%.2fs  E=%.4fV  ", v.x, v.y); };
        switch (plot) {
        case 0:
            return current();
        case 1:
            return potential();
        case 2:
            return upper ? current() : lower ? potential() : text;
        case 3:
            return plat::Format("t=%.2fs  Log i/A =%.1f   ", v.x, v.y);
        default:
            return text;
        }
    }
    default:
        // Techniques 2, 6, 7, 8, 10, 13, 22, 23, 31, 34, 35, 36, 41, 42 and identifiers beyond.
        return Default(v);
    }
}
