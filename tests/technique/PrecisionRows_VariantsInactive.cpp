// Rows of the precision table (PrecisionTest.cpp): the per-series technique dialogs and parameter
// records, and the inactive probe, stage, hardware-test and control dialogs.
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CCell26C.h"
#include "control/inactive/dialogs/CIrComp.h"
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/fitdialogs.h"
#include "control/inactive/hwtest/CDac23B.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CStepper.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "link/calibrationvalues.h"
#include "platform/Dialog.h"
#include "platform/DialogDriver.h"
#include "secm/positionerstate.h"
#include "technique/PrecisionCases.h"
#include "technique/controlids.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::initializer_list<std::pair<const char*, const char*>>;
using ectest::Normalised;

/// The same, with the text of the box shown last, when there is one, to the scripted interface.
struct Outcome
{
    double value;
    // Counts boxes rather than keeping their texts: 0 means that the call added no message, 1 that
    // a single one came up.
    std::size_t boxes;
};
// Runs the normaliser once and returns both the field it leaves and the number of message boxes it
// raised. This serves rows where the corrected value can equal the value set, so that the field
// alone would not show whether a limit was applied. Normalised takes no interface argument, so the
// count depends on the boxes reaching this same ui.
Outcome NormalisedWithBoxes(plat::ScriptedUi& ui, const char* className, int technique, Fields set, const char* field)
{
    // The size is taken before the run because the list may already hold boxes; subtracting it
    // afterwards leaves those that belong to this call.
    const std::size_t before = ui.Boxes().size();
    const double value = Normalised(className, technique, set, field);
    return { value, ui.Boxes().size() - before };
}

/// The sensitivity index a new record of the class snaps its value to.
double SnappedIndex(const char* className, const char* value, const char* indexField)
{
    // The class is looked up by name, so a misspelt or unregistered name comes back as null.
    // EXPECT_NE records the failure without ending the function, which is why the pointer is
    // tested again before use and NAN returned: it compares equal to no expected value.
    const records::RecordClass* c = records::FindRecordClass(className);
    EXPECT_NE(c, nullptr) << className;
    if (!c)
        return NAN;
    auto record = c->make();
    std::string error;
    // The value goes in as text through the record's own field assignment, so it is rounded as the
    // field rounds it. For "0.005001" the float held lies just above the decimal, and that tiny
    // excess decides which step it snaps to.
    EXPECT_TRUE(records::AssignField(c->fields(), record->Data(), "m_fSensitivity", value, error)) << error;
    // Snapping has to come after the assignment and before the index is read, since the index is
    // worked out from the sensitivity the record holds at this moment.
    record->SnapSensitivities();
    records::FieldRef ref{};
    EXPECT_TRUE(records::FindField(c->fields(), indexField, ref, error)) << error;
    return ref.Get(record->Data());
}

/// The system data length and link speed the step budgets read, restored when it goes.
struct DataLengthAndLink
{
    // The member initialisers run before the constructor body, so the old globals are saved before
    // the body overwrites them. Keep the saving there: moved below the assignments, it would save
    // the test's values and the destructor would restore nothing.
    DataLengthAndLink(int dataLength, int baud)
        : m_length(g_nSystemDataLength)
        , m_baud(g_iBaud)
    {
        g_nSystemDataLength = dataLength;
        g_iBaud = baud;
    }
    // Runs on leaving the scope, also after an early return or an exception, so a row cannot leak
    // its data length or link speed into the next one. In a return statement the result is worked
    // out first and the globals are put back afterwards.
    ~DataLengthAndLink()
    {
        g_nSystemDataLength = m_length;
        g_iBaud = m_baud;
    }
    int m_length;
    int m_baud;
};

/// Multi-potential steps of 400 s (four steps of 100 s, one cycle) at the float of 0.00199 s: at
/// or above the 2 ms floor less 10 us the run must fit the data length of 131072 points, below it
/// 262120 points. The interval that the class's normaliser leaves.
double StepFloorInterval(const char* className, const char* cyclesField)
{
    // The object must be named and stay in scope for the whole call; an unnamed temporary would
    // restore the globals before the normaliser read them.
    const DataLengthAndLink settings(131072, 0);
    // The run is 4 x 100 = 400 s, and 400 / 0.00199 is about 201005 points. That exceeds 131072
    // but not 262120, so the interval is doubled under the first limit and kept under the second.
    // The remaining step times are set to zero so that defaults in the record cannot lengthen the
    // run. The cycles field is a parameter because the record classes name it differently.
    return Normalised(className,
                      tech::STEP,
                      { { "m_fStepTime[0]", "100" },
                        { "m_fStepTime[1]", "100" },
                        { "m_fStepTime[2]", "100" },
                        { "m_fStepTime[3]", "100" },
                        { "m_fStepTime[4]", "0" },
                        { "m_fStepTime[5]", "0" },
                        { "m_fSweepFinalE[0]", "0" },
                        { "m_fSweepFinalE[1]", "0" },
                        { "m_fSweepFinalE[2]", "0" },
                        { "m_fSweepFinalE[3]", "0" },
                        { "m_fSweepFinalE[4]", "0" },
                        { "m_fSweepFinalE[5]", "0" },
                        { cyclesField, "1" },
                        { "m_fSampleInterval", "0.00199" } },
                      "m_fSampleInterval");
}
/// The interval doubled for the data length, and left for the fixed limit.
const double kFloorDoubled = static_cast<float>(2 * static_cast<double>(0.00199f));
// The float of 0.00199 is about 0.00199000002. It lies above the decimal 0.00199 but below the
// float 0.002 less 10 us, which is about 0.0019900001. A decimal floor therefore applies the data
// length and doubles the interval, while a float floor applies the fixed limit and keeps it.
const double kFloorKept = static_cast<double>(0.00199f);

/// Cyclic voltammetry over two segments from 0 V, negative first, between 0.5 V and -0.041 V
/// with its final potential at -0.031 V: the segments left after the normaliser, 1 when the
/// last one was dropped for want of 10 mV room.
double
FinalRoomSegments(const char* className, const char* cyclesField, const char* polarityField, const char* enableField)
{
    // The sweep goes down from 0 V to -0.041 V, and the second segment returns to -0.031 V, a
    // nominal distance of exactly 0.010 V. With the room at the limit itself, the last bits of the
    // constant decide between 2 and 1 segments. The field names for the cycles, polarity and final
    // potential switch are passed in because they differ between classes.
    return Normalised(className,
                      tech::CV,
                      { { enableField, "1" },
                        { "m_fSweepSegments", "2" },
                        { cyclesField, "2" },
                        { "m_fInitE", "0" },
                        { "m_fHighE", "0.5" },
                        { "m_fLowE", "-0.041" },
                        { "m_fFinalE", "-0.031" },
                        { polarityField, "0" } },
                      "m_fSweepSegments");
}

/// Differential pulse with a 1 ms pulse, a 0.19 ms sampling width and a 2 ms period: the
/// period the normaliser leaves, the sum of the two widths and the 2.5 ms margin.
double PulsePeriod(const char* className)
{
    // The period asked for, 2 ms, is shorter than the required 0.001 + 0.00019 + 0.0025 = 0.00369
    // s, so the normaliser has to raise it and the result shows the margin it added. A period
    // already above 3.69 ms would be no test of the margin.
    return Normalised(
        className,
        tech::DPV,
        { { "m_fPulseWidth", "0.001" }, { "m_fSamplingWidth", "0.00019" }, { "m_fPulsePeriod", "0.002" } },
        "m_fPulsePeriod");
}
/// That period with the margin as the float 0.0025 widened, and as the decimal.
const double kPeriodSingle = static_cast<float>(static_cast<double>(0.001f) + 0.00019f + static_cast<double>(0.0025f));
// The additions are carried out in double precision and rounded to float once at the end. The
// float 0.0025 is slightly smaller than the decimal, and that is just enough for the two sums to
// round to neighbouring floats near 0.00369; rounding in between could make them equal.
const double kPeriodDecimal = static_cast<float>(static_cast<double>(0.001f) + 0.00019f + 0.0025);

