// Data arrays of documents and data containers: each owner allocates its arrays once at its own
// length, and every copy between two owners goes through CopyDataArray, which never writes past
// the shorter array.
#pragma once

#include "platform/bulkmemory.h"

#include <algorithm>
#include <cstddef>

/// A zero-filled array of count elements, or null when memory runs short (never throws).
/// Large arrays come cleared from the system: the pages a document never writes cost nothing.
/// FreeDataArray gives it back.
template <typename T>
T* NewDataArray(int count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<T*>(plat::AllocateBulkZeroed(static_cast<std::size_t>(count) * sizeof(T)));
}

/// Gives back an array of NewDataArray and clears the pointer.
template <typename T>
void FreeDataArray(T*& array)
{
    plat::FreeBulk(array);
    array = nullptr;
}

/// Copies the first min(dstCount, srcCount) elements of src into dst and sets the rest of dst
/// to 0, so that dst reads as src would at dst's length. Returns the number copied.
template <typename T>
int CopyDataArray(T* dst, int dstCount, const T* src, int srcCount)
{
    if (!dst || dstCount <= 0)
        return 0;
    const int n = src ? std::clamp(srcCount, 0, dstCount) : 0;
    std::copy(src, src + n, dst);
    std::fill(dst + n, dst + dstCount, T());
    return n;
}
