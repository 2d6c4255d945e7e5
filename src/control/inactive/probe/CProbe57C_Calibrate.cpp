// The probe-control dialog's piezo calibration: the contact and the dummy calibration, the
// calibration stored in the closed-loop controller, the *.pz files and the voltage scan.
#include "control/inactive/probe/CProbe57C.h"
#include "control/inactive/probe/piezofile.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <cmath>

namespace {

// Finds, for each piezo axis, the sensor counts at 0.5 V and 9.5 V and the travel in µm between
// them, and moves that calibration between the controller, the dialog and *.pz files. Calibration
// bytes are the common form: measured or loaded counts go into m_calBytes, which WriteCalibration
// sends, while reading back runs the other way through LoadCalibrationFromBytes. The gain is
// derived from the two counts, so it is recomputed after they change. Every command goes through
// the shared m_cmd, whose fields must be filled before the send. The voltage scan uses the same
// link but leaves the calibration alone.
constexpr const char* kAxisNames[3] = { "X", "Y", "Z" };

} // namespace

// ---- Controller memory and sensors ---------------------------------------------------------------

double CProbe57C::ReadSensor(int axis, bool wide)
{
    // Sub-commands are grouped by threes, one per axis: the wide reading of axis 2 is 15 + 2 = 17,
    // its narrow one 7 + 2 = 9.
    m_cmd.SetLoop((wide ? 15 : 7) + axis, 0);
    if (!SendOrReport(CPositionerCmd::kClosedLoop))
        return -1;
    const int n = wide ? 4 : 3;
    if (!ReadReply(m_b, n))
        return -1;
    double value = 0;
    // The reply comes lowest byte first, so the loop starts at the last byte. Bytes 16, 39, 0 give
    // 0, then 39, then 39 * 256 + 16 = 10000.
    for (int k = n - 1; k >= 0; --k)
        value = value * 256.0 + m_b[k];
    return value;
}

void CProbe57C::ComputeGain(int axis)
{
    m_nGain[axis] = CPositionerCmd::GainWord(m_fSensorLow[axis], m_fSensorHigh[axis]);
}

int CProbe57C::SensorSpanOk(int axis) const
{
    // The absolute difference lets a sensor whose count falls with voltage pass too. A span of
    // exactly 10000 counts is accepted.
    return std::fabs(static_cast<double>(m_fSensorHigh[axis]) - m_fSensorLow[axis]) >= 10000.0;
}

void CProbe57C::MakeCalibrationBytes(int axis, float range)
{
    // Takes the current low and high counts, so both must be set for the axis before this is
    // called.
    piezofile::MakeBytes(m_fSensorLow[axis], m_fSensorHigh[axis], range, m_calBytes[axis]);
}

void CProbe57C::LoadCalibrationFromBytes(int axis)
{
    m_fSensorLow[axis] = piezofile::LowCount(m_calBytes[axis]);
    m_fSensorHigh[axis] = piezofile::HighCount(m_calBytes[axis]);
    ComputeGain(axis);
}

int CProbe57C::WriteCalibration(int axis)
{
    m_cmd.m_wMemAddress = 0;
    m_cmd.m_wMemLength = 8;
    if (!SendOrReport(CPositionerCmd::kMemoryWrite))
        return 0;
    // A nonzero result means the exchange failed; the eight data bytes may follow only once it has
    // succeeded. Returning 1 means that they were handed to the link.
    if (const int failed = ExchangeMemorySync(m_cmd.m_link)) {
        (void)plat::ShowMessage(plat::Format("Error %d.", failed), "Information");
        return 0;
    }
    for (std::uint8_t byte : m_calBytes[axis])
        m_cmd.m_link.WriteByte(byte);
    return 1;
}

void CProbe57C::SetPiezoDac(int axis, float volts)
{
    // Sub-commands 4..6 set the voltage of axes 0..2. A failed send shows no message here and is
    // only seen in m_bLinkOk.
    m_cmd.SetLoop(4 + axis, 1, CPositionerCmd::PiezoDacWord(volts));
    m_cmd.m_nModel = m_nModel;
    m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
    Wait(5);
}

