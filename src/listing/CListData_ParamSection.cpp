// The parameter section of a listing: the lines of each technique in their order, with the
// conditions on instrument model and scan rate, then the iR-compensation lines.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "listing/CListData.h"
#include "listing/CListData_Param.h"
#include "platform/numtext.h"

// Writes the parameter lines of a listing, choosing a fixed sequence of Param values by technique
// and passing it to WriteParam and WriteParams. Techniques whose values depend on model, mode,
// scan rate or segment count break their sequence at that point and test the condition there. The
// step techniques and the segmented sweep-step technique loop over member arrays instead, and the
// two-electrode technique hands over to WriteSisecmBlocks. WriteIrLines and an empty line follow
// the switch for each listing that gets past the first test. The order of the values in a sequence
// is the order of the lines, so reordering one changes the listing.
void CListData::WriteParamSection()
{
    using P = Param;
    const int t = m_iTechnique;
    // A match leaves out the whole section, the iR lines and the closing empty line included.
    // ResultsListed makes the same test, so the parameters and the results disappear together;
    // change both or neither. Output to the dialog ignores the two formats.
    if (!m_bToDialog && ((m_bDigiSimFormat && tech::IsCvOrLsv(t)) || (m_bImp3Column && tech::IsImpedance(t))))
        return;
    // The image formats of the probe keep the iR lines and the closing empty line.
    const bool lines = m_bToDialog || !(tech::IsProbeImage(t) && (m_bNanoscopeHeader || m_bExcel3dFormat));

    // Both ends belong to the range: 2100 and 2199 count, 2200 does not.
    const bool model21 = m_iModel >= 2100 && m_iModel <= 2199;
    // With automatic sensitivity the line is dropped for slow scans. The limit sits just above
    // 0.01 so that a rate of 0.01 with a small rounding error still counts as slow: 0.01 hides the
    // line, 0.02 shows it. With automatic sensitivity off, the rate doesn't matter.
    const bool sweepSensitivity = m_fScanRate > 0.0100001f || !m_bAutoSens;
    // The pulse techniques DPV, NPV and DNPV call this between two WriteParams sequences, which
    // keeps the width in front of the pulse period. SCV lists its width directly, whatever the
    // model.
    const auto sampleWidth = [&] {
        if (!model21)
            WriteParam(P::SampleWidth);
    };
    const auto sensitivityIf = [&](bool shown) {
        if (shown)
            WriteParam(P::Sensitivity);
    };
    // The numbered steps of the step techniques: those with a time.
    const auto steps = [&](auto&& write) {
        // A step without a time is passed over, but the loop goes on and later steps keep their
        // own number. Times of 1, 0 and 2 s in the first three places list steps 1 and 3, not 1
        // and 2.
        for (int k = 0; k < 6; ++k)
            if (m_fStepT[k] > 0.0f)
                write(k);
    };
    // The format receives only the step number; the value goes to Line separately. The formatted
    // label is a temporary that lives until the end of this statement, so its pointer must not be
    // kept after Line returns.
    const auto numbered = [&](const char* format, int n, float value) { Line(plat::Format(format, n).c_str(), value); };

    // The sequences stay packed as a table.
    // clang-format off
    if (lines) {
        switch (t) {
        case tech::CV:
            WriteParams({ P::InitE, P::HighE, P::LowE, P::FinalEIfUsed, P::InitPN, P::ScanRateV, P::Segment,
                          P::SampleIntervalV, P::RdeRateIfOn, P::Precondition, P::QuietTime });
            sensitivityIf(sweepSensitivity);
            break;
        case tech::LSV:
            WriteParams({ P::InitE, P::FinalE, P::CenterE, P::ScanRateV, P::SampleIntervalV, P::RdeRateIfOn,
                          P::DepositionE, P::DepositionTime, P::Precondition, P::QuietTime });
            sensitivityIf(sweepSensitivity);
            break;
        case tech::SCV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE });
            // The segment count is a float, so it is compared with a value between 1 and 2 instead
            // of with 1 exactly. A count of 1 gives no line, a count of 2 gives one.
            if (m_fSegments > 1.1f)
                WriteParam(P::Segment);
            WriteParams({ P::SampleWidth, P::StepPeriod, P::RdeRateIfOn, P::DepositionE, P::DepositionTime,
                          P::Precondition, P::QuietTime, P::Sensitivity });
            break;
        case tech::TAFEL:
            WriteParams({ P::InitE, P::FinalE, P::Segment, P::HoldTimeAtEf, P::ScanRateV, P::RdeRateIfOn,
                          P::Precondition, P::QuietTime });
            break;
        case tech::CA:
            WriteParams({ P::InitE, P::HighE, P::LowE, P::InitPN, P::Step, P::PulseWidth, P::SampleIntervalS,
                          P::RdeRateIfOn, P::Precondition, P::QuietTime, P::Sensitivity });
            break;
        case tech::CC:
            WriteParams({ P::InitE, P::FinalE, P::Step, P::PulseWidth, P::SampleIntervalS, P::RdeRateIfOn,
                          P::Precondition, P::QuietTime, P::ChargeSensitivity });
            break;
        case tech::DPV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::Amplitude, P::PulseWidth });
            sampleWidth();
            WriteParams({ P::PulsePeriod, P::RdeRateIfOn, P::DepositionE, P::DepositionTime, P::Precondition,
                          P::QuietTime, P::Sensitivity });
            break;
        case tech::NPV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::PulseWidth });
            sampleWidth();
            WriteParams({ P::PulsePeriod, P::RdeRateIfOn, P::Precondition, P::QuietTime, P::Sensitivity });
            break;
        case tech::SWV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::Amplitude, P::Frequency, P::RdeRateIfOn, P::DepositionE,
                          P::DepositionTime, P::Precondition, P::QuietTime, P::Sensitivity });
            break;
        case tech::ACV:
        case tech::SHACV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::Amplitude, P::Frequency, P::SamplePeriod,
                          P::RdeRateIfOn, P::DepositionE, P::DepositionTime, P::Precondition, P::QuietTime,
                          P::Sensitivity });
            break;
        case tech::IT:
            WriteParams({ P::InitE, P::SampleIntervalS, P::RunTime, P::RdeRateIfOn, P::Precondition, P::QuietTime,
                          P::Sensitivity });
            break;
        case tech::BE:
            WriteParams({ P::InitE, P::EndCurrentRatio, P::DataStorageInterval, P::PreelectrolysisE,
                          P::PreelectrolysisTime, P::Precondition });
            break;
        case tech::HMV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::RdeRate, P::ModulFrequency, P::ModulAmplitude, P::Cycle,
                          P::Precondition, P::QuietTime, P::Sensitivity });
            break;
        case tech::IMP:
            // This tests one exact model, not a range. It lists the measuring time and cycle
            // entries 1 to 5, where the other models list the impedance method and cycle entries 2
            // to 6.
            if (m_iModel == 1800)
                WriteParams({ P::InitE, P::HighFrequency, P::LowFrequency, P::Amplitude, P::RdeRateIfOn, P::QuietTime,
                              P::MeasTime, P::Cycles1, P::Cycles2, P::Cycles3, P::Cycles4, P::Cycles5 });
            else
                WriteParams({ P::InitE, P::HighFrequency, P::LowFrequency, P::ImpedanceMethod, P::Amplitude,
                              P::RdeRateIfOn, P::QuietTime, P::Cycles2, P::Cycles3, P::Cycles4, P::Cycles5,
                              P::Cycles6 });
            break;
        case tech::CP:
        case tech::GCD:
            WriteParams({ P::CathodicAnodicCurrent, P::InitPN, P::DataStorageInterval, P::HighELimit,
                          P::HighEHoldTime, P::LowELimit, P::LowEHoldTime, P::CathodicTime, P::AnodicTime,
                          P::SwitchPolarity, P::Segment, P::RdeRateIfOn });
            break;
        case tech::PSA:
            WriteParams({ P::DepositionE, P::DepositionTime, P::FinalE });
            if ((m_iModel >= 1900 && m_iModel < 1999) || (m_iModel >= 1700 && m_iModel < 1799))
                WriteParam(P::Current);
            WriteParams({ P::RdeRateIfOn, P::Precondition, P::QuietTime });
            break;
        case tech::IMPT:
            WriteParams({ P::InitE, P::Amplitude, P::Frequency, P::SampleIntervalS, P::RunTime, P::Precondition,
                          P::QuietTime });
            break;
        case tech::DPA:
            WriteParams({ P::CleanE, P::CleanT, P::PulseE1, P::PulseT1, P::PulseE2, P::PulseT2, P::RunTime, P::InitE,
                          P::QuietTime, P::Sensitivity });
            break;
        case tech::TPA:
            WriteParams({ P::E1, P::T1, P::E2, P::T2, P::E3, P::T3, P::IncrE, P::InitE, P::FinalE, P::RunTime,
                          P::QuietTime, P::Sensitivity });
            break;
        case tech::DDPA:
            WriteParams({ P::CleanE1, P::CleanT1, P::PulseE1, P::PulseT1, P::PulseE2, P::PulseT2, P::CleanE2,
                          P::CleanT2, P::PulseE3, P::PulseT3, P::PulseE4, P::PulseT4, P::RunTime, P::InitE,
                          P::QuietTime, P::Sensitivity });
            break;
        case tech::CPCR:
            WriteParams({ P::InitialFinalCurrent, P::ScanRateA, P::DataStorageInterval, P::HighELimit, P::LowELimit,
                          P::RdeRateIfOn });
            break;
        case tech::DNPV:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::Amplitude, P::FirstPulseWidth, P::SecondPulseWidth });
            sampleWidth();
            WriteParams({ P::PulsePeriod, P::RdeRateIfOn, P::DepositionE, P::DepositionTime, P::Precondition,
                          P::QuietTime, P::Sensitivity });
            break;
        case tech::SECM:
            WriteParams({ P::ProbeE, P::Sensitivity, P::SubtE, P::XDistance, P::YDistance, P::IncrDist, P::IncrTime,
                          P::LongMove, P::EndCurrentByMode, P::MaxIncr, P::QuietTime });
            // Frequency and amplitude apply to mode 3 alone and come after the quiet time. PSC
            // repeats this test, so a change to the modes concerns both cases.
            if (m_iSecmMode == 3)
                WriteParams({ P::Frequency, P::Amplitude });
            break;
        case tech::PAC:
            WriteParams({ P::ProbeE, P::Sensitivity, P::SubtE, P::EndCurrentByMode, P::MaxIncr, P::WithdrawDist,
                          P::QuietTime });
            break;
        case tech::PSC:
            WriteParams({ P::ProbeE, P::SubtE, P::Sensitivity, P::XDistance, P::IncrDist, P::IncrTime,
                          P::ScanDirection, P::QuietTime });
            if (m_iSecmMode == 3)
                WriteParams({ P::Frequency, P::Amplitude });
            break;
        case tech::OCPT:
            WriteParams({ P::SampleIntervalV, P::RunTime });
            break;
        case tech::SSF:
            // Segments alternate sweep, step, sweep ...; a segment of three points or fewer has no block.
            if (m_iStepCount[0] > 3) {
                // Headings count segments from 1, while WriteSweep and WriteStep take an index
                // from 0 into their own kind.
                WriteSegmentHeading(1);
                WriteSweep(0);
            }
            for (int s = 1; s < 12; ++s) {
                // The counts are running totals, so a segment's points are the difference from the
                // total before it. Totals of 100, 103 and 250 give segment 2 three points and no
                // block, and segment 3 147 points, listed as sweep 1. A total that falls back to 0
                // gives a negative difference and is skipped too. The subtraction is done in long
                // long so that it cannot overflow an int.
                if (static_cast<long long>(m_iStepCount[s]) - m_iStepCount[s - 1] > 3) {
                    WriteSegmentHeading(s + 1);
                    // Even s is a sweep and odd s a step, each kind with indexes 0 to 5 over the
                    // twelve segments. For example, s = 4 is headed segment 5 and writes sweep 2,
                    // and s = 5 is headed segment 6 and writes step 2.
                    if (s % 2 == 0)
                        WriteSweep(s / 2);
                    else
                        WriteStep((s - 1) / 2);
                }
            }
            // The sampling lines are common to all segments, so they follow the loop and are
            // written even if no segment had a block.
            WriteSweepStepSampling();
            WriteParams({ P::RdeRateIfOn, P::QuietTime, P::Sensitivity });
            break;
        case tech::IMPE:
            WriteParams({ P::InitE, P::FinalE, P::IncrE, P::Frequency, P::Amplitude, P::Precondition, P::QuietTime });
            break;
        case tech::STEP:
            steps([&](int k) {
                numbered("E%d (V) = ", k + 1, m_fStepE[k]);
                numbered("T%d (s) = ", k + 1, m_fStepT[k]);
            });
            for (int k = 0; k < 6; ++k) {
                // This technique has up to twelve steps but the step arrays hold six, so steps 7
                // to 12 use the sweep arrays: the initial potential holds the step's potential and
                // the final potential holds its time. That is why a member named for a potential
                // is tested as a time here. For k = 2 the labels are E9 and T9.
                if (m_fSweepFinalE[k] > 0.0f) {
                    numbered("E%d (V) = ", k + 7, m_fSweepInitE[k]);
                    numbered("T%d (s) = ", k + 7, m_fSweepFinalE[k]);
                }
            }
            WriteParams({ P::Cycle, P::SampleIntervalS, P::RdeRateIfOn, P::QuietTime, P::Sensitivity });
            break;
        case tech::QCM:
            WriteParams({ P::SampleIntervalS, P::RunTime });
            break;
        case tech::SSTEP:
            steps([&](int k) {
                numbered("E%d (V) = ", k + 1, m_fStepE[k]);
                numbered("T%d (s) = ", k + 1, m_fStepT[k]);
                // Odd k means the even-numbered steps 2, 4 and 6. Their sample width is kept in
                // the sweep rate array under the same index, so k = 1 writes Smpl Width 2 from
                // m_fSweepRate[1].
                if (k % 2 == 1)
                    numbered("Smpl Width %d (s) = ", k + 1, m_fSweepRate[k]);
            });
            WriteParams({ P::Cycle, P::RdeRateIfOn, P::QuietTime, P::Sensitivity });
            break;
        case tech::ISTEP:
            steps([&](int k) {
                // Here the step potential array holds currents in amperes, which is why the label
                // differs from that of the other step techniques.
                numbered("i%d (A) = ", k + 1, m_fStepE[k]);
                numbered("T%d (s) = ", k + 1, m_fStepT[k]);
            });
            WriteParams({ P::Cycle, P::SampleIntervalS, P::RdeRateIfOn });
            break;
        case tech::IPAD:
            steps([&](int k) {
                numbered("E%d (V) = ", k + 1, m_fStepE[k]);
                numbered("T%d (s) = ", k + 1, m_fStepT[k]);
            });
            WriteParams({ P::Cycle, P::QuietTime, P::Sensitivity });
            break;
        case tech::SPC:
            WriteParams({ P::ProbeE, P::ProbeEOn, P::Sensitivity, P::SubtE, P::SubtEOn, P::XDistance, P::YDistance,
                          P::IncrDist, P::IncrTime, P::LongMove, P::EndCurrentByMode, P::MaxIncr, P::WithdrawDist,
                          P::QuietTime });
            break;
        case tech::SONIC:
            WriteParams({ P::Current, P::TeOn, P::TeOff, P::TSonic, P::Cycle });
            break;
        case tech::ECN:
            WriteParams({ P::OpenCircuitE, P::SampleIntervalS, P::RunTime });
            sensitivityIf(m_iNoiseMode != 1);
            break;
        case tech::SMPL:
            WriteParams({ P::SampleIntervalV, P::Frequency, P::Phase, P::Sensitivity });
            break;
        case tech::SISECM:
            WriteSisecmBlocks();
            break;
        case tech::LVDT:
            WriteParams({ P::Amplitude, P::Frequency, P::SampleIntervalS, P::SamplePeriod, P::Sensitivity });
            break;
        case tech::FTACV:
            WriteParams({ P::InitE, P::FinalE, P::Frequency, P::Amplitude, P::TotalDataPoints, P::DataPointsPerSine,
                          P::Segment, P::RdeRateIfOn, P::DepositionE, P::DepositionTime, P::QuietTime,
                          P::Sensitivity });
            break;
        case tech::ZCCC:
            WriteParams({ P::ProbeE, P::SubtE, P::QuietTime, P::SampleIntervalV, P::QuietTime, P::Current, P::MaxIncr,
                          P::Sensitivity });
            break;
        case tech::ACTB:
            WriteParams({ P::InitE, P::SampleIntervalS, P::RunTime, P::Frequency, P::Amplitude, P::QuietTime,
                          P::Sensitivity });
            break;
        case tech::GITT:
            WriteParams({ P::AnodicCathodicCurrent, P::HighELimit, P::LowELimit, P::AnodicPulseTime,
                          P::AnodicRestTime, P::CathodicPulseTime, P::CathodicRestTime, P::InitPN,
                          P::SampleIntervalS, P::Segment });
            break;
        case tech::PITT:
            WriteParams({ P::HighELimit, P::LowELimit, P::EIncr, P::PulseTime, P::RestTime, P::InitPN,
                          P::SampleIntervalS, P::Segment });
            break;
        // A technique without a case lists no parameters but still gets its iR lines and the
        // closing empty line.
        default:
            break;
        }
    }
    // clang-format on
    WriteIrLines();
    // This stands outside the test of lines, so the section ends with an empty line even when the
    // switch was skipped.
    LineText(std::string());
}

