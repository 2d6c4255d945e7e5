// The rows of "ecctl dialog --class" for the service dialogs of the instrument's hardware (the
// 2600-series hardware-test panel, the eight-DAC calibration, the grouped multiplexer with its
// parameter dialog), the per-series Cell Control, Run Status and filter dialogs and the older iR
// compensation dialog. Each is built as its
// caller builds it, on the instrument of --port N (1 by default), with its members from --set and
// the process-wide values from --state ("g_fDacGain[3]=1.001", "g_bChannelUnavailable[5]=1");
// after it, its members and those values by name. Countdown prompts run on their timers.
#include "control/inactive/dialogs/CCell17.h"
#include "control/inactive/dialogs/CCell20.h"
#include "control/inactive/dialogs/CCell21.h"
#include "control/inactive/dialogs/CCell22.h"
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CCell26.h"
#include "control/inactive/dialogs/CCell26C.h"
#include "control/inactive/dialogs/CCell30.h"
#include "control/inactive/dialogs/CFilter17A.h"
#include "control/inactive/dialogs/CFilter20.h"
#include "control/inactive/dialogs/CFilter20B.h"
#include "control/inactive/dialogs/CFilter22.h"
#include "control/inactive/dialogs/CFilter22B.h"
#include "control/inactive/dialogs/CFilter22C.h"
#include "control/inactive/dialogs/CFilter23.h"
#include "control/inactive/dialogs/CFilter24.h"
#include "control/inactive/dialogs/CFilter26.h"
#include "control/inactive/dialogs/CFlt23A.h"
#include "control/inactive/dialogs/CIrComp.h"
#include "control/inactive/dialogs/CRunSta19a.h"
#include "control/inactive/dialogs/CRunSta19b.h"
#include "control/inactive/dialogs/CRunSta20.h"
#include "control/inactive/dialogs/CRunSta21.h"
#include "control/inactive/dialogs/CRunSta22.h"
#include "control/inactive/dialogs/CRunSta22A.h"
#include "control/inactive/dialogs/CRunSta22B.h"
#include "control/inactive/dialogs/CRunSta26.h"
#include "control/inactive/dialogs/CRunSta30.h"
#include "control/inactive/dialogs/channelselection.h"
#include "control/inactive/hwtest/CDac23B.h"
#include "control/inactive/hwtest/CMp23Par.h"
#include "control/inactive/hwtest/CMplxr23.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "dialogclasses.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/calibrationvalues.h"
#include "params.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using MemberTable = ecctl::Members;

using ecctl::AddArray;
using ecctl::AssignMember;

// The calibration values by element (the DAC gains 2..5 live in g_calibration: the table points
// at their storage through the element access) and the channels marked unavailable.
MemberTable CalibrationTable()
{
    // Each row pairs a name with a pointer into the process-wide storage, not with a copy.
    // AssignServiceState and ShowWithTables build separate tables, yet both reach the same values,
    // so what --state writes through the first is what gets printed through the second.
    MemberTable t;
    for (int i = 0; i < 4; ++i)
        t.emplace_back("g_fAdcOffset[" + std::to_string(i) + "]", &g_fAdcOffset[i]);
    for (int i = 0; i < 4; ++i)
        t.emplace_back("g_fAdcGain[" + std::to_string(i) + "]", &g_fAdcGain[i]);
    // The address is asked of each element in turn because the eight gains do not lie in one
    // array. AddArray takes one pointer and a count, which suits the plain arrays below but not
    // these.
    for (int k = 0; k < 8; ++k)
        t.emplace_back("g_fDacGain[" + std::to_string(k) + "]", &g_fDacGain[k]);
    AddArray(t, "g_fDacOffset", g_fDacOffset, 8);
    AddArray(t, "g_fSensCal2", g_fSensCal2, 2);
    AddArray(t, "g_fSensCal3", g_fSensCal3, 2);
    // One row per channel, counted from 0, so "g_bChannelUnavailable[5]=1" marks the sixth. The
    // count has to stay within the array's length, since a larger one would produce rows pointing
    // past its end.
    AddArray(t, "g_bChannelUnavailable", g_bChannelUnavailable, channelselection::kChannels);
    return t;
}

