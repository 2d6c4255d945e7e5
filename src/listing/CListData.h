// The Data List dialog (162 "Data List"), which is also the text writer of data: a short-lived
// object that a caller fills with the parameters, text-format settings and points of one data
// set and then either shows or writes to a text file. Every line goes through OutputLine, which
// alone knows the destination. The sections are spread over CListData_<Section>.cpp files.
#pragma once

#include "platform/Dialog.h"
#include "platform/files.h"

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

class CDataMath;
class CParamBlock;

class CListData : public plat::Dialog
{
public:
    static constexpr int kResource = 162;
    static constexpr int kIdText = 349;
    static constexpr int kFitEquations = 14;
    static constexpr int kImageRow = 512; ///< values per row of a scanning-probe image

    /// A listing whose data blocks hold dataLength values each (the system data length of the
    /// caller's arrays), allocated and cleared here.
    explicit CListData(int dataLength);
    ~CListData() override;

    // ---- What the callers use ---------------------------------------------------------------

    /// Writes the selected sections to the file m_strTextPath, over what stands there or, with
    /// Placement::NewName, under the first numbered name of it that nothing stands at, which
    /// m_strTextPath then holds. 1 when the whole file was written; 0 after the box that says
    /// why not ("Can not open file for write", or the failed write naming the file).
    int WriteTextFile(plat::Placement placement = plat::Placement::Replace);
    /// After WriteTextFile: the notice of the user texts the file left out because its code page
    /// lacks some of their characters ("the header", with those characters named), saying that
    /// the data file keeps them only where dataFileKeepsThem (a data file written or read with
    /// these very data); empty when it left out none.
    std::string LeftOutNotice(bool dataFileKeepsThem) const;

    /// Copies count values into the x and y blocks and the third block (at most the blocks'
    /// length); the listing never reads past the values copied in.
    void SetX(const float* values, std::size_t count);
    void SetY(const float* values, std::size_t count);
    void SetThird(const float* values, std::size_t count);
    /// Points m_pfImage at the two channels of a scanning-probe image, rows of kImageRow values
    /// (rows0 and rows1 of them); the caller keeps the arrays alive while the listing writes.
    /// Without a first channel no scanning-probe text is written.
    void SetImage(const float* first, int rows0, const float* second, int rows1);
    int DataLength() const { return m_nLength; }

    /// Takes the settings of File > Text File Format in force into the section flags and options.
    void TakeTextFormat();
    /// Takes the data block's flags, technique, model, counts, modes, run time, parameter values
    /// and tables (a document's data block, or a data file's header copied into one).
    void TakeDataBlock(const CParamBlock& data);

    /// A setting of File > Text File Format: its name, the process-wide value and the member of
    /// the listing that takes it.
    struct TextSetting
    {
        const char* name;
        int* setting;
        int CListData::*member;
    };
    static const std::vector<TextSetting>& TextSettings();

    /// A member by its name, for fixtures and dumps.
    enum class FieldKind {
        Int,
        Float,
        String,
    };
    struct Field
    {
        const char* name;
        FieldKind kind;
        int count; ///< array entries, 1 for a single value
        void* (*address)(CListData& list);
    };
    static const std::vector<Field>& Fields();
    static const Field* FindField(const std::string& name);

    // ---- Number formats and separators -------------------------------------------------------

    /// The parameter number format: "0", a short exponent form below 0.001 and above 1000, a
    /// whole number when the fraction is below 0.001, else decimals by magnitude with trailing
    /// zeros removed (2.9996 gives "3.").
    const char* FormatNumber(float value);
    /// "%.0f" .. "%.5f" for decimals 0..5, "%.6f" for any other value.
    const char* FormatFixed(float value, int decimals);
    /// "%.0e" .. "%.8e" for decimals 0..8, "%.9e" for any other value; the exponent without its
    /// leading zeros (0.000123 with 3 decimals gives "1.230e-4").
    const char* FormatExp(float value, int decimals);
    /// ", " (0 and any other code), a tab (1), a blank (2), "\n" (3).
    static std::string SeparatorText(int code);
    static const char* Separator(int code);
    /// Whether the text survives the file's code page (Windows-1252) and back.
    static bool FitsCodePage(const std::string& text);
    /// A user text as its line in a file takes it: the text, or nothing when the code page
    /// cannot hold it (what is left out is kept for LeftOutNotice); the dialog shows it whole.
    std::string UserText(const char* what, const std::string& text);

