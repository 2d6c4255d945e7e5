// The Data List dialog, which is also the text writer of data.
// Holds the least its callers need until the listing subsystem lands.
#pragma once

#include <string>

class CListData
{
public:
    CListData() = default;
    ~CListData() = default;

    int m_iOutputMode = 1; ///< 1 show the dialog, 0 write the file
    int m_iInstrumentModel = 1960;
    std::string m_strFileName;
};
