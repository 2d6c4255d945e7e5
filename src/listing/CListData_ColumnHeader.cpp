// The column-header line of the data section by technique and listing options, and the block
// of CV-fit results that stands above the header of a fitted voltammogram.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "listing/CListData.h"
#include "platform/codepage.h"
#include "platform/numtext.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

std::string CListData::HeaderSeparator() const
{
    // The header always stays one line: the Linefeed code joins its labels with a comma.
    if (m_bToDialog)
        return ",  ";
    return m_iSeparator == 3 ? ", " : SeparatorText(m_iSeparator);
}

std::string CListData::BuildColumnHeader()
{
    std::vector<std::string> header;
    // Each variant that applies replaces the header built so far; later labels are appended.
    const auto set = [&](std::initializer_list<const char*> labels) { header.assign(labels.begin(), labels.end()); };
    const auto add = [&](const std::string& label) { header.push_back(label); };

    const bool second = m_bSecondChannel;
    const bool voltage = m_bVoltageColumn;
    const bool qcm = m_bFrequencyColumn;
    const bool qcmRes = m_bFrequencyColumn && m_bResistanceColumn;
    const bool charge = m_bListCharge;
    constexpr const char* E = "Potential/V";
    constexpr const char* I = "Current/A";
    constexpr const char* T = "Time/sec";
    constexpr const char* Q = "Charge/C";
    constexpr const char* F = "Frequency/Hz";
    constexpr const char* R = "Resistance/ohm";
    constexpr const char* V = "Voltage/V";
    constexpr const char* I1 = "i1/A";
    constexpr const char* I2 = "i2/A";
    constexpr const char* Q1 = "Q1/C";
    constexpr const char* Zr = "Z'/ohm";
    constexpr const char* Zi = "Z\"/ohm";
    // The labels of the recorded channels: plain, second electrode, voltage channel, microbalance
    // frequency, frequency with resistance; each variant that applies replaces the ones before.
    using Labels = std::initializer_list<const char*>;
    const auto channels =
        [&](Labels plain, Labels secondLabels, Labels voltageLabels, Labels qcmLabels, Labels qcmResLabels) {
            set(plain);
            if (second)
                set(secondLabels);
            if (voltage)
                set(voltageLabels);
            if (qcm)
                set(qcmLabels);
            if (qcmRes)
                set(qcmResLabels);
        };
    const auto impedance = [&](const char* x) {
        if (m_bImp3Column)
            set({ x, Zr, Zi });
        else
            set({ x, Zr, Zi, "Z/ohm", "Phase/deg" });
    };

    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        if (m_iTechnique == tech::CV)
            WriteCvFitBlock();
        // The lines list the charge also where it is only reset each segment.
        if (!charge && !m_bChargeResetSegment)
            channels({ E, I }, { E, I1, I2 }, { E, I, V }, { E, I, F }, { E, I, F, R });
        else
            channels({ E, I, Q }, { E, I1, I2, Q1 }, { E, I, V, Q }, { E, I, F, Q }, { E, I, F, R, Q });
        if (m_bSrcFit)
            add("Fitting Current/A");
        if (m_bListTime)
            add("Time/s");
        break;
    case tech::TAFEL:
        set({ E, I, "log(i/A)" });
        if (m_bListTime)
            add("Time/s");
        break;
    case tech::ACTB:
        // Its lines hold the channels alone, without a charge.
        channels({ T, I }, { T, I1, I2 }, { T, I1, V }, { T, I1, F }, { T, I1, F, R });
        break;
    case tech::CA:
        // With the microbalance the charge stands in front of the frequency in any case.
        if (!charge)
            channels({ T, I }, { T, I1, I2 }, { T, I1, V }, { T, I1, Q, F }, { T, I1, Q, F, R });
        else
            channels({ T, I, Q }, { T, I1, I2, Q1 }, { T, I1, V, Q }, { T, I1, Q, F, Q }, { T, I1, Q, F, R, Q });
        break;
    case tech::CC:
        // The auxiliary input's voltage follows the charge on each line.
        set({ T, Q });
        if (voltage)
            set({ T, Q, V });
        break;
    case tech::SWV:
        set({ E, "Diff(i/A)", "For(i/A)", "Rev(i/A)" });
        if (second)
            set({ E, I1, I2 });
        break;
    case tech::ACV:
    case tech::SHACV:
        set({ E, "Total(i/A)", "In-phase(i/A)", "Out-of-phase(i/A)" });
        if (qcm)
            set({ E, "Total(i/A)", "In-phase(i/A)", "Out-of-phase(i/A)", "QCM/Hz" });
        if (qcmRes)
            set({ E, "Total(i/A)", "In-phase(i/A)", "Out-of-phase(i/A)", "QCM/Hz", "QCM Res/ohm" });
        switch (m_iDisplayQuantity) {
        case 1:
            add(plat::Format("%.1f_deg(i/A)", static_cast<double>(m_fPhase)));
            break;
        case 2:
            add("Phase(deg)");
            break;
        case 3:
            add("Capacitance(F)");
            break;
        case 4:
            add("Resistance(Ohm)");
            break;
        default:
            break;
        }
        break;
    case tech::IT:
        if (!charge)
            channels({ T, I }, { T, I1, I2 }, { T, I1, V }, { T, I1, F }, { T, I1, F, R });
        else
            channels({ T, I, Q }, { T, I1, I2, Q1 }, { T, I1, V, Q1 }, { T, I1, F, Q }, { T, I1, F, R, Q });
        break;
    case tech::BE:
        set({ T, Q, I });
        break;
    case tech::IMP:
        impedance("Freq/Hz");
        break;
    case tech::IMPT:
        impedance("time/s");
        break;
    case tech::IMPE:
        impedance(E);
        if (m_bMottSchottky) {
            for (const char* label : { "Cs/F", "1/Cs*Cs", "Cp/F", "1/Cp*Cp" })
                add(label);
        }
        break;
    case tech::CP:
    case tech::GCD:
        if (m_bBatteryCp) {
            set({ T,
                  E,
                  "Step",
                  "Cycle",
                  I,
                  "ChargeCapacity(Ah)",
                  "DischargeCapacity(Ah)",
                  "ChargeEnergy(Wh)",
                  "DischargeEnergy(Wh)",
                  "dV/dt(V/s)" });
            break;
        }
        set({ T, E });
        if (voltage)
            set({ T, E, V });
        if (second)
            set({ T, E, I });
        if (m_fSegments == 1.0f) {
            if (qcm)
                set({ T, E, Q, F });
            if (qcmRes)
                set({ T, E, Q, F, R });
        } else {
            if (qcm)
                set({ T, E, F });
            if (qcmRes)
                set({ T, E, F, R });
        }
        break;
    case tech::PSA:
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::GITT:
        set({ T, E });
        if (qcm)
            set({ T, E, F });
        if (qcmRes)
            set({ T, E, F, R });
        break;
    case tech::DPA:
        if (m_bDpaBothPulses)
            set({ "Time/s", "Diff(i/A)", "For(i/A)", "Rev(i/A)" });
        else
            set({ T, I });
        if (second)
            set({ T, I1, I2 });
        break;
    case tech::TPA:
        // The second electrode's current is a column of its own, titled as the two
        // electrodes of differential pulse amperometry are.
        if (second)
            set({ m_fIncrE == 0.0f ? T : E, I1, I2 });
        else
            set({ m_fIncrE == 0.0f ? T : E, I });
        break;
    case tech::DDPA:
        if (m_bDdpaAllPulses)
            set({ "Time/s", I1, I2, "i3/A", "i4/A" });
        else
            set({ T, I1, I2 });
        break;
    case tech::PAC:
        set({ "Distance/um", I });
        break;
    case tech::PSC:
        switch (m_iSecmMode) {
        case 0:
            set({ "Distance/um", I });
            break;
        case 1:
            set({ "Distance/um", E });
            break;
        case 2:
            set({ "Distance/um", "Height/um" });
            break;
        case 3:
            impedance("time/s");
            break;
        default:
            break;
        }
        break;
    case tech::SSF: {
        // A label joined with "__or__" names the two kinds of x column of sweep and step segments.
        const bool timeOnly = m_bListTime && !voltage;
        const bool timeVoltage = m_bListTime && voltage;
        if (!charge) {
            set({ E, "i/A__or__Time/sec", "i/A" });
            if (voltage)
                set({ E, I, "Voltage/V__or__Time/sec", I, V });
            if (second)
                set({ E, I1, "i2/A__or__Time/sec", I1, I2 });
            if (timeOnly)
                set({ E, T, "i/A" });
            if (timeVoltage)
                set({ E, T, "i/A", V });
        } else {
            set({ E, "i/A  or  Time/sec", "i/A", Q });
            if (voltage)
                set({ E, I, "Voltage/V__or__Time/sec", I, V, Q });
            if (second)
                set({ E, I1, "i2/A__or__Time/sec", I1, I2, Q1 });
            if (timeOnly)
                set({ E, T, "i/A", Q1 });
            if (timeVoltage)
                set({ E, T, "i/A", V, Q1 });
        }
        break;
    }
    case tech::STEP:
        // The two listings of step data as pairs of currents.
        if (m_iTextInt == 5907 || m_bProcPointRemove)
            set({ T, "Current 1/A", "Curren 2/A" });
        else if (charge)
            set({ T, I, Q });
        else
            set({ T, I });
        break;
    case tech::QCM:
        if (qcm)
            set({ T, "dF/Hz" });
        if (qcmRes)
            set({ T, "dF/Hz", "dR/ohm" });
        break;
    case tech::SSTEP:
        set({ T });
        for (int b = 0; b < 3; ++b)
            if (m_fSweepRate[2 * b + 1] > 0.0f)
                add(plat::Format("i%d/A", b + 1));
        break;
    case tech::IPAD:
    case tech::SMPL:
        channels({ T, I }, { T, I1, I2 }, { T, I1, V }, { T, I1, Q, F }, { T, I1, Q, F, R });
        break;
    case tech::SONIC:
        set({ T, E });
        break;
    case tech::ECN:
        if (m_iNoiseMode == 0)
            set({ T, I });
        else if (m_iNoiseMode == 1)
            set({ T, V });
        else if (m_iNoiseMode == 2)
            set({ T, I, V });
        break;
    case tech::SISECM:
        if (m_iScanDir == 0)
            set({ E, "i/A" });
        else if (m_iScanDir == 1)
            set({ T, "i/A" });
        break;
    case tech::LVDT:
        set({ "Time/s", "Distance/um", V });
        break;
    case tech::ZCCC:
        set({ "Time/s", "Distance/um", "Current/V" });
        break;
    case tech::PITT:
        set({ T, I, E });
        break;
    default:
        channels({ E, I }, { E, I1, I2 }, { E, I, V }, { E, I, Q, F }, { E, I, Q, F, R });
        if (m_iTechnique == tech::FTACV && m_bListTime)
            add("Time/s");
        break;
    }
    if (!m_bFirstChannel)
        DropFirstElectrodeLabels(header);
    std::string line;
    for (const std::string& label : header) {
        if (!line.empty())
            line += HeaderSeparator();
        line += label;
    }
    return line;
}

