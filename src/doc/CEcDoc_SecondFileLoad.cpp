// Second data files: the load of the next overlay or parallel file into the data block and the
// display arrays, and File > Print Multiple Files, which prints each chosen file in turn as if
// it were the present data. The present data (the setup block and the raw arrays) are never
// touched; the callers present them again afterwards.
#include "datafile/CExpData.h"
#include "datafile/ContainerBlockCopy.h"
#include "datafile/filelists.h"
#include "datafile/techniquefamilies.h"
#include "datafile/xyfile.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"
#include "platform/App.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdids.h"
#include "platform/files.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "view/CEcView.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The container's fields in a copy of the data block: the named ranges then move from it, and a
// field the container does not hold keeps the data block's value.
CParamBlock FileFields(CExpData& file, const CParamBlock& data)
{
    CParamBlock fields = data;
    CopyContainerStrings(file, fields);
    CopyContainerToBlocks(file, fields, nullptr);
    return fields;
}

// The fields the load of an overlay or parallel file takes into the data block, as ranges of
// the block's order: what its drawing reads of it (its technique, counts, plot choices, axis
// titles and ranges, sweep and pulse parameters) and the window its presentation writes. Among
// them the words that say which columns the file holds, whether it is drawn whole and in which
// mode it measured.
constexpr std::pair<const char*, const char*> kTakenRanges[] = {
    { "m_strText5", "m_strText10" },
    { "m_iSourceFit", "m_iSourceFit" },
    { "m_iOption6", "m_iOption7" },
    { "m_iProcFourier", "m_iProcFourier" },
    { "m_iSecondChannel", "m_iSecondChannel" },
    { "m_iAux", "m_iAux" },
    { "m_iQcmFreq", "m_iOption56" },
    { "m_iCurrentDensity", "m_iOption59" },
    { "m_iOption64", "m_iOption66" },
    { "m_iOption71", "m_iOption72" },
    { "m_iTechnique", "m_iTechnique" },
    { "m_iEcnMode", "m_iEcnMode" },
    { "m_iPointCount", "m_iImageCols" },
    { "m_iWindowFirst", "m_iWindowLast" },
    { "m_iHeader39", "m_iPositioner" },
    { "m_iSegmentFrom", "m_iSegmentTo" },
    { "m_iPeakShape", "m_iHeader58" },
    { "m_iSecmMode", "m_iSecmMode" },
    { "m_fInitE", "m_fE2Delta" },
    { "m_fHighE", "m_fCenterE" },
    { "m_fInitPN", "m_fInitPN" },
    { "m_fSampleInterval", "m_fParam13" },
    { "m_fAmplitude", "m_fAmplitude" },
    { "m_fFrequency", "m_fPhase" },
    { "m_fPeakWidth", "m_fPeakParam3" },
    { "m_fParam76", "m_fElectrodeArea" },
    { "m_fXMin", "m_fQcmParam" },
    { "m_iSegEnd", "m_fSegScanRate" },
};

// Per field of the block's table: whether the overlay load takes it.
const std::vector<bool>& TakenFields()
{
    static const std::vector<bool> taken = [] {
        const std::vector<ParamField>& fields = ParamBlockFields();
        std::vector<bool> mask(fields.size(), false);
        for (const auto& [first, last] : kTakenRanges) {
            bool inside = false;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                inside = inside || std::strcmp(fields[k].name, first) == 0;
                if (!inside)
                    continue;
                mask[k] = true;
                if (std::strcmp(fields[k].name, last) == 0)
                    break;
            }
        }
        return mask;
    }();
    return taken;
}

// The fields of from that the overlay load takes (taken) or does not take (!taken) into to.
void CopyFields(CParamBlock& to, const CParamBlock& from, bool taken)
{
    const std::vector<ParamField>& fields = ParamBlockFields();
    const std::vector<bool>& mask = TakenFields();
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (mask[k] == taken)
            CopyParamField(to, from, fields[k]);
}

// The printed file's name: its name without folder and without its extension as typed, so that
// files named apart by a dotted number (lsv_v0.05.bin, lsv_v0.5.bin, cv_0.05Vs) keep their names
// apart.
std::string PrintTitle(const std::string& path)
{
    return filelists::TypedBaseName(filelists::FileNameOf(path));
}

