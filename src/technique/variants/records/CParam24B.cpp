// CParam24B: its fields, its technique table over the live dialogs, and its normaliser with the
// numbered sweep notices and the point budget of multi-potential steps.
#include "technique/variants/records/CParam24B.h"

#include "technique/variants/records/RevisionBRows.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam24B;
using Row = DialogRow<R>;

// The one scale of this record: the shared rows, EditParameters and SnapSensitivity take it from
// here, so an index means the same sensitivity in the dialogs and in the snap.
constexpr Scale kScale = Scale::PointTwoTo1e12;
/// The selector of the live dialogs' list "2.e-001", "1.e-002" .. "1.e-012"; the sweep-step
/// functions dialog has the same list as its choice 1.
constexpr auto kList = SensList<R, 2>;
constexpr auto kSsfList = SensList<R, 1>;

// The test in MinimumTimeInterval sits slightly lower, at 9.9999e-7, because 1e-6f widens to a
// little under 1e-6 as a double; a value already raised is therefore not announced again.
constexpr float kMinTimeInterval = 1e-6f;

// The checks of the sweep dialogs, before the dialog opens and again on OK.
void SweepChecks(R& r, double auxRateLimit)
{
    // A rate of 0.1 V/s at an interval of 0.001 gives 100 and clears the switch; 0.01 at 0.001
    // gives 10 and keeps it, the extra 0.001 absorbing float rounding. The switch is cleared but
    // never set here.
    if (r.m_fScanRate / static_cast<double>(r.m_fSampleInterval) > 10.001)
        r.m_iAutoSens = 0;
    if (r.m_fScanRate > auxRateLimit)
        r.m_iAuxiliarySignalRecording = 0;
}

void CvChecks(R& r, bool)
{
    // 0.25 V/s itself still records the auxiliary signal; the small excess in the limit keeps the
    // comparison off the boundary.
    SweepChecks(r, 0.2500001);
}

void LsvChecks(R& r, bool)
{
    SweepChecks(r, 0.25001);
}

// A time interval below a microsecond is announced and raised to it on OK.
void MinimumTimeInterval(R& r, bool, DialogPort&)
{
    // An interval of 5e-7 shows notice 26 and becomes 1e-6. The CA and i-t rows use this as the
    // hook that follows the list hook.
    if (r.m_fSampleInterval < 9.9999e-7) {
        CParam24B::ShowWarning(26);
        r.m_fSampleInterval = kMinTimeInterval;
    }
}

// ValidateAndAdjust hands over the address of this object, so it needs static storage; the texts
// behind the codes are looked up in ShowWarning.
constexpr rules::SweepCodes kSweepNotices{ 24, 21, 22, 23 };

} // namespace

EC_FIELD_TABLE(CParam24B, CParam24B, EC_CPARAM24B_FIELDS)

std::span<const DialogRow<CParam24B>> CParam24BRows()
{
    // Built once, on the first call, and not changed afterwards, which keeps the returned span
    // valid for the rest of the run.
    static const std::vector<Row> rows = [] {
        std::vector<Row> own = {
            { kTechCV,
              "CCv2200C",
              nullptr,
              CvCore<R>() + AuxBox<R>()
                  + Bindings{ { REC_FIELD(R, m_fFinalE), IDC_FINAL_E },
                              { REC_FIELD(R, m_iEnableFinalE), IDC_FINAL_E_ON } },
              {},
              CvChecks,
              kList,
              nullptr,
              [](R& r, bool s) {
                  // The dialog may have brought in a new scan rate or interval, so the checks made
                  // before opening are repeated after the segments are converted.
                  SegmentsToCycles(r);
                  CvChecks(r, s);
              } },
            { kTechLSV,
              "CLsv19C",
              nullptr,
              Live(Lsv<R>() + AuxBox<R>() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } }),
              {},
              LsvChecks,
              kList,
              nullptr,
              LsvChecks },
            { kTechCA,
              "CCa19C",
              nullptr,
              Ca<R>() + AuxBox<R>(),
              {},
              [](R& r, bool) { AuxFromInterval(r, 0.004999); },
              kList,
              MinimumTimeInterval,
              [](R& r, bool) {
                  SegmentsToCycles(r);
                  // The same 0.004999 as before opening, just under 5 ms, so both passes judge an
                  // interval alike.
                  AuxFromInterval(r, 0.004999);
              } },
            { kTechACV, "CAcv19C", nullptr, LiveAc(Ac<R>() + AutoSens<R>() + BiasList<R>()), {}, nullptr, kList },
            { kTechIT,
              "CIt19C",
              nullptr,
              It<R>() + Scales<R>() + AuxBox<R>(),
              {},
              [](R& r, bool) { AuxFromInterval(r, 0.004999); },
              kList,
              MinimumTimeInterval,
              [](R& r, bool) {
                  // TimeInterval goes first so that the auxiliary check sees the interval as it
                  // leaves it.
                  TimeInterval(r);
                  AuxFromInterval(r, 0.004999);
              } },
            { kTechCP,
              "CCp19C",
              nullptr,
              Cp<R>() + AuxBox<R>() + HoldTimes<R>(),
              {},
              [](R& r, bool) {
                  // An interval of 0.0005 keeps the switch, 0.0004 clears it. The limit lies a
                  // little below 0.0005 so that rounding does not count against that value. This
                  // row has no list hook.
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
            { kTechOCPT, "COcpt19D", nullptr, Ocpt<R>() + SampleInterval<R>() },
        };
        // Appended after the record's own rows and copied, since this vector ends with the lambda.
        const std::vector<Row> shared = RevisionBRows<R, kScale>(kList, kList, kSsfList);
        own.insert(own.end(), shared.begin(), shared.end());
        return own;
    }();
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
    // The scale must be the one RevisionBRows was instantiated with, or the lists and the record's
    // index would drift apart.
    return records::EditSeries(*this, records::CParam24BRows(), records::kScale);
}

void CParam24B::ValidateAndAdjust()
{
    // ShowWarning is the outlet for the numbered notices, while the step budget brings its own
    // text and needs no code.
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
    // Code 26 belongs to MinimumTimeInterval and has its text here; the sweep codes of
    // kSweepNotices are resolved by the shared function.
    records::WarningBox(code == 26 ? "Minimum sample interval 1e-6 sec." : records::rules::SweepNoticeText(code));
}
