// CParam17B: its fields, its technique table with the QCM and auxiliary-recording switches, and
// its normaliser with the numbered sweep notices and the point budget of multi-potential steps.
#include "technique/variants/records/CParam17B.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam17B;
using Row = DialogRow<R>;

constexpr Scale kScale = Scale::TwelveDecades;

void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// Auto Sens up to ten points per second of scan.
void AutoSensFromRatio(R& r)
{
    if (r.m_fScanRate / static_cast<double>(r.m_fSampleInterval) > 10.001)
        r.m_iAutoSens = 0;
}

// The sweeps' switches before their dialog opens: auxiliary recording up to auxLimit V/s, QCM
// up to 0.25001 V/s.
void SweepSwitches(R& r, double auxLimit)
{
    AutoSensFromRatio(r);
    if (r.m_fScanRate > auxLimit)
        r.m_iAuxiliarySignalRecording = 0;
    if (r.m_fScanRate > 0.25001)
        r.m_iQcmOn = 0;
}

void CvBefore(R& r, bool)
{
    SweepSwitches(r, 0.2500001);
}

void LsvBefore(R& r, bool)
{
    SweepSwitches(r, 0.25001);
}

// On OK both switches stop at 0.2500001 V/s for CV (auxiliary recording at 0.25001 for LSV),
// and CV records the microbalance rather than the auxiliary signal.
void CvBack(R& r, bool)
{
    SegmentsToCycles(r);
    AutoSensFromRatio(r);
    if (r.m_fScanRate > 0.2500001)
        r.m_iAuxiliarySignalRecording = r.m_iQcmOn = 0;
    if (r.m_iQcmOn != 0)
        r.m_iAuxiliarySignalRecording = 0;
}

void LsvBack(R& r, bool)
{
    AutoSensFromRatio(r);
    if (r.m_fScanRate > 0.25001)
        r.m_iAuxiliarySignalRecording = 0;
    if (r.m_fScanRate > 0.2500001)
        r.m_iQcmOn = 0;
}

// Both switches of CA and i-t need 5 ms.
void SwitchesFromInterval(R& r, bool)
{
    if (r.m_fSampleInterval < 0.004999)
        r.m_iAuxiliarySignalRecording = r.m_iQcmOn = 0;
}

void QcmFromInterval(R& r, bool)
{
    if (r.m_fSampleInterval < 0.004999)
        r.m_iQcmOn = 0;
}

void SsfChecks(R& r, bool)
{
    for (const float rate : r.m_fSweepScanRate) {
        if (rate > 0.2001)
            r.m_iAuxiliarySignalRecording = 0;
    }
    if (r.m_fRunTime < 0.004999)
        r.m_iAuxiliarySignalRecording = 0;
}

Bindings Aux()
{
    return { { REC_FIELD(R, m_iAuxiliarySignalRecording), IDC_AUX_RECORDING } };
}

Bindings Qcm()
{
    return { { REC_FIELD(R, m_iQcmOn), kQcmOn } };
}

Bindings Bias()
{
    return { { REC_FIELD(R, m_iBiasDcCurrent), IDC_BIAS } };
}

FieldRef CyclesBelow10Hz()
{
    return Element(REC_FIELD(R, m_fCyclesPerRange), 4);
}

// The sampling scheme lists 1 .. 1e-12 A/V: its entries cross by value.
void SmplIn(R& r, bool s, DialogPort& d)
{
    SensByValueIn<R, kScale, Scale::DecadesFrom1>(r, s, d);
}

void SmplBack(R& r, bool s, DialogPort& d)
{
    SensByValueBack<R, kScale, Snap::Margin, Scale::DecadesFrom1>(r, s, d);
}

constexpr rules::SweepCodes kSweepNotices{ 24, 21, 22, 23 };

} // namespace

std::span<const FieldDef> CParam17BFields()
{
    static const FieldDef fields[] = {
        EC_SERIES_FIELD(R, m_iAutoSens, Int, 1),
        EC_SERIES_FIELD(R, m_iOpenCircuitPotentialAsCenter, Int, 1),
        EC_SERIES_FIELD(R, m_iEnableFinalE, Int, 1),
        EC_SERIES_FIELD(R, m_iAuxiliarySignalRecording, Int, 1),
        EC_SERIES_FIELD(R, m_iQcmOn, Int, 1),
        EC_SERIES_FIELD(R, m_iMeasurementMode, Int, 1),
        EC_SERIES_FIELD(R, m_iInternalDummyCell, Int, 1),
        EC_SERIES_FIELD(R, m_iSimulation, Int, 1),
        EC_SERIES_FIELD(R, m_iManualSensIndex, Int, 10),
        EC_SERIES_FIELD(R, m_iPointsPerDecade, Int, 10),
        EC_SERIES_FIELD(R, m_iEcnMeasurementMode, Int, 1),
        EC_SERIES_FIELD(R, m_iBiasDcCurrent, Int, 1),
        EC_SERIES_FIELD(R, m_iNumberOfPoints, Int, 1),
        EC_SERIES_FIELD(R, m_iGain, Int, 4),
        EC_SERIES_FIELD(R, m_iChannel, Int, 1),
        EC_SERIES_FIELD(R, m_iPotentialGain, Int, 1),
        EC_SERIES_FIELD(R, m_iOpenCircuit, Int, 1),
        EC_SERIES_FIELD(R, m_iOpenCircuit2, Int, 1),
        EC_SERIES_FIELD(R, m_fPhase, Float, 1),
        EC_SERIES_FIELD_DEFS(R, EC_SERIES_FIELD(R, m_fCyclesPerRange, Float, 10)),
    };
    return fields;
}

