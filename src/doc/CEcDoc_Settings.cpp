// The document's reading and writing of the settings file.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/SettingsFile.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/log.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

int s_iKeepSettingsFile = 0;

/// Damaged settings files that could not be moved aside: nothing is written over them until they
/// can be.
std::set<std::string> s_heldDamaged;

// Why what stands at path cannot be read as a settings file before any byte of it is read
// (a link to nothing, a folder, a file far too large); empty otherwise.
std::string DamageBeforeReading(const std::string& path)
{
    return plat::ShapeDamage(path, "settings file", settingsfile::kMaxFileBytes);
}

} // namespace

void CEcDoc::KeepSettingsFile(bool keep)
{
    s_iKeepSettingsFile = keep ? 1 : 0;
}

// A file that cannot be read whole is said once (the log; the application's box at start, a
// tool's stderr) with what is used instead. A document that may write the settings moves it
// aside as "<file>.bad" (or the next free "<file>.bad.N") and writes a whole file in its place;
// otherwise it stays as it is.
void CEcDoc::ReadSettingsFile()
{
    const settingsfile::DocValues values{ &m_simSetup, &m_setup, &m_strMechanism };
    const std::string& path = plat::IsRegularFile(m_strCfgPathAlt) ? m_strCfgPathAlt : m_strCfgPath;
    if (!plat::PathTaken(path)) {
        m_settingsSeen = settingsfile::Pieces(values);
        return;
    }
    std::string why = DamageBeforeReading(path);
    int read = 0;
    plat::BinaryReader in;
    if (why.empty() && !in.OpenFile(path))
        why = "cannot be read (" + plat::LastFileErrorReason() + ")";
    else if (why.empty())
        read = settingsfile::Read(in, values, 1, &why);
    // What the file holds is what this document's writes count as unchanged: a value the read
    // rules corrected (a data point interval above 1000, a baud word above 1) differs from it and
    // is written back.
    m_settingsSeen = settingsfile::Pieces(values);
    if (why.empty()) {
        std::vector<std::string> file =
            settingsfile::PiecesOfFile(values, std::vector<std::uint8_t>(in.Data(), in.Data() + in.Size()));
        if (!file.empty())
            m_settingsSeen = std::move(file);
        m_strCfgFound = path;
        return;
    }
    std::string instead = read == settingsfile::kValuesHeld
        ? "the value in force before is kept, the other settings are used"
        : read ? "the settings before that byte are used, the defaults after it"
               : "the default settings are used";
    if (!s_iKeepSettingsFile) {
        bool moved = false;
        instead += plat::SetAsideDamaged(path, &moved);
        if (!moved)
            s_heldDamaged.insert(path);
    }
    plat::NoteUnusableFile(path, why, instead);
    if (!s_iKeepSettingsFile && !s_heldDamaged.count(path))
        WriteSettingsFile(1);
}

int CEcDoc::WriteSettingsFile(int flag)
{
    if (s_iKeepSettingsFile)
        return 1;
    const settingsfile::DocValues values{ &m_simSetup, &m_setup, &m_strMechanism };
    // Read, merged and written under the file's lock, so that another program's write between
    // the reading and the writing is not lost. A damaged file that could not be moved aside is
    // written over only once it can be (or is gone).
    auto write = [&](const std::string& path) {
        const plat::FileLock lock(path);
        if (!lock.Held())
            return false;
        if (s_heldDamaged.count(path)) {
            if (plat::PathTaken(path) && plat::MoveAsideAsBad(path).empty())
                return false;
            s_heldDamaged.erase(path);
        }
        std::vector<std::uint8_t> disk;
        if (!plat::IsRegularFile(path) || !DamageBeforeReading(path).empty() || !plat::ReadFileBytes(path, disk))
            disk.clear();
        const std::string bytes = settingsfile::MergedBytes(values, m_settingsSeen, disk);
        return plat::WriteFileAtomic(path, bytes.data(), bytes.size());
    };
    bool written = false;
    if (flag) {
        written = write(m_strCfgPathAlt) || write(m_strCfgPath);
    } else {
        written = write(m_strCfgFound.empty() ? m_strCfgPath : m_strCfgFound);
    }
    if (!written) {
        // The settings stay in force for this session; the user learns they were not kept, at
        // the program's end in the one box of what the exit could not save, else in the
        // document's box, each naming the file and why.
        const std::string file = flag ? m_strCfgPath : (m_strCfgFound.empty() ? m_strCfgPath : m_strCfgFound);
        const std::string why = plat::LastFileErrorReason();
        plat::Log(plat::LogLevel::Warning, "%s: the settings were not saved: %s", file.c_str(), why.c_str());
        CEcApp* app = CEcApp::GetApp();
        if (!app || !app->NoteSettingsFileNotSaved(file, why))
            ShowError(kDocErrCannotWrite, file + ": " + why);
        return 0;
    }
    m_strCfgFound = plat::IsRegularFile(m_strCfgPathAlt) ? m_strCfgPathAlt : m_strCfgPath;
    m_settingsSeen = settingsfile::Pieces(values);
    return 1;
}
