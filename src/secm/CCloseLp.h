// "Closed Loop Controller" (dialog 588): the service panel of the closed-loop piezo controller. It
// makes the controller hold X, Y and Z at positions, stops it, sets the stage DACs directly,
// reads the three position-sensor converters and sets the converter's data rate, gain and the
// high-voltage filter, through its own link and its own command 90 sender. The hardware test
// panel opens it.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <cstdint>

class CCloseLp : public plat::Dialog
{
public:
    static constexpr int kResource = 588;
    /// Control ids.
    enum Id : int {
        kIdTrackX = 1001,
        kIdTrackY = 1002,
        kIdTrackZ = 1003,
        kIdTrack = 1004,
        kIdStop = 1005,
        kIdDacX = 1011,
        kIdDacY = 1012,
        kIdDacZ = 1013,
        kIdDacU = 1014,
        kIdSetDacs = 1015,
        kIdReadX = 1021,
        kIdReadY = 1022,
        kIdReadZ = 1023,
        kIdRead = 1024,
        kIdDataRate = 1031,
        kIdGain = 1032,
        kIdHvFilter = 1033,
        kIdSetRate = 1034,
    };

    CCloseLp();

    /// "Track": each axis held at its position in 2 nm units, then tracking (sub-command 10).
    void OnTrack();
    /// "Stop": sub-command 11.
    void OnStop();
    /// "Se&t": the X, Y, Z stage DACs (sub-commands 4..6).
    void OnSetDacs();
    /// "&Read": the three sensor converters (sub-commands 7..9) in volts.
    void OnRead();
    /// "&Set": data rate, gain and high-voltage filter (sub-commands 12..14).
    void OnSetRate();

    /// The converter's data-rate code of a list index, and the wait after it (ms).
    static int DataRateCode(int index);
    static int DataRateWaitMs(int index);
    /// Volts of a converter code around the reference.
    static float ConverterVolts(std::uint32_t code, float reference);

    float m_fTrack[3] = {};   ///< um, 0..100
    float m_fDac[4] = {};     ///< V, 0..10 (U is kept, never sent)
    float m_fReading[3] = {}; ///< V
    int m_iDataRate = 5;      ///< "1,000"
    int m_iGain = 4;          ///< "16"
    int m_bHvFilter = 0;
    int m_bPresent = 0;
    int m_bLinkOk = 0;
    int m_iInstrumentModel = 2200;
    float m_fReference = 2.0f;
    int m_iWords[3] = {};
    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;
    CComLink m_link;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The handshake and command 90 with a sub-command, flag and the data words; false after
    /// "Link failed.".
    bool Send(int sub, int flag);
    /// The presence query unless the controller has answered before; false after its box.
    bool CheckPresence();
    /// Takes the controls' values; false (the panel stays) for a bad entry.
    bool TakeValues();
    void Fail(const char* text);
};
