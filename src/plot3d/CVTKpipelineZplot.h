// CVTKpipelineZplot: the VTK pipeline of the three-dimensional impedance plot of a data view.
#pragma once

#include "plot3d/CVTKpipelineBase.h"

class CVTKpipelineZplot : public CVTKpipelineBase
{
public:
    CVTKpipelineZplot() = default;
    ~CVTKpipelineZplot() override;

    void SyncWithDoc() override;
};
