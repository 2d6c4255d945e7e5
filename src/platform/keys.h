// The system's key and mouse codes: virtual-key codes, keyboard scan codes and the flags that
// key and mouse handlers receive. Front ends translate their own events into these, so that
// the system's handlers (and the tests) see the codes the system was written for.
#pragma once

namespace plat {

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; ///< Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21; ///< Page Up
constexpr int VK_NEXT = 0x22;  ///< Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_APPS = 0x5D; ///< the context-menu key
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; ///< F1..F24 are consecutive
constexpr int VK_F12 = 0x7B;
constexpr int VK_F24 = 0x87;
constexpr int VK_OEM_1 = 0xBA;      ///< ;
constexpr int VK_OEM_PLUS = 0xBB;   ///< =
constexpr int VK_OEM_COMMA = 0xBC;  ///< ,
constexpr int VK_OEM_MINUS = 0xBD;  ///< -
constexpr int VK_OEM_PERIOD = 0xBE; ///< .
constexpr int VK_OEM_2 = 0xBF;      ///< /
constexpr int VK_OEM_3 = 0xC0;      ///< `
constexpr int VK_OEM_4 = 0xDB;      ///< [
constexpr int VK_OEM_5 = 0xDC;      ///< backslash
constexpr int VK_OEM_6 = 0xDD;      ///< ]
constexpr int VK_OEM_7 = 0xDE;      ///< '

/// Modifier keys held with a key, for accelerators and key events.
enum KeyModifier : unsigned {
    kModNone = 0,
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
};

/// The flags of mouse messages: buttons and modifier keys held during the event.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

/// One turn step of a mouse wheel.
constexpr int WHEEL_DELTA = 120;

/// The keyboard scan code (set 1) of a virtual key, 0 for keys without one. The arrow,
/// Insert, Delete, Home, End and page keys share their codes with the keypad keys at the
/// same places.
int ScanCodeOfKey(int vk);

/// True for the keys of the extended block (arrows, Insert, Delete, Home, End, pages, the
/// keypad's divide key), which set the extended bit of the key flags.
bool IsExtendedKey(int vk);

/// The flags word of a key-down handler: bits 0..7 the scan code, bit 8 the extended-key bit,
/// bit 13 Alt held, bit 14 the key was already down (auto-repeat).
unsigned KeyFlags(int vk, bool altDown, bool repeat);

} // namespace plat
