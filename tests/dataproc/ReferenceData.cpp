// Reads the committed reference files of the numerical core's tests.
#include "ReferenceData.h"

#include <fstream>
#include <sstream>
#include <string>

namespace ectest {

std::vector<double> LoadReference(const char* name)
{
    std::vector<double> values;
    std::ifstream in(std::string(EC_SOURCE_DIR) + "/tests/dataproc/data/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double v = 0.0;
        while (fields >> v)
            values.push_back(v);
    }
    return values;
}

} // namespace ectest