/// Shows a built dialog as a class row does, its --state set before it was built
/// (AssignServiceState); the calibration values are printed after it with the members.
int ShowWithTables(const char* name,
                   const ecctl::ClassArgs& a,
                   ecctl::DialogPainter painter,
                   plat::Dialog& dialog,
                   MemberTable members,
                   bool talks = true)
{
    // Building the table before the dialog runs loses nothing: the rows are pointers, read when
    // the members are printed. If a.file is set the port below stays closed, because DriveMembers
    // is about to refuse the call.
    const MemberTable calibration = CalibrationTable();
    // The run-status, filter and iR dialogs send nothing: they open no port.
    if (a.file.empty() && talks)
        ecctl::OpenClassPort(a);
    // With both sets in one table, --set can name a calibration value too. It takes effect after
    // the dialog has been constructed, while --state takes effect before, so a constructor that
    // reads a gain sees only the --state value.
    members.insert(members.end(), calibration.begin(), calibration.end());
    // The last argument is true whatever talks holds. With false, DriveMembers would refuse
    // --state, and a filter dialog could not be given calibration values. Here talks decides about
    // opening the port and nothing else.
    return ecctl::DriveMembers(
        name, members, a, painter, [&] { return dialog.DoModal(); }, true);
}

// The table points into d, so d has to outlive it. The Drive functions below keep the dialog as a
// local and show and print it before they return, which meets this for the other table functions
// as well.
MemberTable Test26CMembers(CTest26C& d)
{
    MemberTable t = {
        { "m_nSens1", &d.m_nSens1 },
        { "m_nSens2", &d.m_nSens2 },
        { "m_nModel", &d.m_nModel },
        { "m_fDac1", &d.m_fDac1 },
        { "m_fDac2", &d.m_fDac2 },
        { "m_nFilter1", &d.m_nFilter1 },
        { "m_nFilter2", &d.m_nFilter2 },
        { "m_bOffset", &d.m_bOffset },
        { "m_bVolt", &d.m_bVolt },
        { "m_bDiagnose", &d.m_bDiagnose },
        { "m_nComPort", &d.m_nComPort },
        { "m_nElectrode", &d.m_nElectrode },
        { "m_fFullScale", &d.m_fFullScale },
        { "m_fOffset", &d.m_fOffset },
        { "m_fRde", &d.m_fRde },
        { "m_bCalibrated", &d.m_bCalibrated },
        { "m_nTimes", &d.m_nTimes },
        { "m_nDelay", &d.m_nDelay },
        { "m_bLinkOk", &d.m_bLinkOk },
        { "m_bDualChannel", &d.m_bDualChannel },
        { "m_bRepeatPass", &d.m_bRepeatPass },
    };
    // The array becomes the rows "m_wOffsetWord[0]" to "m_wOffsetWord[2]". The bare name
    // "m_wOffsetWord" matches none of them and is refused as an unknown member.
    AddArray(t, "m_wOffsetWord", d.m_wOffsetWord, 3);
    AddArray(t, "m_wFullScaleWord", d.m_wFullScaleWord, 3);
    return t;
}

// Two single members and five arrays of eight make 42 rows. The shown gains and offsets are the
// dialog's own members, while the g_fDacGain and g_fDacOffset rows that ShowWithTables appends are
// the process-wide ones, so the output holds both for comparison.
MemberTable Dac23BMembers(CDac23B& d)
{
    MemberTable t = { { "m_nModel", &d.m_nModel }, { "m_bLinkOk", &d.m_bLinkOk } };
    AddArray(t, "m_fPlus10", d.m_fPlus10, 8);
    AddArray(t, "m_fMinus10", d.m_fMinus10, 8);
    AddArray(t, "m_fZero", d.m_fZero, 8);
    AddArray(t, "m_fDacGainShown", d.m_fDacGainShown, 8);
    AddArray(t, "m_fDacOffsetShown", d.m_fDacOffsetShown, 8);
    return t;
}

// Shared by the multiplexer and its parameter dialog, so that a setting such as "m_nScan[0]=1" is
// spelled the same for either. The one count n is applied to all four arrays and must not exceed
// the shortest.
void AddParameterArrays(MemberTable& t, int* on, int* scan, int* sens, float* potential, int n)
{
    AddArray(t, "m_nOn", on, n);
    AddArray(t, "m_nScan", scan, n);
    AddArray(t, "m_nSensIndex", sens, n);
    AddArray(t, "m_fPotential", potential, n);
}

