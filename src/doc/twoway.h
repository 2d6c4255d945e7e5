// Two-way copies written once: a list of value pairs that serves both directions, so that a
// load and a save, or a dialog's fill and read-back, cannot drift apart.
#pragma once

namespace twoway {

/// The direction of a copy: each pair's first value into its second, or back.
enum class Way {
    Forward,
    Back,
};

/// One pair of the list: first into second going forward, second into first going back.
template <typename T>
void Exchange(Way way, T& first, T& second)
{
    if (way == Way::Forward)
        second = first;
    else
        first = second;
}

} // namespace twoway
