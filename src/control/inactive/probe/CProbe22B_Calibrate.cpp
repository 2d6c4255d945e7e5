// The Zaber-stage probe control's piezo calibration: the contact calibration with the coarse
// stage's repeated steps (79), the hidden dummy calibration, the calibration kept in the
// instrument's memory at 244, 246 and 248, and the *.pz files.
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/piezofile.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>

namespace {

// Calibrates a piezo by driving the coarse stage to contact twice, once with the piezo extended
// and once retracted, and taking the difference in stage position as the piezo's travel. The
// sensor counts at both ends and the range are packed into m_calBytes, the eight-byte form shared
// by instrument memory and the load from disk. Unpacking fills m_fSensorLow and m_fSensorHigh,
// which must be set before ComputeGain or PiezoFromSensor is called. Helpers show their own errors
// and return a failure value, so callers only have to stop or tidy up. Axes count from 0 here,
// while stage devices count from 1.
constexpr const char* kAxisNames[3] = { "X", "Y", "Z" };
/// Steps of a contact approach before it gives up (5 mm at 1 um).
constexpr int kApproachSteps = 5000;

} // namespace

// ---- Controller memory and sensors ---------------------------------------------------------------

int CProbe22B::ReadControllerBytes(std::uint8_t* bytes, int n)
{
    // Stops at the first byte that does not come. Bytes read before it stay in the buffer, so a
    // caller must drop the buffer when 0 comes back.
    for (int k = 0; k < n; ++k) {
        const int b = m_zaber.ReadByteWithin(kControllerReplyMs);
        if (b < 0) {
            ShowStageError(kErrNoResponse);
            return 0;
        }
        bytes[k] = static_cast<std::uint8_t>(b);
    }
    return 1;
}

double CProbe22B::ReadSensor(int axis, bool wide)
{
    // The sub-command is a base plus the axis: Y is 8 for the three-byte reading and 16 for the
    // four-byte one.
    m_cmd.SetLoop((wide ? 15 : 7) + axis, 0);
    if (!SendStageCommand(CPositionerCmd::kClosedLoop)) {
        ShowStageError(kErrLink);
        return -1;
    }
    const int n = wide ? 4 : 3;
    std::uint8_t b[4] = {};
    if (!ReadControllerBytes(b, n))
        return -1;
    // The lowest byte comes first, so the loop runs from the last byte down: bytes 1, 2, 3 give 3
    // * 65536 + 2 * 256 + 1 = 197121. A double holds even four bytes exactly, which a float would
    // not.
    double value = 0;
    for (int k = n - 1; k >= 0; --k)
        value = value * 256.0 + b[k];
    // Count 8388608 stands for 0 V. With m_fAdcRef at 0.5, a count of 12582912 gives 0.25 V.
    m_fSensorVolts[axis] = static_cast<float>((value - 8388608.0) / 8388608.0 * m_fAdcRef);
    return value;
}

float CProbe22B::PiezoFromSensor(int axis, double reading) const
{
    const double low = m_fSensorLow[axis];
    const double high = m_fSensorHigh[axis];
    // A reading outside the calibrated span gives 0 rather than an extrapolated position, and the
    // last test keeps an empty or reversed span out of the division below.
    if (reading < low || reading > high || !(high > low))
        return 0.0f;
    // Linear between the two ends: with low 4000000, high 12000000 and a range of 80 um, a reading
    // of 6000000 gives 20 um.
    return static_cast<float>((reading - low) * m_fPiezoRange[axis] / (high - low));
}

void CProbe22B::ComputeGain(int axis)
{
    m_nGain[axis] = static_cast<int>(CPositionerCmd::GainWord(m_fSensorLow[axis], m_fSensorHigh[axis]));
}

int CProbe22B::WriteCalibration(int axis)
{
    // The caller must have filled m_calBytes for this axis. The order is fixed: the command with
    // address and length, the sync exchange, then the eight bytes.
    m_cmd.m_wMemAddress = kCalAddress[axis];
    m_cmd.m_wMemLength = 8;
    if (!SendStageCommand(CPositionerCmd::kMemoryWrite)) {
        ShowStageError(kErrLink);
        return 0;
    }
    if (const int failed = ExchangeMemorySync(m_cmd.m_link)) {
        (void)plat::ShowMessage(plat::Format("Error %d.", failed), "Information");
        return 0;
    }
    for (std::uint8_t byte : m_calBytes[axis])
        m_cmd.m_link.WriteByte(byte);
    return 1;
}

