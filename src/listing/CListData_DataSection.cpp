// The data section of a listing: the opening block, one line per listed point with the columns
// of its technique, the running charge and time, and the segment and step headings.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "listing/CListData.h"
#include "listing/ChargeDischargeListing.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The system's single-precision constants.
constexpr float kPi = 3.1415927f;
// Turns a frequency into the angular frequency of the Mott-Schottky columns.
constexpr float kTwoPi = 6.2831855f;
// Stands in for a zero before a logarithm or a division, so a zero reading gives a very large or
// very small number instead of an infinity.
constexpr float kTiny = 1e-20f;
constexpr float kRmsToPeak = 0.63662f;

// The integer part of value when it is a finite number within the int range; false otherwise
// (a zero sample interval or scan rate makes the segment ends infinite).
bool IntegerPart(double value, long long& out)
{
    // The test is negated so that NaN, which fails both comparisons, is refused too. The bounds
    // lie one outside the int range and are exclusive: 2147483647.9 passes and truncates to
    // 2147483647.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    // The cast drops the fraction toward zero, which is why callers add a small fraction first:
    // 499.99997 + 0.1 gives 500, not 499.
    out = static_cast<long long>(value);
    return true;
}

} // namespace

// ---- Values of the data blocks, never past the values copied in ---------------------------------

float CListData::X(long long i) const
{
    // A missing array or an index out of range reads as 0, so a row still gets its column.
    return m_pfX && i >= 0 && static_cast<std::size_t>(i) < m_nX ? m_pfX[i] : 0.0f;
}

float CListData::Y(int block, long long i) const
{
    // The blocks stand end to end, m_iPoints values apart: with 1000 points, block 2 and i = 5
    // give index 2005. The product is taken in long long so that a large count cannot overflow an
    // int.
    const long long index = static_cast<long long>(block) * m_iPoints + i;
    // The index is checked against the whole array, not against its own block, so an i of
    // m_iPoints or more would read from the next block. Callers keep i below m_iPoints.
    return m_pfY && i >= 0 && index >= 0 && static_cast<std::size_t>(index) < m_nY ? m_pfY[index] : 0.0f;
}

float CListData::Z(long long i) const
{
    // Unlike Y, this takes a flat index without a block number; CP and GCD reach their second
    // block by passing m_iPoints + i.
    return m_piI && i >= 0 && static_cast<std::size_t>(i) < m_nI ? m_piI[i] : 0.0f;
}

void CListData::AppendSeparator()
{
    // The dialog gets this fixed separator whatever the text setting says.
    if (m_bToDialog) {
        m_szLine += ",  ";
    } else if (m_iSeparator == 3) {
        // Linefeed: every value stands on a line of its own.
        OutputLine();
        // The text just written must go, or the next value would be appended to it and the earlier
        // ones listed again.
        m_szLine.clear();
    } else {
        m_szLine += Separator(m_iSeparator);
    }
}

void CListData::AddExp(float value)
{
    // The separator goes first because, with the linefeed setting, it writes out the line built so
    // far; the number then starts the new line.
    AppendSeparator();
    // One digit stands before the decimal point, so four significant figures need three decimals.
    // The text is left in m_szNumber and its length in m_nNumber, which the next formatting call
    // reuses.
    FormatExp(value, m_iSigFigures - 1);
    m_szLine.append(m_szNumber, m_nNumber);
}

void CListData::AddFixed(float value, int decimals)
{
    AppendSeparator();
    FormatFixed(value, decimals);
    m_szLine.append(m_szNumber, m_nNumber);
}

void CListData::WriteHeading(const std::string& text)
{
    // The empty line sets the heading apart from the rows above it.
    LineText(std::string());
    LineText(text);
}

