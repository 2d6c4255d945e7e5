// "Update Flash Memory in the Instrument": sends a firmware image, an Intel HEX text file, to the
// instrument's loader. The image is checked whole before anything goes out; then the instrument
// is told to enter its program mode, the loader is met by a fixed byte exchange and the text goes
// out as it stands in 21 blocks.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDownld : public plat::Dialog
{
public:
    static constexpr int kResource = 474;
    static constexpr int kIdProgress = 1229;
    static constexpr int kIdFileName = 349;
    static constexpr int kIdUpdate = 1228;
    static constexpr int kIdBrowse = 1230;
    /// The image goes out in this many blocks.
    static constexpr int kBlocks = 21;

    CDownld();

    /// The line speed of the shared port: 9600, 19200, 115200 or 250000. 1 when it was set; 0
    /// after message 2.
    int ChangeBaudRate(int baud);

    std::string m_strFileName; ///< the firmware file
    int m_hCursorArrow = 0;
    int m_hCursorWait = 0;
    int m_iInstrumentModel = 0;
    int m_bLinkOk = 0; ///< the program-mode command's handshake was answered
    /// Sizes of the image blocks written by the last update, in order.
    std::vector<int> m_blocksWritten;
    CComLink m_link;

    /// Reads m_strFileName and checks it whole, as Update does before the instrument hears
    /// anything; false after its message. The tools check a file with it before a port opens.
    bool ReadImage(std::vector<std::uint8_t>& image);
    /// Why the last image read was not a proper file, beside the box's "This is not a proper
    /// file.": its line and what is wrong ("Line 3: the checksum does not match."); empty when it
    /// was, or when another box said why.
    std::string m_strRefusal;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnUpdate();
    void OnBrowse();
    /// Steps 1 .. 5 of the loader's exchange; 0 when all passed, else the step that failed.
    int Synchronise();
    /// The 21 blocks to the port; false as soon as one is not written whole.
    bool SendImage(const std::vector<std::uint8_t>& image);
    /// A numbered message of the dialog, after a beep.
    void ShowDownloadError(const std::string& text);
};
