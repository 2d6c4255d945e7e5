// The parameter lines of a listing: one writer per labelled quantity, with its member, its
// number format and the condition under which it is left out.
#include "listing/CListData.h"
#include "listing/CListData_Param.h"
#include "platform/numtext.h"

// Turns the run parameters stored in the object into labelled text lines. Callers pass WriteParams
// a list of Param values, and WriteParam maps each to a label, a member and, for some, a condition
// that leaves the line out. The other writers put out fixed groups: a segment heading, a sweep, a
// step, sampling intervals or a sensitivity. The lines go through LineText or Line, which both
// overwrite the shared m_szLine and then call OutputLine, so text a caller has begun in m_szLine
// is lost.
void CListData::LineText(const std::string& text)
{
    m_szLine = text;
    OutputLine();
}

// The value is appended straight after the label, so the label has to bring its own " = ".
// Quantities that need a set number of decimals bypass this and pass FormatFixed text to LineText.
void CListData::Line(const char* label, float value)
{
    m_szLine = label;
    m_szLine += FormatNumber(value);
    OutputLine();
}

// The order of the list is the order of the lines. An entry whose condition fails simply drops
// out, so callers can list conditional quantities without testing them first.
void CListData::WriteParams(std::initializer_list<Param> lines)
{
    for (const Param line : lines)
        WriteParam(line);
}