// Substrate and probe are chosen independently, by m_iScanDir and m_iProbeMode: 0 is a sweep, 1 a
// step, and another value writes no block for that electrode. The section can therefore hold two
// blocks, one or none.
void CListData::WriteSisecmBlocks()
{
    // The substrate's sweep or step, then the probe's; the data block carries the probe's
    // interval, segments and quiet time in other members.
    const auto block = [&](int electrode,
                           bool sweep,
                           float rateOrWidth,
                           float interval,
                           float segments,
                           float quiet,
                           int sensitivity) {
        // Index 0 is the substrate and index 1 the probe. Both potentials come from the sweep
        // arrays even when the electrode is stepped.
        Line("Init E (V) = ", m_fSweepInitE[electrode]);
        Line("Final E (V) = ", m_fSweepFinalE[electrode]);
        // The flag changes the label and nothing else. The caller must pass a scan rate with true
        // and a pulse width with false, or the value appears under the wrong name.
        Line(sweep ? "Scan Rate (V/s) = " : "Pulse Width (s) = ", rateOrWidth);
        Line("Smpl Interval = ", interval);
        Line("Segment = ", segments);
        Line("Quiet Time (s) = ", quiet);
        WriteSensitivityIndex(sensitivity);
    };
    if (m_iScanDir == 0) {
        LineText("Substrate Sweep:");
        // WriteSensitivityIndex is given the stored index plus one, so a stored 4 is passed as 5.
        // The probe's index is shifted in the same way.
        block(0, true, m_fSweepRate[0], m_fSubstrateSmplInt, m_fSegments, m_fQuietTime, m_iSensIndex + 1);
    } else if (m_iScanDir == 1) {
        LineText("Substrate Step:");
        // A step takes its interval from m_fStepT[0], not from the substrate interval used for the
        // sweep.
        block(0, false, m_fPulseWidth, m_fStepT[0], m_fSegments, m_fQuietTime, m_iSensIndex + 1);
    }
    if (m_iProbeMode == 0) {
        LineText(" ");
        LineText("Probe Sweep:");
        // For this technique m_fSampleWidth is the probe's interval, m_fCycles[1] its segments and
        // m_fRunTime its quiet time. Treating these members by their names would mislabel the
        // values.
        block(1, true, m_fSweepRate[1], m_fSampleWidth, m_fCycles[1], m_fRunTime, m_iSensIndex2 + 1);
    } else if (m_iProbeMode == 1) {
        LineText("Probe Step:");
        block(1, false, m_fPulseWidth2, m_fStepT[1], m_fCycles[1], m_fRunTime, m_iSensIndex2 + 1);
    }
}

