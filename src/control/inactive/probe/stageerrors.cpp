/*
 * Maps stage error codes to shared wording and shows errors and limit reports with a beep. Lookup
 * and display are separate, so a dialog can put its own text for a code through ShowError.
 */
#include "control/inactive/probe/stageerrors.h"
#include "platform/ui.h"

namespace stageerrors {

const char* SharedText(int code)
{
    switch (code) {
    case 1:
        return "Link failed.";
    case 3:
        return "Piezo stage reaches its position limit.";
    case 4:
        return "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected "
               "properly.\nIf so, you may need to reset the motor. ";
    case 5:
        return "Stepper motor would exceed its position limit.\nPlease enter a new value.";
    case 7:
        return "Stepper motor would exceed its position limit.";
    case 8:
        return "Travel exceeds 5 mm but not hit the boundary.";
    case 9:
        return "Closed loop controller does not exist.";
    case 10:
        return "X piezo is not calibrated, please calibrate.";
    case 11:
        return "Y piezo is not calibrated, please calibrate.";
    case 12:
        return "Z piezo is not calibrated, please calibrate.";
    case 13:
        return "Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor "
               "plug is connected.";
    case 18:
        return "File exists, please select from list directory.";
    case 19:
        return "File must have a .pz extension.";
    case 20:
        return "Not a piezo file.";
    // Null tells the caller that the code has no shared text; it must be tested before the result
    // is used as a string.
    default:
        return nullptr;
    }
}

void ShowError(const char* text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void ShowInfo(int code)
{
    constexpr const char* kTexts[3] = { "Forward limit hit.", "Reverse limit hit.", "Zero position reached." };
    // Codes count from 1 and the table from 0, so code 2 shows "Reverse limit hit."; this check
    // keeps the index inside the three entries.
    if (code < 1 || code > 3)
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(kTexts[code - 1], "Info", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

} // namespace stageerrors