/// Special step functions with the second step 22 ms long and sampled for 20 ms: the sampling
/// width the normaliser leaves, 5 ms short of the step's end.
double SpecialStepWidth(const char* className)
{
    // For this technique m_fSweepScanRate[1] carries a time, the sampling width of the second
    // step, despite its name. Sampling for 20 ms of a 22 ms step leaves 2 ms, less than the 5 ms
    // required, so the width is cut to 0.022 - 0.005 = 0.017 s.
    return Normalised(className,
                      tech::SSTEP,
                      { { "m_fStepTime[1]", "0.022" }, { "m_fSweepScanRate[1]", "0.02" } },
                      "m_fSweepScanRate[1]");
}
// The difference of the two widened floats falls exactly halfway between two floats and rounds to
// the even one, the upper. With the decimal 0.005 it lies a little below halfway and rounds down,
// so the two constants are one float unit apart.
const double kStepWidthSingle = static_cast<float>(static_cast<double>(0.022f) - static_cast<double>(0.005f));
const double kStepWidthDecimal = static_cast<float>(static_cast<double>(0.022f) - 0.005);

/// A new record of the class for the technique with the fields set, edited with its dialog
/// answered as answer (a dialog whose modal run fails counts as OK); the field named, widened.
double Edited(plat::ScriptedUi& ui, const char* className, int technique, Fields set, int answer, const char* field)
{
    // The answer is captured by value because the interface keeps the handler after this call,
    // when the parameter no longer exists. The same answer goes to whichever dialog the edit
    // opens.
    ui.OnDialog([answer](plat::Dialog&) { return answer; });
    // The fields are set before the callback runs and the named one is read after it, so the
    // result includes what EditParameters changes before, during and after the dialog. Its return
    // value is dropped, because the rows look at the record and not at how the dialog ended.
    return ectest::RecordRoad(
        className, technique, set, [](records::AnyRecord& r) { (void)r.EditParameters(); }, field);
}

/// A chronoamperometry interval of the float of 9.9999e-7 s that a dialog whose modal run
/// fails leaves: 1e-6 s when the bound is the decimal, the interval itself when it is the float.
double ShortestCaInterval(plat::ScriptedUi& ui, const char* className)
{
    // The float of 9.9999e-7 lies slightly below the decimal. Against a decimal bound it is
    // therefore too short and is raised to 1e-6 s; against the same number as a float it is equal
    // to the bound, not below it, and stays. The answer of -1 stands for the failed modal run,
    // which still counts as OK.
    return Edited(ui, className, tech::CA, { { "m_fSampleInterval", "9.9999e-7" } }, -1, "m_fSampleInterval");
}

/// A dialog of a class opened, the texts typed into their controls (the first is the one
/// looked at) and OK pressed: that member widened, or with accepted whether OK closed the dialog.
double
DialogMember(const char* className, std::initializer_list<std::pair<int, const char*>> texts, bool accepted = false)
{
    // The port is declared before the driver that refers to its dialog, so it is destroyed after
    // it. Swapping the two would leave the driver with a reference to a dialog that has gone.
    std::unique_ptr<records::DialogPort> port = records::OpenDialog(className);
    EXPECT_NE(port, nullptr) << className;
    if (!port)
        return NAN;
    plat::DialogDriver driver(port->Dialog());
    // The dialog is opened before texts are typed, as the controls have to exist for Set to find
    // them.
    driver.Open();
    // Texts go in one after another in list order. A control that cannot be set is reported with
    // the driver's error and the loop carries on, so one run names each id that failed.
    for (const auto& [id, text] : texts)
        EXPECT_TRUE(driver.Set(id, text)) << driver.Error();
    // OK is pressed before the member is read, because that is the step on which the dialog takes
    // its members from the typed texts.
    const int end = driver.Ok();
    // The list must not be empty, since the id of its first entry names the member to read. With
    // accepted set, the member is ignored and a nonzero end code gives 1, zero gives 0.
    return accepted ? (end != 0 ? 1 : 0) : port->Get(texts.begin()->first);
}

/// The normalised distance of a tip current by the bisection of the approach curves, in the
/// precision T for its distance, step and curve values and with the constants as T.
template <class T>
T DistanceFromCurrent(T current)
{
    // The sign of the current is dropped; its size alone chooses the curve. Above 1 the falling
    // curve f1 applies, and at 1 or below the rising curve f2.
    const T a = std::fabs(current);
    // The search starts at 8 with a step of 4 and halves the step each time, sixteen moves in all,
    // the last of about 0.000122. The result therefore stays between about 0.000122 and 15.999878,
    // and a zero current ends at the lower end instead of dividing by zero.
    T distance = 8;
    T step = 4;
    while (step > static_cast<T>(0.0001)) {
        if (a > 1) {
            // Each constant is cast to T. Left as a double literal, it would widen the whole
            // expression, and the float instantiation would no longer round after each operation,
            // which is the very difference the row depends on.
            const T f1 = static_cast<T>(0.3315) * std::exp(-static_cast<T>(1.0672) / distance)
                + static_cast<T>(0.78377) / distance + static_cast<T>(0.68);
            // f1 falls as the distance grows, so a current at or below the curve means that the
            // tip is farther away, and the distance goes up.
            distance += a <= f1 ? step : -step;
        } else {
            const T f2 = 1
                / (static_cast<T>(0.6553) * std::exp(-static_cast<T>(2.4035) / distance)
                   + static_cast<T>(1.5151) / distance + static_cast<T>(0.292));
            // f2 rises with the distance, so the comparison is the other way round. For 0.2129 the
            // distance runs 8, 4, 2, 1, 0.5, 0.25 while the curve is above the current; at 0.25
            // the curve gives about 0.157, below it, and the search turns back up to 0.375.
            distance += f2 <= a ? step : -step;
        }
        // Halving comes after the move, so the full step of 4 is used once and each later step can
        // undo at most half of the one before it.
        step /= 2;
    }
    return distance;
}

/// The slope of the least-squares line through the points, its means and sums in precision T.
template <class T>
T LineSlope(const std::vector<float>& x, const std::vector<float>& y)
{
    // The count is converted to T so that the divisions below stay in T. The fit needs at least
    // two different x values, and y at least as long as x: with no points, or with equal x
    // throughout, the quotient at the end is 0 / 0.
    const T n = static_cast<T>(x.size());
    T sumX = 0;
    T sumY = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    // The means are taken in a first pass and the products formed from deviations in a second.
    // With x near 10000, sums of raw squares would be near 1e8, where a float cannot hold the
    // small differences that make up the slope.
    const T meanX = sumX / n;
    const T meanY = sumY / n;
    T sxx = 0;
    T sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    // For the points below the mean of x is 10001.875 and that of y 2.675. The sums come to sxx =
    // 5.8125 and sxy = 5.6625, a slope of about 0.97419; the two precisions differ only in the
    // last digits.
    return sxy / sxx;
}
// These x values and their running sums are exact in a float, so the rounding that separates the
// two precisions comes from the y values and from the products.
const std::vector<float> kLineX = { 10000.5f, 10001.25f, 10002.0f, 10003.75f };
const std::vector<float> kLineY = { 1.1f, 2.3f, 2.9f, 4.4f };

