// What the data file report and the time dependence share: the report name's questions, the
// choice of the data files with the list they are taken from one by one, the report text built
// line by line, and its file and window.
#pragma once

#include "dataproc/CAnalysisDialog.h"
#include "dataproc/peakreport.h"
#include "platform/files.h"

#include <string>
#include <vector>

class CReportDialog : public CAnalysisDialog
{
public:
    /// The chosen files: the first one's full path, then '|' and each further file's name.
    std::string m_strFileList;
    int m_iFileCount = 0;
    /// The folder and path of the file taken last from the list.
    std::string m_strCurrentFolder;
    std::string m_strCurrentFile;
    /// Every line written so far.
    std::string m_strReport;
    /// The chosen files that the last report or set of points could not read, in list order:
    /// each was said in its box and gave no line or point.
    std::vector<std::string> m_unreadFiles;
    /// The document's arrow and wait cursors, handed in by the command (the combination of
    /// files shows them).
    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;

    /// Takes the next entry off the chosen-file list into m_strCurrentFile: a full path sets
    /// the current folder, a bare name is taken in it.
    void TakeNextFile();
    /// The folder of the list's first path becomes the document's data folder.
    void RememberFolder();
    /// Appends a line of the report.
    void WriteLine(const std::string& line);
    /// The report's number: "%.4e" padded with blanks to 16 characters.
    static std::string FormatValue(float value);
    /// The Read button: a definition file's fields, then shown.
    void OnRead();

protected:
    using CAnalysisDialog::CAnalysisDialog;

    // What both dialogs' fields take; their definition files are held to the same.
    static constexpr plat::FieldBounds kEp{ plat::FieldBounds::Kind::Real, -10, 10 }; ///< Ep From, Ep To
    static constexpr plat::FieldBounds kLine{};                                       ///< slope, intercept
    /// The peak shape and data type lists, three entries each.
    static constexpr plat::FieldBounds kThreeEntries{ plat::FieldBounds::Kind::ListIndex, 0, 2 };
    /// The report data type: Conc. or Current.
    static constexpr plat::FieldBounds kConcOrCurrent{ plat::FieldBounds::Kind::ListIndex, 0, 1 };

    /// The report name questions: an empty name is written to "temp.txt" after a Yes, an
    /// existing report file is replaced after a Yes. 1 to go on.
    static int ConfirmReportName(const std::string& name);
    /// The report file of a report name: "temp.txt", or the name with ".txt" appended; a name
    /// without a folder is taken in folder.
    static std::string ReportPath(const std::string& name, const std::string& folder);
    /// The file-open dialog for several data files (title, initial folder) into the
    /// chosen-file list and its count, then RememberFolder. 0 on Cancel.
    int ChooseReportFiles(const std::string& title, const std::string& folder);
    /// Opens the report file for the report text; 0 (after "Can not open file for write.")
    /// when it cannot be opened.
    int OpenReportFile(const std::string& path);
    /// Writes the report text as a single-byte file with CR LF line ends into the report file
    /// (opened here unless OpenReportFile opened it) and shows it in the "Analytical Report"
    /// window when show is set. 0 (after "Can not open file for write.") when it could not be
    /// written.
    int WriteAndShowReport(const std::string& path, bool show);
    /// Reads and searches the file taken last with the peak shape and data type; false when it
    /// gives no line or point (see peakreport::SearchFile), a file not read then joining
    /// m_unreadFiles.
    bool SearchCurrentFile(int peakShape, int dataType);
    /// The signed height of the searched file's first peak between from and to; 0 for none.
    float FirstPeakIn(float from, float to) const;
    /// The data file searched last.
    const CExpData& CurrentData() const { return *m_search.data; }

private:
    /// The container and core that read and search the chosen files one after another.
    peakreport::SearchedFile m_search;
    /// The report file while the report is made; it replaces the old file as it closes.
    plat::OutputFile m_reportFile;
};
