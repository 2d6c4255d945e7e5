// The macro commands for the cell, the run settings and the instrument controls: the words of
// the Cell Control, Run Status, Rotating Disk Electrode and Other Controls dialogs and of the
// data processing, purge and stir at once or for a time, the output and input lines, the
// multiplexer's channel and one-cell switch.
#include "control/CMplexer.h"
#include "control/CPurgePrm.h"
#include "control/CStirPrm.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"
#include "engine/runglobals.h"
#include "link/CInstCmd.h"
#include "link/directcmd.h"
#include "link/framecodes.h"
#include "macro/CMacro.h"
#include "macro/macrocommands.h"
#include "platform/numtext.h"
#include "platform/ui.h"

namespace {

using macro::Param;

// ---- Settings -----------------------------------------------------------------------------------

// A command that stores constants into words of the document or the process.
template <auto Apply>
int Set(CEcDoc& doc)
{
    Apply(doc);
    return 1;
}

void FourElectrodes(CEcDoc& doc, int on)
{
    g_iFourElectrode = on;
    doc.m_setup.m_iFourElectrode = on;
}

void Stabilizing(CEcDoc& doc, int automatic, int on)
{
    doc.m_iStabAuto = automatic;
    doc.m_iStabilizingCapacitor = on;
}

// The iR-compensation words "iR Comp for Next Run", "Always" and automatic (m_iIrCompOff, which a
// data file carries).
void IrCompensation(CEcDoc& doc, int next, int manual, int testBased)
{
    doc.m_iIrCompWords[1] = next;
    doc.m_iIrCompWords[2] = manual;
    doc.m_iIrCompWords[3] = testBased;
}

void Rotation(int deposition, int quiet, int run, int between)
{
    g_iRotateDeposition = deposition;
    g_iRotateQuiet = quiet;
    g_iOption18 = run;
    g_iRotateBetweenRun = between;
}

// A rotation option switched on; a model without stripping mode clears it again.
template <int* Option>
int RotateOn(CEcDoc& doc)
{
    *Option = 1;
    doc.CheckStrippingModel();
    return 1;
}

template <int* Option>
int RotateOff(CEcDoc&)
{
    *Option = 0;
    return 1;
}

int RotateAll(CEcDoc& doc)
{
    Rotation(1, 1, 1, 1);
    doc.CheckStrippingModel();
    return 1;
}

// An abort level with its threshold.
template <int Level>
int Abort(CEcDoc& doc)
{
    doc.m_iAbortMode = Level;
    float* thresholds[] = {
        &doc.m_fAbortCurrentAbove, &doc.m_fAbortCurrentBelow, &doc.m_fAbortCharge, &doc.m_fAbortChange
    };
    if (Level >= 2)
        *thresholds[Level - 2] = doc.m_fMacroValue;
    return 1;
}

int AbortWindow(CEcDoc& doc)
{
    doc.m_fAbortChangeWindow = doc.m_fMacroValue;
    return 1;
}

int IrResistance(CEcDoc& doc)
{
    doc.m_fIrCompManual = doc.m_fMacroValue;
    return 1;
}

int TriggerMode(CEcDoc& doc)
{
    g_iTriggerMode = plat::ToIntChecked(doc.m_fMacroValue);
    return 1;
}

int PeakShape(CEcDoc& doc)
{
    doc.m_setup.m_iPeakShape = plat::ToIntChecked(doc.m_fMacroValue - 1.0f);
    return 1;
}

int PeakWidth(CEcDoc& doc)
{
    doc.m_setup.m_fPeakWidth = doc.m_fMacroValue;
    doc.m_data.m_fPeakWidth = doc.m_fMacroValue;
    return 1;
}

template <int Entry>
int BaselineEnd(CEcDoc& doc)
{
    doc.m_fBaselineRange[Entry] = doc.m_fMacroValue;
    return 1;
}

int BaselineOrder(CEcDoc& doc)
{
    doc.m_iBaselineOrder = macro::CountOf(doc.m_fMacroValue);
    return 1;
}

int BaselineAlgorithm(CEcDoc& doc)
{
    doc.m_iBaselineAlgorithm = macro::CountOf(doc.m_fMacroValue);
    return 1;
}

int* Filter(CEcDoc& doc, int n)
{
    int* filters[] = { &doc.m_setup.m_iFilter1,
                       &doc.m_setup.m_iFilter2,
                       &doc.m_setup.m_iFilter3,
                       &doc.m_setup.m_iFilter4,
                       &doc.m_setup.m_iFilter5 };
    return filters[n];
}

int AllFiltersOff(CEcDoc& doc)
{
    for (int n = 0; n < 5; ++n)
        *Filter(doc, n) = 0;
    return 1;
}

template <int N>
int FilterSelection(CEcDoc& doc)
{
    *Filter(doc, N) = macro::CountOf(doc.m_fMacroValue);
    return 1;
}

// ---- Purge and stir -----------------------------------------------------------------------------

CInstCmd& Prepare(CInstCmd& cmd, const CEcDoc& doc)
{
    cmd.m_iModel = doc.m_setup.m_iInstrumentModel;
    cmd.m_bStirActiveHigh = g_iStirActiveHigh;
    return cmd;
}

// The purge and stir commands' link failure: a beep of their own, then error 12 (with its beep).
int PurgeStirLinkFailed(CEcDoc& doc)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    doc.ShowError(kDocErrLinkFailed);
    return 0;
}

