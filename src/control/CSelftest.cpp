// The self test's results report.
#include "control/CSelftest.h"

#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

constexpr const char* kOutOfRange = "Out of range!";
// Each name carries its own hyphen, so the year can be appended directly: day 5, month 3, year
// 1998 prints as 5-Mar-1998.
constexpr const char* kMonths[12] = { "Jan-", "Feb-", "Mar-", "Apr-", "May-", "Jun-",
                                      "Jul-", "Aug-", "Sep-", "Oct-", "Nov-", "Dec-" };
/// Per cent limits of the sensitivity errors of ranges 1..6.
constexpr float kSensitivityLimit[6] = { 10, 4, 2, 2, 4, 10 };
// Volts either side of zero, shared by the potential offset and the offsets of both channels.
constexpr float kOffsetLimit = 0.01f;
// Per cent either side of a ratio of 1: a ratio of 1.05 is an error of 5 and fails.
constexpr float kGainLimit = 3.0f;
constexpr const char* kOrdinal[3] = { "1st", "2nd", "3rd" };

} // namespace

CSelftest::CSelftest()
    : Dialog(kResource, "Hardware Test Results")
{
    AddEdit(kIdReport, "").MultiLine().ReadOnly().At(7, 7, 260, 200);
    AddButton(plat::kIdOk, "OK");
    AddButton(plat::kIdHelp, "Help");
}

// Appends the line held in m_strLine, so that member must be set before each call.
void CSelftest::AppendLine(std::string& text) const
{
    text += m_strLine;
    text += "\r\n";
}

// Starts the verdict afresh, so a second call does not inherit an earlier failure. The digital
// part only prints values; the analog part alone can clear m_iAllOk.
std::string CSelftest::Report()
{
    m_iAllOk = 1;
    std::string text;
    m_strLine = "Digital circuitry test results:";
    AppendLine(text);
    // The version arrives in hundredths: 512 prints as 5.12.
    m_strLine = plat::Format("    ROM version: %.2f", m_fRomVersion / 100.0f);
    AppendLine(text);
    // A month outside 1..12 gives an empty name instead of indexing past the table; the date then
    // shows only day and year.
    const std::string month = m_iMonth >= 1 && m_iMonth <= 12 ? kMonths[m_iMonth - 1] : "";
    m_strLine = plat::Format("    ROM revision date: %i-%s", m_iDay, (month + std::to_string(m_iYear)).c_str());
    AppendLine(text);
    FormatAnalogResults(text);
    return text;
}

