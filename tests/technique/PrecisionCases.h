// The precision table: each row runs one computation on the system's own road (a dialog's
// normalisation, a macro line, a run against the virtual instrument's words, a reader, the listing,
// the drawing) with an input for which single and double precision give different results, and
// says which of the two the road must give. The rows are kept in a few files by area; one test
// reads them, one test per area (PrecisionTest.cpp).
#pragma once

#include "support/UiTest.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace records {
class AnyRecord;
}

namespace ectest {

class KeepValues;

struct PrecisionCase
{
    const char* what; ///< the computation, the precision it takes and the input
    /// The result on the system's road; boxes go to the scripted interface given.
    std::function<double(plat::ScriptedUi& ui)> road;
    double stated; ///< the result in the precision the computation takes
    double other;  ///< the result in the other precision: differs from stated, or the row shows nothing
};

// Roads the rows files share (PrecisionRoads.cpp).

/// A new per-series record of the class for the technique, the fields set from their texts,
/// normalised; the field named at the end, widened.
double Normalised(const char* className,
                  int technique,
                  std::initializer_list<std::pair<const char*, const char*>> set,
                  const char* field);

/// The same road with another step than the normaliser: act runs on the record once its fields are
/// set, before the field named is read.
double RecordRoad(const char* className,
                  int technique,
                  std::initializer_list<std::pair<const char*, const char*>> set,
                  const std::function<void(records::AnyRecord&)>& act,
                  const char* field);

/// What a reader makes of the bytes a peer sends on a pseudo-terminal, mapped as COM 12 and opened
/// while the reader runs; NaN when the port could not be opened.
double ReadFromPeer(const std::vector<std::uint8_t>& bytes, const std::function<double()>& read);

/// Keeps the settings a run against the virtual instrument on COM 1 changes, and sets them for a
/// run whose files and prompts stay out of the way: no retrieve record, automatic save, overwrite
/// warning, connection check or smoothing.
void KeepRunSettings(KeepValues& keep);

// One list per area; each file PrecisionRows_<Area>.cpp defines its own.
std::vector<PrecisionCase> PrecisionRowsShellFilesGraphView();
std::vector<PrecisionCase> PrecisionRowsLinkTechniquesAcquisition();
std::vector<PrecisionCase> PrecisionRowsVariantsInactive();
std::vector<PrecisionCase> PrecisionRowsAnalysisProbeAndSeries();
std::vector<PrecisionCase> PrecisionRowsCoreRunsAndFiles();
std::vector<PrecisionCase> PrecisionRowsSineTablesAndCvFit();

} // namespace ectest
