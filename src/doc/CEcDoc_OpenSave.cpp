// Opening and saving documents: the open hook with its choice between data files and text
// files, the loader of data files with the impedance frequency fix-up and the circuit
// conversion, the save in its three modes, and File > Save / Save As with the companion text
// file.
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "datafile/filelists.h"
#include "datafile/techniqueids.h"
#include "datafile/xreadback.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"
#include "doc/twoway.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

/// The box of a data file that ends before its first point.
constexpr const char* kCutBeforePoints = "The file holds no data points: it ends before its first point.";

// The index of the point one decade below the first frequency, checked against the data: when
// the stored index does not point at it, the first point that does. An index outside the data
// is left as it is (there is nothing to measure the decade against).
void FixDecadeIndex(CExpData& d, int n)
{
    const float* x = d.m_pX;
    const int k = plat::ToIntChecked(d.m_fParam39, -1);
    if (k < 0 || k >= n)
        return;
    const bool descending = x[0] > x[n - 1];
    const float tolerance = (descending ? x[k] : x[0]) * 1e-5f;
    const auto offDecade = [&](int i) {
        return descending ? std::fabs(x[0] - 10.0f * x[i]) : std::fabs(x[i] - 10.0f * x[0]);
    };
    if (!(offDecade(k) > tolerance))
        return;
    for (int i = 1; i < n; ++i) {
        if (offDecade(i) < tolerance) {
            d.m_fParam39 = static_cast<float>(i);
            return;
        }
    }
}

void FixImpedanceFrequencies(CExpData& d)
{
    const int n = d.m_iPointCount;
    const float* x = d.m_pX;
    if (n < 1 || x[0] == x[n - 1])
        return;
    if (x[0] > x[n - 1]) {
        d.m_fHighFreq = std::max(d.m_fHighFreq, x[0]);
        d.m_fLowFreq = std::min(d.m_fLowFreq, x[n - 1]);
    } else {
        d.m_fLowFreq = std::min(d.m_fLowFreq, x[0]);
        d.m_fHighFreq = std::max(d.m_fHighFreq, x[n - 1]);
    }
    FixDecadeIndex(d, n);
}

// One code-page character of the container's simulation strings as the document's UTF-16
// character, and back.
char16_t ToUtf16Char(char c)
{
    const std::u16string text = plat::Utf8ToUtf16(plat::CodePageToUtf8(std::string(1, c)));
    return c && !text.empty() ? text[0] : u'\0';
}

char ToCodePageChar(char16_t c)
{
    if (!c)
        return '\0';
    const std::string bytes = plat::Utf8ToCodePage(plat::Utf16ToUtf8(std::u16string(1, c)));
    return bytes.size() == 1 ? bytes[0] : '?';
}

// A load and a save walk the same lists of value pairs, the file's value first: a load moves
// each into the document, a save moves the document's back into the file.
using twoway::Exchange;
using twoway::Way;
constexpr Way kLoad = Way::Forward;
constexpr Way kSave = Way::Back;

void Exchange(Way way, char& file, char16_t& doc)
{
    if (way == kLoad)
        doc = ToUtf16Char(file);
    else
        file = ToCodePageChar(doc);
}

// A count that the receiving side takes within its table; returns the count taken.
int ExchangeCount(Way way, int& file, int& doc, int most)
{
    int& to = way == kLoad ? doc : file;
    to = std::clamp(way == kLoad ? file : doc, 0, most);
    return to;
}