void CSelftest::FormatAnalogResults(std::string& text)
{
    m_strLine.clear();
    AppendLine(text);
    // Short layout: a value fails above its limit; detailed: at or above it.
    const bool detailed = m_iDetailed != 0;
    // Has a side effect: a failing value clears m_iAllOk, and nothing in this method sets it back.
    // Each value that should count in the verdict must therefore pass through here, even where the
    // result is not printed.
    auto fails = [&](float magnitude, float limit) {
        const bool bad = detailed ? !(magnitude < limit) : magnitude > limit;
        if (bad)
            m_iAllOk = 0;
        return bad;
    };
    auto status = [&](float magnitude, float limit) { return fails(magnitude, limit) ? kOutOfRange : ""; };
    auto line = [&](const std::string& s) {
        m_strLine = s;
        AppendLine(text);
    };
    // The difference should be near 2 in magnitude, so half of it is held to 0.9..1.1. A
    // difference of -2.1 gives 1.05 and passes; 2.4 gives 1.2 and fails. The report prints the
    // difference itself, signed and not halved.
    const float galvanostatHalf = std::fabs(m_fGalvanostatDiff) / 2.0f;
    const bool galvanostatBad = galvanostatHalf < 0.9 || galvanostatHalf > 1.1;

    if (!detailed) {
        if (fails(std::fabs(m_fPotentialOffset), kOffsetLimit))
            line(plat::Format("E offset (V) = %.4f", m_fPotentialOffset));
        else
            line("Potential offset test OK.");
        line("");
        // Here first is the index of range 1 in m_fOffsets: channel 1 uses elements 1..6 and
        // channel 2 elements 7..12. The format must take the range as an integer and then the
        // value. The OK line appears only when no range failed.
        auto offsets = [&](int first, const char* failing, const char* ok) {
            bool any = false;
            for (int r = 1; r <= 6; ++r) {
                const float v = m_fOffsets[first + r - 1];
                if (fails(std::fabs(v), kOffsetLimit)) {
                    line(plat::Format(failing, r, v));
                    any = true;
                }
            }
            if (!any)
                line(ok);
            line("");
        };
        offsets(1, "i1 offset (1e-%dA/V) = %.4f", "Channel 1 offset test OK.");
        if (m_iSecondChannel)
            offsets(7, "i2 offset (1e-%dA/V) = %.4f", "Channel 2 offset test OK.");
        bool any = false;
        for (int r = 1; r <= 6; ++r) {
            // Turns a ratio to nominal into a signed per cent error. A ratio of 1.03 is 3 per
            // cent, which fails on range 3 (limit 2) but passes on range 2 (limit 4).
            const float error = (m_fSensitivity[r - 1] - 1.0f) * 100.0f;
            if (fails(std::fabs(error), kSensitivityLimit[r - 1])) {
                // The per cent sign is passed as a string argument, so the format needs no escaped
                // one.
                line(plat::Format("Sensitivity (1e-%dA/V) error = %.2f%s", r, error, "%"));
                any = true;
            }
        }
        if (!any)
            line("Sensitivity test OK.");
        line("");
        // Reads exactly three ratios. The format must take the ordinal, the error and the per cent
        // sign in that order.
        auto gains = [&](const float* ratio, const char* form, const char* ok) {
            bool bad = false;
            for (int i = 0; i < 3; ++i) {
                const float error = (ratio[i] - 1.0f) * 100.0f;
                if (fails(std::fabs(error), kGainLimit)) {
                    line(plat::Format(form, kOrdinal[i], error, "%"));
                    bad = true;
                }
            }
            if (!bad)
                line(ok);
            line("");
        };
        if (m_iGainStagesMeasured) {
            gains(m_fCurrentGain, "%s gain stage error = %.2f%s", "Gain stages test OK.");
            gains(m_fPotentialGain, "%s potential gain stage error = %.2f%s", "Potetnial gain stages test OK.");
        }
        if (m_iGalvanostat) {
            if (galvanostatBad) {
                // The galvanostat has a two-sided check of its own and does not go through fails,
                // so the verdict is cleared by hand.
                m_iAllOk = 0;
                line(plat::Format("Galvanostat reading = %.4f    Out of range!", m_fGalvanostatDiff));
            } else {
                line("Galvanostat test OK.");
            }
            line("");
        }
    } else {
        // The detailed layout prints each value whether it passes or not. The status call supplies
        // the trailing text and records a failure in the same step.
        line(plat::Format("    E1 offset (V) = %.4f    %s",
                          m_fPotentialOffset,
                          status(std::fabs(m_fPotentialOffset), kOffsetLimit)));
        line("");
        auto offsets = [&](int first, const char* title, const char* form) {
            line(title);
            for (int r = 1; r <= 6; ++r) {
                const float v = m_fOffsets[first + r - 1];
                line(plat::Format(form, r, v, status(std::fabs(v), kOffsetLimit)));
            }
            line("");
        };
        offsets(1, "Channel 1 Offset:", "    i1 offset (1e-%dA/V) = %.4f    %s");
        if (m_iSecondChannel)
            offsets(7, "Channel 2 Offset:", "    i2 offset (1e-%dA/V) = %.4f    %s");
        line("Channel 1 Sensitivity Scale:");
        for (int r = 1; r <= 6; ++r) {
            // The limit check that follows is made for its effect on the verdict; the printed line
            // shows the error alone.
            const float error = (m_fSensitivity[r - 1] - 1.0f) * 100.0f;
            (void)fails(std::fabs(error), kSensitivityLimit[r - 1]);
            line(plat::Format("Sensitivity (1e-%dA/V) error = %.2f%s", r, error, "%"));
        }
        line("");
        auto gains = [&](const float* ratio, const char* title, const char* form) {
            line(title);
            for (int i = 0; i < 3; ++i) {
                const float error = (ratio[i] - 1.0f) * 100.0f;
                line(plat::Format(form, kOrdinal[i], error, "%", status(std::fabs(error), kGainLimit)));
            }
            line("");
        };
        if (m_iGainStagesMeasured) {
            gains(m_fCurrentGain, "Current 1 Gain:", "    %s gain stage error = %.2f%s    %s");
            gains(m_fPotentialGain, "Potential Gain:", "    %s E gain stage error = %.2f%s    %s");
        }
        if (m_iGalvanostat) {
            if (galvanostatBad) {
                m_iAllOk = 0;
                line(plat::Format("Galvanostat reading = %.4f    Out of range!", m_fGalvanostatDiff));
            } else {
                line("Galvanostat test OK.");
            }
            line("");
        }
    }
    // Must stay last: the verdict is complete only after all the checks above have run.
    line(m_iAllOk ? "Analog circuitry test OK." : "Analog circuitry test error! See details above.");
}

bool CSelftest::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Has to come before the beeps, because building the report is what sets m_iAllOk.
    SetText(kIdReport, Report());
    // The report is read, not edited: the focus goes to OK, leaving its text unselected.
    GotoControl(plat::kIdOk);
    // One beep needs both a pass and m_iBeepOnce; with m_iBeepOnce at 0 even a pass sounds twice.
    // The 200 ms pause keeps the two beeps apart and holds up the dialog meanwhile.
    if (m_iAllOk && m_iBeepOnce) {
        plat::Ui().Beep(plat::BeepKind::Default);
    } else {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::SleepMs(200);
        plat::Ui().Beep(plat::BeepKind::Default);
    }
    // False tells the dialog that the focus has already been placed, as in the Windows convention;
    // true would let the default focus replace it.
    return false;
}