void CListData::DropFirstElectrodeLabels(std::vector<std::string>& labels) const
{
    // The lines of a run with electrode 1 off leave out its value, which follows x (the current,
    // chronopotentiometry's potential, chronocoulometry's charge), and the charge that
    // voltammograms and i-t curves count of it; the titles name what the lines hold.
    const int t = m_iTechnique;
    const auto eraseAt = [&](std::size_t k) {
        if (k < labels.size())
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(k));
    };
    if (tech::ListsWhateverElectrode1(t))
        return;
    switch (t) {
    case tech::DDPA:
        if (m_bDdpaAllPulses)
            return;
        break;
    case tech::PSC:
        if (m_iSecmMode == 3)
            return;
        break;
    case tech::CP:
    case tech::GCD:
        if (m_bBatteryCp)
            return;
        break;
    case tech::STEP:
        // The paired step table lists both currents whatever electrode 1 was.
        if (m_iTextInt == 5907 || m_bProcPointRemove)
            return;
        break;
    case tech::SWV:
        // Its three currents are all electrode 1's; two electrodes list both.
        if (!m_bSecondChannel)
            labels.resize(std::min<std::size_t>(labels.size(), 1));
        return;
    case tech::CV:
    case tech::LSV:
    case tech::IT:
        labels.erase(std::remove_if(labels.begin(),
                                    labels.end(),
                                    [](const std::string& l) { return l == "Charge/C" || l == "Q1/C"; }),
                     labels.end());
        break;
    case tech::SSF:
        DropFirstElectrodeSweepStepLabels(labels);
        return;
    default:
        break;
    }
    eraseAt(1);
}

