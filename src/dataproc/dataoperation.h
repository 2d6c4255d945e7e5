// Long operations of the numerical core on a document's data, run on the UI thread.
#pragma once

#include <functional>
#include <string>

class CDataMath;
class CEcDoc;

namespace dataproc {

/// True when the core's buffers could be had; else beeps, shows "Not enough memory for data."
/// and returns false, so that an operation that cannot run says so rather than leave the data
/// as they were without a word.
bool MathAllocated(const CDataMath& math);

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
