#include "sim/circuit/CCircuitEditor.h"

CCircuitEditor::CCircuitEditor() = default;

CCircuitEditor::~CCircuitEditor() = default;

void CCircuitEditor::ResetUndo()
{
    m_iUndoCount = 0;
}

void CCircuitEditor::SaveUndo()
{
    if (m_iUndoCount < 51)
        ++m_iUndoCount;
}
