// Setup > Technique, Setup > Parameters and Setup > Hardware Test of the document: the technique
// selector, the technique's parameter dialog on a parameter-exchange record filled from the setup
// block, and the instrument's self test.
#include "control/CTest19F.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "doc/simfieldbounds.h"
#include "link/CInstCmd.h"
#include "macro/macroparams.h"
#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/MainFrame.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CM1960.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The setup block's fields and the record's members of the same meaning, in the block's order.
struct Pair
{
    const char* block;
    const char* record;
};
constexpr Pair kExchanged[] = {
    // Option words.
    { "m_iE2On", "m_bE2On" },
    { "m_iI2On", "m_bI2On" },
    { "m_iSecondChannel", "m_bAuxCurrentControl" },
    { "m_iE2Scan", "m_bE2Scan" },
    { "m_iE2DScan", "m_bE2DiffScan" },
    { "m_iSwap", "m_bSwapElectrodes" },
    { "m_iAux", "m_bAuxRecording" },
    { "m_iAutoSens", "m_bAutoSens" },
    { "m_iOption60", "m_bOpenCircuit" },
    { "m_iOption61", "m_bOpenCircuit2" },
    { "m_iFullCycle", "m_bFullCycle" },
    { "m_iFinalEOn", "m_bFinalEOn" },
    { "m_iInitEMode", "m_bOcpCenter" },
    { "m_iProbeEOn", "m_bProbePulse" },
    // Integer parameters.
    { "m_iSensitivity", "m_iSensIndex" },
    { "m_iSensitivity2", "m_iSensIndex2" },
    { "m_iSensitivity3", "m_aiSmplGain[0]" },
    { "m_iSensitivity4", "m_aiSmplGain[1]" },
    { "m_iSensitivity5", "m_aiSmplGain[2]" },
    { "m_iSensitivity6", "m_aiSmplGain[3]" },
    { "m_iEcnMode", "m_iEcnQuantity" },
    { "m_iImpMode", "m_iImpMode" },
    { "m_iBias", "m_iBiasCurrent" },
    { "m_iSegmentPoints", "m_iSmplPoints" },
    { "m_iDataChannel", "m_iSmplChannel" },
    { "m_iEndCurrentMode", "m_iStopMode" },
    { "m_iScanDirection", "m_iScanAxis" },
    { "m_iPositioner", "m_iPositioner" },
    { "m_iHeader53", "m_iRevScanSpeed" },
    { "m_iPriority", "m_iSwitchPriority" },
    { "m_iLongMove", "m_iLongAxis" },
    { "m_iSecmMode", "m_iProbeMode" },
    { "m_iHeader63", "m_iProbeOption" },
    { "m_iImpPoints", "m_aiImpPoints" },
    // Float parameters.
    { "m_fInitE", "m_fInitE" },
    { "m_fE2Delta", "m_fDiffE" },
    { "m_fFinalE", "m_fFinalE" },
    { "m_fHighE", "m_fHighE" },
    { "m_fLowE", "m_fLowE" },
    { "m_fScanRate", "m_fScanRate" },
    { "m_fIncrE", "m_fIncrE" },
    { "m_fInitPN", "m_fInitPolarity" },
    { "m_fSegments", "m_fSegments" },
    { "m_fSegments2", "m_fCycles" },
    { "m_fSampleInterval", "m_fSampleInterval" },
    { "m_fSampleInterval2", "m_fSampleInterval2" },
    { "m_fSensitivity", "m_fSens" },
    { "m_fSensitivity2", "m_fSens2" },
    { "m_fQuietTime", "m_fQuietTime" },
    { "m_fPulseWidth", "m_fPulseWidth" },
    { "m_fPulseWidth2", "m_fPulseWidth2" },
    { "m_fAmplitude", "m_fAmplitude" },
    { "m_fSampleWidth", "m_fSampleWidth" },
    { "m_fRunTime", "m_fRunTime" },
    { "m_fPulsePeriod", "m_fPeriod" },
    { "m_fFrequency", "m_fFrequency" },
    { "m_fPhase", "m_fPhase" },
    { "m_fEndCurrentRatio", "m_fEndRatio" },
    { "m_fPreElectrolysisE", "m_fPreE" },
    { "m_fHoldTime", "m_fHoldTime" },
    { "m_fLowFreq", "m_fLowFreq" },
    { "m_fHighFreq", "m_fHighFreq" },
    { "m_fParam39", "m_fImpCarried1" },
    { "m_fMeasTime", "m_fImpCarried2" },
    { "m_fImpCycles", "m_afImpCycles" },
    { "m_fDepositionE", "m_fDepE" },
    { "m_fDepositionTime", "m_fDepTime" },
    { "m_fRdeRate", "m_fRotationRate" },
    { "m_fCathodicCurrent", "m_fCurrent" },
    { "m_fAnodicCurrent", "m_fCurrent2" },
    { "m_fParam64", "m_fImpedance" },
    { "m_fProbeE", "m_fProbeE" },
    { "m_fProbeEOn", "m_fProbeE2" },
    { "m_fSubstrateE", "m_fSubstrateE" },
    { "m_fSubstrateE2", "m_fSubstrateE2" },
    { "m_fProbePulseE", "m_fProbePulseE" },
    { "m_fProbePulseE2", "m_fProbePulseE2" },
    { "m_fProbePulseT", "m_fProbePulseTime" },
    { "m_fProbePulseT2", "m_fProbePulseTime2" },
    { "m_fDelayTime", "m_fProbeDelay" },
    { "m_fIncrDist", "m_fIncrDist" },
    { "m_fIncrTime", "m_fIncrTime" },
    { "m_fXDist", "m_fXDist" },
    { "m_fYDist", "m_fYDist" },
    { "m_fMaxIncr", "m_fMaxIncr" },
    { "m_fWithdrawDist", "m_fWithdraw" },
    { "m_fEndCurrentLevel", "m_fCurrentLow" },
    { "m_fCurrentMax", "m_fCurrentHigh" },
    { "m_fTotalPoints", "m_fTolerance" },
    // Step tables.
    { "m_fStepE", "m_afStepE" },
    { "m_fStepTime", "m_afStepTime" },
    { "m_fSegInitE", "m_afStepE2" },
    { "m_fSegFinalE", "m_afStepTime2" },
    { "m_fSegScanRate", "m_afSweepRate" },
};

