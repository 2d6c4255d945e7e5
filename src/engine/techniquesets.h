// Technique lists as the dispatcher's steps name them: "for 0, 1, 4, 5 and 29 ...".
#pragma once

#include <algorithm>
#include <initializer_list>

namespace engine {

/// True when technique is one of list.
inline bool IsOneOf(int technique, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), technique) != list.end();
}

} // namespace engine
