#include "plot3d/CVTKpipelineZplot.h"

#include "doc/CEcDoc.h"
#include "plot3d/ZplotSource.h"

CVTKpipelineZplot::~CVTKpipelineZplot()
{
    Activate(0);
}

void CVTKpipelineZplot::SyncWithDoc()
{
    if (!m_pDoc || !m_window)
        return;
    CEcDoc& doc = *m_pDoc;
    // Another kind wanted: the source is made again for it.
    if (!doc.m_pZplotSource || doc.m_iVtkZplotType != doc.m_iVtkZplotTypeBuilt) {
        if (doc.m_pZplotSource)
            doc.ReleaseZplotSource();
        doc.vtk_makeSource_Zplot();
    }
    if (!doc.m_pZplotSource)
        return;
    // Printing several files names each page by its file, as the view's page labels do.
    const std::string& title = doc.m_iPrintingMultiple == 1 ? doc.m_strPrintTitle : doc.m_strTitle;
    m_window->Show(doc.m_pZplotVtk, *doc.m_pZplotSource, doc.m_data.m_strTechAbbr, title);
}
