// The roads several rows files of the precision table take: a per-series record's normaliser and a
// reader fed by a peer on a pseudo-terminal.
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/instrumentcalibration.h"
#include "support/KeepValues.h"
#include "support/PtyPair.h"
#include "technique/PrecisionCases.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ectest {

double RecordRoad(const char* className,
                  int technique,
                  std::initializer_list<std::pair<const char*, const char*>> set,
                  const std::function<void(records::AnyRecord&)>& act,
                  const char* field)
{
    const records::RecordClass* c = records::FindRecordClass(className);
    EXPECT_NE(c, nullptr) << className;
    // The expectation above records the failure but does not end the function, so a null class has
    // to leave here. NaN equals no expected value.
    if (!c)
        return NAN;
    auto record = c->make();
    record->Technique() = technique;
    std::string error;
    for (const auto& [name, text] : set)
        EXPECT_TRUE(records::AssignField(c->fields(), record->Data(), name, text, error)) << error;
    act(*record);
    records::FieldRef ref{};
    EXPECT_TRUE(records::FindField(c->fields(), field, ref, error)) << error;
    return ref.Get(record->Data());
}

double Normalised(const char* className,
                  int technique,
                  std::initializer_list<std::pair<const char*, const char*>> set,
                  const char* field)
{
    return RecordRoad(
        className, technique, set, [](records::AnyRecord& r) { r.ValidateAndAdjust(); }, field);
}

double ReadFromPeer(const std::vector<std::uint8_t>& bytes, const std::function<double()>& read)
{
    constexpr const char* kName = "ECSTUDIO_COM12";
    KeepValues keep;
    keep(g_iComPort) = 12;
    keep(g_iBaud) = 0;
    keep(g_iLinkOk);
    const char* mapped = std::getenv(kName);
    // Copied because setenv may invalidate the pointer getenv returned. From then on mapped serves
    // only to tell an unset variable from one that was set, even to an empty text.
    const std::string before = mapped ? mapped : "";
    PtyPair pty;
    double value = std::numeric_limits<double>::quiet_NaN();
    if (pty.Ok()) {
        setenv(kName, pty.SlavePath().c_str(), 1);
        // The mapping is set first and the port closed, so that the open below starts from a
        // closed port with the new path in place.
        g_hComPort.Close();
        CComLink opener;
        // The bytes are written before read runs, so the reply is already sent when the reader
        // asks for it. An empty vector serves roads that only send. A failed open or write leaves
        // value at NaN.
        if (opener.OpenPort() == 1 && pty.Write(bytes))
            value = read();
        // Closed while pty and keep still exist, before the port number is put back.
        g_hComPort.Close();
    }
    if (mapped)
        setenv(kName, before.c_str(), 1);
    else
        unsetenv(kName);
    return value;
}

void KeepRunSettings(KeepValues& keep)
{
    keep(g_iSaveRetrieve) = 0;
    keep(g_iAutoSave) = 0;
    keep(g_iOverrideWarning) = 0;
    keep(g_iCheckConnection) = 0;
    keep(g_iSmoothAfterRun) = 0;
    keep(g_iLinkOk) = 0;
    keep(g_iComPort) = 1;
    keep(g_iBaud) = 0;
    keep(g_iStopRun) = 0;
    // These three get no new value here; they are kept because a run may overwrite them.
    keep(g_calibration);
    keep(g_bIdentityRead);
    keep(g_sInstrumentId);
}

} // namespace ectest