int CProbe22B::ReadPiezoCalibration(int axis)
{
    m_cmd.m_wMemAddress = kCalAddress[axis];
    // Three bytes are read first as a test for an empty store; the full eight are asked for only
    // when they are not all 255.
    m_cmd.m_wMemLength = 3;
    if (!SendStageCommand(CPositionerCmd::kMemoryRead)) {
        ShowStageError(kErrLink);
        return 0;
    }
    std::uint8_t b[8];
    if (!ReadControllerBytes(b, 3))
        return 0;
    if (b[0] == 255 && b[1] == 255 && b[2] == 255) {
        (void)plat::ShowMessage(
            plat::Format("No %s piezo calibration data is stored. \nPlease calibrate.", kAxisNames[axis]),
            "Information");
        return 0;
    }
    m_cmd.m_wMemLength = 8;
    if (!SendStageCommand(CPositionerCmd::kMemoryRead)) {
        ShowStageError(kErrLink);
        return 0;
    }
    // The bytes go into a local buffer and are copied once all eight have come, so a broken reply
    // leaves the axis's earlier calibration as it was.
    if (!ReadControllerBytes(b, 8))
        return 0;
    // The range bytes are kept with the others; the range shown stays as it is.
    for (int k = 0; k < 8; ++k)
        m_calBytes[axis][k] = b[k];
    m_fSensorLow[axis] = piezofile::LowCount(b);
    m_fSensorHigh[axis] = piezofile::HighCount(b);
    ComputeGain(axis);
    m_bCalibrated[axis] = 1;
    if (m_bClosedLoop) {
        const double reading = ReadSensor(axis, true);
        // A failed sensor read returns -1 and keeps the last known position; the calibration
        // itself still counts as read.
        if (reading >= 0)
            g_fPiezoPos[axis] = PiezoFromSensor(axis, reading);
    }
    return 1;
}

// ---- Contact calibration -------------------------------------------------------------------------

int CProbe22B::Approach(int axis, float stepUm)
{
    // The repeat count and the encoded move must be in place before the frame goes out. With 5000
    // steps the reach depends on stepUm: 5 mm at 1 um, but 0.5 mm at 0.1 um. The sign of stepUm
    // gives the direction.
    m_nSampleCount = kApproachSteps;
    m_zaber.m_nDevice = axis + 1;
    m_zaber.m_nCommand = CZaberLayer::kMoveRelative;
    m_zaber.m_dValue = stepUm;
    m_zaber.EncodeZaberData();
    m_cmd.m_nModel = m_nModel;
    if (!m_zaber.SendFrame(CZaberLayer::kRelayRepeat)) {
        ShowStageError(kErrLink);
        return -1;
    }
    // 1: the steps ran out before contact; 2: the stage does not answer; no byte at all in the
    // steps' time is a stage that does not answer either.
    const int status = m_zaber.ReadApproachStatus();
    if (status == 1)
        ShowStageError(kErrNoBoundary);
    else if (status == 2 || status < 0)
        ShowStageError(kErrNoResponse);
    return status;
}

void CProbe22B::SetCell(int fineDacWord, int cellCode)
{
    // Both commands take their argument from m_wValue, so it is set again before the second one.
    m_cmd.m_wValue = fineDacWord;
    SendStageCommand(CPositionerCmd::kFineDac);
    plat::SleepMs(2);
    m_cmd.m_wValue = 0;
    SendStageCommand(CPositionerCmd::kCurrentRange);
    plat::SleepMs(2);
    SendStageCommand(cellCode);
    plat::SleepMs(100);
}

