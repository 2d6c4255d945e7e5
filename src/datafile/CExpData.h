// The experiment data container: the in-memory image of one binary data file ("*.bin") with
// the one serializer that writes the current version and reads every version of the format,
// the string encodings of the format, the text-line reader of the importers, the Save As dialog
// and the data-file error box.
#pragma once

#include "doc/CCircuitElement.h"
#include "doc/CCircuitLink.h"
#include "doc/cutread.h"
#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// The identifier every data file begins with.
constexpr int kDataFileId = 62080;
/// The version the system writes; newer files are refused.
constexpr int kDataFileVersion = 29;

class CExpData;

namespace textformat {
enum class Units;
} // namespace textformat

/// One parameter field of the container by its member name (arrays as one entry).
struct ExpDataField
{
    enum Kind {
        Int,
        Float,
        String,
        Bytes, ///< a fixed run of code-page bytes (count bytes)
    };
    enum Group {
        Header,     ///< header strings
        Word,       ///< option words
        Integer,    ///< header integers
        Parameter,  ///< float parameters
        Carried,    ///< carried for the document, not stored
        Reserved,   ///< the scratch of the reserved values
        Simulation, ///< the simulation settings block
    };
    const char* name;
    Kind kind;
    Group group;
    int count; ///< array entries, 1 for a single value
    void* (*address)(CExpData& data);

    int* Ints(CExpData& d) const { return static_cast<int*>(address(d)); }
    float* Floats(CExpData& d) const { return static_cast<float*>(address(d)); }
    std::string* Strings(CExpData& d) const { return static_cast<std::string*>(address(d)); }
    char* Chars(CExpData& d) const { return static_cast<char*>(address(d)); }
};

class CExpData
{
public:
    /// The longest data length that Setup > System offers (setting 7): 16 M points.
    static constexpr std::uint64_t kLongestDataLength = std::uint64_t(131072) << 7;
    /// The largest data file: 16 values of 4 bytes for each point of the longest data length (no
    /// point form with its extra points stores more), and 64 MB for the header with its strings and
    /// file lists, the inserted texts, the probe images and the simulation or circuit block.
    static constexpr plat::FileKind kDataFile{ "data file", (std::uint64_t(64) << 20) + kLongestDataLength * 16 * 4 };
    /// The largest text file of data (the system's own, the older and the foreign format): a line
    /// of at most 128 characters (eight columns of sixteen) for each point of the longest data
    /// length, and 1 MB of header lines.
    static constexpr plat::FileKind kTextFile{ "text file of data",
                                               (std::uint64_t(1) << 20) + kLongestDataLength * 128 };

    /// Builds a container whose arrays hold dataLength points; 0 takes the system data length
    /// in force.
    explicit CExpData(int dataLength = 0);

    /// The arrays of another owner, length points each, that a container works on in place.
    struct BorrowedArrays
    {
        float* x;
        float* y;
        float* z;
        int* w;
        int length;
    };
    /// Builds a container on a document's arrays rather than on arrays of its own: it reads and
    /// writes them where they are and frees nothing, so that a 16 M-point document is saved
    /// without a second copy of its data. The arrays must outlive the container; without x, y
    /// or z its data length is 0.
    explicit CExpData(const BorrowedArrays& arrays);
    ~CExpData();
    CExpData(const CExpData&) = delete;
    CExpData& operator=(const CExpData&) = delete;

    // ---- Reading and writing --------------------------------------------------------------

    /// Reads (m_iLoad set: from m_file) or writes (appends to m_fileOut) the whole file.
    /// Returns 0 when the file is refused (after the error box; the point count is then 0),
    /// else 1.
    int Serialize();

    /// Reads m_strPathName through Serialize; "Can not open file for read." when it cannot be
    /// opened. Returns what Serialize returned, 0 when the file did not open.
    int ReadFile();

    /// Writes the container to path, replacing any file there whole; with Placement::NewName
    /// under the first numbered name of path that nothing stands at, replacing nothing. The
    /// file written goes into written when given. 0 without a box when the file cannot be
    /// written (plat::LastFileError() says why), else 1.
    int WriteDataFile(const std::string& path,
                      plat::Placement placement = plat::Placement::Replace,
                      std::string* written = nullptr);

    /// WriteDataFile with the box "Can not open file for write." on failure.
    int WriteFile(const std::string& path);

