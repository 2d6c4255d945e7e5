// The result report of a repetitive-run sequence: the runs saved as B1.bin .. BS.bin read back
// and summarised in the text file B + "Rep.txt", one line per run (file name, run date and time,
// then per technique the peaks, the straight-line fits of the potential steps or the charges of
// bulk electrolysis), each field ended by a tab, each line by CR LF; in the code page when it holds
// every file name, else in UTF-8.
#pragma once

#include "platform/files.h"

#include <string>
#include <vector>

class CDataMath;
class CExpData;

namespace runreport {

/// What the report takes besides the files: the "Repetitive Runs" report choices, the current
/// polarity convention and the document's peak definition.
struct Settings
{
    int dataType = 0;  ///< 0 the data as measured, 1 semi-derivative, 2 derivative
    int peakShape = 0; ///< 0 by technique, 1 Gaussian, 2 diffusive, 3 sigmoidal
    int polarity = 1;  ///< the current polarity convention (1 cathodic positive)
    int peakOption = 0; ///< the peak-definition option word (peak current polarity)
    float peakWidth = 0.5f;
    float peakParam2 = 100.0f;
    float peakParam3 = 1e-9f;
};

/// The report file of base name base.
std::string ReportPath(const std::string& base);

/// Writes the report at path over the run files given, in their order: over what stands there,
/// or with plat::Placement::NewName under the first numbered name of path that nothing stands
/// at; taken, when given, receives the name written. It ends early, keeping the lines written,
/// at the first run file that is not there ("" for a run that no file took) or cannot be read.
/// Returns the lines written; -1 when the report could not be written (plat::LastFileError()
/// says why).
int WriteReport(const std::string& path,
                const std::vector<std::string>& runFiles,
                const Settings& settings,
                plat::Placement placement = plat::Placement::Replace,
                std::string* taken = nullptr);

/// The line of the run read from file into data (without its line end), analysed with math.
std::string ReportLine(const std::string& file, const CExpData& data, CDataMath& math, const Settings& settings);

} // namespace runreport