// Copies one pair in either direction; "m_aiSmplGain[2]" names one element of an array.
void CopyPair(CParamBlock& block, CParam19F& record, const Pair& pair, bool toRecord)
{
    const ParamField* b = FindParamField(pair.block);
    std::string name = pair.record;
    int first = 0;
    if (const auto open = name.find('['); open != std::string::npos) {
        first = name[open + 1] - '0';
        name.erase(open);
    }
    const RecordField* r = FindRecordField(name);
    if (!b || !r)
        return;
    const int count = std::min(b->count, r->count - first);
    for (int i = 0; i < count; ++i) {
        if (b->kind == ParamKind::Int) {
            int& to = toRecord ? r->Ints(record)[first + i] : b->Ints(block)[i];
            to = toRecord ? b->Ints(block)[i] : r->Ints(record)[first + i];
        } else {
            float& to = toRecord ? r->Floats(record)[first + i] : b->Floats(block)[i];
            to = toRecord ? b->Floats(block)[i] : r->Floats(record)[first + i];
        }
    }
}

// The display values a file or record brought into the setup block (graph and view options kept
// in the file) held there to the fields of the display dialogs that take them, each said in held.
// broughtSegments is the segment count as the file gave it, before its dialog's bounds held it.
void HoldDisplayValues(CEcDoc& doc,
                       const CParamBlock& before,
                       float broughtSegments,
                       std::vector<CParam19F::HeldValue>& held)
{
    CParamBlock& s = doc.m_setup;
    // A word set to now, said with the file's value, the field's message and the value now shown.
    const auto holdWord =
        [&](int CParamBlock::*word, const char* field, const std::string& message, int now, const std::string& shown) {
            held.push_back({ field, std::to_string(s.*word), message, shown });
            s.*word = now;
        };
    // The axes' division counts, which Axis Options lists as Auto (0) and 1 to 20: a count beyond
    // them is drawn as Auto, in both blocks.
    struct Divisions
    {
        int CParamBlock::*word;
        const char* field;
    };
    static constexpr Divisions kDivisions[] = { { &CParamBlock::m_iHeader43, "X Axis Long Divisions" },
                                                { &CParamBlock::m_iHeader44, "X Axis Short Ticks" },
                                                { &CParamBlock::m_iHeader45, "Y Axis Long Divisions" },
                                                { &CParamBlock::m_iHeader46, "Y Axis Short Ticks" } };
    for (const Divisions& d : kDivisions) {
        const int value = s.*d.word;
        if (value < 0 || value > 20)
            holdWord(d.word, d.field, "Enter an integer between 0 and 20.", 0, "0 (Auto)");
    }
    // The switches Graph Options and the axis dialogs show as check boxes: the paint takes any
    // value but 0 as on, so a value other than 0 and 1 is held to 1, as drawn.
    static constexpr Divisions kSwitches[] = {
        { &CParamBlock::m_iOption6, "X Title" },   { &CParamBlock::m_iOption7, "Y Title" },
        { &CParamBlock::m_iOption64, "X Freeze" }, { &CParamBlock::m_iOption65, "Y Freeze" },
        { &CParamBlock::m_iOption66, "Z Freeze" }, { &CParamBlock::m_iCurrentDensity, "Current Density" }
    };
    for (const Divisions& d : kSwitches) {
        const int value = s.*d.word;
        if (value != 0 && value != 1)
            holdWord(d.word, d.field, "Enter 0 (off) or 1 (on).", 1, "1 (on)");
    }
    // The channel shown of two-channel A.C. voltammetry, which Graph Options lists as channel 1,
    // channel 2 and both and stores as none when no entry is shown: a value beyond the list is
    // drawn as channel 1. (The other lists of channels and data keep a value they do not show.)
    if (s.m_iTechnique == tech::ACV && s.m_iSecondChannel && (s.m_iDataChannel < 0 || s.m_iDataChannel > 2))
        holdWord(&CParamBlock::m_iDataChannel, "Data Channel", "Enter an integer between 0 and 2.", 0, "0 (Channel 1)");
    // The axis titles and units and the reference electrode, which Graph Options and the axis
    // dialogs take up to their lengths: a longer text keeps its first characters.
    // (The reference electrode's setup side is g_strText10.)
    struct Text
    {
        std::string* text;
        const char* field;
        int most;
    };
    const Text kTexts[] = { { &s.m_strText5, "X Title", 60 },
                            { &s.m_strText6, "X Unit", 10 },
                            { &s.m_strText7, "Y Title", 60 },
                            { &s.m_strText8, "Y Unit", 10 },
                            { &g_strText10, "Ref. Electrode", 32 } };
    const auto holdText = [&held](const char* field, std::string& text, int most) {
        std::size_t cut = 0;
        int chars = 0;
        for (; cut < text.size(); ++cut)
            if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && ++chars > most)
                break;
        if (cut == text.size())
            return;
        const std::string kept = text.substr(0, cut);
        held.push_back(
            { field, text, "Enter no more than " + std::to_string(most) + " characters.", "\"" + kept + "\"" });
        text = kept;
    };
    for (const Text& t : kTexts)
        holdText(t.field, *t.text, t.most);
    // The texts inserted in the plot, which Insert Text takes up to 100 characters turned by 0 to
    // 360 degrees: the paint turns them by ten times the angle, so a larger one is 0.
    for (int k = 0; k < std::clamp(doc.m_iInsTextCount, 0, CEcDoc::kMaxInsText); ++k) {
        holdText("Text", doc.m_strInsText[k], 100);
        if (doc.m_iInsTextAttr[k] >= 0 && doc.m_iInsTextAttr[k] <= 360)
            continue;
        held.push_back(
            { "Rotation", std::to_string(doc.m_iInsTextAttr[k]), "Enter an integer between 0 and 360.", "0" });
        doc.m_iInsTextAttr[k] = 0;
    }
    // The electrode area and the freeze ranges, which Graph Options takes as numbers: one that is
    // none becomes 1 cm2 (as an area of 0 does) or 0; a range whose ends come reversed, which the
    // dialog's OK would turn, runs from its lower end.
    struct Number
    {
        float CParamBlock::*value;
        const char* field;
        float now;
    };
    static constexpr Number kNumbers[] = { { &CParamBlock::m_fElectrodeArea, "Electrode Area", 1.0f },
                                           { &CParamBlock::m_fXMin, "X Freeze From", 0.0f },
                                           { &CParamBlock::m_fXMax, "X Freeze To", 0.0f },
                                           { &CParamBlock::m_fYMin, "Y Freeze From", 0.0f },
                                           { &CParamBlock::m_fYMax, "Y Freeze To", 0.0f },
                                           { &CParamBlock::m_fY2Min, "Z Freeze From", 0.0f },
                                           { &CParamBlock::m_fY2Max, "Z Freeze To", 0.0f } };
    for (const Number& n : kNumbers) {
        const float value = s.*n.value;
        if (std::isfinite(value))
            continue;
        held.push_back({ n.field, plat::ShortestText(value), "Enter a number.", plat::ShortestText(n.now) });
        s.*n.value = n.now;
    }
    static constexpr const char* kRanges[] = { "X Freeze", "Y Freeze" };
    for (int axis = 0; axis < 2; ++axis) {
        float CParamBlock::*from = axis == 0 ? &CParamBlock::m_fXMin : &CParamBlock::m_fYMin;
        float CParamBlock::*to = axis == 0 ? &CParamBlock::m_fXMax : &CParamBlock::m_fYMax;
        if (!(s.*from > s.*to))
            continue;
        held.push_back({ kRanges[axis],
                         plat::ShortestText(s.*from) + " to " + plat::ShortestText(s.*to),
                         "Enter the lower end first.",
                         plat::ShortestText(s.*to) + " to " + plat::ShortestText(s.*from) });
        std::swap(s.*from, s.*to);
    }
    // The plot type, where Graph Options lists the technique's plot types: one beyond the list
    // draws none of them and shows no entry, so it becomes the first.
    if (const int listed = doc.ListedPlotTypes(); listed > 0 && (s.m_iPlotData < 0 || s.m_iPlotData >= listed)) {
        held.push_back({ "Plot Type",
                         std::to_string(s.m_iPlotData),
                         "Enter an integer between 0 and " + std::to_string(listed - 1) + ".",
                         "0" });
        s.m_iPlotData = 0;
        doc.m_iPlotType = 0;
        doc.m_iPlotType2 = 0;
        doc.m_iPeakPlotType = 0;
    }
    // The peak definition: the shape its dialog offers as three choices, and the search range or
    // half peak widths within their fields (the time-based dialog's in seconds). A value beyond
    // them finds no peak or cannot be kept by OK; it becomes the one in force before, where the
    // field takes it, else the nearest bound.
    if (s.m_iPeakShape < 0 || s.m_iPeakShape > 2) {
        const int now = before.m_iPeakShape >= 0 && before.m_iPeakShape <= 2 ? before.m_iPeakShape : 0;
        static constexpr const char* kShapes[] = { "Gaussian", "Diffusive", "Sigmoidal" };
        held.push_back({ "Peak Shape",
                         std::to_string(s.m_iPeakShape),
                         "Choose Gaussian, Diffusive or Sigmoidal.",
                         std::to_string(now) + " (" + kShapes[now] + ")" });
        s.m_iPeakShape = now;
    }
    const bool timePeaks =
        tech::IsTimeBasedDetection(s.m_iTechnique) && !(s.m_iTechnique == tech::TPA && s.m_fIncrE != 0.0f);
    struct Width
    {
        float CParamBlock::*value;
        const char* field;
        float lo;
        float hi;
    };
    const Width kWidths[] = {
        timePeaks ? Width{ &CParamBlock::m_fPeakWidth, "Minimum Half Peak Width (s)", 0.001f, 1000.0f }
                  : Width{ &CParamBlock::m_fPeakWidth, "Peak or wave search potential range (V)", 0.01f, 2.0f },
        { timePeaks ? &CParamBlock::m_fPeakParam2 : nullptr, "Maximum Half Peak Width (s)", 0.001f, 1000.0f },
    };
    for (const Width& w : kWidths) {
        if (!w.value)
            continue;
        const float value = s.*w.value;
        if (value >= w.lo && value <= w.hi)
            continue;
        const float earlier = before.*w.value;
        const float now = earlier >= w.lo && earlier <= w.hi ? earlier : (value > w.hi ? w.hi : w.lo);
        held.push_back(
            { w.field,
              plat::ShortestText(value),
              "Enter a number between " + plat::ShortestText(w.lo) + " and " + plat::ShortestText(w.hi) + ".",
              plat::ShortestText(now) });
        s.*w.value = now;
    }
    // The segments shown, which the sweep techniques' dialogs take from 1 and keep within the
    // data's and in order (a linear sweep of one channel shows its only one): a segment beyond
    // them is the first or the last, and segments given reversed are turned, here where it is
    // said rather than refused or changed by the dialog's OK. The data's segments are the count
    // as held; segments shown to the count the file gave (a record or text file derives them
    // from it) follow the held count.
    const int technique = s.m_iTechnique;
    if (technique == tech::CV || technique == tech::SCV || technique == tech::LSV || technique == tech::TAFEL) {
        static constexpr Divisions kSegments[] = { { &CParamBlock::m_iSegmentFrom, "Segments" },
                                                   { &CParamBlock::m_iSegmentTo, "Segments To" } };
        const bool extra = s.m_iSecondChannel || s.m_iAux || s.m_iQcmFreq;
        const int last = technique == tech::LSV && !extra
            ? 1
            : std::max(1, plat::ToIntChecked(s.m_fSegments, std::numeric_limits<int>::max()));
        if (std::memcmp(&broughtSegments, &s.m_fSegments, sizeof(float)) != 0
            && s.m_iSegmentTo == plat::ToIntChecked(broughtSegments))
            s.m_iSegmentTo = last;
        for (const Divisions& d : kSegments) {
            const int value = s.*d.word;
            if (value >= 1 && value <= last)
                continue;
            const int now = value < 1 ? 1 : last;
            holdWord(d.word,
                     d.field,
                     "Enter an integer between 1 and " + std::to_string(last) + ".",
                     now,
                     std::to_string(now));
        }
        if (s.m_iSegmentFrom > s.m_iSegmentTo) {
            const int from = s.m_iSegmentFrom;
            const int to = s.m_iSegmentTo;
            held.push_back({ "Segments",
                             std::to_string(from) + " to " + std::to_string(to),
                             "Enter the first segment first.",
                             std::to_string(to) + " to " + std::to_string(from) });
            s.m_iSegmentFrom = to;
            s.m_iSegmentTo = from;
        }
    }
}

