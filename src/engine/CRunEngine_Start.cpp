// The run dispatcher, second half: centring on the open-circuit potential, the start potentials
// split between the fine and the offset DAC, the connection check, iR compensation, the live
// plot and the technique switch that calls the acquisition method.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "link/instrumentstate.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The techniques that keep the cell on after the run whatever the option says.
constexpr int kCellKeptOn[] = {
    tech::TAFEL, tech::ACV, tech::SHACV, tech::IMP, tech::IMPT, tech::SECM, tech::IMPE, tech::SPC,
};

// The start potentials by technique: a window from Low E to High E, one potential, or an offset
// that carries Init E.
constexpr int kPotentialWindow[] = {
    tech::LSV,  tech::SCV, tech::TAFEL, tech::CC,  tech::DPV, tech::NPV,   tech::SWV,    tech::DNPV, tech::SSF,
    tech::STEP, tech::QCM, tech::SSTEP, tech::SPC, tech::SWG, tech::SONIC, tech::SISECM, tech::GCD,
};
constexpr int kOffsetAtInitE[] = {
    tech::ACV,  tech::SHACV, tech::HMV,  tech::IMP,  tech::IMPT, tech::DPA,   tech::TPA,
    tech::DDPA, tech::IMPE,  tech::IPAD, tech::SMPL, tech::LVDT, tech::FTACV, tech::ACTB,
};

// The DAC steps and windows the start potentials choose again: above 6 V the 0.2 mV step with
// a window of 6 V, else the 0.1 mV step with 3 V. The window's width is that of the stored values
// in double precision, as the dispatcher's other comparisons are: 5.3 and -0.7 lie above 6 V apart.
constexpr double kSplitWideWindow = 6.0;

} // namespace

int CRunEngine::StartAndRunMethod(plat::DrawContext& dc)
{
    // A sweep window centred on the open-circuit potential moves with it.
    if (m_bCenterOnOcp)
        CenterOnOpenCircuit();
    // The start potentials split between the fine and the offset DAC, in the range the split
    // chose; the end of the run can go back to them.
    SplitStartPotential();
    SetDacRange(m_fDacStep > 1.0001e-4 ? 0 : 1);
    m_fStartFineE = m_fFineE;
    m_fStartOffsetE = m_fOffsetE;
    SetPotentials(m_fFineE, m_fOffsetE);
    SetAuxDac(0);
    m_bias = 0;
    // Cancel leaves the start potentials applied; no end of run follows.
    if (!CheckConnection())
        return 0;
    // iR compensation; the current scales of the range in force; slow filters settle first.
    ApplyIrCompensation();
    m_fCurrentScale = m_fSensitivity;
    if (m_params[kSlotRange1] == 1)
        m_fCurrentScale /= g_calibration.m_fCurrentRange1Factor;
    if (m_iAccessoryCode == 3 && m_params[kSlotRange1] == 0)
        m_fCurrentScale *= 2;
    m_fCurrentScale2 = m_fSensitivity2;
    // Stop ends the settling at once; the method then answers it at its first stop test.
    switch (std::max(m_iFilter1, m_iFilter2)) {
    case 6:
        PumpAndSleep(100);
        break;
    case 7:
        PumpAndSleepUntilStop(1000);
        break;
    case 8:
        PumpAndSleepUntilStop(10000);
        break;
    default:
        break;
    }
    // The live plot's state, background and axes, which the method draws on.
    SetUpLivePlot(dc);
    // Purge and stir off during the run; the averaging words at their start; the cell kept on where
    // the technique or the option wants it; the sweep-step functions' buffer; the impedance
    // reference above 10 kHz.
    m_bPurgeOn = 1;
    m_bStirOn = 1;
    PurgeOff();
    StirOff();
    m_params[kSlotAverageSamples] = 1;
    m_params[kSlotAverageExponent] = 0;
    m_params[kSlotKeepCellOn] = m_bKeepCellOn || tech::IsOneOf(m_iTechnique, kCellKeptOn) ? 1 : 0;
    if (m_iTechnique == tech::SSF)
        m_iDataLength = 131072;
    if ((m_iTechnique == tech::IMP && m_fHighFreq > 10000)
        || ((m_iTechnique == tech::IMPT || m_iTechnique == tech::IMPE) && m_fFrequency > 10000)
        || (m_iTechnique == tech::SECM && (m_iSecmSignal == 3 || m_iSecmSignal == 4) && m_fFrequency > 10000))
        CalibrateImpedanceReference(dc);

    // A link lost during the set-up: the method would start nothing and the run would come back
    // empty as if it had succeeded.
    if (LinkLostBeforeStart()) {
        m_graph.DeleteGdiObjects(dc);
        CloseRetrieveRecord();
        return 0;
    }
    // The technique's method runs until its points are in, Stop, a protection level or a lost
    // link. The readers wait no longer than the whole run for a byte until the method sets the
    // limit from what it tells the instrument.
    ExpectReplyWithin(m_fExpectedDuration);
    CallAcquisitionMethod(dc);
    const bool noAcResponse = FailWithoutAcResponse(dc);
    // Every run that reached its method ends with the instrument at rest.
    EndOfRun(dc);
    // A method that refused the run in its set-up measured nothing: the run fails, and the
    // present data stay.
    if (m_bMethodRefused)
        return 0;
    // A link lost during the method or the end of the run (hung up, fallen silent, a command that
    // did not go out) fails the run whatever was measured before and whatever the user pressed
    // after; the points stored so far stay in the buffers for the run driver.
    if (m_bLinkFailed || !m_params[kSlotLinkOk]) {
        if (m_bDeferLinkFailedBox)
            m_iDeferredRunError = engine::kRunErrLinkFailed;
        else
            ShowRunError(engine::kRunErrLinkFailed);
        return 0;
    }
    // A run error box that ended the method fails the run; what it measured stays in the buffers
    // for the run driver, as after a lost link.
    if (m_bRunErrorEnded)
        return 0;
    // Impedance points without an a.c. current are kept, in a failed run.
    return noAcResponse ? 0 : 1;
}

