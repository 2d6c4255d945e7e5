// DataProc commands that read other data files of the same experiment: Signal Averaging adds
// their y values to the present data and divides by the count, Background Subtraction subtracts
// one file's y values point by point. Both refuse files whose x values stray from the present
// ones by more than twice the point spacing. A chosen file that cannot be read is said in its box
// and m_iOtherFilesFailed tells the caller.
#include "datafile/CCmdlgck.h"
#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "dataproc/datasets.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/Dialog.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Twice the spacing of the first two present points: how far another file's x may lie.
double XTolerance(const float* x, long long n)
{
    return n >= 2 ? 2.0 * std::fabs(static_cast<double>(x[1]) - x[0]) : 0.0;
}

bool CloseX(float other, float present, double tolerance)
{
    return static_cast<double>(other) - tolerance <= present && present <= static_cast<double>(other) + tolerance;
}

} // namespace

void CEcDoc::OnSignalAveraging()
{
    if (!StartDataProc())
        return;
    m_strFileFilter = "Data Files (*.bin) |*.bin||";
    m_strFileDefExt = "*.bin";
    m_strFileDlgTitle = "Signal Averaging";
    m_iOtherFilesFailed = 0;
    if (!ChooseDataFiles(&m_iProcKeep[kKeepAveraging]))
        return;
    const int keep = m_iProcKeep[kKeepAveraging];

    const long long n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    const long long s = std::min<long long>(dataproc::DataSetCount(m_setup.m_iTechnique) * n, m_iDataLength);
    std::copy(m_pRawX, m_pRawX + s, m_pDispX);
    std::copy(m_pRawY, m_pRawY + s, m_pDispY);
    const double tolerance = XTolerance(m_pRawX, n);
    int count = 1;
    bool stopped = false;
    std::string unread; // the first chosen file passed over as unreadable
    for (int f = 0; f < m_iFileCount && !stopped; ++f) {
        TakeNextFileName();
        const std::unique_ptr<CExpData> file = NewReadContainer();
        if (!file) {
            stopped = true;
            break;
        }
        file->m_strPathName = m_strCurrentFile;
        if (!file->m_file.OpenFileLazily(m_strCurrentFile, CExpData::kDataFile.maxBytes)) {
            file->ShowCannotRead();
            stopped = true;
            break;
        }
        if (!file->Serialize()) {
            if (unread.empty())
                unread = m_strCurrentFile; // the container has said why; the others are averaged
            continue;
        }
        if (file->m_iTechnique != m_setup.m_iTechnique) {
            ShowError(kDocErrFileOtherExperiment);
            continue;
        }
        if (file->m_iPointCount != m_setup.m_iPointCount) {
            ShowError(kDocErrFileDataLength);
            continue;
        }
        const long long m = std::min<long long>(s, file->DataLength());
        for (long long k = 0; k < m; ++k) {
            if (!CloseX(file->m_pX[k], m_pRawX[k], tolerance)) {
                ShowError(kDocErrXArray);
                stopped = true;
                break;
            }
        }
        if (stopped)
            break;
        for (long long k = 0; k < m; ++k)
            m_pDispY[k] += file->m_pY[k];
        ++count;
    }
    // Also when a file stopped the command, the display holds the average of the files so far.
    for (long long k = 0; k < s; ++k)
        m_pDispY[k] /= static_cast<float>(count);
    // The caller learns of a chosen file that could not be read, and of an average that took no
    // file: the boxes have said why, and ecctl saves no such result. A stop, or an average of no
    // file, is no result.
    m_iOtherFilesFailed = stopped || !unread.empty() ? 1 : count == 1 ? 2 : 0;
    m_iDataProcNoResult = stopped || count == 1 ? 1 : 0;
    if (!stopped && !unread.empty())
        m_strCurrentFile = unread;
    ResetPlotMode();
    // The display shows a curve of the data's own quantity, none of a transform shown before.
    std::fill(std::begin(m_iShownProc), std::end(m_iShownProc), 0);
    if (keep && !stopped) {
        std::copy(m_pDispY, m_pDispY + s, m_pRawY);
        TakeDataProcResult("Averaging Unsaved");
        m_setup.m_iProcSignalAvrg = 1;
        PrepareDisplayData();
    }
    // As the other transforms end: the normal cursor with the repaint of a window that holds data.
    if (!stopped && m_data.m_iWindowLast > m_data.m_iWindowFirst)
        ShowViewsCursor(m_hCursorArrow);
    FinishDataProc();
}