    /// The Save As dialog: asks for a name and a type, writes the binary file of a data type by
    /// the system's rules and returns 1 with path and ext set to the chosen path and the type's
    /// extension ("bin", "txt" or "csv"); 0 when cancelled or the file could not be written. For
    /// a text type it writes nothing: the caller writes the text file at path.
    int SaveAs(std::string& path, std::string& ext, const std::string& sourceName);
    /// SaveAs with its outputs discarded.
    int SaveAs();

    /// An Open dialog for "*.bin" that reads the chosen file; 0 when cancelled or refused.
    int OpenWithDialog();

    /// Reads one line of m_file into m_strLine (text import), one byte a character: the file's
    /// code-page bytes, or for a text read as UTF-8 its characters as code-page bytes (those the
    /// code page lacks as kNoCodePageByte) with the line as typed in m_strLineText. The importers
    /// take columns and lengths in those bytes and the texts they keep through TypedText.
    /// Returns 1 for a line (the last one also when no line end follows it), 0 at the end of the
    /// text or at a line longer than the longest, which sets m_iEndOfText.
    int ReadLine();
    /// The characters of part of m_strLine (a view into it, or a copy of a piece of it) as the
    /// file holds them, in UTF-8.
    std::string TypedText(std::string_view part) const;
    /// TypedText of part in double quotes, as a refusal quotes what stands on a line.
    std::string QuotedText(std::string_view part) const;

    /// Refuses the text file being read for a value on the line last read that is no number the
    /// data can hold (empty: a value is missing): the box names the line and the value.
    void RefuseValue(const std::string& value);
    /// Refuses the text file being read for what stands on line (counted from 1): a box "Not a
    /// proper text file." with "Line N: " and reason, and the file on a last line when
    /// ReadTextFile reads it.
    void RefuseLine(int line, const std::string& reason);
    /// RefuseLine on the last line of a file that ends before its data section.
    void RefuseEndOfText();

    /// Reads m_file as the X-Y pair form, an "*.xy" file of the X-Y plot: its points into m_pX
    /// and m_pY with m_iPointCount, its texts into m_strText5 .. m_strText8, m_strHeader and
    /// m_strNote (the table text first is passed over); both widths become 4. The identifier is
    /// not examined. Counts and lengths have the width of the file's version, as the X-Y plot
    /// writes them (2 bytes up to version 12). 0, with nothing taken, when the bytes hold no such
    /// file or more points than the arrays.
    int ReadXYForm();

    // ---- Text import (CExpData_TextImport.cpp, _TextOwn.cpp, _TextOlder.cpp, _TextForeign.cpp) --

    /// File > Import Text File: the file dialog, then ReadTextFile. Returns m_iReadOk, 0 when
    /// cancelled or refused.
    int ImportTextFile();
    /// Opens and reads the text file at path in whichever of the three formats it is.
    /// Returns m_iReadOk.
    int ReadTextFile(const std::string& path);
    /// Reads m_file (positioned at its start): its first line chooses the format's reader.
    void DispatchTextFile();
    /// The system's own text format: header and parameter sections, then the data, whose
    /// column titles (the text line before the first data line, headings aside) name the curves
    /// of each line, or of each point's lines in a text written with one value a line;
    /// titles is the line that ended the parameter section, the titles when none follows; where
    /// that line is a point (no titles stand between the parameters and the points), the current
    /// line, it is read as the first point.
    void ReadOwnTextHeader();
    void ReadOwnTextData(const std::string& titles = {});
    /// The older text format of the system, whose first line holds "Date:".
    void ReadOlderTextHeader();
    void ReadOlderTextData();
    /// The foreign instrument's "*.DY20" format, whose first line holds "Exp. start".
    void ReadForeignTextHeader();
    /// pointFirst: the current line, which ended the parameters, is the first point.
    void ReadForeignTextData(bool pointFirst = false);

    int m_hCursorArrow = 0; ///< the standard cursor, given by the caller of a text import
    int m_hCursorWait = 0;  ///< the wait cursor
    int m_iSquareWaveO = 0; ///< the older format's square-wave variant "O"

    /// The codes of the data-file error texts (CExpData.cpp), named for what they report.
    enum FileError : int {
        kFileErrNotBinary = 0,
        kFileErrBinExtension = 1, ///< the file must have a .bin extension
        kFileErrNotDataFile = 2,  ///< not a proper data file
        kFileErrDataVersion = 3,  ///< a different data version
        kFileErrExists = 4,
        kFileErrInvalidTechnique = 5, ///< the file belongs to a non-valid technique
        kFileErrNewerVersion = 6,     ///< written by a newer software version
        kFileErrTxtExtension = 7,     ///< the file must have a .txt extension
        kFileErrNoTextFile = 8,       ///< the text file does not exist
        kFileErrNotTextFile = 9,      ///< not a proper text file
    };