bool CRunEngine::LinkLostBeforeStart()
{
    if (m_params[kSlotLinkOk] && !m_bLinkFailed)
        return false;
    ShowRunError(engine::kRunErrLinkFailed);
    return true;
}

void CRunEngine::CenterOnOpenCircuit()
{
    if (!tech::IsCvOrLsv(m_iTechnique))
        return;
    const float measured = MeasureOpenCircuit();
    const float e = static_cast<float>(std::trunc(measured / 0.001) / 1000.0);
    m_fOcpMeasured = e;
    if (m_iTechnique == tech::CV) {
        const float w = m_fHighE - m_fLowE;
        m_fHighE = e + w / 2;
        m_fLowE = e - w / 2;
        SendCommand(frame::StabilizingCapOn);
        SleepMs(10);
        return;
    }
    const float d = std::fabs(m_fFinalE - m_fInitE);
    m_fHighE = e + d / 2;
    m_fLowE = e - d / 2;
    if (m_fFinalE >= m_fInitE) {
        m_fInitE = m_fLowE;
        m_fFinalE = m_fHighE;
    } else {
        m_fInitE = m_fHighE;
        m_fFinalE = m_fLowE;
    }
}

void CRunEngine::SplitStartPotential()
{
    m_fFineE = 0;
    m_fOffsetE = 0;
    // A window inside the fine DAC's reach needs no offset; otherwise the offset DAC takes the
    // part beyond it (the lower end wins when both ends are outside).
    const auto windowRule = [this](float lo, float hi) {
        const float limit = m_fDacLimit;
        if (-limit <= lo && hi <= limit) {
            m_fOffsetE = 0;
            m_fFineE = m_fInitE;
            return;
        }
        if (hi > limit)
            m_fOffsetE = hi - limit;
        if (lo < -limit)
            m_fOffsetE = lo + limit;
        m_fFineE = m_fInitE - m_fOffsetE;
    };
    // A single potential on the fine DAC while it reaches, else on the offset DAC alone.
    const auto singlePotential = [this](float e) {
        if (std::fabs(e) <= m_fDacLimit) {
            m_fFineE = e;
            m_fOffsetE = 0;
        } else {
            m_fOffsetE = std::clamp(e, -10.0f, 10.0f);
            m_fFineE = 0;
        }
    };
    const int t = m_iTechnique;
    if (t == tech::CV) {
        windowRule(std::min(m_fLowE, m_fInitE), std::max(m_fHighE, m_fInitE));
    } else if (t == tech::CA) {
        if (m_fInitE > m_fHighE && m_fInitE > m_fDacLimit)
            m_fInitE = m_fHighE;
        if (m_fInitE < m_fLowE && m_fInitE < -m_fDacLimit)
            m_fInitE = m_fLowE;
        windowRule(m_fLowE, m_fHighE);
    } else if (tech::IsOneOf(t, kPotentialWindow)) {
        if (static_cast<double>(m_fHighE) - static_cast<double>(m_fLowE) > kSplitWideWindow) {
            m_fDacStep = 0.0002f;
            m_fDacLimit = 6.0f;
        } else {
            m_fDacStep = 0.0001f;
            m_fDacLimit = 3.0f;
        }
        windowRule(m_fLowE, m_fHighE);
    } else if (t == tech::IT || t == tech::BE) {
        singlePotential(m_fInitE);
    } else if (tech::IsOneOf(t, { tech::SECM, tech::PAC, tech::PSC, tech::ZCCC })) {
        singlePotential(m_fProbeE);
    } else if (t == tech::PSA) {
        singlePotential(m_fDepositionE);
    } else if (tech::IsOneOf(t, kOffsetAtInitE)) {
        m_fOffsetE = std::clamp(m_fInitE, -10.0f, 10.0f);
        m_fFineE = 0;
    }
}

