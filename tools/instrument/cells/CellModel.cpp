// Picks a cell model by its option name, and says which of its parameters is out of range.
#include "cells/CellModel.h"

#include "cells/OcpCell.h"
#include "cells/RcCell.h"
#include "cells/RedoxCell.h"
#include "cells/ResistorCell.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace ecinst {

namespace {

// "--OPTION VALUE is out of range (BOUNDS)".
std::string OutOfRange(const char* option, double value, const char* bounds)
{
    char text[160];
    // snprintf cuts a longer message to the buffer and still terminates it.
    std::snprintf(text, sizeof text, "%s %g is out of range (%s)", option, value, bounds);
    return text;
}

bool Positive(double x)
{
    // The comparison alone would refuse nan but let infinity through.
    return std::isfinite(x) && x > 0;
}

} // namespace

std::string CellRefusal(const std::string& name, const CellParams& params)
{
    struct Check
    {
        const char* option;
        double value;
        bool ok;
        const char* bounds;
    };
    // Reports the first failing check in list order, or an empty string when none fails. For rc
    // with rs 100, r 0 and c -1 the answer is "--r 0 is out of range (ohms above 0)", and c goes
    // unmentioned.
    const auto first = [](std::initializer_list<Check> checks) {
        for (const Check& c : checks) {
            if (!c.ok)
                return OutOfRange(c.option, c.value, c.bounds);
        }
        return std::string();
    };
    const CellParams& p = params;
    // Only the parameters that the named model uses are checked, so a resistor is accepted
    // whatever c holds.
    if (name == "resistor")
        return first({ { "--r", p.r, Positive(p.r), "ohms above 0" } });
    if (name == "rc")
        return first({ { "--rs", p.rs, Positive(p.rs), "ohms above 0" },
                       { "--r", p.r, Positive(p.r), "ohms above 0" },
                       { "--c", p.c, Positive(p.c), "farads above 0" } });
    // The potential may be zero or negative, but r must be above 0 because OcpCell divides by it.
    if (name == "ocp")
        return first(
            { { "--r", p.r, Positive(p.r), "ohms above 0" }, { "--ocp", p.ocp, std::isfinite(p.ocp), "volts" } });
    // A concentration of 0 is a form absent from the bulk; both at 0 is a blank, which carries
    // no faradaic current.
    if (name == "redox")
        return first({ { "--e0", p.e0, std::isfinite(p.e0), "volts" },
                       { "--n", static_cast<double>(p.n), p.n >= 1 && p.n <= 4, "1 to 4 electrons" },
                       { "--area", p.area, Positive(p.area), "cm2 above 0" },
                       { "--diffusion", p.diffusion, Positive(p.diffusion), "cm2/s above 0" },
                       { "--conc-r", p.concR, std::isfinite(p.concR) && p.concR >= 0, "mM from 0 up" },
                       { "--conc-o", p.concO, std::isfinite(p.concO) && p.concO >= 0, "mM from 0 up" } });
    return "unknown cell \"" + name + "\" (resistor, rc, ocp or redox)";
}

std::unique_ptr<CellModel> MakeCell(const std::string& name, const CellParams& params)
{
    // This check must come first: it removes unknown names, so the last return can take what is
    // left as redox. A new model needs a branch in both functions, or it would be refused here or
    // built as a redox cell.
    if (!CellRefusal(name, params).empty())
        return nullptr;
    if (name == "resistor")
        return std::make_unique<ResistorCell>(params.r);
    if (name == "rc")
        return std::make_unique<RcCell>(params.rs, params.r, params.c);
    // Both arguments are doubles, so swapping the potential and the resistance would still
    // compile.
    if (name == "ocp")
        return std::make_unique<OcpCell>(params.ocp, params.r);
    return std::make_unique<RedoxCell>(params);
}

} // namespace ecinst