// The block's interval that the dialog's Sample Interval shows and takes: the entered one, which
// the run starts from, for the runs that work out their own interval (the block's first interval
// then holds what the last run worked at) and for the surface interrogation's substrate sweep.
float CParamBlock::*ShownInterval(int technique)
{
    return tech::TakesEnteredInterval(technique) || technique == tech::SISECM ? &CParamBlock::m_fSampleInterval2
                                                                              : &CParamBlock::m_fSampleInterval;
}

plat::MainFrame* Frame()
{
    plat::App* app = plat::App::Get();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

void CEcDoc::ClampScanRate()
{
    if (!tech::IsCvOrLsv(m_setup.m_iTechnique))
        return;
    if (m_setup.m_fScanRate < 1e-6f)
        m_setup.m_fScanRate = 1e-6f;
    if (m_setup.m_fScanRate > 10000.f)
        m_setup.m_fScanRate = 10000.f;
}

void CEcDoc::CopyToParamRecord(CParam19F& record) const
{
    auto& block = const_cast<CParamBlock&>(m_setup);
    for (const Pair& pair : kExchanged)
        CopyPair(block, record, pair, true);
    record.m_bDummyCell = m_iDummyCell;
    record.m_bSimulation = m_iSmplOption;
    record.m_iApproachSpeed = m_iPacOption;
    record.m_iCarriedDocWord = m_iImpZeroLoaded;
    for (int i = 0; i < 12; ++i)
        record.m_aiImpSensScale[i] = m_iImpSensitivity[i];
    record.m_fXTilt = m_fProbeScanParam[0];
    record.m_fYTilt = m_fProbeScanParam[1];
    record.m_bExtTrigger = g_iTrigger;
    record.m_bReturnToOrigin = g_iOrigin;
    record.m_iItScales = g_iRecordChoice;
    // Into the record only.
    record.m_iTechnique = m_setup.m_iTechnique;
    record.m_iModel = m_setup.m_iInstrumentModel;
    record.m_bSecondElectrode = m_iHasSecondChannel;
    record.m_bCarriedSetting = g_iTechDefaultWord;
    record.m_fSampleInterval = m_setup.*ShownInterval(m_setup.m_iTechnique);
    // The surface-interrogation dialog shows its substrate phase's segments as the run takes them.
    if (m_setup.m_iTechnique == tech::SISECM)
        record.m_fCycles = m_setup.m_fSegments;
}

void CEcDoc::CopyFromParamRecord(const CParam19F& record)
{
    auto& source = const_cast<CParam19F&>(record);
    const float shown = m_setup.*ShownInterval(m_setup.m_iTechnique);
    const float worked = m_setup.m_fSampleInterval;
    for (const Pair& pair : kExchanged)
        CopyPair(m_setup, source, pair, false);
    m_iDummyCell = record.m_bDummyCell;
    m_iSmplOption = record.m_bSimulation;
    m_iPacOption = record.m_iApproachSpeed;
    m_iImpZeroLoaded = record.m_iCarriedDocWord;
    for (int i = 0; i < 12; ++i)
        m_iImpSensitivity[i] = record.m_aiImpSensScale[i];
    m_fProbeScanParam[0] = record.m_fXTilt;
    m_fProbeScanParam[1] = record.m_fYTilt;
    g_iTrigger = record.m_bExtTrigger;
    g_iOrigin = record.m_bReturnToOrigin;
    g_iRecordChoice = record.m_iItScales;
    // The interval the dialog or a macro entered is the one these runs start from. The block's
    // first interval holds what the last run worked at (the present data's interval) and stays so
    // unless another interval was entered, which the next data then have until a run says.
    if (ShownInterval(m_setup.m_iTechnique) == &CParamBlock::m_fSampleInterval2) {
        m_setup.m_fSampleInterval2 = record.m_fSampleInterval;
        if (record.m_fSampleInterval == shown)
            m_setup.m_fSampleInterval = worked;
    }
    // The surface-interrogation dialog's substrate Segments, where the run reads them.
    if (m_setup.m_iTechnique == tech::SISECM)
        m_setup.m_fSegments = record.m_fCycles;
}

int CEcDoc::HoldSetupToDialogBounds(const std::string& fileName, const CParamBlock& before)
{
    CParam19F record;
    CopyToParamRecord(record);
    CParam19F file = record;
    CParam19F earlier = record;
    for (const Pair& pair : kExchanged)
        CopyPair(const_cast<CParamBlock&>(before), earlier, pair, true);
    if (record.m_iTechnique == tech::SISECM)
        earlier.m_fCycles = before.m_fSegments;
    earlier.m_fSampleInterval = before.*ShownInterval(m_setup.m_iTechnique);
    // The dialog's bounds are not the widest a file of the system holds: a macro's parameter
    // lines store what the checker takes (a run then keeps it), and a simulated voltammogram
    // keeps the Digital Simulation's scan rate. Such a value stays as the file holds it.
    const bool interval2 = ShownInterval(m_setup.m_iTechnique) == &CParamBlock::m_fSampleInterval2;
    const bool simulated = m_setup.m_iSourceSimulation != 0;
    const auto written = [interval2, simulated](const char* member, int index, float value) {
        for (const Pair& pair : kExchanged) {
            const std::string_view paired = pair.record;
            const std::size_t open = paired.find('[');
            if (paired.substr(0, open) != member
                || (open != std::string_view::npos && std::atoi(pair.record + open + 1) != index))
                continue;
            std::string_view block = pair.block;
            if (block == "m_fSampleInterval" && interval2)
                block = "m_fSampleInterval2";
            if (simulated && block == "m_fScanRate" && simbounds::kScanRate.bounds.Takes(value))
                return true;
            return macro::WritesValue(block, open == std::string_view::npos ? index : 0, value);
        }
        return false;
    };
    std::vector<CParam19F::HeldValue> held = record.HoldToDialogBounds(&earlier, written);

    // The members the bounds changed go back into the setup block where Setup > Parameters' OK
    // puts them, before the display values are held, so that the segments shown are bounded by
    // the held segment count; the others stay as the file gave them.
    const auto changed = [&record, &file](const RecordField& r) {
        for (int i = 0; i < r.count; ++i) {
            const bool same = r.kind == RecordFieldKind::Int
                ? r.Ints(record)[i] == r.Ints(file)[i]
                : std::memcmp(&r.Floats(record)[i], &r.Floats(file)[i], 4) == 0;
            if (!same)
                return true;
        }
        return false;
    };
    const float broughtSegments = m_setup.m_fSegments;
    for (const Pair& pair : kExchanged) {
        std::string name = pair.record;
        if (const auto open = name.find('['); open != std::string::npos)
            name.erase(open);
        const RecordField* r = FindRecordField(name);
        if (!r || !changed(*r))
            continue;
        // The interval goes to the field the dialog shows and the run starts from.
        if (std::strcmp(pair.record, "m_fSampleInterval") == 0)
            m_setup.*ShownInterval(m_setup.m_iTechnique) = record.m_fSampleInterval;
        else
            CopyPair(m_setup, record, pair, false);
    }
    if (m_setup.m_iTechnique == tech::SISECM) {
        if (const RecordField* r = FindRecordField("m_fCycles"); r && changed(*r))
            m_setup.m_fSegments = record.m_fCycles;
    }
    HoldDisplayValues(*this, before, broughtSegments, held);

    // A value that no field of the technique's dialogs shows is no number only in a damaged file
    // or record: it takes the value in force before, else 0, as a held field would, unsaid, since
    // nothing shows it.
    for (const ParamField& f : ParamBlockFields()) {
        if (f.kind != ParamKind::Float || f.presence == ParamPresence::DataOnly)
            continue;
        for (int i = 0; i < f.count; ++i) {
            float& value = f.Floats(m_setup)[i];
            if (std::isnan(value))
                value = std::isnan(f.Floats(before)[i]) ? 0.0f : f.Floats(before)[i];
        }
    }
    if (held.empty())
        return 1;
    // Fields of one label in a table (the scan rates of the sweep-step segments) held alike give
    // one paragraph, said once.
    std::vector<std::string> paragraphs;
    for (const CParam19F::HeldValue& h : held) {
        std::string paragraph = plat::dialogtext::ValueRefusedText(h.field, fileName, h.value, h.message) + "\n"
            + h.field + " is set to " + h.nowValue + ".";
        if (std::find(paragraphs.begin(), paragraphs.end(), paragraph) == paragraphs.end())
            paragraphs.push_back(std::move(paragraph));
    }
    std::string text;
    for (const std::string& paragraph : paragraphs)
        text += (text.empty() ? "" : "\n\n") + paragraph;
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowAppMessage(text, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    return 0;
}

void CEcDoc::OnTechnique()
{
    if (m_iRunning || g_iEditorMode)
        return;
    if (g_iOverrideWarning && !m_iDataSaved) {
        plat::Ui().Beep(plat::BeepKind::Default);
        if (plat::ShowMessage("Present data will be lost if a different technique is selected!",
                              "Warning",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Warning)
            != plat::Answer::Ok)
            return;
    }

    CM1960 selector;
    selector.m_iTechnique = m_setup.m_iTechnique;
    selector.m_bPolarographic = m_setup.m_iPolarographic;
    selector.m_bStripping = m_setup.m_iStripping;
    if (selector.DoModal() != plat::kIdOk)
        return;
    const bool changed =
        selector.m_iTechnique != m_setup.m_iTechnique || selector.m_bPolarographic != m_setup.m_iPolarographic;
    m_setup.m_iTechnique = selector.m_iTechnique;
    g_iLastTechnique = selector.m_iTechnique;
    if (!changed && !CM1960::GetAlwaysShowParams())
        return;

    m_setup.m_iPolarographic = selector.m_bPolarographic;
    m_setup.m_iStripping = 0;
    SetTechniqueNames(m_setup);
    if (changed)
        SetDefaultParameters();

    if (plat::MainFrame* frame = Frame(); frame && frame->HasStatusBar())
        frame->SetPaneText(1, m_setup.m_strTechAbbr + (g_iFourElectrode ? "       4-Electrode" : "       3-Electrode"));
    if (m_iTitlePending) {
        SetTitle(m_strTitle);
        m_iTitlePending = 0;
    }
    m_iVtkPlotOn = m_setup.m_iTechnique == tech::IMP && m_iPlotType == 4 ? 1 : 0;
    OnParameters();
}

void CEcDoc::OnParameters()
{
    // Galvanostatic charge-discharge is edited as chronopotentiometry, even during a run.
    if (m_setup.m_iTechnique == tech::GCD)
        m_setup.m_iTechnique = tech::CP;
    if (m_iRunning || g_iEditorMode)
        return;

    CParam19F record;
    ClampScanRate();
    CopyToParamRecord(record);
    const int taken = record.EditParameters();
    CopyFromParamRecord(record);

    // Currents above 0.25 A need the amplifier booster.
    if (m_iAccessoryCode != 3) {
        const int technique = m_setup.m_iTechnique;
        std::vector<float*> currents;
        if (technique == tech::CP || technique == tech::CPCR || technique == tech::GITT)
            currents = { &m_setup.m_fCathodicCurrent, &m_setup.m_fAnodicCurrent };
        else if (technique == tech::PSA)
            currents = { &m_setup.m_fCathodicCurrent };
        else if (technique == tech::ISTEP) {
            for (int i = 0; i < 6; ++i) {
                currents.push_back(&m_setup.m_fStepE[i]);
                currents.push_back(&m_setup.m_fSegInitE[i]);
            }
        }
        // The step currents count from above the limit, the others from the limit itself.
        bool tooLarge = false;
        for (const float* current : currents) {
            const float magnitude = std::fabs(*current);
            tooLarge = tooLarge || (technique == tech::ISTEP ? magnitude > 0.2501f : magnitude >= 0.2501f);
        }
        if (tooLarge) {
            // The wait cursor while the instrument is asked for its accessory.
            ShowViewsCursor(m_hCursorWait);
            CInstCmd cmd;
            cmd.m_iModel = m_setup.m_iInstrumentModel;
            const int code = cmd.ReadHardwareCode();
            ShowViewsCursor(m_hCursorArrow);
            if (code == 5) {
                m_iAccessoryCode = 3;
            } else {
                for (float* current : currents) {
                    if (std::fabs(*current) > 0.25f)
                        *current = std::copysign(0.25f, *current);
                }
                ShowWarning(kDocWarnBoosterCurrent);
            }
        }
    }

    if (taken && !m_iRunning && !g_iEditorMode && !g_iRunning && CM1960::GetRunNow()) {
        const plat::Answer answer = plat::ShowAppMessage("Run the experiment now?\n\nDisable this question using "
                                                         "Setup > Technique.",
                                                         plat::MsgButtons::YesNoCancel,
                                                         plat::MsgIcon::Question,
                                                         2);
        if (answer == plat::Answer::Yes)
            OnRunExperiment();
    }
}

void CEcDoc::OnHardwareTest()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CTest19F test;
    test.m_iGalvanostat = m_iHasGalvanostat;
    test.m_iSecondChannel = m_iHasSecondChannel;
    test.m_iLineFrequency = g_iLineFrequency;
    test.m_iInstrumentModel = m_setup.m_iInstrumentModel;
    test.m_hArrowCursor = m_hCursorArrow;
    test.m_hWaitCursor = m_hCursorWait;
    // The port is found and opened first when the link is not known good.
    ConnectInstrument(1, 1);
    test.RunSelfTest();
    // A handshake refused or a reply that did not come ("Link failed.") is a link that failed.
    m_iLinkResult = test.m_bLinkOk ? 1 : 0;
}