// Builds the row of point i in m_szLine and leaves the last OutputLine to the caller. The charge
// and time passed in must already include point i. For the AC techniques it can also change the
// stored data, so composing the same point twice may not give the same row.
void CListData::ComposeLine(long long i, float charge, float time)
{
    const int t = m_iTechnique;
    const int e = m_iSigFigures - 1;
    // Assigning, not appending, discards the previous row, so each case has to start with this
    // before it adds a column.
    const auto first = [&](const char* text) { m_szLine = text; };
    const auto modulusAndPhase = [&](float re, float im) {
        // atan2 keeps the quadrant: re = 3 and im = -4 give a modulus of 5 and a phase of -53.1
        // degrees.
        AddExp(std::sqrt(re * re + im * im));
        AddFixed(std::atan2(im, re) * 180.0f / kPi, 1);
    };
    // The current and the recorded channels: the current of the first electrode, the second
    // electrode or voltage channel, the microbalance frequency (with the charge in front of it
    // where the row has one) and the resonator's resistance (at index z of the third array).
    const auto channels = [&](bool chargeBeforeFrequency, long long z) {
        // The order of these tests is the column order. The second channel, the voltage and the
        // frequency all read block 1, so the flags tell what that block holds.
        if (m_bFirstChannel)
            AddExp(Y(0, i));
        if (m_bSecondChannel || m_bVoltageColumn)
            AddExp(Y(1, i));
        if (m_bFrequencyColumn) {
            if (chargeBeforeFrequency)
                AddExp(charge);
            AddExp(Y(1, i));
        }
        if (m_bResistanceColumn)
            AddFixed(Z(z), 1);
    };
    // The default row: also the probe scan curve outside its impedance mode.
    const auto defaultRow = [&] {
        // Here block 1 is added once even if several of its flags are set, unlike in the channel
        // columns above.
        first(FormatFixed(X(i), e));
        if (m_bFirstChannel)
            AddExp(Y(0, i));
        if (m_bSecondChannel || m_bVoltageColumn || m_bFrequencyColumn)
            AddExp(Y(1, i));
        if (m_bResistanceColumn)
            AddFixed(Z(i), 1);
        if (t == tech::FTACV && m_bListTime)
            AddExp(time);
    };

    switch (t) {
    case tech::CV:
    case tech::LSV:
        // This format has two fixed columns and ignores the separator, the significant figures and
        // the optional columns.
        if (m_bDigiSimFormat && !m_bToDialog) {
            m_szLine = plat::Format("%.3f, %+.3e", static_cast<double>(X(i)), static_cast<double>(Y(0, i)));
            return;
        }
        // The limit lies just under 0.001 so that an interval of 0.001 counts as three decimals
        // despite rounding; 0.0005 needs the fourth decimal to keep neighbouring points apart.
        first(FormatFixed(X(i), m_fSampleInterval > 0.000999f ? 3 : 4));
        channels(false, i);
        // Asking for a charge reset at each segment brings in the charge column even when the
        // charge setting itself is off.
        if (m_bFirstChannel && (m_bListCharge || m_bChargeResetSegment))
            AddExp(charge);
        if (t == tech::CV && m_bSrcFit)
            AddExp(Y(1, i));
        if (m_bListTime)
            AddExp(time);
        return;
    case tech::SCV:
    case tech::DPV:
    case tech::NPV:
    case tech::HMV:
    case tech::DNPV:
        first(FormatFixed(X(i), 3));
        if (m_bFirstChannel)
            AddExp(Y(0, i));
        // The auxiliary input's voltage as well, which the column titles name.
        if (m_bSecondChannel || m_bVoltageColumn)
            AddExp(Y(1, i));
        return;
    case tech::TAFEL: {
        first(FormatFixed(X(i), 3));
        AddExp(Y(0, i));
        // The logarithm needs a positive number, so the sign is dropped and an exact zero is
        // listed as -20.
        const float magnitude = std::fabs(Y(0, i));
        AddExp(std::log10(magnitude == 0.0f ? kTiny : magnitude));
        if (m_bListTime)
            AddExp(time);
        return;
    }
    case tech::DDPA:
        // Blocks 0 to 3 hold the four values of this row; without the flag the row is built like
        // that of the step techniques below.
        if (m_bDdpaAllPulses) {
            first(FormatFixed(X(i), 3));
            for (int b = 0; b < 4; ++b)
                AddExp(Y(b, i));
            return;
        }
        [[fallthrough]];
    case tech::CA:
    case tech::CC:
    case tech::TPA:
    case tech::SSF:
    case tech::STEP:
    case tech::IPAD:
        if (t == tech::SSF && m_bListTime) {
            // A sweep segment lists its potential, a step segment the step's potential.
            const int segment = m_iSsfSegment;
            const int step = segment / 2 - 1;
            // Odd segments are sweeps and even ones steps: segment 2 lists m_fStepE[0] and segment
            // 12 lists m_fStepE[5]. The range test keeps the index within the 20 entries.
            first(FormatExp(segment % 2 == 1 ? X(i) : (step >= 0 && step < 20 ? m_fStepE[step] : 0.0f), e));
            AddExp(time);
        } else {
            first(FormatExp(X(i), e));
        }
        channels(true, i);
        if ((t == tech::CA || t == tech::STEP || t == tech::SSF) && m_bListCharge)
            AddExp(charge);
        return;
    case tech::SWV:
        first(FormatFixed(X(i), 3));
        // With a second channel, one value per channel is listed, from blocks 0 and 3; otherwise
        // blocks 0 to 2 of the first channel are listed together.
        if (m_bSecondChannel) {
            AddExp(Y(0, i));
            AddExp(Y(3, i));
        } else if (m_bFirstChannel) {
            for (int b = 0; b < 3; ++b)
                AddExp(Y(b, i));
        }
        return;
    case tech::ACV:
    case tech::SHACV:
        first(FormatFixed(X(i), 3));
        for (int b = 0; b < 3; ++b)
            AddExp(Y(b, i));
        if (m_bFrequencyColumn)
            AddExp(Y(3, i));
        if (m_bResistanceColumn)
            AddFixed(Z(i), 1);
        // Blocks 1 and 2 are taken as the two components of a vector, and a quantity of 1 to 4
        // adds one column derived from them. Any other value leaves the row as it is.
        if (m_iDisplayQuantity >= 1 && m_iDisplayQuantity <= 4) {
            const float p = Y(1, i);
            const float q = Y(2, i);
            const float theta = std::atan2(q, p);
            const float m2 = p * p + q * q;
            float value = 0.0f;
            switch (m_iDisplayQuantity) {
            case 1:
                // Projects the vector onto the direction m_fPhase, given in degrees: p = 3 and q =
                // 4 give 3 at phase 0 and 4 at phase 90.
                value = std::sqrt(m2) * std::cos(theta - m_fPhase * kPi / 180.0f);
                break;
            case 2:
                value = -theta * 180.0f / kPi;
                break;
            case 3:
                value = (m2 / (q == 0.0f ? kTiny : q)) / (2.0f * (m_fAmplitude * kRmsToPeak) * kPi * m_fFrequency);
                break;
            default:
                value = (m_fAmplitude * kRmsToPeak) / (m2 / p);
                break;
            }
            // The derived value replaces the listing's own copy of the current.
            if (m_pfY && static_cast<std::size_t>(i) < m_nY)
                m_pfY[i] = value;
            // The row already holds the measured value of block 0, since that column was added
            // before the store above. Any later read of Y(0, i) gets the derived value instead.
            AddExp(value);
        }
        return;
    case tech::IT:
        first(FormatExp(X(i), e));
        channels(false, i);
        if (m_bListCharge && m_bFirstChannel)
            AddExp(charge);
        return;
    case tech::BE:
        first(FormatFixed(X(i), 3));
        AddExp(Y(0, i));
        AddExp(Y(1, i));
        return;
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE: {
        const float re = Y(0, i);
        const float im = Y(1, i);
        first(FormatExp(X(i), e));
        AddExp(re);
        AddExp(im);
        if (!m_bImp3Column) {
            modulusAndPhase(re, im);
            if (t == tech::IMPE && m_bMottSchottky) {
                // Series and parallel capacitance follow from the same impedance. With omega = 1,
                // re = 1 and im = -2, cs is 0.5, w is 0.5 and cp is 0.5 / 1.25 = 0.4, so the
                // reciprocal squares are 4 and 6.25. The minus sign makes cs positive for a
                // negative im.
                const float omega = kTwoPi * m_fFrequency;
                const float cs = -1.0f / (omega * (im == 0.0f ? kTiny : im));
                const float w = omega * re * cs;
                const float cp = cs / (1.0f + w * w);
                AddExp(cs);
                AddExp(1.0f / (cs * cs));
                AddExp(cp);
                AddExp(1.0f / (cp * cp));
            }
        }
        return;
    }
    case tech::CP:
    case tech::GCD:
        // The resonator's resistance of these two stands in the second block of the third array.
        first(FormatExp(X(i), e));
        // The charge goes before the frequency for a single segment only, the same condition under
        // which WriteDataSection sums a charge for these techniques.
        channels(m_fSegments == 1.0f, static_cast<long long>(m_iPoints) + i);
        return;
    case tech::PSA:
    case tech::CPCR:
    case tech::ISTEP:
    case tech::SMPL:
        first(FormatExp(X(i), e));
        channels(true, i);
        return;
    case tech::DPA:
        first(FormatFixed(X(i), 3));
        // The second channel takes precedence over the both-pulses layout, whose first column is
        // the difference of the two pulses.
        if (m_bSecondChannel) {
            AddExp(Y(0, i));
            AddExp(Y(1, i));
        } else if (m_bDpaBothPulses) {
            AddExp(Y(0, i) - Y(1, i));
            AddExp(Y(0, i));
            AddExp(Y(1, i));
        } else {
            AddExp(Y(0, i));
        }
        return;
    case tech::PSC:
        if (m_iSecmMode != 3)
            return defaultRow();
        first(FormatExp(X(i), e));
        AddExp(Y(0, i));
        AddExp(Y(1, i));
        if (!m_bImp3Column)
            modulusAndPhase(Y(0, i), Y(1, i));
        return;
    case tech::OCPT:
        first(FormatExp(X(i), e));
        channels(false, i);
        return;
    case tech::QCM:
        first(FormatFixed(X(i), 3));
        AddFixed(Y(0, i), 2);
        if (m_bResistanceColumn)
            AddFixed(Z(i), 1);
        return;
    case tech::SSTEP:
        // The currents of the steps that were sampled, each followed by a separator.
        first(FormatFixed(X(i), e));
        // This separator follows the X value; every current then brings its own trailing one, so
        // skipped steps leave no empty column.
        AppendSeparator();
        for (int b = 0; b < 3; ++b) {
            // The entries at 1, 3 and 5 belong to blocks 0, 1 and 2; a value of zero or less means
            // that step has no column.
            if (m_fSweepRate[2 * b + 1] > 0.0f) {
                m_szLine += FormatExp(Y(b, i), e);
                AppendSeparator();
            }
        }
        return;
    case tech::ECN:
        first(FormatExp(X(i), e));
        AddExp(Y(0, i));
        if (m_iNoiseMode == 2)
            AddExp(Y(1, i));
        return;
    case tech::LVDT:
        first(FormatFixed(X(i), e));
        AddFixed(Y(0, i), 1);
        AddFixed(Y(1, i), 6);
        AppendSeparator();
        return;
    case tech::ZCCC:
        // The probe's displacement (um) and its current (A) under their titles: the run keeps
        // the current first, and a current written to 0.1 would read as 0.
        first(FormatFixed(X(i), e));
        AddFixed(Y(1, i), 6);
        AddExp(Y(0, i));
        AppendSeparator();
        return;
    case tech::PITT:
        first(FormatFixed(X(i), 3));
        AddExp(Y(0, i));
        AddFixed(Y(1, i), 4);
        AppendSeparator();
        return;
    default:
        return defaultRow();
    }
}

