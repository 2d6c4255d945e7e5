// The program's version number: the profile keeps it to tell a new version at start-up, and
// every data file a run writes carries it.
#pragma once

inline constexpr int kProgramVersion = 2406;
