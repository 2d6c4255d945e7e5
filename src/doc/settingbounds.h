// The bounds of the dialog fields that take the numbers of the settings file: the dialogs
// exchange or list their fields within them, and a settings file read is held to them.
#pragma once

#include "platform/Dialog.h"

namespace settingbounds {

using Kind = plat::FieldBounds::Kind;

// Graphics > Graph Options: "X Scale:", "Y Scale:" and "Electrode Area".
inline constexpr plat::FieldBounds kPlotScale{ Kind::Real, 0.1, 1 };
inline constexpr plat::FieldBounds kElectrodeArea{};
// Graphics > Color and Legend: a curve's style and size, the grid's style, the axis thickness and
// the colour bar of images (lists, the sizes and thicknesses from 1).
inline constexpr plat::FieldBounds kCurveStyle{ Kind::ListIndex, 0, 14 };
inline constexpr plat::FieldBounds kCurveSize{ Kind::Integer, 1, 32 };
inline constexpr plat::FieldBounds kGridStyle{ Kind::ListIndex, 0, 5 };
inline constexpr plat::FieldBounds kAxisThickness{ Kind::Integer, 1, 10 };
inline constexpr plat::FieldBounds kColorBar{ Kind::ListIndex, 0, 5 };
// Graphics > Axis Options: "Scientific" or "Engineering" labels.
inline constexpr plat::FieldBounds kAxisLabelExpr{ Kind::ListIndex, 0, 1 };
// File > Text File Format: the X Y separator (four buttons), significant figures, data point
// interval, "Compare with previous point:" and the "From" and "To" segments.
inline constexpr plat::FieldBounds kTextSeparator{ Kind::ListIndex, 0, 3 };
inline constexpr plat::FieldBounds kSigFigures{ Kind::Integer, 3, 10 };
inline constexpr plat::FieldBounds kPointInterval{ Kind::Integer, 1, 10000 };
inline constexpr plat::FieldBounds kCompare{ Kind::Integer, 0, 500 };
inline constexpr plat::FieldBounds kSegment{ Kind::Integer, 1, 1000000 };
// Setup > System: the data length list, 128K to 16384K.
inline constexpr plat::FieldBounds kDataLength{ Kind::ListIndex, 0, 7 };
// Control > Run Status: the current display during quiet time (three buttons) and whether the
// trigger comes before or after it (two).
inline constexpr plat::FieldBounds kQuietDisplay{ Kind::ListIndex, 0, 2 };
inline constexpr plat::FieldBounds kTriggerMode{ Kind::ListIndex, 0, 1 };
// The port: "Com 1" to "Com 9" of Setup > System, or COM10 to COM12 that the automatic scan may
// find and store; and the line frequency's two buttons, 50 and 60 Hz.
inline constexpr plat::FieldBounds kComPort{ Kind::Integer, 1, 12 };
inline constexpr plat::FieldBounds kLineFrequency{ Kind::Integer, 50, 60 };
// Two buttons of one choice: Control > Cell "Active High" or "Active Low", Control > Other "WE
// Static Discharge Protection", Graph Options "Lock" or "Free" and the Font dialog's y-title
// rotation on the printer.
inline constexpr plat::FieldBounds kTwoButtons{ Kind::Integer, 0, 1 };
// The quartz-crystal base frequency, which no dialog of this model edits: any number.
inline constexpr plat::FieldBounds kQcmF0{};

} // namespace settingbounds