// Several members serve more than one quantity, and the Param value decides which label applies:
// m_fStepT[0] can appear as t1, Clean T, Cathodic Time, Te On or Pulse Time. Changing how such a
// member is stored or formatted therefore affects every case that reads it.
void CListData::WriteParam(Param line)
{
    // The impedance bands, highest first: label, low end, high end (0: no upper test). The
    // stored frequencies are compared with the floats of the band ends, so that a frequency typed
    // at an end lies on it: a high frequency of 0.1 Hz is not above 0.1.
    struct Band
    {
        const char* label;
        // Bound that m_fLowFreq must lie below for the band to count; it is the larger frequency
        // of the band.
        float low;
        // Bound that m_fHighFreq must exceed; 0 switches this test off.
        float high;
    };
    // The position in this table is also the index into m_fCycles, so the rows must stay in the
    // order of that array.
    static constexpr Band kBands[6] = {
        { "Cycles (1-10Hz) = ", 10.0f, 1.0f },        { "Cycles (.1-1Hz) = ", 1.0f, 0.1f },
        { "Cycles (.01-.1Hz) = ", 0.1f, 0.01f },      { "Cycles (.001-.01Hz) = ", 0.01f, 0.001f },
        { "Cycles (.0001-.001Hz) = ", 0.001f, 0.0f }, { "Cycles (.00001-.0001Hz) = ", 0.0001f, 0.0f },
    };
    // A band gets its line when the scanned range reaches into it. With 0.05 Hz to 100 Hz, bands
    // 0, 1 and 2 pass (0.05 is below 10, 1 and 0.1), while band 3 fails because 0.05 is not below
    // 0.01. Both tests are strict, so a scan that stops exactly at 1 Hz writes band 0 but not band
    // 1.
    const auto band = [&](int b) {
        if (m_fLowFreq < kBands[b].low && (kBands[b].high == 0.0f || m_fHighFreq > kBands[b].high))
            Line(kBands[b].label, m_fCycles[b]);
    };
    // A stored time is compared with the float of its threshold, so that a time typed at the
    // threshold (1e-6 s, 1e-5 s, 0.0099 s) passes.
    const bool deposition = m_bStripping && m_fDepositionTime >= 1e-6f;
    // Gates the potential and the time together, so neither line appears without the other.
    // HoldTimeAtEf prints the same m_fPreelecTime without this test.
    const bool preelectrolysis = m_fPreelecTime >= 1e-5f;
    // Decides for both E2 and t2. Other cases that read index 1 of the step arrays, such as
    // PulseE1 or AnodicTime, are written whatever the duration.
    const bool secondStep = m_fStepT[1] >= 0.0099f;

    // There is no default: a Param value without a case here writes nothing, so a new enumerator
    // needs its own case to show up in a listing.
    switch (line) {
    // ---- Potentials
    case Param::InitE:
        return Line("Init E (V) = ", m_fInitE);
    case Param::HighE:
        return Line("High E (V) = ", m_fHighE);
    case Param::HighELimit:
        return Line("High E Limit (V) = ", m_fHighE);
    case Param::LowE:
        return Line("Low E (V) = ", m_fLowE);
    case Param::LowELimit:
        return Line("Low E Limit (V) = ", m_fLowE);
    case Param::FinalEIfUsed:
        if (m_bFinalE)
            Line("Final E (V) = ", m_fFinalE);
        return;
    case Param::FinalE:
        return Line("Final E (V) = ", m_fFinalE);
    case Param::CenterE:
        // Written with a fixed four decimals instead of the FormatNumber form that Line uses.
        if (m_bCenterE)
            LineText(std::string("Center E (V) = ") + FormatFixed(m_fCenterE, 4));
        return;
    case Param::OpenCircuitE:
        // Reads the same member as CenterE, but under its own label and depending on m_iNoiseMode
        // instead of m_bCenterE.
        if (m_iNoiseMode != 0)
            LineText(std::string("Open Circuit E (V) = ") + FormatFixed(m_fCenterE, 4));
        return;
    case Param::IncrE:
        return Line("Incr E (V) = ", m_fIncrE);
    case Param::EIncr:
        return Line("E Incr (V) = ", m_fIncrE);
    case Param::E1:
        return Line("E1 (V) = ", m_fStepE[0]);
    case Param::E2:
        if (secondStep)
            Line("E2 (V) = ", m_fStepE[1]);
        return;
    case Param::E3:
        return Line("E3 (V) = ", m_fStepE[2]);
    case Param::T1:
        return Line("t1 (s) = ", m_fStepT[0]);
    case Param::T2:
        if (secondStep)
            Line("t2 (s) = ", m_fStepT[1]);
        return;
    case Param::T3:
        return Line("t3 (s) = ", m_fStepT[2]);
    case Param::ProbeE:
        return Line("Probe E (V) = ", m_fProbeE);
    case Param::ProbeEOn:
        return Line("Probe E On (V) = ", m_fProbeEOn);
    case Param::SubtE:
        if (m_bSubstrateOn)
            Line("Subt. E (V) = ", m_fSubstrateE);
        return;
    case Param::SubtEOn:
        if (m_bSubstrateOn)
            Line("Subt. E On (V) = ", m_fSubstrateEOn);
        return;
    case Param::CleanE:
        return Line("Clean E (V) = ", m_fStepE[0]);
    case Param::CleanT:
        return Line("Clean T (sec) = ", m_fStepT[0]);
    // The numbered clean and pulse quantities share the six step slots in this order: clean 1,
    // pulse 1, pulse 2, clean 2, pulse 3, pulse 4. That is why Clean E2 reads index 3 and Pulse E3
    // reads index 4, not the indexes their numbers suggest.
    case Param::CleanE1:
        return Line("Clean E1 (V) = ", m_fStepE[0]);
    case Param::CleanT1:
        return Line("Clean T1 (s) = ", m_fStepT[0]);
    case Param::CleanE2:
        return Line("Clean E2 (V) = ", m_fStepE[3]);
    case Param::CleanT2:
        return Line("Clean T2 (s) = ", m_fStepT[3]);
    case Param::PulseE1:
        return Line("Pulse E1 (V) = ", m_fStepE[1]);
    case Param::PulseT1:
        return Line("Pulse T1 (s) = ", m_fStepT[1]);
    case Param::PulseE2:
        return Line("Pulse E2 (V) = ", m_fStepE[2]);
    case Param::PulseT2:
        return Line("Pulse T2 (s) = ", m_fStepT[2]);
    case Param::PulseE3:
        return Line("Pulse E3 (V) = ", m_fStepE[4]);
    case Param::PulseT3:
        return Line("Pulse T3 (s) = ", m_fStepT[4]);
    case Param::PulseE4:
        return Line("Pulse E4 (V) = ", m_fStepE[5]);
    case Param::PulseT4:
        return Line("Pulse T4 (s) = ", m_fStepT[5]);
    case Param::DepositionE:
        // Needs its own flag on top of the deposition test, so a deposition time can be listed
        // without a potential.
        if (deposition && m_bDepositionE)
            Line("Deposition E (V) = ", m_fDepositionE);
        return;
    case Param::DepositionTime:
        // The charge line depends on the time line: a positive charge is not listed when stripping
        // is off or the deposition time is below its threshold.
        if (deposition) {
            Line("Deposition Time (sec) = ", m_fDepositionTime);
            if (m_fDepositionCharge > 0.0f)
                Line("Deposition Charge (C) = ", m_fDepositionCharge);
        }
        return;
    case Param::PreelectrolysisE:
        if (preelectrolysis)
            Line("Preelectrolysis E (V) = ", m_fPreelecE);
        return;
    case Param::PreelectrolysisTime:
        if (preelectrolysis)
            Line("Preelectrolysis Time (s) = ", m_fPreelecTime);
        return;
    case Param::HoldTimeAtEf:
        return Line("Hold Time at Ef (sec) = ", m_fPreelecTime);
    case Param::Precondition:
        if (m_bPrecondition) {
            for (int k = 0; k < 3; ++k) {
                // A stage without a positive time is skipped as a pair, and the others keep their
                // numbers: with times 5, 0 and 2 the lines are E1, T1, E3 and T3.
                if (m_fPrecondT[k] > 0.0f) {
                    // The formatted label is a temporary that lives until the end of the full
                    // statement, so the pointer from c_str() stays valid throughout the call to
                    // Line.
                    Line(plat::Format("Precond E%d (V) = ", k + 1).c_str(), m_fPrecondE[k]);
                    Line(plat::Format("Precond T%d (sec) = ", k + 1).c_str(), m_fPrecondT[k]);
                }
            }
        }
        return;

    // ---- Times, rates and counts
    case Param::QuietTime:
        return Line("Quiet Time (sec) = ", m_fQuietTime);
    case Param::SampleWidth:
        return Line("Sample Width (sec) = ", m_fSampleWidth);
    case Param::PulseWidth:
        return Line("Pulse Width (sec) = ", m_fPulseWidth);
    case Param::FirstPulseWidth:
        return Line("1st Pulse Width (sec) = ", m_fPulseWidth);
    case Param::SecondPulseWidth:
        return Line("2nd Pulse Width (sec) = ", m_fPulseWidth2);
    case Param::PulsePeriod:
        return Line("Pulse Period (sec) = ", m_fPeriod);
    case Param::StepPeriod:
        return Line("Step Period (sec) = ", m_fPeriod);
    case Param::SamplePeriod:
        return Line("Sample Period (sec) = ", m_fPeriod);
    case Param::RunTime:
        return Line("Run Time (sec) = ", m_fRunTime);
    case Param::SampleIntervalV:
        return Line("Sample Interval (V) = ", m_fSampleInterval);
    case Param::SampleIntervalS:
        return Line("Sample Interval (s) = ", m_fSampleInterval);
    case Param::DataStorageInterval:
        return Line("Data Storage Interval (s) = ", m_fSampleInterval);
    case Param::CathodicTime:
        return Line("Cathodic Time (s) = ", m_fStepT[0]);
    case Param::AnodicTime:
        return Line("Anodic Time (s) = ", m_fStepT[1]);
    case Param::HighEHoldTime:
        // Only an exact zero suppresses the line; a very small hold time is still listed.
        if (m_fStepT[2] != 0.0f)
            Line("High E Hold Time (s) = ", m_fStepT[2]);
        return;
    case Param::LowEHoldTime:
        if (m_fStepT[3] != 0.0f)
            Line("Low E Hold Time (s) = ", m_fStepT[3]);
        return;
    case Param::TeOn:
        return Line("Te On (s) = ", m_fStepT[0]);
    case Param::TeOff:
        return Line("Te Off (s) = ", m_fStepT[1]);
    case Param::TSonic:
        return Line("T Sonic (s) = ", m_fStepT[2]);
    case Param::AnodicPulseTime:
        return Line("Anodic Pulse Time (s) = ", m_fStepT[0]);
    case Param::CathodicPulseTime:
        return Line("Cathodic Pulse Time (s) = ", m_fStepT[1]);
    case Param::AnodicRestTime:
        return Line("AnodicRest Time (s) = ", m_fStepT[2]);
    case Param::CathodicRestTime:
        return Line("Cathodic Rest Time (s) = ", m_fStepT[3]);
    case Param::PulseTime:
        return Line("Pulse Time (s) = ", m_fStepT[0]);
    case Param::RestTime:
        return Line("Rest Time (s) = ", m_fStepT[1]);
    case Param::IncrTime:
        return Line("Incr. Time (s) = ", m_fIncrTime);
    case Param::MeasTime:
        // The comparison is strict, so a high frequency of exactly 10 Hz leaves the line out.
        if (m_fHighFreq > 10.0f)
            Line("Meas Time (sec) = ", m_fMeasTime);
        return;
    case Param::ScanRateV:
        return Line("Scan Rate (V/s) = ", m_fScanRate);
    case Param::ScanRateA:
        return Line("Scan Rate (A/s) = ", m_fScanRate);
    case Param::Segment:
        return Line("Segment = ", m_fSegments);
    case Param::Cycle:
        return Line("Cycle = ", m_fSegments);
    case Param::Step:
        return Line("Step = ", m_fSegments);
    case Param::InitPN:
        // Zero gives N and everything else P. WriteDigiSimHeader is narrower: it names the
        // switching and end potentials only for exactly 0 or 1.
        return LineText(std::string("Init P/N = ") + (m_fInitPN != 0.0f ? "P" : "N"));
    case Param::TotalDataPoints:
        // The count is stored as a float; zero decimals make it read as a whole number.
        return LineText(std::string("Total Data Points = ") + FormatFixed(m_fTotalPoints, 0));
    case Param::DataPointsPerSine:
        // Here m_fRunTime carries a number of points, not a time, hence the whole-number format.
        return LineText(std::string("Data Points per Sine = ") + FormatFixed(m_fRunTime, 0));

    // ---- Alternating current and impedance
    case Param::Amplitude:
        return Line("Amplitude (V) = ", m_fAmplitude);
    case Param::ModulAmplitude:
        return Line("Modul Amplitude (rpm) = ", m_fAmplitude);
    case Param::Frequency:
        return Line("Frequency (Hz) = ", m_fFrequency);
    case Param::ModulFrequency:
        return Line("Modul Frequency (Hz) = ", m_fFrequency);
    case Param::Phase:
        return Line("Phase (deg) = ", m_fPhase);
    case Param::HighFrequency:
        return Line("High Frequency (Hz) = ", m_fHighFreq);
    case Param::LowFrequency:
        return Line("Low Frequency (Hz) = ", m_fLowFreq);
    case Param::Cycles1:
        return band(0);
    case Param::Cycles2:
        return band(1);
    case Param::Cycles3:
        return band(2);
    case Param::Cycles4:
        return band(3);
    case Param::Cycles5:
        return band(4);
    case Param::Cycles6:
        return band(5);
    case Param::ImpedanceMethod: {
        static constexpr const char* kMethods[3] = { "Imp FT", "Imp SF", "Imp GS" };
        // The range test protects the array access. An index outside 0 to 2 falls back to
        // m_bImpFt, which can only tell FT from SF, so "Imp GS" needs the index.
        if (m_iImpMethod >= 0 && m_iImpMethod <= 2)
            return LineText(kMethods[m_iImpMethod]);
        return LineText(m_bImpFt ? "Imp FT" : "Imp SF");
    }

    // ---- Currents and end conditions
    case Param::Current:
        return Line("Current (A) = ", m_fCurrent1);
    case Param::AnodicCathodicCurrent:
        // The anodic current first, each under its own name (a text file reads them back by it).
        Line("Anodic Current (A) = ", m_fCurrent2);
        return Line("Cathodic Current (A) = ", m_fCurrent1);
    case Param::CathodicAnodicCurrent:
        Line("Cathodic Current (A) = ", m_fCurrent1);
        return Line("Anodic Current (A) = ", m_fCurrent2);
    case Param::InitialFinalCurrent:
        // The same two members as in the anodic and cathodic cases above, here as the start and
        // end of a range.
        Line("Initial Current (A) = ", m_fCurrent1);
        return Line("Final Current (A) = ", m_fCurrent2);
    case Param::EndCurrentRatio:
        return Line("End Current Ratio (%) = ", m_fEndCurrentRatio);
    case Param::EndCurrentByMode:
        // Mode 0 lists the ratio and mode 1 the level; another mode writes no line.
        if (m_iEndCurrentMode == 0)
            Line("End Current Ratio (%) = ", m_fEndCurrentRatio);
        else if (m_iEndCurrentMode == 1)
            Line("End Current Level (A) = ", m_fEndCurrentLevel);
        return;

    // ---- Sensitivity and rotation
    case Param::Sensitivity:
        // Automatic sensitivity replaces the value, so m_fSensitivity is not listed in that case.
        if (m_bAutoSens)
            return LineText("Auto Sens");
        return Line("Sensitivity (A/V) = ", m_fSensitivity);
    case Param::ChargeSensitivity: {
        // The charge scales of chronocoulometry follow the twelve current scales.
        if (m_iSensIndex <= 11)
            return Line("Sensitivity (A/V) = ", m_fSensitivity);
        static constexpr float kChargeScales[4] = { 1e-6f, 1e-7f, 1e-8f, 1e-9f };
        // Indexes 12 to 15 select the table entry after subtracting 12: index 14 reads entry 2,
        // 1e-8. A larger index is listed as 1e-6 instead of reading past the table.
        return Line("Sensitivity (C/V) = ", m_iSensIndex <= 15 ? kChargeScales[m_iSensIndex - 12] : 1e-6f);
    }
    case Param::RdeRateIfOn:
        // Both conditions must hold: with the flag set, a rate of 9 rpm still writes nothing.
        // RdeRate lists the same member unconditionally.
        if (m_bRde && m_fRdeRate >= 10.0f)
            Line("RDE Rate (rpm) = ", m_fRdeRate);
        return;
    case Param::RdeRate:
        return Line("RDE Rate (rpm) = ", m_fRdeRate);

    // ---- Scanning probe
    case Param::MaxIncr:
        return Line("Max Incr (um) = ", m_fMaxIncr);
    case Param::XDistance:
        return Line("X Distance (um) = ", m_fXDistance);
    case Param::YDistance:
        return Line("Y Distance (um) = ", m_fYDistance);
    case Param::IncrDist:
        return Line("Incr. Dist. (um) = ", m_fIncrDist);
    case Param::WithdrawDist:
        return Line("Withdraw Dist (um) = ", m_fWithdrawDist);
    case Param::ScanDirection: {
        // A direction without a name writes no line.
        static constexpr const char* kDirections[3] = { "Scan Direction = X",
                                                        "Scan Direction = Y",
                                                        "Scan Direction = Z" };
        if (m_iScanDir >= 0 && m_iScanDir <= 2)
            LineText(kDirections[m_iScanDir]);
        return;
    }
    case Param::LongMove:
        // WriteScanProbeText uses the same member to choose which axis takes its position count
        // from the distance and which from the image size.
        return LineText(m_iLongMove != 0 ? "Long Move = Y" : "Long Move = X");
    case Param::SwitchPolarity:
        if (m_iSwitchPolarity == 0)
            LineText("Current Switching Polarity = Potential");
        else if (m_iSwitchPolarity == 1)
            LineText("Current Switching Polarity = Time");
        return;
    }
}

