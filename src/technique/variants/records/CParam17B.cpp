// CParam17B: its fields, its technique table with the QCM and auxiliary-recording switches, and
// its normaliser with the numbered sweep notices and the point budget of multi-potential steps.
#include "technique/variants/records/CParam17B.h"

#include "technique/variants/records/RevisionBRows.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam17B;
using Row = DialogRow<R>;

// Shared by the dialog rows, EditParameters and SnapSensitivity. Changing it in one place alone
// would make m_iSensIndex mean different sensitivities.
constexpr Scale kScale = Scale::TwelveDecades;

// Auto Sens up to ten points per second of scan.
void AutoSensFromRatio(R& r)
{
    // Scan rate over sample interval is the number of points per second. 0.01 V/s at 1 mV gives 10
    // and keeps Auto Sens; 0.1 V/s at 1 mV gives 100 and clears it. The division is done in
    // double, so a zero interval with a positive rate gives infinity and clears it too.
    if (r.m_fScanRate / static_cast<double>(r.m_fSampleInterval) > 10.001)
        r.m_iAutoSens = 0;
}

// The sweeps' switches before their dialog opens: auxiliary recording up to auxLimit V/s, QCM
// up to 0.25001 V/s.
void SweepSwitches(R& r, double auxLimit)
{
    // Auto Sens depends on rate and interval together, the other two on the rate alone. Nothing
    // here makes the switches exclude one another, so a dialog can open with both ticked.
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
    // Above the limit both go at once, so the priority test that follows matters for slower scans:
    // at 0.1 V/s with both set, QCM On stays and auxiliary recording is cleared.
    if (r.m_fScanRate > 0.2500001)
        r.m_iAuxiliarySignalRecording = r.m_iQcmOn = 0;
    if (r.m_iQcmOn != 0)
        r.m_iAuxiliarySignalRecording = 0;
}

// Unlike CvBack there is no priority between the two switches: a slow linear sweep may keep both.
// Nor are segments converted to cycles.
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
    // The bound is slightly under 5 ms so that a rounded 5 ms passes. Used before the dialog opens
    // and again on OK, when the interval may have changed.
    if (r.m_fSampleInterval < 0.004999)
        r.m_iAuxiliarySignalRecording = r.m_iQcmOn = 0;
}

// For the techniques where the two switches have different limits or where QCM On stands alone: CP
// on OK, and open circuit potential - time.
void QcmFromInterval(R& r, bool)
{
    if (r.m_fSampleInterval < 0.004999)
        r.m_iQcmOn = 0;
}

// ValidateSeries gets the address of this constant, and ShowWarning later turns a code into its
// text. The codes are positional, so their order must follow the members of SweepCodes.
constexpr rules::SweepCodes kSweepNotices{ 24, 21, 22, 23 };

} // namespace

EC_FIELD_TABLE(CParam17B, CParam17B, EC_CPARAM17B_FIELDS)

std::span<const DialogRow<CParam17B>> CParam17BRows()
{
    // The lambda runs once, on the first call, and joins this record's own rows with those shared
    // by revision B. The vector is static, so the span handed out stays valid.
    static const std::vector<Row> rows = [] {
        std::vector<Row> own = {
            { kTechCV,
              "CCv17B",
              nullptr,
              CvCore<R>() + AuxBox<R>() + QcmBox<R>()
                  + Bindings{ { REC_FIELD(R, m_fFinalE), IDC_FINAL_E },
                              { REC_FIELD(R, m_iEnableFinalE), IDC_FINAL_E_ON } },
              {},
              CvBefore,
              nullptr,
              nullptr,
              CvBack },
            { kTechLSV,
              "CLsv17B",
              nullptr,
              Lsv<R>() + AuxBox<R>() + QcmBox<R>()
                  + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } },
              {},
              LsvBefore,
              nullptr,
              nullptr,
              LsvBack },
            { kTechCA,
              "CCa17B",
              nullptr,
              Ca<R>() + AuxBox<R>() + QcmBox<R>(),
              {},
              SwitchesFromInterval,
              nullptr,
              nullptr,
              [](R& r, bool s) {
                  // The interval limit comes before the priority. With both switches set, 4 ms
                  // clears both, while 10 ms keeps QCM On and drops auxiliary recording.
                  SegmentsToCycles(r);
                  SwitchesFromInterval(r, s);
                  if (r.m_iQcmOn != 0)
                      r.m_iAuxiliarySignalRecording = 0;
              } },
            { kTechACV, "CAcv17B", nullptr, Ac<R>() + AutoSens<R>() + BiasList<R>() + QcmBox<R>() },
            { kTechIT,
              "CIt17B",
              nullptr,
              It<R>() + Scales<R>() + AuxBox<R>() + QcmBox<R>(),
              {},
              SwitchesFromInterval,
              nullptr,
              nullptr,
              [](R& r, bool s) {
                  // The interval is settled before it is tested. No priority follows, so from 5 ms
                  // on both switches can stay set.
                  TimeInterval(r);
                  SwitchesFromInterval(r, s);
              } },
            { kTechCP,
              "CCp17B",
              nullptr,
              Cp<R>() + AuxBox<R>() + QcmBox<R>() + HoldTimes<R>(),
              {},
              [](R& r, bool) {
                  // Each switch has its own limit here, just under 0.5 ms and 1 ms, so
                  // SwitchesFromInterval with its single bound does not fit.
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
                  // QCM On is tested against its interval before the priority is applied. With
                  // both set, 2 ms drops QCM On by its limit and 10 ms drops it by the priority;
                  // auxiliary recording stays in both cases.
                  QcmFromInterval(r, s);
                  if (r.m_iAuxiliarySignalRecording != 0)
                      r.m_iQcmOn = 0;
              } },
            { kTechOCPT,
              "COcpt17b",
              nullptr,
              Ocpt<R>() + SampleInterval<R>() + QcmBox<R>(),
              {},
              QcmFromInterval,
              nullptr,
              nullptr,
              QcmFromInterval },
            QcmRow<R>(),
        };
        // Chronocoulometry lists the twelve decades alone: the record has no charge entries.
        const std::vector<Row> shared = RevisionBRows<R, kScale>(nullptr, SensList<R, 3>, nullptr);
        // Own rows stay in front and the shared ones follow. A technique handled above should not
        // come from RevisionBRows as well, or the table would hold it twice.
        own.insert(own.end(), shared.begin(), shared.end());
        return own;
    }();
    return rows;
}

} // namespace records

CParam17B::CParam17B()
{
    // Index and value are set as a pair because both describe the sensitivity; change them
    // together, in step with kScale.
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
    // The one place where this record asks for messages: the sweep codes and the step notice are
    // passed with a callback that shows a code's text. The set and ac choices select which shared
    // rules apply, so a different limit belongs there rather than here.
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

// Static, so its address can serve as the plain callback in ValidateAndAdjust without an object.
void CParam17B::ShowWarning(int code)
{
    records::WarningBox(records::rules::SweepNoticeText(code));
}