    /// Beeps and shows the data-file error text of code (0..9) in an "Error" box; a text file
    /// that ReadTextFile refuses is named on a second line.
    void ShowFileError(int code);
    /// Shows "Can not open file for read." in an "Error" box, with why m_strPathName did not open
    /// on a second line ("/data/run: is a folder", "...: Too many levels of symbolic links").
    void ShowCannotRead() const;
    /// The data-file error text of code; empty outside 0..9.
    static const char* FileErrorText(int code);

    /// m_strFolder := m_strPathName up to its last '/' when it has one after the first
    /// character.
    void SetFolderFromPath();

    /// Drains the event queue.
    void PumpMessages();

    // ---- Pieces of the format (on m_file or m_fileOut by m_iLoad) ---------------------------

    /// Moves size bytes between buffer and the file.
    void ReadWrite(void* buffer, std::size_t size);
    /// Writes a string in its code-page or UTF-16 form (I-width length first).
    void WriteString(const std::string& text);
    /// What WriteString keeps of a text that it cuts: "its first 4095 bytes" (code-page form) or
    /// "its first 4094 UTF-16 units" (4093 when the cut falls inside a surrogate pair); empty when
    /// the text is stored whole.
    static std::string StringCut(const std::string& text);
    /// Reads a string; a stored length of 0 leaves text unchanged. 0 when its length breaks
    /// the format's limit.
    int ReadString(std::string& text);
    int SerializeString(std::string& text);
    int SerializeStringArray(std::vector<std::string>& list);

    // ---- Layout of the data arrays ----------------------------------------------------------

    /// One column of the data arrays: array 0 m_pX, 1 m_pY, 2 m_pZ, 3 m_pW; element
    /// index x n + i holds point i.
    struct Column
    {
        int array;
        int index;
        bool operator==(const Column&) const = default;
    };

    /// The values one point stores in the file, in file order, for the present fields.
    std::vector<Column> PointLayout() const;
    /// The x columns that reading fills from the parameters (empty when x values are stored):
    /// those of the technique that fit the arrays with the present point count.
    std::vector<int> RegeneratedXColumns() const;
    /// True when the file carries extra points after the n points for the present fields.
    bool HasExtraPoints() const;
    /// True when the file carries the simulation block: simulated or fitted data of the two
    /// voltammetric sweeps (techniques 0 and 1).
    bool HasSimulationBlock() const;
    /// True when the file carries the circuit tables: simulated or fitted impedance data.
    bool HasCircuitTables() const;
    /// The values each extra point stores, in file order.
    std::vector<Column> ExtraLayout() const;
    /// The columns the points of the present fields fill in the arrays: those the file stores
    /// and the x columns reading regenerates, by array, then index.
    std::vector<Column> FilledColumns() const;

    /// Every parameter field by its member name, strings first, then the option words, header
    /// integers and floats in file order, then the carried fields and the reserved scratch.
    static const std::vector<ExpDataField>& Fields();
    /// The field of that member name, or null.
    static const ExpDataField* FindField(const std::string& name);

    int DataLength() const { return m_nDataLength; }
    /// Sets every point of the data arrays to 0. A read writes only the columns its file holds,
    /// so a container that reads file after file holds none of the file before after this.
    void ClearPoints();

    // ---- Reads cut to the data length -----------------------------------------------------------

    /// Reading: what the data length cut of the file read (path empty when nothing). Writing:
    /// the file whose cut read the data are (a document's save gives it), which a write never
    /// replaces, as that would lose the points that were not read.
    CutRead m_cut;
    /// Writing: asked by SaveAs with the chosen path before it writes a data file; 0 writes
    /// nothing (SaveAs then returns 0). None asks nothing.
    std::function<int(const std::string&)> m_confirmDataFile;
    /// "'F.bin' was read cut to the data length of 128K: 131071 of its 16777216 points were read
    /// (16384K reads them all)".
    static std::string CutReadText(const CutRead& cut);
    /// While set, every read that the data length cut calls tap at its end, once (the tools say
    /// it on stderr); null removes it.
    static void SetCutReadTap(std::function<void(const CutRead&)> tap);

