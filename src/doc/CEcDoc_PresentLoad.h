// A minimal loader of a data file into a document for the presentation tools (ecctl present,
// ecctl baseline-ranges) and their tests, until the document's own CEcDoc::LoadDataFile exists;
// that loader replaces this one.
#pragma once

#include <string>

class CEcDoc;

/// Reads the data file at path into the data block and the data-side arrays (x, y, the third
/// column and the per-point states), then copies them to the setup side as a load does.
/// Returns 0 (after the reader's box) when the file is refused or cannot be read, else 1.
int LoadDataFileForPresentation(CEcDoc& doc, const std::string& path);