void CEcDoc::OnBackgroundSubtraction()
{
    if (!StartDataProc())
        return;
    m_iOtherFilesFailed = 0;
    CCmdlgck dlg;
    dlg.m_iOverride = m_iBackgroundOverride;
    dlg.m_ofn.initialFolder = g_strDataFolder;
    dlg.m_ofn.filter = "Data Files (*.bin)|*.bin||";
    dlg.m_ofn.title = "Background Subtraction";
    if (dlg.DoModal() != plat::kIdOk)
        return;
    const int keep = m_iBackgroundOverride = dlg.m_iOverride;
    const std::string path = dlg.GetPathName();
    // Every way out before the subtraction is a file that could not be read or used.
    m_strCurrentFile = path;
    m_iOtherFilesFailed = 1;
    if (!filelists::HasExtension(path, "bin")) {
        ShowError(kDocErrNotBinary);
        return;
    }
    const std::unique_ptr<CExpData> file = NewReadContainer();
    if (!file)
        return;
    file->m_strPathName = path;
    if (!file->m_file.OpenFileLazily(path, CExpData::kDataFile.maxBytes)) {
        file->ShowCannotRead();
        return;
    }
    {
        // The read shows the document's wait cursor, the normal one again on every way out.
        plat::WaitCursorScope waiting(m_hCursorWait, m_hCursorArrow);
        file->m_iLoad = 1;
        if (!file->Serialize())
            return; // the container has said why
        file->m_file = plat::BinaryReader();
    }
    const int t = m_setup.m_iTechnique;
    if (file->m_iTechnique != t) {
        ShowError(kDocErrOtherExperiment);
        return;
    }
    const long long n = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    if (file->m_iPointCount < n) {
        ShowError(kDocErrDataLength);
        return;
    }
    // Set s of the background lies at s x (its own point count), which may exceed n.
    const long long nb = file->m_iPointCount;
    int sets = dataproc::DataSetCount(t);
    if (sets == 1 && file->m_iSecondChannel)
        sets = 2;
    const auto fits = [&](int set) { return (set + 1) * n <= m_iDataLength && set * nb + n <= file->DataLength(); };
    const double tolerance = XTolerance(m_pRawX, n);
    for (int set = 0; set < sets && fits(set); ++set) {
        for (long long i = 0; i < n; ++i) {
            if (!CloseX(file->m_pX[set * nb + i], m_pRawX[set * n + i], tolerance)) {
                ShowError(kDocErrXArray);
                return;
            }
        }
    }
    m_iOtherFilesFailed = m_iDataProcNoResult = 0;
    for (int set = 0; set < sets && fits(set); ++set) {
        for (long long i = 0; i < n; ++i) {
            const long long k = set * n + i;
            const long long kb = set * nb + i;
            m_pDispX[k] = file->m_pX[kb];
            m_pDispY[k] = m_pRawY[k] - file->m_pY[kb];
            if (keep)
                m_pRawY[k] = m_pDispY[k];
        }
    }
    ResetPlotMode();
    std::fill(std::begin(m_iShownProc), std::end(m_iShownProc), 0);
    if (keep) {
        TakeDataProcResult("BkgndSub Unsaved");
        m_setup.m_iProcBkgndSub = m_data.m_iProcBkgndSub = 1;
        PrepareDisplayData();
    }
    FinishDataProc();
}
