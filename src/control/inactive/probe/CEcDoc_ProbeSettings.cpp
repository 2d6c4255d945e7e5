// The probe settings file secm.cfg (252 bytes, identifier 6; bytes beyond them are kept) that
// keeps the positioner state from one start of the program to the next, and the check of the
// stepper positions against the position words it keeps.
#include "control/inactive/probe/CProbe.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "control/inactive/probe/probesettings.h"
#include "doc/CEcDoc.h"
#include "doc/docerrors.h"
#include "link/CComLink.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

// The values of the file that no other routine uses, with their start values.
int g_iProbeSettingsId = 6;
int g_iProbeSettingsWord = 0;
float g_fProbeSettingsPair[2] = { 1.0f, 1.0f };
std::uint32_t g_dwProbeSettingsWord = 0;
std::uint64_t g_qwProbeSettingsWords[12] = {};
float g_fProbeSettingsValue = 200.0f;
/// The full path of the probe settings file last read; empty before one was.
std::string g_strProbeSettingsRead;
/// Why the last reading took nothing from a file that is there.
std::string g_strProbeSettingsRefusal;

constexpr int kCommandPosition = 134;
constexpr int kCommandAfterReset = 137;
/// The reply of a position query comes at once or not at all.
constexpr unsigned kReplyLimitMs = 2000;

using Field = std::variant<int*, float*, double*, std::uint32_t*, std::uint64_t*>;

/// The fields after the identifier, in file order (248 bytes).
std::vector<Field> Fields()
{
    std::vector<Field> f;
    f.emplace_back(&g_iProbeSettingsWord);
    for (float& v : g_fInchCalClicks)
        f.emplace_back(&v);
    for (float& v : g_fPiezoRange)
        f.emplace_back(&v);
    for (int& v : g_nInchPhase)
        f.emplace_back(&v);
    for (int& v : g_nInchClickCount)
        f.emplace_back(&v);
    for (int& v : g_nInchCounter)
        f.emplace_back(&v);
    for (float& v : g_fProbeSettingsPair)
        f.emplace_back(&v);
    for (double& v : g_dStepperZero)
        f.emplace_back(&v);
    for (double& v : g_dStepperPos)
        f.emplace_back(&v);
    f.emplace_back(&g_dwProbeSettingsWord);
    for (std::uint64_t& v : g_qwProbeSettingsWords)
        f.emplace_back(&v);
    f.emplace_back(&g_fProbeSettingsValue);
    for (int a = 0; a < 3; ++a) {
        f.emplace_back(&g_iStepperWordLo[a]);
        f.emplace_back(&g_iStepperWordHi[a]);
    }
    return f;
}

/// Copies a field from little-endian bytes; the host is little-endian like the file.
template <class T>
void Load(T* v, const std::uint8_t* bytes)
{
    std::memcpy(v, bytes, sizeof(T));
}

constexpr std::size_t kProbeSettingsBytes = 252;

/// The farthest from 0 that a stage position the program stores reaches (um): a Zaber stage's
/// 32-bit microstep count, beyond the stepper controller's position words.
constexpr double kPositionReachUm = std::max(positioner::kStepperReachUm, 2147483648.0 * CZaberLayer::kMicrostepUm);
/// The farthest a stepper zero reaches (um): it is also set from an inchworm position, a float.
constexpr double kZeroReachUm = std::numeric_limits<float>::max();