// Purge or stir on or off at once; error 12 when the instrument does not answer.
template <void (CInstCmd::*Action)()>
int Switch(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    CInstCmd cmd;
    (Prepare(cmd, doc).*Action)();
    if (!cmd.m_bLinkOk)
        return PurgeStirLinkFailed(doc);
    return 1;
}

// Purge or stir for the parameter's seconds behind its countdown prompt, then off.
template <typename Prompt, void (CInstCmd::*On)(), void (CInstCmd::*Off)()>
int Timed(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    const int seconds = plat::ToIntChecked(doc.m_fMacroValue);
    if (seconds == 0)
        return 1;
    Prompt prompt;
    prompt.m_iTotal = prompt.m_iRemaining = seconds;
    CInstCmd cmd;
    (Prepare(cmd, doc).*On)();
    if (!cmd.m_bLinkOk)
        return PurgeStirLinkFailed(doc);
    (void)prompt.DoModal();
    (cmd.*Off)();
    return 1;
}

// ---- Output lines and the multiplexer -------------------------------------------------------------

// Line code Code (0 .. 25) by command 114, with the parameter as its argument from code 10 on.
// The lines talk to the instrument in test mode too.
template <int Code>
int Line(CEcDoc& doc)
{
    doc.m_iOutputSelector = Code;
    if (Code >= 10)
        doc.m_iOutputValue = plat::ToIntChecked(doc.m_fMacroValue);
    return doc.SendDirectCommandReported(frame::SetOutputLine);
}

// The multiplexer's channels 1 .. 64; the channel word holds the number in its high byte and the
// channel's place in the two halves of its low byte. A loop's pass beyond 64 names no channel (and
// from 256 on would reach the instrument wrapped): the macro ends there, saying the channels.
int SelectChannel(CEcDoc& doc, int n)
{
    if (n < 1 || n > CMplexer::kChannels) {
        doc.ShowMacroLineError(CMacro::RangeText(1, CMplexer::kChannels));
        return 0;
    }
    doc.m_iMuxChannelWord = MuxChannelWord(n - 1);
    return doc.SendDirectCommandReported(frame::SelectMuxChannel);
}

int Channel(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    return SelectChannel(doc, macro::CountOf(doc.m_fMacroValue));
}

// The channel of the plain loop's pass; nothing outside that loop.
int ChannelOfPass(CEcDoc& doc)
{
    if (doc.m_bMacroTest || !doc.m_bLoopActive[0])
        return 1;
    return SelectChannel(doc, doc.m_iLoopPass[0]);
}

template <int On>
int OneCell(CEcDoc& doc)
{
    if (doc.m_bMacroTest)
        return 1;
    doc.m_iSwitch108 = On;
    return doc.SendDirectCommandReported(frame::SetMuxSwitch);
}

