// Where a file of measured or computed data went: the path asked for, the one written (the runs
// folder or the temporary folder when the one asked for could not be written; beside the path
// asked for under a free numbered name when that was taken and no file is to be replaced) and
// why each write that failed did.
#pragma once

#include <string>
#include <vector>

struct SavedFile
{
    std::string asked;
    std::string file;                 ///< the file written; "" when none could be
    std::vector<std::string> failed;  ///< the paths that could not be written, asked first
    std::vector<std::string> reasons; ///< the platform's reason of each, in the same order
    bool named = false;               ///< the box of the save's failure has said where the data went
    std::string takenBy;              ///< what had taken the path asked for; "" for a file not of ours
    /// A file of the same run whose number it took while the path asked for was free (a text
    /// beside its data file cv-2.bin); "" otherwise.
    std::string sameNumberAs;

    /// Written at the first try: at the path asked for, or beside it under a free name.
    bool WrittenWhereAsked() const { return !file.empty() && failed.empty(); }
    /// Written beside the path asked for, under a free numbered name: another file had taken it.
    bool TookFreeName() const { return WrittenWhereAsked() && file != asked; }
    /// What took the path asked for, as a notice names it: "another file" or takenBy.
    std::string Taker() const { return takenBy.empty() ? std::string("another file") : takenBy; }
    /// Where it went beside the path asked for, as a notice says it: "was taken by another file"
    /// or "takes the number of its run's cv-2.bin".
    std::string WhyElsewhere() const
    {
        return sameNumberAs.empty() ? "was taken by " + Taker() : "takes the number of its run's " + sameNumberAs;
    }
};

/// True when one of files could not be written at the first try (it went elsewhere, or nowhere).
inline bool AnyNotWrittenWhereAsked(const std::vector<SavedFile>& files)
{
    for (const SavedFile& f : files) {
        if (!f.WrittenWhereAsked())
            return true;
    }
    return false;
}
