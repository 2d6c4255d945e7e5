/*
 * Packs a piezo axis calibration into eight bytes and back, and moves three such records between
 * memory and a .pz file. SaveRecords and LoadFile both end in TransferRecords, which keeps one
 * field order for the two directions. The stream and the transfer function come from the caller,
 * and the stream is handed back closed. The rest reads calibrations in turn, resets the outputs
 * after a load and steps the voltage scan.
 */
#include "control/inactive/probe/piezofile.h"

#include "datafile/filelists.h"
#include "platform/Dialog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace piezofile {

namespace {

// Every 24-bit count fits a float exactly, so the conversion loses nothing.
float Bytes24(const std::uint8_t* b)
{
    return static_cast<float>(b[0] | (b[1] << 8) | (b[2] << 16));
}

} // namespace

void SetRangeBytes(std::uint8_t bytes[8], float range)
{
    // A range of 90 um becomes 9000, stored as 40 and 35 since 35 x 256 + 40 = 9000. Two bytes
    // hold at most 655.35 um.
    const auto hundredths = static_cast<std::uint32_t>(std::trunc(static_cast<double>(range) * 100.0));
    bytes[6] = static_cast<std::uint8_t>(hundredths % 256);
    bytes[7] = static_cast<std::uint8_t>(hundredths / 256);
}

void MakeBytes(float low, float high, float range, std::uint8_t bytes[8])
{
    // The fraction is dropped and only the low 24 bits are kept, so counts must lie from 0 to
    // 16777215. A count of 70000 is stored as 112, 17, 1.
    const auto lo = static_cast<std::uint32_t>(low);
    const auto hi = static_cast<std::uint32_t>(high);
    for (int k = 0; k < 3; ++k) {
        bytes[k] = static_cast<std::uint8_t>(lo >> (8 * k));
        bytes[3 + k] = static_cast<std::uint8_t>(hi >> (8 * k));
    }
    SetRangeBytes(bytes, range);
}

float LowCount(const std::uint8_t bytes[8])
{
    return Bytes24(bytes);
}

float HighCount(const std::uint8_t bytes[8])
{
    return Bytes24(bytes + 3);
}

float RangeUm(const std::uint8_t bytes[8])
{
    return (bytes[7] * 256 + bytes[6]) / 100.0f;
}

int CheckSaveName(std::string& path)
{
    // Only a name that gets its extension here is looked up on disk; one already ending in pz
    // passes unchecked. A failed lookup counts as no file, because the error_code form returns
    // false instead of throwing.
    if (filelists::ExtensionOf(path).empty()) {
        path += ".pz";
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? 18 : 0;
    }
    return filelists::HasExtension(path, "pz") ? 0 : 19;
}

bool TransferRecords(const std::function<void(void*, int)>& transfer, bool loading, std::uint8_t records[3][8])
{
    std::int32_t id = kFileId;
    std::int32_t version = kFileVersion;
    // Zeroed so that a read that delivers nothing cannot pass the check below.
    if (loading)
        id = version = 0;
    transfer(&id, 4);
    transfer(&version, 4);
    if (id != kFileId || version != kFileVersion)
        return false;
    for (int a = 0; a < 3; ++a)
        transfer(records[a], 8);
    return true;
}

int ChooseSaveFile(const std::string& initialDir, std::string& path)
{
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = "Piezo Files (*.pz) |*.pz||";
    request.initialFolder = initialDir;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return -1;
    path = chosen.paths.front();
    return CheckSaveName(path);
}

bool SaveFile(std::fstream& file, const std::string& path, const Transfer& transfer, std::uint8_t records[3][8])
{
    // An existing file is written over from its start; one that is not there is made. A pipe or
    // a device in its place is refused before an open could wait on it.
    if (!plat::NotAFile(path).empty()) {
        (void)plat::ShowMessage("Can not open file for write.", "Error");
        return false;
    }
    // Opening for reading and writing does not create a missing file but fails, hence the second,
    // write-only open once the failure is cleared.
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open()) {
        file.clear();
        file.open(path, std::ios::out | std::ios::binary);
    }
    if (!file.is_open()) {
        file.clear();
        (void)plat::ShowMessage("Can not open file for write.", "Error");
        return false;
    }
    (void)TransferRecords(transfer, false, records);
    file.close();
    file.clear();
    return true;
}