// The simulation block and the document's simulation settings. The block's six option words
// are the first two and the last four of the document's seven; its float after the species
// table is the error of the fit that produced the data (the parameter block's). The equation
// table is the settings' whole, equation r in row r.
void ExchangeSimulation(Way way, CExpData& d, CSimSettings& sim, std::string& mechanism, float& fitError)
{
    int* const words[6] = { &d.m_iSimWord1, &d.m_iSimWord2, &d.m_iSimWord3,
                            &d.m_iSimWord4, &d.m_iSimWord5, &d.m_iSimWord6 };
    int* const options[6] = { &sim.m_showProfile, &sim.m_startAtEquilibrium, &sim.m_presetIndex,
                              &sim.m_system,      &sim.m_speciesCount,       &sim.m_equationCount };
    for (int k = 0; k < 6; ++k)
        Exchange(way, *words[k], *options[k]);
    Exchange(way, d.m_fSimTemperature, sim.m_temperature);
    Exchange(way, d.m_fSimValue2, sim.m_resistance);
    Exchange(way, d.m_fSimValue3, sim.m_capacitance);
    Exchange(way, d.m_fSimValue0, fitError);
    for (int r = 0; r < CExpData::kSimReactions; ++r) {
        Exchange(way, d.m_fSimK[r], sim.m_k[r]);
        Exchange(way, d.m_fSimE0[r], sim.m_e0OrKb[r]);
        Exchange(way, d.m_fSimAlpha[r], sim.m_alpha[r]);
    }
    for (int s = 0; s < CExpData::kSimSpecies; ++s) {
        Exchange(way, d.m_fSimConc[s], sim.m_conc[s]);
        Exchange(way, d.m_fSimD[s], sim.m_diffusion[s]);
        Exchange(way, d.m_strSimSpecies[s], sim.m_speciesLetters[s]);
    }
    for (int e = 0; e < 112; ++e)
        Exchange(way, d.m_strSimEquations[e], sim.m_equationText[e / 8][e % 8]);
    Exchange(way, d.m_strSimMechanism, mechanism);
}

// The inserted texts of the graph and the overlay and parallel file lists.
void ExchangeTextsAndLists(Way way, CExpData& d, CEcDoc& doc)
{
    const int texts = ExchangeCount(way, d.m_iInsTextCount, doc.m_iInsTextCount, CEcDoc::kMaxInsText);
    for (int k = 0; k < texts; ++k) {
        Exchange(way, d.m_fInsTextX[k], doc.m_fInsTextX[k]);
        Exchange(way, d.m_fInsTextY[k], doc.m_fInsTextY[k]);
        Exchange(way, d.m_strInsText[k], doc.m_strInsText[k]);
        Exchange(way, d.m_iInsTextGroup[k], doc.m_iInsTextGroup[k]);
        Exchange(way, d.m_iInsTextAttr[k], doc.m_iInsTextAttr[k]);
    }
    Exchange(way, d.m_strOverlayFiles, doc.m_arrOverlayFiles);
    Exchange(way, d.m_strParallelFiles, doc.m_arrParallelFiles);
}

// The circuit tables: the two counts, never beyond the tables whatever the file says, and every
// element and link record whole, so that no terminal connection is lost on the way.
void ExchangeCircuit(Way way, CExpData& d, CEcDoc& doc)
{
    ExchangeCount(way, d.m_iElementCount, doc.m_iElementCount, CExpData::kMaxElements);
    ExchangeCount(way, d.m_iLinkCount, doc.m_iLinkCount, CExpData::kMaxLinks);
    for (int e = 1; e <= CExpData::kMaxElements; ++e)
        Exchange(way, d.m_elements[e], doc.m_elements[e]);
    for (int l = 0; l <= CExpData::kMaxLinks; ++l)
        Exchange(way, d.m_links[l], doc.m_links[l]);
}

} // namespace

void CEcDoc::TakeDataPlotChoices()
{
    m_iPlotType = m_data.m_iPlotData;
    m_iPlotType2 = m_data.m_iPlotData;
    m_iPeakPlotType = m_data.m_iPlotData;
    m_setup.m_iHeader47 = m_data.m_iHeader47;
    m_setup.m_iHeader48 = m_data.m_iHeader48;
    m_setup.m_iDataChannel = m_data.m_iDataChannel;
    m_setup.m_iScanDirection = m_data.m_iScanDirection;
    m_setup.m_iPositioner = m_data.m_iPositioner;
    m_setup.m_iEndCurrentMode = m_data.m_iEndCurrentMode;
    m_setup.m_iPeakShape = m_data.m_iPeakShape;
    m_setup.m_fParam78 = m_data.m_fParam78;
}

int CEcDoc::PresentNewData()
{
    // The file's own source flags say whether it carries a fit; a fit result of the data before
    // does not stay with it.
    DropCvFitResult();
    ResetPlotMode();
    CopyDataToSetup();
    // The parameters that runs and saves take from the file meet their dialog's bounds; the data
    // block, which the listing and the paint read, holds the same values.
    if (m_pSetupBeforeFile) {
        (void)HoldSetupToDialogBounds(filelists::FileNameOf(g_strCurrentFile), *m_pSetupBeforeFile);
        CopyParamBlock(m_data, m_setup);
        m_data.m_strText10 = g_strText10;
    }
    PrepareDisplayData();
    // An image is data without points.
    const bool image = m_data.m_iImageRows >= 1 || m_data.m_iImageCols >= 1;
    if (m_data.m_iWindowLast - m_data.m_iWindowFirst < 1 && !image) {
        ShowError(kDocErrNoData);
        return 0;
    }
    m_iImpCarryOver = 0;
    return 1;
}