MemberTable Mplxr23Members(CMplxr23& d)
{
    MemberTable t = {
        { "m_nPromptMode", &d.m_nPromptMode },
        { "m_strBaseName", &d.m_strBaseName },
        { "m_nGroup", &d.m_nGroup },
        { "m_bGroupParam", &d.m_bGroupParam },
        { "m_strInitialDir", &d.m_strInitialDir },
        { "m_bRunRequest", &d.m_bRunRequest },
        { "m_nModel", &d.m_nModel },
        { "m_bLinkOk", &d.m_bLinkOk },
    };
    AddArray(t, "m_nChannel", d.m_nChannel, CMplxr23::kChannels);
    AddArray(t, "m_bGroup", d.m_bGroup, CMplxr23::kGroups);
    AddParameterArrays(t, d.m_nOn, d.m_nScan, d.m_nSensIndex, d.m_fPotential, CMplxr23::kChannels);
    return t;
}

MemberTable Mp23ParMembers(CMp23Par& d)
{
    MemberTable t;
    // The length is this class's own constant, not CMplxr23::kChannels, because the arrays belong
    // to CMp23Par.
    AddParameterArrays(t, d.m_nOn, d.m_nScan, d.m_nSensIndex, d.m_fPotential, CMp23Par::kElectrodes);
    return t;
}

// Takes the common base, so one table serves the whole family; what a derived class adds is found
// at run time by the casts at the end. A member that a class lacks gets no row, and setting it
// fails as unknown instead of being ignored.
MemberTable CellMembers(CCellVariant& d)
{
    MemberTable t = {
        { "m_bCellOnBetween", &d.m_bCellOnBetween },
        { "m_bReturnToInitE", &d.m_bReturnToInitE },
        { "m_bDummyCell", &d.m_bDummyCell },
        { "m_bPurgeBetween", &d.m_bPurgeBetween },
        { "m_bStirBetween", &d.m_bStirBetween },
        { "m_bStirPurgeTogether", &d.m_bStirPurgeTogether },
        { "m_bFourElectrodes", &d.m_bFourElectrodes },
        { "m_bCapAutomatic", &d.m_bCapAutomatic },
        { "m_fE1", &d.m_fE1 },
        { "m_fE2", &d.m_fE2 },
        { "m_bE1On", &d.m_bE1On },
        { "m_bE2On", &d.m_bE2On },
        { "m_nCellOnTime", &d.m_nCellOnTime },
        { "m_nPurgeTime", &d.m_nPurgeTime },
        { "m_nStirTime", &d.m_nStirTime },
        { "m_nDrops", &d.m_nDrops },
        { "m_fDropInterval", &d.m_fDropInterval },
        { "m_nSmdeDrops", &d.m_nSmdeDrops },
        { "m_fCrystalFrequency", &d.m_fCrystalFrequency },
        { "m_fElectrode2E", &d.m_fElectrode2E },
        { "m_bElectrode2On", &d.m_bElectrode2On },
        { "m_bStirActiveHigh", &d.m_bStirActiveHigh },
        { "m_bCapOn", &d.m_bCapOn },
        { "m_nModel", &d.m_nModel },
        { "m_nTechnique", &d.m_nTechnique },
    };
    // The cast yields null for a dialog that is not a CCellLinked, and the rows are then left out.
    // The test for CCell30 stands on its own rather than in an else, so a class that is both would
    // get both groups.
    if (auto* linked = dynamic_cast<CCellLinked*>(&d)) {
        t.emplace_back("m_bLinkOk", &linked->m_bLinkOk);
        t.emplace_back("m_wE1", &linked->m_wE1);
        t.emplace_back("m_wE2", &linked->m_wE2);
    }
    if (auto* c30 = dynamic_cast<CCell30*>(&d)) {
        AddArray(t, "m_nChannelValue", c30->m_nChannelValue, channelselection::kChannels);
        t.emplace_back("m_nAll", &c30->m_nAll);
        t.emplace_back("m_nChannelIndex", &c30->m_nChannelIndex);
        t.emplace_back("m_bSent", &c30->m_bSent);
    }
    return t;
}

