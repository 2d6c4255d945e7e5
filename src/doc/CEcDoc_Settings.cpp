// The document's reading and writing of the settings file.
#include "doc/CEcDoc.h"
#include "doc/SettingsFile.h"
#include "platform/files.h"

namespace {

int s_iKeepSettingsFile = 0;

} // namespace

void CEcDoc::KeepSettingsFile(bool keep)
{
    s_iKeepSettingsFile = keep ? 1 : 0;
}

void CEcDoc::ReadSettingsFile()
{
    plat::BinaryReader in;
    if (!in.OpenFile(m_strCfgPathAlt) && !in.OpenFile(m_strCfgPath))
        return;
    const settingsfile::DocValues values{ &m_simSetup, &m_setup, &m_strMechanism };
    settingsfile::Read(in, values);
    m_strCfgFound = plat::IsRegularFile(m_strCfgPathAlt) ? m_strCfgPathAlt : m_strCfgPath;
}

int CEcDoc::WriteSettingsFile(int flag)
{
    if (s_iKeepSettingsFile)
        return 1;
    plat::BinaryWriter out;
    const settingsfile::DocValues values{ &m_simSetup, &m_setup, &m_strMechanism };
    settingsfile::Write(out, values);
    bool written = false;
    if (flag) {
        written = out.WriteToFile(m_strCfgPathAlt) || out.WriteToFile(m_strCfgPath);
    } else {
        written = out.WriteToFile(m_strCfgFound.empty() ? m_strCfgPath : m_strCfgFound);
    }
    if (!written) {
        // The settings stay in force for this session; the user learns they were not kept.
        ShowError(kDocErrCannotWrite);
        return 0;
    }
    m_strCfgFound = plat::IsRegularFile(m_strCfgPathAlt) ? m_strCfgPathAlt : m_strCfgPath;
    return 1;
}
