// Fuzzes the data-file reader: any bytes are read as a data file (with and without the
// technique check), the container is written back as the current version and that file is read
// again; the same bytes go through the X-Y pair form and the text-line reader. Nothing may
// crash, hang, touch memory outside its tables or leak.
#include "datafile/CExpData.h"
#include "datafile/xyfile.h"
#include "platform/ui.h"

#include <cstdint>
#include <vector>

namespace {

// Small arrays: files of a few kilobytes reach the capacity check and its truncation.
constexpr int kDataLength = 4096;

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
    const std::vector<std::uint8_t> bytes(data, data + size);

    CExpData read(kDataLength);
    read.m_iInstrumentModel = size % 2 ? 1960 : 0;
    read.m_iLoad = 1;
    read.m_file = plat::BinaryReader(bytes);
    if (read.Serialize()) {
        // What an accepted file leaves writes as the current version and reads again.
        read.m_iLoad = 0;
        read.m_iFileVersion = kDataFileVersion;
        read.m_iIntWidth = 4;
        read.m_iWordWidth = 4;
        read.Serialize();
        CExpData again(kDataLength);
        again.m_iLoad = 1;
        again.m_file = plat::BinaryReader(read.m_fileOut.Take());
        (void)again.Serialize();
    }

    xyfile::XYFile xy;
    if (xyfile::Read(data, size, xy))
        (void)xyfile::Write(xy);

    CExpData text(kDataLength);
    text.m_file = plat::BinaryReader(bytes);
    while (text.ReadLine())
        ;
    return 0;
}
