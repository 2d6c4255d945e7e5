/*
 * Maps an instrument model number to its string-table id and display name, and builds the window
 * title with the right revision letter. All lookups go through one constant table, and an unknown
 * model yields 0 or an empty string instead of an error. The title starts from the plain name and
 * edits the single character before the first blank.
 */
#include "doc/productnames.h"

#include <algorithm>
#include <iterator>

namespace {

struct ProductRow
{
    int model;
    int stringId;
    const char* name;
};

// The models the system runs with (1960 is the model in use), with their string-table ids.
constexpr ProductRow kProducts[] = {
    { 1930, 33401, "QEL1930A Electrochemical Analyzer" }, { 1931, 33402, "QEL1931A Electrochemical Analyzer" },
    { 1933, 33403, "QEL1933A Electrochemical Analyzer" }, { 1934, 33404, "QEL1934A Electrochemical Analyzer" },
    { 1935, 33405, "QEL1935A Electrochemical Analyzer" }, { 1950, 33406, "QEL1950A Electrochemical Analyzer" },
    { 1951, 33407, "QEL1951A Electrochemical Analyzer" }, { 1960, 33408, "QEL1960A Electrochemical Analyzer" },
    { 3308, 33409, "QEL3308A Electrochemical Analyzer" }, { 3334, 33410, "QEL3334A Electrochemical Analyzer" },
    { 3342, 33411, "QEL3342A Electrochemical Analyzer" }, { 3349, 33412, "QEL3349A Electrochemical Analyzer" },
    { 3353, 33413, "QEL3353A Electrochemical Analyzer" }, { 3386, 33414, "QEL3386A Electrochemical Analyzer" },
    { 3388, 33415, "QEL3388A Electrochemical Analyzer" }, { 3396, 33416, "QEL3396A Electrochemical Analyzer" },
    { 3481, 33417, "QEL3481A Electrochemical Analyzer" }, { 3506, 33418, "QEL3506A Electrochemical Analyzer" },
    { 3583, 33419, "QEL3583A Electrochemical Analyzer" }, { 3601, 33420, "QEL3601A Electrochemical Analyzer" },
    { 3801, 33421, "QEL3801A Electrochemical Analyzer" }, { 3802, 33422, "QEL3802A Electrochemical Analyzer" },
};

// Returns a pointer into the constant table, or null for an unknown model, which both callers test
// before reading the row.
const ProductRow* Find(int model)
{
    const auto it = std::find_if(
        std::begin(kProducts), std::end(kProducts), [model](const ProductRow& r) { return r.model == model; });
    return it == std::end(kProducts) ? nullptr : it;
}

} // namespace

int ProductNameId(int model)
{
    const ProductRow* row = Find(model);
    return row ? row->stringId : 0;
}

std::string ProductName(int model)
{
    const ProductRow* row = Find(model);
    return row ? row->name : std::string();
}

std::string ProductTitle(int model, int revision)
{
    std::string name = ProductName(model);
    const auto blank = name.find(' ');
    // The test for 0 matters because blank - 1 would wrap round to a huge index. An unknown model
    // has an empty name without a blank and also leaves here.
    if (blank == std::string::npos || blank == 0 || revision < 0 || revision > 7)
        return name;
    // For model 1960 the letter follows the number directly: revision 0 turns 1960A into 1960, and
    // revision 3 gives 'A' + 2, so 1960C.
    if (revision == 0)
        name.erase(blank - 1, 1);
    else
        name[blank - 1] = static_cast<char>('A' + revision - 1);
    return name;
}
