// Long operations of the numerical core on a document's data, run on the UI thread.
#pragma once

#include <functional>
#include <string>

class CDataMath;
class CEcDoc;

namespace dataproc {

/// Runs operation, a long operation of the core math on the data of doc: once it has run
/// delayMs, the status bar shows what and the percentage done, and Control > Stop Run ends it
/// (the core then leaves its data unchanged); the document stays open meanwhile. Returns false
/// when it was stopped.
bool RunDataOperation(CEcDoc& doc,
                      CDataMath& math,
                      const std::string& what,
                      const std::function<void()>& operation,
                      int delayMs = 1000);

} // namespace dataproc
