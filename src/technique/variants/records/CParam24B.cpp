// CParam24B: its fields, its technique table over the live dialogs, and its normaliser with the
// numbered sweep notices and the point budget of multi-potential steps.
#include "technique/variants/records/CParam24B.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam24B;
using Row = DialogRow<R>;

constexpr Scale kScale = Scale::PointTwoTo1e12;
/// The selector of the live dialogs' list "2.e-001", "1.e-002" .. "1.e-012"; the sweep-step
/// functions dialog has the same list as its choice 1.
constexpr auto kList = SensList<R, 2>;
constexpr auto kSsfList = SensList<R, 1>;

constexpr float kMinTimeInterval = 1e-6f;

void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// The checks of the sweep dialogs, before the dialog opens and again on OK.
void SweepChecks(R& r, double auxRateLimit)
{
    if (r.m_fScanRate / static_cast<double>(r.m_fSampleInterval) > 10.001)
        r.m_iAutoSens = 0;
    if (r.m_fScanRate > auxRateLimit)
        r.m_iAuxiliarySignalRecording = 0;
}

void CvChecks(R& r, bool)
{
    SweepChecks(r, 0.2500001);
}

void LsvChecks(R& r, bool)
{
    SweepChecks(r, 0.25001);
}

void AuxFromInterval(R& r, bool)
{
    if (r.m_fSampleInterval < 0.004999)
        r.m_iAuxiliarySignalRecording = 0;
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

// A time interval below a microsecond is announced and raised to it on OK.
void MinimumTimeInterval(R& r, bool, DialogPort&)
{
    if (r.m_fSampleInterval < 9.9999e-7) {
        CParam24B::ShowWarning(26);
        r.m_fSampleInterval = kMinTimeInterval;
    }
}

Bindings Aux()
{
    return { { REC_FIELD(R, m_iAuxiliarySignalRecording), IDC_AUX_RECORDING } };
}

Bindings Bias()
{
    return { { REC_FIELD(R, m_iBiasDcCurrent), IDC_BIAS } };
}

FieldRef ImptCycles()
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

std::span<const FieldDef> CParam24BFields()
{
    static const FieldDef fields[] = {
        EC_SERIES_FIELD(R, m_iAutoSens, Int, 1),
        EC_SERIES_FIELD(R, m_iOpenCircuitPotentialAsCenter, Int, 1),
        EC_SERIES_FIELD(R, m_iEnableFinalE, Int, 1),
        EC_SERIES_FIELD(R, m_iAuxiliarySignalRecording, Int, 1),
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

std::span<const DialogRow<CParam24B>> CParam24BRows()
{
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv2200C",
          nullptr,
          CvCore<R>() + Aux()
              + Bindings{ { REC_FIELD(R, m_fFinalE), IDC_FINAL_E },
                          { REC_FIELD(R, m_iEnableFinalE), IDC_FINAL_E_ON } },
          {},
          CvChecks,
          kList,
          nullptr,
          [](R& r, bool s) {
              SegmentsToCycles(r);
              CvChecks(r, s);
          } },
        { kTechLSV,
          "CLsv19C",
          nullptr,
          Live(Lsv<R>() + Aux() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } }),
          {},
          LsvChecks,
          kList,
          nullptr,
          LsvChecks },
        { kTechSCV, "CScv19C", nullptr, Live(Scv<R>() + Segments<R>()), {}, nullptr, kList, nullptr, Segments },
        { kTechTafel, "CTafel19C", nullptr, Live(Tafel<R>() + SensAndAuto<R>()), {}, nullptr, kList, nullptr, Segments },
        { kTechCA,
          "CCa19C",
          nullptr,
          Ca<R>() + Aux(),
          {},
          AuxFromInterval,
          kList,
          MinimumTimeInterval,
          [](R& r, bool s) {
              SegmentsToCycles(r);
              AuxFromInterval(r, s);
          } },
        { kTechCC, "CCc19C", nullptr, Live(Cc<R>()), {}, nullptr, kList, nullptr, Segments },
        { kTechDPV, "CDpv19C", nullptr, Live(Dpv<R>()), {}, nullptr, kList },
        { kTechNPV, "CNpv19C", nullptr, Live(Npv<R>()), {}, nullptr, kList },
        { kTechSWV, "CSwv19C", nullptr, Swv<R>(), {}, nullptr, kList },
        { kTechACV, "CAcv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + Bias()), {}, nullptr, kList },
        { kTechSHACV, "CShacv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + Bias()), {}, nullptr, kList },
        { kTechIT,
          "CIt19C",
          nullptr,
          It<R>() + Scales<R>() + Aux(),
          {},
          AuxFromInterval,
          kList,
          MinimumTimeInterval,
          [](R& r, bool s) {
              TimeInterval(r);
              AuxFromInterval(r, s);
          } },
        { kTechBE,
          "CBe19C",
          nullptr,
          Be<R>() + SensAndAuto<R>() + Bindings{ { REC_FIELD(R, m_fRunTime), IDC_RUN_TIME } },
          {},
          nullptr,
          kList },
        { kTechHMV, "CHmv19C", nullptr, LiveHmv<R>(), {}, nullptr, kList },
        { kTechIMP,
          "CImp19C",
          nullptr,
          ImpTenRanges<R>() },
        { kTechCP,
          "CCp19C",
          nullptr,
          Cp<R>() + Aux()
              + Bindings{ { Element(REC_FIELD(R, m_fStepTime), 2), IDC_HIGH_HOLD },
                          { Element(REC_FIELD(R, m_fStepTime), 3), IDC_LOW_HOLD } },
          {},
          [](R& r, bool) {
              if (r.m_fSampleInterval < 0.00049999)
                  r.m_iAuxiliarySignalRecording = 0;
          },
          nullptr,
          nullptr,
          [](R& r, bool) {
              SegmentsToCycles(r);
              if (r.m_fSampleInterval < 0.0004999)
                  r.m_iAuxiliarySignalRecording = 0;
          } },
        { kTechPSA, "CPsa19B", nullptr, Live(Psa<R>() + SampleInterval<R>()), {}, PositiveStripping<R> },
        { kTechIMPT, "CImpt19C", nullptr, Impt<R>(ImptCycles()) + Bias() },
        { kTechDPA, "CDpa19C", nullptr, Dpa<R>(), {}, nullptr, kList, nullptr, Segments },
        { kTechTPA, "CTpa19C", nullptr, Live(Tpa<R>()), {}, nullptr, kList, nullptr, Segments },
        { kTechDDPA, "CDdpa19C", nullptr, Ddpa<R>(), {}, nullptr, kList, nullptr, Segments },
        { kTechCPCR, "CCpcr22C", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19C", nullptr, Live(Dnpv<R>()), {}, nullptr, kList },
        { kTechOCPT, "COcpt19D", nullptr, Ocpt<R>() + SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(true) + Aux(), {}, SsfChecks, kSsfList, nullptr, SsfChecks },
        { kTechIMPE, "CImpe19C", nullptr, Impe<R>(ImptCycles()) + Bias() },
        { kTechSTEP,
          "CStep19C",
          nullptr,
          Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime),
          {},
          nullptr,
          kList },
        { kTechISTEP, "CCpcs22C", nullptr, Live(CurrentSteps<R>(true), true) },
        { kTechIPAD, "CIpad19C", nullptr, Live(Ipad<R>() + Scales<R>()), {}, nullptr, kList },
        { 37, "CEcn19C", nullptr, Ecn<R>(), {}, nullptr, kList },
        { 38, "CSmpl", nullptr, Smpl<R>(), {}, nullptr, SmplIn, SmplBack },
    };
    return rows;
}

} // namespace records

CParam24B::CParam24B()
{
    m_iSensIndex = 4;
    m_fSensitivity = 1e-6f;
    m_fReserved = 1e-6f;
    m_iModel = 2200;
}

int CParam24B::EditParameters()
{
    return records::EditSeries(*this, records::CParam24BRows(), records::kScale);
}

void CParam24B::ValidateAndAdjust()
{
    records::ValidateSeries(*this,
                            { .ac = records::AcRule::Neither,
                              .stepWidths = true,
                              .stepBudgetNotice = "Too many data points. Automatically increase the sample interval.",
                              .set = records::RuleSet::Revised,
                              .sweepNotices = &records::kSweepNotices,
                              .warn = &CParam24B::ShowWarning });
}

void CParam24B::SnapSensitivity()
{
    using namespace records;
    SnapValue(kScale, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}

void CParam24B::ShowWarning(int code)
{
    records::WarningBox(code == 26 ? "Minimum sample interval 1e-6 sec." : records::rules::SweepNoticeText(code));
}
