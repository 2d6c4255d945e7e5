// The high-frequency impedance reference: the instrument's own signal path measured on its
// internal dummy cell with the cell switched off, as a table of 31 magnitudes and phases from
// 3 MHz down to 10 kHz (A.C. impedance; kept in the instrument's memory with the amplitude it was
// measured at) or as one pair at the run's frequency (impedance against time and potential, the
// probe's impedance modes; kept in the program). The run's own settings are put back afterwards.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/pointcorrections.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "datafile/techniqueids.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kSlotAddress = 269;
constexpr int kTableAddress = 128;
constexpr int kTableBytes = 4 * engine::imp::kReferenceEntries;
constexpr int kSampledDecades = 3;

// What the measurement changes, as it was before.
struct SavedRun
{
    int dcCompensation = 0;
    int dummyCell = 0;
    float initE = 0;
    float high = 0;
    float low = 0;
    float amplitude = 0;
    float frequency = 0;
    int fixed[kSampledDecades] = {};
    float cycles[kSampledDecades] = {};
    int points[kSampledDecades] = {};
};

// A 16-bit word of the table: the value truncated and kept within the word.
int TableWord(double v)
{
    return static_cast<int>(std::clamp(std::trunc(v), 0.0, 65535.0));
}

} // namespace

bool CRunEngine::ReadStoredReference(plat::DrawContext& dc)
{
    const int keptAddress = m_params[kSlotAddress];
    auto read = [&](int address, int count) {
        m_params[kSlotAddress] = address;
        m_iStoredDataSelector = count;
        SendCommand(frame::ReadStoredData);
        m_params[kSlotAddress] = keptAddress;
        return m_params[kSlotLinkOk] != 0;
    };
    // The replies come at once: each word within the reply margin, Stop and a hang-up honoured.
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(0);
    auto word = [&](float& v) {
        const RunRead r = ReadWordAbortable(dc);
        v = r.value;
        return r.Ok();
    };
    bool done = false;
    float stored = 0;
    if (!read(kTableAddress, 2)) {
        ShowRunError(1);
        done = true;
    } else if (!word(stored)) {
        done = true;
    } else {
        const float as = stored / 65536.0f;
        const float a = m_fAmplitude;
        if (as > 4.99e-6f && as < 0.70001f && a > 0.0f && std::fabs(as - a) / a < 0.1f) {
            done = true;
            if (read(kTableAddress + 2, kTableBytes)) {
                for (int i = 0; i < engine::imp::kReferenceEntries; ++i) {
                    float m = 0;
                    float p = 0;
                    if (!word(m) || !word(p))
                        break;
                    m_fImpDecadeFactor[i] = m / 8192.0f;
                    m_fImpDecadeWork[i] = (32768.0f - p) / 200.0f;
                }
            } else {
                ShowRunError(1);
            }
        }
    }
    m_iReplyLimitMs = kept;
    return done;
}

void CRunEngine::WriteStoredReference()
{
    const int keptAddress = m_params[kSlotAddress];
    m_params[kSlotAddress] = kTableAddress;
    m_iStoredDataSelector = kTableBytes + 2;
    SendCommand(frame::WriteStoredData);
    m_params[kSlotAddress] = keptAddress;
    auto say = [](const char* text) {
        plat::ShowMessage(text, "Information", plat::MsgButtons::Ok, plat::MsgIcon::Information);
    };
    struct Step
    {
        int send;
        int reply;
        unsigned ms;
        const char* message;
    };
    static constexpr Step kSteps[5] = {
        { 90, 90, 10000, "Error 1." },  { 170, 170, 1000, "Error 2." }, { 0, 0, 1000, "Error 3." },
        { 255, 255, 1000, "Error 4." }, { -1, 1, 10000, "Error 5." },
    };
    for (const Step& s : kSteps) {
        if (s.send >= 0)
            WriteRawByte(s.send);
        if (m_link.ReadByteTimeout(s.ms) != s.reply) {
            say(s.message);
            return;
        }
    }
    WriteWord(TableWord(m_fAmplitude * 65536.0));
    for (int i = 0; i < engine::imp::kReferenceEntries; ++i) {
        WriteWord(TableWord(m_fImpDecadeFactor[i] * 8192.0));
        WriteWord(TableWord(32768.0 - 200.0 * m_fImpDecadeWork[i]));
    }
    if (m_link.ReadByteTimeout(10000) != 1)
        say("Error 6.");
}