// Follows the scheme of CellMembers: the base members first, then the parts that only a cast can
// reach.
MemberTable RunStaMembers(CRunStaVariant& d)
{
    MemberTable t = {
        { "m_bCheckConnection", &d.m_bCheckConnection },
        { "m_bOcpInitE", &d.m_bOcpInitE },
        { "m_bPurgeBetween", &d.m_bPurgeBetween },
        { "m_bStirBetween", &d.m_bStirBetween },
        { "m_nSmdeDrops", &d.m_nSmdeDrops },
        { "m_bTriggerRun", &d.m_bTriggerRun },
        { "m_nAbortRun", &d.m_nAbortRun },
        { "m_fCurrentAbove", &d.m_fCurrentAbove },
        { "m_fCurrentBelow", &d.m_fCurrentBelow },
        { "m_fChargeAbove", &d.m_fChargeAbove },
        { "m_fChange10s", &d.m_fChange10s },
        { "m_nAbortQuiet", &d.m_nAbortQuiet },
        { "m_fQuietLevel", &d.m_fQuietLevel },
        { "m_nDisplay", &d.m_nDisplay },
        { "m_bE2OffQuiet", &d.m_bE2OffQuiet },
        { "m_nBias", &d.m_nBias },
        { "m_fBiasCurrent", &d.m_fBiasCurrent },
        { "m_nTriggerTiming", &d.m_nTriggerTiming },
        { "m_bRunRequest", &d.m_bRunRequest },
        { "m_nSmooth", &d.m_nSmooth },
        { "m_nIrComp", &d.m_nIrComp },
        { "m_nIrGate1", &d.m_nIrGate1 },
        { "m_nIrGate2", &d.m_nIrGate2 },
        { "m_nTechnique", &d.m_nTechnique },
    };
    // The cast also succeeds for a class derived from CRunSta26, which would then get these rows
    // without a change here.
    if (auto* r26 = dynamic_cast<CRunSta26*>(&d)) {
        t.emplace_back("m_nKnock", &r26->m_nKnock);
        t.emplace_back("m_bTriggerAvailable", &r26->m_bTriggerAvailable);
        t.emplace_back("m_bPurgeAvailable", &r26->m_bPurgeAvailable);
        t.emplace_back("m_bStirAvailable", &r26->m_bStirAvailable);
        t.emplace_back("m_bKnockAvailable", &r26->m_bKnockAvailable);
    }
    if (auto* r30 = dynamic_cast<CRunSta30*>(&d)) {
        AddArray(t, "m_nChannelValue", r30->m_nChannelValue, channelselection::kChannels);
        t.emplace_back("m_nAll", &r30->m_nAll);
        t.emplace_back("m_nChannelIndex", &r30->m_nChannelIndex);
    }
    return t;
}

MemberTable FilterMembers(CFilterVariant& d)
{
    MemberTable t = {
        { "m_nApproachOption", &d.m_nApproachOption },
        { "m_nTechnique", &d.m_nTechnique },
        { "m_nSens1", &d.m_nSens1 },
        { "m_nSens2", &d.m_nSens2 },
        { "m_nMode1", &d.m_nMode1 },
        { "m_nMode2", &d.m_nMode2 },
        { "m_fScanRate", &d.m_fScanRate },
        { "m_fScanRate2", &d.m_fScanRate2 },
        { "m_fPulseWidth", &d.m_fPulseWidth },
        { "m_fPulseWidth2", &d.m_fPulseWidth2 },
        { "m_fSampleWidth", &d.m_fSampleWidth },
        { "m_fStaircaseTime", &d.m_fStaircaseTime },
        { "m_fFrequency", &d.m_fFrequency },
        { "m_fSampleInterval", &d.m_fSampleInterval },
        { "m_fStepTime", &d.m_fStepTime },
        { "m_fStepTime2", &d.m_fStepTime2 },
        { "m_fProbeTime", &d.m_fProbeTime },
    };
    AddArray(t, "m_fPulseTimes", d.m_fPulseTimes, 6);
    // The layout decides how many selection lists the dialog has, and only that many elements get
    // rows. With two lists, m_nSelection[0] and [1] and m_strReadout[0] and [1] can be named, and
    // index 2 is reported as an unknown member.
    const int lists = static_cast<int>(d.GetLayout().lists.size());
    AddArray(t, "m_nSelection", d.m_nSelection, lists);
    for (int k = 0; k < lists; ++k)
        t.emplace_back("m_strReadout[" + std::to_string(k) + "]", &d.m_strReadout[k]);
    // m_nNotch is declared by CFilter17A and not by the base, hence the cast; the other filter
    // dialogs get no such row.
    if (auto* notch = dynamic_cast<CFilter17A*>(&d))
        t.emplace_back("m_nNotch", &notch->m_nNotch);
    return t;
}

