// Fuzzes the text importers of the system's own and older text formats. The first byte chooses
// a first line to put before the rest (none, a date line of the own format with a technique
// line, a date line of the older format with its time and label lines), so that every reader is
// reached; what an import accepts is written again by the text writer (to a file) and imported
// once more.
// Nothing may crash, hang or touch memory outside the arrays.
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "doc/CParamBlock.h"
#include "listing/CListData.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Small arrays: a few kilobytes of lines reach the end of the arrays.
constexpr int kDataLength = 512;

const char* const kPrefixes[3] = {
    "",
    "Sept. 15, 2021   10:20:30\r\nCyclic Voltammetry\r\n",
    "Date: 05 MAR 95\r\nTime: 10:20:30\r\nLabel: x\r\n",
};

plat::ScriptedUi& Ui()
{
    static plat::ScriptedUi ui;
    static const bool installed = (plat::SetUi(&ui), true);
    (void)installed;
    return ui;
}

// The file the text writer writes, one per process.
const std::string& TextPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz_import_text_" + std::to_string(::getpid()) + ".txt")).string();
    return path;
}

int Import(CExpData& d, const std::string& text)
{
    d.m_iLoad = 1;
    d.m_iInstrumentModel = 1960;
    d.m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
    d.DispatchTextFile();
    return d.m_iReadOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Ui().Reset();
    const std::string text = kPrefixes[data[0] % 3] + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    CExpData d(kDataLength);
    if (!Import(d, text))
        return 0;

    // Written by the text writer to a file of this process and imported again.
    CListData list(kDataLength);
    CParamBlock block;
    CopyContainerToBlocks(d, block, nullptr);
    list.TakeDataBlock(block);
    list.m_strHeader = d.m_strHeader;
    list.SetX(d.m_pX, static_cast<std::size_t>(d.DataLength()));
    list.SetY(d.m_pY, static_cast<std::size_t>(d.DataLength()));
    list.m_strTextPath = TextPath();
    if (!list.WriteTextFile())
        return 0;
    std::vector<std::uint8_t> written;
    if (plat::ReadFileBytes(list.m_strTextPath, written)) {
        CExpData again(kDataLength);
        (void)Import(again, std::string(written.begin(), written.end()));
    }
    return 0;
}