std::unique_ptr<CExpData> CEcDoc::NewReadContainer()
{
    auto data = std::make_unique<CExpData>(m_iDataLength);
    if (!data->DataLength())
        return nullptr;
    data->m_iLoad = 1;
    data->m_iInstrumentModel = m_setup.m_iInstrumentModel;
    data->m_iFileId = kDataFileId;
    data->m_strFolder = g_strDataFolder;
    data->m_hCursorArrow = m_hCursorArrow;
    data->m_hCursorWait = m_hCursorWait;
    return data;
}

int CEcDoc::ConfirmOverride(const std::string& text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    return plat::ShowMessage(text, "Warning", plat::MsgButtons::OkCancel, plat::MsgIcon::Warning) == plat::Answer::Ok;
}

void CEcDoc::OnOpenItem()
{ }

const plat::FileKind& CEcDoc::OpenedFileKind(const std::string& path)
{
    // The last four characters choose the reader; "DY20" in capitals is the foreign format.
    const std::string ext =
        path.find('.') != std::string::npos && path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    const bool text = plat::EqualsAsciiNoCase(ext, ".txt") || plat::EqualsAsciiNoCase(ext, ".csv") || ext == "DY20";
    return text ? CExpData::kTextFile : CExpData::kDataFile;
}

bool CEcDoc::OnOpenDocument(const std::string& path)
{
    m_iFileTaken = 0;
    if (!plat::Document::OnOpenDocument(path) || m_iRunning || g_iEditorMode)
        return false;
    // A file larger than its format can hold is refused before a byte of it is read: reading it
    // whole could take all the memory, with unsaved runs in other windows.
    if (const std::string large = plat::TooLargeFor(path, OpenedFileKind(path)); !large.empty()) {
        plat::ShowAppMessage(
            "Cannot open the file \"" + path + "\": it " + large + ".", plat::MsgButtons::Ok, plat::MsgIcon::Error);
        return false;
    }

    // The last four characters choose the reader; "DY20" in capitals is the foreign format,
    // whose document is named like a data file.
    const bool hasDot = path.find('.') != std::string::npos;
    std::string ext = hasDot && path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    std::string name = path;
    if (ext == "DY20") {
        ext = ".DY20";
        name = filelists::StripExtension(path) + ".bin";
    }
    if (&OpenedFileKind(path) == &CExpData::kTextFile) {
        const std::unique_ptr<CExpData> data = NewReadContainer();
        if (data && data->ReadTextFile(path)) {
            m_iFileTaken = ImportToDocument(*data);
            m_strXFromText = path;
        } else {
            plat::ShowAppMessage("Open Document: error reading " + name);
        }
        m_strTitle = filelists::FileNameOf(name);
        SetTitle(m_strTitle);
        m_strOpenPath = path;
        g_strCurrentFile = path;
    } else {
        m_strOpenPath = path;
        g_strCurrentFile = path;
        m_iFileTaken = LoadDataFile();
    }
    m_strFilePath = name;
    // A file whose data were not taken leaves no window and no recent-file entry, as a missing
    // file does; its boxes have said why.
    return m_iFileTaken != 0;
}

bool CEcDoc::ShowsFile() const
{
    return !GetPathName().empty() && m_strTitle == filelists::FileNameOf(GetPathName());
}

