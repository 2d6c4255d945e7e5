// The run error table: code n is entry n - 1. Codes 26 to 32 have no text; their box is empty.
#include "engine/runerrors.h"

namespace engine {

namespace {

// Turns numeric codes into fixed message texts, for run errors and for positioner events. Each
// lookup function tests its one-based code against its table's range and only then reads entry
// code - 1, so a code outside the range yields an empty string instead of a read outside the
// array. The tables are constant and hold pointers to string literals, so the returned text lasts
// for the whole program, must not be freed, and needs no set-up call before a lookup. Position
// alone ties a text to its code: inserting, removing or reordering an entry renumbers those after
// it, while the numbers in the margin are only comments.
constexpr const char* kRunErrorTable[kRunErrorCount] = {
    /* 1 */ "Link failed.",
    /* 2 */ "High E and Low E should be at least 0.010V apart.",
    /* 3 */ "High E - Low E should be less than 13.1 V.",
    /* 4 */ "Final E - Init E should be less than 13.1 V.",
    /* 5 */ "Not enough memory for data.",
    /* 6 */ "Init E and Final E should be at least 0.010V apart.",
    /* 7 */ "Not enough client size, please resize the window.",
    /* 8 */ "Rotation rate exceeds maximum.\nPlease check rotation rate and modulation amplitude.",
    /* 9 */ "High E Limit and Low E Limit should be at least 0.02V apart.",
    /* 10 */ "Deposition E and Final E should be at least 0.010V apart.",
    /* 11 */ "Init Current and Final Current should be at least 1e-9A apart.",
    /* 12 */ "Less than 10 points will be sampled. Reduce the current scan rate.",
    /* 13 */ "The difference between all potentials should be less than 13.1 V.",
    /* 14 */ "E3 and Final E should be at least 0.010V apart when potential increment is non-zero.",
    /* 15 */ "Output overflowed. Check the bias circuitry for IMP.",
    /* 16 */ "High E Limit and Low E Limit should be at least 0.001V apart.",
    /* 17 */
    "All steps are empty (contain no sampling points). Please reduce the sampling interval or number of cycles.",
    /* 18 */ "The difference between all potentials (Init E, Final E, and Step E) should be less than 13.1 V.",
    /* 19 */ "All steps are zero time.",
    /* 20 */ "All sample width are zero.",
    /* 21 */ "Final E - Init E should be less than 13.1 V.",
    /* 22 */ "Sample width should be at least 0.001 sec for dual channel measurements.",
    /* 23 */ "Step period should be at least 0.005 sec for dual channel measurements.",
    /* 24 */ "Step period - sample width should be at least 0.001 sec for dual channel measurements.",
    /* 25 */ "Frequency should be lower than 60 Hz for dual channel measurements.",
    /* 26 */ "",
    /* 27 */ "",
    /* 28 */ "",
    /* 29 */ "",
    /* 30 */ "",
    /* 31 */ "",
    /* 32 */ "",
    /* 33 */ "Piezo stage would exceed its position limit.",
    /* 34 */ "Stepper motor would exceed its position limit.",
    /* 35 */ "Improper communication with the motor controller, please check if the motor controller is on.",
    /* 36 */ "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
    /* 37 */ "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
    /* 38 */ "Piezo hit its limit of +/-40 um.\nConstant current mode SECM ends.",
    /* 39 */ "Closed loop controller does not exist.",
    /* 40 */ "X piezo is not calibrated, please calibrate.",
    /* 41 */ "Y piezo is not calibrated, please calibrate.",
    /* 42 */ "Z piezo is not calibrated, please calibrate.",
    /* 43 */
    ("Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor plug is "
     "connected."),
    /* 44 */ "No time for data transfer. Please select fast Com Port speed.",
    /* 45 */ "Insulator is assumed but conductor is observed.\nPlease check the constant current setting.",
    /* 46 */ "Conductor is assumed but insulator is observed.\nPlease check the constant current setting.",
    /* 47 */ "No constant current probe scan mode for Z axis.",
    /* 48 */ "No constant impedance probe scan mode for Z axis.",
    /* 49 */ "High E and Low E should be at least 0.001V apart.",
    /* 50 */ "Close loop controller does not exist. Experiment terminates.",
    /* 51 */ "Run Time / Sample Interval should be less than 128000.\nPlease readjust run time or sample interval.",
    /* 52 */ "Maximum 512 points in X direction.",
    /* 53 */ "Maximum 512 points in Y direction.",
    /* 54 */ "Travel distance is shorter than one increment.\nPlease readjust distance or increment.",
    /* 55 */
    ("No data point: Init E lies beyond the sweep window in the initial scan direction (centred on the open "
     "circuit potential, the window moves and Init E does not).\nPlease readjust Init E, High E, Low E or Initial "
     "Scan Polarity."),
    /* 56 */
    ("No data point: the sweep stops at Final E before it reaches its first point (with one segment, Final E lies "
     "behind Init E in the initial scan direction).\nPlease readjust Final E, Sweep Segments or Initial Scan "
     "Polarity, or clear Enable Final E."),
};

// The array takes its length from its initialisers, whereas PositionerMessageText tests against a
// literal 3. The two must change together: a fourth text would stay unreachable until the bound is
// raised, and removing one without lowering it would let code 3 read past the end.
constexpr const char* kPositionerMessages[] = {
    "Forward limit hit.",
    "Reverse limit hit.",
    "Zero position reached.",
};

} // namespace

// The result is empty both for a code outside the table and for one whose entry has no text, such
// as 26, so a caller cannot tell the two apart from the string.
const char* RunErrorText(int code)
{
    // The range test comes first because the subtraction is valid only for codes from 1 up: code 0
    // would index -1, but fails the test and gives "". Code 33 reads index 32, the piezo stage
    // limit.
    return code >= 1 && code <= kRunErrorCount ? kRunErrorTable[code - 1] : "";
}

// These codes are numbered separately from the run errors: 1 here is the forward limit, while 1 in
// RunErrorText is the failed link.
const char* PositionerMessageText(int code)
{
    // Code 3 reads index 2, "Zero position reached."; 0, negative codes and 4 upwards give "".
    return code >= 1 && code <= 3 ? kPositionerMessages[code - 1] : "";
}

} // namespace engine
