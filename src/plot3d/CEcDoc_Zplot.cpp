// The document's three-dimensional impedance plot source: the points of the present spectrum
// for the kind wanted, and the VTK objects the front end makes of them.
#include "doc/CEcDoc.h"
#include "plot3d/ZplotSource.h"
#include "platform/ui.h"

#include <algorithm>

void CEcDoc::vtk_makeSource_Zplot()
{
    if (m_pZplotSource) {
        plat::ShowMessage("aborting: CTestvtkDoc::vtk_makeSource_Zplot called with non-trivial m_vtkSource_testing", "",
                          plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }
    if (m_iVtkZplotType != 0 && m_iVtkZplotType != 1) {
        plat::ShowMessage("vtk_makeSource_Zplot unknown m_iVtkZplotType", "", plat::MsgButtons::Ok,
                          plat::MsgIcon::Warning);
        return;
    }
    auto source = std::make_shared<plot3d::ZplotSource>();
    source->kind = m_iVtkZplotType;
    // The spectrum: frequencies in the x array, Z' and Z'' in two blocks of the y array.
    const int n = std::clamp(m_data.m_iPointCount, 0, m_iDataLength / 2);
    if (m_pRawX && m_pRawY)
        plot3d::BuildZplotPoints(*source, m_pRawX, m_pRawY, m_pRawY + n, n);
    else
        plot3d::BuildZplotPoints(*source, nullptr, nullptr, nullptr, 0);
    m_pZplotSource = source;
    if (const plot3d::ZplotVtkFactory make = plot3d::GetZplotVtkFactory())
        m_pZplotVtk = make(*source);
    m_iZplotSourceMade = 1;
    m_iVtkZplotTypeBuilt = m_iVtkZplotType;
}

void CEcDoc::ReleaseZplotSource()
{
    m_pZplotVtk.reset();
    m_pZplotSource.reset();
    m_iZplotSourceMade = 0;
}