constexpr macro::Command kCellCommands[] = {
    { "cellon", Param::Filtered, Set<[](CEcDoc&) { g_iCellOnBetweenRuns = 1; }> },
    { "celloff", Param::Filtered, Set<[](CEcDoc&) { g_iCellOnBetweenRuns = 0; }> },
    { "4-e", Param::Filtered, Set<[](CEcDoc& d) { FourElectrodes(d, 1); }> },
    { "3-e", Param::Filtered, Set<[](CEcDoc& d) { FourElectrodes(d, 0); }> },
    { "dummyon", Param::Filtered, Set<[](CEcDoc& d) { d.m_iDummyCell = 1; }> },
    { "dummyoff", Param::Filtered, Set<[](CEcDoc& d) { d.m_iDummyCell = 0; }> },
    { "stabcon", Param::Filtered, Set<[](CEcDoc& d) { Stabilizing(d, 0, 1); }> },
    { "stabcoff", Param::Filtered, Set<[](CEcDoc& d) { Stabilizing(d, 1, 0); }> },
    { "knockon", Param::Filtered, Set<[](CEcDoc& d) { d.m_iDropCount = 1; }> },
    { "knockoff", Param::Filtered, Set<[](CEcDoc& d) { d.m_iDropCount = 0; }> },
    { "initeon", Param::Filtered, Set<[](CEcDoc&) { g_iReturnToInitE = 1; }> },
    { "initeoff", Param::Filtered, Set<[](CEcDoc&) { g_iReturnToInitE = 0; }> },
    { "trigon", Param::Filtered, Set<[](CEcDoc&) { g_iTrigger = 1; }> },
    { "trigoff", Param::Filtered, Set<[](CEcDoc&) { g_iTrigger = 0; }> },
    { "trigmode", Param::Filtered, TriggerMode },
    { "ircompon", Param::Filtered, Set<[](CEcDoc& d) { IrCompensation(d, 1, 1, 0); }> },
    { "ircompoff", Param::Filtered, Set<[](CEcDoc& d) { IrCompensation(d, 0, 0, 1); }> },
    { "mir", Param::Filtered, IrResistance },
    { "noabort", Param::Filtered, Abort<0> },
    { "abortov", Param::Filtered, Abort<1> },
    { "abortigt", Param::Filtered, Abort<2> },
    { "abortilt", Param::Filtered, Abort<3> },
    { "abortq", Param::Filtered, Abort<4> },
    { "abort10s", Param::Filtered, Abort<5> },
    { "abortchgt", Param::Filtered, AbortWindow },
    { "specon", Param::Filtered, Set<[](CEcDoc&) { g_bSpectrometerControl = 1; }> },
    { "specoff", Param::Filtered, Set<[](CEcDoc&) { g_bSpectrometerControl = 0; }> },
    { "rdeon", Param::Filtered, RotateAll },
    { "rdeoff", Param::Filtered, Set<[](CEcDoc&) { Rotation(0, 0, 0, 0); }> },
    { "rdedepositionon", Param::Filtered, RotateOn<&g_iRotateDeposition> },
    { "rdequieton", Param::Filtered, RotateOn<&g_iRotateQuiet> },
    { "rderunon", Param::Filtered, RotateOn<&g_iOption18> },
    { "rdebetweenrunon", Param::Filtered, RotateOn<&g_iRotateBetweenRun> },
    { "rdedepositionoff", Param::Filtered, RotateOff<&g_iRotateDeposition> },
    { "rdequietoff", Param::Filtered, RotateOff<&g_iRotateQuiet> },
    { "rderunoff", Param::Filtered, RotateOff<&g_iOption18> },
    { "rdebetweenrunoff", Param::Filtered, RotateOff<&g_iRotateBetweenRun> },
    { "peakshape", Param::Filtered, PeakShape },
    { "peakwidth", Param::Filtered, PeakWidth },
    { "bce1a", Param::Filtered, BaselineEnd<0> },
    { "bce1b", Param::Filtered, BaselineEnd<1> },
    { "bce2a", Param::Filtered, BaselineEnd<2> },
    { "bce2b", Param::Filtered, BaselineEnd<3> },
    { "bce3a", Param::Filtered, BaselineEnd<4> },
    { "bce3b", Param::Filtered, BaselineEnd<5> },
    { "bce4a", Param::Filtered, BaselineEnd<6> },
    { "bce4b", Param::Filtered, BaselineEnd<7> },
    { "bce5a", Param::Filtered, BaselineEnd<8> },
    { "bce5b", Param::Filtered, BaselineEnd<9> },
    { "bcorder", Param::Filtered, BaselineOrder },
    { "bcalgor", Param::Filtered, BaselineAlgorithm },
    { "aflt", Param::Filtered, AllFiltersOff },
    { "flt1", Param::Filtered, FilterSelection<0> },
    { "flt2", Param::Filtered, FilterSelection<1> },
    { "flt3", Param::Filtered, FilterSelection<2> },
    { "flt4", Param::Filtered, FilterSelection<3> },
    { "flt5", Param::Filtered, FilterSelection<4> },

    { "purgeon", Param::Filtered, Switch<&CInstCmd::PurgeOn> },
    { "purgeoff", Param::Filtered, Switch<&CInstCmd::PurgeOff> },
    { "stiron", Param::Filtered, Switch<&CInstCmd::StirOn> },
    { "stiroff", Param::Filtered, Switch<&CInstCmd::StirOff> },
    { "purge", Param::Filtered, Timed<CPurgePrm, &CInstCmd::PurgeOn, &CInstCmd::PurgeOff> },
    { "stir", Param::Filtered, Timed<CStirPrm, &CInstCmd::StirOn, &CInstCmd::StirOff> },
    { "purgeondep", Param::Filtered, Set<[](CEcDoc& d) { d.m_iPurgeOnDeposition = 1; }> },
    { "purgeoffdep", Param::Filtered, Set<[](CEcDoc& d) { d.m_iPurgeOnDeposition = 0; }> },
    { "purgeonprecond", Param::Filtered, Set<[](CEcDoc& d) { d.m_iPurgeOnPrecondition = 1; }> },
    { "purgeoffprecond", Param::Filtered, Set<[](CEcDoc& d) { d.m_iPurgeOnPrecondition = 0; }> },
    { "stirondep", Param::Filtered, Set<[](CEcDoc& d) { d.m_iStirOnDeposition = 1; }> },
    { "stiroffdep", Param::Filtered, Set<[](CEcDoc& d) { d.m_iStirOnDeposition = 0; }> },
    { "stironprecond", Param::Filtered, Set<[](CEcDoc& d) { d.m_iStirOnPrecondition = 1; }> },
    { "stiroffprecond", Param::Filtered, Set<[](CEcDoc& d) { d.m_iStirOnPrecondition = 0; }> },

    { "o1h", Param::Filtered, Line<0> },
    { "o1l", Param::Filtered, Line<1> },
    { "o2h", Param::Filtered, Line<2> },
    { "o2l", Param::Filtered, Line<3> },
    { "o3h", Param::Filtered, Line<4> },
    { "o3l", Param::Filtered, Line<5> },
    { "o4h", Param::Filtered, Line<6> },
    { "o4l", Param::Filtered, Line<7> },
    { "o5h", Param::Filtered, Line<8> },
    { "o5l", Param::Filtered, Line<9> },
    { "o1ph", Param::Filtered, Line<10> },
    { "o1pl", Param::Filtered, Line<11> },
    { "o2ph", Param::Filtered, Line<12> },
    { "o2pl", Param::Filtered, Line<13> },
    { "o3ph", Param::Filtered, Line<14> },
    { "o3pl", Param::Filtered, Line<15> },
    { "o4ph", Param::Filtered, Line<16> },
    { "o4pl", Param::Filtered, Line<17> },
    { "o5ph", Param::Filtered, Line<18> },
    { "o5pl", Param::Filtered, Line<19> },
    { "wlin1", Param::Filtered, Line<20> },
    { "whin1", Param::Filtered, Line<21> },
    { "wlin2", Param::Filtered, Line<22> },
    { "whin2", Param::Filtered, Line<23> },
    { "wlin3", Param::Filtered, Line<24> },
    { "whin3", Param::Filtered, Line<25> },
    { "mch", Param::Filtered, Channel },
    { "mchn", Param::Filtered, ChannelOfPass },
    { "mrcon", Param::Filtered, OneCell<1> },
    { "mrcoff", Param::Filtered, OneCell<0> },
};

} // namespace

std::span<const macro::Command> macro::CellCommands()
{
    return kCellCommands;
}
