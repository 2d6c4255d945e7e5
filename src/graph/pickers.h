// The colour and font choosers of the graph dialogs on the graph settings' own types, and the
// style text the font boxes of those dialogs show.
#pragma once

#include "doc/FontColor.h"

#include <string>

/// "Regular", "Demibold" (weight 500..699) or "Bold" (700 and above); the italic forms
/// "Italic", "Demibold Italic", "Bold Italic".
std::string FontStyleText(const LogFont& font);

/// Runs the font chooser on font and color. On OK the chosen font replaces font, color takes
/// the chosen colour and pointSize the chosen size in whole points (tenths / 10); returns 1.
/// After Cancel nothing changes; returns 0.
int PickGraphFont(LogFont& font, ColorRef& color, int& pointSize);

/// Runs the colour chooser on color with the sixteen custom colours. On OK color takes the
/// chosen colour and custom the custom colours as the user left them; returns 1. After Cancel
/// nothing changes; returns 0.
int PickGraphColor(ColorRef& color, ColorRef custom[16]);

/// The picker on a colour swatch of a dialog: the colour goes into the dialog's working colour,
/// the picker runs on that with the custom colours, and the working colour comes back into the
/// swatch's colour (unchanged after Cancel).
void PickSwatchColor(ColorRef& color, ColorRef& working, ColorRef custom[16]);
