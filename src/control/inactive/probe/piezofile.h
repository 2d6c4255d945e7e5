// The piezo calibration of one axis as the closed-loop controller keeps it (eight bytes: the
// sensor counts at the low and the high end, three bytes each, least significant first, then
// the full range in hundredths of a micrometre) and the 32-byte piezo files (*.pz) that hold
// the three axes' bytes after the words 112 and 122.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace plat {
class Dialog;
}

namespace piezofile {

inline constexpr std::int32_t kFileId = 112;
inline constexpr std::int32_t kFileVersion = 122;

/// The eight bytes of low and high (sensor counts) and range (um).
void MakeBytes(float low, float high, float range, std::uint8_t bytes[8]);
/// Bytes 6 and 7 from the range (um): truncate(range x 100), low byte first.
void SetRangeBytes(std::uint8_t bytes[8], float range);
/// The sensor counts of bytes 0-2 and 3-5.
float LowCount(const std::uint8_t bytes[8]);
float HighCount(const std::uint8_t bytes[8]);
/// The range (um) of bytes 6 and 7.
float RangeUm(const std::uint8_t bytes[8]);

/// The save dialog's name check: a name without extension gets ".pz" and is refused with 18
/// when that file exists; another extension than pz (any case) is refused with 19. 0 to write.
int CheckSaveName(std::string& path);

/// The dialog's read or write of its open file, by address and size (TransferFileValue).
using Transfer = std::function<void(void*, int)>;

/// The save dialog ("Piezo Files (*.pz) |*.pz||") and the name check: 0 with path to write,
/// -1 when cancelled, 18 or 19 when the name is refused.
int ChooseSaveFile(const std::string& initialDir, std::string& path);
/// Opens path on file (an existing file is cut to the new 32 bytes), writes the words and the
/// records through transfer and closes it. False, with "Can not open file for write." shown,
/// when it did not open.
bool SaveFile(std::fstream& file, const std::string& path, const Transfer& transfer, std::uint8_t records[3][8]);
/// The open dialog, then the words and the records read through transfer. 0 when read; -1 when
/// cancelled or the file did not open ("Can not open file for read." shown); 20 when it is no
/// piezo file (its extension, its words, or fewer than 32 bytes).
int LoadFile(std::fstream& file, const std::string& initialDir, const Transfer& transfer, std::uint8_t records[3][8]);

/// Moves the file's words and the three records through transfer (the dialog's read or write of
/// its open file, by address and size). Loading stops after the two words when they are not
/// 112 and 122 and returns false then.
bool TransferRecords(const std::function<void(void*, int)>& transfer, bool loading, std::uint8_t records[3][8]);

/// The stored calibrations of X, Y and Z read in turn (read), each 10 ms after the one before,
/// Y and Z only while linkOk holds.
void ReadThreeCalibrations(const std::function<void(int axis)>& read, const int& linkOk);
/// Save to Disk once the calibrations are known: the save dialog, the name check (showError
/// with 18 or 19) and the file with the three records, their range bytes from the ranges shown.
void SaveRecords(const std::string& initialDir,
                 const float ranges[3],
                 std::uint8_t records[3][8],
                 std::fstream& file,
                 const Transfer& transfer,
                 const std::function<void(int code)>& showError);

/// The end of a load from disk: with stored records the three full ranges shown ("%.1f" in
/// rangeIds) and "Load from disk and save to FLASH successful."; then every piezo output at
/// 0.5 V (setDac) and the piezo positions and zeros at 0. The caller refreshes and beeps.
void FinishLoad(plat::Dialog& dialog,
                bool stored,
                const int rangeIds[3],
                const float ranges[3],
                const std::function<void(int axis, float volts)>& setDac);

/// The piezo voltage scan: true when the user agrees to its 100 seconds.
bool ConfirmVoltageScan();
/// The scan itself: level (the outputs of one step) from 0 up to 9.5 V and back, 500 steps
/// each way; then, after the caller's refresh, ScanDone beeps and says "Scan Done.".
void RunVoltageScan(const std::function<void(float volts)>& level);
void ScanDone();

} // namespace piezofile
