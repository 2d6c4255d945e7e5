// The dialog classes of the application and the tools that are not rows of the per-series tables,
// each built as its callers build it.
#include "gui/DialogClasses.h"

#include "app/CAboutDlg.h"
#include "app/CClock.h"
#include "app/CDataInfo.h"
#include "app/CMFCWindowsManagerDialogQEL.h"
#include "app/CSystem2.h"
#include "control/CCell.h"
#include "control/CDownld.h"
#include "control/CFilter19.h"
#include "control/CIRComp2.h"
#include "control/CMplexer.h"
#include "control/COpenCirE.h"
#include "control/COther.h"
#include "control/CPreCond.h"
#include "control/CPurgePrm.h"
#include "control/CRde.h"
#include "control/CSelftest.h"
#include "control/CStep.h"
#include "control/CStepPrm.h"
#include "control/CStirPrm.h"
#include "control/CStrip.h"
#include "control/CTest19F.h"
#include "control/inactive/dialogs/CAutoScan.h"
#include "control/inactive/dialogs/CCell17.h"
#include "control/inactive/dialogs/CCell20.h"
#include "control/inactive/dialogs/CCell21.h"
#include "control/inactive/dialogs/CCell22.h"
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CCell26.h"
#include "control/inactive/dialogs/CCell26C.h"
#include "control/inactive/dialogs/CCell30.h"
#include "control/inactive/dialogs/CChan.h"
#include "control/inactive/dialogs/CCtrlStep26C.h"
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
#include "control/inactive/dialogs/CMrun26.h"
#include "control/inactive/dialogs/COption23.h"
#include "control/inactive/dialogs/COther17.h"
#include "control/inactive/dialogs/COther2.h"
#include "control/inactive/dialogs/COtherX.h"
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "control/inactive/dialogs/CPrecon26.h"
#include "control/inactive/dialogs/CPrecond26C.h"
#include "control/inactive/dialogs/CRunSta19a.h"
#include "control/inactive/dialogs/CRunSta19b.h"
#include "control/inactive/dialogs/CRunSta20.h"
#include "control/inactive/dialogs/CRunSta21.h"
#include "control/inactive/dialogs/CRunSta22.h"
#include "control/inactive/dialogs/CRunSta22A.h"
#include "control/inactive/dialogs/CRunSta22B.h"
#include "control/inactive/dialogs/CRunSta26.h"
#include "control/inactive/dialogs/CRunSta30.h"
#include "control/inactive/dialogs/CStrip26.h"
#include "control/inactive/dialogs/CStripping26C.h"
#include "control/inactive/dialogs/CSystem.h"
#include "control/inactive/dialogs/dataprocdialogs.h"
#include "control/inactive/dialogs/fitdialogs.h"
#include "control/inactive/hwtest/CDac23B.h"
#include "control/inactive/hwtest/CMp23Par.h"
#include "control/inactive/hwtest/CMplxr23.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "control/inactive/probe/CMotmacro.h"
#include "control/inactive/probe/CMptest22B.h"
#include "control/inactive/probe/CProbe.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CProbe22C.h"
#include "control/inactive/probe/CProbe57C.h"
#include "control/inactive/probe/CStepper.h"
#include "control/inactive/probe/CXyz.h"
#include "control/inactive/probe/CXyz22B.h"
#include "control/inactive/probe/CZaber.h"
#include "datafile/CTextForm.h"
#include "datafile/techniqueids.h"
#include "dataproc/CBaseCorr.h"
#include "dataproc/CBaseline.h"
#include "dataproc/CCalib.h"
#include "dataproc/CConvo.h"
#include "dataproc/CCorr.h"
#include "dataproc/CDeriv.h"
#include "dataproc/CFt.h"
#include "dataproc/CInsert.h"
#include "dataproc/CInteg.h"
#include "dataproc/CIpV.h"
#include "dataproc/CListRep.h"
#include "dataproc/CMathOp.h"
#include "dataproc/CModifyCC.h"
#include "dataproc/CModifyCV.h"
#include "dataproc/CModifyGE.h"
#include "dataproc/CPeakGE.h"
#include "dataproc/CPeakIt.h"
#include "dataproc/CPolarR.h"
#include "dataproc/CRemove.h"
#include "dataproc/CReport.h"
#include "dataproc/CSmooth.h"
#include "dataproc/CStdadd.h"
#include "dataproc/CTimeDep.h"
#include "engine/CCleanPrm.h"
#include "engine/CDelayPrm.h"
#include "engine/CDropPrm.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm1.h"
#include "engine/CMrunPrm2.h"
#include "engine/CMrunPrm3.h"
#include "engine/CRunSta22C.h"
#include "graph/CColor.h"
#include "graph/CFileList.h"
#include "graph/CFontDlg.h"
#include "graph/CInstext.h"
#include "graph/COptCV2.h"
#include "graph/COptTafel.h"
#include "graph/COptionAC.h"
#include "graph/COptionCC.h"
#include "graph/COptionCV.h"
#include "graph/COptionGE.h"
#include "graph/COptionSECM.h"
#include "graph/COptionX.h"
#include "graph/CSemilog.h"
#include "graph/CXYPlot.h"
#include "link/CAutoScanProgress.h"
#include "listing/CListData_Param.h"
#include "macro/CMacro.h"
#include "platform/MainFrame.h"
#include "secm/CCloseLp.h"
#include "secm/CStepper2.h"
#include "sim/circuit/CSimElementDlg.h"
#include "sim/cv/CCvSim.h"
#include "sim/cv/CPacFit.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimDlg.h"
#include "sim/cv/CSimK.h"
#include "sim/cv/CSimRowDialogs.h"
#include "sim/cv/CSimVar.h"
#include "technique/CCa19F.h"
#include "technique/CCa20F.h"
#include "technique/CCc19C.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CDdpa19C.h"
#include "technique/CDnpv19C.h"
#include "technique/CDpa19C.h"
#include "technique/CDpa22C.h"
#include "technique/CDpv19C.h"
#include "technique/CDpv20C.h"
#include "technique/CIpad19C.h"
#include "technique/CIt19F.h"
#include "technique/CIt20F.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CM1960.h"
#include "technique/CNpv19C.h"
#include "technique/CNpv20C.h"
#include "technique/CScv19C.h"
#include "technique/CScv20C.h"
#include "technique/CSmpl.h"
#include "technique/CSsf.h"
#include "technique/CStep19E.h"
#include "technique/CSwv19C.h"
#include "technique/CSwv20C.h"
#include "technique/CTafel19C.h"
#include "technique/CTpa19C.h"
#include "technique/CTpa2202B.h"
#include "technique/acdialogs.h"
#include "technique/galvanostaticdialogs.h"
#include "technique/impedancedialogs.h"
#include "technique/probedialogs.h"