int CProbe57C::ReadPiezoCalibration(int axis)
{
    m_cmd.m_wMemAddress = 0;
    m_cmd.m_wMemLength = 3;
    if (!SendOrReport(CPositionerCmd::kMemoryRead))
        return 0;
    std::uint8_t b[8];
    if (!ReadReply(b, 3))
        return 0;
    // Three bytes of 255 mark a memory that holds no calibration. This short read comes first so
    // that the axis's present counts are not overwritten with blank data.
    if (b[0] == 255 && b[1] == 255 && b[2] == 255) {
        (void)plat::ShowMessage(plat::Format("No %s piezo calibration data is stored. \nPlease calibrate.", kAxisNames[axis]),
                                "Information");
        return 0;
    }
    m_cmd.m_wMemLength = 8;
    if (!SendOrReport(CPositionerCmd::kMemoryRead))
        return 0;
    if (!ReadReply(b, 8))
        return 0;
    // The range bytes are kept with the others; the range shown stays as it is.
    for (int k = 0; k < 8; ++k)
        m_calBytes[axis][k] = b[k];
    LoadCalibrationFromBytes(axis);
    m_bCalibrated[axis] = 1;
    if (m_bClosedLoop) {
        const double reading = ReadSensor(axis, true);
        const double low = m_fSensorLow[axis];
        const double high = m_fSensorHigh[axis];
        // Scales the reading linearly between the two counts: with low 100000, high 300000 and
        // range 100, a reading of 150000 gives 25 µm. A reading outside the counts gives 0, and
        // testing high > low also prevents a division by zero.
        g_fPiezoPos[axis] = reading >= low && reading <= high && high > low
            ? static_cast<float>((reading - low) * m_fPiezoRange[axis] / (high - low))
            : 0.0f;
    }
    return 1;
}

// ---- Contact calibration -------------------------------------------------------------------------

int CProbe57C::Approach(int axis, float distanceUm, float speedUm, std::int64_t limitMs)
{
    // The approach command counts axes from 1, whereas the dialog's arrays count from 0.
    m_cmd.m_nAxis = axis + 1;
    m_cmd.SetCounts(CPositionerCmd::DistanceCountSingle(distanceUm, g_iMotorType),
                    CPositionerCmd::SpeedCountSingle(speedUm, g_iMotorType));
    m_cmd.m_wMode = 15;
    // SendOrReport has already shown the link error, so -3 lets the caller stop without a second
    // message.
    if (!SendOrReport(CPositionerCmd::kApproach))
        return -3;
    return AwaitStatus(limitMs, false);
}

void CProbe57C::SetCell(float offsetVolts, int rangeCode, int cellCode)
{
    m_cmd.m_nModel = m_nModel;
    m_cmd.m_wValue = CPositionerCmd::OffsetDacWord(offsetVolts);
    m_bLinkOk = m_cmd.Send(CPositionerCmd::kOffsetDac);
    Wait(2);
    // m_wValue serves both commands, so the offset must be sent before the range code replaces it.
    m_cmd.m_wValue = rangeCode;
    m_bLinkOk = m_cmd.Send(CPositionerCmd::kCurrentRange);
    Wait(18);
    m_bLinkOk = m_cmd.Send(cellCode);
    Wait(100);
}

void CProbe57C::CalibrationClosingSteps(int axis, int savedMaxSpeed, float savedSpeed)
{
    Wait(20);
    SetCell(0.0f, 3, CPositionerCmd::kCellOff);
    // Backs away from the boundary before the saved speed is put back at the end. The cell is
    // already off by then.
    MoveRelative(axis, -200.0);
    if (m_nModel == 2220)
        SetPiezoDac(axis, 0.5f);
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    m_bPumpMessages = 1;
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
    m_bMaxSpeed = savedMaxSpeed;
    m_fSpeed = savedSpeed;
}

