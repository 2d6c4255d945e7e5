// The three-dimensional impedance plot of a data view.
// Holds the least its callers need until the plot subsystem lands.
#pragma once

class CEcDoc;

class CVTKpipelineZplot
{
public:
    void SyncWithDoc(CEcDoc& doc) { (void)doc; }
};
