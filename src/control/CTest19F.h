// The hardware-test object. Holds the least its callers need until the control subsystem lands:
// its own command encoder over its own link, and the reading of the calibration stored in the
// instrument into the process-wide calibration values.
#pragma once

#include "link/CComLink.h"

class CTest19F
{
public:
    CTest19F();
    ~CTest19F() = default;

    /// Copies the model into the link, performs one handshake (no retry) and leaves its result
    /// in m_bLinkOk; then the code word and, for the codes with parameters, the count word and
    /// the words. Nonzero when the frame was sent, 0 when the handshake failed.
    int SendCommand(int code);

    /// Reads the calibration stored in the instrument (command 112) into the process-wide
    /// values: A/D offsets and gains, DAC range, current range and charge factors, the DAC offset
    /// factor; out-of-limit values fall back to their defaults without a message. When nothing is
    /// stored it asks whether to calibrate now. Leaves m_bLinkOk for the caller.
    void ReadAdcCalibration();
    /// Reads the DAC offset factor (bytes 84-87 of the store) when it is exactly 1.
    void ReadDacCalibration();
    /// Measures and stores a new A/D calibration: the measurement belongs to the control
    /// subsystem and is not here yet, so this does nothing.
    void CalibrateAdcOffsets();
    /// Sets the galvanostat flag from the models' capabilities and clears the second-channel
    /// flag. The model list belongs to the control subsystem: until it lands only the
    /// second-channel flag is cleared.
    void UpdateModelCapabilities();
    /// The self-test sequence with its "Hardware Test Results" dialog: it belongs to the control
    /// subsystem and is not here yet, so this does nothing.
    void RunSelfTest();

    int m_iGalvanostat = 0;
    int m_iSecondChannel = 0;
    int m_iLineFrequency = 60;
    int m_iInstrumentModel = 1960;
    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;
    int m_bLinkOk = 0;
    int m_iMemAddress = 0; ///< start address of commands 111 and 112
    int m_iMemCount = 0;   ///< byte count of commands 111 and 112
    float m_fResponseMagnitude[12] = {};
    float m_fResponsePhase[12] = {};

private:
    CComLink m_link;
};
