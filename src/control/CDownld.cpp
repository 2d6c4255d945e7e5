/*
 * Sends a firmware text file to the instrument's loader over the shared serial port. OnUpdate
 * drives it all in a fixed order: ReadImage loads and checks the file, the handshake and two
 * command words ask for program mode, Synchronise meets the loader byte by byte, and SendImage
 * writes the blocks. The command goes through m_link, while speed changes and image blocks go
 * directly to g_hComPort. A failure before the image goes out ends the update, and the port's fast
 * speed is set again after the transfer.
 */
#include "control/CDownld.h"

#include "control/intelhex.h"
#include "datafile/filelists.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr int kProgramMode = 110;

// One row of the exchange. The last row of the table, { -1, 0x01, 10000 }, writes nothing and
// waits up to ten seconds for the byte 0x01.
struct SyncStep
{
    int send;    ///< the byte written, -1 for none
    int expect;  ///< the byte the loader answers
    unsigned ms; ///< how long the answer may take
};

// The loader's exchange: four bytes echoed, then its ready byte.
constexpr SyncStep kSyncSteps[] = {
    { 0x5A, 0x5A, 2000 }, { 0xAA, 0xAA, 1000 }, { 0x00, 0x00, 1000 }, { 0xFF, 0xFF, 1000 }, { -1, 0x01, 10000 },
};

} // namespace

CDownld::CDownld()
    : Dialog(kResource, "Update Flash Memory in the Instrument")
{
    AddEdit(kIdFileName, "Filename:");
    AddButton(kIdBrowse, "&Browse");
    AddProgress(kIdProgress, "");
    AddButton(kIdUpdate, "&Update");
    AddButton(plat::kIdOk, "OK");
    AddButton(plat::kIdHelp, "&Help");
    OnClicked(kIdUpdate, &CDownld::OnUpdate);
    OnClicked(kIdBrowse, &CDownld::OnBrowse);
}

void CDownld::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdFileName, m_strFileName);
}

void CDownld::ShowDownloadError(const std::string& text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

int CDownld::ChangeBaudRate(int baud)
{
    const bool known = baud == 9600 || baud == 19200 || baud == 115200 || baud == 250000;
    // A speed outside the four fails here without SetBaud being called, so the port keeps the
    // speed it had.
    if (!known || !g_hComPort.SetBaud(baud)) {
        plat::Log(plat::LogLevel::Error, "COM%d: %s", g_iComPort, g_hComPort.LastError().c_str());
        ShowDownloadError("Can not open the specified com port. It may be in use.");
        return 0;
    }
    return 1;
}

void CDownld::OnBrowse()
{
    plat::FileDialogRequest request;
    request.title = "Open";
    request.filter = "Data Files (*.hex) |*.hex||";
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    if (!filelists::HasExtension(chosen.paths.front(), "hex")) {
        ShowDownloadError("Not a hex file.");
        return;
    }
    // Member and edit field are set together, because OnUpdate starts with UpdateData(true), which
    // reads the name back from the field.
    m_strFileName = chosen.paths.front();
    SetText(kIdFileName, m_strFileName);
}

bool CDownld::ReadImage(std::vector<std::uint8_t>& image)
{
    const std::string& path = m_strFileName;
    // Cleared first, so that a reason from an earlier file does not outlive a refusal of another
    // kind.
    m_strRefusal.clear();
    // The length test has to come first: for a name under four characters, size() - 4 would wrap
    // around. The comparison is exact, so "a.HEX" is refused.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".hex") != 0) {
        ShowDownloadError("File must have a .hex extension.");
        return false;
    }
    if (!plat::FileExists(path)) {
        ShowDownloadError("Can not find the specified download file. Please use Browse to find the file.");
        return false;
    }
    // Only a regular file is opened: the open of a pipe would wait for a writer.
    if (!plat::IsRegularFile(path)) {
        ShowDownloadError("Can not open the specified download file. Please check the file name.");
        return false;
    }
    // Binary mode keeps the line ends as they are in the file, since these same bytes go to the
    // loader.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ShowDownloadError("Can not open the specified download file. Please check the file name.");
        return false;
    }
    // One byte beyond the most the loader takes tells an oversized file.
    image.resize(intelhex::kMaxImageBytes + 1);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A file shorter than the buffer ends the read with the stream in a failed state, which is
    // normal here; gcount tells how many bytes arrived. An empty file becomes an empty image and
    // is left to Validate.
    image.resize(static_cast<std::size_t>(in.gcount()));
    if (const std::string why = intelhex::Validate(image); !why.empty()) {
        plat::Log(plat::LogLevel::Error, "firmware file %s refused: %s", path.c_str(), why.c_str());
        m_strRefusal = why;
        ShowDownloadError("This is not a proper file.");
        return false;
    }
    return true;
}