int CEcDoc::LoadDataFile()
{
    if (!HasDataArrays())
        return 0;
    if (g_iOverrideWarning && !m_iDataSaved && !ConfirmOverride("Present data will be overridden!"))
        return 0;

    const std::unique_ptr<CExpData> file = NewReadContainer();
    if (!file)
        return 0;
    CExpData& d = *file;
    d.m_strPathName = g_strCurrentFile;
    d.m_bCallerSaysShort = true;
    const int read = d.ReadFile();
    const SetupBeforeFile before(*this);
    const bool image = d.m_iTechnique == tech::SECM && !d.m_image1.empty();
    if (d.m_iPointCount == 0 && !image) {
        // A file that holds no point opens no window: that is said, as the reader says why a
        // file it could not read or whose technique it refused was not taken. A file cut before
        // its first point says that, and not that its missing values keep their defaults.
        if (read && !d.m_bTechniqueRefused)
            plat::ShowAppMessage(std::string(d.m_bReadShort ? kCutBeforePoints : "The file holds no data points.")
                                     + "\n" + g_strCurrentFile,
                                 plat::MsgButtons::Ok,
                                 plat::MsgIcon::Warning);
        return 0;
    }
    if (d.m_bReadShort)
        plat::ShowMessage(CExpData::kShortFileText, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);

    m_strTitle = filelists::FileNameOf(g_strCurrentFile);
    m_setup.m_strTechAbbr = d.m_strTechAbbr;
    g_strDataFolder = d.m_strFolder;
    m_data.m_iFileVersion = d.m_iFileVersion;
    if (d.m_iTechnique == tech::IMP)
        FixImpedanceFrequencies(d);
    CopyContainerStrings(d, m_data);
    CopyContainerToBlocks(d, m_data, &m_setup);

    // The arrays of the file, with its third column and the per-point states of
    // charge-discharge data, so that a save writes back what was loaded.
    CopyDataArray(m_pDispX, m_iDataLength, d.m_pX, d.DataLength());
    CopyDataArray(m_pDispY, m_iDataLength, d.m_pY, d.DataLength());
    CopyDataArray(m_pDisp3, m_iDataLength, d.m_pZ, d.DataLength());
    CopyDataArray(m_pRaw3, m_iDataLength, d.m_pZ, d.DataLength());
    CopyDataArray(m_pPointState, m_iDataLength, d.m_pW, d.DataLength());
    m_readCut = d.m_cut;
    m_strXFromText.clear();

    ExchangeTextsAndLists(kLoad, d, *this);
    if (image) {
        m_secmImage = std::move(d.m_image1);
        m_secmImage2 = std::move(d.m_image2);
    }

    if (d.HasSimulationBlock()) {
        ExchangeSimulation(kLoad, d, m_simSetup, m_strMechanism, m_data.m_fFitError);
        m_setup.m_fFitError = m_data.m_fFitError;
        m_simData.m_temperature = d.m_fSimTemperature;
        m_setup.m_fParam76 = d.m_fParam76;
        m_setup.m_fElectrodeArea = d.m_fElectrodeArea;
    }

    if (d.HasCircuitTables()) {
        // Older element records: a missing parameter count follows the element kind, and the
        // name's "T" mark becomes a fixed first parameter.
        const int elements = std::clamp(d.m_iElementCount, 0, CExpData::kMaxElements);
        for (int e = 0; e <= elements; ++e) {
            CCircuitElement& el = d.m_elements[e];
            if (el.paramCount <= 0) {
                el.paramCount = el.type < 5 ? 1 : el.type == 5 ? 2 : 3;
                el.freeCount = el.paramCount;
            }
            if (el.name[10] == 'T') {
                el.fixed[0] = 1;
                el.freeCount -= 1;
            }
            el.name[10] = 0;
        }
        ExchangeCircuit(kLoad, d, *this);
        // The circuit editor takes the loaded records whole, before they become its first undo step.
        for (int e = 1; e <= CExpData::kMaxElements; ++e)
            m_pCircuitEditor->m_elements[static_cast<std::size_t>(e)] = d.m_elements[e];
        for (int l = 0; l <= CExpData::kMaxLinks; ++l)
            m_pCircuitEditor->m_links[static_cast<std::size_t>(l)] = d.m_links[l];
        m_pCircuitEditor->m_elementCount = m_iElementCount;
        m_pCircuitEditor->m_linkCount = m_iLinkCount;
        m_pCircuitEditor->ResetUndo();
        m_pCircuitEditor->SaveUndo();
        for (int e = 0; e <= m_iElementCount; ++e)
            std::copy(
                std::begin(d.m_elements[e].value), std::end(d.m_elements[e].value), m_pCircuitEditor->m_startValues[e]);
        // No result of an earlier simulation may replace the loaded data.
        m_pCircuitEditor->m_resultKind = 0;
        m_pCircuitEditor->m_zRe = 0.0f;
        m_pCircuitEditor->m_zIm = 0.0f;
    }

    TakeDataPlotChoices();
    CopyPeakDefinition(m_setup, m_data);

    const int dt = m_data.m_iTechnique;
    m_iSegmentSelect = dt >= 0 && dt <= 3 ? 1 : 0;
    if (dt == 15 || dt == 16 || dt == 21 || dt == 32 || dt == 45 || dt == 46)
        m_iStabilizingCapacitor = 1;
    g_iLastTechnique = dt;

    if (!PresentNewData())
        return 0;
    m_iDataSaved = 1;
    SyncZplotSource();
    UpdateAllViews(nullptr);
    return 1;
}

