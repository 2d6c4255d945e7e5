// The state of one command's menu item, toolbar button or status pane, as its update handler
// sets it: enabled, checked, radio mark, text. The update pass hands a CmdUI along the command
// route; the front end applies the resulting CommandState to every item of that command.
#pragma once

#include <optional>
#include <string>

namespace plat {

/// What an update pass decided for one command. Check, radio and text stay unset when no
/// handler set them: the item then keeps what it showed before.
struct CommandState
{
    bool enabled = false;
    std::optional<int> check; ///< 0 unchecked, 1 checked, 2 indeterminate
    std::optional<bool> radio;
    std::optional<std::string> text;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

class CmdUI
{
public:
    explicit CmdUI(int id)
        : m_id(id)
    { }

    /// The command id being updated (one handler may serve a range).
    int Id() const { return m_id; }

    void Enable(bool on = true);
    void SetCheck(int check = 1);
    void SetRadio(bool on = true);
    void SetText(const std::string& text);
    /// Lets the route go on to the next target after this update handler.
    void ContinueRouting() { m_continueRouting = true; }

    bool EnableCalled() const { return m_enableCalled; }
    bool ContinueRequested() const { return m_continueRouting; }
    void ClearContinue() { m_continueRouting = false; }
    const CommandState& State() const { return m_state; }

private:
    int m_id;
    bool m_enableCalled = false;
    bool m_continueRouting = false;
    CommandState m_state;
};

} // namespace plat