// Writes two independent things: a notice that current interrupt was applied, and the resistances.
// Either can appear without the other, and with neither the method writes nothing.
void CListData::WriteIrLines()
{
    const int t = m_iTechnique;
    // Mode 2 alone is not enough; the measurement must also be slow. CV and LSV need a scan rate
    // of at most 0.04, CA and IT a sample interval of at least 0.02. A CV at 0.05 gets no notice
    // although the mode is set, and other techniques never do.
    const bool interrupt = m_iIrCompMode == 2
        && ((tech::IsCvOrLsv(t) && m_fScanRate <= 0.04f)
            || ((t == tech::CA || t == tech::IT) && m_fSampleInterval >= 0.02f));
    if (interrupt)
        LineText("Current Interrupt iR Comp Applied");
    // A resistance below 0.001 counts as no compensation and also suppresses the uncompensated
    // value. With 50 and 0.5 ohm the listing shows Comp R as 50.0 and no UC R line, because the
    // second value must exceed 1.
    if (m_fCompR >= 0.001f) {
        LineText(plat::Format("Comp R (ohm) = %.1f", static_cast<double>(m_fCompR)));
        if (m_fUncompR > 1.0f)
            LineText(plat::Format("UC R (ohm) = %.1f", static_cast<double>(m_fUncompR)));
    }
}