#include <algorithm>
#include <string>

namespace ectest {

namespace {

// Builds a one-element list holding a default-constructed D with no member changed afterwards, so
// the dialog appears exactly as its constructor leaves it. The table stores the function itself,
// as in One<CAboutDlg> without parentheses, so nothing is constructed until a caller runs the
// entry. D therefore needs a constructor callable without arguments; classes that need arguments
// or prepared members get a lambda or one of the other helpers instead.
template <class D>
Dialogs One()
{
    Dialogs out;
    // The new dialog goes straight into the list, which takes over its ownership; the caller ends
    // up owning it through the returned list.
    out.push_back(std::make_unique<D>());
    return out;
}

/// The dialog in each state its callers give it: one per call of set with 0 .. count - 1.
template <class D>
DialogFactory States(int count, std::function<void(D&, int)> set)
{
    // The count and the setter are captured by value because both are parameters of a function
    // that returns before the factory is run; a capture by reference would dangle. The returned
    // closure can be run repeatedly, and each run builds a fresh set of dialogs.
    return [count, set] {
        Dialogs out;
        // The order of the list follows k, so element k is the dialog that was set up with state
        // k. With a count of 0 the loop body is skipped, the setter is not called and the list
        // comes back empty.
        for (int k = 0; k < count; ++k) {
            // Each state gets a newly constructed dialog rather than one dialog altered in turn,
            // so a setter has to write only the members that differ from the constructor's values,
            // and nothing carries over from the state before.
            auto d = std::make_unique<D>();
            set(*d, k);
            // The move comes after the setter has run, since it leaves d null; anything that still
            // has to change the dialog belongs above this line.
            out.push_back(std::move(d));
        }
        return out;
    };
}

/// Per technique, in each of the given settings of the flags that choose the lists.
template <class D>
DialogFactory ForTechniques(std::vector<std::function<void(D&)>> flags = { [](D&) {} })
{
    // Runs through every pairing of a technique with a flag setter by folding both into the single
    // index k. The number of states is the product of the two: three setters, as for COptionAC,
    // give three dialogs per technique. Left at its default, the list holds one setter that does
    // nothing, giving one dialog per technique. The setters are copied into the closure because
    // the parameter is gone by the time the factory runs.
    return States<D>(tech::Count * static_cast<int>(flags.size()), [flags](D& d, int k) {
        // The quotient picks the technique, so all the flag settings of one technique come next to
        // each other. With three setters, k = 0, 1, 2 give technique 0 and k = 3, 4, 5 give
        // technique 1. An empty list of setters would not divide by zero here, because the count
        // would then be 0 and this body would not be reached.
        d.m_iTechnique = k / static_cast<int>(flags.size());
        // The remainder picks the setter: with three setters, k = 5 is technique 1 with the setter
        // at index 2. It runs after the technique has been stored, so a setter can read
        // m_iTechnique, and anything it writes there would win.
        flags[static_cast<std::size_t>(k) % flags.size()](d);
    });
}

/// A mechanism of an electron transfer followed by two chemical steps, in the equation rows a
/// simulation dialog is handed: from row 0 as the settings keep them, from row 1 in the fit's
/// parameter dialog.
template <std::size_t Chars>
void SetMechanism(char16_t (*rows)[Chars], std::size_t first)
{
    // The mechanism names four species, A to D, with e standing for the electron and not counted
    // among them. WithSpecies and the CSimCvFit_K entry set their species count to 4 and the
    // latter its equation count to 3 to match, so a change to these equations has to be carried
    // over to both.
    const std::u16string equations[] = { u"A+e=B", u"B=C", u"C=D" };
    // Fills rows first to first + 2, so the dialog's array must have at least first + 3 rows; only
    // the row width is deduced from the argument, not the number of rows. Text longer than a row
    // is cut to Chars characters. The copy writes no terminating zero, so whatever follows the
    // text, such as the characters after the five of "A+e=B", is what the row held before.
    for (std::size_t r = 0; r < 3; ++r)
        equations[r].copy(rows[first + r], std::min(Chars, equations[r].size()));
}

/// A species dialog as the simulation opens it on that mechanism: four species, A to D.
template <class D>
Dialogs WithSpecies()
{
    Dialogs out;
    // The dialog is filled in completely while it is still held here, before it is handed over to
    // the list, so whoever receives it finds equations, species count and letters that agree with
    // each other.
    auto d = std::make_unique<D>();
    // Starts at row 0, the layout of the settings, unlike the CSimCvFit_K entry, which starts at
    // row 1.
    SetMechanism(d->m_equationText, 0);
    d->m_speciesCount = 4;
    // Species are numbered from 1, so element 0 of the letters is left as the constructor set it.
    // The letter is counted up from A: s = 1 gives A and s = 4 gives D, the same letters that the
    // equations use. The sum is computed as an int, hence the cast back to char16_t.
    for (int s = 1; s <= 4; ++s)
        d->m_speciesLetters[s] = static_cast<char16_t>(u'A' + s - 1);
    out.push_back(std::move(d));
    return out;
}

} // namespace

// Hands out the table that maps a dialog class name to the factory building it in the states to be
// examined. Callers look up a name or walk the map, then run the factory to get dialogs they own.
// The keys are plain strings that nothing ties to the class in the same entry, so a new dialog
// needs its header, its key and its factory kept in step by hand.
const std::map<std::string, DialogFactory>& DialogClasses()
{
    // Filled once, on the first call, and kept until the program ends, which is what makes
    // returning a reference valid. Filling it stores factories only and builds no dialog. The map
    // sorts by key, so walking it follows string order and not the order written here. If a key
    // were written twice, just one of the two entries would be kept, without any error.
    static const std::map<std::string, DialogFactory> classes = {
        { "CAboutDlg", One<CAboutDlg> },
        { "CActb", One<CActb> },
        { "CAcv19C", One<CAcv19C> },
        { "CAutoScan", One<CAutoScan> },
        { "CAutoScanProgress", One<CAutoScanProgress> },
        { "CBaseCorr", One<CBaseCorr> },
        { "CBasecr23", ForTechniques<CBasecr23>({ [](CBasecr23& d) { d.m_nSegments = 14; } }) },
        { "CBaseline", One<CBaseline> },
        { "CBaseln23", ForTechniques<CBaseln23>({ [](CBaseln23& d) { d.m_nSegments = 14; } }) },
        { "CBe19C", One<CBe19C> },
        { "CCa19F", One<CCa19F> },
        { "CCa20F", One<CCa20F> },
        { "CCalib", One<CCalib> },
        { "CCc19C", One<CCc19C> },
        { "CCell", One<CCell> },
        { "CCell17", One<CCell17> },
        { "CCell20", One<CCell20> },
        { "CCell21", One<CCell21> },
        { "CCell22", One<CCell22> },
        { "CCell22B", One<CCell22B> },
        { "CCell26", One<CCell26> },
        { "CCell26C", One<CCell26C> },
        { "CCell30", One<CCell30> },
        { "CChan", One<CChan> },
        { "CCleanPrm", One<CCleanPrm> },
        { "CClock", One<CClock> },
        { "CCloseLp", One<CCloseLp> },
        { "CColor", States<CColor>(2, [](CColor& d, int k) { d.m_iImageMode = k * CColor::kImageMode; }) },
        { "CConvo", One<CConvo> },
        { "CCorr", One<CCorr> },
        { "CCp22C", One<CCp22C> },
        { "CCpcr22C", One<CCpcr22C> },
        { "CCpcs22C", One<CCpcs22C> },
        { "CCtrlStep26C", One<CCtrlStep26C> },
        { "CCv2200d", One<CCv2200d> },
        { "CCv2202D", One<CCv2202D> },
        { "CCvSim", One<CCvSim> },
        { "CDac23B", One<CDac23B> },
        { "CDataInfo", One<CDataInfo> },
        { "CDdpa19C", One<CDdpa19C> },
        { "CDelayPrm", One<CDelayPrm> },
        { "CDeriv", One<CDeriv> },
        { "CDnpv19C", One<CDnpv19C> },
        { "CDownld", One<CDownld> },
        { "CDpa19C", One<CDpa19C> },
        { "CDpa22C", One<CDpa22C> },
        { "CDpv19C", One<CDpv19C> },
        { "CDpv20C", One<CDpv20C> },
        { "CDropPrm", One<CDropPrm> },
        { "CEcn19C", One<CEcn19C> },
        { "CFileList", States<CFileList>(3, [](CFileList& d, int k) { d.m_iKind = k; }) },
        { "CFilter17A", One<CFilter17A> },
        { "CFilter19", One<CFilter19> },
        { "CFilter20", One<CFilter20> },
        { "CFilter20B", One<CFilter20B> },
        { "CFilter22", One<CFilter22> },
        { "CFilter22B", One<CFilter22B> },
        { "CFilter22C", One<CFilter22C> },
        { "CFilter23", One<CFilter23> },
        { "CFilter24", One<CFilter24> },
        { "CFilter26", One<CFilter26> },
        { "CFitC", One<CFitC> },
        { "CFitL", One<CFitL> },
        { "CFitO", One<CFitO> },
        { "CFitQ", One<CFitQ> },
        { "CFitR", One<CFitR> },
        { "CFitT", One<CFitT> },
        { "CFlt23A", One<CFlt23A> },
        { "CFontDlg", One<CFontDlg> },
        { "CFt", One<CFt> },
        { "CFtAcv", One<CFtAcv> },
        { "CGitt", One<CGitt> },
        { "CHmv19C", One<CHmv19C> },
        { "CIRComp2", One<CIRComp2> },
        { "CImp19F", One<CImp19F> },
        { "CImpSns19F", One<CImpSns19F> },
        { "CImpe19C", One<CImpe19C> },
        { "CImpt19C", One<CImpt19C> },
        { "CInsert", One<CInsert> },
        { "CInstext", One<CInstext> },
        { "CInteg", One<CInteg> },
        { "CIpV", One<CIpV> },
        { "CIpad19C", One<CIpad19C> },
        { "CIrComp", One<CIrComp> },
        { "CIt19F", One<CIt19F> },
        { "CIt20F", One<CIt20F> },
        { "CListRep", One<CListRep> },
        { "CLsv19C", One<CLsv19C> },
        { "CLsv2202C", One<CLsv2202C> },
        { "CLvdt", One<CLvdt> },
        { "CM1960", One<CM1960> },
        { "CMacro", One<CMacro> },
        { "CMathOp", One<CMathOp> },
        { "CMathop23", One<CMathop23> },
        { "CModify23", ForTechniques<CModify23>({ [](CModify23& d) { d.m_nSegments = 14; } }) },
        { "CModifyCC", ForTechniques<CModifyCC>() },
        { "CModifyCV", One<CModifyCV> },
        { "CModifyGE", One<CModifyGE> },
        { "CModifySECM", One<CModifySECM> },
        { "CMotmacro", One<CMotmacro> },
        { "CMp23Par", One<CMp23Par> },
        { "CMplexer", One<CMplexer> },
        { "CMplxr23", One<CMplxr23> },
        { "CMptest22B", One<CMptest22B> },
        { "CMrun", One<CMrun> },
        { "CMrun26", One<CMrun26> },
        { "CMrunPrm1", One<CMrunPrm1> },
        { "CMrunPrm2", One<CMrunPrm2> },
        { "CMrunPrm3", One<CMrunPrm3> },
        { "CNpv19C", One<CNpv19C> },
        { "CNpv20C", One<CNpv20C> },
        { "COcpt19D", One<COcpt19D> },
        { "COpenCirE", One<COpenCirE> },
        { "COptCV2",
          States<COptCV2>(5,
                          [](COptCV2& d, int k) {
                              // The five states are: k = 0 with all four flags off, k = 1 linear
                              // sweep, k = 2 voltage data, k = 3 QCM frequency alone, and k = 4
                              // QCM frequency together with resonance data. Every flag is assigned
                              // in every state, so none depends on the constructor's value.
                              d.m_bLinearSweep = k == 1;
                              d.m_bVoltageData = k == 2;
                              // True for both k = 3 and k = 4, because the resonance flag is only
                              // shown in combination with the frequency flag, as in the COptionCC
                              // entry that sets the two together.
                              d.m_bQcmFreqData = k >= 3;
                              d.m_bQcmResData = k == 4;
                          }) },
        { "COptTafel", One<COptTafel> },
        { "COption23", ForTechniques<COption23>() },
        { "COptionAC",
          ForTechniques<COptionAC>({ [](COptionAC&) {},
                                     [](COptionAC& d) { d.m_bQcmFreqData = 1; },
                                     [](COptionAC& d) { d.m_bSecondChannel = 1; } }) },
        { "COptionCC",
          ForTechniques<COptionCC>({ [](COptionCC&) {},
                                     [](COptionCC& d) { d.m_bSecondChannel = 1; },
                                     [](COptionCC& d) { d.m_bVoltageData = 1; },
                                     [](COptionCC& d) { d.m_bCurrentData = 1; },
                                     [](COptionCC& d) { d.m_bQcmFreqData = 1; },
                                     [](COptionCC& d) { d.m_bQcmFreqData = d.m_bQcmResData = 1; },
                                     [](COptionCC& d) { d.m_iProbeMode = 1; },
                                     [](COptionCC& d) { d.m_iProbeMode = 2; },
                                     [](COptionCC& d) { d.m_iProbeMode = 3; },
                                     [](COptionCC& d) { d.m_iProbeMode = 4; },
                                     [](COptionCC& d) { d.m_iEcnMode = 1; },
                                     [](COptionCC& d) { d.m_iEcnMode = 2; },
                                     [](COptionCC& d) { d.m_iRunCount = 2; } }) },
        { "COptionCV", One<COptionCV> },
        { "COptionGE", One<COptionGE> },
        { "COptionSECM",
          States<COptionSECM>(6,
                              [](COptionSECM& d, int k) {
                                  // Six states cover each of the probe modes 0 to 2 without and
                                  // with a second channel. The remainder gives the mode and the
                                  // quotient the channel flag: k = 2 is mode 2 with one channel, k
                                  // = 4 is mode 1 with the second.
                                  d.m_iProbeMode = k % 3;
                                  // Integer division gives 0 for k below 3 and 1 from 3 to 5, so
                                  // the count of 6 above keeps this a plain on or off value; a
                                  // larger count would push it past 1.
                                  d.m_bSecondChannel = k / 3;
                              }) },
        { "COptionX", One<COptionX> },
        { "COther", One<COther> },
        { "COther17", One<COther17> },
        { "COther2", One<COther2> },
        { "COtherX", One<COtherX> },
        { "CPac22", One<CPac22> },
        { "CPac22B", One<CPac22B> },
        { "CPac22C", One<CPac22C> },
        { "CPac57C", One<CPac57C> },
        { "CPacFit", One<CPacFit> },
        { "CPeakGE", One<CPeakGE> },
        { "CPeakIt", One<CPeakIt> },
        { "CPitt", One<CPitt> },
        { "CPolarR", One<CPolarR> },
        { "CPreCond", One<CPreCond> },
        { "CPrecon26", One<CPrecon26> },
        { "CPrecond26C", One<CPrecond26C> },
        { "CProbe", One<CProbe> },
        { "CProbe22B", One<CProbe22B> },
        { "CProbe22C", One<CProbe22C> },
        { "CProbe57C", One<CProbe57C> },
        { "CPsa19B", One<CPsa19B> },
        { "CPurgePrm", One<CPurgePrm> },
        { "CPxc22C", One<CPxc22C> },
        { "CPxc57C", One<CPxc57C> },
        { "CRde", One<CRde> },
        { "CRemove", ForTechniques<CRemove>() },
        { "CReport", One<CReport> },
        { "CRunSta19a", One<CRunSta19a> },
        { "CRunSta19b", One<CRunSta19b> },
        { "CRunSta20", One<CRunSta20> },
        { "CRunSta21", One<CRunSta21> },
        { "CRunSta22", One<CRunSta22> },
        { "CRunSta22A", One<CRunSta22A> },
        { "CRunSta22B", One<CRunSta22B> },
        { "CRunSta22C", One<CRunSta22C> },
        { "CRunSta26", One<CRunSta26> },
        { "CRunSta30", One<CRunSta30> },
        { "CSIPar", One<CSIPar> },
        { "CScv19C", One<CScv19C> },
        { "CScv20C", One<CScv20C> },
        { "CSecm22C", One<CSecm22C> },
        { "CSecm57C", One<CSecm57C> },
        { "CSelftest", One<CSelftest> },
        { "CSemilog", One<CSemilog> },
        { "CShacv19C", One<CShacv19C> },
        { "CSimC", One<CSimC> },
        { "CSimC0", WithSpecies<CSimC0> },
        { "CSimC1", WithSpecies<CSimC1> },
        { "CSimCC", One<CSimCC> },
        { "CSimCD", One<CSimCD> },
        { "CSimCvFit_K",
          [] {
              // The second step's constants determined by the others.
              Dialogs out;
              auto d = std::make_unique<CSimCvFit_K>();
              // The equations occupy rows 1 to 3 here and row 0 stays untouched, so a row's index
              // is also the number of its equation.
              SetMechanism(d->m_equationText, 1);
              // Both counts are set by hand to what SetMechanism writes, three equations among
              // four species, since that helper fills in the text rows only.
              d->m_equationCount = 3;
              d->m_speciesCount = 4;
              // One equation is marked as determined, and its number goes into element 1 of the
              // list below, which like the equation rows is used from index 1.
              d->m_determinedCount = 1;
              // The value 2 is an equation number counted from 1, so it means the row holding B=C,
              // the first of the two chemical steps and the second step of the mechanism.
              d->m_determined[1] = 2;
              out.push_back(std::move(d));
              return out;
          } },
        { "CSimDlg", One<CSimDlg> },
        { "CSimEq", WithSpecies<CSimEq> },
        { "CSimG", One<CSimG> },
        { "CSimK",
          [] {
              Dialogs out;
              auto d = std::make_unique<CSimK>();
              // This entry needs the equations but no species letters or counts, so it calls
              // SetMechanism directly, from row 0, instead of going through WithSpecies.
              SetMechanism(d->m_equationText, 0);
              out.push_back(std::move(d));
              return out;
          } },
        { "CSimL", One<CSimL> },
        { "CSimO", One<CSimO> },
        { "CSimQ", One<CSimQ> },
        { "CSimR", One<CSimR> },
        { "CSimT", One<CSimT> },
        { "CSimVar", One<CSimVar> },
        { "CSimW", One<CSimW> },
        { "CSisecm", One<CSisecm> },
        { "CSmooth", One<CSmooth> },
        { "CSmpl", One<CSmpl> },
        { "CSpc22C", One<CSpc22C> },
        { "CSsf", One<CSsf> },
        { "CStdadd", One<CStdadd> },
        { "CStep", One<CStep> },
        { "CStep19E", One<CStep19E> },
        { "CStepPrm", One<CStepPrm> },
        { "CStepper", One<CStepper> },
        { "CStepper2", One<CStepper2> },
        { "CStirPrm", One<CStirPrm> },
        { "CStrip", One<CStrip> },
        { "CStrip26", One<CStrip26> },
        { "CStripping26C", One<CStripping26C> },
        { "CSwv19C", One<CSwv19C> },
        { "CSwv20C", One<CSwv20C> },
        { "CSystem", One<CSystem> },
        { "CSystem2", One<CSystem2> },
        { "CTafel19C", One<CTafel19C> },
        { "CTest19F", One<CTest19F> },
        { "CTest26C", One<CTest26C> },
        { "CTextForm", One<CTextForm> },
        { "CTimeDep", One<CTimeDep> },
        { "CTpa19C", One<CTpa19C> },
        { "CTpa2202B", One<CTpa2202B> },
        { "CXYPlot", One<CXYPlot> },
        { "CXyz", One<CXyz> },
        { "CXyz22B", One<CXyz22B> },
        { "CZaber", One<CZaber> },
        { "CZccc22C", One<CZccc22C> },
        { "CMFCWindowsManagerDialogQEL",
          [] {
              // The dialog's constructor is given a frame, and the dialog is returned and so lives
              // on after this lambda ends. A static frame stays alive until the program ends,
              // where a local one would be destroyed on return. It is constructed the first time
              // this entry is run, not when the table is filled, and later runs share the same
              // frame.
              static plat::MainFrame frame;
              Dialogs out;
              // Written out as a lambda because One passes no constructor arguments, while this
              // dialog is built with the frame.
              out.push_back(std::make_unique<CMFCWindowsManagerDialogQEL>(frame));
              return out;
          } },
        { "CListData",
          [] {
              Dialogs out;
              // The argument 0 goes to the constructor, which is why this entry, too, does not use
              // One.
              out.push_back(std::make_unique<CListData>(0));
              return out;
          } },
    };
    // The reference is to the static table, so callers can keep it as long as the program runs,
    // and being const it gives them no way to add or replace entries.
    return classes;
}

} // namespace ectest