/// The DAC calibration values at their start, restored when it goes.
struct StartCalibration
{
    StartCalibration()
    {
        // Each old value is copied before the same entry is overwritten. Zero offset and unit gain
        // make the calibration drop out, so a word computed while the object lives follows from
        // the potential and the DAC step alone.
        for (int k = 0; k < 8; ++k) {
            m_offset[k] = g_fDacOffset[k];
            m_gain[k] = g_fDacGain[k];
            g_fDacOffset[k] = 0;
            g_fDacGain[k] = 1;
        }
    }
    ~StartCalibration()
    {
        // Puts back the eight pairs saved, whatever the row did to them meanwhile, so later code
        // in the same process sees the calibration it had before.
        for (int k = 0; k < 8; ++k) {
            g_fDacOffset[k] = m_offset[k];
            g_fDacGain[k] = m_gain[k];
        }
    }
    float m_offset[8];
    float m_gain[8];
};

/// A word 32768 + sign x e / step + 0.1, the quotient of the floats, truncated within 0..65535.
double DacWordOf(float e, float step, int sign)
{
    // The division is done in float and widened afterwards; dividing in double would give another
    // quotient. Zero volts is the middle word, 32768, and the 0.1 lifts quotients that fall just
    // short of a whole number over it before truncation.
    const double word = 32768.0 + sign * static_cast<double>(e / step) + 0.1;
    // Clamping comes before truncation so that a potential beyond the range ends on 0 or 65535 and
    // never wraps round as a word would.
    return std::trunc(std::clamp(word, 0.0, 65535.0));
}
// Built from the bit pattern because the value wanted is a particular float, one unit above
// 10/65536 (0x39200000), which no short decimal states plainly. The constant after it stands in
// the same relation to 20/65536.
const float kDacStep10 = std::bit_cast<float>(0x39200001u);
const float kDacStep20 = std::bit_cast<float>(0x39A00001u);

/// trunc(x / g + a) x g in double precision from the float x, stored as a float.
double Grid(float x, double g, double a)
{
    // The offset a sets the rounding: 0.5 rounds halves up, 0.49 and 0.1 need a larger remainder
    // to reach the next step, and 0 cuts down. Truncation goes towards zero, so a negative x needs
    // a negative a to round the same way as its positive twin.
    return static_cast<float>(std::trunc(static_cast<double>(x) / g + a) * g);
}

/// The same with the float of each decimal g and a widened.
double GridF(float x, float g, float a)
{
    // Widening happens after the rounding to float, so the error of the float grid is kept. The
    // float 0.001 is a little above the decimal: 0.0125 / g + 0.5 then ends just under 13 and
    // gives 0.012, whereas the decimal grid reaches 13 and gives 0.013.
    return Grid(x, static_cast<double>(g), static_cast<double>(a));
}

} // namespace

