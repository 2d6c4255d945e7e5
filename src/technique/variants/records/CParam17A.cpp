// CParam17A: its fields, its technique table with QCM On excluding auxiliary recording and the
// high-resolution ADC, and its silent normaliser.
#include "technique/variants/records/CParam17A.h"

#include "technique/variants/records/SeriesBindings.h"
#include "technique/variants/records/SeriesValidate.h"

namespace records {

namespace {

using namespace series;
using R = CParam17A;
using Row = DialogRow<R>;

// Gives SegmentsToCycles the two-argument form the table's on-OK slot takes; the flag is not used.
void Segments(R& r, bool)
{
    SegmentsToCycles(r);
}

// QCM On excludes the other two, auxiliary recording the high-resolution ADC.
void Exclusions(R& r)
{
    // QCM On has the highest rank. With all three switches set, this branch leaves QCM On alone
    // standing.
    if (r.m_iQcmOn) {
        r.m_iAuxiliarySignalRecording = 0;
        r.m_iHighResolutionAdc = 0;
    }
    // Tested after the QCM branch, which may just have cleared the auxiliary switch. With QCM On
    // off and the other two set, auxiliary recording stays and the high-resolution ADC goes.
    if (r.m_iAuxiliarySignalRecording)
        r.m_iHighResolutionAdc = 0;
}

// Runs before the CV and LSV dialogs open and again from SweepAfter, because the user can change
// the scan rate in between. The bounds sit just above 0.01 and 0.25 V/s, so those exact rates keep
// their switch.
void SweepBefore(R& r, bool)
{
    if (r.m_fScanRate > 0.010001)
        r.m_iAutoSens = 0;
    if (r.m_fScanRate > 0.25001)
        r.m_iQcmOn = 0;
}

void SweepAfter(R& r, bool s)
{
    // The speed limits come first and the exclusions last, so a switch the scan rate rules out
    // cannot clear another. At 0.3 V/s with all three set, QCM On and auxiliary recording fall to
    // their limits and the high-resolution ADC survives; with Exclusions first it would be lost.
    // At 0.1 V/s QCM On remains and clears the other two.
    SweepBefore(r, s);
    if (r.m_fScanRate > 0.25001)
        r.m_iAuxiliarySignalRecording = 0;
    if (r.m_fScanRate > 0.500001)
        r.m_iHighResolutionAdc = 0;
    Exclusions(r);
}

// QCM On and auxiliary recording from 5 ms on.
void QcmAuxFromInterval(R& r, bool)
{
    // The bound lies just under 5 ms, so an interval of 5 ms stored with a small rounding error
    // still passes.
    if (r.m_fSampleInterval < 0.004999) {
        r.m_iQcmOn = 0;
        r.m_iAuxiliarySignalRecording = 0;
    }
}

// The same 5 ms limit for QCM On alone. The i-t dialog opens with it, so a short interval leaves
// auxiliary recording ticked until OK; open circuit potential - time uses it both before opening
// and on OK.
void QcmFromInterval(R& r, bool)
{
    if (r.m_fSampleInterval < 0.004999)
        r.m_iQcmOn = 0;
}

// Appended to the CV, LSV and i-t rows, the ones whose on-OK rules also apply a speed or interval
// limit to this switch.
Bindings HighRes()
{
    return { { REC_FIELD(R, m_iHighResolutionAdc), kHighResAdc } };
}

} // namespace

// Takes the same field macro as the class in the header, so a field added there reaches this table
// without a second edit.
EC_FIELD_TABLE(CParam17A, CParam17A, EC_CPARAM17A_FIELDS)

std::span<const DialogRow<CParam17A>> CParam17ARows()
{
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid. A row's hooks run before the dialog opens, after its controls are filled, and on OK;
    // a null hook means the technique has no rule at that point.
    static const std::vector<Row> rows = {
        { kTechCV,
          "CCv17A",
          nullptr,
          Cv<R>() + QcmBox<R>() + AuxBox<R>() + HighRes(),
          {},
          SweepBefore,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              SweepAfter(r, s);
              SegmentsToCycles(r);
          } },
        { kTechLSV,
          "CLsv17A",
          nullptr,
          Lsv<R>() + QcmBox<R>() + AuxBox<R>() + HighRes(),
          {},
          SweepBefore,
          nullptr,
          nullptr,
          SweepAfter },
        { kTechSCV, "CScv19A", nullptr, Scv<R>() + Segments<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTafel, "CTafel19A", nullptr, Tafel<R>() + SensAndAuto<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCA,
          "CCa17A",
          nullptr,
          Ca<R>() + QcmBox<R>() + AuxBox<R>(),
          {},
          QcmAuxFromInterval,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // The interval test precedes the QCM exclusion. At 4 ms both switches are already
              // off and the high-resolution ADC keeps its value; at 10 ms with QCM On set, the
              // other two are cleared. Auxiliary recording does not clear the ADC here, unlike in
              // Exclusions.
              QcmAuxFromInterval(r, s);
              if (r.m_iQcmOn) {
                  r.m_iAuxiliarySignalRecording = 0;
                  r.m_iHighResolutionAdc = 0;
              }
              SegmentsToCycles(r);
          } },
        { kTechCC, "CCc19A", nullptr, Cc<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDPV, "CDpv19", nullptr, Dpv<R>() },
        { kTechNPV, "CNpv19", nullptr, Npv<R>() },
        { kTechSWV, "CSwv19", nullptr, Swv<R>() },
        { kTechACV, "CAcv17a", nullptr, Ac<R>() + AutoSens<R>() + BiasList<R>() + QcmBox<R>() },
        { kTechSHACV, "CShacv19B", nullptr, Ac<R>() + AutoSens<R>() + BiasList<R>() },
        { kTechIT,
          "CIt17A",
          nullptr,
          It<R>() + Scales<R>() + QcmBox<R>() + AuxBox<R>() + HighRes(),
          {},
          QcmFromInterval,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // TimeInterval goes first so that the limits below read the interval it leaves. At 3
              // ms QCM On and auxiliary recording go while the ADC may stay; at 1 ms all three go.
              TimeInterval(r);
              QcmAuxFromInterval(r, s);
              if (r.m_fSampleInterval < 0.0019999)
                  r.m_iHighResolutionAdc = 0;
              Exclusions(r);
          } },
        { kTechBE, "CBe17A", nullptr, Be<R>() + SensAndAuto<R>() },
        { kTechHMV, "CHmv19", nullptr, Hmv<R>() },
        { kTechIMP, "CImp19A", nullptr, Imp<R>(REC_FIELD(R, m_fImpCycles)) + ImpModeAndPoints<R>() },
        { kTechCP,
          "CCp17A",
          nullptr,
          Cp<R>() + QcmBox<R>() + AuxBox<R>(),
          {},
          QcmAuxFromInterval,
          nullptr,
          nullptr,
          [](R& r, bool s) {
              // As for CA, but the high-resolution ADC is left alone even when QCM On is set.
              QcmAuxFromInterval(r, s);
              if (r.m_iQcmOn)
                  r.m_iAuxiliarySignalRecording = 0;
              SegmentsToCycles(r);
          } },
        { kTechPSA, "CPsa19", nullptr, Psa<R>() },
        { kTechIMPT, "CImpt19", nullptr, Impt<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechDPA, "CDpa19", nullptr, Dpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechTPA, "CTpa19", nullptr, Tpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechDDPA, "CDdpa19", nullptr, Ddpa<R>(), {}, nullptr, nullptr, nullptr, Segments },
        { kTechCPCR, "CCpcr19", nullptr, Cpcr<R>() },
        { kTechDNPV, "CDnpv19", nullptr, Dnpv<R>() },
        { kTechOCPT,
          "COcpt17A",
          nullptr,
          Ocpt<R>() + SampleInterval<R>() + QcmBox<R>(),
          {},
          QcmFromInterval,
          nullptr,
          nullptr,
          QcmFromInterval },
        { kTechSSF, "CSsf", nullptr, Ssf<R>(false), {}, nullptr, SsfSensIn<R>, SsfSensBack<R> },
        { kTechIMPE, "CImpE19", nullptr, Impe<R>(REC_FIELD(R, m_fCyclesBelow10Hz)) },
        { kTechSTEP, "CStep19B", nullptr, Step<R>(kSixE, kSixTime) + UpperSteps<R>(kTwelveE, kTwelveTime) },
        QcmRow<R>(),
        { kTechISTEP, "CCpcs", nullptr, CurrentSteps<R>(true) },
    };
    return rows;
}

} // namespace records

int CParam17A::EditParameters()
{
    // The scale must be the one SnapSensitivity uses, since m_iSensIndex counts positions on it.
    return records::EditSeries(*this, records::CParam17ARows(), records::Scale::Steps125From01);
}

void CParam17A::ValidateAndAdjust()
{
    // The sweep dialogs take intervals below 1 mV: they climb the ladder rather than round to 0.
    records::ValidateSeries(*this, { .sweepLadder = true, .ac = records::AcRule::HarmonicOnly });
}

void CParam17A::SnapSensitivity()
{
    using namespace records;
    // Works on the index and the value together so that they keep naming the same sensitivity.
    SnapValue(Scale::Steps125From01, Snap::Margin, Charge::None, m_iTechnique, m_iSensIndex, m_fSensitivity);
}
