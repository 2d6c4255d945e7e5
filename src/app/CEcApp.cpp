// The application object's profile, exit and help handling, its profile operations and the
// debug trace.
#include "app/CEcApp.h"

#include "doc/Globals.h"
#include "macro/CMacro.h"
#include "platform/basepath.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "technique/CM1960.h"

#include <cstdarg>
#include <filesystem>

#include <unistd.h>

namespace {

CEcApp* s_pApp = nullptr;

// The running program's file, as the operating system names it (at most 260 characters).
std::string ModuleFileName()
{
    char path[261] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

CEcApp::CEcApp()
    : m_pProfile(std::make_unique<CProfileSection>("CEcApp"))
{
    m_strProgramPath = ModuleFileName();
    // The system's files live beside the base path; on this system that is the home folder's
    // base, since the program's own folder is not writable.
    m_strBasePath = plat::BasePath();
    s_pApp = this;
}

CEcApp::~CEcApp()
{
    if (s_pApp == this)
        s_pApp = nullptr;
}

CEcApp* CEcApp::GetApp()
{
    return s_pApp;
}

int CEcApp::IsApplicationInitialised()
{
    return s_pApp ? s_pApp->IsInitialised() : 1;
}

int CEcApp::AutoscanOnStartup()
{
    if (s_pApp)
        return s_pApp->IsAutoscanOnStartup();
    return CProfileSection("CEcApp").GetInt("AutoscanDisabledOnStartup", 0) ? 0 : 1;
}

void CEcApp::SetUpProfile()
{
    // A new profile starts as two blanks in UTF-16LE, which keeps every later write in UTF-16.
    m_strProfilePath = m_strBasePath + ".ini";
    if (!FileExists(m_strProfilePath) && !plat::CreateProfileFile(m_strProfilePath))
        plat::ShowMessage("Warning - Program INI file could not be written in Unicode.", "");
    CProfileSection::SetProfileFile(m_strProfilePath);

    m_bUseOldHelp = 0;
    m_bNewVersion = m_pProfile->GetInt("ProgramVersion", 0) != kProgramVersion;
    m_bResetLayout = m_bNewVersion;
    m_bUseOldHelp = m_pProfile->GetInt("UseOldHelp", 0);
    SetHelpPaths();

    CM1960::LoadSettings();
    CMacro::LoadSettings();
}

void CEcApp::SetHelpPaths()
{
    const std::string chm = m_strBasePath + ".chm";
    const std::string hlp = m_strBasePath + ".hlp";
    if (!FileExists(hlp))
        m_bUseOldHelp = 0;
    m_strHelpFilePath = m_bUseOldHelp ? hlp : chm;
}

void CEcApp::OnOldHelp()
{
    m_bUseOldHelp = !m_bUseOldHelp;
    const std::string hlp = m_strBasePath + ".hlp";
    if (!FileExists(hlp)) {
        if (m_bUseOldHelp)
            plat::ShowMessage(hlp, "Error: File Not Found");
        m_bUseOldHelp = 0;
    }
    SetHelpPaths();
}

void CEcApp::ExchangeConfigSignature(int write)
{
    if (write) {
        m_pProfile->WriteInt("InstrumentModel", kInstrumentFamily);
        m_pProfile->WriteInt("InstrumentModelExt", g_iInstrumentModelExt);
        return;
    }
    // A missing entry is told from a stored one by reading it with two different defaults.
    m_bConfigChanged = 1;
    int model = m_pProfile->GetInt("InstrumentModel", 30359);
    if (model == 30359 && m_pProfile->GetInt("InstrumentModel", 30360) == 30360)
        return;
    int revision = m_pProfile->GetInt("InstrumentModelExt", 30359);
    if (revision == 30359 && m_pProfile->GetInt("InstrumentModelExt", 30360) == 30360)
        return;
    m_bConfigChanged = (model != kInstrumentFamily || revision != g_iInstrumentModelExt) ? 1 : 0;
}

void CEcApp::ExchangeAutoscanSetting(int write)
{
    if (write)
        m_pProfile->WriteInt("AutoscanDisabledOnStartup", m_bAutoscanDisabled);
    else
        m_bAutoscanDisabled = m_pProfile->GetInt("AutoscanDisabledOnStartup", 0);
}

void CEcApp::ExchangeWin8TipSetting(int write)
{
    if (write)
        m_pProfile->WriteInt("HideWin8PinTipOnStartup", m_bHideWin8PinTip);
    else
        m_bHideWin8PinTip = m_pProfile->GetInt("HideWin8PinTipOnStartup", 0);
}

void CEcApp::SetAutoscanOnStartup(int on)
{
    m_bAutoscanDisabled = on ? 0 : 1;
    ExchangeAutoscanSetting(1);
}

void CEcApp::TakeRunMacroFile(const CCommandLineInfoQEL& info)
{
    if (info.m_strFileName.empty() && info.m_bRunMacro)
        m_strRunMacroFile = info.m_strMacroFile;
}

int CEcApp::ExitInstance()
{
    m_pProfile->WriteInt("UseOldHelp", m_bUseOldHelp);
    m_pProfile->WriteInt("ProgramVersion", kProgramVersion);
    ExchangeConfigSignature(1);
    ExchangeWin8TipSetting(1);
    ExchangeAutoscanSetting(1);
    CM1960::SaveSettings();
    CMacro::SaveSettings();
    return 0;
}

int CEcApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    const std::string file = CProfileSection::ProfileFile();
    if (!entry)
        return plat::DeleteProfileSection(file, section) ? 1 : 0;
    if (!value)
        return plat::DeleteProfileEntry(file, section, entry) ? 1 : 0;
    return plat::WriteProfileString(file, section, entry, value) ? 1 : 0;
}

std::string CEcApp::GetProfileString(const std::string& section, const std::string& entry, const std::string& def)
{
    return plat::GetProfileString(CProfileSection::ProfileFile(), section, entry, def);
}

int CEcApp::GetProfileBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& data)
{
    data.clear();
    const std::string letters = GetProfileString(section, entry);
    if (letters.empty())
        return 0;
    return plat::DecodeProfileBinary(letters, data) ? 1 : 0;
}

std::string CEcApp::GetDefaultMacroText()
{
    return "# Welcome to Macro Command!\r\n"
           "#\r\n"
           "# Use this dialog box to execute a series of commands.\r\n"
           "# This is analogous to batch files in Windows or shell scripts in Unix/Linux.\r\n"
           "# Click the 'Help' button for more information.\r\n"
           "# -------------------------\r\n"
           "\r\n"
           "# Beep three times.\r\n"
           "for: 3       ; comments following ';' are also ignored\r\n"
           "  beep\r\n"
           "  delay: 1\r\n"
           "next         # end of 'for...next' loop\r\n"
           "\r\n"
           "# Run a CV with internal dummy cell (resistor).\r\n"
           "dummyon      # Control > Cell > Test with Internal Dummy Cell\r\n"
           "tech: cv\r\n"
           "ei: 0.1\r\n"
           "eh: 0.1\r\n"
           "el: -0.1\r\n"
           "qt: 0        # Quiet Time\r\n"
           "run\r\n"
           "dummyoff\r\n";
}

int DebugTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = plat::FormatV(format, args);
    va_end(args);
    if (line.size() > 299)
        line.resize(299);
    return static_cast<int>(line.size());
}

int FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? 1 : 0;
}
