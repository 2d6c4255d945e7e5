/*
 * Translates Qt input into the virtual-key codes and flag words used by the platform layer. Key
 * lookup goes from arithmetic on runs of consecutive codes to a small keypad table and then to a
 * general table, so the more specific meaning of a key wins. The two flag functions build their
 * masks bit by bit and ignore whatever has no counterpart here. Nothing keeps state, so calls may
 * come in any order.
 */
#include "gui/keymap.h"

#include "platform/keys.h"

namespace gui {

namespace {

// Several qt values may share one vk, so the tables can only be searched from Qt to virtual key,
// not back.
struct KeyPair
{
    int qt;
    int vk;
};

// Keys whose code does not follow from a run of consecutive codes. Shifted characters map to
// the key that types them on the common layout, as a key-down reports the key, not the text.
constexpr KeyPair kKeys[] = {
    { Qt::Key_Escape, plat::VK_ESCAPE },
    { Qt::Key_Tab, plat::VK_TAB },
    { Qt::Key_Backtab, plat::VK_TAB },
    { Qt::Key_Backspace, plat::VK_BACK },
    { Qt::Key_Return, plat::VK_RETURN },
    { Qt::Key_Enter, plat::VK_RETURN },
    { Qt::Key_Insert, plat::VK_INSERT },
    { Qt::Key_Delete, plat::VK_DELETE },
    { Qt::Key_Pause, plat::VK_PAUSE },
    { Qt::Key_Home, plat::VK_HOME },
    { Qt::Key_End, plat::VK_END },
    { Qt::Key_Left, plat::VK_LEFT },
    { Qt::Key_Up, plat::VK_UP },
    { Qt::Key_Right, plat::VK_RIGHT },
    { Qt::Key_Down, plat::VK_DOWN },
    { Qt::Key_PageUp, plat::VK_PRIOR },
    { Qt::Key_PageDown, plat::VK_NEXT },
    { Qt::Key_Shift, plat::VK_SHIFT },
    { Qt::Key_Control, plat::VK_CONTROL },
    { Qt::Key_Alt, plat::VK_MENU },
    { Qt::Key_CapsLock, plat::VK_CAPITAL },
    { Qt::Key_Space, plat::VK_SPACE },
    { Qt::Key_Menu, plat::VK_APPS },
    { Qt::Key_Semicolon, plat::VK_OEM_1 },
    { Qt::Key_Colon, plat::VK_OEM_1 },
    { Qt::Key_Equal, plat::VK_OEM_PLUS },
    { Qt::Key_Plus, plat::VK_OEM_PLUS },
    { Qt::Key_Comma, plat::VK_OEM_COMMA },
    { Qt::Key_Less, plat::VK_OEM_COMMA },
    { Qt::Key_Minus, plat::VK_OEM_MINUS },
    { Qt::Key_Underscore, plat::VK_OEM_MINUS },
    { Qt::Key_Period, plat::VK_OEM_PERIOD },
    { Qt::Key_Greater, plat::VK_OEM_PERIOD },
    { Qt::Key_Slash, plat::VK_OEM_2 },
    { Qt::Key_Question, plat::VK_OEM_2 },
    { Qt::Key_QuoteLeft, plat::VK_OEM_3 },
    { Qt::Key_AsciiTilde, plat::VK_OEM_3 },
    { Qt::Key_BracketLeft, plat::VK_OEM_4 },
    { Qt::Key_BraceLeft, plat::VK_OEM_4 },
    { Qt::Key_Backslash, plat::VK_OEM_5 },
    { Qt::Key_Bar, plat::VK_OEM_5 },
    { Qt::Key_BracketRight, plat::VK_OEM_6 },
    { Qt::Key_BraceRight, plat::VK_OEM_6 },
    { Qt::Key_Apostrophe, plat::VK_OEM_7 },
    { Qt::Key_QuoteDbl, plat::VK_OEM_7 },
    { Qt::Key_Exclam, '1' },
    { Qt::Key_At, '2' },
    { Qt::Key_NumberSign, '3' },
    { Qt::Key_Dollar, '4' },
    { Qt::Key_Percent, '5' },
    { Qt::Key_AsciiCircum, '6' },
    { Qt::Key_Ampersand, '7' },
    { Qt::Key_Asterisk, '8' },
    { Qt::Key_ParenLeft, '9' },
    { Qt::Key_ParenRight, '0' },
};

// Keypad keys that have codes of their own.
constexpr KeyPair kKeypad[] = {
    { Qt::Key_Asterisk, plat::VK_MULTIPLY }, { Qt::Key_Plus, plat::VK_ADD },     { Qt::Key_Minus, plat::VK_SUBTRACT },
    { Qt::Key_Period, plat::VK_DECIMAL },    { Qt::Key_Slash, plat::VK_DIVIDE },
};

} // namespace

// Shift is not part of the result: Key_Exclam and Key_1 both give '1', and Key_Backtab gives
// VK_TAB, so a caller that cares must read the modifiers too.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    // Key_7 gives VK_NUMPAD0 + 7 with the keypad modifier and '7' without it.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? plat::VK_NUMPAD0 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    // Qt codes above F24 match no table either and end as 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return plat::VK_F1 + (qtKey - Qt::Key_F1);
    // This search must precede the general one: its five keys are also in kKeys, where a keypad
    // asterisk would come out as '8'. Keypad keys missing here, such as Enter and the arrows, fall
    // through and share the codes of the main keys.
    if (keypad) {
        for (const auto& k : kKeypad) {
            if (k.qt == qtKey)
                return k.vk;
        }
    }
    for (const auto& k : kKeys) {
        if (k.qt == qtKey)
            return k.vk;
    }
    return 0;
}

// Other modifiers, such as Meta and the keypad flag, are dropped; the keypad flag matters only to
// VirtualKeyFromQt.
unsigned KeyModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    unsigned m = plat::kModNone;
    if (modifiers.testFlag(Qt::ShiftModifier))
        m |= plat::kModShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        m |= plat::kModCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        m |= plat::kModAlt;
    return m;
}

// Left button with Ctrl gives MK_LBUTTON | MK_CONTROL. Alt and the extra mouse buttons set no bit,
// so a caller that needs Alt takes it from KeyModifiersFromQt.
unsigned MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned f = 0;
    if (buttons.testFlag(Qt::LeftButton))
        f |= plat::MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton))
        f |= plat::MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton))
        f |= plat::MK_MBUTTON;
    if (modifiers.testFlag(Qt::ShiftModifier))
        f |= plat::MK_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        f |= plat::MK_CONTROL;
    return f;
}

} // namespace gui
