/*
 * Answers two membership questions about command ids by a linear search of fixed lists, so the
 * order within a list does not matter. The lists share no id; an id in neither gives false from
 * both.
 */
#include "app/CToolBarQEL.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kRemovedOnReset[] = {
    32792, 32797, 32798, 32799, 32800, 32804, 32805, 32808, 32809, 32825, 32827, 32828, 32829, 32830, 32831,
    32832, 32833, 32834, 32835, 32836, 32837, 32839, 32840, 32842, 32843, 32844, 32987, 32998, 33000, 57664,
};

constexpr int kBasicOnReset[] = { 32807, 32929 };

} // namespace

bool CToolBarQEL::IsRemovedOnReset(int command)
{
    return std::find(std::begin(kRemovedOnReset), std::end(kRemovedOnReset), command) != std::end(kRemovedOnReset);
}

bool CToolBarQEL::IsBasicOnReset(int command)
{
    return std::find(std::begin(kBasicOnReset), std::end(kBasicOnReset), command) != std::end(kBasicOnReset);
}