int CRunEngine::CheckConnection()
{
    if (!m_bCheckConnection || tech::HoldsCurrent(m_iTechnique))
        return 1;
    m_params[kSlotAverageSamples] = 50000;
    SendCommand(frame::ReadAverage);
    const float sum = m_link.ReadDword();
    // A reading that does not come leaves the decision to the user as a wrong one does.
    const float v = sum < 0.0f ? -1e9f : ReadingToPotential(sum, 50000.0f, 1);
    if (v >= static_cast<double>(m_fInitE) - 0.1 && v <= static_cast<double>(m_fInitE) + 0.1)
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    const plat::Answer answer = plat::ShowMessage(
        "Reference or counter electrode may not be connected. Please check the connection.\n\nContinue to run?",
        "Error",
        plat::MsgButtons::OkCancel,
        plat::MsgIcon::Question);
    return answer == plat::Answer::Cancel ? 0 : 1;
}

void CRunEngine::ApplyIrCompensation()
{
    // Positive feedback does not go with automatic sensitivity.
    if (m_iIrCompMode <= 1 && m_iAutoSens && m_fIrCompOhm > 0) {
        plat::ShowMessage("No positive feedback iR Comp with automatic sensitivity.", "Info");
        m_fIrCompOhm = 0;
    }
    if (m_fIrCompOhm == 0)
        return;
    float s = SensitivityFromCode(m_params[kSlotRange1]);
    if (m_iAccessoryCode == 3)
        s /= 10;
    float level = m_fIrCompOhm * s * (m_iIrCompOn == 0 ? 100.0f : 10.0f);
    if (level > 10)
        level = 10;
    StoreIrCompLevel(level);
    SendCommand(frame::SetIrLevel);
    SendCommand(frame::SetIrSwitch);
}

void CRunEngine::SetUpLivePlot(plat::DrawContext& dc)
{
    CGraphDraw& g = m_graph;
    g.m_iTechnique = m_iTechnique;
    g.m_bDrawAxes = 1;
    g.m_bPenUp = 1;
    g.m_bXReverse = IsXAxisReversed();
    g.m_bYReverse = IsYAxisReversed();
    g.m_bXGrid = m_iPlotOption1;
    g.m_bYGrid = m_iPlotOption2;
    g.m_bUserXTitle = 0;
    g.m_bUserYTitle = 0;
    // The live plot draws the potential it applies: a sweep keeps its potential axis under
    // Graph Options' time display, which only the view's time axis follows.
    g.m_bNoTimeAxis = 1;
    g.m_fXMin = m_fLowE;
    g.m_fXMax = m_fHighE;
    g.m_fYMin = -m_fSensitivity;
    g.m_fYMax = m_fSensitivity;
    m_fYFullScale1 = m_fSensitivity;
    m_fYFullScale2 = m_fSensitivity2;
    g.m_iExtX = m_iClientWidth;
    g.m_iExtY = m_iClientHeight;
    // The global plot words and colours, unchanged.
    g.m_iGridStyle = m_iPlotWords[2];
    g.m_iAxisWidth = m_iPlotWords[3];
    g.m_iYTitleRotation = m_iPlotWords[4];
    g.m_crData = m_crPlot[0];
    g.m_crBack = m_crPlot[1];
    g.m_crGrid = m_crPlot[2];
    g.m_crAxis = m_crPlot[3];
    g.m_crNumber = m_crPlot[4];
    g.m_crTitle = m_crPlot[5];
    g.m_crSpare = m_crPlot[6];
    // Triple pulse amperometry stepped by more than 0.5 mV a cycle shows one scale; an Incr E of
    // 0.0005 typed is at the limit, not above it, and keeps its rows (the comparison is with
    // the float of the limit).
    if (m_iTechnique == tech::TPA && m_fIncrE > 0.0005f)
        m_params[kSlotRowPanes] = 1;
    // The fonts; the amperometric techniques with stacked panes draw the first two larger.
    plat::FontDesc number = m_logFont[0];
    plat::FontDesc title = m_logFont[1];
    if (tech::IsOneOf(m_iTechnique, { tech::IT, tech::DPA, tech::TPA, tech::DDPA, tech::IPAD })
        && m_params[kSlotRowPanes] > 1) {
        number.height *= 2;
        number.width = 0;
        title.height *= 2;
        title.width = 0;
    }
    g.m_lfNumber = number;
    g.m_lfTitle = title;
    g.m_lfText = m_logFont[2];
    // Line and marker: a curve size of 0 or 1 draws the plot's thin line with its own marker.
    const int line = m_iPlotWords[0];
    if (line == 0 || line == 1) {
        g.m_iLineWidth = 1;
    } else {
        g.m_iLineWidth = line;
        g.m_iMarker = m_iPlotWords[1];
    }
    g.m_iColorBar = m_iPlotStyle;
    if (m_iTechnique == tech::BE)
        g.m_iDspData = 20;
    else if (m_iTechnique == tech::TPA)
        g.m_iDspData = m_fIncrE == 0.0f ? 0 : 1;
    if (m_params[kSlotAuxSignal] != 0)
        g.m_iDspData = 21;
    g.SetAxisTitles();
    g.CreateGdiObjects(dc);
    g.DrawBackground(dc);
}