void CRunEngine::CalibrateImpedanceReference(plat::DrawContext& dc)
{
    const bool onePoint = m_iTechnique != tech::IMP;
    const float a = m_fAmplitude;
    if (onePoint) {
        // The frequency is compared with the one the reference was measured at: 60 kHz after
        // 50 kHz reuses it, 70 kHz measures again. Nothing is kept before the first measurement.
        const float f = m_fFrequency;
        const float kept = g_fImpRefFrequency;
        if (kept > 0.0f && a > 0.0f && std::fabs(kept - f) / kept < 0.3f
            && std::fabs(g_fImpRefAmplitude - a) / a < 0.1f) {
            m_fRefFrequency = g_fImpRefFrequency;
            m_fRefAmplitude = g_fImpRefAmplitude;
            m_fRefPhase = g_fImpRefPhase;
            m_fRefMagnitude = g_fImpRefMagnitude;
            return;
        }
    } else if (ReadStoredReference(dc)) {
        return;
    }
    if (m_bLinkFailed)
        return;

    // The measurement's set-up: the run's values kept, the decades above 10 kHz at one average
    // and 12 points, no potential, no d.c. compensation, the reference ranges fixed, the cell
    // off so that the internal dummy cell is measured.
    m_bRefMeasuring = 1;
    SavedRun saved;
    saved.dcCompensation = m_bDcCompensation;
    saved.dummyCell = m_bInternalDummyCell;
    saved.initE = m_fInitE;
    saved.high = m_fHighFreq;
    saved.low = m_fLowFreq;
    saved.amplitude = m_fAmplitude;
    saved.frequency = m_fFrequency;
    for (int k = 0; k < kSampledDecades; ++k) {
        saved.fixed[k] = m_iFixedRange[k];
        saved.cycles[k] = m_fImpCycles[k];
        saved.points[k] = m_iImpPointsPerDecade[k];
        m_fImpCycles[k] = 1.0f;
        m_iImpPointsPerDecade[k] = 12;
    }
    m_fInitE = 0.0f;
    SetPotentials(0.0f, 0.0f);
    m_bDcCompensation = 0;
    SelectReferenceRanges();
    for (int k = 0; k < kSampledDecades; ++k)
        m_iFixedRange[k] = m_iRefRange[k] + 1;
    m_params[kSlotAborted] = 0;
    CellOff();
    m_bInternalDummyCell = 1;

    auto endMeasurement = [&] {
        SetPotentials(m_fFineE, m_fOffsetE);
        SetAuxDac(0.0f);
        m_bias = 0.0f;
    };
    auto stopped = [&] {
        if (m_params[kSlotAborted] == 0 || m_bLinkFailed)
            return false;
        plat::ShowMessage("Checking terminated, no further measurement.",
                          "Info",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        return true;
    };
    const int half = BufferCapacity() / 2;
    if (!onePoint) {
        m_fHighFreq = 3e6f;
        m_fLowFreq = 1e4f;
        const float p0 = static_cast<float>(m_iImpPointsPerDecade[0]);
        const float p1 = static_cast<float>(m_iImpPointsPerDecade[1]);
        const float p2 = static_cast<float>(m_iImpPointsPerDecade[2]);
        m_fExpectedDuration = g_iBaud == 1 ? p0 * 11.1f / 12 + p1 * 19.0f / 12 + p2 * 22.6f / 12
                                           : p0 * 16.2f / 12 + p1 * 25.8f / 12 + p2 * 30.8f / 12 + 8.5f;
        m_fShownRemaining = m_fExpectedDuration;
        TakeRunStartTick();
        RunImpSingleFrequency(dc);
        endMeasurement();
        if (!stopped() && !m_bLinkFailed && half > 0) {
            const int n = std::min(m_iPointCount, engine::imp::kReferenceEntries);
            for (int i = 0; i < n; ++i) {
                const float re = m_pY[i];
                const float im = m_pY[half + i];
                m_fImpDecadeFactor[i] = std::sqrt(re * re + im * im) / 1000.0f;
                m_fImpDecadeWork[i] = -std::atan2(im, re) * 180.0f / kPi;
            }
            WriteStoredReference();
        }
    } else {
        m_fHighFreq = m_fLowFreq = m_fFrequency;
        for (int k = 0; k < kSampledDecades; ++k)
            m_iImpPointsPerDecade[k] = 100;
        m_bRefSinglePoint = 1;
        m_iPointCount = 0;
        RunImpSingleFrequency(dc);
        m_bRefSinglePoint = 0;
        endMeasurement();
        if (!stopped() && !m_bLinkFailed && half > 0 && m_iPointCount > 0) {
            const float re = m_pY[0];
            const float im = m_pY[half];
            g_fImpRefMagnitude = m_fRefMagnitude = std::sqrt(re * re + im * im) / 1000.0f;
            g_fImpRefPhase = m_fRefPhase = -std::atan2(im, re) * 180.0f / kPi;
            g_fImpRefFrequency = m_fRefFrequency = m_fFrequency;
            g_fImpRefAmplitude = m_fRefAmplitude = m_fAmplitude;
        }
    }

    // Everything the measurement changed is put back; the run itself starts as set.
    m_params[kSlotAborted] = 0;
    m_bDcCompensation = saved.dcCompensation;
    m_bInternalDummyCell = saved.dummyCell;
    m_fInitE = saved.initE;
    m_fHighFreq = saved.high;
    m_fLowFreq = saved.low;
    m_fAmplitude = saved.amplitude;
    m_fFrequency = saved.frequency;
    for (int k = 0; k < kSampledDecades; ++k) {
        m_iFixedRange[k] = saved.fixed[k];
        m_fImpCycles[k] = saved.cycles[k];
        m_iImpPointsPerDecade[k] = saved.points[k];
    }
    m_bRefMeasuring = 0;
    m_iPointCount = 0;
    m_graph.SetAxisTitles();
    m_graph.CreateGdiObjects(dc);
    m_graph.DrawBackground(dc);
    ShowStatus(dc, RunStatusField::Checking, std::string(100, ' '));
}
