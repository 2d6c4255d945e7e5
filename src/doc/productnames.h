// The product names of the instrument models: the maker's prefix, the model number, a revision
// letter, a blank and the kind of instrument. The idle hook titles the main window with the name
// of the model in use, its revision letter set from the instrument's revision index.
#pragma once

#include <string>

/// The string-table id of the model's product name (33401..33948); 0 for a model without one.
int ProductNameId(int model);
/// The product name of the model; empty for a model without one.
std::string ProductName(int model);
/// The product name with the revision letter of index revision: the character before the first
/// blank is deleted for 0 and becomes "A".."G" for 1..7; other indexes, and a name without a
/// blank after its first character, leave the name as it is.
std::string ProductTitle(int model, int revision);
