// The defaults of the graph settings as a new document sets them: the eight fonts with their
// seven sizes, the nine element colours (grid, axis, then the text colours) and the ten curve
// colours. Graphics > Color and Legend and Graphics > Font return to them with "Default".
#pragma once

#include "doc/FontColor.h"

namespace graphdefaults {

constexpr int kFontCount = 8;    ///< g_fontItem
constexpr int kSizeCount = 7;    ///< g_iFontSize
constexpr int kElementCount = 9; ///< g_crElement
constexpr int kCurveCount = 10;  ///< g_crCurve
constexpr ColorRef kBackground = RgbColor(255, 255, 255);

/// The font of g_fontItem[item] (0..7); an empty font outside.
LogFont Font(int item);
/// The size of g_iFontSize[index] (0..6); 0 outside.
int FontSize(int index);
/// g_crElement[index] (0..8) and g_crCurve[index] (0..9); black outside.
ColorRef ElementColor(int index);
ColorRef CurveColor(int index);

} // namespace graphdefaults