    /// The technique line's name by the export names; ids without one keep m_strTechnique.
    void MakeTechniqueName();

    // ---- The sink and the sections ------------------------------------------------------------

    /// Sends m_szLine to the dialog's text (with "\r\n") or to the file (CR LF, Windows-1252).
    /// Returns 1; a failed file write is kept and reported when the file is closed.
    int OutputLine();
    void WriteHeaderSection();
    void WriteParamSection();
    void WriteResultsSection();
    /// The results of the curve of the first working electrode (channel 1) with their headings.
    void WriteCurveResults(int channel);
    void WriteDataSection();
    /// The lines of further working electrode n: its potential, or that it scans or steps with
    /// electrode 1, and its sensitivity (CListData_ElectrodeLines.cpp). Sets m_fChannelSens from
    /// m_iChannelSensIndex on the older seven-step scale.
    void WriteElectrodeLines(int electrode);

    /// The column-header line of the data section; for cyclic voltammograms that carry a fit
    /// the CV-fit block is written first.
    std::string BuildColumnHeader();
    void WriteCvFitBlock();
    /// Puts the column separator behind m_szLine (with the Linefeed code in a file: outputs the
    /// line and begins an empty one).
    void AppendSeparator();

    // ---- Members ------------------------------------------------------------------------------

    // CV-fit results.
    float m_fFitError = 0.0f;
    float m_fFitParam[42] = {};                      ///< k [i], Eo or kb [14 + i], alpha [28 + i]; [41] Cdl, uF
    char16_t m_szFitEquation[kFitEquations][8] = {}; ///< species letters of each fitted equation

    // Output.
    plat::OutputFile m_file;
    int m_bToDialog = 0; ///< 1: lines go to m_strDialogText; 0: to m_file
    int m_bShowErrors = 1; ///< 0: a text file that cannot be written shows no box

    // Section flags and text-format options.
    int m_bListMemo = 0;
    int m_bListParams = 0;
    int m_bListResults = 0;
    int m_bListData = 0;
    int m_bNanoscopeHeader = 0;
    int m_bDigiSimFormat = 0;
    int m_bExcel3dFormat = 0;
    int m_bImp3Column = 0;
    int m_bListCharge = 0;
    int m_bChargeResetSegment = 0;
    int m_bListTime = 0;
    int m_bBatteryCp = 0;
    int m_bSegmentSeparator = 0;
    int m_bRefElectrode = 0; ///< Graph Options: the reference electrode is shown
    int m_bMottSchottky = 0;

    // Header and processing flags.
    int m_bPolarographic = 0;
    int m_bFourElectrode = 0;
    int m_bSrcExperiment = 0;
    int m_bSrcIntDummy = 0;
    int m_bSrcSimulation = 0;
    int m_bSrcFit = 0;
    int m_bProcSmooth = 0;
    int m_bProcDeriv1 = 0;
    int m_bProcDeriv2 = 0;
    int m_bProcDeriv3 = 0;
    int m_bProcDeriv4 = 0;
    int m_bProcDeriv5 = 0;
    int m_bProcIntegral = 0;
    int m_bProcSemiIntegral = 0;
    int m_bProcSemiDeriv = 0;
    int m_bProcInterpolation = 0;
    int m_bProcBaseline = 0;
    int m_bProcPointRemove = 0;
    int m_bProcPointModify = 0;
    int m_bProcBkgSubtract = 0;
    int m_bProcSignalAvg = 0;
    int m_bProcFourier = 0;
    int m_bProcXMath = 0;
    int m_bProcYMath = 0;
    int m_bStripping = 0;