void CRunEngine::PrepareStepWords()
{
    // The two step potentials as DAC words inside the fine DAC's reach: a window beyond it
    // is moved in whole.
    m_params[kSlotInitPolarity] = static_cast<std::int32_t>(m_fInitPN);
    const float limit = m_fDacLimit;
    if (m_fHighE <= limit && m_fLowE >= -limit) {
        m_params[kSlotSegmentCodeHigh] = PotentialToDac(m_fHighE);
        m_params[kSlotSegmentCodeLow] = PotentialToDac(m_fLowE);
    } else if (m_fHighE > limit) {
        m_params[kSlotSegmentCodeHigh] = PotentialToDac(limit);
        m_params[kSlotSegmentCodeLow] = PotentialToDac(m_fLowE - (m_fHighE - limit));
    } else {
        m_params[kSlotSegmentCodeHigh] = PotentialToDac(m_fHighE + (-limit - m_fLowE));
        m_params[kSlotSegmentCodeLow] = PotentialToDac(-limit);
    }
    if (m_params[kSlotInitPolarity] == 0)
        std::swap(m_params[kSlotSegmentCodeHigh], m_params[kSlotSegmentCodeLow]);
    if (m_iTechnique == tech::CC) {
        m_fYFullScale1 = m_fSensitivity * m_fPulseWidth / 1000;
        m_graph.m_fYMin = -m_fYFullScale1;
        m_graph.m_fYMax = m_fYFullScale1;
    }
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = m_fPulseWidth * m_fSegments;
}