// An empty line sets the segment off from the text before it. The number becomes a float only to
// go through Line, which changes nothing for ordinary segment counts.
void CListData::WriteSegmentHeading(int n)
{
    LineText(std::string());
    Line("Segment = ", static_cast<float>(n));
}

// The index k is zero-based and not checked, so the caller must keep it within all three sweep
// arrays. WriteStepPairTable reads m_fSweepFinalE as the durations of steps 7 to 12, so these
// values are potentials only for techniques that store sweeps there.
void CListData::WriteSweep(int k)
{
    Line("Init E (V) = ", m_fSweepInitE[k]);
    Line("Final E (V) = ", m_fSweepFinalE[k]);
    Line("Scan Rate (V/s) = ", m_fSweepRate[k]);
}

// The index k is zero-based and unchecked. The labels carry no step number, so the reader can tell
// steps apart only by their order or by a heading written before them.
void CListData::WriteStep(int k)
{
    Line("Step E (V) = ", m_fStepE[k]);
    Line("Step Time (s) = ", m_fStepT[k]);
}

void CListData::WriteSweepStepSampling()
{
    LineText(std::string());
    Line("Sweep Smpl Int (V) = ", m_fSampleInterval);
    // For this pair of lines m_fRunTime holds the sampling interval of the steps, while
    // m_fSampleInterval holds that of the sweeps in volts.
    Line("Step Smpl Int (s) = ", m_fRunTime);
}

// Takes the exponent itself, not a value: index 6 gives "1e-6". The minus sign is part of the
// text, so the index must not be negative; -3 would print "1e--3".
void CListData::WriteSensitivityIndex(int index)
{
    LineText(plat::Format("Sensitivity (A/V) = 1e-%d", index));
}