    // Technique, models and options.
    int m_bDepositionE = 0;
    int m_bRde = 0;
    int m_bPrecondition = 0;
    int m_bFinalE = 0;
    int m_bImpFt = 0;
    int m_bSubstrateOn = 0;
    int m_bSecondChannel = 0;
    int m_bFirstChannel = 1;
    int m_bVoltageColumn = 0;
    int m_bHoldAtLimits = 0;
    int m_bFrequencyColumn = 0;
    int m_bResistanceColumn = 0;
    int m_bAutoSens = 0;
    int m_bCenterE = 0;
    int m_bDpaBothPulses = 0;
    int m_bDdpaAllPulses = 0;
    int m_bCathodicPositive = 0;
    int m_bReportPeakE = 0;
    int m_bReportHalfPeakE = 0;
    int m_bReportPeakI = 0;
    int m_bReportPeakArea = 0;
    int m_iTechnique = 0;
    int m_iModel = 1960;     ///< the document's instrument model
    int m_iDataModel = 1960; ///< the model that recorded the data
    int m_iModelRev = 0;
    int m_iDisplayQuantity = 0;
    int m_iPeakShape = 0;
    int m_iPeakPolarity = 1;
    int m_iFtQuantity = 0;
    int m_iSensIndex = 0;
    int m_iSensIndex2 = 0;
    // The electrode lines: the mode (0 fixed potentials, else scanning or stepping electrodes),
    // channels 1..8's sensitivity indexes and values (A/V), and the electrode listed.
    int m_iElectrodeMode = 0;
    int m_iChannelSensIndex[8] = {};
    float m_fChannelSens[8] = {};
    float m_fElectrodeE = 0.0f;    ///< V
    float m_fElectrodeSens = 0.0f; ///< A/V
    int m_iPoints = 0;
    int m_iPoints2 = 0;
    int m_iImageX = 0;
    int m_iImageY = 0;
    int m_iStepPoints = 0;
    int m_iSeparator = 0;
    int m_iSigFigures = 4;
    int m_iTextInt = 1;
    int m_iComparePrev = 0;
    int m_iSegFirst = 0;
    int m_iSegLast = 0;
    int m_iSegFrom = 0;
    int m_iSegTo = 0;
    int m_iRunYear = 0;
    int m_iRunMonth = 0;
    int m_iRunDay = 0;
    int m_iRunHour = 0;
    int m_iRunMinute = 0;
    int m_iRunSecond = 0;
    int m_iSwitchPolarity = 0;
    int m_iLongMove = 0;
    int m_iSecmMode = 0;
    int m_iScanDir = 0;
    int m_iEndCurrentMode = 0;
    int m_iProbeMode = 0;
    int m_iNoiseMode = 0;
    int m_iIrCompMode = 0;
    int m_iImpMethod = 0;
    int m_iImpFit_Be = 0;
    int m_iImpFit_End = 0;
    int m_iFitEquations = 0;
    int m_iSsfSegment = 0;