int CDownld::Synchronise()
{
    plat::SleepMs(100);
    for (int i = 0; i < static_cast<int>(std::size(kSyncSteps)); ++i) {
        const SyncStep& step = kSyncSteps[i];
        // A step with send -1 skips the write and only listens. A failed write and a wrong answer
        // give the same step number, counted from 1: trouble at the third row (i = 2) returns 3,
        // shown as "Error 3."
        if (step.send >= 0 && !m_link.WriteByte(step.send))
            return i + 1;
        if (m_link.ReadByteTimeout(step.ms) != step.expect)
            return i + 1;
    }
    return 0;
}

bool CDownld::SendImage(const std::vector<std::uint8_t>& image)
{
    // The division rounds down and the last block takes the rest: 1000 bytes give 20 blocks of 47
    // and a last one of 60. Below 21 bytes the size is 0, and the last block carries everything.
    const std::size_t size = image.size() / kBlocks;
    for (int i = 0; i < kBlocks; ++i) {
        const std::size_t from = i * size;
        const std::size_t count = i < kBlocks - 1 ? size : image.size() - from;
        if (count > 0 && g_hComPort.Write(image.data() + from, static_cast<int>(count)) != static_cast<int>(count)) {
            plat::Log(plat::LogLevel::Error,
                      "firmware block %d of %zu bytes not written: %s",
                      i + 1,
                      count,
                      g_hComPort.LastError().c_str());
            return false;
        }
        // Recorded only after a whole write, so after a failure the list shows how far the image
        // got. Empty blocks are not written to the port but are recorded as 0.
        m_blocksWritten.push_back(static_cast<int>(count));
        if (i < kBlocks - 1) {
            // The bar runs from 0 to 95 over the first 20 blocks; OnUpdate sets 100 once the image
            // is out.
            SetPos(kIdProgress, 5 * i);
            // This loop holds the thread, so messages are handled between blocks to keep the
            // window alive.
            plat::PumpMessages();
            plat::SleepMs(1);
        }
    }
    return true;
}

void CDownld::OnUpdate()
{
    (void)UpdateData(true);
    m_blocksWritten.clear();
    SetRange(kIdProgress, 0, 100);
    SetPos(kIdProgress, 0);
    // The wait cursor from here; every way out of the update shows the arrow again.
    plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);

    // The whole file is checked before the instrument hears anything: a bad image must never
    // reach its loader.
    std::vector<std::uint8_t> image;
    // ReadImage has already shown its message, so the return is silent.
    if (!ReadImage(image))
        return;

    // Program mode; the handshake's result does not hold the command back.
    m_link.m_iModel = m_iInstrumentModel;
    // The two command words go out only when the handshake was answered. Without an answer the
    // update still goes on to the loader's exchange, whose steps then decide.
    m_bLinkOk = m_link.Handshake();
    if (m_bLinkOk) {
        (void)m_link.WriteWord(kProgramMode);
        (void)m_link.WriteWord(0);
    }

    // The loader talks at 115200 baud; the fast link's speed comes back on every way out.
    const bool fast = g_iBaud == 1;
    if (fast && !ChangeBaudRate(115200)) {
        ShowDownloadError("Can not change baud rate to 19.2K. Upload terminated.");
        return;
    }
    const int failedStep = Synchronise();
    bool sent = false;
    // A failed step leaves sent false, so the user sees the step number first and then "Failed to
    // download."
    if (failedStep) {
        plat::ShowMessage(plat::Format("Error %d.", failedStep), "Information");
    } else {
        sent = SendImage(image);
    }
    if (fast)
        (void)ChangeBaudRate(ComBaudRate(1));
    if (!sent) {
        ShowDownloadError("Failed to download.");
        return;
    }
    SetPos(kIdProgress, 100);
    plat::ShowMessage("Upload successful.", "Information");
}
