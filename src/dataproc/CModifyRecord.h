// CModifyRecord: the exchange record of DataProc > Data Point Modifying. Edit shows the dialog
// of the record's technique (segment, data set or none) and leaves the choice in the record.
#pragma once

class CModifyRecord
{
public:
    /// 1 after OK (the Override choice and the index in the record), 0 after Cancel.
    int Edit();

    int m_iOverride = 0;
    int m_iTechnique = 0;
    int m_iIndex = 0; ///< the segment (from 1) or the data set (from 0)
};
