// The filter that a name answering a file dialog stands for: an extension of an offered type
// chooses that type; a name without one, or with one no type names, keeps the filter in use.
#include "platform/filefilters.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSaveFilter = "Data Files (*.bin) |*.bin|Text Files (*.txt) |*.txt|Excel Comma-Separated Value "
                                    "(*.csv) |*.csv|All Files(*.*) |*.*||";

struct FilterCase
{
    const char* what;
    const char* name;
    int chosen;
    int expected;
};
constexpr FilterCase kCases[] = {
    { "typed .csv under the data filter", "/d/x.csv", 1, 3 },
    { "typed .TXT in capitals", "/d/x.TXT", 1, 2 },
    { "typed .bin under the text filter", "/d/x.bin", 2, 1 },
    { "no extension keeps the filter", "/d/x", 3, 3 },
    { "an extension no type names keeps it", "/d/x.dat", 1, 1 },
    { "a dot in the folder is no extension", "/d.csv/x", 1, 1 },
    { "a trailing dot is no extension", "/d/x.", 2, 2 },
    { "All Files names no type of its own", "/d/x.csv", 4, 3 },
    { "the filter in use that names it stays", "/d/x.csv", 3, 3 },
};

} // namespace

TEST(FileFilters, TypedExtensionChoosesItsType)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::FilterIndexForName(kSaveFilter, c.name, c.chosen), c.expected);
    }
    // A filter with several patterns, and no filter at all.
    EXPECT_EQ(plat::FilterIndexForName("Data|*.bin|Text|*.txt;*.csv||", "x.csv", 1), 2);
    EXPECT_EQ(plat::FilterIndexForName("", "x.csv", 1), 1);
}