void CListData::DropFirstElectrodeSweepStepLabels(std::vector<std::string>& labels) const
{
    // With its Time column: the potential, the time, then electrode 1's current.
    if (labels.size() >= 3 && labels[1] == "Time/sec") {
        labels.erase(labels.begin() + 2);
        return;
    }
    // Otherwise one label joins the last of the sweep segments' columns to the first of the step
    // segments' ("i2/A__or__Time/sec"); the charge, where listed, stands after both.
    const auto joint = std::find_if(labels.begin(), labels.end(), [](const std::string& l) {
        return l.find("__or__") != std::string::npos || l.find("  or  ") != std::string::npos;
    });
    if (joint == labels.end())
        return;
    const std::string word = joint->find("__or__") != std::string::npos ? "__or__" : "  or  ";
    const std::size_t at = joint->find(word);
    const std::size_t sweepCount = static_cast<std::size_t>(joint - labels.begin()) + 1;
    std::vector<std::string> sweep(labels.begin(), joint);
    sweep.push_back(joint->substr(0, at));
    std::vector<std::string> step{ joint->substr(at + word.size()) };
    std::vector<std::string> charge;
    for (std::size_t k = sweepCount; k < labels.size(); ++k) {
        if (step.size() < sweep.size())
            step.push_back(labels[k]);
        else
            charge.push_back(labels[k]);
    }
    if (sweep.size() >= 2)
        sweep.erase(sweep.begin() + 1);
    if (step.size() >= 2)
        step.erase(step.begin() + 1);
    labels.assign(sweep.begin(), sweep.end() - 1);
    labels.push_back(sweep.back() + word + step.front());
    labels.insert(labels.end(), step.begin() + 1, step.end());
    labels.insert(labels.end(), charge.begin(), charge.end());
}