    // Parameter values.
    float m_fInitE = 0.0f;
    float m_fFinalE = 1.0f;
    float m_fHighE = 1.0f;
    float m_fLowE = -1.0f;
    float m_fCenterE = 0.0f;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitPN = 0.0f;
    float m_fSegments = 1.0f;
    float m_fSampleInterval = 0.001f;
    float m_fSubstrateSmplInt = 0.001f;
    float m_fSensitivity = 1e-6f;
    float m_fQuietTime = 2.0f;
    float m_fPulseWidth = 0.05f;
    float m_fPulseWidth2 = 0.05f;
    float m_fSampleWidth = 0.1f;
    float m_fRunTime = 1.0f;
    float m_fPeriod = 1.0f;
    float m_fAmplitude = 0.05f;
    float m_fFrequency = 100.0f;
    float m_fPhase = 0.0f;
    float m_fEndCurrentRatio = 0.0f;
    float m_fPreelecE = 0.0f;
    float m_fPreelecTime = 0.0f;
    float m_fResidueCurrent = 0.0f;
    float m_fLowFreq = 1.0f;
    float m_fHighFreq = 100000.0f;
    float m_fMeasTime = 1.0f;
    float m_fCycles[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float m_fDepositionE = 0.0f;
    float m_fDepositionTime = 0.0f;
    float m_fCompR = 0.0f;
    float m_fUncompR = 0.0f;
    float m_fRdeRate = 0.0f;
    float m_fCurrent1 = 0.0f;
    float m_fCurrent2 = 0.0f;
    float m_fHoldTimeHigh43 = 0.0f;
    float m_fHoldTimeLow43 = 0.0f;
    float m_fPrecondE[3] = {};
    float m_fPrecondT[3] = {};
    float m_fProbeE = 0.0f;
    float m_fProbeEOn = 0.0f;
    float m_fSubstrateE = 0.0f;
    float m_fSubstrateEOn = 0.0f;
    float m_fIncrDist = 0.0f;
    float m_fIncrTime = 0.0f;
    float m_fXDistance = 0.0f;
    float m_fYDistance = 0.0f;
    float m_fMaxIncr = 0.5f;
    float m_fWithdrawDist = 50.0f;
    float m_fEndCurrentLevel = 0.0f;
    float m_fTotalPoints = 5.0f;
    float m_fDepositionCharge = 0.0f;
    float m_fMinHalfWidth = 0.5f;
    float m_fMaxHalfWidth = 100.0f;
    float m_fCurrentThreshold = 1e-9f;

    // Per-segment tables.
    int m_iStepCount[12] = {}; ///< cumulative point counts at the ends of the sweep-step segments
    float m_fStepE[20] = {};
    float m_fStepT[6] = { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepRate[6] = {};

    // Strings (UTF-8).
    std::string m_strTechnique;
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strRefElectrode;
    std::string m_strFileName;
    /// The user texts the last file written left out: what each is, and the text.
    std::vector<std::pair<std::string, std::string>> m_leftOut;
    std::string m_strTextPath;
    std::string m_strDialogText;

    // Buffers: the last number formatted and the line being composed. The line grows with what
    // it holds, so that long user texts never overrun it.
    char m_szNumber[200] = {};
    std::string m_szLine;

    // Data blocks of the system data length, cleared: x, y and three blocks of 4-byte values
    // read as floats. The image arrays of scanning-probe data point into the caller's data.
    float* m_pfX = nullptr;
    float* m_pfY = nullptr;
    float* m_piI = nullptr;
    const float* m_pfImage[2] = {};
    int m_nImageRows[2] = {}; ///< rows each image array holds
    float* m_piI2 = nullptr;
    float* m_piI3 = nullptr;

protected:
    bool OnInitDialog() override;

private:
    /// Frees a data block and forgets it.
    static void FreeBlock(float*& block);
    /// The four sections by their flags, into the sink.
    void WriteSections();
    /// 1 when the constructor allocated every block; else 0 after "Not enough memory for data.".
    int CheckBlocks();
    /// The file sink's failure box, naming the file.
    void ShowWriteError();

    // Parameter lines (CListData_ParamLines.cpp).
    enum class Param : int;
    void Line(const char* label, float value);
    void LineText(const std::string& text);
    void WriteParam(Param line);
    void WriteParams(std::initializer_list<Param> lines);
    void WriteSegmentHeading(int n);
    void WriteSweep(int k);
    void WriteStep(int k);
    void WriteSweepStepSampling();
    void WriteSensitivityIndex(int index);
    void WriteSisecmBlocks();
    void WriteIrLines();

    // Data section helpers (CListData_DataSection.cpp).
    float X(long long i) const;
    float Y(int block, long long i) const;
    float Z(long long i) const;
    void AddExp(float value);
    void AddFixed(float value, int decimals);
    void WriteHeading(const std::string& text);
    /// Composes the data line of point i with the running charge and time.
    void ComposeLine(long long i, float charge, float time);
    bool SectionsListed() const { return m_bListMemo || m_bListParams || m_bListResults; }
    std::string HeaderSeparator() const;
    /// Leaves out of the column titles those of the values a line without electrode 1 leaves out.
    void DropFirstElectrodeLabels(std::vector<std::string>& labels) const;
    void DropFirstElectrodeSweepStepLabels(std::vector<std::string>& labels) const;

    // The results section (CListData_Results.cpp).
    /// Whether the data get a results section at all.
    bool ResultsListed() const;
    /// The passes of one curve: 0 the first working electrode, 1 the second.
    void WriteCurvePasses(int curve);
    /// The peaks (or waves) that the last search of math found, in the report options' lines.
    void WritePeakResults(const CDataMath& math);

    // Data-section texts in set layouts (CListData_FormatTexts.cpp).
    void WriteDigiSimHeader();
    void WriteScanProbeText();
    void WriteFourierTable();
    void WriteStepPairTable();
    void WritePairedStepTable();
    /// Composes titles joined with the data lines' separator in m_szLine and outputs them.
    void WriteTitles(std::initializer_list<const char*> titles);

    // The closing listings (CListData_Closing.cpp): probe points, impedance fit, FT a.c.
    // voltammetry tables.
    void WriteClosingListings();
    void WriteProbePoints();
    void WriteImpedanceFit();
    void WriteFtacvTables();

    friend class ChargeDischargeListing;

    int m_nLength = 0;
    std::size_t m_nNumber = 0; ///< characters of the number in m_szNumber
    std::size_t m_nX = 0;      ///< values copied into each block
    std::size_t m_nY = 0;
    std::size_t m_nI = 0;
    bool m_bBlocksOk = false;
    bool m_bWritten = false; ///< the dialog's text has been written
};
