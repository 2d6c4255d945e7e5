// ecctl irtest: Control > iR Compensation on a document for the port of --port, its "&Test"
// pressed and OK; prints the resistance, the time constant, the level reached, the settings the
// document keeps and the boxes shown. --set takes the technique's parameters and the dialog's
// m_fTestE, m_fStepAmplitude, m_fCompLevel and m_fOvershoot.
#include "commands.h"
#include "control/CIRComp2.h"
#include "ecctl.h"
#include "params.h"
#include "platform/DialogDriver.h"
#include "platform/portmap.h"
#include "rundoc.h"
#include "technique/CParam19F.h"

#include <map>

namespace {

// Splits the command line into values for the dialog and arguments for the parameter record, then
// builds a document from the record arguments. The dialog is driven by a callback that has to be
// registered before doc.OnIrCompensation() is called, and the results are read afterwards from the
// document's members. Bad input returns before the port is opened; a port that does not open, or a
// test that finds nothing, returns kTestFailed with the JSON printed.
constexpr int kTestFailed = 1;

// The dialog's values that --set may name.
float* DialogValue(CIRComp2& d, const std::string& name)
{
    // Pointers to members let one table serve both the probe object and the dialog on show; the
    // returned pointer points into d and lasts no longer than d does.
    const std::map<std::string, float CIRComp2::*> values = {
        { "m_fTestE", &CIRComp2::m_fTestE },
        { "m_fStepAmplitude", &CIRComp2::m_fStepAmplitude },
        { "m_fCompLevel", &CIRComp2::m_fCompLevel },
        { "m_fOvershoot", &CIRComp2::m_fOvershoot },
    };
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &(d.*(it->second));
}

} // namespace

int ecctl::RunIrTest(const Args& args)
{
    // The dialog's names leave --set; the rest goes to the parameter record.
    Args recordArgs;
    std::vector<std::pair<std::string, float>> dialogValues;
    int port = 0;
    // Lets DialogValue test whether a name is a dialog value before the real dialog exists.
    CIRComp2 probe;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--port" && hasValue) {
            if (!ReadPort(args[++i], port))
                return Fail("--port wants a port number 1..99");
        } else if (a == "--set" && hasValue) {
            std::string rest;
            const std::string& list = args[++i];
            std::size_t start = 0;
            // "m_fTestE=0.5,x=1" gives the items at 0..12 and 13..16; start then becomes 17, past
            // the length 16, and the loop ends. The first item goes to dialogValues, the second to
            // rest.
            while (start <= list.size()) {
                const std::size_t end = std::min(list.find(',', start), list.size());
                const std::string item = list.substr(start, end - start);
                const std::size_t eq = item.find('=');
                const std::string name = item.substr(0, eq);
                if (eq != std::string::npos && DialogValue(probe, name)) {
                    float v = 0;
                    if (!ReadNumber(item.substr(eq + 1), v))
                        return Fail("bad value for " + name);
                    // A name given twice is stored twice and applied in order, so the later value
                    // wins.
                    dialogValues.push_back({ name, v });
                } else if (!item.empty()) {
                    rest += (rest.empty() ? "" : ",") + item;
                }
                start = end + 1;
            }
            // A --set that named dialog values alone is dropped here, so the record parser gets no
            // empty list.
            if (!rest.empty()) {
                recordArgs.push_back("--set");
                recordArgs.push_back(rest);
            }
        } else {
            recordArgs.push_back(a);
        }
    }
    // Still 0 when no --port was given, which makes the option mandatory.
    if (port == 0)
        return FailUsage("irtest");
    bool hasTech = false;
    for (const std::string& a : recordArgs)
        hasTech = hasTech || a == "--tech";
    if (!hasTech) {
        recordArgs.push_back("--tech");
        recordArgs.push_back("CV");
    }
    CTechInfo info;
    if (!FindTechnique(recordArgs, info))
        return Fail("unknown technique keyword");
    CParam19F record;
    Args rest;
    std::string error;
    if (!RecordFromArgs(recordArgs, record, rest, error))
        return Fail(error);
    if (!rest.empty())
        return FailUsage("irtest");

    RunDocument run;
    if (const std::string refusal = run.Make(recordArgs, info, port); !refusal.empty())
        return Fail(refusal);
    CEcDoc& doc = run.Doc();
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    if (!run.OpenPort(out)) {
        PrintOrdered(out);
        return kTestFailed;
    }
    int method = 0;
    run.Ui().OnDialog([&](plat::Dialog& d) {
        auto* ir = dynamic_cast<CIRComp2*>(&d);
        if (!ir)
            return plat::kIdCancel;
        // The dereference needs a known name: each one was found on the probe before it entered
        // the list.
        for (const auto& [name, value] : dialogValues)
            *DialogValue(*ir, name) = value;
        plat::DialogDriver driver(d);
        driver.Open();
        driver.Click(CIRComp2::kIdTest);
        // Copied out here because the results are printed after the callback has ended.
        method = ir->m_iMethodUsed;
        return driver.Ok();
    });
    doc.OnIrCompensation();
    // Stays "none" when the callback did not reach a CIRComp2 dialog.
    out["method"] = method == 1 ? "steps" : (method == 2 ? "multi-sine" : "none");
    out["Ru"] = Float(doc.m_fIrCompFound);
    out["RC_us"] = Float(doc.m_fIrCompRc);
    out["levelReached"] = Float(doc.m_fIrCompLevelReached);
    out["compensated"] = Float(doc.m_fIrCompShare);
    out["uncompensated"] = Float(doc.m_setup.m_fParam58);
    out["compensationRange"] = doc.m_iIrCompLevel;
    out["rangeAtTest"] = doc.m_iIrCompTestRange;
    out["testDone"] = doc.m_iIrCompWords[0];
    out["compensateNextRun"] = doc.m_iIrCompWords[1];
    out["messages"] = run.Messages();
    PrintOrdered(out);
    if (doc.m_iIrCompWords[0])
        return 0;
    SayFailed("the test found nothing to compensate", run.Ui());
    return kTestFailed;
}