    // ---- File access --------------------------------------------------------------------------
    int m_iLoad = 0;              ///< nonzero: Serialize reads m_file; 0: it writes m_fileOut
    plat::BinaryReader m_file;    ///< the file being read (whole in memory, or as it is used)
    plat::BinaryWriter m_fileOut; ///< the bytes being written
    std::string m_strFileTitle;   ///< file name without folder
    std::string m_strPathName;    ///< full path
    std::string m_strTextRead;    ///< the text file ReadTextFile is reading, "" otherwise
    std::string m_strFolder;      ///< folder of the last file; where the dialogs open
    std::string m_strLine;        ///< the line last read by ReadLine, one byte a character
    std::string m_strLineText;    ///< that line as typed (UTF-8) in a text read as UTF-8, else ""
    int m_iTextUtf8 = -1;         ///< the text is read as UTF-8 (1), in the code page (0), not yet known (-1)
    /// The byte of m_strLine for a character of a UTF-8 text that the code page lacks: one the
    /// code page leaves undefined, which no label or number holds.
    static constexpr char kNoCodePageByte = '\x81';
    int m_iEndOfText = 0;  ///< ReadLine reached the end of the text
    /// The file's technique is none the model in use reads: its box has said so, and the
    /// container holds no point.
    bool m_bTechniqueRefused = false;
    /// The last read ended before all of the file's values.
    bool m_bReadShort = false;
    /// A read that ends before all of the file's values shows no box of its own: the caller
    /// says what it does with such a file (leaves it out of a report, refuses one without points).
    bool m_bCallerSaysShort = false;
    int m_iLineNumber = 0; ///< lines ReadLine has read, the last one's number
    int m_iReadOk = 0;     ///< result of a text import

    // ---- Header strings -------------------------------------------------------------------
    std::string m_strTechAbbr = "CV";
    std::string m_strTechName = "Cyclic Voltammetry";
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strText5;
    std::string m_strText6;
    std::string m_strText7;
    std::string m_strText8;
    std::string m_strText9;
    std::string m_strText10;

    // ---- File identity and widths -----------------------------------------------------------
    int m_iFileId = kDataFileId;
    int m_iFileVersion = kDataFileVersion;
    int m_iIntWidth = 4;        ///< bytes of the I group, string lengths and list counts
    int m_iWordWidth = 4;       ///< bytes of the W group
    int m_iInstrumentModel = 0; ///< nonzero: reading refuses techniques the model cannot select

    // ---- Option words (W group) ---------------------------------------------------------------
    int m_iPolarographic = 0;
    int m_iSourceExperiment = 0;
    int m_iSourceSimulation = 0;
    int m_iOption6 = 0;
    int m_iOption7 = 0;
    int m_iProcSmooth = 0;
    int m_iProcDeriv1 = 0;
    int m_iProcDeriv2 = 0;
    int m_iProcDeriv3 = 0;
    int m_iProcIntegral = 0;
    int m_iProcSemiInteg = 0;
    int m_iProcSemiDeriv = 0;
    int m_iProcInterp = 0;
    int m_iProcBaseline = 0;
    int m_iProcBkgndSub = 0;
    int m_iProcSignalAvrg = 0;
    int m_iProcFourier = 0;
    int m_iProcXMath = 0;
    int m_iProcYMath = 0;
    int m_iStripping = 0;
    int m_iDepositionEOff = 0;
    int m_iOption18 = 0;
    int m_iProcDeriv4 = 0;
    int m_iProcDeriv5 = 0;
    int m_iProcRemoving = 0;
    int m_iProcModifying = 0;
    int m_iPrecondition = 0;
    int m_iSecondChannel = 0;
    int m_iAutoSens = 0;
    int m_iE2On = 0;
    int m_iI2On = 0;
    int m_iCurrentDensity = 0;
    int m_iOption59 = 0;
    int m_iE2Scan = 0;
    int m_iOption60 = 0;
    int m_iOption61 = 0;
    int m_iOption64 = 0;
    int m_iOption65 = 0;
    int m_iOption66 = 0;
    int m_iAux = 0;
    int m_iFullCycle = 0;
    int m_iPrecondition2 = 0;
    int m_iQcmFreq = 0;
    int m_iInitEMode = 0;
    int m_iOption28 = 0;
    int m_iOption71 = 0;
    int m_iOption72 = 0;
    int m_iE2OnAux = 0;
    int m_iE3On = 0;
    int m_iE4On = 0;
    int m_iE5On = 0;
    int m_iE6On = 0;
    int m_iE7On = 0;
    int m_iE8On = 0;
    int m_iE3Scan = 0;
    int m_iE4Scan = 0;
    int m_iE5Scan = 0;
    int m_iE6Scan = 0;
    int m_iE7Scan = 0;
    int m_iE8Scan = 0;
    int m_iOption73 = 0;
    int m_iOption74 = 0;
    int m_iOption75 = 0;
    int m_iOption76 = 0;
    int m_iOption77 = 0;
    int m_iOption78 = 0;
    int m_iOption79 = 0;
    int m_iOption80 = 0;
    int m_iOption81 = 1;
    int m_iProbeEOn = 0;
    int m_iE1On = 1;
    int m_iOption53 = 0;
    int m_iE2DScan = 0;
    int m_iOption83 = 0;
    int m_iSourceFit = 0;
    int m_iFourElectrode = 0;
    int m_iOption84 = 0;
    int m_iOption85 = 0;
    int m_iIndividualCells = 0;
    int m_iFinalEOn = 0;
    int m_iOption56 = 0;
    int m_iOption31 = 0;
    int m_iOption82 = 0;
    int m_iQcmRes = 0;
    int m_iSwap = 0;
    int m_iSourceDummy = 0;
    int m_iIrCompOff = 0;

