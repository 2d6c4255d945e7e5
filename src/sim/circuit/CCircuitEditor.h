// The equivalent-circuit editor that every document embeds.
// Holds the least the document needs until the circuit subsystem lands.
#pragma once

class CCircuitEditor
{
public:
    CCircuitEditor();
    ~CCircuitEditor();

    /// Clears the editor's undo snapshots.
    void ResetUndo();
    /// Pushes the current tables as the newest undo snapshot.
    void SaveUndo();

    int m_iElementCount = 2;
    int m_iLinkCount = 0;
    float m_fElementParam[21][5] = {}; ///< five parameter values per element
    int m_iStateFlags = 0;             ///< transient state: a flag word and two values
    float m_fState1 = 0;
    float m_fState2 = 0;
    int m_iUndoCount = 0;
};