void CRunEngine::CallAcquisitionMethod(plat::DrawContext& dc)
{
    const bool aux = m_params[kSlotAuxSignal] != 0;
    // The numerical quiet-time display for the methods that draw two channels or impedance.
    const auto numericalQuietDisplay = [this] {
        if (m_iQuietCurrentDisplay == 2)
            m_iQuietCurrentDisplay = 1;
    };
    const auto twoChannelMethod = [&](int (CRunEngine::*method)(plat::DrawContext&)) {
        numericalQuietDisplay();
        (this->*method)(dc);
    };
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        if (aux)
            twoChannelMethod(&CRunEngine::RunCvSecondChannel);
        else
            RunCv(dc);
        break;
    case tech::SCV:
        RunScv(dc);
        break;
    case tech::TAFEL:
        RunTafel(dc);
        break;
    case tech::CA:
        PrepareStepWords();
        if (aux)
            twoChannelMethod(&CRunEngine::RunCaSecondChannel);
        else
            RunCa(dc);
        break;
    case tech::CC:
        PrepareStepWords();
        RunCc(dc);
        break;
    case tech::DPV:
    case tech::NPV:
        RunDpv(dc);
        break;
    case tech::SWV:
        RunSwv(dc);
        break;
    case tech::ACV:
    case tech::SHACV:
        RunAcv(dc);
        break;
    case tech::IT:
        if (aux || m_bDualChannel)
            twoChannelMethod(&CRunEngine::RunItSecondChannel);
        else
            RunIt(dc);
        break;
    case tech::BE:
        RunBe(dc);
        break;
    case tech::HMV:
        RunHmv(dc);
        g_bRotatorOn = 1;
        break;
    case tech::IMP:
        numericalQuietDisplay();
        switch (m_iImpMode) {
        case 0:
            RunImpFt(dc);
            break;
        case 1:
            if (m_iImpPointsPerDecade[11] == 99)
                RunImpSingleFrequencyVariant(dc);
            else
                RunImpSingleFrequency(dc);
            break;
        case 2:
            RunImpGalvanostatic(dc);
            break;
        default:
            break;
        }
        break;
    case tech::CP:
        if (aux || m_bDualChannel)
            twoChannelMethod(&CRunEngine::RunCpSecondChannel);
        else
            RunCp(dc);
        break;
    case tech::PSA:
        RunPsa(dc);
        break;
    case tech::IMPT:
    case tech::IMPE:
        twoChannelMethod(&CRunEngine::RunImpt);
        break;
    case tech::DPA:
        if (m_bDualChannel)
            twoChannelMethod(&CRunEngine::RunDpaSecondChannel);
        else
            RunDpa(dc);
        break;
    case tech::TPA:
        if (m_bDualChannel)
            twoChannelMethod(&CRunEngine::RunTpaSecondChannel);
        else
            RunTpa(dc);
        break;
    case tech::DDPA:
        m_bDualChannel = 1;
        twoChannelMethod(&CRunEngine::RunDdpa);
        break;
    case tech::CPCR:
        RunCpcr(dc);
        break;
    case tech::DNPV:
        RunDnpv(dc);
        break;
    case tech::SECM:
        g_iProbeRunning = 1;
        switch (m_iSecmSignal) {
        case 0:
        case 1:
            RunSecm(dc);
            break;
        case 2:
            RunSecmConstantCurrent(dc);
            break;
        case 3:
            RunSecmImpedance(dc);
            break;
        case 4:
            RunSecmConstantImpedance(dc);
            break;
        default:
            break;
        }
        break;
    case tech::PAC:
        g_iProbeRunning = 1;
        RunPac(dc);
        break;
    case tech::PSC: {
        g_iProbeRunning = 1;
        // The points stand an increment apart along the travel from 0: the data block keeps that
        // signed step as its interval, from which a data file gives the positions back. A long
        // line doubles the increment as it starts, so the interval is set again after the run
        // from the increment the points were measured at (the impedance modes' measurement also
        // takes the interval for its sampling); the increment goes back to the setup with it.
        const auto step = [this] { return m_fXDistance < 0 ? -m_fIncrDist : m_fIncrDist; };
        m_fSampleInterval = step();
        switch (m_iSecmSignal) {
        case 0:
        case 1:
            RunPsc(dc);
            break;
        case 2:
            RunPscConstantCurrent(dc);
            break;
        case 3:
            RunPscImpedance(dc);
            break;
        case 4:
            RunPscConstantImpedance(dc);
            break;
        default:
            break;
        }
        m_fSampleInterval = step();
        break;
    }
    case tech::OCPT:
        RunOcpt(dc);
        break;
    case tech::SSF:
        if (aux)
            RunSsfAuxSignal(dc);
        else
            RunSsf(dc);
        break;
    case tech::STEP:
        RunStep(dc);
        break;
    case tech::SSTEP:
        RunSstep(dc);
        break;
    case tech::ISTEP:
        RunIstep(dc);
        break;
    case tech::IPAD:
        RunIpad(dc);
        break;
    case tech::SPC:
        RunSpc(dc);
        break;
    case tech::SWG:
        RunSwg(dc);
        break;
    case tech::ECN:
        if (m_iEcnMode == 0 || m_iEcnMode == 1)
            RunEcn(dc);
        else if (m_iEcnMode == 2)
            RunEcnCurrentAndPotential(dc);
        break;
    case tech::SMPL:
        RunSmpl(dc);
        break;
    case tech::SISECM:
        RunSisecm(dc);
        break;
    case tech::FTACV:
        RunFtacv(dc);
        break;
    case tech::ZCCC:
        RunZccc(dc);
        break;
    case tech::ACTB:
        RunActb(dc);
        break;
    case tech::GITT:
        RunGitt(dc);
        break;
    case tech::PITT:
        RunPitt(dc);
        break;
    default:
        // 30, 36, 43: no method; the end of the run follows at once.
        break;
    }
}