std::unique_ptr<CExpData> CEcDoc::MakeSaveContainer()
{
    if (!HasDataArrays())
        return nullptr;
    // The container works on the setup-side arrays themselves: a second copy of a 16 M-point
    // document would take 256 MB more at the moment memory is shortest (a save at a signal).
    auto file =
        std::make_unique<CExpData>(CExpData::BorrowedArrays{ m_pRawX, m_pRawY, m_pRaw3, m_pPointState, m_iDataLength });
    CExpData& d = *file;
    if (!d.DataLength())
        return nullptr;
    d.m_iLoad = 0;
    d.m_iInstrumentModel = m_setup.m_iInstrumentModel;
    d.m_iFileId = kDataFileId;
    d.m_strFolder = g_strDataFolder;

    // Every field from the setup block, except m_fParam78, which the data keep as the file gave
    // it. The setup side of three fields lives outside the setup block.
    CopyBlockToContainer(m_setup, d, { "m_fParam78" });
    d.m_fParam78 = m_data.m_fParam78;
    d.m_strText10 = g_strText10;
    d.m_iIrCompOff = m_iIrCompOff;
    d.m_iOption18 = g_iOption18;

    if (m_setup.m_iTechnique == tech::SECM) {
        d.m_image1 = m_secmImage;
        d.m_image2 = m_secmImage2;
    }

    ExchangeTextsAndLists(kSave, d, *this);
    ExchangeSimulation(kSave, d, m_simSetup, m_strMechanism, m_setup.m_fFitError);
    ExchangeCircuit(kSave, d, *this);
    d.m_cut = m_readCut;
    return file;
}

bool CEcDoc::HoldsDataPoints() const
{
    const CParamBlock& s = m_setup;
    return s.m_iPointCount > 0 || (s.m_iTechnique == tech::SECM && s.m_iImageRows > 0 && s.m_iImageCols > 0);
}

std::string CEcDoc::DataFileCurveLost() const
{
    const CParamBlock& s = m_setup;
    if (s.m_iE1On || s.m_iPointCount <= 0 || s.m_iProcFourier)
        return {};
    std::string curve;
    if (s.m_iTechnique == tech::DPA) {
        // Its second column is electrode 2's current when the run read electrode 2; with one
        // electrode it is electrode 1's second pulse, off with electrode 1.
        if (s.m_iSecondChannel)
            curve = "electrode 2's current";
    } else if (s.m_iTechnique == tech::CA || s.m_iTechnique == tech::CC) {
        if (s.m_iSecondChannel)
            curve = "electrode 2's current";
        else if (s.m_iAux)
            curve = "the auxiliary input's voltage";
        else if (s.m_iQcmFreq)
            curve = "the microbalance's frequency";
        else if (s.m_iQcmRes)
            curve = "the resonator's resistance";
    }
    if (curve.empty())
        return {};
    return "a data file of " + s.m_strTechName + " stores no values of a point with electrode 1 off: " + curve
        + " would be lost";
}

std::string CEcDoc::DataFileXLost()
{
    if (std::string lost = DataFileCurveLost(); !lost.empty())
        return lost;
    if (m_strXFromText.empty())
        return {};
    const std::unique_ptr<CExpData> file = MakeSaveContainer();
    if (!file)
        return {};
    const xreadback::XLost lost = xreadback::FirstXLost(*file);
    if (lost.point < 0)
        return {};
    const auto number = [](float value) { return plat::FormatPlain("%.7g", static_cast<double>(value)); };
    return "a data file of " + m_setup.m_strTechName
        + " keeps no x values but rebuilds them from the parameters, which put point " + std::to_string(lost.point + 1)
        + " at x = " + number(lost.read) + " where the data from " + filelists::FileNameOf(m_strXFromText)
        + " have x = " + number(lost.held);
}

int CEcDoc::TakeDataFileX(const std::string& file)
{
    m_strXRefused.clear();
    if (m_iRebuiltXTaken)
        return 1;
    const std::string lost = DataFileXLost();
    if (lost.empty())
        return 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    const plat::Answer answer = plat::ShowMessage(
        "The data file " + file + " would not reopen with the data shown: " + lost
            + (DataFileCurveLost().empty() ? ".\nA text file keeps every x value." : ".\nA text file keeps that curve.")
            + " Write the data file all the same?",
        "Confirm Data File",
        plat::MsgButtons::YesNo,
        plat::MsgIcon::Warning,
        2);
    if (answer == plat::Answer::Yes)
        return 1;
    m_strXRefused = "'" + file + "' was not written: " + lost;
    return 0;
}