void CProbe57C::OnCalibrate(int a)
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    const int savedMax = m_bMaxSpeed;
    const float savedSpeed = m_fSpeed;
    Wait(25);
    m_fSpeed = m_fMaxSpeed;
    MoveRelative(a, -300.0);
    // Only the speed settings have changed so far, so they are restored here without the full
    // closing steps.
    if (!m_bLinkOk || !m_bPosValid) {
        m_bMaxSpeed = savedMax;
        m_fSpeed = savedSpeed;
        return;
    }
    m_nCursor = plat::kCursorWait;
    plat::ShowCursor(m_nCursor);
    // Keeps Wait from dispatching messages during the approaches; CalibrationClosingSteps turns it
    // on again, so each later exit must go through it.
    m_bPumpMessages = 0;
    const bool model2220 = m_nModel == 2220;
    if (model2220) {
        // Raises the voltage in steps of 0.45 V. The last pass reaches 9.05 V, so the call after
        // the loop sets the end value.
        for (int i = 0; i < 20; ++i)
            SetPiezoDac(a, 0.5f + 9.0f * i / 20.0f);
        SetPiezoDac(a, 9.5f);
    }
    SetCell(3.0f, 4, CPositionerCmd::kCellOn);

    // Each approach ends at the boundary; status 1 ran its travel out, 2 lost the motor. The
    // later approaches are bounded by their travel time and a margin, reported as a silence.
    auto approachFailed = [this](int status, int notTouched) {
        if (status == 1)
            ShowStageError(notTouched);
        else if (status == 2)
            ShowStageError(kErrNoResponse);
        else if (status == -1)
            ShowStageError(kErrNoAnswer60s);
        return status == 1 || status == 2 || status < 0;
    };
    // 200 µm at 20 µm/s takes 10 s; the factor 1250 adds a quarter, giving 12500 ms, and the fixed
    // 5000 ms makes the limit 17500 ms.
    constexpr std::int64_t kShortApproachMs = static_cast<std::int64_t>(200.0 / 20.0 * 1250.0) + 5000;
    // A quick first approach finds the boundary: 5000 µm at 100 µm/s takes 50 s, within the 60 s
    // limit. The slower ones that follow give the positions used for the range.
    if (approachFailed(Approach(a, 5000.0f, 100.0f, 60000), kErrNoBoundary)) {
        CalibrationClosingSteps(a, savedMax, savedSpeed);
        return;
    }
    Wait(50);
    m_fSpeed = 100.0f;
    MoveRelative(a, -100.0);
    Wait(25);
    if (approachFailed(Approach(a, 200.0f, 20.0f, kShortApproachMs), kErrSecondApproach)) {
        CalibrationClosingSteps(a, savedMax, savedSpeed);
        return;
    }
    Wait(20);
    ReadPosition(a);
    // Stepper position at contact with the piezo at 9.5 V, the reference for the range.
    const double p0 = m_dLastPos;
    if (model2220) {
        const double high = ReadSensor(a, false);
        if (high >= 0)
            m_fSensorHigh[a] = static_cast<float>(high);
        // Lowers the voltage in 500 steps of 0.018 V. The stepper stays put, so the third approach
        // covers the distance the piezo gave up.
        for (int i = 0; i < 500; ++i)
            SetPiezoDac(a, 9.5f - 9.0f * i / 500.0f);
        SetPiezoDac(a, 0.5f);
    }
    Wait(10);
    if (approachFailed(Approach(a, 200.0f, 20.0f, kShortApproachMs), kErrThirdApproach)) {
        CalibrationClosingSteps(a, savedMax, savedSpeed);
        return;
    }
    Wait(20);
    ReadPosition(a);
    // The extra stepper travel between the two contacts is the piezo's range: contacts at 12000
    // and 12086 µm give 86 µm.
    const float range = static_cast<float>(m_dLastPos - p0);
    m_fPiezoRange[a] = range;
    bool written = !model2220;
    if (model2220) {
        const double low = ReadSensor(a, false);
        if (low >= 0)
            m_fSensorLow[a] = static_cast<float>(low);
        ComputeGain(a);
        MakeCalibrationBytes(a, range);
        written = WriteCalibration(a) != 0;
        if (written)
            m_bCalibrated[a] = 1;
    }
    if (written && !SensorSpanOk(a))
        ShowStageError(kErrAdc);
    CalibrationClosingSteps(a, savedMax, savedSpeed);
}

// ---- Dummy calibration ---------------------------------------------------------------------------

