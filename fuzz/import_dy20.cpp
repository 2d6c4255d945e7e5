// Fuzzes the importer of the foreign instrument's "*.DY20" text files: every input is read
// behind a first line that holds "Exp. start", so that it reaches the fixed header lines, the
// technique line, the parameters and the data. Nothing may crash, hang or touch memory outside
// the arrays.
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kDataLength = 512;

plat::ScriptedUi& Ui()
{
    static plat::ScriptedUi ui;
    static const bool installed = (plat::SetUi(&ui), true);
    (void)installed;
    return ui;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ui().Reset();
    const std::string text =
        "Exp. start Date: 2021-09-15   10:20\r\n" + std::string(reinterpret_cast<const char*>(data), size);
    CExpData d(kDataLength);
    d.m_iLoad = 1;
    d.m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
    d.DispatchTextFile();
    return 0;
}
