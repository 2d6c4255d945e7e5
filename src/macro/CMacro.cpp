#include "macro/CMacro.h"

#include "app/CProfileSection.h"
#include "doc/Globals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdint>
#include <vector>

int CMacro::s_bRunOnOK = 0;

namespace {

const CProfileSection& Section()
{
    static const CProfileSection section("CMacro");
    return section;
}

} // namespace

void CMacro::LoadSettings()
{
    s_bRunOnOK = Section().GetInt("RunOnOK", s_bRunOnOK);
}

void CMacro::SaveSettings()
{
    Section().WriteInt("RunOnOK", s_bRunOnOK);
}

int CMacro::ReadMacroFile(const std::string& path, const std::string& kind, int flag)
{
    (void)flag;
    m_strText.clear();
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes)) {
        plat::ShowMessage("Can not open file for read.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        return 0;
    }
    std::size_t start = 0;
    std::size_t count = bytes.size();
    if (kind == "mcr") {
        plat::BinaryReader in(bytes.data(), bytes.size());
        std::uint32_t stored = 0;
        if (!in.ReadU32(stored)) {
            plat::ShowMessage("Can not open file for read.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
            return 0;
        }
        start = 4;
        count = std::min<std::size_t>(stored, bytes.size() - 4);
    }
    m_strText = plat::CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, count));
    m_strDataFolder = g_strDataFolder;
    return 1;
}

int CMacro::CheckLines()
{
    // Every line passes until the macro checker exists.
    return 1;
}