// The data file at path, read into file under the wait cursor, the normal cursor afterwards;
// false when it cannot be opened (no message, no cursor) or its read failed (the container has
// reported why).
bool ReadSecondFile(CExpData& file, const std::string& path, int waitCursor, int normalCursor)
{
    file.m_iLoad = 1;
    file.m_iFileId = kDataFileId;
    file.m_strPathName = path;
    if (!file.m_file.OpenFileLazily(path, CExpData::kDataFile.maxBytes))
        return false;
    plat::WaitCursorScope waiting(waitCursor, normalCursor);
    const int read = file.Serialize();
    file.m_file = plat::BinaryReader();
    return read != 0;
}

} // namespace

int CEcDoc::LoadOverlayFile()
{
    TakeNextFileName();
    if (!HasDataArrays())
        return 0;
    // The data block becomes the file's: an interval kept for the present data is not its.
    m_iOwnIntervalKept = 0;

    // X-Y files by the X-Y Plot dialog's reader; the caller keeps the count and the strings
    // this changes.
    if (m_iXYPlotMode) {
        // A file that holds no pairs is passed over: the view loads the list at every paint.
        const std::unique_ptr<CExpData> pairs = NewReadContainer();
        if (!pairs || !pairs->m_file.OpenFile(m_strCurrentFile, CExpData::kDataFile.maxBytes) || !pairs->ReadXYForm())
            return 0;
        const int count = pairs->m_iPointCount;
        m_setup.m_iPointCount = count;
        std::copy(pairs->m_pX, pairs->m_pX + count, m_pDispX);
        std::copy(pairs->m_pY, pairs->m_pY + count, m_pDispY);
        m_data.m_strText5 = pairs->m_strText5;
        m_data.m_strText6 = pairs->m_strText6;
        m_data.m_strText7 = pairs->m_strText7;
        m_data.m_strText8 = pairs->m_strText8;
        m_data.m_strHeader = pairs->m_strHeader;
        return 1;
    }

    const std::unique_ptr<CExpData> container = NewReadContainer();
    if (!container)
        return 0;
    CExpData& d = *container;
    d.m_strPathName = m_strCurrentFile;
    if (!d.m_file.OpenFileLazily(m_strCurrentFile, CExpData::kDataFile.maxBytes))
        return 0;

    // A second file of any technique is read: no instrument model judges it.
    d.m_iInstrumentModel = 0;
    d.m_iLoad = 1;
    ShowViewsCursor(m_hCursorWait);
    const int read = d.Serialize();
    ShowViewsCursor(m_hCursorArrow);
    if (!read)
        return 0;

    // What the drawing of a second file reads; every other field stays the present data's.
    const CParamBlock file = FileFields(d, m_data);
    CopyFields(m_data, file, true);
    CopyDataArray(m_pDispX, m_iDataLength, d.m_pX, d.DataLength());
    CopyDataArray(m_pDispY, m_iDataLength, d.m_pY, d.DataLength());
    m_data.m_iWindowFirst = 0;
    m_data.m_iWindowLast = m_data.m_iPointCount;

    if (g_iApplySegmentsToOverlay) {
        m_data.m_iSegmentFrom = m_setup.m_iSegmentFrom;
        m_data.m_iSegmentTo = m_setup.m_iSegmentTo;
    }
    // Overlay curves are drawn in the present data's plot type and, for sweeps, its channel.
    const int layout = m_iPlotLayout;
    const int present = m_setup.m_iTechnique;
    if (layout == 1) {
        m_data.m_iPlotData = m_setup.m_iPlotData;
        if (present == 0 || present == 1 || present == 2)
            m_data.m_iDataChannel = m_setup.m_iDataChannel;
    }

    // Under "CV Time Display" a sweep file is drawn against its own time, as it is shown alone:
    // in a parallel panel, titled by its own technique, and in the overlay when the present
    // data are a sweep drawn against time, whose axis it shares. The present data keep their
    // time-axis step.
    if (tech::IsCvOrLsv(m_data.m_iTechnique) && CvTimeDisplayed() && (layout != 1 || tech::IsCvOrLsv(present))) {
        const float step = m_fCvTimeStep;
        const int column = m_iCvTimeColumn;
        const int shown = m_iCvTimeShown;
        const int points = std::clamp(m_data.m_iPointCount, 0, m_iDataLength);
        ShowCvTimeAxis(file, points, HasColumn1(m_data, points));
        m_fCvTimeStep = step;
        m_iCvTimeColumn = column;
        m_iCvTimeShown = shown;
    }
    // The presentation reads the file's own value of every field (its periods, its currents, its
    // step length ...), as the file shown alone does: what the load does not take is lent to it
    // and is the present data's again once the file is presented.
    const CParamBlock kept = m_data;
    CopyFields(m_data, file, false);
    PrepareOverlayData();
    CopyFields(m_data, kept, false);

    // A file that asks for the two-panel plot is drawn in the layout in force.
    if (m_iPlotLayout == 3) {
        m_data.m_iAux = 0;
        m_data.m_iQcmFreq = 0;
        m_iPlotLayout = layout;
    }
    return 1;
}