void CListData::WriteCvFitBlock()
{
    if (m_iTechnique != tech::CV || !m_bSrcFit)
        return;
    LineText("Fitting data:" + std::string(26, ' ') + "fk" + std::string(10, ' ') + "fb(Eo)" + std::string(8, ' ')
             + "alpha");
    const int equations = std::clamp(m_iFitEquations, 0, kFitEquations);
    for (int i = 0; i < equations; ++i) {
        std::string row = "    ";
        bool electrode = false;
        for (int j = 0; j < 7; ++j) {
            const char16_t c = m_szFitEquation[i][j];
            if (c) {
                row += ' ';
                plat::AppendUtf8(row, c);
                row += ' ';
                electrode = electrode || c == u'E' || c == u'e';
            } else {
                row += "    ";
            }
        }
        row += plat::Format("         %.3f", static_cast<double>(m_fFitParam[i]));
        // A constant within 1e-7 of zero, zero itself included, stands for one the fit did not
        // take as a number of its own.
        const float eo = m_fFitParam[14 + i];
        if (eo > -1e-7f && eo < 1e-7f)
            row += "       Decidek";
        else
            row += plat::Format("       %.3f", static_cast<double>(eo));
        if (electrode)
            row += plat::Format("       %.3f", static_cast<double>(m_fFitParam[28 + i]));
        LineText(row);
    }
    LineText(plat::Format("        capacitance = %.6fuF", static_cast<double>(m_fFitParam[41])));
    LineText(plat::Format("Fitting Error = %.4f", static_cast<double>(m_fFitError)));
    LineText(" ");
}
