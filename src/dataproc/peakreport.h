// What the data file report and the time dependence do with each chosen data file: read it,
// search the peaks of its voltammetric data (the last sweep of a cyclic voltammogram) in the
// chosen data type, and take the first peak inside a potential window; and the run time of a
// data file in seconds.
#pragma once

#include <memory>
#include <string>

class CDataMath;
class CExpData;

namespace peakreport {

/// A data file read and searched: the container holds the file, the core its peak table.
struct SearchedFile
{
    SearchedFile();
    ~SearchedFile();
    std::unique_ptr<CExpData> data;
    std::unique_ptr<CDataMath> math;
};

/// What the search of one chosen file gave.
enum class Searched {
    Found,      ///< read and searched: the core holds its peak table
    NotRead,    ///< it did not open or could not be read whole (a box said why), or no memory was left to search it
    NotReported ///< it is data of a technique the report does not search
};

/// Reads the data file at path (into out's container and core, made on first use and kept for
/// the next file) and searches its peaks with the peak shape (0 Gaussian,
/// 1 diffusive, 2 sigmoidal) and data type (0 original, 1 semi-derivative, 2 derivative). A file
/// that does not open is said as the other readers say it ("Can not open file for read." with
/// the path and why); one that ends before all of its values is not read, its box naming it.
Searched SearchFile(const std::string& path, int peakShape, int dataType, SearchedFile& out);

/// The height, with its sign, of the first peak of the table whose potential lies between from
/// and to (either order, ends included) and whose height is not 0; 0 when there is none.
float FirstPeakIn(const CDataMath& math, float from, float to);

/// Seconds from 1970-01-01 to the run date and time, counting real calendar days (leap years
/// by the Gregorian rule).
long long RunTimeStamp(int year, int month, int day, int hour, int minute, int second);
long long RunTimeStamp(const CExpData& data);

/// The report's number: "%.4e" padded with blanks to 16 characters.
std::string FormatValue(float value);

/// The text with every "\n" as CR LF.
std::string WithCrLf(const std::string& text);

/// The text written to a report file: the code page's bytes when they hold every character, else
/// UTF-8 (plat::CodePageOrUtf8), every "\n" as CR LF.
std::string ReportFileBytes(const std::string& text);

} // namespace peakreport
