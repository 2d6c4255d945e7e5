// Graphics > X-Y Plot's dialog: a table of x and y values typed or read from an X-Y file
// "*.xy", its axis titles, header and note; it saves the table as an X-Y file and closes with
// the points for a plot alone, as an overlay or as parallel panels of other X-Y files.
#pragma once

#include "datafile/xyfile.h"
#include "platform/Dialog.h"

#include <string>

class CXYPlot : public plat::Dialog
{
public:
    static constexpr int kIdLinearFit = 450;
    static constexpr int kIdHeader = 269;
    static constexpr int kIdNote = 281;
    static constexpr int kIdXTitle = 260;
    static constexpr int kIdXUnit = 498;
    static constexpr int kIdYUnit = 499;
    static constexpr int kIdData = 349;
    static constexpr int kIdYTitle = 262;
    static constexpr int kIdRead = 380;
    static constexpr int kIdSave = 381;
    static constexpr int kIdOverlayPlot = 529;
    static constexpr int kIdPlot = 530;
    static constexpr int kIdParallelPlot = 531;

    /// The dialog's error codes, named for what they report.
    enum XYError : int {
        kXYErrLine = 1,          ///< a table line without both values, or a value not read as written
        kXYErrNoData = 2,        ///< nothing to save
        kXYErrNoPresentData = 3, ///< nothing to plot
        kXYErrNotXYFile = 7,
        kXYErrExtension = 8,
        kXYErrFileExists = 9,
    };

    CXYPlot();

    int m_iLinearFit = 0;
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strXTitle;
    std::string m_strXUnit;
    std::string m_strYUnit;
    std::string m_strData;
    std::string m_strYTitle;
    int m_iReading = 0;  ///< 1 while a file is read, 0 while one is written
    int m_iOverlay = 0;  ///< Overlay Plot closed the dialog
    int m_iParallel = 0; ///< Parallel Plot closed the dialog
    int m_iPlot = 0;     ///< one of the three plot buttons closed the dialog
    int m_iFileId = xyfile::kFileId;
    int m_iVersion = xyfile::kWrittenVersion; ///< the version of the file read last
    int m_iLine = 0;                          ///< the line parsed last (from 1)
    int m_iCount = 0;                         ///< points parsed or read
    std::string m_strFolder;                  ///< where the Save dialog opens
    std::string m_strFileName;                ///< the X-Y file read or saved last, without folder
    std::string m_strLineText;                ///< the line parsed last
    std::string m_strLineReason;              ///< what is wrong with a failed line, if not a value missing
    float m_fX[xyfile::kMaxPoints] = {};
    float m_fY[xyfile::kMaxPoints] = {};

    void OnRead();
    void OnSave();
    void OnOverlayPlot();
    void OnParallelPlot();
    void OnPlot();
    /// Parses the editor's text (its 4095 characters at most) into the points; 0 after error 1.
    int ParseTable();

    /// The box of an error (beep, caption "XY Plot Error"); the line error names line and text,
    /// and then the reason, or, without one, that a value is missing.
    static void ShowXYError(int code, int line = 0, const std::string& lineText = {}, const std::string& reason = {});
    /// The text of an error code; empty for codes without one.
    static std::string
    XYErrorText(int code, int line = 0, const std::string& lineText = {}, const std::string& reason = {});

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The three plot buttons: the table parsed (Plot keeps the points read when the editor is
    /// empty), error 3 without points, else the dialog closes as with OK with the layout flag set.
    void ClosePlotting(int* layoutFlag);
};
