// A Graph Options dialog of the Graphics commands.
// Holds the least its callers need until the graph subsystem lands.
#pragma once

class COptionAC
{
public:
    int m_iPlotType = 0;
};
