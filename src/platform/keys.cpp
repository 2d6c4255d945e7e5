/*
 * Turns a virtual-key code into its scan code and packs that code with state bits into the flags
 * word of a key event. KeyFlags sits on top: it asks ScanCodeOfKey for the low byte and
 * IsExtendedKey for bit 8, then adds the Alt and repeat bits. The lookup tries the ranges first
 * and then searches a table for single keys; nothing here keeps state.
 */
#include "platform/keys.h"

namespace plat {

namespace {

struct KeyScan
{
    int vk;
    int scan;
};

// Set-1 scan codes of the keys that have no run of consecutive codes.
constexpr KeyScan kScanCodes[] = {
    { VK_ESCAPE, 1 },      { VK_OEM_MINUS, 12 }, { VK_OEM_PLUS, 13 }, { VK_BACK, 14 },    { VK_TAB, 15 },
    { VK_OEM_4, 26 },      { VK_OEM_6, 27 },     { VK_RETURN, 28 },   { VK_CONTROL, 29 }, { VK_OEM_1, 39 },
    { VK_OEM_7, 40 },      { VK_OEM_3, 41 },     { VK_SHIFT, 42 },    { VK_OEM_5, 43 },   { VK_OEM_COMMA, 51 },
    { VK_OEM_PERIOD, 52 }, { VK_OEM_2, 53 },     { VK_MULTIPLY, 55 }, { VK_MENU, 56 },    { VK_SPACE, 57 },
    { VK_CAPITAL, 58 },    { VK_HOME, 71 },      { VK_UP, 72 },       { VK_PRIOR, 73 },   { VK_SUBTRACT, 74 },
    { VK_LEFT, 75 },       { VK_RIGHT, 77 },     { VK_ADD, 78 },      { VK_END, 79 },     { VK_DOWN, 80 },
    { VK_NEXT, 81 },       { VK_INSERT, 82 },    { VK_DELETE, 83 },   { VK_DECIMAL, 83 }, { VK_DIVIDE, 53 },
    { VK_APPS, 93 },       { VK_F1 + 10, 87 },   { VK_F1 + 11, 88 },
};

// Letters by their place on the keyboard rows: Q..P, A..L, Z..M.
constexpr int kLetterScan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

// Keypad digits 0..9 share the codes of Insert, End, Down, Page Down, Left, 5, Right, Home,
// Up and Page Up.
constexpr int kKeypadScan[10] = { 82, 79, 80, 81, 75, 76, 77, 71, 72, 73 };

} // namespace

int ScanCodeOfKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return kLetterScan[vk - 'A'];
    if (vk >= '1' && vk <= '9')
        return vk - '1' + 2;
    // On the keyboard row 0 stands after 9, whose code is 10, so it cannot join the run above.
    if (vk == '0')
        return 11;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return kKeypadScan[vk - VK_NUMPAD0];
    // F1 to F10 run from 59 to 68; F11 and F12 break the run and stand in the table.
    if (vk >= VK_F1 && vk <= VK_F1 + 9)
        return vk - VK_F1 + 59;
    for (const auto& k : kScanCodes) {
        if (k.vk == vk)
            return k.scan;
    }
    return 0;
}

bool IsExtendedKey(int vk)
{
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_APPS:
        return true;
    default:
        return false;
    }
}

unsigned KeyFlags(int vk, bool altDown, bool repeat)
{
    unsigned flags = static_cast<unsigned>(ScanCodeOfKey(vk)) & 0xffu;
    // Bit 8 tells apart keys that share a code: Left and keypad 4 are both 75. Right with Alt
    // gives 0x4D + 0x100 + 0x2000 = 0x214D.
    if (IsExtendedKey(vk))
        flags |= 1u << 8;
    if (altDown)
        flags |= 1u << 13;
    if (repeat)
        flags |= 1u << 14;
    return flags;
}

} // namespace plat
