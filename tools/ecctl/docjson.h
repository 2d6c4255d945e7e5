// What the ecctl commands on documents share: a document opened from a file, and a parameter
// block and a document's present data as JSON.
#pragma once

#include "doc/CParamBlock.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class CEcDoc;

namespace settingsfile {
struct Item;
}

namespace plat {
class ScriptedUi;
}

namespace ecctl {

/// Every field of the block by its member name, except those present only in skip's instance;
/// arrays as lists.
nlohmann::json BlockJson(const CParamBlock& block, ParamPresence skip);

/// The first and last points of the document's display window (index, x, y).
nlohmann::json DisplayPointsJson(const CEcDoc& doc);

/// Every point of the document's present data as a data file would keep it: each column the
/// points fill, named by its array and index ("x", "y", "y1" the second channel ...), the
/// extra points after them under "extra", the pixels of an image, row by row per channel,
/// under "image".
nlohmann::json MeasuredPointsJson(CEcDoc& doc);

/// The document's title, saved flag and file path, its data block, point counts, display
/// window and first and last display points.
nlohmann::json DocumentJson(const CEcDoc& doc);

/// A new document, constructed as the application constructs one but without the serial port
/// (unless withPort), that has opened path through its open hook; the boxes of the construction
/// are forgotten. Null with the reason in error (the first box the open showed, on one line) when
/// it could not be made, the hook refused the file or the file's data did not become the
/// document's. An instrumentModel of 0 opens the file as a document without an instrument model
/// (no technique refused); -1 opens it under the model of the command's --model (ReadingModel).
/// A file of a technique that model does not read is refused with the model that reads it named.
std::unique_ptr<CEcDoc> OpenDocument(const std::string& path,
                                     plat::ScriptedUi& ui,
                                     std::string& error,
                                     int instrumentModel = -1,
                                     bool withPort = false);

/// Opens path into doc through its open hook as OpenDocument does; false with the reason in
/// error when the hook refused the file or its data did not become the document's.
bool OpenIntoDocument(CEcDoc& doc, const std::string& path, plat::ScriptedUi& ui, std::string& error);

/// The boxes the opening of a document showed, taken from ui, which is then reset for the
/// command's own work: every command that opens a document reports them before its own boxes.
nlohmann::json TakeOpeningBoxes(plat::ScriptedUi& ui);

/// The boxes of opened (as TakeOpeningBoxes gave them) followed by those ui has shown since.
nlohmann::json BoxesJson(const nlohmann::json& opened, const plat::ScriptedUi& ui);

/// The boxes ui has shown, each as "CAPTION: TEXT" on its own line on stderr, for commands
/// whose output is no JSON.
void SayBoxes(const plat::ScriptedUi& ui);

/// Saves the document's present data as out (when given) and draws png (when given) from them
/// with ecrender, through a temporary file when out is not given; notes "written" and "png" in
/// result. Returns "" when done, else the message.
std::string SaveAndDraw(CEcDoc& doc, const std::string& out, const std::string& png, nlohmann::json& result);

/// Ends a command that saved through SaveAndDraw: prints result and returns 0 when failed is
/// empty; else says failed on stderr and still prints result, with "written" null and the reason
/// as "error", so that a simulation's or fit's values are not lost with the file, and returns 1.
int PrintSaved(const std::string& failed, nlohmann::json& result);

/// A settings-file item as stored: a single value, a list, a string; fonts with their stored
/// fields (wholeFonts adds the italic flag, which the file does not keep).
nlohmann::json SettingsItemJson(const settingsfile::Item& item, bool wholeFonts = false);

} // namespace ecctl
