// A data file with more points than the data length, read as far as the arrays go: which file,
// and how many of its points were read. The document keeps it with the data, so that no save
// replaces that file with what is only a part of it.
#pragma once

#include <string>

struct CutRead
{
    std::string path;     ///< the file; empty when no read was cut (or it was read from memory)
    long long held = 0;   ///< the points the file holds
    long long read = 0;   ///< the points read
    long long length = 0; ///< the data length that cut them (points)
    long long whole = 0;  ///< the data length that reads them all (points), as the warning says
};
