// Picks a cell model by its option name.
#include "cells/CellModel.h"

#include "cells/OcpCell.h"
#include "cells/RcCell.h"
#include "cells/RedoxCell.h"
#include "cells/ResistorCell.h"

#include <cmath>

namespace ecinst {

std::unique_ptr<CellModel> MakeCell(const std::string& name, const CellParams& params)
{
    auto positive = [](double x) { return std::isfinite(x) && x > 0; };
    if (name == "resistor") {
        if (!positive(params.r))
            return nullptr;
        return std::make_unique<ResistorCell>(params.r);
    }
    if (name == "rc") {
        if (!positive(params.rs) || !positive(params.r) || !positive(params.c))
            return nullptr;
        return std::make_unique<RcCell>(params.rs, params.r, params.c);
    }
    if (name == "ocp") {
        if (!positive(params.r) || !std::isfinite(params.ocp))
            return nullptr;
        return std::make_unique<OcpCell>(params.ocp, params.r);
    }
    if (name == "redox") {
        const bool concentrations = std::isfinite(params.concR) && std::isfinite(params.concO) && params.concR >= 0
            && params.concO >= 0 && params.concR + params.concO > 0;
        if (!std::isfinite(params.e0) || params.n < 1 || params.n > 4 || !positive(params.area)
            || !positive(params.diffusion) || !concentrations)
            return nullptr;
        return std::make_unique<RedoxCell>(params);
    }
    return nullptr;
}

} // namespace ecinst
