// CParam24: its fields, its technique table and its silent normaliser.
#include "technique/variants/records/CParam24.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam24;
using Row = DialogRow<R>;

// Fits SegmentsToCycles to the hook that the rows take as their last entry. The bool is unused.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// Scan rate over sample interval gives samples per second, and above about 10 Auto Sens is
// cleared. At 0.001 V, a rate of 0.01 V/s gives 10 and keeps the flag, while 0.02 V/s gives 20 and
// clears it. The function never sets the flag, so calling it again is harmless.
void AutoSensByRatio(R& r)
{
    if (static_cast<double>(r.m_fScanRate) / r.m_fSampleInterval > 10.001)
        r.m_iAutoSens = 0;
}

// Cyclic voltammetry's flags: Auto Sens by the ratio, auxiliary recording up to 0.025 V/s and
// then at 1 mV or more.
void CvFlags(R& r)
{
    // The ratio is taken with the interval as it stands, before the auxiliary rule below may raise
    // it.
    AutoSensByRatio(r);
    // Clearing the flag before the interval is tested spares fast scans the 1 mV floor: at 0.05
    // V/s an interval of 0.0005 V is kept, while at 0.02 V/s with recording on it becomes 0.001 V.
    if (r.m_fScanRate > 0.025001)
        r.m_iAuxiliarySignalRecording = 0;
    if (r.m_iAuxiliarySignalRecording && r.m_fSampleInterval < 0.001)
        r.m_fSampleInterval = 0.001f;
}

// The shared A.C. and sweep-step dialogs list other scales than the record's 0.2 A/V and decades:
// their entries cross by value, so that the sensitivity stored is the one picked (crossed by
// position, "2.e-003" of the A.C. list would store 1e-6 A/V).
constexpr auto kAcIn = SensByValueIn<R, Scale::PointTwoDecades, Scale::Steps125From01>;
// Must name the same two scales as kAcIn, or an entry shown on opening would be stored as another
// sensitivity. The snapping matches SnapSensitivity.
constexpr auto kAcBack = SensByValueBack<R, Scale::PointTwoDecades, Snap::HalfDecade, Scale::Steps125From01>;
constexpr auto kSsfIn = SensByValueIn<R, Scale::PointTwoDecades, Scale::TwelveDecades>;
// Pairs with kSsfIn in the same way, for the list of twelve decades.
constexpr auto kSsfBack = SensByValueBack<R, Scale::PointTwoDecades, Snap::HalfDecade, Scale::TwelveDecades>;

} // namespace

EC_FIELD_TABLE(CParam24, CParam24, EC_CPARAM24_FIELDS)

std::span<const DialogRow<CParam24>> CParam24Rows()
{
    // Built once, on the first call. Rows are filled by position, so the place of a lambda decides
    // when it runs: LSV applies the Auto Sens rule in an early slot, before editing, and again in
    // the last one. The two A.C. rows and SSF are the ones that need the by-value pairs above.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv24",
          nullptr,
          Cv<R>(),
          {},
          nullptr,
          // After the numbers are filled, before the two check boxes are.
          [](R& r, bool, DialogPort& d) {
              CvFlags(r);
              d.Set(IDC_AUTO_SENS, r.m_iAutoSens);
              d.Set(kScanCompleteCycles, r.m_iScanCompleteCycles);
          },
          nullptr,
          [](R& r, bool) {
              // The rules run again because the user may have entered a new rate or interval since
              // the boxes were filled.
              CvFlags(r);
              SegmentsToCycles(r);
          } },
        { kTechLSV,
          "CLsv24",
          nullptr,
          Lsv<R>() + Bindings{ { REC_FIELD(R, m_iOpenCircuitPotentialAsCenter), kOcpCenter } },
          {},
          [](R& r, bool) { AutoSensByRatio(r); },
          nullptr,
          nullptr,
          [](R& r, bool) { AutoSensByRatio(r); } },
        { kTechSCV, "CScv24", nullptr, Scv<R>() + Segments<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel, "CTafel24", nullptr, Tafel<R>() + SensAndAuto<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCA, "CCa24", nullptr, Ca<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCC, "CCc24", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv24", nullptr, Dpv<R>() },
        { kTechNPV, "CNpv24", nullptr, Npv<R>() },
        { kTechSWV, "CSwv24", nullptr, Swv<R>() },
        { kTechACV, "CAcv19", nullptr, Ac<R>() + AutoSens<R>(), {}, nullptr, kAcIn, kAcBack },
        { kTechSHACV, "CShacv19", nullptr, Ac<R>(), {}, nullptr, kAcIn, kAcBack },
        { kTechIT,
          "CIt24",
          nullptr,
          It<R>() + Scales<R>(),
          {},
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool) { TimeInterval(r); } },
        { kTechBE, "CBe24", nullptr, Be<R>() },
        { kTechCP, "CCp24", nullptr, Cp<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechPSA, "CPsa24", nullptr, Psa<R>() + SampleInterval<R>(), {}, PositiveStripping<R> },
        { kTechDPA, "CDpa24", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa24", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa24", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr24", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv24", nullptr, Dnpv<R>() },
        { kTechOCPT, "COcpt24", nullptr, Ocpt<R>() + SampleInterval<R>() },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, kSsfIn, kSsfBack },
        { kTechSTEP, "CMps24", nullptr, Step<R>(kSixE, kSixTime) },
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(false) },
    };
    return rows;
}

} // namespace records

int CParam24::EditParameters()
{
    // The edit scale has to agree with the one in SnapSensitivity and in the by-value hooks, since
    // all of them read or write the same index and value.
    return records::EditSeries(*this, records::CParam24Rows(), records::Scale::PointTwoDecades);
}

void CParam24::ValidateAndAdjust()
{
    // Designated initialisers: an option not named here keeps the default of the options type. No
    // notice text is passed.
    records::ValidateSeries(*this, { .sweepLadder = true, .ac = records::AcRule::Both, .stepWidths = true });
}

void CParam24::SnapSensitivity()
{
    using namespace records;
    // Passes both the list index and the value, so that the two can be kept in step for the
    // current technique.
    SnapValue(Scale::PointTwoDecades, Snap::HalfDecade, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