    // ---- Header integers (I group) --------------------------------------------------------------
    int m_iTechnique = 0;
    int m_iSensitivity = 15;
    int m_iFilter1 = 0;
    int m_iFilter2 = 0;
    int m_iFilter3 = 0;
    int m_iPointCount = 0;
    int m_iWindowFirst = 0;
    int m_iWindowLast = 0;
    int m_iRunYear = 0;
    int m_iRunMonth = 0;
    int m_iRunDay = 0;
    int m_iRunHour = 0;
    int m_iRunMinute = 0;
    int m_iRunSecond = 0;
    int m_iHeader39 = 0;
    int m_iHeader40 = 0;
    int m_iModel = 1960;
    int m_iPlotData = 0;
    int m_iSegmentFrom = 0;
    int m_iSegmentTo = 1;
    int m_iPeakShape = 0;
    int m_iSensitivity2 = 5;
    int m_iPriority = 0;
    int m_iSegmentPoints = 0;
    int m_iHeader58 = 0;
    int m_iDataChannel = 0;
    int m_iLongMove = 0;
    int m_iSecmMode = 0;
    int m_iImageRows = 0;
    int m_iImageCols = 0;
    int m_iHeader63 = 0;
    int m_iScanDirection = 0;
    int m_iEndCurrentMode = 0;
    int m_iImpPoints[12] = { 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0 };
    int m_iSegEnd[12] = {};
    int m_iHeader47 = 0;
    /// Sweep-step segments whose points the instrument kept and sent after the run, bit k for
    /// segment k: their x start at the segment's start rather than one interval on. Bit 12
    /// (kSegKeptRecorded) says that the run recorded them; a file without it (written before, or
    /// by another writer) holds 0, and the reader finds them by the run's rule where the link speed
    /// does not decide it.
    int m_iSegKept = 0;
    static constexpr int kSegKeptRecorded = 1 << 12;
    /// The segments every run sends after the run, whatever its link speed: sweeps faster than
    /// 12.51 V/s, none with the auxiliary signal.
    int SegmentsKeptByTheLinkRule() const;
    int m_iSensitivity3 = 3;
    int m_iSensitivity4 = 3;
    int m_iSensitivity5 = 3;
    int m_iSensitivity6 = 3;
    int m_iSensitivity7 = 3;
    int m_iSensitivity8 = 3;
    int m_iHeader80 = 1;
    int m_iHeader43 = 0;
    int m_iHeader44 = 0;
    int m_iHeader45 = 0;
    int m_iHeader46 = 0;
    int m_iInsTextCount = 0; ///< inserted texts in use, 0..50
    int m_iSequential = 0;
    int m_iFilter4 = 0;
    int m_iFilter5 = 0;
    int m_iModelRevision = 0;
    int m_iHeader48 = 0;
    int m_iBias = 0;
    int m_iPositioner = 0;
    int m_iHeader24 = 0;
    int m_iHeader18 = 1;
    int m_iEcnMode = 0;
    int m_iHeader41 = 0;
    int m_iPointCount2 = 0;
    int m_iHeader82 = 0;
    int m_iHeader83 = 0;
    int m_iImpMode = 0;
    int m_iHeader64 = 0;
    int m_iHeader65 = 0;
    int m_iHeader66 = 0;
    int m_iHeader67 = 0;
    int m_iHeader15 = 0;
    int m_iHeader16 = 0;
    int m_iHeader17 = 0;
    int m_iHeader84 = 0;

