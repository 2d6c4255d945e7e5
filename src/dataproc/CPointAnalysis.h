// What the calibration-curve and standard-addition dialogs share: the point table of ten entries
// with its count, the line's slope and correlation, the unknown's concentration and peak height,
// the header, note and axis titles, the Read, Save and Plot buttons, and their definition file
// (two reserved blocks, the ten points, a reserved block, the six texts).
#pragma once

#include "dataproc/CAnalysisDialog.h"

#include <string>

class CPointAnalysis : public CAnalysisDialog
{
public:
    static constexpr int kIdCalculate = 1147;
    static constexpr int kIdPlot = 530;
    static constexpr int kIdRead = 380;
    static constexpr int kIdSave = 381;
    /// Entries of the point table.
    static constexpr int kTable = 10;

    float m_fCorrelation = 0.0f;
    float m_fUnknownConc = 0.0f;
    std::string m_strHeader;
    float m_fUnknownHeight = 0.0f;
    std::string m_strNote;
    float m_fSlope = 0.0f;
    std::string m_strXTitle;
    std::string m_strXUnit;
    std::string m_strYTitle;
    std::string m_strYUnit;
    int m_iPlotRequest = 0;
    int m_nPoints = 0;
    float m_fX[kTable] = {};
    float m_fY[kTable] = {};

    virtual void OnCalculate() = 0;
    /// The checks of Plot; when they pass, the plot request is set and the dialog ends as with OK.
    void OnPlot();
    /// Reads a file into the entries and shows them; the result boxes keep what they showed.
    void OnRead();
    void OnSave();
    /// Fills the point table and the point count from the edit boxes; 0 when an entry was
    /// refused (its message shown), nothing else changed then.
    int CollectPoints();
    /// The point table and count from the members, without the controls.
    virtual void CollectFromMembers() = 0;
    /// The entries from the point table, as a file read leaves it.
    virtual void TakePoints() = 0;
    /// The entry that point k of the table fills (its concentration, or with height its peak
    /// height), named as the dialog's rows and columns name it; empty for a point no entry takes.
    virtual std::string PointEntry(int k, bool height) const = 0;

protected:
    /// textLimit: the most characters the dialog takes in the header, note and title boxes
    /// (0 for no limit; a file keeps at most kMaxTextChars of each anyway).
    CPointAnalysis(int resourceId,
                   std::string caption,
                   int fileId,
                   std::string extension,
                   std::string errorCaption,
                   int textLimit);

    /// The two columns of number boxes, concentrations and peak heights (dialog units). A box is
    /// wide enough for any number of six significant digits whole, its sign and a three-digit
    /// exponent included ("-2.99951e-009").
    static constexpr int kConcX = 62;
    static constexpr int kHeightX = 138;
    static constexpr int kNumberWidth = 72;

    /// The column headings of the entries.
    void AddColumnNotes();
    /// The title edits (X and Y axis title and unit, header, note) at the same places in both,
    /// the Read, Save, Calculate and Plot buttons in two rows from buttonsTop, OK, Cancel and
    /// Help, and the buttons' handlers.
    void FinishLayout(int buttonsTop);
    /// The exchanges after the concentrations: correlation, unknown concentration, header.
    void ExchangeResultsAndHeader(plat::DataExchange& dx);
    /// The exchanges after the peak heights: unknown height, note, slope, the axis titles.
    void ExchangeUnknownAndTexts(plat::DataExchange& dx);
    /// Collects the points and runs the checks that Calculate and Plot share (standard addition
    /// also computes its line there); 1 when they passed.
    virtual int CheckPoints() = 0;
    /// The file after identifier and version: two reserved blocks, the ten points (x then y),
    /// a reserved block, the six texts (X axis title, X axis unit, Y axis title, Y axis unit,
    /// header, note), the reserved texts.
    void TransferFields() override;

private:
    int m_iTextLimit;
};
