// A notice that a run showed on its status lines, counted over the points it was shown for.
#pragma once

#include <string>

/// A notice that a run showed on its status lines while it measured (an overflow, a limit
/// passed) under its kind ("Overflow!"), and the number of points it was shown for.
struct RunNotice
{
    std::string text;
    int points = 0;
};