std::span<const DialogRow<CParam17B>> CParam17BRows()
{
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv17B",
          nullptr,
          CvCore<R>() + Aux() + Qcm()
              + Bindings{ { REC_FIELD(R, m_fFinalE), IDC_FINAL_E }, { REC_FIELD(R, m_iEnableFinalE), IDC_FINAL_E_ON } },
          {},
          CvBefore,
          nullptr,
          nullptr,
          CvBack },
        { kTechLSV,
          "CLsv17B",
          nullptr,
          Lsv<R>() + Aux() + Qcm() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } },
          {},
          LsvBefore,
          nullptr,
          nullptr,
          LsvBack },
        { kTechSCV, "CScv19C", nullptr, Live(Scv<R>() + Segments<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel,
          "CTafel19C",
          nullptr,
          Live(Tafel<R>() + SensAndAuto<R>()),
          {},
          nullptr,
          nullptr,
          nullptr,
          Segments },
        { kTechCA,
          "CCa17B",
          nullptr,
          Ca<R>() + Aux() + Qcm(),
          {},
          SwitchesFromInterval,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              SegmentsToCycles(r);
              SwitchesFromInterval(r, s);
              if (r.m_iQcmOn != 0)
                  r.m_iAuxiliarySignalRecording = 0;
          } },
        { kTechCC, "CCc19C", nullptr, Live(Cc<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19C", nullptr, Live(Dpv<R>()) },
        { kTechNPV, "CNpv19C", nullptr, Live(Npv<R>()) },
        { kTechSWV, "CSwv19C", nullptr, Swv<R>() },
        { kTechACV, "CAcv17B", nullptr, Ac<R>() + AutoSens<R>() + Bias() + Qcm() },
        { kTechSHACV, "CShacv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + Bias()) },
        { kTechIT,
          "CIt17B",
          nullptr,
          It<R>() + Scales<R>() + Aux() + Qcm(),
          {},
          SwitchesFromInterval,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              TimeInterval(r);
              SwitchesFromInterval(r, s);
          } },
        { kTechBE,
          "CBe19C",
          nullptr,
          Be<R>() + SensAndAuto<R>() + Bindings{ { REC_FIELD(R, m_fRunTime), IDC_RUN_TIME } } },
        { kTechHMV, "CHmv19C", nullptr, LiveHmv<R>() },
        { kTechIMP, "CImp19C", nullptr, ImpTenRanges<R>() },
        { kTechCP,
          "CCp17B",
          nullptr,
          Cp<R>() + Aux() + Qcm()
              + Bindings{ { Element(REC_FIELD(R, m_fStepTime), 2), IDC_HIGH_HOLD },
                          { Element(REC_FIELD(R, m_fStepTime), 3), IDC_LOW_HOLD } },
          {},
          [](R& r, bool) {
              if (r.m_fSampleInterval < 0.00049999)
                  r.m_iAuxiliarySignalRecording = 0;
              if (r.m_fSampleInterval < 0.0009999)
                  r.m_iQcmOn = 0;
          },
          nullptr,
          nullptr,
          // Here the auxiliary signal wins over the microbalance.
          [](R& r, bool s) {
              SegmentsToCycles(r);
              if (r.m_fSampleInterval < 0.0004999)
                  r.m_iAuxiliarySignalRecording = 0;
              QcmFromInterval(r, s);
              if (r.m_iAuxiliarySignalRecording != 0)
                  r.m_iQcmOn = 0;
          } },
        { kTechPSA, "CPsa19B", nullptr, Live(Psa<R>() + SampleInterval<R>()), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(CyclesBelow10Hz()) + Bias() },
        { kTechDPA, "CDpa19C", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19C", nullptr, Live(Tpa<R>()), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr22C", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Live(Dnpv<R>()) },
        { kTechOCPT,
          "COcpt17b",
          nullptr,
          Ocpt<R>() + SampleInterval<R>() + Qcm(),
          {},
          QcmFromInterval,
          nullptr,
          nullptr,
          QcmFromInterval },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(true) + Aux(), {}, SsfChecks, nullptr, nullptr, SsfChecks },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(CyclesBelow10Hz()) + Bias() },
        { kTechSTEP, "CStep19C", nullptr, Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime) },
        // The microbalance dialog always switches the microbalance on.
        { kTechQCM,
          "CQcm",
          nullptr,
          series::Qcm<R>(),
          {},
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool) { r.m_iQcmOn = 1; } },
        { kTechISTEP, "CCpcs22C", nullptr, Live(CurrentSteps<R>(true), true) },
        { kTechIPAD, "CIpad19C", nullptr, Live(Ipad<R>() + Scales<R>()) },
        { kTechECN, "CEcn19C", nullptr, Ecn<R>() },
        { kTechSMPL, "CSmpl", nullptr, Smpl<R>(), {}, nullptr, SmplIn, SmplBack },
    };
    return rows;
}

} // namespace records

CParam17B::CParam17B()
{
    m_iSensIndex = 4;
    m_fSensitivity = 1e-6f;
    m_fReserved = 1e-6f;
    m_iModel = 2200;
}

int CParam17B::EditParameters()
{
    return records::EditSeries(*this, records::CParam17BRows(), records::kScale);
}

void CParam17B::ValidateAndAdjust()
{
    records::ValidateSeries(*this,
                            { .ac = records::AcRule::Neither,
                              .stepWidths = true,
                              .stepBudgetNotice = "Too many data points. Automatically increase the sample interval.",
                              .set = records::RuleSet::Revised,
                              .sweepNotices = &records::kSweepNotices,
                              .warn = &CParam17B::ShowWarning });
}

void CParam17B::SnapSensitivity()
{
    using namespace records;
    SnapValue(kScale, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}

void CParam17B::ShowWarning(int code)
{
    records::WarningBox(records::rules::SweepNoticeText(code));
}