int LoadFile(std::fstream& file, const std::string& initialDir, const Transfer& transfer, std::uint8_t records[3][8])
{
    plat::FileDialogRequest request;
    request.filter = "Piezso Files (*.pz) |*.pz||";
    request.initialFolder = initialDir;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return -1;
    const std::string& path = chosen.paths.front();
    if (!filelists::HasExtension(path, "pz"))
        return 20;
    file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        file.clear();
        (void)plat::ShowMessage("Can not open file for read.", "Error");
        return -1;
    }
    // Records are filled as they arrive, so a short file can leave them partly changed; they count
    // only when 0 is returned.
    const bool piezo = TransferRecords(transfer, true, records);
    // A file shorter than its 32 bytes is no piezo file either.
    const bool whole = static_cast<bool>(file);
    // The stream state is taken before this point because clear would erase the failure of a short
    // read.
    file.close();
    file.clear();
    return piezo && whole ? 0 : 20;
}

void ReadThreeCalibrations(const std::function<void(int axis)>& read, const int& linkOk)
{
    for (int a = 0; a < 3; ++a) {
        // linkOk is a reference so that a link lost during read stops the next axis; X is tried
        // whatever its value.
        if (a > 0 && !linkOk)
            return;
        plat::SleepMs(10);
        read(a);
    }
}

void SaveRecords(const std::string& initialDir,
                 const float ranges[3],
                 std::uint8_t records[3][8],
                 std::fstream& file,
                 const Transfer& transfer,
                 const std::function<void(int code)>& showError)
{
    std::string path;
    // Any nonzero result ends the save before the records are touched; a cancel (-1) does so
    // silently.
    if (const int refused = ChooseSaveFile(initialDir, path)) {
        if (refused > 0)
            showError(refused);
        return;
    }
    for (int a = 0; a < 3; ++a)
        SetRangeBytes(records[a], ranges[a]);
    (void)SaveFile(file, path, transfer, records);
}

void FinishLoad(plat::Dialog& dialog,
                bool stored,
                const int rangeIds[3],
                const float ranges[3],
                const std::function<void(int axis, float volts)>& setDac)
{
    if (stored) {
        for (int a = 0; a < 3; ++a)
            dialog.SetText(rangeIds[a], plat::Format("%.1f", static_cast<double>(ranges[a])));
        (void)plat::ShowMessage("Load from disk and save to FLASH successful.", "Info");
    }
    // Done whether or not the records were stored.
    for (int a = 0; a < 3; ++a)
        setDac(a, 0.5f);
    for (int a = 0; a < 3; ++a) {
        g_fPiezoPos[a] = 0.0f;
        g_fPiezoZero[a] = 0.0f;
    }
}

bool ConfirmVoltageScan()
{
    return plat::ShowMessage("The voltage scan for piezo devices will take 100 seconds, Please wait.",
                             "Inform",
                             plat::MsgButtons::OkCancel,
                             plat::MsgIcon::Question)
        == plat::Answer::Ok;
}

void RunVoltageScan(const std::function<void(float volts)>& level)
{
    // Steps are 0.019 V: the rise ends at 9.481 V, the fall starts at 9.5 V and ends at 0.019 V.
    // Nothing waits here, so level sets the pace.
    for (int i = 0; i < 500; ++i)
        level(static_cast<float>(i) * 9.5f / 500.0f);
    for (int i = 0; i < 500; ++i)
        level(static_cast<float>(500 - i) * 9.5f / 500.0f);
}

void ScanDone()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage("Scan Done.", "Inform");
}

} // namespace piezofile
