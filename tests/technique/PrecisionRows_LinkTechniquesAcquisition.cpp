// Rows of the precision table (PrecisionTest.cpp).
#include "technique/PrecisionCases.h"

namespace ectest {

std::vector<PrecisionCase> PrecisionRowsLinkTechniquesAcquisition()
{
    return {};
}

} // namespace ectest