void CProbe57C::OnDummyCalibrateAxis(int a)
{
    // Measures the sensor counts at both voltage ends without any contact or stepper move, so the
    // range cannot be measured and is taken as 86 µm. Too small a span is reported, and nothing is
    // then written to the controller.
    m_nCursor = plat::kCursorWait;
    plat::ShowCursor(m_nCursor);
    SetPiezoDac(a, 0.5f);
    Wait(5000);
    for (int i = 0; i < 500; ++i)
        SetPiezoDac(a, 0.5f + 9.0f * i / 500.0f);
    SetPiezoDac(a, 9.5f);
    Wait(1000);
    const double high = ReadSensor(a, false);
    m_fSensorHigh[a] = high >= 0 ? static_cast<float>(high) : 0.0f;
    Wait(2);
    for (int i = 0; i < 500; ++i)
        SetPiezoDac(a, 9.5f - 9.0f * i / 500.0f);
    SetPiezoDac(a, 0.5f);
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    Wait(1000);
    m_fPiezoRange[a] = 86.0f;
    const double low = ReadSensor(a, false);
    m_fSensorLow[a] = low >= 0 ? static_cast<float>(low) : 0.0f;
    Wait(2);
    ComputeGain(a);
    if (!SensorSpanOk(a)) {
        // The axis is added to the code for X, giving 22, 23 or 24.
        ShowStageError(kErrAdsX + a);
    } else {
        MakeCalibrationBytes(a, m_fPiezoRange[a]);
        if (WriteCalibration(a))
            m_bCalibrated[a] = 1;
    }
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    SetPiezoDac(a, 0.5f);
    g_fPiezoZero[a] = 0.0f;
    g_fPiezoPos[a] = 0.0f;
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CProbe57C::OnDummyCalibrate()
{
    OnDummyCalibrateAxis(0);
    Wait(5000);
    OnDummyCalibrateAxis(1);
    Wait(5000);
    OnDummyCalibrateAxis(2);
}

// ---- Piezo files ---------------------------------------------------------------------------------

void CProbe57C::TransferFileValue(void* address, int size)
{
    // One routine serves both directions, so saving and loading can share a record layout.
    // m_bLoading must be set before the first transfer.
    if (m_bLoading)
        m_file.read(static_cast<char*>(address), size);
    else
        m_file.write(static_cast<const char*>(address), size);
}

void CProbe57C::OnSaveToDisk()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    // The file takes the full ranges as the boxes show them now, typed ones included.
    if (!UpdateData(true))
        return;
    piezofile::ReadThreeCalibrations([this](int a) { ReadPiezoCalibration(a); }, m_bLinkOk);
    // Saving needs all three axes calibrated; otherwise it ends here and no file is written.
    if (!m_bCalibrated[0] || !m_bCalibrated[1] || !m_bCalibrated[2])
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

void CProbe57C::OnLoadFromDisk()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    m_bLoading = 1;
    std::uint8_t bytes[3][8] = {};
    // The file is read into a local array, so a failed load leaves the present calibration
    // untouched. Only positive codes are shown as errors; other nonzero results end quietly.
    if (const int failed = piezofile::LoadFile(
            m_file, m_strInitialDir, [this](void* at, int size) { TransferFileValue(at, size); }, bytes)) {
        if (failed > 0)
            ShowStageError(failed);
        return;
    }
    bool stored = true;
    for (int a = 0; a < 3 && stored; ++a) {
        for (int k = 0; k < 8; ++k)
            m_calBytes[a][k] = bytes[a][k];
        LoadCalibrationFromBytes(a);
        float range = piezofile::RangeUm(bytes[a]);
        // A range outside 50..150 µm is replaced by 85: 40 becomes 85, while 150 is kept.
        if (range < 50.0f || range > 150.0f)
            range = 85.0f;
        m_fPiezoRange[a] = range;
        Wait(50);
        // The reading itself is not kept. On the first axis it serves as a link test that ends the
        // load before anything is written.
        if (ReadSensor(a, true) < 0 && a == 0 && !m_bLinkOk)
            return;
        stored = WriteCalibration(a) != 0;
        if (stored)
            m_bCalibrated[a] = 1;
    }
    piezofile::FinishLoad(*this, stored, kIdPiezoRange, m_fPiezoRange, [this](int a, float v) { SetPiezoDac(a, v); });
    RefreshPositions();
    plat::Ui().Beep(plat::BeepKind::Default);
}

// ---- Voltage scan --------------------------------------------------------------------------------

void CProbe57C::OnScanPiezo()
{
    if (m_bBusy) {
        ShowStageError(kErrBusy);
        return;
    }
    m_cmd.m_link.m_iModel = m_nModel;
    m_bLinkOk = m_cmd.m_link.Handshake();
    if (!m_bLinkOk) {
        ShowStageError(kErrLink);
        return;
    }
    if (!piezofile::ConfirmVoltageScan())
        return;
    m_nCursor = plat::kCursorWait;
    plat::ShowCursor(m_nCursor);
    auto level = [this](float v) {
        // Model 2210 gets each level on sub-command 6 alone. Model 2220 gets it on all three axes
        // in turn, with a 20 ms wait after each, and other models are sent nothing.
        if (m_nModel == 2210) {
            m_cmd.SetLoop(6, 1, CPositionerCmd::PiezoDacWord(v));
            m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
            Wait(20);
        } else if (m_nModel == 2220) {
            for (int a = 0; a < 3; ++a) {
                m_cmd.SetLoop(4 + a, 1, CPositionerCmd::PiezoDacWord(v));
                m_bLinkOk = m_cmd.Send(CPositionerCmd::kClosedLoop);
                Wait(20);
            }
        }
    };
    piezofile::RunVoltageScan(level);
    m_nCursor = plat::kCursorArrow;
    plat::ShowCursor(m_nCursor);
    RefreshPositions();
    piezofile::ScanDone();
}