void CProbe22B::CalibrationClosingSteps(int a)
{
    // Shared ending of a calibration, whether it succeeded or broke off after the cell was
    // switched on. The cell goes off before the stage backs away by 200 um, and the piezo returns
    // to 0.5 V, its position 0.
    const float sign = a == 2 ? -1.0f : 1.0f;
    SetCell(32768, CPositionerCmd::kCellOff);
    SendZaber(a + 1, CZaberLayer::kMoveRelative, -200.0f * sign);
    SetPiezoVolts(a, 0.5f);
    // Undoes the mode of 768 that OnCalibrate set before the first approach.
    SendZaber(a + 1, CZaberLayer::kSetMode, 0.0f);
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CProbe22B::OnCalibrate(int a)
{
    // Z moves up first and approaches downwards.
    const float sign = a == 2 ? -1.0f : 1.0f;
    const int device = a + 1;
    // Backs off 300 um before anything is switched. A failure here can simply return, because
    // cursor, piezo and cell are still untouched; later failures have to go through
    // CalibrationClosingSteps.
    SendZaber(device, CZaberLayer::kMoveRelative, -300.0f * sign);
    if (!Good())
        return;
    m_nCursor = m_nCursorWait;
    plat::ShowCursor(m_nCursor);
    SetPiezoVolts(a, 9.5f);
    SetCell(1, CPositionerCmd::kCellOn);
    SendZaber(device, CZaberLayer::kSetMode, 768.0f);
    plat::SleepMs(100);

    // Statuses 1 and 2 and a negative result mean no contact, and Approach has already shown the
    // error. Other status bytes count as contact.
    auto touched = [this](int status) { return status >= 0 && status != 1 && status != 2; };
    if (!touched(Approach(a, 1.0f * sign))) {
        CalibrationClosingSteps(a);
        return;
    }
    plat::SleepMs(100);
    // The coarse approach only finds the surface. Going back 250 um and forward 100 um leaves 150
    // um to cover, well within the 500 um reach of the 0.1 um steps, and the last move already
    // runs in the approach direction.
    SendZaber(device, CZaberLayer::kMoveRelative, -250.0f * sign);
    SendZaber(device, CZaberLayer::kMoveRelative, 100.0f * sign);
    plat::SleepMs(100);
    if (!touched(Approach(a, 0.1f * sign))) {
        CalibrationClosingSteps(a);
        return;
    }

    // The piezo fully extended at the first contact, retracted at the second: the stage's
    // difference is the piezo's travel.
    SendZaber(device, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good()) {
        CalibrationClosingSteps(a);
        return;
    }
    // The next position reply overwrites m_fZaberPos, so the first contact is copied now.
    const float p0 = m_fZaberPos;
    const bool closedLoop = m_nModel == 2210;
    if (closedLoop) {
        // The high count belongs to the extended piezo, so it has to be read before the ramp below
        // takes the voltage down.
        const double high = ReadSensor(a, false);
        if (high < 0) {
            CalibrationClosingSteps(a);
            return;
        }
        m_fSensorHigh[a] = static_cast<float>(high);
        plat::SleepMs(2);
    }
    // Retracts in 500 steps of 0.018 V instead of one jump; step 250 stands at 5.0 V. The loop
    // ends at 0.518 V, and the call after it sets the final 0.5 V.
    for (int i = 0; i < 500; ++i) {
        SetPiezoVolts(a, 9.5f - 9.0f * i / 500.0f);
        if (m_nModel == 2200)
            plat::SleepMs(3);
    }
    SetPiezoVolts(a, 0.5f);
    plat::SleepMs(100);
    if (!touched(Approach(a, 0.1f * sign))) {
        CalibrationClosingSteps(a);
        return;
    }
    SendZaber(device, CZaberLayer::kReturnPosition, 0.0f);
    if (!Good()) {
        CalibrationClosingSteps(a);
        return;
    }
    const float p1 = m_fZaberPos;
    // X and Y approach upwards in position, Z downwards, so the subtraction is turned round to
    // keep the range positive: X contacts at 12000 and 12085 give 85 um, as do Z contacts at 9000
    // and 8915.
    m_fPiezoRange[a] = a == 2 ? p0 - p1 : p1 - p0;
    piezofile::SetRangeBytes(m_calBytes[a], m_fPiezoRange[a]);
    if (m_nModel == 2210 && (a != 2 || m_bClosedLoop)) {
        const double low = ReadSensor(a, false);
        if (low >= 0) {
            m_fSensorLow[a] = static_cast<float>(low);
            plat::SleepMs(2);
            ComputeGain(a);
            piezofile::MakeBytes(m_fSensorLow[a], m_fSensorHigh[a], m_fPiezoRange[a], m_calBytes[a]);
            if (WriteCalibration(a)) {
                m_bCalibrated[a] = 1;
                if (std::fabs(static_cast<double>(m_fSensorHigh[a]) - m_fSensorLow[a]) < 10000.0)
                    ShowStageError(kErrAdc);
            }
        }
    }
    CalibrationClosingSteps(a);
}

// ---- Dummy calibration ---------------------------------------------------------------------------

void CProbe22B::OnDummyCalibrate()
{
    // No contact is made here: each axis is run to both ends of its voltage and the sensor read
    // there, while the travel is taken as a fixed 86 um.
    for (int a = 0; a < 3; ++a) {
        m_nCursor = m_nCursorWait;
        plat::ShowCursor(m_nCursor);
        for (int i = 0; i < 500; ++i)
            SetPiezoDac(a, 9.0f * i / 500.0f + 0.5f);
        SetPiezoDac(a, 9.5f);
        plat::SleepMs(1000);
        const double high = ReadSensor(a, false);
        m_fSensorHigh[a] = high >= 0 ? static_cast<float>(high) : 0.0f;
        plat::SleepMs(2);
        for (int i = 0; i < 500; ++i)
            SetPiezoDac(a, 9.5f - 9.0f * i / 500.0f);
        SetPiezoDac(a, 0.5f);
        m_nCursor = m_nCursorArrow;
        plat::ShowCursor(m_nCursor);
        plat::SleepMs(1000);
        m_fPiezoRange[a] = 86.0f;
        const double low = ReadSensor(a, false);
        m_fSensorLow[a] = low >= 0 ? static_cast<float>(low) : 0.0f;
        plat::SleepMs(2);
        ComputeGain(a);
        // Ends less than 10000 counts apart are no usable span, so the axis is refused before
        // anything is written. The error code follows the axis: 22, 23 or 24. The piezo is already
        // back at 0.5 V.
        if (std::fabs(static_cast<double>(m_fSensorHigh[a]) - m_fSensorLow[a]) < 10000.0) {
            ShowStageError(kErrAdcX + a);
            return;
        }
        piezofile::MakeBytes(m_fSensorLow[a], m_fSensorHigh[a], m_fPiezoRange[a], m_calBytes[a]);
        if (!WriteCalibration(a))
            break;
        m_bCalibrated[a] = 1;
    }
    m_nCursor = m_nCursorArrow;
    plat::ShowCursor(m_nCursor);
    for (int a = 0; a < 3; ++a)
        SetPiezoDac(a, 0.5f);
    // The piezos now stand at 0.5 V, which is position 0, so the stored positions and zeros are
    // set to match.
    for (int a = 0; a < 3; ++a) {
        g_fPiezoPos[a] = 0.0f;
        g_fPiezoZero[a] = 0.0f;
    }
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
}

// ---- Piezo files ---------------------------------------------------------------------------------

void CProbe22B::TransferFileValue(void* address, int size)
{
    // One routine serves both directions, so m_bLoading must be set before the file helpers call
    // it.
    if (m_bLoading)
        m_file.read(static_cast<char*>(address), size);
    else
        m_file.write(static_cast<const char*>(address), size);
}

void CProbe22B::OnSaveToDisk()
{
    if (!UpdateData(true))
        return;
    // The calibration is read afresh from the instrument, and nothing is saved unless the link
    // held and all three axes are calibrated.
    piezofile::ReadThreeCalibrations([this](int a) { ReadPiezoCalibration(a); }, m_bLinkOk);
    if (!m_bLinkOk || !m_bCalibrated[0] || !m_bCalibrated[1] || !m_bCalibrated[2])
        return;
    m_bLoading = 0;
    piezofile::SaveRecords(
        m_strInitialDir,
        m_fPiezoRange,
        m_calBytes,
        m_file,
        [this](void* at, int size) { TransferFileValue(at, size); },
        [this](int code) { ShowStageError(code); });
}

void CProbe22B::OnLoadFromDisk()
{
    m_bLoading = 1;
    // The file is read into a local array, so a failed load leaves the present calibration
    // untouched.
    std::uint8_t bytes[3][8] = {};
    if (const int failed = piezofile::LoadFile(
            m_file, m_strInitialDir, [this](void* at, int size) { TransferFileValue(at, size); }, bytes)) {
        // Only positive results are error codes with a text; a negative one ends the load
        // silently.
        if (failed > 0)
            ShowStageError(failed);
        return;
    }
    bool stored = true;
    for (int a = 0; a < 3 && stored; ++a) {
        for (int k = 0; k < 8; ++k)
            m_calBytes[a][k] = bytes[a][k];
        m_fSensorLow[a] = piezofile::LowCount(bytes[a]);
        m_fSensorHigh[a] = piezofile::HighCount(bytes[a]);
        float range = piezofile::RangeUm(bytes[a]);
        // A range outside 50 to 150 um is replaced by 85 um for the conversion of sensor readings:
        // 20 becomes 85, while 120 is kept.
        if (range < 50.0f || range > 150.0f)
            range = 85.0f;
        m_fPiezoRange[a] = range;
        ComputeGain(a);
        plat::SleepMs(10);
        const double reading = ReadSensor(a, true);
        // With the link down at the first axis, the load ends before anything has been written to
        // the instrument.
        if (a == 0 && !m_bLinkOk)
            return;
        if (reading >= 0)
            g_fPiezoPos[a] = PiezoFromSensor(a, reading);
        // The first failed write ends the loop, so later axes keep their old calibration.
        stored = WriteCalibration(a) != 0;
        if (stored)
            m_bCalibrated[a] = 1;
    }
    piezofile::FinishLoad(*this, stored, kIdPiezoRange, m_fPiezoRange, [this](int a, float v) { SetPiezoDac(a, v); });
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
}