int CEcDoc::SaveDataFile(plat::Placement placement)
{
    const std::unique_ptr<CExpData> file = MakeSaveContainer();
    if (!file) {
        // A document without arrays (memory ran short as it was made) holds nothing to write:
        // that is the reason, not the one an earlier file operation left.
        plat::NoteFileFailure("write", m_strAutoSavePath, "not enough memory for data");
        return 0;
    }
    CExpData& d = *file;
    if (m_iSaveMode == 0) {
        d.m_strFileTitle = m_strTitle;
        d.m_confirmDataFile = [this](const std::string& path) { return TakeDataFileX(path); };
        std::string path;
        std::string ext;
        int written = d.SaveAs(path, ext, m_strFilePath);
        const bool csv = plat::EqualsAsciiNoCase(ext, "csv");
        const bool text = csv || plat::EqualsAsciiNoCase(ext, "txt");
        if (written && text) {
            // The dialog wrote nothing for a text type: the text file replaces the earlier file
            // once it is whole. When it cannot be written, the earlier file stays as it was and
            // the data stay unsaved.
            const int separator = g_iTextSeparator;
            if (csv)
                g_iTextSeparator = 0;
            written = ContainerToText(d, path);
            g_iTextSeparator = separator;
        }
        if (written) {
            m_strTitle = text ? path : d.m_strFileTitle;
            m_strFilePath = path;
            SetPathName(path, true);
        }
        g_strDataFolder = d.m_strFolder;
        if (!written)
            return 0;
    } else {
        // A file named as text (".txt", ".csv") is written as text, as File > Open reads such a
        // file: a data file under that name would open no more.
        const bool csv = filelists::HasExtension(m_strAutoSavePath, "csv");
        const bool text = csv || filelists::HasExtension(m_strAutoSavePath, "txt");
        std::string written;
        int ok = 0;
        if (!text) {
            // Data whose x values the data file would not give back are written only when taken.
            if (!TakeDataFileX(m_strAutoSavePath))
                return 0;
            ok = d.WriteDataFile(m_strAutoSavePath, placement, &written);
        } else if (placement == plat::Placement::Replace && !d.m_cut.path.empty()
                   && plat::SameFile(m_strAutoSavePath, d.m_cut.path)) {
            // The data are what the data length left of that file: written over it, they would
            // take the points that were not read with them.
            plat::NoteFileFailure("write",
                                  m_strAutoSavePath,
                                  CExpData::CutReadText(d.m_cut) + ", and saved over it they would lose the others");
        } else {
            const int separator = g_iTextSeparator;
            if (csv)
                g_iTextSeparator = 0;
            ok = ContainerToText(d, m_strAutoSavePath, false, placement, &written, false);
            g_iTextSeparator = separator;
            if (!ok)
                plat::Log(plat::LogLevel::Error, "text file not written: %s", plat::LastFileError().c_str());
        }
        if (!ok) {
            ShowError(kDocErrCannotWrite);
            return 0;
        }
        m_strAutoSavePath = written;
    }
    m_iDataSaved = 1;
    return 1;
}

void CEcDoc::OnFileSave()
{
    if (m_iRunning || g_iEditorMode)
        return;
    // Present data without a point give no data file that File > Open would read: Save As is
    // disabled then, and its shortcut says why.
    if (!HoldsDataPoints()) {
        plat::ShowAppMessage("The present data hold no data point: there is nothing to save.",
                             plat::MsgButtons::Ok,
                             plat::MsgIcon::Warning);
        return;
    }
    m_iSaveMode = 0;
    const std::string before = m_strTitle;
    const int saved = SaveDataFile();
    SetTitle(m_strTitle);
    m_iFrameTitleSet = 0;
    // The graph's header names the file: a new name is drawn at once.
    if (m_strTitle != before)
        UpdateAllViews(nullptr);

    // The companion text file goes beside the file just written, with the extension ".txt".
    if (g_iSaveTextToo && saved) {
        m_strTextFilePath = filelists::TextFilePathOf(GetPathName());
        ListData(1, plat::Placement::Replace, true);
    }
}
