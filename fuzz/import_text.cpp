// Fuzzes the text importers of the system's own and older text formats. The first byte chooses
// a first line to put before the rest (none, a date line of the own format with a technique
// line, a date line of the older format with its time and label lines), so that every reader is
// reached; what an import accepts is written again by the text writer and imported once more.
// Nothing may crash, hang or touch memory outside the arrays.
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "listing/CListData.h"
#include "platform/ui.h"

#include <cstdint>
#include <string>
#include <vector>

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

    CListData list;
    CopyContainerToBlocks(d, list.m_param, nullptr);
    list.m_strHeader = d.m_strHeader;
    list.m_pX = d.m_pX;
    list.m_pY = d.m_pY;
    list.m_nLength = d.DataLength();
    CExpData again(kDataLength);
    (void)Import(again, list.FormatText());
    return 0;
}
