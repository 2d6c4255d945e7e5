// The positioner panels as "ecctl dialog --class" rows: the closed-loop controller panel and the
// stepper motor control panel on the instrument of --port, opened as the hardware test panel
// opens them (its model, --set m_iInstrumentModel=M), with the positioner globals of --state
// (g_bClosedLoopPositioner, g_iMotorType, g_dStepperPeriodNm, g_iBaud for the fast port) and the
// --after script acting on the open panel (Stop during a move). After the panel: its members and
// the positioner globals.
#include "dialogclasses.h"

#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "params.h"
#include "secm/CCloseLp.h"
#include "secm/CStepper2.h"
#include "secm/positionerstate.h"

#include <string>

namespace {

// The --state globals a positioner panel reads.
bool SetPositionerState(const ecctl::ClassArgs& a, std::string& error)
{
    // Lists are applied in order and the first bad entry ends the work. Entries accepted before it
    // have already been written to the globals and are not put back.
    for (const std::string& list : a.state) {
        const bool read = ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            double number = 0;
            // Values are read as double even for the int globals, so the range tests below see the
            // number as typed, before a cast could cut off its fraction.
            if (!ecctl::ReadNumber(value, number)) {
                error = "'" + value + "' is not a number for " + name;
                return false;
            }
            // A refused value and an unknown name both fall through to the final else and share
            // its message. g_iMotorType=2 passes because 2 is allowed beside the flag values,
            // g_iMotorType=1.5 fails both tests, and g_dStepperPeriodNm=100.5 fails the
            // whole-number test. The range is checked before the cast in that test, so the cast to
            // int cannot overflow.
            const bool flag = number == 0 || number == 1;
            if (name == "g_bClosedLoopPositioner" && flag)
                g_bClosedLoopPositioner = static_cast<int>(number);
            else if (name == "g_iMotorType" && (flag || number == 2))
                g_iMotorType = static_cast<int>(number);
            else if (name == "g_dStepperPeriodNm" && number >= 1 && number <= 32766 && number == static_cast<int>(number))
                g_dStepperPeriodNm = number;
            else if (name == "g_iBaud" && flag)
                g_iBaud = static_cast<int>(number);
            else
                error = "no positioner global '" + name + "' taking " + value;
            // Success is judged by the message alone, so error must be empty on entry. A leftover
            // message would make the first good setting look like a failure.
            return error.empty();
        });
        if (!read)
            return false;
    }
    // With no --state lists the loop does not run, and the globals keep the values they had.
    return true;
}

// The model of --set m_iInstrumentModel (2200 when none) and the port opened.
bool OpenPanelPort(const ecctl::ClassArgs& a, const char* className, int& model, std::string& error)
{
    // The instrument model is the one member these panels take from --set; other names are refused
    // with the panel's class name in the message. With no such setting, model keeps the value the
    // caller put in, and with several the last one stays.
    for (const std::string& list : a.settings) {
        const bool read = ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            if (name != "m_iInstrumentModel")
                error = std::string("no member '") + name + "' in " + className;
            else if (!ecctl::ParseInt(value, model))
                error = "'" + value + "' is not an integer for " + name;
            return error.empty();
        });
        if (!read)
            return false;
    }
    // This is refused before the positioner globals are written and before the port is opened, so
    // a wrong option leaves both as they were.
    if (!a.file.empty()) {
        error = "--sim is for --class CSimDlg";
        return false;
    }
    // The globals are written before the port is opened, so g_iBaud already holds its --state
    // value when OpenClassPort runs.
    if (!SetPositionerState(a, error))
        return false;
    // Opening the port is the last step: a bad setting, a bad state value or --sim returns earlier
    // and leaves it unopened.
    ecctl::OpenClassPort(a);
    return true;
}

// The baud entry comes from the port object and not from g_iBaud, which is a 0 or 1 choice here.
// The output therefore shows the rate the port reports beside the globals that the panel may have
// changed.
nlohmann::json PositionerGlobals()
{
    return nlohmann::json{ { "g_iMotorType", g_iMotorType },
                           { "g_dStepperPeriodNm", ecctl::Float(g_dStepperPeriodNm) },
                           { "g_bClosedLoopPositioner", g_bClosedLoopPositioner },
                           { "baud", g_hComPort.Baud() } };
}

// The pointer carries no length, so n must not exceed the number of elements behind v. Starting
// from json::array() makes n = 0 print as [] and not as null.
nlohmann::json Floats(const float* v, int n)
{
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(ecctl::Float(v[i]));
    return out;
}

} // namespace

// Arguments are checked, globals set and the port opened before the panel is constructed, so its
// constructor already runs against the requested state. A failure on the way returns through Fail
// without a panel being built.
int ecctl::DriveCloseLp(const ClassArgs& a, DialogPainter painter)
{
    int model = 2200;
    std::string error;
    if (!OpenPanelPort(a, "CCloseLp", model, error))
        return Fail(error);
    CCloseLp panel;
    // The model is assigned after construction and before DoModal, so it replaces whatever the
    // constructor left and is in place when the panel opens.
    panel.m_iInstrumentModel = model;
    // The first lambda runs the panel and the second reads it back. Both hold panel by reference,
    // so the values are taken when the second one is called and not when it is handed over.
    return ShowClassDialog(
        "CCloseLp", a.script, a.nested, a.png, painter, [&] { return panel.DoModal(); }, [&] {
            return nlohmann::json{ { "m_fTrack", Floats(panel.m_fTrack, 3) },
                                   { "m_fDac", Floats(panel.m_fDac, 4) },
                                   { "m_fReading", Floats(panel.m_fReading, 3) },
                                   { "m_iDataRate", panel.m_iDataRate },
                                   { "m_iGain", panel.m_iGain },
                                   { "m_bHvFilter", panel.m_bHvFilter },
                                   { "m_bPresent", panel.m_bPresent },
                                   { "m_bLinkOk", panel.m_bLinkOk },
                                   { "positioner", PositionerGlobals() } };
        },
        a.afterMs,
        a.afterScript,
        a.ticks);
}

// This follows the same steps as DriveCloseLp, with OpenPanelPort given this class's name for its
// error messages.
int ecctl::DriveStepper2(const ClassArgs& a, DialogPainter painter)
{
    int model = 2200;
    std::string error;
    if (!OpenPanelPort(a, "CStepper2", model, error))
        return Fail(error);
    CStepper2 panel;
    panel.m_iInstrumentModel = model;
    return ShowClassDialog(
        "CStepper2", a.script, a.nested, a.png, painter, [&] { return panel.DoModal(); }, [&] {
            // The panel's own m_iMotorType is printed at the top level and g_iMotorType inside the
            // positioner object, so a difference between the two can be seen. The counts given to
            // Floats must match the array lengths in CStepper2.
            return nlohmann::json{ { "m_fDac", Floats(panel.m_fDac, 8) },
                                   { "m_fGain", Floats(panel.m_fGain, 8) },
                                   { "m_fOffset", Floats(panel.m_fOffset, 8) },
                                   { "m_iMotor", panel.m_iMotor },
                                   { "m_fTravel", ecctl::Float(panel.m_fTravel) },
                                   { "m_fPosition", ecctl::Float(panel.m_fPosition) },
                                   { "m_iMotorType", panel.m_iMotorType },
                                   { "m_bMoving", panel.m_bMoving },
                                   { "m_iWords", panel.m_iWords },
                                   { "m_bLinkOk", panel.m_bLinkOk },
                                   { "positioner", PositionerGlobals() } };
        },
        a.afterMs,
        a.afterScript,
        a.ticks);
}
