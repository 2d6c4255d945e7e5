// "Multiplexer" (dialog 574) of a 64-channel multiplexer in eight groups of eight: the channels
// of a multiplexer run chosen one by one or by group, the prompt before each run, the base file
// name, one group switched at once (command 109 with the group), per-group experimental
// parameters (CMp23Par) and the whole set read from and saved to a "*.mpl" file of 1284 bytes:
// 64 records of channel flag, on flag, scan flag, range index and potential (32 bits each,
// little-endian, the potential's single-precision bits), then the "Group Param" flag.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <string>

class CMplxr23 : public plat::Dialog
{
public:
    static constexpr int kResource = 574;
    static constexpr int kChannels = 64;
    static constexpr int kGroups = 8;
    static constexpr int kFileBytes = kChannels * 5 * 4 + 4;

    static constexpr int kIdPromptNone = 201; ///< then 202 "Manual", 203 "External Trigger"
    static constexpr int kIdBaseName = 298;
    static constexpr int kIdBrowse = 1230;
    static constexpr int kIdRunMultiplexer = 1310;
    static constexpr int kIdGroup = 1311;
    static constexpr int kIdSetGroup = 1195;
    static constexpr int kIdGroupParam = 1363;
    static constexpr int kIdSave = 381;
    static constexpr int kIdRead = 380;
    static constexpr int kIdFirstGroupBox = 1348; ///< "Group 1" .. "Group 8": 1348..1355
    /// The "Group g Param" button of group g (0..7).
    static constexpr int GroupParamId(int g) { return g < 3 ? 1001 + g : 1356 + (g - 3); }

    /// Codes of ShowMuxError.
    static constexpr int kErrLinkFailed = 0;
    static constexpr int kErrNoMultiplexer = 1;
    static constexpr int kErrNotMplFile = 7;
    static constexpr int kErrExtension = 8;
    static constexpr int kErrFileExists = 9;

    CMplxr23();

    int m_nChannel[kChannels] = {}; ///< channel 8g + k + 1 is channel k + 1 of group g + 1
    int m_nOn[kChannels] = {};      ///< entry 8g + e: electrode e + 1 of group g + 1
    int m_nScan[kChannels] = {};
    int m_nSensIndex[kChannels] = {};
    float m_fPotential[kChannels] = {};
    int m_bGroup[kGroups] = {};
    int m_nPromptMode = -1; ///< 0 none, 1 manual, 2 external trigger; -1 none chosen
    std::string m_strBaseName;
    int m_nGroup = 0; ///< 1..8
    int m_bGroupParam = 0;
    std::string m_strInitialDir;
    int m_bRunRequest = 0; ///< "Run Multiplexer" pressed, kept through a refused entry
    CComLink m_link;
    int m_bLinkOk = 0;
    int m_nModel = 0;
    int m_wValue = 0;
    int m_nReply = 0;
    int m_bLoading = 0;

    /// The handshake (with m_nModel), then the code; for 109 the count 1, m_wValue and the reply
    /// byte within the link's reply limit. "Link Failed." when the handshake is not answered or
    /// the reply does not come.
    void SendCommand(int code);
    void ShowMuxError(int code);
    /// Writes or reads (m_bLoading) the 64 records and the flag; a short file leaves the rest.
    /// False when the file cannot be opened.
    /// Reads (m_bLoading) or writes the file: 1 when done, 0 when it did not open, -1 when a
    /// value read lies outside what its field in the parameter dialog takes (its box shown,
    /// nothing taken).
    int TransferFile(const std::string& path);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    /// m_bGroup set for every group with a channel set.
    void MarkGroups();
    void OnBrowse();
    void OnRunMultiplexer();
    void OnSetGroup();
    void OnGroup(int id);
    void OnGroupParam(int id);
    void OnSave();
    void OnRead();

    int m_bChannelBox[kChannels] = {}; ///< the check boxes while the dialog is open
};
