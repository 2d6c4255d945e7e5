// The Data List dialog, which is also the text writer of data.
//
// This is the least the data files need until the listing subsystem lands: the writer of the
// system's own text format with the lines the text importer reads back (date and technique
// lines, header section, a compact set of parameter lines per technique family, column titles
// and data lines with the sweep-step segment markers). Results, summaries, fitted curves,
// hold sections and the special formats of File > Text File Format are not written yet, and
// the dialog itself does not exist yet.
#pragma once

#include "doc/CParamBlock.h"

#include <string>

class CListData
{
public:
    CListData() = default;
    ~CListData() = default;

    /// Writes the text file m_strFileName, replacing it whole. 1 when written; 0 after the box
    /// "Can not open file for write".
    int WriteTextFile();

    /// The text WriteTextFile writes, in UTF-8 with lines ending in CR LF.
    std::string FormatText() const;

    /// Takes the settings of File > Text File Format in force.
    void TakeTextSettings();

    int m_iOutputMode = 1; ///< 1 show the dialog, 0 write the file
    int m_iInstrumentModel = 1960;
    std::string m_strFileName; ///< the target text file
    int m_iListing = 0;        ///< 1 when a chosen data file is listed in the dialog

    // Header strings.
    std::string m_strTechAbbr;
    std::string m_strTechName;
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strText10; ///< the reference electrode's name
    std::string m_strTitle;  ///< the data file's name for the "File:" line

    // File > Text File Format.
    int m_iMemo = 1;
    int m_iParameters = 1;
    int m_iResults = 1;
    int m_iNumericData = 1;
    int m_iSeparator = 0; ///< 0 comma, 1 TAB, 2 space, 3 linefeed
    int m_iSigFigures = 4;
    int m_iPointInterval = 1;

    /// The parameters of the listed data, by the parameter block's member names.
    CParamBlock m_param;

    /// The x and y arrays of the listed data (m_nLength points each), in the column layout of
    /// the data arrays; owned by the caller.
    const float* m_pX = nullptr;
    const float* m_pY = nullptr;
    int m_nLength = 0;
};