// D has to derive from CFilterVariant, or the call of FilterMembers does not compile. The same
// pattern recurs in the Drive functions below: assign the state, build the dialog, make its table,
// show it.
template <class D>
int DriveFilter(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    // This has to come before the dialog is constructed, so that a constructor reading the
    // process-wide values finds those given by --state. A bad setting ends the run here, before
    // any dialog exists or port is opened.
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    D dialog;
    // The false keeps the port closed, so a --port given for a filter is accepted but opens
    // nothing.
    return ShowWithTables(name, a, painter, dialog, FilterMembers(dialog), false);
}

// CFilter23 has a function of its own because its table is this short list and not the one from
// FilterMembers.
int DriveFilter23(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CFilter23 d;
    MemberTable t = { { "m_bAutomatic", &d.m_bAutomatic },
                      { "m_nRadio", &d.m_nRadio },
                      { "m_nTechnique", &d.m_nTechnique },
                      { "m_fScanRate", &d.m_fScanRate },
                      { "m_fSampleInterval", &d.m_fSampleInterval } };
    return ShowWithTables("CFilter23", a, painter, d, t, false);
}

int DriveIrComp(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CIrComp d;
    // The measured results, such as m_fResistance, are listed beside the inputs. A script can
    // therefore preset them with --set as well as read them in the output.
    MemberTable t = {
        { "m_fStepAmplitude", &d.m_fStepAmplitude },
        { "m_fCompLevel", &d.m_fCompLevel },
        { "m_fManualResistance", &d.m_fManualResistance },
        { "m_fTestE", &d.m_fTestE },
        { "m_fOvershoot", &d.m_fOvershoot },
        { "m_bTested", &d.m_bTested },
        { "m_bNextRun", &d.m_bNextRun },
        { "m_nEnableMode", &d.m_nEnableMode },
        { "m_bAutomatic", &d.m_bAutomatic },
        { "m_nModel", &d.m_nModel },
        { "m_fResistance", &d.m_fResistance },
        { "m_fRcConstant", &d.m_fRcConstant },
        { "m_fLevelResult", &d.m_fLevelResult },
        { "m_fUncompensated", &d.m_fUncompensated },
    };
    return ShowWithTables("CIrComp", a, painter, d, t, false);
}

// The talks argument is left at its default of true, so ShowWithTables opens the port after the
// constructor has run and before the dialog is shown. A constructor thus still sees the g_iComPort
// of before the call.
template <class D>
int DriveCell(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    D dialog;
    return ShowWithTables(name, a, painter, dialog, CellMembers(dialog));
}

// Differs from DriveCell in its member table and in passing false, which leaves the port closed.
template <class D>
int DriveRunSta(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    D dialog;
    return ShowWithTables(name, a, painter, dialog, RunStaMembers(dialog), false);
}

int DriveTest26C(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CTest26C dialog;
    // The member counts ports from 0 and the option from 1: --port 3 stores 2. Without --port the
    // constructor's value stays, while OpenClassPort falls back to port 1. The --set values are
    // assigned later, in DriveMembers, so they can still override this one.
    if (a.port != 0)
        dialog.m_nComPort = a.port - 1;
    return ShowWithTables("CTest26C", a, painter, dialog, Test26CMembers(dialog));
}

// Not a template instance, since Dac23BMembers accepts this one class; the sequence is that of
// DriveCell, port included.
int DriveDac23B(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CDac23B dialog;
    return ShowWithTables("CDac23B", a, painter, dialog, Dac23BMembers(dialog));
}

int DriveMplxr23(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CMplxr23 dialog;
    return ShowWithTables("CMplxr23", a, painter, dialog, Mplxr23Members(dialog));
}

// Runs the parameter dialog by itself, without the multiplexer dialog, so its arrays hold what the
// constructor and --set put there.
int DriveMp23Par(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CMp23Par dialog;
    return ShowWithTables("CMp23Par", a, painter, dialog, Mp23ParMembers(dialog));
}