/// Why the file's first bytes (got of them read) are no probe settings to use, after the path;
/// empty when they are. Only the fields that the bytes hold whole are looked at: a file shorter
/// than the layout (an earlier version's) sets those alone.
std::string ProbeSettingsRefusal(const std::uint8_t* bytes, std::size_t got)
{
    if (got == 0)
        return " is empty";
    if (got < 4 || bytes[0] != 6 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0)
        return " is not a probe settings file";
    const auto held = [got](std::size_t at, std::size_t size) { return at + size <= got; };
    static const char* const kAxis[3] = { "X", "Y", "Z" };
    // Each axis's calibration clicks and distance within the bounds the probe dialog keeps them in
    // (the program's own state holds 10000): a click count of 0 would make every position infinite.
    struct Calibration
    {
        std::size_t at;
        const char* what;
        const char* unit;
    };
    static constexpr Calibration kCalibrations[] = { { 8, "calibration", " clicks" },
                                                     { 20, "calibration distance", " um" } };
    for (int a = 0; a < 3; ++a) {
        for (const Calibration& c : kCalibrations) {
            float v = 0;
            if (!held(c.at + 4 * a, sizeof v))
                continue;
            Load(&v, bytes + c.at + 4 * a);
            if (!(v >= CProbe::kCalibrationMin && v <= CProbe::kCalibrationMax))
                return plat::Format(" holds a %s of %g%s for %s, outside %g .. %g",
                                    c.what,
                                    v,
                                    c.unit,
                                    kAxis[a],
                                    CProbe::kCalibrationMin,
                                    CProbe::kCalibrationMax);
        }
    }
    // Each axis's stepper zero and position within what the program's stages and read-outs can
    // give (NaN and values beyond those reaches are none). The inchworm counters, phases, click
    // counts and position words are taken as they stand: the inchworm's own moves fold a counter
    // past either end of its sweep.
    static constexpr struct
    {
        std::size_t at;
        const char* what;
        double reach;
    } kPositions[] = { { 76, "stepper zero", kZeroReachUm }, { 100, "stepper position", kPositionReachUm } };
    for (int a = 0; a < 3; ++a) {
        for (const auto& p : kPositions) {
            double v = 0;
            if (!held(p.at + 8 * a, sizeof v))
                continue;
            Load(&v, bytes + p.at + 8 * a);
            if (!(std::fabs(v) <= p.reach))
                return plat::Format(
                    " holds a %s of %g um for %s, outside %g .. %g", p.what, v, kAxis[a], -p.reach, p.reach);
        }
    }
    return {};
}

/// The present state in the file's layout.
std::vector<std::uint8_t> SettingsBytes()
{
    plat::BinaryWriter out;
    out.WriteI32(g_iProbeSettingsId);
    for (const Field& field : Fields()) {
        std::visit(
            [&](auto* v) {
                using T = std::remove_pointer_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    out.WriteI32(*v);
                else if constexpr (std::is_same_v<T, float>)
                    out.WriteF32(*v);
                else if constexpr (std::is_same_v<T, double>)
                    out.WriteF64(*v);
                else if constexpr (std::is_same_v<T, std::uint32_t>)
                    out.WriteU32(*v);
                else {
                    out.WriteU32(static_cast<std::uint32_t>(*v));
                    out.WriteU32(static_cast<std::uint32_t>(*v >> 32));
                }
            },
            field);
    }
    return out.Take();
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

const std::string& probesettings::Refusal()
{
    return g_strProbeSettingsRefusal;
}

std::string probesettings::StateRefusal()
{
    const std::vector<std::uint8_t> bytes = SettingsBytes();
    return ProbeSettingsRefusal(bytes.data(), bytes.size());
}

void CEcDoc::ReadProbeSettings()
{
    g_strProbeSettingsRefusal.clear();
    // A path that is there but is no readable file (a folder, say) counts as one that does not
    // open, so the next one is tried; its reason stands when neither opens.
    std::string path;
    File file;
    for (const std::string* candidate : { &m_strSecmCfgPathAlt, &m_strSecmCfgPath }) {
        std::error_code ec;
        if (!std::filesystem::exists(*candidate, ec))
            continue;
        if (plat::IsRegularFile(*candidate))
            file.reset(std::fopen(candidate->c_str(), "rb"));
        if (file) {
            path = *candidate;
            break;
        }
        g_strProbeSettingsRefusal = *candidate + " is not a readable file";
    }
    if (!file) {
        if (!g_strProbeSettingsRefusal.empty())
            plat::Log(plat::LogLevel::Warning, "%s", g_strProbeSettingsRefusal.c_str());
        return;
    }
    g_strProbeSettingsRefusal.clear();
    // The fields of the file's first 252 bytes are taken all or none: one of another identifier
    // (empty, another file's bytes), with a calibration the probe dialog would refuse (zeros, say)
    // or a position no stage gives (NaN, 1e300) keeps the positions in use, since a stage moved by
    // it would go wrong. A shorter file sets the fields it holds whole; the others stay as they are.
    std::uint8_t bytes[kProbeSettingsBytes] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
    const std::string refusal = ProbeSettingsRefusal(bytes, got);
    if (!refusal.empty()) {
        g_strProbeSettingsRefusal = path + refusal;
        plat::Log(plat::LogLevel::Warning, "%s", g_strProbeSettingsRefusal.c_str());
        return;
    }
    std::size_t at = 4;
    for (const Field& field : Fields()) {
        std::visit(
            [&](auto* v) {
                if (at + sizeof *v <= got)
                    Load(v, bytes + at);
                at += sizeof *v;
            },
            field);
    }
    g_strProbeSettingsRead = path;
}

int CEcDoc::WriteProbeSettings(int create)
{
    const std::vector<std::uint8_t> out = SettingsBytes();
    // Every write replaces the file whole through a temporary beside it, so that a write that
    // fails (a full disk, a signal) leaves the earlier file as it was.
    if (create) {
        if (plat::WriteFileAtomic(m_strSecmCfgPathAlt, out.data(), out.size()))
            return 1;
        // LastFileError() says why the folder path failed too.
        return plat::WriteFileAtomic(m_strSecmCfgPath, out.data(), out.size()) ? 1 : 0;
    }
    if (g_strProbeSettingsRead.empty()) {
        plat::NoteFileFailure("write", m_strSecmCfgPathAlt, "no probe settings file was read to write over");
        return 0;
    }
    // Over the file last read: its bytes beyond the ones written stay as they are.
    const std::string& path = g_strProbeSettingsRead;
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes))
        return 0;
    if (bytes.size() < out.size())
        bytes.resize(out.size());
    std::memcpy(bytes.data(), out.data(), out.size());
    return plat::WriteFileAtomic(path, bytes.data(), bytes.size()) ? 1 : 0;
}