void CEcDoc::OnPrintMultipleFiles()
{
    if (m_iRunning || g_iEditorMode || !HasDataArrays())
        return;
    // One container for the whole command: a field an older file does not store keeps the
    // value of the file before.
    const std::unique_ptr<CExpData> container = NewReadContainer();
    if (!container)
        return;
    CExpData& d = *container;
    d.m_iInstrumentModel = 0;
    m_strFileFilter = "Data Files (*.bin) |*.bin||";
    m_strFileDefExt = "*.bin";
    m_strFileDlgTitle = "Multiple File Print";
    if (!ChooseDataFiles())
        return;

    ResetPlotMode();
    m_iPrintingMultiple = 1;
    m_iOwnIntervalKept = 0; // the data block holds each printed file's fields
    m_iPrintAccepted = 1;
    {
        // Every page goes into one printout.
        plat::PrintBatch batch(m_strFileDlgTitle);
        bool filled = false;
        for (int k = 0; k < m_iFileCount; ++k) {
            TakeNextFileName();
            m_strPrintTitle = PrintTitle(m_strCurrentFile);
            // The fields of the file before stay for an older file that stores fewer, but its
            // points do not: the page of a file shows only the points it holds, as when it is
            // opened alone.
            if (filled)
                d.ClearPoints();
            filled = true;
            const bool read = ReadSecondFile(d, m_strCurrentFile, m_hCursorWait, m_hCursorArrow);
            if (!read)
                continue;
            // The page is the file's: its presentation and its lines read the file's own value of
            // every field it carries (its electrode area and current ranges too). The file's
            // version stays the document's, and three values no page reads the present data's.
            const CParamBlock file = FileFields(d, m_data);
            for (const ParamField& field : ParamBlockFields()) {
                const std::string_view name = field.name;
                if (field.presence != ParamPresence::SetupOnly && name != "m_iFileVersion" && name != "m_iOption63"
                    && name != "m_fParam65" && name != "m_fParam66" && name != "m_fParam76")
                    CopyParamField(m_data, file, field);
            }
            CopyDataArray(m_pDispX, m_iDataLength, d.m_pX, d.DataLength());
            CopyDataArray(m_pDispY, m_iDataLength, d.m_pY, d.DataLength());

            // Each file starts from the single layout, whatever the file before asked for.
            m_iPlotLayout = 0;
            // A sweep is printed against its own time under "CV Time Display", as when it is
            // printed alone; its results read its potentials as read.
            const int points = std::clamp(m_data.m_iPointCount, 0, m_iDataLength);
            ShowCvTimeAxis(m_data, points, HasColumn1(m_data, points));
            PrepareOverlayData();
            // The page reads the file's own setup words and raw points where a page of the file
            // opened alone reads the present data's.
            m_pPrintedFields = &file;
            m_pPrintedFile = &d;
            SendPrintCommand();
            m_pPrintedFields = nullptr;
            m_pPrintedFile = nullptr;
            if (!m_iPrintAccepted)
                break;
        }
        // The printout is written whole as it ends: a file that could not be written is said here
        // (a document that could not be started, the view has said).
        const int pages = batch.PageCount();
        if (!batch.End() && pages > 0)
            CEcView::ShowPrintoutFailure();
    }
    m_iPrintingMultiple = 0;

    m_iPlotLayout = 0;
    CopySetupToData();
    PrepareDisplayData();
    if (m_data.m_iWindowLast - m_data.m_iWindowFirst >= 1)
        UpdateAllViews(nullptr);
    else
        ShowError(kDocErrNoData);
}

void CEcDoc::SendPrintCommand()
{
    // The main window hands File > Print to the active view; a document without a main window
    // (a tool, a test) gives it to its own view.
    const plat::App* app = plat::App::Get();
    plat::MainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (frame && frame->RouteCommand(plat::kCmdFilePrint))
        return;
    for (plat::View* view : GetViews())
        if (view->OnCmdMsg(plat::kCmdFilePrint))
            return;
}
