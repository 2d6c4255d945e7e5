// The document's three-dimensional impedance plot source.
// Holds the least the document needs until the plot subsystem lands.
#include "doc/CEcDoc.h"

void CEcDoc::vtk_makeSource_Zplot()
{
    m_iZplotSourceMade = 1;
    m_iVtkZplotTypeBuilt = m_iVtkZplotType;
}

void CEcDoc::ReleaseZplotSource()
{
    m_iZplotSourceMade = 0;
}