    // ---- Float parameters (F group) -------------------------------------------------------------
    float m_fInitE = 0.0f;
    float m_fFinalE = 0.0f;
    float m_fHighE = 0.0f;
    float m_fLowE = 0.0f;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPN = 0.0f;
    float m_fSegments = 1.0f;
    float m_fSampleInterval = 0.001f;
    float m_fSampleInterval2 = 0.001f;
    float m_fSensitivity = 1e-6f;
    float m_fQuietTime = 2.0f;
    float m_fPulseWidth = 0.25f;
    float m_fSampleWidth = 0.0167f;
    float m_fRunTime = 400.0f;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.005f;
    float m_fFrequency = 100.0f;
    float m_fPhase = 0.0f;
    float m_fDepositionE = 0.0f;
    float m_fDepositionTime = 15.0f;
    float m_fLowFreq = 10.0f;
    float m_fHighFreq = 1000.0f;
    float m_fParam39 = 10.0f;
    float m_fMeasTime = 1.0f;
    float m_fImpCycles[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fParam56 = 0.0f;
    float m_fParam58 = 0.0f;
    float m_fRdeRate = 0.0f;
    float m_fCathodicCurrent = 0.0f;
    float m_fEndCurrentRatio = 0.0f;
    float m_fPrecondE[3] = {};
    float m_fPrecondT[3] = {};
    float m_fPreElectrolysisE = 0.0f;
    float m_fHoldTime = 0.0f;
    float m_fParam36 = 0.0f;
    float m_fSegments2 = 1.0f;
    float m_fAnodicCurrent = 0.0f;
    float m_fStepE[20] = {};
    float m_fSensitivity2 = 1e-6f;
    float m_fStepTime[6] = {};
    float m_fPeakWidth = 0.5f;
    float m_fPeakParam2 = 100.0f;
    float m_fPeakParam3 = 1e-9f;
    float m_fQuietE = 0.0f;
    float m_fParam1 = 0.0f;
    float m_fE2Delta = 0.0f;
    float m_fParam78 = 0.0f;
    float m_fPulseWidth2 = 0.25f;
    float m_fXMin = 0.0f;
    float m_fXMax = 0.1f;
    float m_fYMin = -1e-6f;
    float m_fYMax = 1e-6f;
    float m_fElectrodeArea = 1.0f;
    float m_fProbeE = 0.0f;
    float m_fSubstrateE = 0.0f;
    float m_fIncrDist = 0.0f;
    float m_fIncrTime = 0.0f;
    float m_fXDist = 0.0f;
    float m_fYDist = 0.0f;
    float m_fMaxIncr = 0.5f;
    float m_fParam93 = 5.0f;
    float m_fParam94 = 0.0f;
    float m_fY2Min = -1e-6f;
    float m_fY2Max = 1e-6f;
    float m_fWithdrawDist = 50.0f;
    float m_fEndCurrentLevel = 0.0f;
    float m_fSegInitE[6] = {};
    float m_fSegFinalE[6] = {};
    float m_fSegScanRate[6] = {};
    float m_fTotalPoints = 5.0f;
    float m_fCenterE = 0.0f;
    float m_fQcmF0 = 8000000.0f;
    float m_fQcmParam = 0.0f;
    float m_fCurrentMax = 0.01f;
    float m_fProbePulseE = 0.0f;
    float m_fProbePulseT = 0.0f;
    float m_fDelayTime = 0.0f;
    float m_fProbeEOn = 0.0f;
    float m_fSubstrateE2 = 0.0f;
    float m_fParam13 = 0.001f;
    float m_fProbePulseE2 = 0.0f;
    float m_fProbePulseT2 = 0.0f;
    float m_fParam64 = 100000.0f;
    float m_fParam99 = 0.0f;
    float m_fParam100 = 0.0f;
    float m_fHighEHoldTime = 0.0f;
    float m_fLowEHoldTime = 0.0f;
    float m_fParam76 = 1.0f;

    /// Channel sensitivities the document copies in and out; the format does not store them.
    float m_fSensitivity3 = 1e-6f;
    float m_fSensitivity4 = 1e-6f;
    float m_fSensitivity5 = 1e-6f;
    float m_fSensitivity6 = 1e-6f;
    float m_fSensitivity7 = 1e-6f;
    float m_fSensitivity8 = 1e-6f;
    /// The charge of the run's deposition (C), carried likewise: a file read gives 0.
    float m_fDepositionCharge = 0.0f;

    // ---- Inserted texts of the graph --------------------------------------------------------------
    static constexpr int kMaxInsTexts = 50;
    int m_iInsTextGroup[kMaxInsTexts] = {};
    int m_iInsTextAttr[kMaxInsTexts] = {};
    float m_fInsTextX[kMaxInsTexts] = {};
    float m_fInsTextY[kMaxInsTexts] = {};
    std::string m_strInsText[kMaxInsTexts];

    // ---- Overlay and parallel file lists -------------------------------------------------------
    std::vector<std::string> m_strOverlayFiles;
    std::vector<std::string> m_strParallelFiles;

    // ---- Simulation settings of simulated and fitted voltammograms ----------------------------------
    static constexpr int kSimReactions = 14;
    static constexpr int kSimSpecies = 10;
    int m_iSimWord1 = 1;
    int m_iSimWord2 = 0;
    int m_iSimWord3 = 0;
    int m_iSimWord4 = 0;
    int m_iSimWord5 = 2;
    int m_iSimWord6 = 1;
    float m_fSimTemperature = 25.0f;
    float m_fSimValue2 = 0.0f;
    float m_fSimValue3 = 0.0f;
    float m_fSimK[kSimReactions] = {};
    float m_fSimE0[kSimReactions] = {};
    float m_fSimAlpha[kSimReactions] = {}; ///< 0.5 each from the constructor
    float m_fSimConc[kSimSpecies] = {};
    float m_fSimD[kSimSpecies] = {}; ///< 1e-5 each from the constructor
    float m_fSimValue0 = 0.0f;
    char m_strSimSpecies[10] = {};    ///< one code-page letter per species
    char m_strSimEquations[112] = {}; ///< 14 equations of 8 code-page characters
    std::string m_strSimMechanism;

    // ---- Circuit tables of simulated and fitted impedance data -------------------------------------
    static constexpr int kMaxElements = 20; ///< elements 1..20; record 0 is never stored
    static constexpr int kMaxLinks = 40;    ///< links 1..40; record 0 is never stored
    int m_iElementCount = 2;
    int m_iLinkCount = 0;
    int m_iElementFormat = 1; ///< form of the element records read: 1 current, 0 the older 216-byte form
    CCircuitElement m_elements[kMaxElements + 1];
    CCircuitLink m_links[kMaxLinks + 1];
    std::uint8_t m_oldElement[216] = {}; ///< scratch of one element record in the older form

    // ---- Data arrays (m_nDataLength points each) -------------------------------------------------
    float* m_pX = nullptr; ///< x values and their extra columns
    float* m_pY = nullptr; ///< y values and their extra columns
    float* m_pZ = nullptr; ///< the auxiliary column
    int* m_pW = nullptr;   ///< per-point integers (technique 43)

    // ---- Scanning-probe image (technique 23) ------------------------------------------------------
    /// The image's channels in the probeimage layout (512 x 512 values each); empty while the
    /// data hold none. The file keeps the m_iImageRows x m_iImageCols values of each channel
    /// after the points, channel 1 first, row by row; channel 2 where the image has one.
    std::vector<float> m_image1;
    std::vector<float> m_image2;

    // ---- Working fields ------------------------------------------------------------------------
    int m_iStepChannels = 0; ///< active channels of technique 31, set while the points move
    /// Every reserved value of the format is read into and written from these.
    int m_iReservedWord = 0;
    int m_iReservedInt = 0;
    float m_fReservedFloat = 0.0f;

    /// The warning box of a file that ends before all of its values were read.
    static constexpr const char* kShortFileText =
        "The data file ends before all of its values were read.\nThe missing values keep their defaults.";

private:
    /// The defaults of the simulation and circuit tables that no initialiser gives.
    void SetTableDefaults();

    /// Points written by WriteDataFile that the file receives straight from the arrays.
    struct DeferredPoints
    {
        std::size_t at; ///< position in m_fileOut
        std::vector<Column> layout;
        int first, count, stride;
    };

    // Serializer steps (CExpData_Header.cpp, CExpData_DataSection.cpp, CExpData_OldVersions.cpp).
    int SerializeHeader();
    int SerializeStrings();
    int SerializeGroups();
    int SerializeInsertedTexts();
    int RunHook(int hook);
    void CorrectAfterParameters();
    int SerializeDataSection();
    /// Reads or writes the image of technique 23 after the points.
    void SerializeImage();
    /// Reads or writes count points from first on (element index x stride + i). 0 when they
    /// would leave the arrays. Reading, count becomes the whole points the file still held:
    /// a point the file ends inside of is not taken, and with stride = count the columns after
    /// the first move down to stride = the new count.
    int MovePoints(const std::vector<Column>& layout, int first, int& count, int stride);
    /// The first byte of each column's points, or nothing when a point would leave the arrays.
    std::vector<std::uint8_t*> ColumnBases(const std::vector<Column>& layout, int first, int count, int stride) const;
    /// The points' values in file order (little-endian) at out; returns the end.
    std::uint8_t*
    StorePoints(std::uint8_t* out, const std::vector<Column>& layout, int first, int count, int stride) const;
    /// Writes a deferred block's points to file: one column straight from its array, interleaved
    /// columns a chunk at a time. False once a write failed.
    bool WritePoints(plat::OutputFile& file, const DeferredPoints& block) const;
    void CorrectOldData();
    void CheckTechnique();
    void RegenerateX();
    void ShowDataLengthWarning(long long count, int columns);
    /// Notes in m_cut that the read took read of the held points.
    void NoteCut(long long held, long long read);
    /// Tells the cut-read tap of m_cut when the read was cut.
    void ReportCut() const;
    /// Reads the lines after the one last read, one at a time into m_strLine, as long as each
    /// returns true and the text goes on; then the reader stands where it stood (own text format).
    void ReadAhead(const std::function<bool()>& each);
    /// Makes m_strLine, read from the file at start, the line of a text read as UTF-8 (see
    /// ReadLine); the first line that holds a byte beyond ASCII decides how the text is read.
    void TakeLineCharacters(std::size_t start);
    /// The data lines of the older and the foreign text formats: up to the end of the text (or a
    /// line holding endMarker), columns values a line (with units) into x, y and y at a third; at most a
    /// share-th of the arrays, with the data-length warning for the lines left over. Returns the
    /// points stored, -1 when a value, a line of fewer than columns values or one of more (a number
    /// split, SurplusLines; commas that may be decimal ones) refused the file. pointFirst: the
    /// current line is read first, as the first data line.
    int ReadPlainTextData(
        int columns, int share, const char* endMarker, textformat::Units units, bool pointFirst = false);
    void ShowShortFileWarning();
    int CapacityColumns() const;
    /// The point layout; with earlierWriter, the one this program wrote before it stored the
    /// second channel and the resistance of a point with electrode 1 off (no y or z at all).
    std::vector<Column> PointLayout(bool earlierWriter) const;
    /// The layout of the points about to be read: PointLayout(), or the earlier writer's where
    /// the file holds exactly that many bytes for them and too few for the present layout.
    std::vector<Column> LayoutToRead(long long points) const;
    /// The x columns the technique regenerates, whether they fit the arrays or not.
    std::vector<int> XColumnsToRegenerate() const;
    int FinishDataSection();
    /// Moves bytes on in m_file; past its end it stops there, and the file counts as short.
    void SkipFileBytes(unsigned long long bytes);
    /// Reads size bytes of m_file; a read past the end takes what is left and leaves dest as
    /// it was.
    bool ReadFileBytes(void* dest, std::size_t size);
    int SerializeSimulation();
    int SerializeCircuit();
    void SerializeElement(CCircuitElement& element);
    void SerializeLink(CCircuitLink& link);
    void ConvertOldElement(CCircuitElement& element);

    // Values of the configured widths, in the direction of m_iLoad.
    void RwWord(int& value);
    void RwInt(int& value);
    void RwI32(int& value);
    void RwFloat(float& value);
    void RwSized(int& value, int width);
    /// Reads or writes a code-page-only string (I-width length); 0 when a stored length is
    /// above limit. With keepOnEmpty a stored length of 0 leaves text unchanged.
    int RwCodePageString(std::string& text, int limit, bool keepOnEmpty);

    int m_nDataLength = 0;
    std::unique_ptr<float, plat::BulkDeleter> m_x;
    std::unique_ptr<float, plat::BulkDeleter> m_y;
    std::unique_ptr<float, plat::BulkDeleter> m_z;
    std::unique_ptr<int, plat::BulkDeleter> m_w;
    int m_iWarnedLength = 0; ///< the data-length warning was shown during this Serialize
    int m_iDeferPoints = 0;  ///< writing keeps the points out of m_fileOut (WriteDataFile)
    std::vector<DeferredPoints> m_deferred;
    /// A long run of y values read from the file on threads of the pool while the reading goes
    /// on (the fields after it, x regenerated); Serialize waits for it before it returns, and so
    /// does any step before that reads y.
    std::unique_ptr<plat::StraightRead> m_pointRun;
    std::size_t m_pointRunBytes = 0;
    void SettlePointRun();
    /// Before a read overwrites the whole of array (raw pointing at its start), swaps in an
    /// array a container gone has left, if one of this length is kept: its pages are in place,
    /// where fresh memory would be cleared by the system page by page as it is first written.
    template <typename Array>
    void ReuseForOverwrite(Array& array, float*& raw);
};