namespace ectest {

// Each row holds a title, a function that runs the code, the value that follows from the precision
// named in the title, and the value the other precision would give. Inputs sit where the last two
// differ, so changing a number in a row means working out both again; if they came out equal, the
// row could no longer tell the precisions apart.
std::vector<PrecisionCase> PrecisionRowsVariantsInactive()
{
    return {
        { "a record's potential to the millivolt on the float 0.001 widened: 0.0125 V gives 0.012 V (CParam24)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam24", tech::CV, { { "m_fInitE", "0.0125" } }, "m_fInitE");
          },
          GridF(0.0125f, 0.001f, 0.5f),
          Grid(0.0125f, 0.001, 0.5) },
        { "a record's snapping threshold is the decimal 0.005001: its float, just above it, snaps to 1e-2 (CParam24)",
          [](plat::ScriptedUi&) { return SnappedIndex("CParam24", "0.005001", "m_iSensIndex"); },
          1,
          2 },
        { "a record's float field holds the float of 0.1 (CParam24)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam24", tech::BE, { { "m_fInitE", "0.1" } }, "m_fInitE");
          },
          static_cast<double>(0.1f),
          0.1 },
        { "the decimal 12.5001 against the widened float of 12.5001: two simultaneous channels scan at 12.5 V/s "
          "(CParam28)",
          [](plat::ScriptedUi&) {
              // Switching on m_iElectrodeOn[2] makes two channels, so the channel count in these
              // rows is one more than the switches set. The float of 12.5001 lies just above the
              // decimal and is cut to 12.5; compared with its own float it would be equal and
              // stay.
              return Normalised(
                  "CParam28", tech::CV, { { "m_iElectrodeOn[2]", "1" }, { "m_fScanRate", "12.5001" } }, "m_fScanRate");
          },
          12.5,
          static_cast<double>(12.5001f) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam23)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam23", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "the interval per channel against the decimal 0.0002: the float of 0.0004 on two channels is below it "
          "(CParam23)",
          [](plat::ScriptedUi&) {
              // Half of the float 0.0004 is the float 0.0002, which is slightly less than the
              // decimal. The share per channel thus counts as too short, and the interval moves up
              // to 0.0005 s.
              return Normalised("CParam23",
                                tech::CA,
                                { { "m_iElectrodeOn[2]", "1" }, { "m_fSampleInterval", "0.0004" } },
                                "m_fSampleInterval");
          },
          static_cast<double>(0.0005f),
          static_cast<double>(0.0004f) },
        { "the pulse period's 2.5 ms margin is the float 0.0025 (CParam23)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam23"); },
          kPeriodSingle,
          kPeriodDecimal },
        { "the pulse period's 2.5 ms margin is the float 0.0025 (CParam23A)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam23A"); },
          kPeriodSingle,
          kPeriodDecimal },
        { "the pulse period's 2.5 ms margin is the float 0.0025 (CParam22D)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam22D"); },
          kPeriodSingle,
          kPeriodDecimal },
        { "the pulse period's 2.5 ms margin is the float 0.0025 (CParam21C)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam21C"); },
          kPeriodSingle,
          kPeriodDecimal },
        { "the pulse period's 2.5 ms margin is the float 0.0025 (CParam19B)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam19B"); },
          kPeriodSingle,
          kPeriodDecimal },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam24)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam24"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam28)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam28"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam26A)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam26A"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam22C)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam22C"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam20C)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam20C"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam20)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam20"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025 (CParam21)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam21"); },
          kPeriodDecimal,
          kPeriodSingle },
        { "the pulse period's 2.5 ms margin is the decimal 0.0025, the sampling width a third of the pulse (CParam22B)",
          [](plat::ScriptedUi&) { return PulsePeriod("CParam22B"); },
          static_cast<float>(static_cast<double>(0.001f) + (0.001f / 3) + 0.0025),
          static_cast<float>(static_cast<double>(0.001f) + (0.001f / 3) + static_cast<double>(0.0025f)) },
        { "a special step's sampling width ends the float 0.005 before the step (CParam22D)",
          [](plat::ScriptedUi&) { return SpecialStepWidth("CParam22D"); },
          kStepWidthSingle,
          kStepWidthDecimal },
        { "a special step's sampling width ends the float 0.005 before the step (CParam21C)",
          [](plat::ScriptedUi&) { return SpecialStepWidth("CParam21C"); },
          kStepWidthSingle,
          kStepWidthDecimal },
        { "a special step's sampling width ends the float 0.005 before the step (CParam19B)",
          [](plat::ScriptedUi&) { return SpecialStepWidth("CParam19B"); },
          kStepWidthSingle,
          kStepWidthDecimal },
        { "a special step's sampling width ends the decimal 0.005 before the step (CParam19A)",
          [](plat::ScriptedUi&) { return SpecialStepWidth("CParam19A"); },
          kStepWidthDecimal,
          kStepWidthSingle },
        { "a special step's sampling width ends the decimal 0.005 before the step (CParam22C)",
          [](plat::ScriptedUi&) { return SpecialStepWidth("CParam22C"); },
          kStepWidthDecimal,
          kStepWidthSingle },
        { "two simultaneous channels share 5 V/s: the float of 5 / 2 on the float 0.1 gives 2.4 V/s (CParam23)",
          [](plat::ScriptedUi&) {
              // The 2.6 V/s asked for exceeds the share of 5 / 2 = 2.5. On the float grid 2.5 /
              // 0.1 comes out just under 25 and is cut to 24 steps, 2.4 V/s; on the decimal grid
              // it is exactly 25.
              return Normalised(
                  "CParam23", tech::CV, { { "m_iElectrodeOn[2]", "1" }, { "m_fScanRate", "2.6" } }, "m_fScanRate");
          },
          GridF(static_cast<float>(5.0 / 2), 0.1f, 0.0f),
          Grid(static_cast<float>(5.0 / 2), 0.1, 0.0) },
        { "five simultaneous channels: the float of 5 x 0.0002 on the next float 0.0005 step (CParam23)",
          [](plat::ScriptedUi&) {
              // Five channels need 5 x 0.0002 = 0.001 s. In floats 0.001 / 0.0005 ends just under
              // 2, is cut to 1, and the next step is 2 x 0.0005 = 0.001 s. In decimals the
              // quotient is exactly 2, and the next step is 0.0015 s.
              return Normalised("CParam23",
                                tech::CA,
                                { { "m_iElectrodeOn[2]", "1" },
                                  { "m_iElectrodeOn[3]", "1" },
                                  { "m_iElectrodeOn[4]", "1" },
                                  { "m_iElectrodeOn[5]", "1" },
                                  { "m_fSampleInterval", "0.0005" } },
                                "m_fSampleInterval");
          },
          static_cast<float>(
              (std::trunc(static_cast<float>(5 * static_cast<double>(0.0002f)) / static_cast<double>(0.0005f)) + 1)
              * static_cast<double>(0.0005f)),
          static_cast<float>((std::trunc(5 * 0.0002 / 0.0005) + 1) * 0.0005) },
        { "open circuit's interval on the float 0.2 with the float 0.49: 0.902 s gives 0.8 s (CParam30)",
          [](plat::ScriptedUi&) {
              // 0.902 / 0.2 + 0.49 is nominally 5.0, so the grid's rounding error decides: the
              // float grid gives 4 steps or 0.8 s, the decimal grid 5 steps or 1.0 s.
              return Normalised("CParam30", tech::OCPT, { { "m_fSampleInterval", "0.902" } }, "m_fSampleInterval");
          },
          GridF(0.902f, 0.2f, 0.49f),
          Grid(0.902f, 0.2, 0.49) },
        { "a pulse width on the float 0.0001 with the float 0.1: 0.00029 s gives 0.0003 s (CParam28)",
          [](plat::ScriptedUi&) {
              // Here the float grid gives the larger result. The float 0.0001 lies below its
              // decimal, so 0.00029 / g + 0.1 just reaches 3; the decimal grid stays under 3 and
              // gives 0.0002 s.
              return Normalised("CParam28", tech::CA, { { "m_fPulseWidth", "0.00029" } }, "m_fPulseWidth");
          },
          GridF(0.00029f, 0.0001f, 0.1f),
          Grid(0.00029f, 0.0001, 0.1) },
        { "two simultaneous A.C. channels: a period share of 22 us over the float 1.1 is below 20 us (CParam28)",
          [](plat::ScriptedUi&) {
              // The period is 1e6 / 2272.7273 = 440 us, and a twentieth of it is 22 us. Divided by
              // the float 1.1, which is above the decimal, this is just under 20 us, so the
              // frequency is cut to trunc(2500 / 1.1) = 2272 Hz instead of being kept.
              return Normalised("CParam28",
                                tech::ACV,
                                { { "m_iElectrodeOn[2]", "1" }, { "m_fFrequency", "2272.7273" } },
                                "m_fFrequency");
          },
          std::trunc(static_cast<float>(1e6 / 400.0) / static_cast<double>(1.1f)),
          static_cast<double>(2272.7273f) },
        { "the increment of triple pulse amperometry on the float 0.001 with the float 0.1: 0.0019 V gives "
          "0.001 V (CParam26A)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam26A", tech::TPA, { { "m_fIncrE", "0.0019" } }, "m_fIncrE");
          },
          GridF(0.0019f, 0.001f, 0.1f),
          Grid(0.0019f, 0.001, 0.1) },
        { "the step times of multi-potential steps summed in a float reach past 131072 intervals of 2 ms "
          "(CParam26A)",
          [](plat::ScriptedUi&) {
              // The ten times add up to 262.144 s, which is exactly 131072 x 0.002. The first four
              // m_fSweepFinalE entries serve as further step times here. Adding in a float carries
              // the total slightly over the limit, and the interval doubles to 0.004 s. The order
              // of the fields matters, since each addition rounds.
              const DataLengthAndLink settings(131072, 0);
              return Normalised("CParam26A",
                                tech::STEP,
                                { { "m_fStepTime[0]", "33.9" },
                                  { "m_fStepTime[1]", "28.299" },
                                  { "m_fStepTime[2]", "0.129" },
                                  { "m_fStepTime[3]", "19.902" },
                                  { "m_fStepTime[4]", "37.131" },
                                  { "m_fStepTime[5]", "12.391" },
                                  { "m_fSweepFinalE[0]", "44.729" },
                                  { "m_fSweepFinalE[1]", "1.21" },
                                  { "m_fSweepFinalE[2]", "70.438" },
                                  { "m_fSweepFinalE[3]", "14.015" },
                                  { "m_fNoOfCycles", "1" },
                                  { "m_fSampleInterval", "0.002" } },
                                "m_fSampleInterval");
          },
          2 * static_cast<double>(0.002f),
          static_cast<double>(0.002f) },
        { "a wide window's sweep interval compared with the float 0.0005 it holds (CParam24B)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam24B",
                                tech::CV,
                                { { "m_fHighE", "4" },
                                  { "m_fLowE", "-3" },
                                  { "m_fInitE", "0" },
                                  { "m_fScanRate", "0.001" },
                                  { "m_fSampleInterval", "0.0005" } },
                                "m_fSampleInterval");
          },
          static_cast<double>(0.001f),
          static_cast<double>(0.0005f) },
        { "a wide window's sweep interval compared with the float 0.0001 it holds (CParam24B)",
          [](plat::ScriptedUi&) {
              // The float 0.0001 lies below its decimal, whereas the float 0.0005 in the row
              // before lies above its own. A test for equality with the decimal would miss both,
              // so the two rows together cover an error on either side.
              return Normalised("CParam24B",
                                tech::CV,
                                { { "m_fHighE", "4" },
                                  { "m_fLowE", "-3" },
                                  { "m_fInitE", "0" },
                                  { "m_fScanRate", "0.001" },
                                  { "m_fSampleInterval", "0.0001" } },
                                "m_fSampleInterval");
          },
          static_cast<double>(0.0002f),
          static_cast<double>(0.0001f) },
        { "the bulk electrolysis interval on the float 0.01 with the float 0.49: 0.0451 s gives 0.05 s (CParam19)",
          [](plat::ScriptedUi&) {
              // The float 0.01 is below its decimal, so 0.0451 / g + 0.49 reaches 5 steps, 0.05 s.
              // On the decimal grid it falls just short and gives 0.04 s.
              return Normalised("CParam19", tech::BE, { { "m_fSampleInterval", "0.0451" } }, "m_fSampleInterval");
          },
          GridF(0.0451f, 0.01f, 0.49f),
          Grid(0.0451f, 0.01, 0.49) },
        { "an impedance high frequency against the decimal 10.1: its float, just above, goes to 100 Hz (CParam19)",
          [](plat::ScriptedUi&) {
              // The float of 10.1 is about 10.1000004, over the decimal bound by less than a
              // millionth. That is enough to send it to 100 Hz; against a float bound it would be
              // equal and stay at 10.1.
              return Normalised("CParam19",
                                tech::IMP,
                                { { "m_fHighFrequency", "10.1" }, { "m_fLowFrequency", "1" } },
                                "m_fHighFrequency");
          },
          100,
          static_cast<double>(10.1f) },
        { "a pulse width over 3 ms on the float 0.0005 with the float 0.1: 0.00549 s gives 0.0055 s (CParam17)",
          [](plat::ScriptedUi&) {
              // Two roundings follow each other, and the first decides. On float grids 0.00549
              // becomes 55 steps of 0.0001, and 0.0055 then makes 11 steps of 0.0005. On decimal
              // grids it becomes 54 steps, and 0.0054 drops to 10 steps, 0.005 s.
              return Normalised("CParam17", tech::CA, { { "m_fPulseWidth", "0.00549" } }, "m_fPulseWidth");
          },
          GridF(static_cast<float>(GridF(0.00549f, 0.0001f, 0.1f)), 0.0005f, 0.1f),
          Grid(static_cast<float>(Grid(0.00549f, 0.0001, 0.1)), 0.0005, 0.1) },
        { "seven simultaneous channels at least 7 x the float 1e-5 apart (CParam23A)",
          [](plat::ScriptedUi&) {
              // Six switches make seven channels. The interval of 1e-6 s is far below the 7e-5 s
              // they need, so the value read back is the minimum itself and shows which 1e-5 was
              // multiplied.
              return Normalised("CParam23A",
                                tech::IT,
                                { { "m_iElectrodeOn[2]", "1" },
                                  { "m_iElectrodeOn[3]", "1" },
                                  { "m_iElectrodeOn[4]", "1" },
                                  { "m_iElectrodeOn[5]", "1" },
                                  { "m_iElectrodeOn[6]", "1" },
                                  { "m_iElectrodeOn[7]", "1" },
                                  { "m_fSampleInterval", "1e-6" } },
                                "m_fSampleInterval");
          },
          static_cast<float>(7 * static_cast<double>(1e-5f)),
          static_cast<float>(7 * 1e-5) },
        { "the interval per channel against the decimal 1e-5: two channels at the float of 2e-5 are below it "
          "(CParam23A)",
          [](plat::ScriptedUi& ui) {
              // The number of boxes is compared because the field cannot show the correction: the
              // minimum for two channels, twice the float 1e-5, is the same float as the 2e-5
              // already set. The box appears because the share, the float 1e-5, lies just below
              // the decimal.
              return static_cast<double>(
                  NormalisedWithBoxes(ui,
                                      "CParam23A",
                                      tech::IT,
                                      { { "m_iElectrodeOn[2]", "1" }, { "m_fSampleInterval", "2e-5" } },
                                      "m_fSampleInterval")
                      .boxes);
          },
          1,
          0 },
        { "the interval per channel against the decimal 1e-5: two channels at the float of 2e-5 are below it "
          "(CParam28)",
          [](plat::ScriptedUi& ui) {
              return static_cast<double>(
                  NormalisedWithBoxes(ui,
                                      "CParam28",
                                      tech::IT,
                                      { { "m_iElectrodeOn[2]", "1" }, { "m_fSampleInterval", "2e-5" } },
                                      "m_fSampleInterval")
                      .boxes);
          },
          1,
          0 },
        { "three simultaneous A.C. channels: the float quotients give 40 us a channel at 833.33337 Hz (CParam23A)",
          [](plat::ScriptedUi&) {
              // The period is about 1200 us, and a thirtieth of it 40 us. Rounded to float the
              // quotient meets the limit and the frequency is kept; otherwise it would fall to
              // trunc(1e6 / 1200) = 833 Hz.
              return Normalised(
                  "CParam23A",
                  tech::ACV,
                  { { "m_iElectrodeOn[2]", "1" }, { "m_iElectrodeOn[3]", "1" }, { "m_fFrequency", "833.33337" } },
                  "m_fFrequency");
          },
          static_cast<double>(833.33337f),
          std::trunc(1e6 / 1200.0) },
        { "a potential to the millivolt on the float 0.001 widened: -0.0125 V gives -0.012 V (CParam22C)",
          [](plat::ScriptedUi&) {
              // The negative twin of the 0.0125 V rows: the offset is -0.5, because truncation
              // goes towards zero. With +0.5 the result would be -0.012 V on both grids, and the
              // row would show nothing.
              return Normalised("CParam22C", tech::LSV, { { "m_fInitE", "-0.0125" } }, "m_fInitE");
          },
          GridF(-0.0125f, 0.001f, -0.5f),
          Grid(-0.0125f, 0.001, -0.5) },
        { "a potential to the millivolt on the float 0.001 widened: 0.0125 V gives 0.012 V (CParam22D)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam22D", tech::LSV, { { "m_fInitE", "0.0125" } }, "m_fInitE");
          },
          GridF(0.0125f, 0.001f, 0.5f),
          Grid(0.0125f, 0.001, 0.5) },
        { "the snapping threshold is the decimal 0.01001: its float, just above it, snaps to 0.1 A/V (CParam22D)",
          [](plat::ScriptedUi&) { return SnappedIndex("CParam22D", "0.01001", "m_iSensitivity"); },
          0,
          1 },
        { "the snapping threshold is the decimal 5.001e-4: its float, just above it, snaps to 1e-3 A/V (CParam22)",
          [](plat::ScriptedUi&) { return SnappedIndex("CParam22", "0.0005001", "m_iSensitivity"); },
          0,
          1 },
        { "the scan rate over the interval in double precision against the decimal 10.001: 0.10001 V/s at 0.01 V "
          "clears automatic sensitivity before the dialog (CParam22D)",
          [](plat::ScriptedUi& ui) {
              // 0.10001 / 0.01 is nominally 10.001, the bound itself. The dialog is answered with
              // Cancel so that the cleared switch can be put down to what EditParameters does
              // before the dialog and not to values taken over on OK.
              return Edited(ui,
                            "CParam22D",
                            tech::CV,
                            { { "m_fScanRate", "0.10001" }, { "m_fSampleInterval", "0.01" }, { "m_bAutoSens", "1" } },
                            plat::kIdCancel,
                            "m_bAutoSens");
          },
          0,
          1 },
        { "the shortest chronoamperometry interval is the decimal 9.9999e-7 (CParam22D)",
          [](plat::ScriptedUi& ui) { return ShortestCaInterval(ui, "CParam22D"); },
          static_cast<double>(1e-6f),
          static_cast<double>(9.9999e-7f) },
        { "the shortest chronoamperometry interval is the decimal 9.9999e-7 (CParam22C)",
          [](plat::ScriptedUi& ui) { return ShortestCaInterval(ui, "CParam22C"); },
          static_cast<double>(1e-6f),
          static_cast<double>(9.9999e-7f) },
        { "the shortest chronoamperometry interval is the decimal 9.9999e-7 (CParam19C)",
          [](plat::ScriptedUi& ui) { return ShortestCaInterval(ui, "CParam19C"); },
          static_cast<double>(1e-6f),
          static_cast<double>(9.9999e-7f) },
        { "the shortest chronoamperometry interval is the float of 9.9999e-7 (CParam21C)",
          [](plat::ScriptedUi& ui) { return ShortestCaInterval(ui, "CParam21C"); },
          static_cast<double>(9.9999e-7f),
          static_cast<double>(1e-6f) },
        { "a sweep-step scan rate against the float of 1.0001: the float of 1.0001 V/s keeps the auxiliary "
          "recording (CParam22D)",
          [](plat::ScriptedUi&) {
              // The float of 1.0001 lies just above the decimal. Against a float bound it is equal
              // and the recording stays on; against a decimal bound it would be over, and the
              // switch would be cleared.
              return Normalised(
                  "CParam22D",
                  tech::SSF,
                  { { "m_bAuxRecording", "1" }, { "m_fRunTime", "0.01" }, { "m_fSweepScanRate[0]", "1.0001" } },
                  "m_bAuxRecording");
          },
          1,
          0 },
        { "A.C. amperometry's minimum interval is the float of 0.00199999 over 6 on the fast link (CParam22D)",
          [](plat::ScriptedUi&) {
              // A 60 s run at this interval has about 180001 points, more than the 131072 set
              // here, and doubling the interval would bring it to about 90000. The interval is
              // placed on the minimum of 0.00199999 / 6 s, so the precision of that minimum
              // decides whether it is kept.
              const DataLengthAndLink settings(131072, 1);
              return Normalised(
                  "CParam22D",
                  tech::ACTB,
                  { { "m_fRunTime", "60" }, { "m_fFrequency", "1" }, { "m_fSampleInterval", "0.00033333167" } },
                  "m_fSampleInterval");
          },
          static_cast<double>(0.00033333167f),
          2 * static_cast<double>(0.00033333167f) },
        { "impedance - time's cycle time held as a float: 1 cycle at 0.2 Hz and 0.5 s give 5.5 s, 6 s whole "
          "(CParam22D)",
          [](plat::ScriptedUi&) {
              // 1 divided by the float 0.2 is slightly under 5, so the double sum with 0.5 is
              // slightly under 5.5. Stored in a float it becomes exactly 5.5, and with the
              // rounding 0.5 gives 6; without that store the sum stays under 6 and is cut to 5.
              return Normalised(
                  "CParam22D",
                  tech::IMPT,
                  { { "m_fAvrgCycles[5]", "1" }, { "m_fFrequency", "0.2" }, { "m_fSampleInterval", "1" } },
                  "m_fSampleInterval");
          },
          std::trunc(static_cast<double>(static_cast<float>(1 / static_cast<double>(0.2f) + 0.5)) + 0.5),
          std::trunc(1 / static_cast<double>(0.2f) + 0.5 + 0.5) },
        { "a wide window's sweep interval compared with the float 0.0005 it holds (CParam22D)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam22D",
                                tech::CV,
                                { { "m_fHighE", "4" },
                                  { "m_fLowE", "-3" },
                                  { "m_fInitE", "0" },
                                  { "m_fScanRate", "0.001" },
                                  { "m_fSampleInterval", "0.0005" } },
                                "m_fSampleInterval");
          },
          static_cast<double>(0.001f),
          static_cast<double>(0.0005f) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam20)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam20", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "the bulk electrolysis interval on the float 0.1 with the float 0.49: 0.451 s gives 0.4 s (CParam21)",
          [](plat::ScriptedUi&) {
              // The float 0.1 is above its decimal, so 0.451 / g + 0.49 stays just under 5 and
              // gives 0.4 s, while the decimal grid gives 0.5 s.
              return Normalised("CParam21", tech::BE, { { "m_fSampleInterval", "0.451" } }, "m_fSampleInterval");
          },
          GridF(0.451f, 0.1f, 0.49f),
          Grid(0.451f, 0.1, 0.49) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam22B)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam22B", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam21D)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam21D", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam20C)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam20C", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "the sweep interval on the float 0.001 with the float 0.49: 0.00251 V gives 0.002 V (CParam19B)",
          [](plat::ScriptedUi&) {
              return Normalised("CParam19B", tech::LSV, { { "m_fSampleInterval", "0.00251" } }, "m_fSampleInterval");
          },
          GridF(0.00251f, 0.001f, 0.49f),
          Grid(0.00251f, 0.001, 0.49) },
        { "a per-series dialog's float edit holds the float of the text: 0.1 V (CLsv24)",
          [](plat::ScriptedUi&) {
              return DialogMember("CLsv24", { { techdlg::IDC_INIT_E, "0.1" } });
          },
          static_cast<double>(0.1f),
          0.1 },
        { "a staircase dialog's float edit holds the float of the text: 0.011 V (CScv26A)",
          [](plat::ScriptedUi&) {
              // The increment comes first because DialogMember reads back the first control
              // listed. The other three texts are typed as well but not looked at.
              return DialogMember("CScv26A",
                                  { { techdlg::IDC_INCR_E, "0.011" },
                                    { techdlg::IDC_STEP_PERIOD, "0.1" },
                                    { techdlg::IDC_SEGMENTS, "2" },
                                    { techdlg::IDC_SAMPLING_WIDTH, "0.01" } });
          },
          static_cast<double>(0.011f),
          0.011 },
        { "a normal pulse dialog's float edit holds the float of the text: 0.1 V (CNpv26A)",
          [](plat::ScriptedUi&) {
              return DialogMember("CNpv26A", { { techdlg::IDC_INIT_E, "0.1" } });
          },
          static_cast<double>(0.1f),
          0.1 },
        { "an impedance dialog's float edit holds the float of the text: 0.011 V (CImp19C)",
          [](plat::ScriptedUi&) {
              return DialogMember("CImp19C", { { techdlg::IDC_AMPLITUDE, "0.011" } });
          },
          static_cast<double>(0.011f),
          0.011 },
        { "a cyclic voltammetry dialog's float edit holds the float of the text: 0.1 V (CCv26A)",
          [](plat::ScriptedUi&) {
              return DialogMember("CCv26A", { { techdlg::IDC_HIGH_E, "0.1" } });
          },
          static_cast<double>(0.1f),
          0.1 },
        { "the square-wave generator's cycles are checked as a float: 100000000200000 lies on the float of 1e14 "
          "(CSwg)",
          [](plat::ScriptedUi&) {
              // Near 1e14 neighbouring floats are 8388608 apart, so 100000000200000 and 1e14 round
              // to the same float and the count passes the limit. In doubles it is 200000 over.
              // The last argument asks for whether OK closed the dialog, not for the member.
              return DialogMember(
                  "CSwg", { { techdlg::IDC_SWG_CYCLES, "100000000200000" }, { techdlg::IDC_FREQUENCY, "1" } }, true);
          },
          1e14f >= 100000000200000.0f ? 1 : 0,
          1e14 >= 100000000200000.0 ? 1 : 0 },
        { "an impedance record's averaging cycles go through float members: 2.5 comes back 2.5 (CParam22C)",
          [](plat::ScriptedUi& ui) {
              // The run that fails with -1 counts as OK, so the cycles travel from the record into
              // the dialog and back. A half cycle is used because a trip through integer members
              // would return 2.
              return Edited(ui, "CParam22C", tech::IMP, { { "m_fAvrgCycles[0]", "2.5" } }, -1, "m_fAvrgCycles[0]");
          },
          2.5,
          2 },
        { "a stepper distance count |d| / 0.001f + 0.001f in double precision: 40000 um (positioner commands)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::DistanceCount(40000, 0)); },
          std::trunc(40000 / static_cast<double>(0.001f) + static_cast<double>(0.001f)),
          std::trunc(static_cast<float>(40000 / static_cast<double>(0.001f) + static_cast<double>(0.001f))) },
        { "a stepper speed count |v| / 0.001f + 0.001f rounded to single precision: 11.171 um/s (positioner "
          "commands)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::SpeedCount(11.171f, 0)); },
          std::trunc(static_cast<float>(11.171f / static_cast<double>(0.001f) + static_cast<double>(0.001f))),
          std::trunc(11.171f / static_cast<double>(0.001f) + static_cast<double>(0.001f)) },
        { "the homing distance 55000 um / 0.001f in single precision is 4 counts short of 55 million (positioner "
          "commands)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::DistanceCountSingle(55000.0f, 0)); },
          std::trunc(static_cast<float>(55000 / static_cast<double>(0.001f))),
          std::trunc(55000 / static_cast<double>(0.001f)) },
        { "a homing or approach speed / 0.001f in single precision: 10 um/s is 10000 counts (positioner "
          "commands)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::SpeedCountSingle(10.0f, 0)); },
          std::trunc(static_cast<float>(10 / static_cast<double>(0.001f))),
          std::trunc(10 / static_cast<double>(0.001f)) },
        { "the stepper test's speed count / 0.001f in single precision: 10 um/s is 10000 counts (CStepper)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::DistanceCountSingle(10.0f, 0)); },
          std::trunc(static_cast<float>(10 / static_cast<double>(0.001f))),
          std::trunc(10 / static_cast<double>(0.001f)) },
        { "the piezo gain word 58982.4f / span x 65536 rounded to single precision: a span of 200159 counts "
          "(positioner commands)",
          [](plat::ScriptedUi&) { return static_cast<double>(CPositionerCmd::GainWord(1000000.0f, 1200159.0f)); },
          std::trunc(static_cast<float>(static_cast<double>(58982.4f) / 200159 * 65536)),
          std::trunc(58982.4 / 200159 * 65536) },
        { "the piezo target count rounded to single precision before truncation: 0.01 um of 100 um over 8e6 "
          "counts (positioner commands)",
          [](plat::ScriptedUi&) {
              // The target is 1000000 + 0.01 x 8000000 / 100, nominally 1000800. The float 0.01 is
              // slightly small, so the double sum lies just under that number and would be cut to
              // 1000799; rounding to float first brings it back to 1000800.
              return static_cast<double>(CPositionerCmd::PiezoTargetCount(1000000.0f, 9000000.0f, 100.0f, 0.01f));
          },
          std::trunc(static_cast<float>(1000000.0 + static_cast<double>(0.01f) * 8000000.0 / 100.0)),
          std::trunc(1000000.0 + static_cast<double>(0.01f) * 8000000.0 / 100.0) },
        { "the open-loop piezo volts held in single precision: 5.81 um of 10 um (CProbe22B)",
          [](plat::ScriptedUi&) { return static_cast<double>(CProbe22B::OpenLoopWord(5.81f, 10.0f)); },
          std::trunc(static_cast<double>(5.81f / 10.0f * 9.0f + 0.5f) * 65535.0 / 10.0),
          std::trunc((static_cast<double>(5.81f) / 10.0 * 9.0 + 0.5) * 65535.0 / 10.0) },
        { "a stepper position read kept in double precision: half a nanometre over 1000 periods (positioner "
          "state)",
          [](plat::ScriptedUi&) { return positioner::StepperPositionUm(32769, 1000, 16000, 0); },
          (0.5 + 16000.0 * 1000) / 1000,
          static_cast<float>((0.5 + 16000.0 * 1000) / 1000) },
        { "a stepper moved when the float difference of its positions exceeds 0.1 um: -0.025 um to -0.125 um "
          "(CEcDoc)",
          [](plat::ScriptedUi&) {
              // The words lie 50 and 250 counts below 32768, at 0.0005 um a count: -0.025 and
              // -0.125 um. Their difference is slightly under 0.1 in double precision, but rounded
              // to float it becomes the float 0.1, which is above the decimal 0.1, and the stepper
              // counts as moved.
              return CEcDoc::StepperMoved(CEcDoc::StepperWordsToPosition(32718, 0),
                                          CEcDoc::StepperWordsToPosition(32518, 0))
                  ? 1.0
                  : 0.0;
          },
          std::fabs(static_cast<float>(-0.025f - -0.125f)) > 0.1 ? 1 : 0,
          std::fabs(static_cast<double>(-0.025f) - static_cast<double>(-0.125f)) > 0.1 ? 1 : 0 },
        { "the stepper test's timer ticks t x 1e8 in single precision: 1 / 1667 s (CStepper)",
          [](plat::ScriptedUi&) {
              // 1e8 / 1667 is about 59988.002. The float product rounds to 59988 exactly and
              // leaves 5548; in double precision the fraction remains, and 65536 less the product
              // is cut to 5547.
              CStepper stepper;
              stepper.SetTimerWords(1.0f / 1667.0f);
              return static_cast<double>(stepper.m_nTimerCounter);
          },
          static_cast<int>(65536.0f - (1.0f / 1667.0f) * 1e8f),
          static_cast<int>(65536.0 - static_cast<double>(1.0f / 1667.0f) * 1e8) },
        { "the stepper test's waveform in single-precision sines with pi 3.1415927: entry 3062 of 16000 (CStepper)",
          [](plat::ScriptedUi&) { return static_cast<double>(CStepper::WaveformTable(16000, 1.0f, 0, 0.0f)[3062]); },
          static_cast<double>(static_cast<int>(
              static_cast<double>(2.5f + std::sin(2.0f * 3.1415927f * (3062.0f / 16000.0f)) * 0.5f) * 65536.0 / 5.0
              + 0.001)),
          static_cast<double>(static_cast<int>(
              (2.5 + std::sin(2.0 * 3.14159265358979 * 3062.0 / 16000.0) * 0.5) * 65536.0 / 5.0 + 0.001)) },
        { "a DAC word of the hardware-test panel rounded to single precision: E1 at -3.9366 V (CTest26C)",
          [](plat::ScriptedUi&) {
              // The exact word is about 58566.999. Floats of this size are 1/256 apart, so
              // rounding carries it to 58567 before truncation; without rounding it would be
              // 58566. The start calibration has to be in force before the word is taken, or
              // stored offsets and gains would enter it.
              const StartCalibration start;
              const CTest26C panel;
              return static_cast<double>(panel.PotentialWord(-3.9366f, 0, 0));
          },
          std::trunc(static_cast<float>(32768.0 - -3.9366f / static_cast<double>(kDacStep10) + 0.1)),
          std::trunc(32768.0 - -3.9366f / static_cast<double>(kDacStep10) + 0.1) },
        { "the hardware-test panel's DAC step is the float one unit above 10/65536: E1 at -4.9832 V (CTest26C)",
          [](plat::ScriptedUi&) {
              // Both expected values are rounded to float, so this row isolates the step. With
              // 10/65536 the word comes to 65426; with the step one unit larger it stays about
              // 0.003 lower and is cut to 65425.
              const StartCalibration start;
              const CTest26C panel;
              return static_cast<double>(panel.PotentialWord(-4.9832f, 0, 0));
          },
          std::trunc(static_cast<float>(32768.0 - -4.9832f / static_cast<double>(kDacStep10) + 0.1)),
          std::trunc(static_cast<float>(32768.0 - -4.9832f / (10.0 / 65536) + 0.1)) },
        { "a cell-on word steps one float unit above 10/65536 V: E1 at -4.9991 V (CCell26C)",
          [](plat::ScriptedUi&) {
              // The smaller quotient of the larger step makes the difference: 32768 - 32762.0996 +
              // 0.1 is just over 6, while 10/65536 gives about 5.996, cut to 5. The CCell22B row
              // after it doubles both the potential and the step, so its quotients are the same.
              const StartCalibration start;
              return static_cast<double>(CCell26C::CalibratedWord(-4.9991f, 0));
          },
          DacWordOf(-4.9991f, kDacStep10, 1),
          DacWordOf(-4.9991f, 10.0f / 65536, 1) },
        { "a cell-on word steps one float unit above 20/65536 V: E1 at -9.9982 V (CCell22B)",
          [](plat::ScriptedUi&) { return static_cast<double>(CCell22B::E1Word(-9.9982f)); },
          DacWordOf(-9.9982f, kDacStep20, 1),
          DacWordOf(-9.9982f, 20.0f / 65536, 1) },
        { "a DAC reading typed as 10.1 is the float above the decimal bound 10.1 (CDac23B)",
          [](plat::ScriptedUi& ui) {
              CDac23B dialog;
              plat::DialogDriver driver(dialog);
              driver.Open();
              // Each DAC receives its three readings before the click, so that only the 10.1 is
              // out of place; a reading left empty could stop the calibration for another reason.
              for (int k = 0; k < CDac23B::kDacs; ++k) {
                  EXPECT_TRUE(driver.Set(CDac23B::ReadingId(0, k), "10.1"));
                  EXPECT_TRUE(driver.Set(CDac23B::ReadingId(1, k), "-10"));
                  EXPECT_TRUE(driver.Set(CDac23B::ReadingId(2, k), "0"));
              }
              // Created just before the click, so the calibration starts from zero offset and unit
              // gain, and whatever the click stores in those values is undone when the row ends.
              const StartCalibration start;
              EXPECT_TRUE(driver.Click(CDac23B::kIdCalibrate));
              double refused = 0;
              // The boxes are counted by their exact text, so another message does not pass for
              // the one expected, and a repeated one would give 2 instead of 1. Rewording the
              // message in the dialog makes this count 0.
              for (const auto& box : ui.Boxes())
                  refused += box.text == "DAC +10V out of range." ? 1 : 0;
              return refused;
          },
          std::fabs(static_cast<double>(10.1f)) > 10.1 ? 1 : 0,
          10.1f > 10.1f ? 1 : 0 },
        { "an approach-curve dialog's float edit holds the float of the text: 0.1 V (CPac22)",
          [](plat::ScriptedUi&) {
              CPac22 dialog;
              plat::DialogDriver driver(dialog);
              driver.Open();
              EXPECT_TRUE(driver.Set(CPacDialog::kIdRatio, "10"));
              EXPECT_TRUE(driver.Set(CPacDialog::kIdMaxIncr, "1"));
              EXPECT_TRUE(driver.Set(CPacDialog::kIdProbeE, "0.1"));
              (void)dialog.UpdateData(true);
              // The member is read after UpdateData(true) has taken the typed texts over; OK is
              // not pressed, so the row does not depend on how the dialog closes.
              return static_cast<double>(dialog.m_fProbeE);
          },
          static_cast<double>(0.1f),
          0.1 },
        { "the tip distance of a current by bisection in single precision: 0.2129 (CEcDoc)",
          [](plat::ScriptedUi&) { return static_cast<double>(CEcDoc::ApproachDistanceFromCurrent(0.2129f)); },
          DistanceFromCurrent<float>(0.2129f),
          DistanceFromCurrent<double>(static_cast<double>(0.2129f)) },
        { "iR compensation's line fit with single-precision sums: the slope over x near 10000 (CIrComp)",
          [](plat::ScriptedUi&) {
              CIrComp dialog;
              std::copy(kLineX.begin(), kLineX.end(), dialog.m_fWorkX.begin());
              std::copy(kLineY.begin(), kLineY.end(), dialog.m_fWorkY.begin());
              // The second argument is the number of points copied above. The work arrays are
              // filled from index 0, and the fit must not run on into entries that the row has not
              // set.
              dialog.FitLine(0, static_cast<int>(kLineX.size()));
              return static_cast<double>(dialog.m_fSlope);
          },
          LineSlope<float>(kLineX, kLineY),
          static_cast<float>(LineSlope<double>(kLineX, kLineY)) },
        { "iR compensation's transform stores its values in single precision: 1 + 1e-8 (CIrComp)",
          [](plat::ScriptedUi&) {
              CIrComp dialog;
              dialog.m_fReal[0] = 1.0f;
              dialog.m_fReal[1] = 1e-8f;
              // The first output of a two-point transform is the sum of its inputs, 1 + 1e-8.
              // Floats just above 1 are about 1.2e-7 apart, so a value stored in single precision
              // comes back as exactly 1.
              dialog.Fft(2);
              return static_cast<double>(dialog.m_fReal[0]);
          },
          static_cast<double>(1.0f + 1e-8f),
          1.0 + static_cast<double>(1e-8f) },
        { "a circuit-element fitting dialog's bounds are floats: 1e-12 F lies on the float bound (CFitC)",
          [](plat::ScriptedUi&) {
              CFitC dialog;
              plat::DialogDriver driver(dialog);
              driver.Open();
              EXPECT_TRUE(driver.Set(CFitDialog::kIdName, "C1"));
              // Start value, minimum and maximum receive the same text, so the start value lies on
              // both of its own limits and the lower bound of the dialog decides. The float of
              // 1e-12 is slightly below the decimal: a float bound accepts it, a decimal one would
              // refuse it.
              for (const int id : { CFitDialog::kIdInit, CFitDialog::kIdMin, CFitDialog::kIdMax })
                  EXPECT_TRUE(driver.Set(id, "1e-12"));
              return driver.Ok() != 0 ? 1.0 : 0.0;
          },
          1e-12f >= 1e-12f ? 1 : 0,
          static_cast<double>(1e-12f) >= 1e-12 ? 1 : 0 },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam24A)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam24A", "m_fNoOfCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam24B)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam24B", "m_fNoOfCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam17B)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam17B", "m_fNoOfCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam26A)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam26A", "m_fNoOfCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam22C)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam22C", "m_fCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the decimal 2 ms: the float of 0.00199 s is not below 0.00199 (CParam20C)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam20C", "m_fCycles"); },
          kFloorDoubled,
          kFloorKept },
        { "multi-potential steps' floor is the float of 0.002: the float of 0.00199 s lies below it less 10 us "
          "(CParam21C)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam21C", "m_fCycles"); },
          kFloorKept,
          kFloorDoubled },
        { "multi-potential steps' floor is the float of 0.002: the float of 0.00199 s lies below it less 10 us "
          "(CParam22D)",
          [](plat::ScriptedUi&) { return StepFloorInterval("CParam22D", "m_fCycles"); },
          kFloorKept,
          kFloorDoubled },
        { "the last segment's 10 mV room is the float 0.01: a final potential 10 mV above the low limit keeps it "
          "(CParam22D)",
          [](plat::ScriptedUi&) {
              return FinalRoomSegments("CParam22D", "m_fCycles", "m_fInitPolarity", "m_bEnableFinalE");
          },
          2,
          1 },
        { "the last segment's 10 mV room is the float 0.01: a final potential 10 mV above the low limit keeps it "
          "(CParam21D)",
          [](plat::ScriptedUi&) {
              return FinalRoomSegments("CParam21D", "m_fCycles", "m_fInitPolarity", "m_bEnableFinalE");
          },
          2,
          1 },
        { "the last segment's 10 mV room is the decimal 0.01: a final potential 10 mV above the low limit drops it "
          "(CParam28)",
          [](plat::ScriptedUi&) {
              // Here the expected pair is reversed against the float rows, since this class
              // compares with the decimal 0.01 and drops the segment. The same inputs are used on
              // purpose: they lie on the limit, so the constant is what separates the classes.
              return FinalRoomSegments("CParam28", "m_fNoOfCycles", "m_fInitialScanPolarity", "m_iEnableFinalE");
          },
          1,
          2 },
        { "the last segment's 10 mV room is the float 0.01: a final potential 10 mV above the low limit keeps it "
          "(CParam23A)",
          [](plat::ScriptedUi&) {
              // The fields and values are those FinalRoomSegments sets, written out with this
              // class's names, so the result can be compared directly with the rows before it.
              return Normalised("CParam23A",
                                tech::CV,
                                { { "m_iEnableFinalE", "1" },
                                  { "m_fSweepSegments", "2" },
                                  { "m_fNoOfCycles", "2" },
                                  { "m_fInitE", "0" },
                                  { "m_fHighE", "0.5" },
                                  { "m_fLowE", "-0.041" },
                                  { "m_fFinalE", "-0.031" },
                                  { "m_fInitialScanPolarity", "0" } },
                                "m_fSweepSegments");
          },
          2,
          1 },
    };
}

} // namespace ectest