// ---- Stepper position check ----------------------------------------------------------------------

float CEcDoc::StepperWordsToPosition(int low, int high)
{
    const float t = static_cast<float>(low - 32768) / 2.0f;
    const int h = high > 32767 ? high - 65536 : high;
    float p = static_cast<float>((h * g_dStepperPeriodNm + t) / 1000.0);
    if (g_iMotorType == 2)
        p /= 2.0f;
    return p;
}

bool CEcDoc::StepperMoved(float oldPos, float newPos)
{
    // The difference, rounded to single precision, is compared with 0.1 itself: a move of
    // exactly 0.1 um (0.1f, a little above 0.1) counts as a move.
    const float difference = oldPos - newPos;
    return std::fabs(difference) > 0.1;
}

float CEcDoc::ReadStepperReply()
{
    const std::int64_t t0 = plat::MonotonicMs();
    for (int& b : m_iStepperReply) {
        const std::int64_t left = kReplyLimitMs - (plat::MonotonicMs() - t0);
        const int byte = left > 0 ? m_pComLink->ReadByteTimeout(static_cast<unsigned>(left)) : -1;
        if (left <= 0 || m_pComLink->m_bTimedOut)
            return -1.0f;
        b = byte;
    }
    const int* r = m_iStepperReply;
    return static_cast<float>(r[3] * 16777216.0 + r[2] * 65536.0 + r[1] * 256.0 + r[0]);
}

void CEcDoc::CheckStepperPositions()
{
    float oldPos[3];
    for (int a = 0; a < 3; ++a)
        oldPos[a] = StepperWordsToPosition(g_iStepperWordLo[a], g_iStepperWordHi[a]);
    float newPos[3];
    m_iStepperQueries = 0;
    m_iStepperMoved = 0;
    m_iStepperNoPosition = 0;
    for (int axis = 1; axis <= 3; ++axis) {
        plat::SleepMs(5);
        m_iStepperQueryAxis = axis;
        SendDirectCommand(kCommandPosition);
        if (m_iLinkResult) {
            SendWord(1);
            SendWord(axis);
        }
        if (!m_iLinkResult) {
            ShowError(kDocErrOpenComPort);
            return;
        }
        ++m_iStepperQueries;
        plat::SleepMs(20);
        // A reply that does not come is a link that failed: nothing more is stored or sent.
        if (ReadStepperReply() < 0) {
            m_iLinkResult = 0;
            ShowError(kDocErrOpenComPort);
            return;
        }
        const int low = m_iStepperReply[1] * 256 + m_iStepperReply[0];
        const int high = m_iStepperReply[3] * 256 + m_iStepperReply[2];
        // A controller with no position (65535) or not ready (65534) gives no position to store
        // or compare.
        if (low == static_cast<int>(positioner::kNoPositionWord) || low == static_cast<int>(positioner::kBusyWord)) {
            m_iStepperNoPosition = axis;
            return;
        }
        g_iStepperWordLo[axis - 1] = low;
        g_iStepperWordHi[axis - 1] = high;
        newPos[axis - 1] = StepperWordsToPosition(low, high);
        g_dStepperPos[axis - 1] = newPos[axis - 1];
    }
    for (int a = 0; a < 3; ++a) {
        if (StepperMoved(oldPos[a], newPos[a])) {
            SendDirectCommand(kCommandAfterReset);
            m_iStepperMoved = m_iLinkResult;
            return;
        }
    }
}