// Writes the opening block, then either a special table or the rows, then the closing listings.
// The image, Fourier and step-pair branches return early and so skip the closing listings.
void CListData::WriteDataSection()
{
    const int t = m_iTechnique;
    const long long n = m_iPoints > 0 ? m_iPoints : 0;
    // An interval below 1 counts as 1; a zero step would keep the row loop from ever ending.
    const int k = m_iTextInt >= 1 ? m_iTextInt : 1;
    const bool sweep = tech::IsCvOrLsv(t);
    const bool battery = (t == tech::CP || t == tech::GCD) && m_bBatteryCp;
    const bool digiSimMode = m_bDigiSimFormat && sweep && !m_bToDialog;

    float charge = 0.0f;
    float time = 0.0f;
    int segment = 1;
    float firstLength = 0.0f;
    m_iSsfSegment = 1;
    // The points of the first sweep segment (the fraction keeps a whole count whole).
    const auto firstSegmentLength = [&] {
        // m_fInitPN gives the direction of the first sweep: 0 runs from the initial potential down
        // to the low limit, anything else up to the high limit.
        const float span = m_fInitPN == 0.0f ? m_fInitE - m_fLowE : m_fHighE - m_fInitE;
        return static_cast<float>(static_cast<double>(span / m_fSampleInterval) + 0.1);
    };

    // Constructed for every technique because WriteClosing is also called for CP and GCD without
    // the battery format; the storage is allocated for the battery format alone.
    ChargeDischargeListing chargeDischarge(*this);
    if (battery)
        chargeDischarge.Allocate();

    // The opening block: the column header and the first heading.
    const bool opening =
        (SectionsListed() || tech::IsProbeImage(t)) && !(m_bImp3Column && tech::IsImpedance(t) && !m_bToDialog);
    if (opening) {
        if (digiSimMode)
            WriteDigiSimHeader();
        // The image text replaces the whole section, so neither the column header nor any rows
        // follow.
        if (tech::IsProbeImage(t)) {
            WriteScanProbeText();
            return;
        }
        if (!digiSimMode) {
            LineText(BuildColumnHeader());
            LineText(std::string());
        }
        switch (t) {
        case tech::CV:
        case tech::LSV:
            firstLength = firstSegmentLength();
            if (!m_bDigiSimFormat && m_bSegmentSeparator && m_iSegFrom <= 1)
                LineText("Segment 1:");
            break;
        case tech::CA:
        case tech::CC:
            if (m_bSegmentSeparator)
                LineText("Step 1:");
            break;
        case tech::SSF:
            if (static_cast<long long>(m_iStepCount[1]) - m_iStepCount[0] > 3) {
                m_iSsfSegment = 1;
                if (m_bSegmentSeparator)
                    LineText("Segment 1:");
            }
            break;
        case tech::CP:
        case tech::GCD:
            if (battery)
                chargeDischarge.Start();
            break;
        case tech::SISECM:
            LineText("Substrate:");
            break;
        default:
            break;
        }
    }
    // The opening block may have been skipped, and the row loop needs the first segment's length
    // in either case.
    if (sweep) {
        segment = 1;
        firstLength = firstSegmentLength();
    }

    if (m_bProcFourier) {
        WriteFourierTable();
        return;
    }
    if (t == tech::STEP) {
        // An interval of exactly 5907 is not used as a spacing here but selects the pair table in
        // place of the rows.
        if (m_iTextInt == 5907) {
            WriteStepPairTable();
            return;
        }
        // There is no return after this table: the ordinary rows follow it.
        if (m_bProcPointRemove)
            WritePairedStepTable();
    }

    // What each point adds to the running charge and time.
    const bool chargeAsCa = t == tech::CA || t == tech::IT || t == tech::STEP
        || (m_bFrequencyColumn
            && (t == tech::CC || t == tech::TPA || t == tech::IPAD || t == tech::DDPA || t == tech::PSA
                || t == tech::CPCR || t == tech::ISTEP || t == tech::SMPL));
    float cpCurrent = 0.0f;
    // With a constant applied current, the charge is that current times the elapsed time, so the
    // current is chosen once by polarity and block 0 is not needed.
    const bool chargeAsCp = (t == tech::CP || t == tech::GCD) && !battery && m_bFrequencyColumn && m_fSegments == 1.0f
        && (m_fInitPN == 0.0f || m_fInitPN == 1.0f);
    if (chargeAsCp)
        cpCurrent = m_fInitPN == 0.0f ? m_fCurrent1 : m_fCurrent2;
    const auto addPoint = [&](long long j) {
        const float y = Y(0, j);
        if (sweep) {
            // For a sweep the interval is a potential step, and dividing by the scan rate gives
            // the time per point: 0.001 at a rate of 0.1 is 0.01.
            charge += y * m_fSampleInterval / m_fScanRate;
        } else if (chargeAsCa) {
            charge += y * m_fSampleInterval;
        } else if (t == tech::SSF) {
            const int s = m_iSsfSegment;
            // Sweep segments 1, 3, 5 and so on to 11 use rates 0 to 5. The clamp keeps segment 12
            // within the array, though step segments do not use the rate.
            const float rate = m_fSweepRate[std::clamp(s / 2, 0, 5)];
            if (s % 2 == 1) {
                charge += y * m_fSampleInterval / rate;
                time += m_fSampleInterval / rate;
            } else {
                // In a step segment m_fRunTime is the time each point adds.
                charge += y * m_fRunTime;
                time += m_fRunTime;
            }
        } else if (chargeAsCp) {
            charge += cpCurrent * m_fSampleInterval;
        }
        // For FTACV one period, 1 / m_fFrequency, is divided by m_fRunTime, which there acts as
        // the number of points in a period.
        if (sweep || t == tech::TAFEL)
            time += m_fSampleInterval / m_fScanRate;
        else if (t == tech::FTACV)
            time += (1.0f / m_fFrequency) / m_fRunTime;
    };

    long long added = 0; // points whose contributions are in the running sums
    long long steps = 0; // chronoamperometric steps
    if (t == tech::CA || t == tech::CC) {
        long long whole = 0;
        // The small addition keeps a count stored as 2.9999998 at 3. A count outside the int range
        // leaves steps at 0, so no step headings are written.
        if (IntegerPart(static_cast<double>(m_fSegments) + 0.001, whole))
            steps = whole;
    }
    // Every k-th point is listed, counting from one: k = 5 lists indexes 4, 9 and 14. Points after
    // the last full interval get no row.
    for (long long i = k - 1; i < n; i += k) {
        // Points that are not listed still count toward the sums, so the charge and time do not
        // depend on the listing interval.
        for (; added <= i; ++added)
            addPoint(added);

        if (battery) {
            chargeDischarge.WritePoint(i);
        } else if (!sweep || (segment >= m_iSegFrom && segment <= m_iSegTo)) {
            ComposeLine(i, charge, time);
            OutputLine();
        }

        // Segment and step bookkeeping.
        if (sweep && !digiSimMode) {
            // Later segments each span the full potential range. With limits 1 apart, an interval
            // of 0.001 and a first length of 500.1, segment 2 ends at 1500. The 0.001 guards
            // against rounding just below a whole number.
            const double end = segment == 1
                ? static_cast<double>(firstLength)
                : static_cast<double>(static_cast<float>(segment - 1) * (m_fHighE - m_fLowE) / m_fSampleInterval
                                      + firstLength)
                    + 0.001;
            long long e = 0;
            // True for the last listed point before the end e: with k = 1 and e = 500 that is i =
            // 499, so the change takes effect from the next row. The last test avoids opening a
            // segment at the very end of the data.
            if (IntegerPart(end, e) && e - k <= i && i < e && i < n - 2 - k) {
                ++segment;
                // Reset after the row is written, so the closing row of a segment still shows its
                // full charge.
                if (m_bChargeResetSegment)
                    charge = 0.0f;
                if (SectionsListed() && m_bSegmentSeparator && segment >= m_iSegFrom && segment <= m_iSegTo)
                    WriteHeading(plat::Format("Segment %d:", segment));
            }
        } else if ((t == tech::CA || t == tech::CC) && SectionsListed() && m_bSegmentSeparator && m_iStepPoints > 0) {
            // The steps whose first point lies within the next k points.
            for (long long m = i / m_iStepPoints + 1; m < steps && m * m_iStepPoints <= i + k; ++m)
                WriteHeading(plat::Format("Step %d:", static_cast<int>(m + 1)));
        } else if (t == tech::SSF) {
            // Each entry is the index just past the last point of its segment, so segment m + 1
            // runs from ends[m - 1] up to but not including ends[m].
            const int* ends = m_iStepCount;
            const bool headings = SectionsListed() && m_bSegmentSeparator;
            if (i == ends[0] - 1LL && ends[0] > 3) {
                m_iSsfSegment = 2;
                if (headings)
                    WriteHeading("Segment 2:");
            }
            // A heading is written when a boundary falls within the next k points: with ends[1] =
            // 200 and k = 1, point 199 brings "Segment 3:". A segment of zero length has equal
            // ends and never becomes the current one.
            for (int m = 1; m < 12; ++m) {
                if (i < ends[0])
                    m_iSsfSegment = 1;
                if (ends[m - 1] <= i && i < ends[m])
                    m_iSsfSegment = m + 1;
                if (headings && ends[m] - static_cast<long long>(k) <= i && i < ends[m] && m + 2 <= 12)
                    WriteHeading(plat::Format("Segment %d:", m + 2));
            }
        }
    }

    if (t == tech::CP || t == tech::GCD)
        chargeDischarge.WriteClosing();
    WriteClosingListings();
}