// One argument supplies both the text and the type, so the name looked up and the class built
// cannot drift apart: EC_CELL_ROW(CCell17) gives "CCell17" and a call of DriveCell<CCell17>. The
// lambda is needed because a row's function takes two arguments and DriveCell also wants the name.
#define EC_CELL_ROW(C)                                                                               \
    {                                                                                                \
#C, [](const ecctl::ClassArgs& a, ecctl::DialogPainter p) { return DriveCell<C>(#C, a, p); } \
    }
// Same form for the classes derived from CFilterVariant.
#define EC_FILTER_ROW(C)                                                                               \
    {                                                                                                  \
#C, [](const ecctl::ClassArgs& a, ecctl::DialogPainter p) { return DriveFilter<C>(#C, a, p); } \
    }
// Same form for the classes derived from CRunStaVariant.
#define EC_RUNSTA_ROW(C)                                                                               \
    {                                                                                                  \
#C, [](const ecctl::ClassArgs& a, ecctl::DialogPainter p) { return DriveRunSta<C>(#C, a, p); } \
    }

// The search goes from the top and compares whole names, so the order of rows is free, but a name
// entered twice would only ever reach its first row. A new class of a family needs its header and
// one macro row; one with its own table needs a Drive function too.
const ecctl::DialogClass kServiceClasses[] = {
    EC_CELL_ROW(CCell17),           EC_CELL_ROW(CCell20),         EC_CELL_ROW(CCell21),
    EC_CELL_ROW(CCell22),           EC_CELL_ROW(CCell22B),        EC_CELL_ROW(CCell26),
    EC_CELL_ROW(CCell26C),          EC_CELL_ROW(CCell30),         { "CDac23B", DriveDac23B },
    EC_FILTER_ROW(CFilter17A),      EC_FILTER_ROW(CFilter20),     EC_FILTER_ROW(CFilter20B),
    EC_FILTER_ROW(CFilter22),       EC_FILTER_ROW(CFilter22B),    EC_FILTER_ROW(CFilter22C),
    { "CFilter23", DriveFilter23 }, EC_FILTER_ROW(CFilter24),     EC_FILTER_ROW(CFilter26),
    EC_FILTER_ROW(CFlt23A),         { "CIrComp", DriveIrComp },   { "CMp23Par", DriveMp23Par },
    { "CMplxr23", DriveMplxr23 },   EC_RUNSTA_ROW(CRunSta19a),    EC_RUNSTA_ROW(CRunSta19b),
    EC_RUNSTA_ROW(CRunSta20),       EC_RUNSTA_ROW(CRunSta21),     EC_RUNSTA_ROW(CRunSta22),
    EC_RUNSTA_ROW(CRunSta22A),      EC_RUNSTA_ROW(CRunSta22B),    EC_RUNSTA_ROW(CRunSta26),
    EC_RUNSTA_ROW(CRunSta30),       { "CTest26C", DriveTest26C },
};

#undef EC_CELL_ROW
#undef EC_RUNSTA_ROW
#undef EC_FILTER_ROW

} // namespace

// Call this before constructing the dialog. On false, error holds the text to show, and settings
// handled before the bad one remain in force.
bool ecctl::AssignServiceState(const ClassArgs& a, std::string& error)
{
    // The third argument words the message for an unknown name, as in "no process-wide value
    // 'g_x'".
    return AssignState(a, CalibrationTable(), "process-wide value", error);
}

// Gives callers outside this unit the same treatment as the rows above. It does not apply --state
// itself: the caller runs AssignServiceState first, then builds the dialog and the members that
// point into it.
int ecctl::ShowServiceDialog(
    const char* name, const ClassArgs& a, DialogPainter painter, plat::Dialog& dialog, Members members, bool talks)
{
    return ShowWithTables(name, a, painter, dialog, std::move(members), talks);
}

// The result points into the constant table, so it stays valid for the whole run and the caller
// must not free it. Null means that no row here has the name.
const ecctl::DialogClass* ecctl::FindServiceDialogClass(std::string_view name)
{
    // Comparing with a string_view compares the characters, so the match is exact and case
    // matters.
    const auto row = std::ranges::find_if(kServiceClasses, [name](const DialogClass& c) { return c.name == name; });
    // For a built-in array the iterator is a plain pointer, which is why row can be returned as it
    // stands.
    return row == std::end(kServiceClasses) ? nullptr : row;
}
