// The Qt front end's plat::UiHost: message boxes, beeps, file choosers, the clipboard, help and
// modal dialogs (through DialogRenderer).
#pragma once

#include "platform/ui.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

namespace gui {

class DialogRenderer;

class QtUiHost : public plat::UiHost
{
public:
    plat::Answer MessageBox(const plat::MessageBoxRequest& request) override;
    void Beep(plat::BeepKind kind) override;
    plat::FileDialogResult ChooseFile(const plat::FileDialogRequest& request) override;
    [[nodiscard]] bool SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels) override;
    /// Opens an existing help file with the desktop's viewer, without waiting for it. False
    /// when there is no such file (the caller shows the system's message).
    [[nodiscard]] bool ShowHelp(const std::string& helpFile, int context) override;
    int RunDialog(plat::Dialog& dialog) override;
    /// QColorDialog, fully open, with the sixteen custom colours.
    bool ChooseColor(plat::ColorChoice& choice) override;
    /// QFontDialog (scalable fonts, with underline and strike-out) in a window named
    /// "fontChooser" that adds the text colour.
    bool ChooseFont(plat::FontChoice& choice) override;
    void ShowModeless(plat::Dialog& dialog) override;
    void UpdateModeless(plat::Dialog& dialog) override;
    void CloseModeless(plat::Dialog& dialog) override;
    /// The wait cursor as the application's override cursor; any other shape lifts it, and so
    /// does the pointer's next move while events are taken.
    void SetCursor(int cursor) override;
    QtUiHost();
    ~QtUiHost() override;

private:
    std::map<plat::Dialog*, std::unique_ptr<DialogRenderer>> m_modeless;
    std::unique_ptr<QObject> m_waitLifter;
};

/// The system's filter string ("Data Files (*.bin)|*.bin|All Files (*.*)|*.*||") as Qt's name
/// filters ("Data Files (*.bin)", "All Files (*)"): each name with the patterns of its pair.
QStringList NameFiltersFrom(const std::string& filter);

} // namespace gui
